// SPDX-License-Identifier: MIT
#include "Engine/Screenshots/ScreenshotNaming.hpp"

#include "Engine/System/Unicode.hpp"
#include "Engine/System/Utf8.hpp"

namespace ScreenshotNaming {

namespace {

// Title cap in bytes, which equals characters since title keeps only ASCII; kTextChars counts
// graphemes; kNameMaxBytes caps a file name's bytes.
constexpr std::size_t kTitleChars = 48;
constexpr std::size_t kTextChars = 400;
constexpr std::size_t kNameMaxBytes = 255;

bool isNewline(char32_t c) {
    return c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r' || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

bool isTitleCharacter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') ||
           c == U' ' || c == U'-';
}

bool isControl(char32_t c) {
    // C0 controls, DEL and the C1 range.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// The first line with anything in it, filtered down to the title's characters.
std::string firstLineFiltered(std::string_view text) {
    std::string line;
    bool started = false;
    bool done = false;
    // Newlines before any other scalar are skipped; any other scalar, even one the filter drops,
    // starts the line, and the next newline ends it, so "\n\nHello, World!\nMore" yields "Hello
    // World".
    Utf8::forEachScalar(text, [&](char32_t c) {
        if (done) return;
        if (isNewline(c)) {
            done = started;
            return;
        }
        started = true;
        if (isTitleCharacter(c)) line.push_back(static_cast<char>(c));
    });
    return line;
}

std::string title(std::string_view text) {
    std::string result = trimmed(firstLineFiltered(text));
    std::string single;
    // Collapses each run of spaces to one, so "A   B" becomes "A B".
    for (char c : result)
        if (!(c == ' ' && !single.empty() && single.back() == ' ')) single.push_back(c);
    // Trimming again after the cut stops a title from ending in a space when the 48th byte is one.
    if (single.size() > kTitleChars)
        single = trimmed(std::string_view(single).substr(0, kTitleChars));
    return single;
}

std::string applicationPart(std::string_view app) {
    std::string result;
    Utf8::forEachScalar(app, [&](char32_t c) {
        // Spaces, slashes and control characters are dropped, so "Text Editor" becomes
        // "TextEditor" and the part cannot add a path separator.
        if (c == U' ' || c == U'/' || isControl(c)) return;
        Utf8::appendScalar(result, c);
    });
    return result;
}

// The longest prefix of `text` within `bytes` that ends between two UTF-8 scalars.
std::string_view prefixWithin(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t cut = bytes;
    // Steps back over continuation bytes (10xxxxxx) until text[cut] starts a scalar, so a
    // multi-byte character is never split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

} // namespace

bool isScreenshotName(std::string_view name) {
    // Lowercasing first makes the match against each entry of kPrefixes ignore case.
    const std::string lower = Utf8::lowercased(name);
    for (std::string_view prefix : kPrefixes)
        if (std::string_view(lower).starts_with(prefix)) return true;
    return false;
}

std::string suggestedName(std::string_view text, std::optional<std::string_view> app) {
    const std::string head = title(text);
    const std::string tail = applicationPart(app.value_or(""));
    // Empty text with app "Files" gives "Screenshot-Files"; no app gives just the title or
    // "Screenshot".
    const std::string base = head.empty() ? "Screenshot" : head;
    return tail.empty() ? base : base + "-" + tail;
}

std::string jobText(std::string_view text) {
    // Counts grapheme clusters, so a base character and its combining marks stay together.
    return Unicode::graphemePrefix(text, kTextChars);
}

std::string pathExtension(std::string_view name) {
    const auto dot = name.rfind('.');
    // A leading dot marks a hidden name, not an extension: ".bashrc" gives "", "a.tar.gz" gives
    // "gz".
    if (dot == std::string_view::npos || dot == 0) return {};
    return std::string(name.substr(dot + 1));
}

std::string candidateName(std::string_view suggested, std::string_view extension, int attempt) {
    std::string ending;
    // Attempts below 2 carry no number; attempt 3 with "png" gives the ending "-3.png".
    if (attempt >= 2) ending = "-" + std::to_string(attempt);
    if (!extension.empty()) ending += "." + std::string(extension);
    // A name that cannot fit even with one byte of `suggested` is left whole: the move
    // then fails as too long instead of making a hidden ".ext" file.
    if (ending.size() + 1 > kNameMaxBytes) return std::string(suggested) + ending;
    // With the 6-byte ending "-3.png", suggested is cut to at most 249 bytes at a scalar boundary.
    return std::string(prefixWithin(suggested, kNameMaxBytes - ending.size())) + ending;
}

} // namespace ScreenshotNaming
