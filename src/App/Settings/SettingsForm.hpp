// SPDX-License-Identifier: MIT
#pragma once

#include "App/Shell/LoginItem.hpp"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <optional>

class KeyStore;
class OstrelQuor;
class ScreenshotOCR;

// The Settings window's choices, each bound to the object that owns it: opening at login
// (the autostart entry), start hidden and disk alerts (OstrelQuor, stored in its defaults),
// the screenshot watcher ("ostrel.ocr.enabled" in the watcher's defaults) and the
// assistant's key (the keychain, through KeyStore). Made each time the window opens:
// the login state and the key are read then and follow the user's edits afterwards.
//
// Every edit of the key stores the whole text, "" included; when the keychain refuses,
// keyProblem says the key was not saved (the last write decides) and nothing is written
// anywhere else. Main thread.
//
// QML: SettingsForm {}, then loginOn, startHidden, diskAlerts, ocrEnabled, apiKey,
// keyProblem and the set... operations.
class SettingsForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loginOn READ loginOn NOTIFY loginOnChanged)
    Q_PROPERTY(bool startHidden READ startHidden NOTIFY startHiddenChanged)
    Q_PROPERTY(bool diskAlerts READ diskAlerts NOTIFY diskAlertsChanged)
    Q_PROPERTY(bool ocrEnabled READ ocrEnabled NOTIFY ocrEnabledChanged)
    Q_PROPERTY(QString apiKey READ apiKey NOTIFY apiKeyChanged)
    // Why the key shown is not what the keychain holds; "" when it is.
    Q_PROPERTY(QString keyProblem READ keyProblem NOTIFY keyProblemChanged)

public:
    // The shared settings, watcher and key store, and the user's autostart entry.
    explicit SettingsForm(QObject* parent = nullptr);
    SettingsForm(OstrelQuor& quor, ScreenshotOCR& ocr, KeyStore& keys, LoginItem::Place login,
                 QObject* parent = nullptr);

    bool loginOn() const { return loginOn_; }
    bool startHidden() const;
    bool diskAlerts() const;
    bool ocrEnabled() const;
    QString apiKey() const { return apiKey_; }
    QString keyProblem() const { return keyProblem_; }

    // Asks the login item for `on` (its answer is not used), then shows what the
    // autostart folder now says.
    Q_INVOKABLE void setLoginOn(bool on);
    // Set on OstrelQuor, then stored under "ostrel.startHidden"; takes effect at the next
    // launch.
    Q_INVOKABLE void setStartHidden(bool on);
    // Set on OstrelQuor, then stored under "ostrel.diskAlerts". The desktop's notification
    // service asks no permission, so there is nothing to request.
    Q_INVOKABLE void setDiskAlerts(bool on);
    // Stored under "ostrel.ocr.enabled", then the watcher starts or stops to match.
    Q_INVOKABLE void setOcrEnabled(bool on);
    // The key as typed, stored whole.
    Q_INVOKABLE void setApiKey(const QString& key);

    // Runs the event loop until the key's reads and writes are answered; for tests.
    bool waitForIdle(int timeoutMs = 10000);

signals:
    void loginOnChanged();
    void startHiddenChanged();
    void diskAlertsChanged();
    void ocrEnabledChanged();
    void apiKeyChanged();
    void keyProblemChanged();

private:
    void setKeyProblem(const QString& problem);

    OstrelQuor& quor_;
    QPointer<ScreenshotOCR> ocr_;
    KeyStore& keys_;
    LoginItem::Place login_;
    bool loginOn_ = false;
    QString apiKey_;
    QString keyProblem_;
    bool edited_ = false;      // the user typed before the stored key arrived
    std::uint64_t writes_ = 0; // the number of the latest write asked
    int pending_ = 0;
};
