// SPDX-License-Identifier: MIT
#include "App/Desktop/Keychain.hpp"
#include "App/Desktop/KeyStore.hpp"

#include "AppTest.hpp"
#include "support/MemoryDefaults.hpp"

#include <QCoreApplication>
#include <QtTest>

// Against a real Secret Service: with-secret-service.sh starts a private bus and an
// unlocked keyring daemon and sets MERVANE_SECRET_SERVICE; without it the test skips,
// so it never touches the user's own keyring.
class KeychainTest : public QObject {
    Q_OBJECT

private slots:
    // The whole class is skipped unless MERVANE_SECRET_SERVICE is set.
    void initTestCase() {
        if (!qEnvironmentVariableIsSet("MERVANE_SECRET_SERVICE"))
            QSKIP(
                "No private Secret Service: run through tests/App/Desktop/with-secret-service.sh");
    }

    void theKeyRoundTripsAndTheOldOneMovesIn() {
        // The process id in the service name keeps the items of concurrent runs apart.
        Keychain keychain("Mervane test " + QString::number(QCoreApplication::applicationPid()));
        MemoryDefaults defaults;
        defaults.setValue(KeyStore::kLegacyKey, std::string("xai-from-defaults"));
        KeyStore store(keychain, defaults);

        std::optional<KeyStore::Reading> moved;
        store.read([&](KeyStore::Reading reading) { moved = std::move(reading); });
        // The 10-second timeouts allow for real round trips to the Secret Service daemon.
        QTRY_VERIFY_WITH_TIMEOUT(moved.has_value(), 10000);
        QCOMPARE(moved->problem, QString());
        QCOMPARE(moved->key, QStringLiteral("xai-from-defaults"));
        QVERIFY(!defaults.value(KeyStore::kLegacyKey));

        std::optional<QString> written;
        // A key with non-ASCII characters checks that the text survives storage unchanged.
        store.write("xai-ünïcode ✓", [&](const QString& problem) { written = problem; });
        QTRY_VERIFY_WITH_TIMEOUT(written.has_value(), 10000);
        QCOMPARE(*written, QString());

        // Reads back through the Keychain directly under KeyStore::kItem, bypassing KeyStore, to
        // confirm where and how the value was stored.
        std::optional<SecretStore::Reading> direct;
        keychain.read(KeyStore::kItem, this, [&](SecretStore::Reading r) { direct = r; });
        QTRY_VERIFY_WITH_TIMEOUT(direct.has_value(), 10000);
        QCOMPARE(direct->status, SecretStore::Status::found);
        QCOMPARE(direct->value, QStringLiteral("xai-ünïcode ✓"));

        std::optional<SecretStore::Reading> absent;
        // A name that was never stored reports the status missing, which KeyStore can tell apart
        // from a failed read.
        keychain.read("no such item", this, [&](SecretStore::Reading r) { absent = r; });
        QTRY_VERIFY_WITH_TIMEOUT(absent.has_value(), 10000);
        QCOMPARE(absent->status, SecretStore::Status::missing);
    }
};

MERVANE_APP_TEST(KeychainTest);
#include "KeychainTest.moc"
