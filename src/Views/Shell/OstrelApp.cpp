// SPDX-License-Identifier: MIT
#include "Views/Shell/OstrelApp.hpp"

#include "App/Access/AccessController.hpp"
#include "App/Desktop/GlobalHotKey.hpp"
#include "App/Desktop/OstrelQuor.hpp"
#include "App/Session/ScanSession.hpp"
#include "App/Shell/AppDelegate.hpp"
#include "App/Shell/SingleInstance.hpp"
#include "Platform/Launcher.hpp"
#include "Views/Shell/TrayIcon.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QQmlComponent>
#include <QTimer>

OstrelApp::OstrelApp(SingleInstance& instance, QObject* parent)
    : QObject(parent)
    , instance_(instance) {
    // In the order the application's state comes to be: the access check (which may show
    // its gate at once), the model (which restores the last map), the settings object,
    // then the delegate, which reads the login item.
    AccessConfig access;
    // The new instance must find the single-instance lock free; should it not start, this
    // one keeps running and takes the lock back.
    access.launch = [&instance] {
        instance.release();
        const bool started = Launcher::startDetached(
            {QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString(), {}, {}});
        if (!started) instance.claim();
        return started;
    };
    access_ = std::make_unique<AccessController>(std::move(access));
    AccessController::setShared(access_.get());
    session_ = std::make_unique<ScanSession>(SessionConfig{});
    ScanSession::setShared(session_.get());
    OstrelQuor::shared();
    delegate_ = std::make_unique<AppDelegate>(DelegateConfig{});
    AppDelegate::setShared(delegate_.get());
    connect(&instance_, &SingleInstance::reopenRequested, delegate_.get(),
            &AppDelegate::handleReopen);
    connect(delegate_.get(), &AppDelegate::settingsRequested, this, &OstrelApp::showSettings);
    // The modules' qmldir files live in the resources.
    engine_.addImportPath(QStringLiteral("qrc:/"));
}

OstrelApp::~OstrelApp() {
    tray_.reset();
    delete settingsWindow_;
    engine_.clearComponentCache();
    const auto roots = engine_.rootObjects();
    for (QObject* root : roots)
        delete root;
    AppDelegate::setShared(nullptr);
    ScanSession::setShared(nullptr);
    AccessController::setShared(nullptr);
}

bool OstrelApp::start() {
    engine_.load(QUrl(QString::fromLatin1(kMainWindow)));
    const auto roots = engine_.rootObjects();
    mainWindow_ = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    if (!mainWindow_) return false;
    delegate_->setMainWindow(mainWindow_);
    tray_ = std::make_unique<TrayIcon>(*session_, *delegate_);
    delegate_->setTrayShown([tray = tray_.get()] { return tray->isShown(); });
    GlobalHotKey::shared().install();
    QTimer::singleShot(0, delegate_.get(), &AppDelegate::finishLaunching);
    return true;
}

void OstrelApp::showSettings() {
    if (!settingsWindow_ || !settingsWindow_->isVisible()) {
        // The form reads the login item and the key when it is made.
        if (settingsWindow_) settingsWindow_->deleteLater();
        QQmlComponent component(&engine_, QUrl(QString::fromLatin1(kSettingsWindow)));
        settingsWindow_ = qobject_cast<QQuickWindow*>(component.create());
        if (!settingsWindow_) {
            qWarning().noquote() << component.errorString();
            return;
        }
    }
    settingsWindow_->show();
    settingsWindow_->raise();
    settingsWindow_->requestActivate();
}
