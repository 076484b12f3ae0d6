// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// On-device text recognition (Tesseract, English, LSTM only, dictionaries off; images
// up to 4 megapixels read at twice their size). Any thread but the main one: the first
// call loads the Tesseract library, and the first call on a thread loads that thread's
// engine (about 150 ms), which later calls on it reuse. A screen of 1920 by 1080 pixels
// takes about a second.
namespace TextRecognizer {

// The lines found in the image at `path`, top to bottom, joined by "\n". "" when it
// is no regular file (a FIFO or device is never opened for reading, so nothing
// blocks), no image, or holds no text, and when the engine cannot be loaded.
std::string recognize(const std::string& path);

} // namespace TextRecognizer
