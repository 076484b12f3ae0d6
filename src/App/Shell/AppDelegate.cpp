// SPDX-License-Identifier: MIT
#include "App/Shell/AppDelegate.hpp"

#include "App/Desktop/OstrelQuor.hpp"
#include "App/Session/MainThreadPost.hpp"
#include "Platform/Defaults.hpp"
#include "Platform/DiskSpace.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QJSEngine>
#include <QTimer>

namespace {

// Set by setShared() or by shared()'s fallback; the destructor clears it when it points at the
// instance going away.
AppDelegate* sharedDelegate = nullptr;

} // namespace

AppDelegate::AppDelegate(DelegateConfig config, QObject* parent)
    : QObject(parent)
    , config_(std::move(config))
    , loginPlace_(config_.loginPlace ? *config_.loginPlace : LoginItem::standardPlace())
    , post_(std::make_shared<MainThreadPost>(this)) {
    // Empty fields of the configuration take the application's own disk reading and quit.
    if (!config_.usage) config_.usage = [] { return DiskSpace::usage(); };
    if (!config_.quit) config_.quit = [] { QCoreApplication::quit(); };
    // One worker is enough for the single disk reading finishLaunching() gives it.
    pool_.setMaxThreadCount(1);
    openAtLogin_ = LoginItem::isEnabled(loginPlace_);
    connect(&OstrelQuor::shared(), &OstrelQuor::mainWindowRequested, this,
            &AppDelegate::showMainWindow);
}

AppDelegate::~AppDelegate() {
    // The pool's task captures this and the poster. waitForDone() returns only once that task has
    // finished, before the members it uses are destroyed.
    post_->close();
    pool_.waitForDone();
    if (sharedDelegate == this) sharedDelegate = nullptr;
}

AppDelegate& AppDelegate::shared() {
    if (!sharedDelegate) {
        // Made once and never deleted; after setShared(nullptr) the same fallback comes back.
        static AppDelegate* fallback = new AppDelegate(DelegateConfig{});
        sharedDelegate = fallback;
    }
    return *sharedDelegate;
}

void AppDelegate::setShared(AppDelegate* delegate) {
    sharedDelegate = delegate;
}

AppDelegate* AppDelegate::create(QQmlEngine*, QJSEngine*) {
    AppDelegate* instance = &shared();
    // C++ ownership keeps the QML engine from deleting the shared instance.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

void AppDelegate::setMainWindow(QWindow* window) {
    // The filter leaves the previous window first, so only the current main window's close is
    // judged.
    if (mainWindow_) mainWindow_->removeEventFilter(this);
    mainWindow_ = window;
    if (window) window->installEventFilter(this);
}

void AppDelegate::setTrayShown(std::function<bool()> trayShown) {
    trayShown_ = std::move(trayShown);
}

void AppDelegate::setAccessory(bool on) {
    if (accessory_ == on) return;
    accessory_ = on;
    emit accessoryChanged();
}

void AppDelegate::finishLaunching() {
    if (OstrelQuor::shared().startHidden()) setAccessory(true);
    DefaultsStore* defaults = config_.defaults ? config_.defaults : &Defaults::standard();
    // Raised before the worker starts and lowered in the posted callback, so waitForIdle() counts
    // the check as outstanding until launchChecked is emitted.
    ++pending_;
    pool_.start([usage = config_.usage, post = post_, this, defaults] {
        const DiskUsage disk = usage();
        post->post([this, disk, defaults] {
            --pending_;
            emit launchChecked(
                DiskAlert::check(disk.usedPercent, *defaults, QDate::currentDate(), config_.post));
        });
    });
}

bool AppDelegate::handleReopen() {
    OstrelQuor::showMainWindow();
    return true;
}

void AppDelegate::showMainWindow() {
    setAccessory(false);
    if (!mainWindow_) return;
    // Only the minimized bit is cleared, so a maximized or full-screen state survives the restore.
    if (mainWindow_->windowState() & Qt::WindowMinimized)
        mainWindow_->setWindowStates(mainWindow_->windowStates() & ~Qt::WindowMinimized);
    mainWindow_->show();
    mainWindow_->raise();
    mainWindow_->requestActivate();
}

void AppDelegate::activate() {
    if (!mainWindow_ || !mainWindow_->isVisible()) return;
    mainWindow_->raise();
    mainWindow_->requestActivate();
}

void AppDelegate::toggleOpenAtLogin() {
    LoginItem::setEnabled(!openAtLogin_, loginPlace_);
    const bool now = LoginItem::isEnabled(loginPlace_);
    // Unlike SettingsForm::setLoginOn, nothing is emitted when the autostart folder's answer
    // equals the state already shown.
    if (now == openAtLogin_) return;
    openAtLogin_ = now;
    emit openAtLoginChanged();
}

void AppDelegate::openSettings() {
    emit settingsRequested();
}

void AppDelegate::quit() {
    config_.quit();
}

bool AppDelegate::waitForIdle(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (pending_ > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pending_ == 0;
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event) {
    // The window hides itself as it closes; without a tray icon there would be no way
    // back to it, so the application ends instead.
    // Judged once the close is through, since the window's own handlers may refuse it.
    if (watched == mainWindow_ && event->type() == QEvent::Close)
        QTimer::singleShot(0, this, [this] {
            // An unset trayShown_ counts as no tray, so the application quits.
            if (mainWindow_ && !mainWindow_->isVisible() && !(trayShown_ && trayShown_())) quit();
        });
    // The close event is not consumed; the window still handles it.
    return QObject::eventFilter(watched, event);
}
