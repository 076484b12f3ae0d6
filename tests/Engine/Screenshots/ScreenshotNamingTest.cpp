// SPDX-License-Identifier: MIT
#include "Engine/Screenshots/ScreenshotNaming.hpp"

#include "Engine/System/Utf8.hpp"

#include <gtest/gtest.h>

namespace {

using ScreenshotNaming::candidateName;
using ScreenshotNaming::suggestedName;

// Each case runs suggestedName on a text and an optional application name. The title comes from
// the first line only and is cut to 48 bytes. Runs of spaces are collapsed. When nothing usable is
// left the title is "Screenshot". A cleaned application name, if any is left after cleaning,
// follows after a hyphen with its spaces removed.
TEST(ScreenshotNaming, SuggestedNames) {
    const std::string letters60(60, 'a');
    struct Case {
        std::string text;
        std::optional<std::string> app;
        std::string expected;
    };
    const Case cases[] = {
        {"Invoice 2024 total\nsecond line", std::nullopt, "Invoice 2024 total"},
        {letters60, std::nullopt, std::string(48, 'a')},
        // Cut at 48, then trimmed again.
        {std::string(47, 'b') + " " + std::string(20, 'c'), std::nullopt, std::string(47, 'b')},
        {"\xE2\x98\x85\xE2\x98\x85 \xC2\xA9\nReal title", std::nullopt, "Screenshot"},
        {"\xE2\x98\x85", std::string("Firefox"), "Screenshot-Firefox"},
        {"", std::nullopt, "Screenshot"},
        {"  Hello   big    world  ", std::nullopt, "Hello big world"},
        // A line of spaces is a line; the title is never looked for further down.
        {"\n\n   \nLater", std::nullopt, "Screenshot"},
        {"\r\n\r\nTitle\r\nNext", std::nullopt, "Title"},
        {"\xE2\x80\xA8Title\xE2\x80\xA9Next\xC2\x85More", std::nullopt, "Title"},
        {"\xC3\x9Cn\xC3\xAF-c\xC3\xB6\td \xE2\x80\x94 x_y.z", std::nullopt, "n-cd xyz"},
        {"Title", std::string("My App"), "Title-MyApp"},
        {"Title", std::string(" Visual  Studio: Code! "), "Title-VisualStudio:Code!"},
        // "/" would make the name a path, control characters an unreadable one.
        {"Title", std::string("Foo/Bar Baz"), "Title-FooBarBaz"},
        {"Title",
         std::string("\x01"
                     "Ev\x7Fil\n\xC2\x9B"),
         "Title-Evil"},
        {"Title", std::string(" / "), "Title"},
        {"Title", std::string(""), "Title"},
    };
    // The text is streamed as the failure message, so a failing case shows its input.
    for (const Case& c : cases)
        EXPECT_EQ(suggestedName(c.text, c.app), c.expected) << c.text;
}

// The true cases show the prefix matched without regard to case. The false cases show that the
// prefix must open the name ("my screenshot.png") and that a hyphen does not stand in for the
// space ("screen-shot.png"). A shortened prefix ("Kaptur.gif") and the empty name do not count.
TEST(ScreenshotNaming, PrefixesInAnyCase) {
    for (const char* name : {"Screenshot from 2024-05-01 10-20-30.png", "SCREEN SHOT 1.png",
                             "CleanShot 2024.jpg", "kapture 2024.gif", "screenshot",
                             "\xE2\x84\xAA"
                             "apture.gif"}) // KELVIN SIGN lowercases to "k"
        EXPECT_TRUE(ScreenshotNaming::isScreenshotName(name)) << name;
    for (const char* name :
         {"Bildschirmfoto vom 2024.png", "my screenshot.png", "screen-shot.png", "Kaptur.gif", ""})
        EXPECT_FALSE(ScreenshotNaming::isScreenshotName(name)) << name;
}

// jobText counts a base letter with its combining mark as one character, so 500 such pairs of 3
// bytes each come back as 400 × 3 = 1200 bytes, and a shorter text comes back unchanged.
TEST(ScreenshotNaming, JobTextKeepsFourHundredCharacters) {
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "e\xCC\x81"; // e + combining acute: one character, two scalars
    const std::string kept = ScreenshotNaming::jobText(text);
    EXPECT_EQ(kept.size(), 400u * 3);
    EXPECT_EQ(ScreenshotNaming::jobText("short"), "short");
}

// The extension is what follows the last dot. It is empty when there is no dot, when the only dot
// opens the name, or when the name ends in a dot.
TEST(ScreenshotNaming, ExtensionsAndCandidates) {
    const std::pair<const char*, const char*> extensions[] = {
        {"a.png", "png"}, {"a.tar.gz", "gz"}, {"Screenshots", ""}, {".hidden", ""}, {"a.", ""}};
    for (const auto& [name, extension] : extensions)
        EXPECT_EQ(ScreenshotNaming::pathExtension(name), extension) << name;

    // The "-N" suffix appears only from the second attempt on, and no dot is added when the
    // extension is empty.
    EXPECT_EQ(candidateName("Name", "png", 1), "Name.png");
    EXPECT_EQ(candidateName("Name", "png", 2), "Name-2.png");
    EXPECT_EQ(candidateName("Name", "", 3), "Name-3");

    // A long application name gives way to the suffix and extension, never mid-character.
    std::string longName = "Title-";
    // The base is 6 bytes of "Title-" plus 150 pieces of 2 bytes, 306 in all, longer than the
    // 255-byte bound checked below.
    for (int i = 0; i < 150; ++i)
        longName += "\xC3\xA9";
    for (int attempt : {1, 12, 999}) {
        const std::string name = candidateName(longName, "png", attempt);
        // Cutting only between whole 2-byte pieces can leave the name a byte short. For attempt 1,
        // 255 − 4 for ".png" − 6 for "Title-" leaves 245 bytes, an odd count, so at most 244 fit,
        // giving 254. Hence the lower bound of 253.
        EXPECT_LE(name.size(), 255u);
        EXPECT_GE(name.size(), 253u);
        EXPECT_TRUE(name.starts_with("Title-\xC3\xA9"));
        // The first attempt ends with a whole piece right before ".png", later ones with their
        // suffix, so the suffix and extension are kept and only the base is shortened.
        EXPECT_TRUE(
            name.ends_with(attempt == 1 ? "\xC3\xA9.png" : "-" + std::to_string(attempt) + ".png"));
        EXPECT_TRUE(Utf8::isValid(name)) << name;
    }
}

} // namespace
