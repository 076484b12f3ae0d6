// SPDX-License-Identifier: MIT
#include "App/Desktop/KeyStore.hpp"

#include "App/Desktop/Keychain.hpp"
#include "App/Session/QtConvert.hpp"
#include "Platform/Defaults.hpp"

#include <QJSEngine>
#include <QQmlEngine>

KeyStore::KeyStore(SecretStore& secrets, DefaultsStore& defaults, QObject* parent)
    : QObject(parent)
    , secrets_(secrets)
    , defaults_(defaults) {}

namespace {
KeyStore* sharedOverride = nullptr;
}

KeyStore& KeyStore::shared() {
    if (sharedOverride) return *sharedOverride;
    // The default store pairs the system keychain with the standard defaults.
    static KeyStore* instance = new KeyStore(Keychain::shared(), Defaults::standard());
    return *instance;
}

void KeyStore::setShared(KeyStore* store) {
    sharedOverride = store;
}

KeyStore* KeyStore::create(QQmlEngine*, QJSEngine*) {
    KeyStore* instance = &shared();
    // C++ ownership keeps the QML engine from deleting the shared store.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

// Operations run one at a time, in order. A new one starts at once only when the queue is idle.
void KeyStore::enqueue(Operation operation) {
    queue_.push_back(std::move(operation));
    if (!running_) runNext();
}

// Each operation gets a callback that starts the next one. Every path in an operation must call it
// exactly once, or later operations never run.
void KeyStore::runNext() {
    if (queue_.empty()) {
        running_ = false;
        return;
    }
    // `running_` is set before the call, so an operation enqueued meanwhile is only appended.
    running_ = true;
    // The operation is taken off the queue before it runs, so a callback that finishes at once and
    // re-enters runNext sees only what remains.
    Operation operation = std::move(queue_.front());
    queue_.pop_front();
    operation([this] { runNext(); });
}

void KeyStore::read(std::function<void(Reading)> done) {
    enqueue([this, done = std::move(done)](std::function<void()> finished) mutable {
        secrets_.read(QString::fromLatin1(kItem), this,
                      [this, done = std::move(done),
                       finished = std::move(finished)](SecretStore::Reading reading) mutable {
                          // The clear-text copy is looked up when the keychain answers, not when
                          // the read was asked.
                          const auto legacy = defaults_.string(kLegacyKey);
                          switch (reading.status) {
                          case SecretStore::Status::found:
                              // The stored item wins; a copy left in clear is stale.
                              if (legacy) retireLegacy();
                              done({reading.value, {}});
                              finished();
                              break;
                          case SecretStore::Status::missing:
                              if (legacy) {
                                  // A key found only in clear text is moved into the keychain.
                                  // `finished` runs after that write completes.
                                  adoptLegacy(*legacy, std::move(done), finished);
                              } else {
                                  done({});
                                  finished();
                              }
                              break;
                          case SecretStore::Status::failed:
                              // A keychain failure falls back to the clear-text copy, with the
                              // problem attached. AIHubController then shows an error only when
                              // this key is blank.
                              done({legacy ? toQString(*legacy) : QString(), reading.problem});
                              finished();
                              break;
                          }
                      });
    });
}

void KeyStore::adoptLegacy(const std::string& legacy, std::function<void(Reading)> done,
                           const std::function<void()>& finished) {
    // The clear-text copy is removed only after a successful write. The key is returned either
    // way, with the write's problem if it failed.
    const QString key = toQString(legacy);
    secrets_.write(QString::fromLatin1(kItem), key, this,
                   [this, key, done = std::move(done), finished](const QString& problem) {
                       if (problem.isEmpty()) retireLegacy();
                       done({key, problem});
                       finished();
                   });
}

void KeyStore::write(const QString& key, std::function<void(QString problem)> done) {
    enqueue([this, key, done = std::move(done)](std::function<void()> finished) mutable {
        secrets_.write(
            QString::fromLatin1(kItem), key, this,
            [this, done = std::move(done), finished = std::move(finished)](const QString& problem) {
                // A successful write also retires any clear-text copy.
                if (problem.isEmpty()) retireLegacy();
                done(problem);
                finished();
            });
    });
}

void KeyStore::retireLegacy() {
    // The value is removed only when present, so there is no write when there is nothing to
    // retire.
    if (defaults_.value(kLegacyKey)) defaults_.removeValue(kLegacyKey);
}

void KeyStore::readKey() {
    // These wrappers for QML turn the callbacks into signals. keyWritten reports success as an
    // empty problem.
    read([this](const Reading& reading) { emit keyRead(reading.key, reading.problem); });
}

void KeyStore::writeKey(const QString& key) {
    write(key, [this](const QString& problem) { emit keyWritten(problem.isEmpty(), problem); });
}
