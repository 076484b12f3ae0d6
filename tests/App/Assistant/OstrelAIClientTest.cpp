// SPDX-License-Identifier: MIT
#include "App/Assistant/OstrelAIClient.hpp"

#include "AppTest.hpp"
#include "support/LocalChatServer.hpp"
#include "support/MemoryDefaults.hpp"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>
#include <memory>

namespace {

// Sends one question and waits for its outcome.
std::optional<OstrelAIClient::Outcome> completeNow(OstrelAIClient& client, const QString& key,
                                                   const QString& context = {},
                                                   int timeoutMs = 10000) {
    // The receiver is the callback's context object, and the lambda writes the outcome into the
    // local optional that the wait loop polls.
    QObject receiver;
    std::optional<OstrelAIClient::Outcome> outcome;
    client.complete("Why is it full?", context, key, &receiver,
                    [&](OstrelAIClient::Outcome o) { outcome = std::move(o); });
    // A time-out yields nullopt, so callers fail on QVERIFY(outcome) instead of reading an empty
    // result.
    if (!QTest::qWaitFor([&] { return outcome.has_value(); }, timeoutMs)) return std::nullopt;
    return outcome;
}

} // namespace

class OstrelAIClientTest : public QObject {
    Q_OBJECT

private slots:
    // The built-in address is used when the setting is unset. Trailing slashes collapse to one.
    // Plain http is accepted only for 127.x.x.x and ::1 literals, not the name localhost. Other
    // schemes, a missing scheme, a query or an empty host are refused.
    void theAddressFollowsTheSettingAndPlainHttpStaysOnThisComputer() {
        const struct {
            const char* base;
            const char* url; // empty: refused
        } cases[] = {
            {"", "https://api.x.ai/v1/chat/completions"},
            {"https://llm.example.org/", "https://llm.example.org/v1/chat/completions"},
            {"https://llm.example.org/proxy//",
             "https://llm.example.org/proxy/v1/chat/completions"},
            {"http://127.0.0.1:8080", "http://127.0.0.1:8080/v1/chat/completions"},
            {"http://127.42.0.9", "http://127.42.0.9/v1/chat/completions"},
            {"http://[::1]:9000", "http://[::1]:9000/v1/chat/completions"},
            {"http://localhost:8080", ""},
            {"http://10.0.0.2", ""},
            {"http://0.0.0.0:80", ""},
            {"http://[::2]", ""},
            {"ftp://127.0.0.1", ""},
            {"api.x.ai", ""},
            {"https://h.example/?a=1", ""},
            {"https://", ""},
        };
        // Fresh defaults for each case, so no setting carries over from the one before.
        for (const auto& c : cases) {
            MemoryDefaults defaults;
            // An empty base leaves the setting unset rather than storing an empty string.
            if (*c.base) defaults.setValue(OstrelAIClient::kEndpointKey, std::string(c.base));
            const auto address = OstrelAIClient::endpoint(defaults);
            if (*c.url) {
                QVERIFY2(std::holds_alternative<QUrl>(address), c.base);
                QCOMPARE(std::get<QUrl>(address).toString(), QString(c.url));
            } else {
                QVERIFY2(std::holds_alternative<OstrelAI::Error>(address), c.base);
                const auto& error = std::get<OstrelAI::Error>(address);
                // An address refusal has code 2, and its description quotes the rejected setting.
                QCOMPARE(error.code, 2);
                QVERIFY(error.description.find(c.base) != std::string::npos);
            }
        }
    }

    void oneRoundTrip() {
        LocalChatServer server;
        server.script({200, LocalChatServer::content("Remove ~/.cache/pip."), {}, false});
        MemoryDefaults defaults;
        defaults.setValue(OstrelAIClient::kEndpointKey, server.base().toStdString());
        OstrelAIClient client(defaults);

        // The key's surrounding spaces and newline are trimmed: "  xai-123\n" goes out as "Bearer
        // xai-123".
        const auto outcome = completeNow(client, "  xai-123\n", "Scan root r at /r, 1 B.");
        QVERIFY(outcome);
        QVERIFY(outcome->ok);
        QCOMPARE(outcome->text, QStringLiteral("Remove ~/.cache/pip."));

        QCOMPARE(server.received.size(), 1);
        const auto& request = server.received[0];
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/v1/chat/completions"));
        QCOMPARE(request.headers.value("authorization"), QByteArray("Bearer xai-123"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        const QJsonObject body = request.json().object();
        // QJsonObject keys come back sorted, so this checks the body has exactly these three
        // fields.
        QCOMPARE(body.keys(), (QStringList{"messages", "model", "search_parameters"}));
        QCOMPARE(body["model"].toString(), QStringLiteral("grok-4.5"));
        // The user message is "Scan context:\n", the context, "\n\nQuestion:\n" and the question,
        // in that order.
        QCOMPARE(
            request.userContent(),
            QStringLiteral("Scan context:\nScan root r at /r, 1 B.\n\nQuestion:\nWhy is it full?"));
    }

    // The three scripted answers are served in turn, one per call below.
    void refusalsAndFailuresComeBackAsTheirText() {
        LocalChatServer server;
        server.script({401, R"({"error":{"message":"Incorrect API key provided"}})", {}, false});
        server.script({503, R"({"error":{"message":""}})", {}, false});
        server.script({502, "<html>bad gateway</html>", {}, false});
        MemoryDefaults defaults;
        defaults.setValue(OstrelAIClient::kEndpointKey, server.base().toStdString());
        OstrelAIClient client(defaults);

        const auto denied = completeNow(client, "xai-wrong");
        QVERIFY(denied && !denied->ok);
        // The text is the body's error.message, and code carries the HTTP status.
        QCOMPARE(denied->text, QStringLiteral("Incorrect API key provided"));
        QCOMPARE(denied->code, 401);
        // An empty error.message falls back to a status text built from the code.
        QCOMPARE(completeNow(client, "k")->text, QStringLiteral("Service unavailable (503)"));
        // A body that is not JSON is reported in the JSON domain with the parser's message.
        const auto notJson = completeNow(client, "k");
        QCOMPARE(notJson->domain, QStringLiteral("JSON"));
        QVERIFY(notJson->text.contains("parse error"));
    }

    void nothingLeavesWithoutAUsableKeyOrOverPlainHttpElsewhere() {
        LocalChatServer server;
        MemoryDefaults defaults;
        defaults.setValue(OstrelAIClient::kEndpointKey, server.base().toStdString());
        OstrelAIClient client(defaults);
        // Empty keys, blank keys and keys with a line break in them are all refused with code 1
        // before any connection is made, and the refusal never repeats the key.
        for (const QString key : {"", " \n ", "xai-1\nHost: evil"}) {
            const auto outcome = completeNow(client, key);
            QVERIFY(outcome && !outcome->ok);
            QCOMPARE(outcome->code, 1);
            QVERIFY(!outcome->text.contains("evil"));
        }
        QCOMPARE(completeNow(client, "")->text, QStringLiteral("Add a SpaceXAI key in Settings."));

        MemoryDefaults remote;
        // Plain http to an address that is not loopback is refused with code 2. The key never
        // appears in the text, and the local server sees no connection at all.
        remote.setValue(OstrelAIClient::kEndpointKey, std::string("http://192.0.2.1:9"));
        OstrelAIClient plain(remote);
        const auto outcome = completeNow(plain, "xai-1");
        QVERIFY(outcome && !outcome->ok);
        QCOMPARE(outcome->code, 2);
        QVERIFY(!outcome->text.contains("xai-1"));
        QCOMPARE(server.connections, 0);
    }

    void aReplyThatNeverEndsIsCutOff() {
        // The time-out counts from the send, whatever trickles in meanwhile; the size cap
        // ends a flood as soon as it is crossed, long before the time-out.
        const struct {
            // Each case has a label for failures, the server's scripted answer, the client
            // time-out, and the expected text and domain.
            const char* name;
            LocalChatServer::Answer answer;
            int timeoutMs;
            QString text;
            QString domain;
        } cases[] = {
            {"silent", {200, {}, {}, true}, 1500, "The request timed out.", "QtNetwork"},
            {"a byte every 50 ms",
             {200, {}, {}, false, 50},
             2000,
             "The request timed out.",
             "QtNetwork"},
            {"endless",
             {200, {}, {}, false, 0, true},
             OstrelAI::kTimeoutMs,
             "The assistant's reply was larger than 4 MiB and was not read.",
             "OstrelAI"},
        };
        // Every case gets its own server and client, so no scripted answer or time-out leaks into
        // the next one.
        for (const auto& c : cases) {
            LocalChatServer server;
            server.script(c.answer);
            MemoryDefaults defaults;
            defaults.setValue(OstrelAIClient::kEndpointKey, server.base().toStdString());
            OstrelAIClient client(defaults);
            // The endless case keeps the library's default time-out, so only the 4 MiB cap can end
            // it first.
            client.setTimeoutMs(c.timeoutMs);
            // The 20 s wait is above every time-out in the table.
            const auto outcome = completeNow(client, "xai-1", {}, 20000);
            QVERIFY2(outcome && !outcome->ok, c.name);
            QCOMPARE(outcome->text, c.text);
            QCOMPARE(outcome->domain, c.domain);
            // Exactly one request arrives, so a failed transfer is not retried.
            QCOMPARE(server.received.size(), 1);
            // The transfer is over: the server sees the client hang up. The hang-up crosses the
            // network thread and the loopback, which a loaded machine can hold up for seconds:
            // the wait has the same deadline as the request.
            QTRY_VERIFY2_WITH_TIMEOUT(!server.isStreaming(), c.name, 20000);
        }
    }

    void redirectsAreNotFollowed() {
        // Following one would carry the key to wherever it points.
        LocalChatServer server;
        LocalChatServer elsewhere;
        // A 307 whose Location header points at the second server, passed in through the
        // extra-headers field.
        server.script({307,
                       {},
                       "Location: " + elsewhere.base().toUtf8() + "/v1/chat/completions\r\n",
                       false});
        MemoryDefaults defaults;
        defaults.setValue(OstrelAIClient::kEndpointKey, server.base().toStdString());
        OstrelAIClient client(defaults);
        const auto outcome = completeNow(client, "xai-1");
        QVERIFY(outcome && !outcome->ok);
        // The outcome is a failure and the second server was never contacted.
        QCOMPARE(elsewhere.connections, 0);
    }

    // The receiver is destroyed before either callback could run, and neither must then run.
    void aGoneReceiverGetsNothing() {
        LocalChatServer server;
        server.setHolding(true);
        MemoryDefaults defaults;
        defaults.setValue(OstrelAIClient::kEndpointKey, server.base().toStdString());
        OstrelAIClient client(defaults);
        auto receiver = std::make_unique<QObject>();
        int calls = 0;
        // The first request is held at the server, unanswered.
        client.complete("q", "", "xai-1", receiver.get(),
                        [&](OstrelAIClient::Outcome) { ++calls; });
        QVERIFY(server.waitForRequests(1));
        // The empty key is refused without a connection, yet that refusal is still delivered
        // later, as its own turn in the event loop.
        client.complete("q", "", "", receiver.get(), [&](OstrelAIClient::Outcome) { ++calls; });
        receiver.reset(); // before the refusal's turn and before the answer
        server.release(0);
        QTest::qWait(100);
        // Zero calls: neither the refusal nor the answer reached a callback whose receiver was
        // gone.
        QCOMPARE(calls, 0);
    }
};

MERVANE_APP_TEST(OstrelAIClientTest);
#include "OstrelAIClientTest.moc"
