// SPDX-License-Identifier: MIT
#pragma once

#include "App/Session/ScanSession.hpp"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class KeyStore;
class OstrelAIClient;

// What the assistant panel is built with; empty fields take the application's own.
struct AIHubConfig {
    OstrelAIClient* client = nullptr; // OstrelAIClient::shared()
    KeyStore* keys = nullptr;         // KeyStore::shared()
};

// The state of one assistant panel: the question, the last answer, whether a question is
// out, and the last failure. Each panel makes its own, so every opening starts afresh;
// nothing is stored. Every question goes out as its own request with a summary of the
// session's map; each one that comes back writes its answer or failure and clears `busy`,
// so the last to finish decides what shows. Answers for a controller that is gone are
// dropped. Main thread only.
class AIHubController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ScanSession* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(QString prompt READ prompt WRITE setPrompt NOTIFY promptChanged)
    Q_PROPERTY(QString reply READ reply NOTIFY replyChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    static const QString kQuickQuestion;

    explicit AIHubController(QObject* parent = nullptr);
    AIHubController(AIHubConfig config, QObject* parent = nullptr);
    ~AIHubController() override;

    // Sends the current prompt, as it stands, with the summary of the map: the old answer
    // stays until a new one arrives, the failure line clears at once.
    Q_INVOKABLE void ask();
    // The quick-question chip: always asks kQuickQuestion.
    Q_INVOKABLE void askQuick();
    // Closes the panel (the session's aiOpen goes false).
    Q_INVOKABLE void close();

    // The summary sent with a question now: the map's root and the scan's counts.
    QString context() const;

    ScanSession* session() const { return session_; }
    void setSession(ScanSession* session);
    QString prompt() const { return prompt_; }
    void setPrompt(const QString& prompt);
    QString reply() const { return reply_; }
    bool busy() const { return busy_; }
    QString error() const { return error_; }

signals:
    void sessionChanged();
    void promptChanged();
    void replyChanged();
    void busyChanged();
    void errorChanged();
    // One question has come back (after its answer or failure is shown). For tests.
    void answered();

private:
    void send(const QString& question, const QString& context, const QString& key);
    void setReply(const QString& reply);
    void setBusy(bool busy);
    void setError(const QString& error);

    OstrelAIClient& client_;
    KeyStore& keys_;
    QPointer<ScanSession> session_;
    QString prompt_ = kQuickQuestion;
    QString reply_;
    bool busy_ = false;
    QString error_;
};
