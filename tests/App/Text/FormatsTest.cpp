// SPDX-License-Identifier: MIT
#include "App/Text/Formats.hpp"

#include "AppTest.hpp"
#include "support/CommaLocale.hpp"

#include <QtTest>

class FormatsTest : public QObject {
    Q_OBJECT

private slots:
    // Sizes divide by 1024: 1536 gives 1.5 KB and 1048576 per second gives 1.0 MB/s.
    void formatsForQml() {
        QCOMPARE(Formats::bytes(1536), QStringLiteral("1.5 KB"));
        QCOMPARE(Formats::rate(1048576), QStringLiteral("1.0 MB/s"));
        QCOMPARE(Formats::kindName("code"), QStringLiteral("Developer"));
        QCOMPARE(Formats::kindColor("app"), QColor(0, 122, 255));
    }
    void percentAndSecondTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // 82.5 gives 82% while 82.51 gives 83%, so an exact half does not round up.
        QTest::newRow("rounded") << Formats::percent(82.5) << "82%";
        QTest::newRow("rounded up") << Formats::percent(82.51) << "83%";
        // truncatedPercent drops the fraction, so 89.99 gives 89. Negatives become 0, and 1e300
        // comes out as 10^15.
        QTest::newRow("truncated") << Formats::truncatedPercent(89.99) << "89%";
        QTest::newRow("truncated below zero") << Formats::truncatedPercent(-0.5) << "0%";
        QTest::newRow("truncated huge") << Formats::truncatedPercent(1e300) << "1000000000000000%";
        // percentOfParent keeps one decimal and seconds keeps two, so whole values still print as
        // "3.00s".
        QTest::newRow("of parent") << Formats::percentOfParent(12.345) << "12.3% of parent";
        QTest::newRow("seconds") << Formats::seconds(1.005) << "1.00s";
        QTest::newRow("seconds whole") << Formats::seconds(3) << "3.00s";
    }
    // Each row built in percentAndSecondTexts_data runs through here once.
    void percentAndSecondTexts() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }
    // Under a comma-decimal locale the texts must still use a point, for example 52428800 = 50 ×
    // 1048576 gives "50.0 MB".
    void decimalPointUnderACommaLocale() {
        // Qt sets the C library's locale from the environment at start-up.
        CommaLocale german;
        // Without a locale that uses a comma there is nothing to check.
        if (!german.active()) QSKIP("no German locale could be made here");
        QCOMPARE(Formats::bytes(52428800), QStringLiteral("50.0 MB"));
        QCOMPARE(Formats::rate(1536), QStringLiteral("1.5 KB/s"));
        QCOMPARE(Formats::percentOfParent(12.5), QStringLiteral("12.5% of parent"));
        QCOMPARE(Formats::seconds(0.25), QStringLiteral("0.25s"));
    }
};

MERVANE_APP_TEST(FormatsTest);
#include "FormatsTest.moc"
