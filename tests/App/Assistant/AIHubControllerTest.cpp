// SPDX-License-Identifier: MIT
#include "App/Assistant/AIHubController.hpp"
#include "App/Assistant/OstrelAIClient.hpp"
#include "App/Desktop/KeyStore.hpp"

#include "AppTest.hpp"
#include "SessionFixture.hpp"
#include "support/LocalChatServer.hpp"
#include "support/MemorySecrets.hpp"

#include <QtTest>
#include <memory>

namespace {

// A panel over a local service, a key in memory and a session of its own.
struct Hub {
    // The chat server listens on loopback, and its base() address becomes the endpoint setting, so
    // every request the panel makes lands here and can be counted through connections and
    // received.
    LocalChatServer server;
    MemoryDefaults defaults;
    MemorySecrets secrets;
    // Members are built in declaration order, so keys and client are only constructed after the
    // defaults and secrets they are handed.
    KeyStore keys{secrets, defaults};
    OstrelAIClient client{defaults};
    SessionFixture sessions;
    // The session is made from its own fixture before the controller exists, so the constructor
    // can attach it right away.
    std::unique_ptr<ScanSession> session = sessions.make();
    std::unique_ptr<AIHubController> controller;

    // A null QString skips the keychain item entirely and gives a Hub with no key; an empty but
    // non-null string would still be stored.
    explicit Hub(const QString& key = "xai-test") {
        // The endpoint has to be in the defaults before any request is built, so it is set before
        // the controller.
        defaults.setValue(OstrelAIClient::kEndpointKey, server.base().toStdString());
        if (!key.isNull()) secrets.items.insert(KeyStore::kItem, key);
        // The controller holds pointers to client and keys, so it is made last. Keeping it in a
        // unique_ptr lets tests destroy the panel while a request is still open.
        controller = std::make_unique<AIHubController>(AIHubConfig{&client, &keys});
        controller->setSession(session.get());
    }
    // Asks and waits until that question has come back.
    bool askAndWait() {
        // A spy records only from the moment it is created, so it is attached before ask() and
        // cannot miss the answer.
        QSignalSpy answered(controller.get(), &AIHubController::answered);
        controller->ask();
        // Returns false if no answered signal arrives within 10 s, and the caller's QVERIFY then
        // fails.
        return answered.wait(10000);
    }
};

} // namespace

class AIHubControllerTest : public QObject {
    Q_OBJECT

private slots:
    // Building the panel touches neither the keychain nor the network: no secret has been read and
    // no connection made until a question is asked.
    void startsWithTheQuickQuestionAndNothingSent() {
        Hub hub;
        QCOMPARE(hub.controller->prompt(), QStringLiteral("What can I safely delete?"));
        QCOMPARE(hub.controller->reply(), QString());
        QCOMPARE(hub.controller->error(), QString());
        QVERIFY(!hub.controller->busy());
        QCOMPARE(hub.secrets.reads, 0);
        QCOMPARE(hub.server.connections, 0);
    }

    // With an empty prompt and no scan, the user message sent is empty, which shows no context
    // header is added when there is no map. The reply is the server's unscripted answer.
    void withoutAMapTheQuestionGoesAlone() {
        Hub hub;
        hub.controller->setPrompt("");
        QVERIFY(hub.askAndWait());
        QCOMPARE(hub.server.received.value(0).userContent(), QString());
        QCOMPARE(hub.controller->reply(), QStringLiteral("ok"));
        QVERIFY(!hub.controller->busy());
    }

    // The 64 KiB movie against a 100-byte note makes Movies the largest folder in the summary.
    void theMapsSummaryGoesWithTheQuestion() {
        Hub hub;
        TempDir tree;
        Fixture::writeFile(tree / "Movies/a.mov", 64 * 1024);
        Fixture::writeFile(tree / "notes.txt", 100);
        QVERIFY(SessionFixture::scanAndWait(*hub.session, tree.path()));
        hub.controller->setPrompt("Which folder is biggest?");
        QVERIFY(hub.askAndWait());
        const QString sent = hub.server.received.value(0).userContent();
        // The root is named by the last segment of the scanned path.
        const QString name = QString::fromStdString(tree.path()).section('/', -1);
        // The context block starts with its header line, then the root's name and full path.
        QVERIFY2(sent.startsWith("Scan context:\nScan root " + name + " at " +
                                 QString::fromStdString(tree.path()) + ", "),
                 qPrintable(sent));
        QVERIFY2(sent.contains("\nLargest folders: Movies "), qPrintable(sent));
        const auto stats = hub.session->stats();
        QVERIFY(stats);
        // The file and folder counts in the text must equal the session's own stats for the same
        // scan.
        QVERIFY2(
            sent.contains(
                QStringLiteral("\n%1 files, %2 folders.\n").arg(stats->files).arg(stats->folders)),
            qPrintable(sent));
        // The question follows the context after a blank line and a "Question:" header.
        QVERIFY(sent.endsWith("\n\nQuestion:\nWhich folder is biggest?"));
        // Neither of those two sections appears in the text for this small tree.
        QVERIFY(!sent.contains("Reclaim artifacts") && !sent.contains("Large idle files"));
    }

    // askQuick overwrites whatever was typed, so both the visible prompt and the text sent become
    // the quick question.
    void theChipAlwaysAsksTheQuickQuestion() {
        Hub hub;
        hub.controller->setPrompt("Something typed");
        QSignalSpy answered(hub.controller.get(), &AIHubController::answered);
        hub.controller->askQuick();
        QVERIFY(answered.wait(10000));
        QCOMPARE(hub.controller->prompt(), QStringLiteral("What can I safely delete?"));
        QCOMPARE(hub.server.received.value(0).userContent(),
                 QStringLiteral("What can I safely delete?"));
    }

    // With no key stored, the failure still comes back as an answered signal, and no connection is
    // opened.
    void withoutAKeyTheFailureShowsAndNothingIsSent() {
        Hub hub(QString{});
        QVERIFY(hub.askAndWait());
        QCOMPARE(hub.controller->error(), QStringLiteral("Add a SpaceXAI key in Settings."));
        QVERIFY(!hub.controller->busy());
        QCOMPARE(hub.server.connections, 0);
    }

    // The keychain's own reason is appended to the message, so a read that fails is told apart
    // from a key that is missing.
    void anUnreadableKeychainSaysSo() {
        Hub hub(QString{});
        hub.secrets.refuseReads = true;
        QVERIFY(hub.askAndWait());
        QCOMPARE(hub.controller->error(), QStringLiteral("The SpaceXAI key could not be read "
                                                         "from the keychain: The keychain is "
                                                         "locked."));
        QCOMPARE(hub.server.connections, 0);
    }

    // The second, rate-limited answer sets the error but leaves the first reply in place.
    void anErrorKeepsTheOldAnswerAndTheNextAskClearsIt() {
        Hub hub;
        hub.server.script({200, LocalChatServer::content("First answer"), {}, false});
        hub.server.script({429, R"({"error":{"message":"Rate limited"}})", {}, false});
        QVERIFY(hub.askAndWait());
        QVERIFY(hub.askAndWait());
        QCOMPARE(hub.controller->error(), QStringLiteral("Rate limited"));
        QCOMPARE(hub.controller->reply(), QStringLiteral("First answer"));

        // While holding, the server leaves requests unanswered until release(index) answers the
        // one at that index. This third ask is index 2.
        hub.server.setHolding(true);
        hub.controller->ask();
        // ask() clears the old error and sets busy synchronously, but the last reply stays until a
        // new one replaces it.
        QCOMPARE(hub.controller->error(), QString()); // at once, before any answer
        QVERIFY(hub.controller->busy());
        QCOMPARE(hub.controller->reply(), QStringLiteral("First answer"));
        QVERIFY(hub.server.waitForRequests(3));
        hub.server.release(2);
        // The released request was never scripted, so it gets the default answer "ok".
        QTRY_VERIFY(!hub.controller->busy());
        QCOMPARE(hub.controller->reply(), QStringLiteral("ok"));
    }

    // Each row names which of the two held requests is answered first: index 0 or index 1.
    void theLastQuestionToFinishDecides_data() {
        QTest::addColumn<int>("firstReleased");
        QTest::newRow("in order") << 0;
        QTest::newRow("second first") << 1;
    }
    // Overlapping asks are not cancelled; each answer overwrites the reply when it lands. With row
    // "second first", releasing 1 shows "two", and releasing 0 afterwards leaves "one".
    void theLastQuestionToFinishDecides() {
        QFETCH(int, firstReleased);
        Hub hub;
        hub.server.setHolding(true);
        hub.server.script({200, LocalChatServer::content("one"), {}, false});
        hub.server.script({200, LocalChatServer::content("two"), {}, false});
        QSignalSpy answered(hub.controller.get(), &AIHubController::answered);
        hub.controller->ask();
        hub.controller->ask();
        QVERIFY(hub.server.waitForRequests(2));
        hub.server.release(firstReleased);
        QVERIFY(answered.wait(10000));
        QCOMPARE(hub.controller->reply(), firstReleased == 0 ? "one" : "two");
        QVERIFY(!hub.controller->busy()); // each finishing question clears it
        hub.server.release(1 - firstReleased);
        QTRY_COMPARE(answered.size(), 2);
        QCOMPARE(hub.controller->reply(), firstReleased == 0 ? "two" : "one");
    }

    // The panel is closed and destroyed while its request is held. The late answer must then touch
    // nothing during the 100 ms wait.
    void anAnswerAfterClosingIsDropped() {
        Hub hub;
        hub.session->setAiOpen(true);
        hub.server.setHolding(true);
        hub.controller->ask();
        QVERIFY(hub.server.waitForRequests(1));
        hub.controller->close();
        QVERIFY(!hub.session->aiOpen());
        hub.controller.reset(); // the panel goes with its state
        hub.server.release(0);
        QTest::qWait(100);
    }

    // The fifth Answer field sets the trickle interval, here a byte every 20 ms. The 500 ms
    // time-out still ends the wait because it counts from the send.
    void aTricklingReplyEndsTheWaitWithItsFailure() {
        Hub hub;
        hub.server.script({200, {}, {}, false, 20});
        hub.client.setTimeoutMs(500);
        QVERIFY(hub.askAndWait());
        QVERIFY(!hub.controller->busy());
        QCOMPARE(hub.controller->error(), QStringLiteral("The request timed out."));
    }

    void closingThePanelMidReplyNeverWaits() {
        // What quitting does: the panel goes while a reply pours in.
        Hub hub;
        // The sixth field makes the reply endless, so the transfer is still running when the panel
        // is destroyed.
        hub.server.script({200, {}, {}, false, 0, true});
        hub.controller->ask();
        QTRY_VERIFY(hub.server.isStreaming());
        QElapsedTimer clock;
        clock.start();
        hub.controller.reset();
        // A guard against a wait, far above what a destructor that joins nothing takes.
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    }
};

MERVANE_APP_TEST(AIHubControllerTest);
#include "AIHubControllerTest.moc"
