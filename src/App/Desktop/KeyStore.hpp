// SPDX-License-Identifier: MIT
#pragma once

#include "App/Desktop/SecretStore.hpp"
#include "Engine/Store/DefaultsStore.hpp"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <deque>
#include <functional>

// The assistant's key: one item of the user's secret store, read by the assistant and
// written by the Settings form. A key left in clear under "ostrel.ai.key" in the defaults
// is moved into the store on the first read that finds the store without the item, and
// deleted from the defaults once the store holds it; when the store refuses, that key stays
// where it was, is still used, and the refusal is reported. Nothing is ever written to the
// defaults. Main thread only; operations run one after another in the order asked, and
// every answer comes later through its callback (or the matching signal), never inside
// the call.
class KeyStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr const char* kLegacyKey = "ostrel.ai.key";
    static constexpr const char* kItem = "ostrel.ai.key";

    struct Reading {
        QString key;     // "" when none is stored
        QString problem; // why the secret store could not be read or take the old key; "" when fine
    };

    KeyStore(SecretStore& secrets, DefaultsStore& defaults, QObject* parent = nullptr);

    // The application's store: the keychain and the standard defaults, unless setShared
    // named another (tests; null goes back to the application's own).
    static KeyStore& shared();
    static void setShared(KeyStore* store);
    static KeyStore* create(class QQmlEngine*, class QJSEngine*);

    void read(std::function<void(Reading)> done);
    // Stores `key` whole ("" leaves the assistant without a key); `done` gets "" once it is
    // stored, else why it was not saved. A stored key retires the one in the defaults.
    void write(const QString& key, std::function<void(QString problem)> done);

    // The same for QML; the answers come as keyRead and keyWritten.
    Q_INVOKABLE void readKey();
    Q_INVOKABLE void writeKey(const QString& key);

signals:
    void keyRead(const QString& key, const QString& problem);
    void keyWritten(bool saved, const QString& problem);

private:
    using Operation = std::function<void(std::function<void()> finished)>;
    void enqueue(Operation operation);
    void runNext();
    void adoptLegacy(const std::string& legacy, std::function<void(Reading)> done,
                     const std::function<void()>& finished);
    void retireLegacy();

    SecretStore& secrets_;
    DefaultsStore& defaults_;
    std::deque<Operation> queue_;
    bool running_ = false;
};
