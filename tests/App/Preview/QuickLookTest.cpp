// SPDX-License-Identifier: MIT
#include "App/Preview/QuickLook.hpp"

#include "AppTest.hpp"
#include "support/Gate.hpp"
#include "support/TempDir.hpp"

#include <QBuffer>
#include <QElapsedTimer>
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

// The bytes of a small image in `format`.
std::string imageBytes(const char* format) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

std::uint32_t crc32(std::string_view data) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : data) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * (width - 1 - i)));
}

// A small PNG or JPEG whose header claims `side` by `side` pixels: a decoder that took
// it at its word would work through all of them (the JPEG's missing data reads as grey).
std::string claimingSize(const char* format, std::uint32_t side) {
    std::string bytes = imageBytes(format);
    if (std::string_view(format) == "PNG") {
        putBigEndian(bytes, 16, side, 4); // IHDR's width and height
        putBigEndian(bytes, 20, side, 4);
        putBigEndian(bytes, 29, crc32(std::string_view(bytes).substr(12, 17)), 4);
    } else {
        const std::size_t frame = bytes.find("\xff\xc0"); // baseline frame header
        putBigEndian(bytes, frame + 5, side, 2);
        putBigEndian(bytes, frame + 7, side, 2);
    }
    return bytes;
}

// Lets a reader stuck opening the FIFO at `path` go, when it goes: a writer appears.
struct FifoRelease {
    std::string path;
    ~FifoRelease() {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
};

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

    void onlyRasterImagesAreDecodedWhateverTheirName() {
        TempDir dir;
        QCOMPARE(::mkfifo((dir / "pipe").c_str(), 0600), 0);
        // An SVG's image is opened by its path: a FIFO without a writer would hold the
        // decoder for good.
        const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"10\" "
                                "height=\"10\"><image xlink:href=\"" +
                                (dir / "pipe") + "\" width=\"10\" height=\"10\"/></svg>\n";
        const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                              ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                              35);
        const struct {
            const char* name;
            std::string bytes;
            const char* face;
        } cases[] = {
            {"drawing.svg", svg, "text"},
            {"drawing.png", svg, "text"},
            {"photo.svg", imageBytes("PNG"), "image"},
            {"photo.txt", imageBytes("JPEG"), "image"},
            {"photo", imageBytes("BMP"), "image"},
            {"dot.gif", gif, "image"},
            {"cars.bmp", "BMW and other cars\n", "text"},
        };
        QuickLook preview(nullptr);
        const FifoRelease release{dir / "pipe"};
        for (const auto& c : cases) {
            Fixture::writeText(dir / c.name, c.bytes);
            QVERIFY2(showAndWait(preview, dir / c.name), c.name);
            QVERIFY2(preview.face() == c.face, c.name);
        }
        QVERIFY(showAndWait(preview, dir / "drawing.svg"));
        QCOMPARE(preview.text(), QString::fromStdString(svg));
    }

    void anImageOfTooManyPixelsShowsItsTypeCard() {
        // 900 megapixels, told by a header of a few hundred bytes.
        const struct {
            const char* name;
            std::string bytes;
            const char* type;
        } cases[] = {
            {"huge.png", claimingSize("PNG", 30000), "PNG image"},
            {"huge.jpg", claimingSize("JPEG", 30000), "JPEG image"},
        };
        TempDir dir;
        QuickLook preview(nullptr);
        for (const auto& c : cases) {
            Fixture::writeText(dir / c.name, c.bytes);
            QVERIFY2(showAndWait(preview, dir / c.name), c.name);
            QVERIFY2(preview.face() == "info", c.name);
            QCOMPARE(preview.typeText(), QString(c.type));
            QVERIFY(preview.image().isNull());
        }
    }

    void destroyingNeverWaitsForAStuckRead() {
        // What quitting does while reads hang on a file system that does not answer.
        auto gate = std::make_shared<Gate>();
        auto preview = std::make_unique<QuickLook>(nullptr, [gate](const std::string& path, QSize) {
            gate->pass();
            PreviewData data;
            data.name = QString::fromStdString(path);
            return data;
        });
        for (int i = 1; i <= QuickLook::kMaxReads; ++i) {
            preview->show("/stuck/" + std::to_string(i));
            QTRY_COMPARE(gate->arrived(), i);
        }
        preview->show(std::string("/waiting"));
        QElapsedTimer clock;
        clock.start();
        preview.reset();
        const qint64 elapsedMs = clock.elapsed();
        gate->open();
        QVERIFY(gate->waitUntilEmpty());
        // A guard against a wait, far above what a destructor that joins nothing takes.
        QVERIFY2(elapsedMs < 2000, qPrintable(QString::number(elapsedMs)));
        QCOMPARE(gate->arrived(), QuickLook::kMaxReads); // the read still waiting is dropped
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
