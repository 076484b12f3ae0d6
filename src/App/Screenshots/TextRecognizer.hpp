// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// On-device text recognition (Tesseract, English, LSTM only, dictionaries off). Any
// thread but the main one: the first call loads the Tesseract library, and the first
// call on a thread loads that thread's engine (about 150 ms), which later calls on it
// reuse. A screen of 1920 by 1080 pixels takes about a second.
//
// Bounded whatever the image: only a raster format that names no other file is decoded
// (RasterImage), an image over kMaxPixels is not read at all, the page Tesseract reads
// is scaled to at most kPagePixels, and recognition stops at the time limit or when the
// caller cancels. Tesseract looks for both between words only: finding the lines and
// words of the page comes first and cannot be stopped. On a page of black and white
// noise that takes the longest: about 17 s of CPU and 280 MB at kPagePixels.
namespace TextRecognizer {

// Larger images are not read: an 8K screen (7680 by 4320) is the largest screenshot.
inline constexpr std::int64_t kMaxPixels = 7680LL * 4320;
// The most pixels Tesseract is given, those of a 4K screen. Screens at scale 1 draw
// captions 11 pixels high, below what Tesseract reads; doubled, they come through, so
// smaller images are enlarged towards this (at most doubled: a 1920 by 1080 screenshot
// is), and larger ones, from screens dense enough to draw large text, shrunk to it.
inline constexpr std::int64_t kPagePixels = 3840LL * 2160;
// One image's recognition, from the moment its engine is ready.
inline constexpr int kTimeLimitMs = 20000;

struct Limits {
    int timeLimitMs = kTimeLimitMs;
    const std::atomic<bool>* cancel = nullptr; // stops recognition once true
};

struct Result {
    enum class Stop { none, tooLarge, timeLimit, cancelled };
    std::string text; // what was read before a stop; "" when nothing was
    Stop stop = Stop::none;
};

// The lines found in the image at `path`, top to bottom, joined by "\n". The text is ""
// when it is no regular file (a FIFO or device is never opened for reading, so nothing
// blocks), no image of a format read here, too large, or holds no text, and when the
// engine cannot be loaded.
Result read(const std::string& path, const Limits& limits = {});
inline std::string recognize(const std::string& path, const Limits& limits = {}) {
    return read(path, limits).text;
}

} // namespace TextRecognizer
