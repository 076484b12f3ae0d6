// SPDX-License-Identifier: MIT
#pragma once

#include "App/Desktop/SecretStore.hpp"

// The desktop's keychain (the Secret Service, through qtkeychain), never a plain-text
// file: where no keychain answers, reads and writes fail with its reason. Items are kept
// under `service`; the calls do not wait on the bus.
class Keychain final : public SecretStore {
public:
    explicit Keychain(QString service);

    // The application's items, under the service "Mervane".
    static Keychain& shared();

    void read(const QString& name, QObject* context, std::function<void(Reading)> done) override;
    void write(const QString& name, const QString& value, QObject* context,
               std::function<void(QString problem)> done) override;

private:
    QString service_;
};
