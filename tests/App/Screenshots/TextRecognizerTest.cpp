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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A heading and a caption as a screen at scale 1 draws them, dark on white.
void renderText(const std::string& path) {
    QImage image(600, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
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

} // namespace

class TextRecognizerTest : public QObject {
    Q_OBJECT

private slots:
    void readsRenderedLinesInOrder() {
        TempDir dir;
        const std::string path = dir / "Screenshot text.png";
        renderText(path);
        // Recognition runs on worker threads, and under a decimal-comma locale as the
        // application may.
        CommaLocale comma;
        const QString text = QtConcurrent::run([&] {
                                 return QString::fromStdString(TextRecognizer::recognize(path));
                             }).result();
        QCOMPARE(text, QStringLiteral("Invoice 2024 total\nQuarterly report draft"));
    }

    void anythingButAnImageReadsAsNothing() {
        TempDir dir;
        Fixture::writeText(dir / "Screenshot.txt", "plain text, no image");
        Fixture::makeDirs(dir / "Screenshots");
        Fixture::writeText(dir / "empty.png", "");
        const std::string fifo = dir / "Screenshot fifo";
        QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
        Fixture::symlink(fifo, dir / "Screenshot link.png");
        for (const std::string name : {"Screenshot.txt", "Screenshots", "empty.png", "missing.png",
                                       "Screenshot fifo", "Screenshot link.png"}) {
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
};

MERVANE_APP_TEST(TextRecognizerTest);
#include "TextRecognizerTest.moc"
