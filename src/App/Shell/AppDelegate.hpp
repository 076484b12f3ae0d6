// SPDX-License-Identifier: MIT
#pragma once

#include "App/Desktop/DiskAlert.hpp"
#include "App/Shell/LoginItem.hpp"
#include "Engine/Tree/Models.hpp"

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QWindow>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class DefaultsStore;
class MainThreadPost;

// What a delegate is built with; an empty field takes the application's own.
struct DelegateConfig {
    std::optional<LoginItem::Place> loginPlace; // LoginItem::standardPlace()
    std::function<DiskUsage()> usage;           // DiskSpace::usage, on a worker
    DefaultsStore* defaults = nullptr;          // the standard defaults, for the alert's day
    DiskAlert::Poster post;                     // the desktop's notifications
    std::function<void()> quit;                 // QCoreApplication::quit
};

// The application's own state beside the model: tray-only mode, whether it opens at
// login, and which window is the main one, with what launching, reopening and closing
// the main window do.
//
// Tray-only mode stands for running without a Dock tile: the main window has no menu bar
// of its own; it starts at the end of launching when "Start hidden" is on and ends when
// the main window is brought back. It hides no window. Closing the main window hides it
// while a tray icon is on screen (the way back), else quits. Main thread.
//
// QML (singleton `AppDelegate`): accessory, openAtLogin, toggleOpenAtLogin(),
// openSettings(), quit(), activate().
class AppDelegate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool accessory READ accessory NOTIFY accessoryChanged)
    Q_PROPERTY(bool openAtLogin READ openAtLogin NOTIFY openAtLoginChanged)

public:
    // Not default-constructible on purpose: QML takes the shared instance from create().
    explicit AppDelegate(DelegateConfig config, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The instance QML's singleton hands out: the one set here, else one with the
    // application's defaults, made on first use.
    static AppDelegate& shared();
    static void setShared(AppDelegate* delegate);
    static AppDelegate* create(class QQmlEngine*, class QJSEngine*);

    bool accessory() const { return accessory_; }
    bool openAtLogin() const { return openAtLogin_; }

    // The window reopening brings back and closing may hide; watched for its close.
    void setMainWindow(QWindow* window);
    QWindow* mainWindow() const { return mainWindow_; }
    // Whether a tray icon is on screen now; none is assumed until this is set.
    void setTrayShown(std::function<bool()> trayShown);

    // Once the event loop runs: tray-only mode when "Start hidden" is on, then the
    // startup disk's figures (read on a worker, never the main thread) go to the once-a-day
    // disk-full check. Nothing is reported.
    void finishLaunching();
    // Another launch, or the desktop, asked for the application: the main window comes
    // back, whether or not windows are visible. Always true.
    bool handleReopen();
    // Leaves tray-only mode and shows, raises and activates the main window only.
    void showMainWindow();
    // Brings the application to the front without showing a hidden window.
    Q_INVOKABLE void activate();

    // Asks the login item for the opposite of openAtLogin (its answer is not used), then
    // shows what the autostart folder now says.
    Q_INVOKABLE void toggleOpenAtLogin();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void quit();

    // Runs the event loop until the launch's disk check is done; for tests.
    bool waitForIdle(int timeoutMs = 10000);

signals:
    void accessoryChanged();
    void openAtLoginChanged();
    void settingsRequested();
    // The launch's disk check ran: whether it posted the notification.
    void launchChecked(bool posted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setAccessory(bool on);

    DelegateConfig config_;
    LoginItem::Place loginPlace_;
    bool accessory_ = false;
    bool openAtLogin_ = false;
    QPointer<QWindow> mainWindow_;
    std::function<bool()> trayShown_;
    int pending_ = 0;
    QThreadPool pool_;
    std::shared_ptr<MainThreadPost> post_;
};
