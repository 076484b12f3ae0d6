// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Assistant/OstrelAI.hpp"
#include "Engine/Store/DefaultsStore.hpp"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <variant>

class QNetworkAccessManager;

// Sends the assistant's questions to the chat-completions service over HTTP, one request
// per call, and hands back the answer or the failure to show. The service's address is
// the base under "ostrel.ai.endpoint" in the defaults (the provider's HTTPS address when
// absent or empty) followed by "/v1/chat/completions"; plain http is used only to this
// computer (127.0.0.0/8, ::1), so a key never crosses a network in the clear. Main thread
// only; the transfer itself never holds it up.
class OstrelAIClient : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kEndpointKey = "ostrel.ai.endpoint";

    struct Outcome {
        bool ok = false;
        QString text;   // the answer, or the failure's description
        QString domain; // of a failure: "OstrelAI", "JSON" or "QtNetwork"
        int code = 0;   // of a failure: the HTTP status, 1 for the key, 2 for the address,
                        // 3 for a reply too large
    };

    explicit OstrelAIClient(DefaultsStore& defaults, QObject* parent = nullptr);
    ~OstrelAIClient() override;

    // The client over the standard defaults, unless setShared named another (tests; null
    // goes back to the application's own).
    static OstrelAIClient& shared();
    static void setShared(OstrelAIClient* client);

    // The request address from `base`, or why it cannot be used (code 2).
    static std::variant<QUrl, OstrelAI::Error> endpoint(const std::string& base);
    static std::variant<QUrl, OstrelAI::Error> endpoint(const DefaultsStore& defaults);

    // A request not answered in full this long after it was sent fails, however the
    // bytes trickle in (OstrelAI::kTimeoutMs unless set).
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }

    // Asks `prompt` with the scan `context` and the user's `key`. `done` runs once, on a
    // later turn of the main loop, unless `receiver` is destroyed first, which also
    // abandons the request. A key that cannot be sent or an unusable address fails before
    // anything leaves the machine. The reply is read as it comes and the transfer is
    // aborted once it grows past OstrelAI::kMaxReplyBytes or the time-out passes.
    void complete(const QString& prompt, const QString& context, const QString& key,
                  QObject* receiver, std::function<void(Outcome)> done);

private:
    QNetworkAccessManager& networkFor(const QUrl& url);

    DefaultsStore& defaults_;
    QNetworkAccessManager* network_;
    QNetworkAccessManager* loopback_ = nullptr; // plain http to this computer, never proxied
    int timeoutMs_ = OstrelAI::kTimeoutMs;
};
