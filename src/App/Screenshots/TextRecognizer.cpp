// SPDX-License-Identifier: MIT
#include "App/Screenshots/TextRecognizer.hpp"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cmath>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <tesseract/capi.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace TextRecognizer {

namespace {

constexpr int kDefaultDpi = 96;
// Screens at scale 1 draw captions 11 pixels high, below what Tesseract reads; doubled,
// they come through. Larger images come from high-density screens and are read as are.
constexpr qint64 kUpscaleMaxPixels = 4'000'000;

// Tesseract and its dependencies (about sixty libraries with Leptonica's image formats)
// are loaded on the first recognition rather than with the application: linked in, they
// cost every start tens of milliseconds before main(). Used through its C interface, so
// the symbols can be looked up by name.
struct Tesseract {
    decltype(&TessBaseAPICreate) create = nullptr;
    decltype(&TessBaseAPIDelete) destroy = nullptr;
    decltype(&TessBaseAPIInit4) init = nullptr;
    decltype(&TessBaseAPISetImage) setImage = nullptr;
    decltype(&TessBaseAPISetSourceResolution) setResolution = nullptr;
    decltype(&TessBaseAPIRecognize) recognize = nullptr;
    decltype(&TessBaseAPIGetIterator) iterator = nullptr;
    decltype(&TessResultIteratorGetUTF8Text) lineText = nullptr;
    decltype(&TessResultIteratorNext) next = nullptr;
    decltype(&TessResultIteratorDelete) deleteIterator = nullptr;
    decltype(&TessDeleteText) deleteText = nullptr;
    decltype(&TessBaseAPIClear) clear = nullptr;
    void (*setOpenMpLevels)(int) = nullptr; // absent from a Tesseract built without OpenMP
};

// The loaded library, or null when it cannot be loaded (then never tried again).
const Tesseract* tesseract() {
    static std::once_flag once;
    static Tesseract api;
    static bool loaded = false;
    std::call_once(once, [] {
        void* library = nullptr;
        for (const char* name : {"libtesseract.so.5", "libtesseract.so"})
            if ((library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
        if (!library) return;
        const auto bind = [library](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                ::dlsym(library, name));
            return function != nullptr;
        };
        loaded = bind(api.create, "TessBaseAPICreate") && bind(api.destroy, "TessBaseAPIDelete") &&
                 bind(api.init, "TessBaseAPIInit4") && bind(api.setImage, "TessBaseAPISetImage") &&
                 bind(api.setResolution, "TessBaseAPISetSourceResolution") &&
                 bind(api.recognize, "TessBaseAPIRecognize") &&
                 bind(api.iterator, "TessBaseAPIGetIterator") &&
                 bind(api.lineText, "TessResultIteratorGetUTF8Text") &&
                 bind(api.next, "TessResultIteratorNext") &&
                 bind(api.deleteIterator, "TessResultIteratorDelete") &&
                 bind(api.deleteText, "TessDeleteText") && bind(api.clear, "TessBaseAPIClear");
        // Found among the library's own dependencies (its OpenMP runtime).
        bind(api.setOpenMpLevels, "omp_set_max_active_levels");
    });
    return loaded ? &api : nullptr;
}

struct EngineDeleter {
    void operator()(TessBaseAPI* engine) const { tesseract()->destroy(engine); }
};

// Loading takes long enough that each thread keeps its engine for its life.
TessBaseAPI* engine(const Tesseract& api) {
    thread_local std::unique_ptr<TessBaseAPI, EngineDeleter> kept;
    if (kept) return kept.get();
    // Tesseract parallelises with OpenMP, whose threads spin while they wait: on a busy
    // machine one page then takes minutes instead of half a second. Each of our threads
    // reads one page at a time, so its parallel regions run on it alone. The setting is
    // the calling thread's own.
    if (api.setOpenMpLevels) api.setOpenMpLevels(0);
    std::unique_ptr<TessBaseAPI, EngineDeleter> fresh(api.create());
    // Screen text is names, numbers and code as often as words: no dictionary pulls it
    // towards English. Tesseract's own messages stay off the application's stderr.
    char* names[] = {const_cast<char*>("load_system_dawg"), const_cast<char*>("load_freq_dawg"),
                     const_cast<char*>("debug_file")};
    char* values[] = {const_cast<char*>("0"), const_cast<char*>("0"),
                      const_cast<char*>("/dev/null")};
    if (!fresh || api.init(fresh.get(), nullptr, "eng", tesseract::OEM_LSTM_ONLY, nullptr, 0, names,
                           values, 3, 0) != 0)
        return nullptr;
    kept = std::move(fresh);
    return kept.get();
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
    const Tesseract* api = tesseract();
    TessBaseAPI* handle = api ? engine(*api) : nullptr;
    if (!handle) return {};
    QImage gray = loaded.convertToFormat(QImage::Format_Grayscale8);
    int dpi = dpiOf(loaded);
    if (qint64(gray.width()) * gray.height() <= kUpscaleMaxPixels) {
        gray = gray.scaled(gray.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        dpi *= 2;
    }
    api->setImage(handle, gray.constBits(), gray.width(), gray.height(), 1,
                  static_cast<int>(gray.bytesPerLine()));
    api->setResolution(handle, dpi);
    std::string text;
    if (api->recognize(handle, nullptr) == 0) {
        if (TessResultIterator* it = api->iterator(handle)) {
            // A page without text has one empty position, whose text is null.
            do {
                char* raw = api->lineText(it, tesseract::RIL_TEXTLINE);
                const std::string line = trimmedLine(raw);
                if (raw) api->deleteText(raw);
                if (line.empty()) continue;
                if (!text.empty()) text += '\n';
                text += line;
            } while (api->next(it, tesseract::RIL_TEXTLINE));
            api->deleteIterator(it);
        }
    }
    api->clear(handle);
    return text;
}

} // namespace TextRecognizer
