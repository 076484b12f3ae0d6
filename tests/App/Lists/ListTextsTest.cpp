// SPDX-License-Identifier: MIT
#include "App/Lists/ListTexts.hpp"
#include "App/Session/ScanSession.hpp"
#include "App/Text/Formats.hpp"
#include "Engine/Tree/Theme.hpp"

#include "AppTest.hpp"
#include "SessionFixture.hpp"
#include "support/CommaLocale.hpp"
#include "support/ScopedEnv.hpp"

#include <QtTest>
#include <ctime>
#include <limits>

namespace {

// 2^20 bytes; the expected texts show that Formats writes a multiple of it as one decimal plus
// "MB" (5 MiB gives "5.0 MB").
constexpr qint64 MiB = 1048576;
// The extremes of qint64 make the subtractions in growth, difference and shareSaving overflow
// unless they are clamped.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// Drops the alpha, so the colour tests compare red, green and blue only.
QColor color(const Rgba& c) {
    return QColor(c.red, c.green, c.blue);
}

// One history point in the map form that historyPeak reads; only "bytes" varies between points.
QVariantMap point(qint64 bytes) {
    return {{"at", 0.0}, {"bytes", bytes}, {"files", 1}};
}

} // namespace

class ListTextsTest : public QObject {
    Q_OBJECT

private slots:
    void figureTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("growth of a new path") << ListTexts::growth(0, 5 * MiB) << "+5.0 MB";
        QTest::newRow("growth of exactly 1 MiB")
            << ListTexts::growth(7 * MiB, 8 * MiB) << "+1.0 MB";
        // growth never goes negative: a shrink from 8 MiB to 7 MiB reads "+0 B".
        QTest::newRow("a shrink grows by nothing") << ListTexts::growth(8 * MiB, 7 * MiB) << "+0 B";
        // kMax - kMin does not fit in qint64; the expected text equals growth(0, kMax), so the
        // result stops at the largest size.
        QTest::newRow("growth across the whole range")
            << ListTexts::growth(kMin, kMax) << ListTexts::growth(0, kMax);
        QTest::newRow("right holds more") << ListTexts::difference(0, 3 * MiB) << "+3.0 MB";
        // A negative difference is written with U+2212, the minus sign, rather than a hyphen.
        QTest::newRow("right holds less")
            << ListTexts::difference(3 * MiB, 0) << QString::fromUtf8("\u22123.0 MB");
        QTest::newRow("no difference") << ListTexts::difference(0, 0) << "+0 B";
        QTest::newRow("largest size against nothing")
            << ListTexts::difference(0, kMax) << "+" + Formats::bytes(kMax);
        QTest::newRow("nothing against the largest size")
            << ListTexts::difference(kMax, 0) << QString::fromUtf8("\u2212") + Formats::bytes(kMax);
        // As with growth, a difference past the range is held at kMax.
        QTest::newRow("difference past the range")
            << ListTexts::difference(kMin, kMax) << "+" + Formats::bytes(kMax);
        // 52428800 is 50 MiB, giving "50.0 MB"; 1258291200 is 1.171875 GiB, which rounds to "1.2
        // GB".
        QTest::newRow("two copies")
            << ListTexts::copiesHeader(2, 52428800) << QString::fromUtf8("2\u00D7 50.0 MB");
        QTest::newRow("three copies")
            << ListTexts::copiesHeader(3, 1258291200) << QString::fromUtf8("3\u00D7 1.2 GB");
        // The label keeps the first ten characters of the digest and appends an ellipsis.
        QTest::newRow("digest")
            << ListTexts::digestLabel(
                   "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08")
            << QString::fromUtf8("9f86d08188\u2026");
        // A digest shorter than ten characters is kept whole, and the ellipsis is still appended.
        QTest::newRow("short digest")
            << ListTexts::digestLabel("abc") << QString::fromUtf8("abc\u2026");
        QTest::newRow("clone") << ListTexts::shareKind("clone") << "Clone";
        QTest::newRow("hard link") << ListTexts::shareKind("hardlink") << "Hard link";
        // The saving is logical minus unique: three names of a 4 MiB file give 12 MiB - 4 MiB = 8
        // MiB.
        QTest::newRow("three names of one file")
            << ListTexts::shareSaving(3 * 4 * MiB, 4 * MiB) << "saves 8.0 MB";
        // A unique size above the logical size clamps the saving to zero.
        QTest::newRow("unique above logical")
            << ListTexts::shareSaving(MiB, 2 * MiB) << "saves 0 B";
        // kMax - (-1) overflows, so the saving is held at kMax.
        QTest::newRow("saving past the range")
            << ListTexts::shareSaving(kMax, -1) << "saves " + Formats::bytes(kMax);
        QTest::newRow("share figures") << ListTexts::shareFigures(3 * MiB, MiB)
                                       << QString::fromUtf8("Logical 3.0 MB \u00B7 unique 1.0 MB");
        QTest::newRow("label line") << ListTexts::safeLabelLine("Likely safe", "Idle 400 days")
                                    << QString::fromUtf8("Likely safe \u00B7 Idle 400 days");
    }
    void figureTexts() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // A growth or no change is shown in the warning colour and a shrink in the success colour.
    void colours() {
        QCOMPARE(ListTexts::differenceColor(0, 3 * MiB), color(Theme::warning));
        QCOMPARE(ListTexts::differenceColor(0, 0), color(Theme::warning));
        QCOMPARE(ListTexts::differenceColor(3 * MiB, 0), color(Theme::success));
        // A right side far below the left stays in the success colour, so the overflow in kMin -
        // kMax does not flip the sign.
        QCOMPARE(ListTexts::differenceColor(kMax, kMin), color(Theme::success));
        QCOMPARE(ListTexts::safeScoreColor(true), color(Theme::warning));
        QCOMPARE(ListTexts::safeScoreColor(false), color(Theme::success));
        QCOMPARE(ListTexts::safeLabelColor(true), color(Theme::warning));
        QCOMPARE(ListTexts::safeLabelColor(false), color(Theme::muted));
    }

    // CommaLocale switches to a locale with a decimal comma, yet the texts keep a decimal point;
    // the test is skipped where no such locale can be set.
    void decimalPointUnderACommaLocale() {
        CommaLocale german;
        if (!german.active()) QSKIP("no German locale could be made here");
        QCOMPARE(ListTexts::growth(0, 5 * MiB), QStringLiteral("+5.0 MB"));
        QCOMPARE(ListTexts::copiesHeader(3, 1258291200), QString::fromUtf8("3\u00D7 1.2 GB"));
    }

    // historyDate renders seconds since the epoch in local time and drops the seconds: 14:07:59
    // and 14:07:59.999 both show 14:07, while -0.5 lands on the minute before the epoch, so
    // fractions go down rather than toward zero.
    void historyDateIsLocalWithSecondsCut() {
        // 2024-03-05 14:07:59 UTC, and just short of the next minute.
        const double at = 1709647679;
        {
            // ScopedEnv sets TZ for this block only, and tzset makes the C library reread it.
            ScopedEnv tz("TZ", "UTC0");
            ::tzset();
            QCOMPARE(ListTexts::historyDate(at), QStringLiteral("2024-03-05 14:07"));
            QCOMPARE(ListTexts::historyDate(at + 0.999), QStringLiteral("2024-03-05 14:07"));
            QCOMPARE(ListTexts::historyDate(0), QStringLiteral("1970-01-01 00:00"));
            QCOMPARE(ListTexts::historyDate(-0.5), QStringLiteral("1969-12-31 23:59"));
        }
        {
            ScopedEnv tz("TZ", "JST-9");
            ::tzset();
            // In JST-9, nine hours ahead of UTC, 14:07 UTC shows as 23:07.
            QCOMPARE(ListTexts::historyDate(at), QStringLiteral("2024-03-05 23:07"));
        }
        ::tzset();
        // NaN, infinity and values far outside any date range all give an empty string.
        for (double bad : {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(), 1e300, -1e300})
            QCOMPARE(ListTexts::historyDate(bad), QString());
    }

    // The peak is the largest byte count; a bar's width is bytes / peak × width, so 5 GB against a
    // 10 GB peak in 300 points gives 150.
    void historyBars() {
        const qint64 gb = 1000LL * 1000 * 1000;
        const double peak = ListTexts::historyPeak({point(10 * gb), point(5 * gb)});
        QCOMPARE(peak, double(10 * gb));
        QCOMPARE(ListTexts::historyBarWidth(10 * gb, peak, 300), 300.0);
        QCOMPARE(ListTexts::historyBarWidth(5 * gb, peak, 300), 150.0);
        // A list of empty roots: the peak is 1 and every bar keeps its 4 points.
        const double zeroPeak = ListTexts::historyPeak({point(0), point(0)});
        QCOMPARE(zeroPeak, 1.0);
        QCOMPARE(ListTexts::historyBarWidth(0, zeroPeak, 300), 4.0);
        // An empty list also gives a peak of 1, so the width computation never divides by zero.
        QCOMPARE(ListTexts::historyPeak({}), 1.0);
        // 1 / 1 × 2 = 2 points is raised to the 4-point minimum.
        QCOMPARE(ListTexts::historyBarWidth(1, 1, 2), 4.0);
    }

    // With an empty kind, fileNode derives the kind from the extension regardless of case (.MOV
    // gives video, .APP gives app); a given "other" is kept, and an unrecognised text such as
    // "movie" becomes "other" even for an .mp4 name.
    void queuedFileNodes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expectedKind");
        // As the duplicate, broken-link and safe-to-remove lists hand them on.
        QTest::newRow("copy of a video") << "Cut.MOV" << 52428800LL << ""
                                         << "video";
        QTest::newRow("copy of an app") << "Tool.APP" << 52428800LL << ""
                                        << "app";
        QTest::newRow("broken link") << "old.txt" << 0LL << "other"
                                     << "other";
        QTest::newRow("scored disk image") << "Install.dmg" << 734003200LL << "other"
                                           << "other";
        // Shows that a kind given as text wins over the extension, even when the text is not
        // recognised.
        QTest::newRow("unknown kind text") << "a.mp4" << 1LL << "movie"
                                           << "other";
    }
    // A node built by fileNode is a plain file with no children and no valid mtime, and adding it
    // opens the queue panel.
    void queuedFileNodes() {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QString, kind);
        QFETCH(QString, expectedKind);
        SessionFixture fixture;
        auto session = fixture.make();
        const QString path = "/files/" + name;

        session->addToQueue(ListTexts::fileNode(name, path, size, kind));
        QCOMPARE(session->queueNodes().size(), std::size_t{1});
        const NodeRef queued(session->queueNodes().front());
        QCOMPARE(queued.name(), name);
        QCOMPARE(queued.path(), path);
        QCOMPARE(queued.size(), size);
        QCOMPARE(queued.kind(), expectedKind);
        QVERIFY(!queued.isDir());
        QCOMPARE(queued.childCount(), 0);
        QVERIFY(!queued.mtime().isValid());
        QVERIFY(session->queueOpen());

        // The same path again leaves the queue and the closed panel alone.
        session->setQueueOpen(false);
        // The queue is keyed by path: a second add of the same path keeps the first node's size
        // and does not reopen the closed panel.
        session->addToQueue(ListTexts::fileNode(name, path, size + 1, kind));
        QCOMPARE(session->queueNodes().size(), std::size_t{1});
        QCOMPARE(NodeRef(session->queueNodes().front()).size(), size);
        QVERIFY(!session->queueOpen());
    }

    // The path contains a byte that is not valid UTF-8 on its own; node->path must equal the
    // original std::string byte for byte, so the path is never converted through text.
    void fileNodeKeepsExactPathBytes() {
        const std::string odd = "/files/caf\xe9.mov";
        const NodeRef node = ListTexts::fileNode("caf.mov", QByteArray::fromStdString(odd), 1, "");
        QCOMPARE(node->path, odd);
    }
};

MERVANE_APP_TEST(ListTextsTest);
#include "ListTextsTest.moc"
