// SPDX-License-Identifier: MIT
#include "App/Screenshots/TextRecognizer.hpp"

#include "AppTest.hpp"
#include "support/CommaLocale.hpp"
#include "support/TempDir.hpp"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QtConcurrent>
#include <QtTest>
#include <atomic>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A heading and a caption as a screen at `scale` draws them, dark on white, in the top
// left corner of a screenshot of `size`.
void renderText(const std::string& path, QSize size = {600, 160}, int scale = 1) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(28);
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    painter.drawText(20, 60, QStringLiteral("Invoice 2024 total"));
    font.setPixelSize(11);
    painter.setFont(font);
    painter.drawText(20, 120, QStringLiteral("Quarterly report draft"));
    painter.end();
    QVERIFY(image.save(QString::fromStdString(path)));
}

// Black and white noise: every dot a blob Tesseract takes for part of a word.
void renderNoise(const std::string& path, int side) {
    QImage image(side, side, QImage::Format_Grayscale8);
    std::mt19937 random(7);
    for (int y = 0; y < side; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < side; ++x)
            line[x] = (random() & 1) ? 255 : 0;
    }
    QVERIFY(image.save(QString::fromStdString(path)));
}

} // namespace

class TextRecognizerTest : public QObject {
    Q_OBJECT

private slots:
    void readsRenderedLinesInOrder() {
        TempDir dir;
        renderText(dir / "Screenshot text.png");
        // A 5K screen at scale 2: shrunk to the page Tesseract reads, its text still large.
        renderText(dir / "Screenshot 5K.png", {5120, 2880}, 2);
        for (const char* name : {"Screenshot text.png", "Screenshot 5K.png"}) {
            // Recognition runs on worker threads, and under a decimal-comma locale as the
            // application may.
            CommaLocale comma;
            const QString text =
                QtConcurrent::run([&] {
                    return QString::fromStdString(TextRecognizer::recognize(dir / name));
                }).result();
            QCOMPARE(text, QStringLiteral("Invoice 2024 total\nQuarterly report draft"));
        }
    }

    void anythingButAnImageReadsAsNothing() {
        TempDir dir;
        Fixture::writeText(dir / "Screenshot.txt", "plain text, no image");
        Fixture::makeDirs(dir / "Screenshots");
        Fixture::writeText(dir / "empty.png", "");
        const std::string fifo = dir / "Screenshot fifo";
        QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
        Fixture::symlink(fifo, dir / "Screenshot link.png");
        // Its image is opened by path: an SVG is never decoded, whatever its name.
        Fixture::writeText(dir / "Screenshot drawing.png",
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"10\" "
                           "height=\"10\"><image xlink:href=\"" +
                               fifo + "\" width=\"10\" height=\"10\"/></svg>");
        for (const std::string name :
             {"Screenshot.txt", "Screenshots", "empty.png", "missing.png", "Screenshot fifo",
              "Screenshot link.png", "Screenshot drawing.png"}) {
            // A FIFO without a writer would hold a blocking open for good.
            auto future = QtConcurrent::run([&] { return TextRecognizer::recognize(dir / name); });
            QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 10000);
            if (!future.isFinished()) { // let the stuck reader go before failing
                const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                future.waitForFinished();
                ::close(writer);
            }
            QCOMPARE(future.result(), std::string());
        }
    }

    void recognitionStopsAtItsLimits() {
        TempDir dir;
        renderNoise(dir / "noise.png", 500);
        {
            // A page too large to read is not even decoded.
            QImage huge(7681, 4320, QImage::Format_Mono);
            huge.fill(0);
            QVERIFY(huge.save(QString::fromStdString(dir / "huge.png")));
        }
        using Stop = TextRecognizer::Result::Stop;
        const std::atomic<bool> cancelled{true};
        const struct {
            const char* name;
            const char* file;
            TextRecognizer::Limits limits;
            Stop stop;
        } cases[] = {
            {"time limit", "noise.png", {1, nullptr}, Stop::timeLimit},
            {"cancelled", "noise.png", {TextRecognizer::kTimeLimitMs, &cancelled}, Stop::cancelled},
            {"too large", "huge.png", {}, Stop::tooLarge},
        };
        for (const auto& c : cases) {
            const auto result = QtConcurrent::run([&] {
                                    return TextRecognizer::read(dir / c.file, c.limits);
                                }).result();
            QVERIFY2(result.stop == c.stop, c.name);
        }
    }
};

MERVANE_APP_TEST(TextRecognizerTest);
#include "TextRecognizerTest.moc"
