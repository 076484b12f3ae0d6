// SPDX-License-Identifier: MIT
#include "App/Settings/SettingsForm.hpp"

#include "App/Desktop/KeyStore.hpp"
#include "App/Desktop/OstrelQuor.hpp"
#include "App/Screenshots/ScreenshotOCR.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {
// Shared by ocrEnabled() and setOcrEnabled(), so the switch reads the same value it stores.
constexpr const char* kOcrKey = "ostrel.ocr.enabled";
}

SettingsForm::SettingsForm(QObject* parent)
    : SettingsForm(OstrelQuor::shared(), *ScreenshotOCR::shared(), KeyStore::shared(),
                   LoginItem::standardPlace(), parent) {}

SettingsForm::SettingsForm(OstrelQuor& quor, ScreenshotOCR& ocr, KeyStore& keys,
                           LoginItem::Place login, QObject* parent)
    : QObject(parent)
    , quor_(quor)
    , ocr_(&ocr)
    , keys_(keys)
    , login_(std::move(login)) {
    loginOn_ = LoginItem::isEnabled(login_);
    connect(&quor_, &OstrelQuor::startHiddenChanged, this, &SettingsForm::startHiddenChanged);
    connect(&quor_, &OstrelQuor::diskAlertsChanged, this, &SettingsForm::diskAlertsChanged);
    // The switch shows the stored choice, read again whenever the watcher starts or stops.
    connect(&ocr, &ScreenshotOCR::watchingChanged, this, &SettingsForm::ocrEnabledChanged);

    // Counted before the read starts so waitForIdle() waits for its answer; the QPointer lets an
    // answer that comes after the form is gone be ignored.
    ++pending_;
    keys_.read([self = QPointer(this)](KeyStore::Reading reading) {
        if (!self) return;
        // Lowered before the edited_ check, so an answer that is then ignored still counts as
        // answered.
        --self->pending_;
        // What the user typed meanwhile is newer than what was stored.
        if (self->edited_) return;
        if (!reading.problem.isEmpty())
            self->setKeyProblem(QStringLiteral("Keychain unavailable: ") + reading.problem);
        if (reading.key == self->apiKey_) return;
        self->apiKey_ = reading.key;
        emit self->apiKeyChanged();
    });
}

bool SettingsForm::startHidden() const {
    return quor_.startHidden();
}

bool SettingsForm::diskAlerts() const {
    return quor_.diskAlerts();
}

bool SettingsForm::ocrEnabled() const {
    // False once the watcher object is gone, since the QPointer then reads null.
    return ocr_ && ocr_->defaults().boolean(kOcrKey);
}

void SettingsForm::setLoginOn(bool on) {
    LoginItem::setEnabled(on, login_);
    const bool now = LoginItem::isEnabled(login_);
    // Told even when unchanged, so a switch the user flipped goes back to the truth.
    loginOn_ = now;
    emit loginOnChanged();
}

// No signal here: startHiddenChanged reaches QML through the constructor's connection to
// OstrelQuor's own signal.
void SettingsForm::setStartHidden(bool on) {
    quor_.setStartHidden(on);
    quor_.defaults().setValue("ostrel.startHidden", on);
}

void SettingsForm::setDiskAlerts(bool on) {
    quor_.setDiskAlerts(on);
    quor_.defaults().setValue("ostrel.diskAlerts", on);
}

void SettingsForm::setOcrEnabled(bool on) {
    if (!ocr_) return;
    // The choice is stored before startIfAllowed() runs. ocrEnabledChanged is emitted here whether
    // or not the watcher starts or stops.
    ocr_->defaults().setValue(kOcrKey, on);
    ocr_->startIfAllowed();
    emit ocrEnabledChanged();
}

void SettingsForm::setApiKey(const QString& key) {
    // Marks the text as the user's, so a stored key read later does not replace it.
    edited_ = true;
    if (key != apiKey_) {
        apiKey_ = key;
        emit apiKeyChanged();
    }
    // Each write gets the next number, and only the answer to the latest one sets keyProblem. With
    // writes 1 and 2 in flight, the answer to 1 is ignored and 2's answer alone clears or sets the
    // problem.
    const std::uint64_t number = ++writes_;
    ++pending_;
    keys_.write(key, [self = QPointer(this), number](QString problem) {
        if (!self) return;
        --self->pending_;
        if (number != self->writes_) return;
        self->setKeyProblem(problem.isEmpty() ? QString()
                                              : QStringLiteral("Key not saved: ") + problem);
    });
}

void SettingsForm::setKeyProblem(const QString& problem) {
    if (keyProblem_ == problem) return;
    keyProblem_ = problem;
    emit keyProblemChanged();
}

bool SettingsForm::waitForIdle(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (pending_ > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pending_ == 0;
}
