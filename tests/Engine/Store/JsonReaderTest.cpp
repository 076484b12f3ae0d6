// SPDX-License-Identifier: MIT
#include "Engine/Store/JsonReader.hpp"
#include "Engine/Store/JsonWriter.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Parses one integer and requires nothing after it. Any failure yields nullopt, and the value is
// ignored in that case.
std::optional<std::int64_t> readInt(std::string_view text) {
    JsonReader reader(text);
    const std::int64_t value = reader.readInt64();
    reader.expectEnd();
    if (reader.failed()) return std::nullopt;
    return value;
}

TEST(JsonReader, IntegersAcrossTheSigned64BitRange) {
    // Zero with a minus sign, surrounding whitespace, and whole numbers written as 1.0 or 1e3 are
    // accepted. Values outside the int64 range, fractions, leading zeros, a lone minus, a plus
    // sign and empty input fail. The bounds -2^63 and 2^63-1 are exact.
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"0", 0},
        {"-0", 0},
        {" 42 ", 42},
        {"123456789012345678", 123456789012345678},
        {"1234567890123456789", 1234567890123456789},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"1.0", 1},
        {"1e3", 1000},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"12345678901234567890", std::nullopt},
        {"1.5", std::nullopt},
        {"01", std::nullopt},
        {"-", std::nullopt},
        {"+1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(readInt(text), expected) << text;
}

TEST(JsonReader, StringsRoundTripWithSpecialBytesAtEveryOffset) {
    // The scanner looks at eight bytes at a time: put each kind of byte that ends a
    // plain run at every position of a word, and after a long run.
    const std::string specials[] = {
        "\"", "\\", "\n", "\x01", "\x7f", "\xC3\xA9", "\xF0\x9F\x98\x80", "/"};
    for (const std::string& special : specials) {
        // Offsets 0 to 19 put the special byte at every position of the first two eight-byte words
        // and past them. The nine trailing bytes then fill a whole word.
        for (std::size_t offset = 0; offset < 20; ++offset) {
            const std::string text = std::string(offset, 'a') + special + std::string(9, 'b');
            std::string json;
            JsonWriter::appendString(json, text);
            JsonReader reader(json);
            // The view reader and the copying reader must both give back the exact text.
            EXPECT_EQ(reader.readStringView(), text);
            reader.expectEnd();
            EXPECT_FALSE(reader.failed()) << json;
            std::string copy;
            JsonReader again(json);
            again.readString(copy);
            EXPECT_EQ(copy, text);
        }
    }
}

TEST(JsonReader, BytesRoundTripThroughTheirEscapeAtEveryOffset) {
    const std::string bad[] = {"\xFF", "\x80", "\xC3", "\xE2\x82", "\xED\xA0\x80", "\xC0\xAF"};
    for (const std::string& bytes : bad) {
        for (std::size_t offset = 0; offset < 12; ++offset) {
            // The bad bytes appear twice, around valid multi-byte text, so escaping one must not
            // disturb its neighbours. The list includes a truncated sequence, an encoded surrogate
            // and an overlong form.
            const std::string text = std::string(offset, 'a') + bytes + "\xC3\xA9" + bytes + "b";
            std::string json;
            JsonWriter::appendBytes(json, text);
            JsonReader reader(json);
            EXPECT_EQ(reader.readStringView(), text) << json;
            reader.expectEnd();
            EXPECT_FALSE(reader.failed()) << json;
        }
    }
    std::string json;
    JsonWriter::appendBytes(json, "a\xFF");
    EXPECT_EQ(json, R"("a\udcff")");
    // Lone surrogates that are no byte's escape, and real pairs, read as ever.
    const std::pair<const char*, const char*> cases[] = {
        {R"("\udc7f")", "\xEF\xBF\xBD"},
        {R"("\ud800")", "\xEF\xBF\xBD"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {R"("\ud800\udc80")", "\xF0\x90\x82\x80"},
    };
    for (const auto& [text, expected] : cases) {
        JsonReader reader(text);
        EXPECT_EQ(reader.readStringView(), expected) << text;
    }
}

TEST(JsonReader, RawControlBytesAndBadUtf8AreRejectedAnywhere) {
    // A raw newline, a stray byte, a lone lead byte and an encoded surrogate each fail at any
    // offset, including inside a scanned eight-byte word.
    for (const char* bad : {"\n", "\xFF", "\xC3", "\xED\xA0\x80"}) {
        for (std::size_t offset = 0; offset < 12; ++offset) {
            const std::string json = "\"" + std::string(offset, 'a') + bad + "bbbbbbbbb\"";
            JsonReader reader(json);
            reader.readStringView();
            EXPECT_TRUE(reader.failed()) << offset;
        }
    }
}

TEST(JsonWriter, BadBytesBecomeReplacementAtEveryOffset) {
    for (std::size_t offset = 0; offset < 12; ++offset) {
        std::string json;
        JsonWriter::appendString(json, std::string(offset, 'a') + "\xFF\xC3" + "bbbbbbbbb");
        // Each of the two bad bytes becomes its own replacement character, while the plain bytes
        // around them are untouched.
        EXPECT_EQ(json,
                  "\"" + std::string(offset, 'a') + "\xEF\xBF\xBD\xEF\xBF\xBD" + "bbbbbbbbb\"");
    }
}

} // namespace
