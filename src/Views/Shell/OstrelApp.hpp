// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>
#include <memory>

class AccessController;
class AppDelegate;
class ScanSession;
class SingleInstance;
class TrayIcon;

// The application: the model objects it keeps for its whole life, the main window, the
// Settings window (made afresh each time it opens) and the tray icon. Built on the main
// thread after the QApplication, once this process is the single instance; the QML
// modules' plugins must be linked in (Q_IMPORT_QML_PLUGIN) by the caller.
class OstrelApp : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kMainWindow = "qrc:/Mervane/Views/Window/Main.qml";
    static constexpr const char* kSettingsWindow = "qrc:/Mervane/Views/Settings/SettingsWindow.qml";

    explicit OstrelApp(SingleInstance& instance, QObject* parent = nullptr);
    ~OstrelApp() override;

    // Opens the main window and the tray icon, and finishes launching on the event loop's
    // first turn; false when the main window could not be made.
    bool start();

    QQuickWindow* mainWindow() const { return mainWindow_; }
    QQuickWindow* settingsWindow() const { return settingsWindow_; }
    // Brings the Settings window to the front, made anew unless it is open.
    void showSettings();

    AccessController& access() const { return *access_; }
    ScanSession& session() const { return *session_; }
    AppDelegate& delegate() const { return *delegate_; }
    QQmlApplicationEngine& engine() { return engine_; }

private:
    SingleInstance& instance_;
    std::unique_ptr<AccessController> access_;
    std::unique_ptr<ScanSession> session_;
    std::unique_ptr<AppDelegate> delegate_;
    QQmlApplicationEngine engine_;
    std::unique_ptr<TrayIcon> tray_;
    QPointer<QQuickWindow> mainWindow_;
    QPointer<QQuickWindow> settingsWindow_;
};
