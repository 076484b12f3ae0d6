// SPDX-License-Identifier: MIT
#include "App/Preview/QuickLook.hpp"

#include "AppTest.hpp"
#include "support/TempDir.hpp"

#include <QImage>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shows `path` and waits until its preview is published.
bool showAndWait(QuickLook& preview, const std::string& path) {
    QSignalSpy published(&preview, &QuickLook::previewChanged);
    preview.show(path);
    while (preview.loading())
        if (!published.wait(10000)) return false;
    return true;
}

} // namespace

class QuickLookTest : public QObject {
    Q_OBJECT

private slots:
    void beforeAnyShowThereIsNothingToPreview() {
        QuickLook preview(nullptr);
        QCOMPARE(preview.numberOfPreviewItems(), 0);
        QCOMPARE(preview.previewItem(0), std::string("/"));
        QVERIFY(!preview.isOpen());
        QVERIFY(preview.face().isEmpty());
    }

    void facesOfEachKindOfItem() {
        TempDir dir;
        QuickLook preview(nullptr);
        preview.setImageBounds(QSize(400, 300));

        QImage wide(2000, 1000, QImage::Format_RGB32);
        wide.fill(Qt::darkCyan);
        QVERIFY(wide.save(QString::fromStdString(dir / "wide.png")));
        QVERIFY(showAndWait(preview, dir / "wide.png"));
        QCOMPARE(preview.face(), QStringLiteral("image"));
        QCOMPARE(preview.image().size(), QSize(400, 200));
        QCOMPARE(preview.name(), QStringLiteral("wide.png"));

        // A text longer than the limit, a two-byte character cut by it.
        Fixture::writeText(dir / "long.txt", std::string(PreviewLoader::textLimit - 1, 'a') +
                                                 "\xc3\xa9" + std::string(40000, 'b'));
        QVERIFY(showAndWait(preview, dir / "long.txt"));
        QCOMPARE(preview.face(), QStringLiteral("text"));
        QVERIFY(preview.textTruncated());
        QCOMPARE(preview.text(), QString(PreviewLoader::textLimit - 1, QLatin1Char('a')));

        Fixture::symlink(dir / "long.txt", dir / "link");
        QVERIFY(showAndWait(preview, dir / "link"));
        QCOMPARE(preview.face(), QStringLiteral("text"));
        QCOMPARE(preview.name(), QStringLiteral("link"));

        Fixture::writeText(dir / "Box/a", "1");
        Fixture::writeText(dir / "Box/b", "2");
        Fixture::makeDirs(dir / "Box/c");
        QVERIFY(showAndWait(preview, dir / "Box"));
        QCOMPARE(preview.face(), QStringLiteral("folder"));
        QCOMPARE(preview.sizeText(), QStringLiteral("3 items"));
        QVERIFY(!preview.modifiedText().isEmpty());

        // A FIFO with no writer is never opened: opening it would wait for ever.
        QCOMPARE(::mkfifo((dir / "pipe").c_str(), 0600), 0);
        QVERIFY(showAndWait(preview, dir / "pipe"));
        QCOMPARE(preview.face(), QStringLiteral("info"));
        QCOMPARE(preview.typeText(), QStringLiteral("Named pipe"));

        // A 1 GiB file is read no further than its beginning.
        const int fd = ::open((dir / "big.bin").c_str(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(fd >= 0 && ::ftruncate(fd, 1LL << 30) == 0);
        ::close(fd);
        QVERIFY(showAndWait(preview, dir / "big.bin"));
        QCOMPARE(preview.face(), QStringLiteral("info"));
        QCOMPARE(preview.sizeText(), QStringLiteral("1.0 GB"));

        QVERIFY(showAndWait(preview, dir / "gone"));
        QCOMPARE(preview.face(), QStringLiteral("missing"));
        QCOMPARE(preview.path(), std::optional<std::string>(dir / "gone"));
    }

    void everyShowPreviewsItsOwnPathWhileOpen() {
        TempDir dir;
        Fixture::writeText(dir / "first.txt", "first");
        Fixture::writeText(dir / "second.txt", "second");
        QuickLook preview(nullptr);
        QSignalSpy raised(&preview, &QuickLook::raiseRequested);
        QVERIFY(showAndWait(preview, dir / "first.txt"));
        QCOMPARE(preview.text(), QStringLiteral("first"));

        // Two shows in a row: the later one wins, whichever read ends first.
        preview.show(dir / "first.txt");
        QVERIFY(showAndWait(preview, dir / "second.txt"));
        QCOMPARE(preview.text(), QStringLiteral("second"));
        QCOMPARE(preview.numberOfPreviewItems(), 1);
        QCOMPARE(preview.previewItem(7), dir / "second.txt");

        // The same path again is read again: the file changed meanwhile.
        Fixture::writeText(dir / "second.txt", "changed");
        QVERIFY(showAndWait(preview, dir / "second.txt"));
        QCOMPARE(preview.text(), QStringLiteral("changed"));
        QCOMPARE(raised.count(), 4);
        QVERIFY(preview.isOpen());

        preview.close();
        QVERIFY(!preview.isOpen());
        QCOMPARE(preview.path(), std::optional<std::string>(dir / "second.txt"));
    }
};

MERVANE_APP_TEST(QuickLookTest);
#include "QuickLookTest.moc"
