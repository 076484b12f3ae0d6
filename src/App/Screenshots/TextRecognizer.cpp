// SPDX-License-Identifier: MIT
#include "App/Screenshots/TextRecognizer.hpp"

#include "App/Preview/RasterImage.hpp"

#include <QImage>
#include <algorithm>
#include <chrono>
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
    decltype(&TessMonitorCreate) createMonitor = nullptr;
    decltype(&TessMonitorDelete) deleteMonitor = nullptr;
    decltype(&TessMonitorSetCancelFunc) setCancelFunction = nullptr;
    decltype(&TessMonitorSetCancelThis) setCancelData = nullptr;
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
                 bind(api.deleteText, "TessDeleteText") && bind(api.clear, "TessBaseAPIClear") &&
                 bind(api.createMonitor, "TessMonitorCreate") &&
                 bind(api.deleteMonitor, "TessMonitorDelete") &&
                 bind(api.setCancelFunction, "TessMonitorSetCancelFunc") &&
                 bind(api.setCancelData, "TessMonitorSetCancelThis");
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
RasterImage::Decoded readImage(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {};
    struct stat info {};
    RasterImage::Decoded decoded;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        decoded = RasterImage::decode(fd, kMaxPixels);
    ::close(fd);
    return decoded;
}

// How much to scale an image of `pixels` to the page's size: at most twice.
double scaleFactor(qint64 pixels) {
    if (pixels <= 0) return 1.0;
    return std::min(std::sqrt(double(kPagePixels) / double(pixels)), 2.0);
}

// What Tesseract asks, between words, whether to stop.
struct StopCheck {
    const std::atomic<bool>* cancel;
    std::chrono::steady_clock::time_point deadline;
    Result::Stop stop = Result::Stop::none;

    static bool ask(void* data, int) {
        auto* check = static_cast<StopCheck*>(data);
        if (check->cancel && check->cancel->load())
            check->stop = Result::Stop::cancelled;
        else if (std::chrono::steady_clock::now() >= check->deadline)
            check->stop = Result::Stop::timeLimit;
        return check->stop != Result::Stop::none;
    }
};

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

Result read(const std::string& path, const Limits& limits) {
    Result result;
    const auto stopped = [&] { return limits.cancel && limits.cancel->load(); };
    QImage gray;
    int dpi = kDefaultDpi;
    {
        const RasterImage::Decoded decoded = readImage(path);
        if (decoded.tooLarge) result.stop = Result::Stop::tooLarge;
        if (decoded.image.isNull()) return result;
        gray = decoded.image.convertToFormat(QImage::Format_Grayscale8);
        dpi = dpiOf(decoded.image);
    }
    const Tesseract* api = tesseract();
    TessBaseAPI* handle = api ? engine(*api) : nullptr;
    if (!handle) return result;
    if (stopped()) {
        result.stop = Result::Stop::cancelled;
        return result;
    }
    if (const double factor = scaleFactor(qint64(gray.width()) * gray.height()); factor != 1.0) {
        gray = gray.scaled((gray.size() * factor).expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
        dpi = std::max(1, static_cast<int>(std::lround(dpi * factor)));
    }
    api->setImage(handle, gray.constBits(), gray.width(), gray.height(), 1,
                  static_cast<int>(gray.bytesPerLine()));
    api->setResolution(handle, dpi);
    StopCheck check{limits.cancel, std::chrono::steady_clock::now() +
                                       std::chrono::milliseconds(limits.timeLimitMs)};
    ETEXT_DESC* monitor = api->createMonitor();
    api->setCancelFunction(monitor, &StopCheck::ask);
    api->setCancelData(monitor, &check);
    api->recognize(handle, monitor);
    api->deleteMonitor(monitor);
    result.stop = check.stop;
    // After a stop the words not reached are empty: what was read stays.
    if (TessResultIterator* it = api->iterator(handle)) {
        // A page without text has one empty position, whose text is null.
        do {
            char* raw = api->lineText(it, tesseract::RIL_TEXTLINE);
            const std::string line = trimmedLine(raw);
            if (raw) api->deleteText(raw);
            if (line.empty()) continue;
            if (!result.text.empty()) result.text += '\n';
            result.text += line;
        } while (api->next(it, tesseract::RIL_TEXTLINE));
        api->deleteIterator(it);
    }
    api->clear(handle);
    return result;
}

} // namespace TextRecognizer
