// SPDX-License-Identifier: MIT
#pragma once

#include "App/Desktop/SecretStore.hpp"

#include <QMap>
#include <QTimer>

// Secrets held in memory, for tests. Answers come on a later turn of the event loop, as a
// real store's do; `refuseReads` and `refuseWrites` make it fail like a locked or absent
// keychain.
class MemorySecrets final : public SecretStore {
public:
    QMap<QString, QString> items;
    bool refuseReads = false;
    bool refuseWrites = false;
    int reads = 0;
    int writes = 0;

    void read(const QString& name, QObject* context, std::function<void(Reading)> done) override {
        ++reads;
        Reading reading;
        if (refuseReads)
            reading = {Status::failed, {}, QStringLiteral("The keychain is locked.")};
        else if (items.contains(name))
            reading = {Status::found, items.value(name), {}};
        QTimer::singleShot(0, context, [done = std::move(done), reading] { done(reading); });
    }
    void write(const QString& name, const QString& value, QObject* context,
               std::function<void(QString)> done) override {
        ++writes;
        QString problem;
        if (refuseWrites)
            problem = QStringLiteral("No keychain service available");
        else
            items.insert(name, value);
        QTimer::singleShot(0, context, [done = std::move(done), problem] { done(problem); });
    }
};
