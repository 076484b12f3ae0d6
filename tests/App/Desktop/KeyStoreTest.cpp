// SPDX-License-Identifier: MIT
#include "App/Desktop/KeyStore.hpp"

#include "AppTest.hpp"
#include "support/MemoryDefaults.hpp"
#include "support/MemorySecrets.hpp"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Reads through the store and waits for the answer.
KeyStore::Reading readNow(KeyStore& store) {
    // The answer stays empty until the callback runs, so the wait below is what lets the event
    // loop deliver it; read never answers inside the call itself, as operationsRunInTheOrderAsked
    // checks.
    std::optional<KeyStore::Reading> answer;
    store.read([&](KeyStore::Reading reading) { answer = std::move(reading); });
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 5000)) return {"<none>", "<none>"};
    return *answer;
}

// Returns nullopt only when no answer came within 5 seconds; an answer holding an empty QString
// means the write succeeded, which is how the tests below compare it.
std::optional<QString> writeNow(KeyStore& store, const QString& key) {
    std::optional<QString> answer;
    store.write(key, [&](const QString& problem) { answer = problem; });
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 5000)) return std::nullopt;
    return answer;
}

// The item name as a QString, so it can look up MemorySecrets::items in the same form the store
// writes it.
const QString kItem = QString::fromLatin1(KeyStore::kItem);

} // namespace

class KeyStoreTest : public QObject {
    Q_OBJECT

private slots:
    // Migration path: a key held only in defaults under kLegacyKey is copied into the keychain on
    // the first read, then erased from defaults.
    void aKeyInClearMovesIntoTheKeychainOnFirstRead() {
        MemorySecrets secrets;
        MemoryDefaults defaults;
        defaults.setValue(KeyStore::kLegacyKey, std::string("xai-legacy"));
        KeyStore store(secrets, defaults);

        const auto first = readNow(store);
        QCOMPARE(first.key, QStringLiteral("xai-legacy"));
        QCOMPARE(first.problem, QString());
        QCOMPARE(secrets.items.value(kItem), QStringLiteral("xai-legacy"));
        QVERIFY(!defaults.value(KeyStore::kLegacyKey));

        // Later reads come from the keychain alone.
        QCOMPARE(readNow(store).key, QStringLiteral("xai-legacy"));
        // One write after two reads: the move happens once, and the second read is served from the
        // keychain item alone.
        QCOMPARE(secrets.writes, 1);
    }

    // In every case the keychain refuses writes, so nothing can be moved: the legacy value stays
    // as it was, defaults gets no new writes, the keychain stays empty, and problem is non-empty.
    void aRefusingKeychainLeavesTheOldKeyWhereItWasAndSaysWhy() {
        struct Case {
            bool refuseReads;
            std::optional<std::string> legacy;
            QString key;
        };
        // The third case differs from nothingStoredReadsAsNoKey: the key is empty, but an
        // unreadable keychain still sets a problem.
        const Case cases[] = {
            {false, std::string("xai-legacy"), "xai-legacy"}, // item missing, write refused
            {true, std::string("xai-legacy"), "xai-legacy"},  // keychain unreadable
            {true, std::nullopt, ""},
        };
        for (const Case& c : cases) {
            MemorySecrets secrets;
            secrets.refuseReads = c.refuseReads;
            secrets.refuseWrites = true;
            MemoryDefaults defaults;
            if (c.legacy) defaults.setValue(KeyStore::kLegacyKey, *c.legacy);
            // Taken after seeding the legacy value, so the seed is not counted and any later
            // difference can only be a write made by the store.
            const int defaultsWrites = defaults.writes();
            KeyStore store(secrets, defaults);

            const auto reading = readNow(store);
            QCOMPARE(reading.key, c.key);
            QVERIFY(!reading.problem.isEmpty());
            QCOMPARE(defaults.string(KeyStore::kLegacyKey), c.legacy);
            QCOMPARE(defaults.writes(), defaultsWrites); // nothing new in clear
            QVERIFY(secrets.items.isEmpty());
        }
    }

    // When both places hold a key, the keychain value is returned and the copy in defaults is
    // deleted without writing the keychain again.
    void theKeychainItemWinsOverAStaleCopyInClear() {
        MemorySecrets secrets;
        secrets.items.insert(kItem, "xai-current");
        MemoryDefaults defaults;
        defaults.setValue(KeyStore::kLegacyKey, std::string("xai-stale"));
        KeyStore store(secrets, defaults);
        QCOMPARE(readNow(store).key, QStringLiteral("xai-current"));
        QVERIFY(!defaults.value(KeyStore::kLegacyKey));
        QCOMPARE(secrets.writes, 0);
    }

    // An empty store is not an error: the key and the problem are both empty, and nothing is
    // written.
    void nothingStoredReadsAsNoKey() {
        MemorySecrets secrets;
        MemoryDefaults defaults;
        KeyStore store(secrets, defaults);
        const auto reading = readNow(store);
        QCOMPARE(reading.key, QString());
        QCOMPARE(reading.problem, QString());
        QCOMPARE(secrets.writes, 0);
    }

    // A refused write only reports its problem; the legacy key survives it, and only a successful
    // write removes that key.
    void writesReportFailureAndNeverFallBackToClear() {
        MemorySecrets secrets;
        MemoryDefaults defaults;
        defaults.setValue(KeyStore::kLegacyKey, std::string("xai-legacy"));
        secrets.refuseWrites = true;
        KeyStore store(secrets, defaults);
        const int defaultsWrites = defaults.writes();

        const auto refused = writeNow(store, "xai-new");
        QVERIFY(refused && !refused->isEmpty());
        QCOMPARE(defaults.writes(), defaultsWrites);
        QCOMPARE(defaults.string(KeyStore::kLegacyKey), std::optional<std::string>("xai-legacy"));

        secrets.refuseWrites = false;
        // Success comes back as an empty problem string, not as nullopt.
        QCOMPARE(writeNow(store, "xai-new"), std::optional<QString>(QString()));
        QCOMPARE(secrets.items.value(kItem), QStringLiteral("xai-new"));
        QVERIFY(!defaults.value(KeyStore::kLegacyKey)); // a saved key retires the old one

        // An emptied field stores the empty key: no earlier key is used any more.
        QCOMPARE(writeNow(store, ""), std::optional<QString>(QString()));
        QCOMPARE(readNow(store).key, QString());
    }

    // All three calls are queued before the event loop runs; the expected order shows that the
    // first read's migration finishes before the write, and that the last read sees the typed key.
    void operationsRunInTheOrderAsked() {
        // The first read's move of the old key must not land after the user's new key.
        MemorySecrets secrets;
        MemoryDefaults defaults;
        defaults.setValue(KeyStore::kLegacyKey, std::string("xai-legacy"));
        KeyStore store(secrets, defaults);
        QStringList order;
        store.read([&](const KeyStore::Reading& r) { order.append("read " + r.key); });
        store.write("xai-typed", [&](const QString&) { order.append("write"); });
        store.read([&](const KeyStore::Reading& r) { order.append("read " + r.key); });
        QVERIFY(order.isEmpty()); // answers come later, never inside the call
        // QTRY_COMPARE spins the event loop until all three callbacks have run.
        QTRY_COMPARE(order.size(), 3);
        QCOMPARE(order, (QStringList{"read xai-legacy", "write", "read xai-typed"}));
        // The typed key is what the keychain ends up holding, so the earlier move of the legacy
        // key did not overwrite it.
        QCOMPARE(secrets.items.value(kItem), QStringLiteral("xai-typed"));
    }

    // writeKey and readKey take no callbacks: they answer through keyWritten(success, problem) and
    // keyRead(key, problem).
    void qmlCallsAnswerWithSignals() {
        MemorySecrets secrets;
        MemoryDefaults defaults;
        KeyStore store(secrets, defaults);
        QSignalSpy written(&store, &KeyStore::keyWritten);
        QSignalSpy read(&store, &KeyStore::keyRead);
        store.writeKey("xai-1");
        store.readKey();
        // Waiting for the read alone is enough, because the write was queued before it and answers
        // come in the order asked.
        QTRY_COMPARE(read.size(), 1);
        QCOMPARE(written.value(0), (QVariantList{true, QString()}));
        QCOMPARE(read.value(0), (QVariantList{QStringLiteral("xai-1"), QString()}));
        secrets.refuseWrites = true;
        store.writeKey("xai-2");
        QTRY_COMPARE(written.size(), 2);
        // A refused write emits false as its first argument; the wording of its problem is not
        // checked here.
        QCOMPARE(written.value(1).value(0).toBool(), false);
    }
};

MERVANE_APP_TEST(KeyStoreTest);
#include "KeyStoreTest.moc"
