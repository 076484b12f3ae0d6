// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <functional>

// Named secrets in the user's secret store. The application's is Keychain; tests use one
// held in memory. Called on the main thread; each callback runs there later (never inside
// the call), exactly once, unless `context` is destroyed first.
class SecretStore {
public:
    enum class Status { found, missing, failed };
    struct Reading {
        Status status = Status::missing;
        QString value;   // when found
        QString problem; // when failed: why the store could not be read
    };

    virtual ~SecretStore() = default;

    virtual void read(const QString& name, QObject* context, std::function<void(Reading)> done) = 0;
    // Replaces the secret; `done` receives "" once it is stored, else why it is not.
    virtual void write(const QString& name, const QString& value, QObject* context,
                       std::function<void(QString problem)> done) = 0;
};
