// SPDX-License-Identifier: MIT
#include "App/Desktop/Keychain.hpp"

#include <qt6keychain/keychain.h>

namespace {

// qtkeychain falls back to a settings file only when asked to; say no on every job.
template <typename Job> Job* makeJob(const QString& service, const QString& name) {
    // Each job is made on the heap and, with auto-delete on, removes itself once it has emitted
    // finished, so no caller holds or frees it. Turning off the insecure fallback means a missing
    // keychain gives an error instead of a plain-text file.
    auto* job = new Job(service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(name);
    return job;
}

// An empty error string would read as success to callers, where "" means stored, so an empty one
// is replaced by a fixed sentence.
QString problemOf(const QKeychain::Job& job) {
    const QString text = job.errorString();
    return text.isEmpty() ? QStringLiteral("The keychain did not answer.") : text;
}

} // namespace

Keychain::Keychain(QString service)
    : service_(std::move(service)) {}

Keychain& Keychain::shared() {
    // A function-local static, built on the first call. Every item the application keeps goes
    // under the service "Mervane".
    static Keychain instance(QStringLiteral("Mervane"));
    return instance;
}

void Keychain::read(const QString& name, QObject* context, std::function<void(Reading)> done) {
    auto* job = makeJob<QKeychain::ReadPasswordJob>(service_, name);
    // With `context` as the receiver, the callback is dropped if `context` is destroyed before the
    // job finishes.
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [done = std::move(done)](QKeychain::Job* finished) {
                         // The finished job is the ReadPasswordJob made above, so the downcast
                         // matches its real type.
                         auto* reader = static_cast<QKeychain::ReadPasswordJob*>(finished);
                         switch (reader->error()) {
                         case QKeychain::NoError:
                             done({Status::found, reader->textData(), {}});
                             break;
                         // An absent item is reported as missing, not failed, so callers can tell
                         // an empty store from one that did not answer.
                         case QKeychain::EntryNotFound:
                             done({Status::missing, {}, {}});
                             break;
                         default:
                             done({Status::failed, {}, problemOf(*reader)});
                         }
                     });
    // The job starts only after the connection is made, so its finished signal cannot be missed.
    job->start();
}

void Keychain::write(const QString& name, const QString& value, QObject* context,
                     std::function<void(QString problem)> done) {
    auto* job = makeJob<QKeychain::WritePasswordJob>(service_, name);
    job->setTextData(value);
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [done = std::move(done)](QKeychain::Job* finished) {
                         // NoError gives an empty string; any other code gives the job's reason.
                         done(finished->error() == QKeychain::NoError ? QString()
                                                                      : problemOf(*finished));
                     });
    job->start();
}
