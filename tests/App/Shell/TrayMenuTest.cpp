// SPDX-License-Identifier: MIT
#include "App/Shell/TrayMenu.hpp"

#include "AppTest.hpp"

#include <QtTest>

namespace {

using Kind = TrayMenu::Row::Kind;

// The rows as text: "[Open Mervane]" for a button, "Disk 82% used" for a text, "--".
QStringList shown(const std::vector<TrayMenu::Row>& rows) {
    QStringList out;
    for (const TrayMenu::Row& row : rows)
        out.append(row.kind == Kind::separator ? QStringLiteral("--")
                   : row.kind == Kind::button  ? QLatin1Char('[') + row.text + QLatin1Char(']')
                                               : row.text);
    return out;
}

} // namespace

class TrayMenuTest : public QObject {
    Q_OBJECT

private slots:
    void rowsFollowTheDiskAndTheLoginItem() {
        // 4 << 30 bytes prints as "4.0 GB", and 99.6 rounds to "100%" in both the label and the
        // "Disk … used" row. A last field of 0 adds no purgeable row.
        const DiskUsage nearlyFull{1000LL << 30, 996LL << 30, 4LL << 30, 99.6, 0};
        QCOMPARE(TrayMenu::label(nearlyFull), QStringLiteral("100%"));
        QCOMPARE(shown(TrayMenu::rows(nearlyFull, false)),
                 (QStringList{"[Open Mervane]", "--", "Disk 100% used", "4.0 GB free", "--",
                              "[Quick Search…]", "[Scan Home]", "--", "[Open at Login: Off]",
                              "[Quit]"}));

        const DiskUsage purgeable{1000LL << 30, 500LL << 30, 500LL << 30, 0.0, 1536};
        QCOMPARE(TrayMenu::label(purgeable), QStringLiteral("0%"));
        // The second argument flips the login row text from "Off" to "On".
        const QStringList rows = shown(TrayMenu::rows(purgeable, true));
        // mid(2, 4) skips the leading button and separator. A last field of 1536 adds "1.5 KB
        // purgeable" (1536 / 1024).
        QCOMPARE(rows.mid(2, 4),
                 (QStringList{"Disk 0% used", "500.0 GB free", "1.5 KB purgeable", "--"}));
        QCOMPARE(rows.at(rows.size() - 2), QStringLiteral("[Open at Login: On]"));
    }
};

MERVANE_APP_TEST(TrayMenuTest);
#include "TrayMenuTest.moc"
