// SPDX-License-Identifier: MIT
#include "Views/Shell/TrayIcon.hpp"

#include "App/Desktop/OstrelQuor.hpp"
#include "App/Session/QtConvert.hpp"
#include "App/Session/ScanSession.hpp"
#include "App/Shell/AppDelegate.hpp"
#include "Engine/System/UserDirs.hpp"
#include "Engine/Tree/Format.hpp"
#include "Engine/Tree/Theme.hpp"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

TrayIcon::TrayIcon(ScanSession& session, AppDelegate& delegate, QObject* parent)
    : QObject(parent)
    , session_(session)
    , delegate_(delegate) {
    // The context menu covers the right click; the connection below pops the same menu at the
    // cursor on a plain click (Trigger), so both clicks show one menu.
    icon_.setContextMenu(&menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::Trigger) menu_.popup(QCursor::pos());
            });
    // Both signals lead to rebuild(), which compares against the cached label_ and rows_. A signal
    // that changes nothing shown redraws nothing.
    connect(&session_, &ScanSession::diskChanged, this, &TrayIcon::rebuild);
    connect(&delegate_, &AppDelegate::openAtLoginChanged, this, &TrayIcon::rebuild);
    // Fills the icon, tooltip and menu from the current disk figures before show() puts the icon
    // on screen.
    rebuild();
    icon_.show();
}

bool TrayIcon::isShown() const {
    // A visible icon is not on screen when the desktop has no tray host, so both must hold.
    return icon_.isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::rebuild() {
    const DiskUsage& disk = session_.disk();
    const QString label = TrayMenu::label(disk);
    // The six pixmaps are drawn from usedPercent but only redrawn when the label text differs. A
    // percent change that leaves the label the same keeps the old icon.
    if (label != label_) {
        label_ = label;
        QIcon icon;
        // One pixmap per common tray size, so QIcon can pick the closest match for the host's size
        // instead of scaling one image.
        for (const int size : {16, 22, 24, 32, 48, 64})
            icon.addPixmap(QPixmap::fromImage(iconImage(disk.usedPercent, size)));
        icon_.setIcon(icon);
        icon_.setToolTip(QStringLiteral("Mervane: disk ") + label + QStringLiteral(" used"));
    }
    auto rows = TrayMenu::rows(disk, delegate_.openAtLogin());
    // Rows are compared by value. Unchanged rows keep the existing QActions and their connections
    // untouched.
    if (rows == rows_) return;
    rows_ = std::move(rows);
    // clear() deletes the actions the menu owns, and their triggered connections go with them, so
    // rows never pile up across rebuilds.
    menu_.clear();
    for (const TrayMenu::Row& row : rows_) {
        switch (row.kind) {
        case TrayMenu::Row::Kind::separator:
            menu_.addSeparator();
            break;
        case TrayMenu::Row::Kind::text:
            // A text row is a disabled action: it shows in the menu but cannot be clicked.
            menu_.addAction(row.text)->setEnabled(false);
            break;
        case TrayMenu::Row::Kind::button:
            connect(menu_.addAction(row.text), &QAction::triggered, this,
                    [this, action = row.action] { run(action); });
            break;
        }
    }
}

void TrayIcon::run(TrayMenu::Action action) {
    switch (action) {
    case TrayMenu::Action::none:
        break;
    case TrayMenu::Action::openMain:
        OstrelQuor::showMainWindow();
        break;
    case TrayMenu::Action::quickSearch:
        delegate_.activate();
        session_.setSearchOpen(true);
        break;
    case TrayMenu::Action::scanHome:
        session_.scanPath(UserDirs::home());
        delegate_.activate();
        break;
    case TrayMenu::Action::toggleOpenAtLogin:
        delegate_.toggleOpenAtLogin();
        break;
    case TrayMenu::Action::quit:
        delegate_.quit();
        break;
    }
}

QImage TrayIcon::iconImage(double percent, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // NaN or infinity counts as 0, then the value is held to 0..100. For example, 130 draws as 100
    // and -5 draws as 0.
    const double share = std::clamp(std::isfinite(percent) ? percent : 0.0, 0.0, 100.0);
    // The stroke is size/9, but never under 1.5 px. At 16 px that is 1.78; at 64 px it is 7.1.
    const qreal line = std::max<qreal>(1.5, size / 9.0);
    // The rect is inset by half a stroke so the ring's outer edge stays inside the image.
    const QRectF ring = QRectF(0, 0, size, size).adjusted(line / 2, line / 2, -line / 2, -line / 2);

    painter.setBrush(toQColor(Theme::bg));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(ring);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 70), line));
    painter.drawEllipse(ring);
    // 90 and above uses the error colour, 75 up to 90 the warning colour, and anything lower the
    // accent.
    const Rgba fill = share >= 90 ? Theme::error : share >= 75 ? Theme::warning : Theme::accent;
    painter.setPen(QPen(toQColor(fill), line, Qt::SolidLine, Qt::FlatCap));
    // Qt arc angles are in 1/16 degree. The arc starts at 90° (twelve o'clock) and a negative span
    // runs clockwise. For 50%: lround(0.5*5760) = 2880, a half circle.
    painter.drawArc(ring, 90 * 16, -static_cast<int>(std::lround(share / 100.0 * 360 * 16)));

    // The whole share without its sign, to stay legible at 16 pixels.
    const QString number = toQString(Format::fixed(share, 0));
    QFont font;
    font.setBold(true);
    // "100" gets 30% of the size and shorter numbers 40%, with a floor of 6 px. At 16 px, "42"
    // gives 6.4 → 6 and "100" gives 4.8 → 4, raised to 6.
    font.setPixelSize(std::max(6, static_cast<int>(size * (number.size() > 2 ? 0.30 : 0.40))));
    painter.setFont(font);
    painter.setPen(toQColor(Theme::ink));
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, number);
    return image;
}
