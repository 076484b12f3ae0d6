// SPDX-License-Identifier: MIT
#include "Engine/Store/JsonReader.hpp"

#include "Engine/Store/JsonChars.hpp"
#include "Engine/System/Utf8.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// begin refuses once more than 512 containers are open, and skipValue once its own nesting passes
// 512, so deeply nested input fails instead of recursing or growing without bound.
constexpr int kMaxDepth = 512;

// Value of one hex digit in either case, or -1 for any other character, which readHex4 treats as
// failure.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

void JsonReader::skipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
        ++p_;
}

// Returns 0 both after a failure and at the end of the text; in skipValue, 0 reaches the default
// branch, where readDouble fails on it.
char JsonReader::peek() {
    if (failed_) return 0;
    skipSpace();
    return p_ < end_ ? *p_ : 0;
}

// Takes c only when it is the next non-space character; a miss leaves the position after the
// skipped whitespace and does not set failure, which lets callers probe for a closing bracket.
bool JsonReader::consume(char c) {
    if (failed_) return false;
    skipSpace();
    if (p_ < end_ && *p_ == c) {
        ++p_;
        return true;
    }
    return false;
}

void JsonReader::expect(char c) {
    if (!consume(c)) failed_ = true;
}

// firstStack_ holds one flag per open container, '1' until its first member is read, so nextKey
// and nextElement know when a comma is due.
void JsonReader::begin(char open) {
    if (firstStack_.size() > static_cast<std::size_t>(kMaxDepth)) {
        failed_ = true;
        return;
    }
    expect(open);
    if (!failed_) firstStack_.push_back('1');
}

// With no open container the call is out of order, so the reader fails.
bool JsonReader::atFirstMember() {
    if (firstStack_.empty()) {
        failed_ = true;
        return false;
    }
    const bool first = firstStack_.back() == '1';
    firstStack_.back() = '0';
    return first;
}

// A closing brace pops this object's flag and ends the loop; otherwise a comma is needed before
// every key but the first, so {"a":1,} fails when readStringView finds '}' where a quote should
// be.
bool JsonReader::nextKey(std::string_view& key) {
    if (failed_) return false;
    if (consume('}')) {
        if (!firstStack_.empty()) firstStack_.pop_back();
        return false;
    }
    if (!atFirstMember()) expect(',');
    // The view points into the text, or into scratch_ when the key has escapes, so it holds only
    // until the next escaped string is read.
    key = readStringView();
    expect(':');
    return !failed_;
}

bool JsonReader::nextKey(std::string& key) {
    std::string_view view;
    const bool more = nextKey(view);
    // Copied so the key survives later reads; at the closing brace the view is empty and so is
    // key.
    key.assign(view);
    return more;
}

bool JsonReader::nextElement() {
    if (failed_) return false;
    if (consume(']')) {
        if (!firstStack_.empty()) firstStack_.pop_back();
        return false;
    }
    if (!atFirstMember()) expect(',');
    return !failed_;
}

void JsonReader::readString(std::string& out) {
    out.assign(readStringView());
}

// Strings without escapes come back as views into the text, with no copy; at the first backslash
// the plain prefix is copied to scratch_ and decodeEscaped finishes there. Raw control bytes,
// malformed UTF-8 or a missing closing quote fail the read.
std::string_view JsonReader::readStringView() {
    if (failed_) return {};
    skipSpace();
    if (p_ >= end_ || *p_ != '"') {
        failed_ = true;
        return {};
    }
    const char* start = ++p_;
    while (true) {
        p_ = JsonChars::skipPlain(p_, end_);
        if (p_ >= end_) break;
        const unsigned char c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            ++p_;
            return std::string_view(start, static_cast<std::size_t>(p_ - 1 - start));
        }
        if (c == '\\') {
            scratch_.assign(start, p_);
            if (!decodeEscaped()) break;
            return scratch_;
        }
        if (c < 0x20) break;
        char32_t scalar;
        // A byte of 0x80 or more must start a complete UTF-8 sequence, which is then skipped
        // whole; a result of 0 means the sequence is malformed.
        const std::size_t n = Utf8::decodeOne(std::string_view(p_, end_ - p_), 0, scalar);
        if (n == 0) break;
        p_ += n;
    }
    failed_ = true;
    return {};
}

// Advances only when all four digits are hex, so a failed low-surrogate read leaves p_ where it
// was.
bool JsonReader::readHex4(char32_t& value) {
    if (end_ - p_ < 4) return false;
    value = 0;
    for (int k = 0; k < 4; ++k) {
        const int h = hexValue(p_[k]);
        if (h < 0) return false;
        value = (value << 4) | static_cast<char32_t>(h);
    }
    p_ += 4;
    return true;
}

// From a backslash to past the closing quote, appending to scratch_.
bool JsonReader::decodeEscaped() {
    while (p_ < end_) {
        const unsigned char c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            ++p_;
            return true;
        }
        if (c < 0x20) return false;
        if (c >= 0x80) {
            char32_t scalar;
            const std::size_t n = Utf8::decodeOne(std::string_view(p_, end_ - p_), 0, scalar);
            if (n == 0) return false;
            scratch_.append(p_, n);
            p_ += n;
            continue;
        }
        if (c != '\\') {
            const char* runEnd = JsonChars::skipPlain(p_, end_);
            scratch_.append(p_, runEnd);
            p_ = runEnd;
            continue;
        }
        if (end_ - p_ < 2) return false;
        const char e = p_[1];
        p_ += 2;
        switch (e) {
        case '"':
        case '\\':
        case '/':
            scratch_.push_back(e);
            break;
        case 'b':
            scratch_.push_back('\b');
            break;
        case 'f':
            scratch_.push_back('\f');
            break;
        case 'n':
            scratch_.push_back('\n');
            break;
        case 'r':
            scratch_.push_back('\r');
            break;
        case 't':
            scratch_.push_back('\t');
            break;
        case 'u': {
            char32_t unit;
            if (!readHex4(unit)) return false;
            if (unit >= 0xD800 && unit <= 0xDBFF && end_ - p_ >= 6 && p_[0] == '\\' &&
                p_[1] == 'u') {
                const char* save = p_;
                p_ += 2;
                char32_t low;
                if (readHex4(low) && low >= 0xDC00 && low <= 0xDFFF) {
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                } else {
                    p_ = save;
                    unit = 0xFFFD;
                }
            } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
                scratch_.push_back(static_cast<char>(unit & 0xFF)); // a byte kept as it was
                break;
            } else if (unit >= 0xD800 && unit <= 0xDFFF) {
                unit = 0xFFFD; // a lone surrogate names no character
            }
            Utf8::appendScalar(scratch_, unit);
            break;
        }
        default:
            return false;
        }
    }
    return false;
}

bool JsonReader::readBool() {
    if (failed_) return false;
    skipSpace();
    // Only the letters are matched, with no check of what follows, so in "truex" the x is left for
    // the next read to reject.
    if (end_ - p_ >= 4 && std::memcmp(p_, "true", 4) == 0) {
        p_ += 4;
        return true;
    }
    if (end_ - p_ >= 5 && std::memcmp(p_, "false", 5) == 0) {
        p_ += 5;
        return false;
    }
    failed_ = true;
    return false;
}

// Unlike readBool, a miss does not set failure, so a caller can try null first and then read
// another kind of value.
bool JsonReader::readNull() {
    if (failed_) return false;
    skipSpace();
    if (end_ - p_ >= 4 && std::memcmp(p_, "null", 4) == 0) {
        p_ += 4;
        return true;
    }
    return false;
}

// Checks the JSON number grammar without converting: an optional minus, a single 0 or a digit run
// not led by 0, then an optional fraction and exponent, each needing a digit. A fraction or
// exponent clears integral. "01" scans as 0 and leaves the 1 for the next read to reject.
bool JsonReader::scanNumber(std::string_view& token, bool& integral) {
    skipSpace();
    const char* start = p_;
    const char* q = p_;
    integral = true;
    if (q < end_ && *q == '-') ++q;
    if (q >= end_) return false;
    if (*q == '0') {
        ++q;
    } else if (*q >= '1' && *q <= '9') {
        while (q < end_ && *q >= '0' && *q <= '9')
            ++q;
    } else {
        return false;
    }
    if (q < end_ && *q == '.') {
        integral = false;
        ++q;
        if (q >= end_ || *q < '0' || *q > '9') return false;
        while (q < end_ && *q >= '0' && *q <= '9')
            ++q;
    }
    if (q < end_ && (*q == 'e' || *q == 'E')) {
        integral = false;
        ++q;
        if (q < end_ && (*q == '+' || *q == '-')) ++q;
        if (q >= end_ || *q < '0' || *q > '9') return false;
        while (q < end_ && *q >= '0' && *q <= '9')
            ++q;
    }
    token = std::string_view(start, q - start);
    p_ = q;
    return true;
}

std::int64_t JsonReader::readInt64() {
    if (failed_) return 0;
    skipSpace();
    // Sizes are plain digits: up to 18 of them cannot overflow.
    const char* q = p_;
    const bool negative = q < end_ && *q == '-';
    q += negative;
    const char* digits = q;
    std::uint64_t magnitude = 0;
    while (q < end_ && q - digits < 19 && static_cast<unsigned>(*q - '0') < 10)
        magnitude = magnitude * 10 + static_cast<unsigned>(*q++ - '0');
    const std::ptrdiff_t count = q - digits;
    const bool more =
        q < end_ && (*q == '.' || *q == 'e' || *q == 'E' || static_cast<unsigned>(*q - '0') < 10);
    // Fast path for 1 to 18 digits with no leading zero, fraction or exponent: 1234 is returned at
    // once. Nineteen digits, "0123", "1.5" or "1e3" fall through to the full scan.
    if (count > 0 && count < 19 && !more && (*digits != '0' || count == 1)) {
        p_ = q;
        return negative ? -static_cast<std::int64_t>(magnitude)
                        : static_cast<std::int64_t>(magnitude);
    }
    std::string_view token;
    bool integral = false;
    if (!scanNumber(token, integral)) {
        failed_ = true;
        return 0;
    }
    // Digit runs of 19 or more are converted exactly; from_chars reports anything beyond the int64
    // range, such as 9223372036854775808, as an error.
    if (integral) {
        std::int64_t value = 0;
        const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
        if (result.ec != std::errc() || result.ptr != token.data() + token.size()) {
            failed_ = true;
            return 0;
        }
        return value;
    }
    // A fraction or exponent is accepted when the value is whole: 1e3 gives 1000 and 2.0 gives 2,
    // while 2.5 fails.
    double value = 0;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    // 2^63 itself is out of range; -2^63 is in.
    if (result.ec != std::errc() || !std::isfinite(value) || value != std::floor(value) ||
        value >= 9223372036854775808.0 || value < -9223372036854775808.0) {
        failed_ = true;
        return 0;
    }
    return static_cast<std::int64_t>(value);
}

double JsonReader::readDouble() {
    if (failed_) return 0;
    std::string_view token;
    bool integral = false;
    if (!scanNumber(token, integral)) {
        failed_ = true;
        return 0;
    }
    double value = 0;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    // An exponent too large for a double, such as 1e400, fails here instead of giving infinity.
    if (result.ec != std::errc() || !std::isfinite(value)) {
        failed_ = true;
        return 0;
    }
    return value;
}

// Parses one value of any kind only to check it and move past it; depth counts nesting within this
// skip. Any character that starts no other value goes to readDouble, which fails on it.
void JsonReader::skipValue(int depth) {
    if (failed_) return;
    if (depth > kMaxDepth) {
        failed_ = true;
        return;
    }
    const char c = peek();
    // One string reused for every key and string inside this value; they are copied into it only
    // so that nextKey and readString have a place to write.
    std::string scratch;
    switch (c) {
    case '{':
        beginObject();
        while (nextKey(scratch))
            skipValue(depth + 1);
        return;
    case '[':
        beginArray();
        while (nextElement())
            skipValue(depth + 1);
        return;
    case '"':
        readString(scratch);
        return;
    case 't':
    case 'f':
        readBool();
        return;
    case 'n':
        // A value starting with 'n' must be exactly null; readNull alone would not mark the
        // failure.
        if (!readNull()) failed_ = true;
        return;
    default:
        readDouble();
        return;
    }
}

// Only whitespace may follow the root value; anything else, even a second value, fails the read.
void JsonReader::expectEnd() {
    if (failed_) return;
    skipSpace();
    if (p_ != end_) failed_ = true;
}
