// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A strict pull reader over one JSON text, for decoding straight into records without
// an intermediate document. Any error latches `failed()`; later calls then do nothing
// and return neutral values, so a decoder checks once at the end. Strings must be UTF-8.
// In a string, the escape of a lone low surrogate \udc80 to \udcff reads as the single
// byte 80 to ff (the form JsonWriter::appendBytes gives a byte that is not UTF-8); any
// other lone surrogate reads as U+FFFD.
class JsonReader {
public:
    explicit JsonReader(std::string_view text)
        : begin_(text.data())
        , p_(text.data())
        , end_(text.data() + text.size()) {}

    bool failed() const { return failed_; }
    // Bytes of the text consumed so far.
    std::size_t offset() const { return static_cast<std::size_t>(p_ - begin_); }
    void fail() { failed_ = true; }

    // The next value's first character after white space ('{', '[', '"', 't', 'n', ...),
    // or 0 at the end of the text.
    char peek();
    bool consume(char c); // skips white space, then consumes c when it is next
    void expect(char c);  // consume or fail

    // Object iteration: call beginObject, then nextKey until it returns false.
    // Containers nest; each keeps its own "first member" state until it ends.
    void beginObject() { begin('{'); }
    bool nextKey(std::string& key); // false at the closing brace
    // The same without a copy: `key` stays valid until the next call on the reader.
    bool nextKey(std::string_view& key);
    void beginArray() { begin('['); }
    bool nextElement(); // true when another element follows

    void readString(std::string& out);
    // A string without a copy where it holds no escapes; valid until the next call.
    std::string_view readStringView();
    bool readBool();
    // A whole number in the signed 64-bit range; "1.0" and "1e3" count as whole.
    std::int64_t readInt64();
    // A finite number.
    double readDouble();
    bool readNull(); // consumes a null when it is next
    void skipValue(int depth = 0);

    // Only white space may follow the value just read.
    void expectEnd();

private:
    void skipSpace();
    void begin(char open);
    bool atFirstMember();
    bool scanNumber(std::string_view& token, bool& integral);
    bool decodeEscaped();
    bool readHex4(char32_t& value);

    const char* begin_;
    const char* p_;
    const char* end_;
    bool failed_ = false;
    std::string firstStack_; // one flag per open container: '1' until a member is read
    std::string scratch_;    // strings with escapes, decoded
};
