// SPDX-License-Identifier: MIT
#include "App/Access/AccessController.hpp"

#include "App/Access/FullDiskAccess.hpp"
#include "App/Desktop/DesktopServices.hpp"
#include "Platform/Defaults.hpp"
#include "Platform/Launcher.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QJSEngine>
#include <QTimer>

namespace {

// The instance create() hands out: the one given to setShared, else one made on the first
// create().
AccessController* gShared = nullptr;

constexpr const char* kSkippedKey = "ostrel.fdaGateSkipped";

// Starts the running executable again, detached and without arguments.
bool launchAgain() {
    return Launcher::startDetached(
        {QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString(), {}, {}});
}

} // namespace

AccessController::AccessController(AccessConfig config, QObject* parent)
    : QObject(parent)
    , config_(std::move(config))
    , defaults_(config_.defaults ? *config_.defaults : Defaults::standard())
    , services_(config_.services ? *config_.services : DesktopServices::shared()) {
    if (!config_.probe) config_.probe = FullDiskAccess::isGranted;
    if (!config_.launch) config_.launch = launchAgain;
    if (!config_.quit) config_.quit = [] { QCoreApplication::quit(); };
    // Probed once at construction; later changes are seen only through refresh() or allowsScan().
    isGranted_ = config_.probe();
    // The gate shows only with neither access nor a stored skip.
    showGate_ = !(isGranted_ || defaults_.boolean(kSkippedKey));
}

void AccessController::setShared(AccessController* controller) {
    gShared = controller;
}

AccessController* AccessController::create(QQmlEngine*, QJSEngine*) {
    // Parented to the application object, which then deletes it.
    if (!gShared) gShared = new AccessController(AccessConfig{}, QCoreApplication::instance());
    // CppOwnership keeps the QML engine from deleting the shared instance.
    QJSEngine::setObjectOwnership(gShared, QJSEngine::CppOwnership);
    return gShared;
}

void AccessController::setShowGate(bool show) {
    if (showGate_ == show) return;
    showGate_ = show;
    emit showGateChanged();
}

void AccessController::setGranted(bool granted) {
    if (isGranted_ == granted) return;
    isGranted_ = granted;
    emit isGrantedChanged();
}

QString AccessController::appPath() const {
    return QCoreApplication::applicationFilePath();
}

void AccessController::refresh() {
    const bool granted = config_.probe();
    setGranted(granted);
    // Without access the gate keeps its state, so a refresh neither opens a skipped gate nor
    // closes a shown one.
    if (granted) setShowGate(false);
}

bool AccessController::allowsScan(const QString& path) {
    if (path != QLatin1String("/")) return true;
    refresh();
    if (isGranted_) return true;
    setShowGate(true);
    return false;
}

void AccessController::skipGate() {
    defaults_.setValue(kSkippedKey, true);
    setShowGate(false);
}

void AccessController::grantAccess() {
    services_.reveal(QFile::encodeName(appPath()).toStdString());
}

bool AccessController::relaunch() {
    if (!config_.launch()) {
        // relaunchFailedChanged is emitted only at the first failure.
        if (!relaunchFailed_) {
            relaunchFailed_ = true;
            emit relaunchFailedChanged();
        }
        return false;
    }
    // With this as the timer's context, the quit is dropped if the controller is destroyed before
    // the delay ends.
    QTimer::singleShot(config_.quitDelayMs, this, [quit = config_.quit] { quit(); });
    return true;
}
