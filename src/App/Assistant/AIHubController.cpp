// SPDX-License-Identifier: MIT
#include "App/Assistant/AIHubController.hpp"

#include "App/Assistant/OstrelAIClient.hpp"
#include "App/Desktop/KeyStore.hpp"
#include "App/Session/QtConvert.hpp"
#include "App/Session/ScanSession.hpp"
#include "Engine/Assistant/OstrelAI.hpp"

const QString AIHubController::kQuickQuestion = QStringLiteral("What can I safely delete?");

AIHubController::AIHubController(QObject* parent)
    : AIHubController(AIHubConfig{}, parent) {}

// Empty config fields fall back to the process-wide client and key store. Both references are
// bound once here, so whatever they name must outlive the controller.
AIHubController::AIHubController(AIHubConfig config, QObject* parent)
    : QObject(parent)
    , client_(config.client ? *config.client : OstrelAIClient::shared())
    , keys_(config.keys ? *config.keys : KeyStore::shared()) {}

AIHubController::~AIHubController() = default;

QString AIHubController::context() const {
    if (!session_) return {};
    const auto& stack = session_->stack();
    // The front of the session's stack is passed to scanBrief as the map's root. An empty stack
    // passes a null root instead.
    const DiskNode* root = stack.empty() ? nullptr : stack.front().get();
    return toQString(OstrelAI::scanBrief(root, session_->stats(), {}, {}));
}

void AIHubController::ask() {
    setBusy(true);
    setError({});
    // The prompt and summary are copied now. Editing the prompt or switching the session while the
    // key is still being read does not change what is sent.
    const QString question = prompt_;
    const QString summary = context();
    // The QPointer is checked first in the callback, so a reading that arrives after the
    // controller is destroyed is dropped.
    keys_.read([self = QPointer(this), question, summary](const KeyStore::Reading& reading) {
        if (!self) return;
        // Without a key because the keychain failed, say so rather than "add a key".
        if (reading.key.trimmed().isEmpty() && !reading.problem.isEmpty()) {
            self->setError(QStringLiteral("The SpaceXAI key could not be read from the "
                                          "keychain: ") +
                           reading.problem);
            self->setBusy(false);
            // `answered` fires on this early exit too, so the keychain failure counts as one
            // finished question.
            emit self->answered();
            return;
        }
        // A blank key with no keychain problem still goes on to the client, whose request builder
        // can refuse it.
        self->send(question, summary, reading.key);
    });
}

void AIHubController::send(const QString& question, const QString& context, const QString& key) {
    // Passing `this` as the receiver ties the request to the controller. If the controller is
    // destroyed first, the callback never runs and the captured `this` is never used.
    client_.complete(question, context, key, this, [this](const OstrelAIClient::Outcome& outcome) {
        // A failure sets only the error line and leaves the previous answer showing.
        if (outcome.ok)
            setReply(outcome.text);
        else
            setError(outcome.text);
        // `busy` clears on every outcome, success or failure, so the panel never stays stuck in
        // its waiting state.
        setBusy(false);
        emit answered();
    });
}

void AIHubController::askQuick() {
    setPrompt(kQuickQuestion);
    ask();
}

void AIHubController::close() {
    // `session_` is a QPointer, so a destroyed session reads as null and closing does nothing.
    if (session_) session_->setAiOpen(false);
}

void AIHubController::setSession(ScanSession* session) {
    // Each setter compares before assigning, so its signal fires only on a real change and QML
    // bindings do not loop.
    if (session_ == session) return;
    session_ = session;
    emit sessionChanged();
}

void AIHubController::setPrompt(const QString& prompt) {
    if (prompt_ == prompt) return;
    prompt_ = prompt;
    emit promptChanged();
}

void AIHubController::setReply(const QString& reply) {
    if (reply_ == reply) return;
    reply_ = reply;
    emit replyChanged();
}

void AIHubController::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    emit busyChanged();
}

void AIHubController::setError(const QString& error) {
    if (error_ == error) return;
    error_ = error;
    emit errorChanged();
}
