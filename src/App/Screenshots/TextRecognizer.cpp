// SPDX-License-Identifier: MIT
#include "App/Screenshots/TextRecognizer.hpp"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cmath>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>
#include <unistd.h>
#include <vector>

namespace TextRecognizer {

namespace {

constexpr int kDefaultDpi = 96;
// Screens at scale 1 draw captions 11 pixels high, below what Tesseract reads; doubled,
// they come through. Larger images come from high-density screens and are read as are.
constexpr qint64 kUpscaleMaxPixels = 4'000'000;

// Tesseract parallelises with OpenMP, whose threads spin while they wait: on a busy
// machine one page then takes minutes instead of half a second. Each of our threads
// reads one page at a time, so its parallel regions run on it alone. The setting is
// the calling thread's own; it is looked up so a Tesseract built without OpenMP works.
void keepOpenMpOnThisThread() {
    using SetLevels = void (*)(int);
    if (const auto set =
            reinterpret_cast<SetLevels>(::dlsym(RTLD_DEFAULT, "omp_set_max_active_levels")))
        set(0);
}

// Loading takes long enough that each thread keeps its engine for its life.
tesseract::TessBaseAPI* engine() {
    thread_local std::unique_ptr<tesseract::TessBaseAPI> api;
    if (api) return api.get();
    keepOpenMpOnThisThread();
    auto fresh = std::make_unique<tesseract::TessBaseAPI>();
    // Screen text is names, numbers and code as often as words: no dictionary pulls it
    // towards English. Tesseract's own messages stay off the application's stderr.
    const std::vector<std::string> names{"load_system_dawg", "load_freq_dawg", "debug_file"};
    const std::vector<std::string> values{"0", "0", "/dev/null"};
    if (fresh->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) !=
        0)
        return nullptr;
    api = std::move(fresh);
    return api.get();
}

// Only a regular file is read: opening without blocking, then asking what was opened,
// keeps a FIFO from holding the thread and a swapped-in link from being followed twice.
QImage readImage(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {};
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    QImageReader reader(&file);
    return reader.read();
}

int dpiOf(const QImage& image) {
    const int dpi = static_cast<int>(std::lround(image.dotsPerMeterX() * 0.0254));
    return dpi >= 70 && dpi <= 1200 ? dpi : kDefaultDpi;
}

std::string trimmedLine(const char* text) {
    std::string line = text ? text : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    return line;
}

} // namespace

std::string recognize(const std::string& path) {
    const QImage loaded = readImage(path);
    if (loaded.isNull()) return {};
    tesseract::TessBaseAPI* api = engine();
    if (!api) return {};
    QImage gray = loaded.convertToFormat(QImage::Format_Grayscale8);
    int dpi = dpiOf(loaded);
    if (qint64(gray.width()) * gray.height() <= kUpscaleMaxPixels) {
        gray = gray.scaled(gray.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        dpi *= 2;
    }
    api->SetImage(gray.constBits(), gray.width(), gray.height(), 1,
                  static_cast<int>(gray.bytesPerLine()));
    api->SetSourceResolution(dpi);
    std::string text;
    if (api->Recognize(nullptr) == 0) {
        std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
        if (it && !it->Empty(tesseract::RIL_TEXTLINE)) {
            do {
                const std::unique_ptr<char[]> raw(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                const std::string line = trimmedLine(raw.get());
                if (line.empty()) continue;
                if (!text.empty()) text += '\n';
                text += line;
            } while (it->Next(tesseract::RIL_TEXTLINE));
        }
    }
    api->Clear();
    return text;
}

} // namespace TextRecognizer
