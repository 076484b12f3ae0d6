// SPDX-License-Identifier: MIT
#include "Engine/System/Unicode.hpp"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

namespace Unicode {

namespace {

icu::UnicodeString nfc(std::string_view text) {
    // The UTF-8 text is turned into ICU's string form here and then NFC-composed. When no
    // normalizer can be had or normalizing fails, the uncomposed text is returned as it is.
    icu::UnicodeString source = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return source;
    icu::UnicodeString composed = normalizer->normalize(source, status);
    return U_SUCCESS(status) ? composed : source;
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    // toUTF8String appends to `out`, which starts empty.
    text.toUTF8String(out);
    return out;
}

// Creating a break iterator loads rules; each thread keeps one.
icu::BreakIterator* characterBreaks() {
    // The iterator is per thread because setText gives it state. It stays null when ICU cannot
    // create it, and the callers then fall back to counting code points.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) made.reset();
        return made;
    }();
    return iterator.get();
}

} // namespace

std::string folded(std::string_view text) {
    icu::UnicodeString value = nfc(text);
    // Default folding, not the Turkic variant, so the result is the same in every locale.
    value.foldCase(U_FOLD_CASE_DEFAULT);
    return utf8(value);
}

std::string lowercasedNfc(std::string_view text) {
    icu::UnicodeString value = nfc(text);
    value.toLower(icu::Locale::getRoot());
    // Lowercasing can decompose (U+0130 -> "i" + U+0307); compose again.
    return utf8(nfc(utf8(value)));
}

std::size_t graphemeCount(std::string_view text) {
    const icu::UnicodeString value = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    icu::BreakIterator* breaks = characterBreaks();
    // Without a break iterator, each code point counts as one character.
    if (!breaks) return static_cast<std::size_t>(value.countChar32());
    breaks->setText(value);
    std::size_t count = 0;
    breaks->first();
    // Each boundary after the start ends one cluster. Empty text gives 0, because the first next()
    // is already DONE.
    while (breaks->next() != icu::BreakIterator::DONE)
        ++count;
    return count;
}

std::string graphemePrefix(std::string_view text, std::size_t count) {
    const icu::UnicodeString value = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    icu::BreakIterator* breaks = characterBreaks();
    std::int32_t end = value.length();
    if (breaks) {
        breaks->setText(value);
        std::int32_t at = breaks->first();
        // The loop advances up to `count` boundaries and stops early at the end of the text, so
        // asking for more clusters than exist returns the whole text.
        for (std::size_t i = 0; i < count; ++i) {
            const std::int32_t next = breaks->next();
            if (next == icu::BreakIterator::DONE) break;
            at = next;
        }
        if (count == 0) at = 0;
        end = std::min(end, at);
    } else {
        // Fallback: the cut falls after `count` code points, which may split a cluster apart.
        end = value.moveIndex32(0, static_cast<std::int32_t>(count));
    }
    // tempSubString only aliases `value`, so it is converted to UTF-8 while `value` is still
    // alive.
    return utf8(value.tempSubString(0, end));
}

} // namespace Unicode
