// SPDX-License-Identifier: MIT
#pragma once

#include "App/Assistant/OstrelAIClient.hpp"
#include "App/Desktop/KeyStore.hpp"

#include "support/LocalChatServer.hpp"
#include "support/MemoryDefaults.hpp"
#include "support/MemorySecrets.hpp"

#include <QObject>
#include <memory>

// Every assistant panel of the view tests talks to a local service through an in-memory
// key: this fixture stands in for the application's client and key store while it lives.
class AIHubFixture : public QObject {
    Q_OBJECT

public:
    AIHubFixture() {
        restart();
        KeyStore::setShared(&keys_);
        OstrelAIClient::setShared(&client_);
    }
    // Each QML test file gets a fixture of its own, made before the last one goes: only
    // the one still standing in may step back.
    ~AIHubFixture() override {
        if (&KeyStore::shared() == &keys_) KeyStore::setShared(nullptr);
        if (&OstrelAIClient::shared() == &client_) OstrelAIClient::setShared(nullptr);
    }

    // A fresh service that answers "ok" at once, and the key "xai-test".
    Q_INVOKABLE void restart() {
        server_ = std::make_unique<LocalChatServer>();
        defaults_.setValue(OstrelAIClient::kEndpointKey, server_->base().toStdString());
        setKey("xai-test");
    }
    // "" removes the key.
    Q_INVOKABLE void setKey(const QString& key) {
        secrets_.items.clear();
        if (!key.isEmpty()) secrets_.items.insert(KeyStore::kItem, key);
    }
    Q_INVOKABLE void answer(int status, const QString& body) {
        server_->script({status, body.toUtf8(), {}, false});
    }
    Q_INVOKABLE void answerText(const QString& text) {
        server_->script({200, LocalChatServer::content(text), {}, false});
    }
    Q_INVOKABLE void setHolding(bool holding) { server_->setHolding(holding); }
    Q_INVOKABLE void release(int index) { server_->release(index); }
    Q_INVOKABLE int requests() const { return static_cast<int>(server_->received.size()); }
    Q_INVOKABLE QString question(int index) const {
        return server_->received.value(index).userContent();
    }

private:
    MemoryDefaults defaults_;
    MemorySecrets secrets_;
    KeyStore keys_{secrets_, defaults_};
    OstrelAIClient client_{defaults_};
    std::unique_ptr<LocalChatServer> server_;
};
