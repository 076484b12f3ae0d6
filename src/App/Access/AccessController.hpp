// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class DefaultsStore;
class SessionServices;

// What a controller is built with; an empty field takes the application's own.
struct AccessConfig {
    DefaultsStore* defaults = nullptr;   // the standard user defaults
    SessionServices* services = nullptr; // DesktopServices, for revealing the executable
    std::function<bool()> probe;         // FullDiskAccess::isGranted
    std::function<bool()> launch;        // starts a new instance detached; true when it did
    std::function<void()> quit;          // QCoreApplication::quit
    int quitDelayMs = 250;
};

// Whether Full Disk Access is in force, and whether the access gate covers the main
// window. Created once; the gate shows at creation unless access is found or the user
// once chose "Not now" ("ostrel.fdaGateSkipped"), and afterwards only when a scan of "/"
// is asked for without access. A refresh that finds access hides it.
//
// QML (singleton `AccessController`):
//   if (AccessController.allowsScan(path)) ScanSession.scan(path)   // the rule for "/"
//   AccessController.refresh()  .skipGate()  .grantAccess()  .relaunch()
// Main thread only.
class AccessController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isGranted READ isGranted NOTIFY isGrantedChanged)
    Q_PROPERTY(bool showGate READ showGate WRITE setShowGate NOTIFY showGateChanged)
    // The running executable, which is what must be allowed.
    Q_PROPERTY(QString appPath READ appPath CONSTANT)
    // True once a relaunch could not start the new instance (this one then keeps running).
    Q_PROPERTY(bool relaunchFailed READ relaunchFailed NOTIFY relaunchFailedChanged)

public:
    // Not default-constructible on purpose: QML then takes the shared instance from
    // create() instead of making one of its own.
    explicit AccessController(AccessConfig config, QObject* parent = nullptr);

    // The instance QML's singleton hands out: the one set with setShared, else one with
    // the application's defaults, made on first use.
    static void setShared(AccessController* controller);
    static AccessController* create(class QQmlEngine*, class QJSEngine*);

    bool isGranted() const { return isGranted_; }
    bool showGate() const { return showGate_; }
    void setShowGate(bool show);
    QString appPath() const;
    bool relaunchFailed() const { return relaunchFailed_; }

    // Probes again: access found sets isGranted and hides the gate; none found clears
    // isGranted and leaves the gate as it is.
    Q_INVOKABLE void refresh();
    // The rule every sidebar scan of a path goes through. Any path but exactly "/" is
    // allowed without probing. For "/": refresh(), then true with access; without it the
    // gate is shown (also after "Not now") and the answer is false.
    Q_INVOKABLE bool allowsScan(const QString& path);
    // "Not now": stores "ostrel.fdaGateSkipped" and hides the gate.
    Q_INVOKABLE void skipGate();
    // Shows the running executable selected in the file manager. This platform has no
    // settings page for file access to open beside it.
    Q_INVOKABLE void grantAccess();
    // Starts a new instance and, only once it has started, quits this one after
    // quitDelayMs. False (relaunchFailed set, nothing quit) when it could not start.
    Q_INVOKABLE bool relaunch();

signals:
    void isGrantedChanged();
    void showGateChanged();
    void relaunchFailedChanged();

private:
    void setGranted(bool granted);

    AccessConfig config_;
    DefaultsStore& defaults_;
    SessionServices& services_;
    bool isGranted_ = false;
    bool showGate_ = false;
    bool relaunchFailed_ = false;
};
