// SPDX-License-Identifier: MIT
#pragma once

#include "App/Shell/TrayMenu.hpp"

#include <QImage>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <vector>

class AppDelegate;
class ScanSession;

// The tray icon: the startup disk's used share on the icon and in its tooltip, and the
// menu of TrayMenu, rebuilt whenever the disk figures or the login item change. Without a
// tray host on the desktop nothing shows and isShown() is false; the icon appears by
// itself once a host starts. A click shows the menu, as a right click does. Main thread.
class TrayIcon : public QObject {
    Q_OBJECT

public:
    TrayIcon(ScanSession& session, AppDelegate& delegate, QObject* parent = nullptr);

    // Whether the icon is on screen now.
    bool isShown() const;
    const QMenu& menu() const { return menu_; }
    QString toolTip() const { return icon_.toolTip(); }
    // What a menu row does.
    void run(TrayMenu::Action action);

    // The icon for a used share of `percent`: the share as a whole number over a ring
    // that fills as the disk does, `size` pixels square.
    static QImage iconImage(double percent, int size);

private:
    void rebuild();

    ScanSession& session_;
    AppDelegate& delegate_;
    QMenu menu_;
    QSystemTrayIcon icon_;
    std::vector<TrayMenu::Row> rows_;
    QString label_;
};
