// SPDX-License-Identifier: MIT
#include "App/Text/Formats.hpp"

#include "AppTest.hpp"
#include "support/CommaLocale.hpp"

#include <QtTest>

class FormatsTest : public QObject {
    Q_OBJECT

private slots:
    void formatsForQml() {
        QCOMPARE(Formats::bytes(1536), QStringLiteral("1.5 KB"));
        QCOMPARE(Formats::rate(1048576), QStringLiteral("1.0 MB/s"));
        QCOMPARE(Formats::kindName("code"), QStringLiteral("Developer"));
        QCOMPARE(Formats::kindColor("app"), QColor(0, 122, 255));
    }
    void decimalPointUnderACommaLocale() {
        // Qt sets the C library's locale from the environment at start-up.
        CommaLocale german;
        if (!german.active()) QSKIP("no German locale could be made here");
        QCOMPARE(Formats::bytes(52428800), QStringLiteral("50.0 MB"));
        QCOMPARE(Formats::rate(1536), QStringLiteral("1.5 KB/s"));
    }
};

MERVANE_APP_TEST(FormatsTest);
#include "FormatsTest.moc"
