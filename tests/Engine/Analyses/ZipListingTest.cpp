// SPDX-License-Identifier: MIT
#include "Engine/Analyses/ZipListing.hpp"
#include "Engine/System/Shell.hpp"

#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Names = std::vector<std::string>;

// An archive of `dir`/src made by the zip tool with `options`, at `dir`/`name`.
std::string zipped(const TempDir& dir, const std::string& name, Names options) {
    // Appends recursion, quiet output, storing links as links (-y), the archive path, and "--"
    // before ".". Run from src, zip then stores names relative to it, and no name can be read as
    // an option.
    options.insert(options.end(), {"-r", "-q", "-y", dir / name, "--", "."});
    Shell::execute("/usr/bin/zip", options, 30, dir / "src");
    return dir / name;
}

Names sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

// The end-of-central-directory record ends with a two-byte little-endian comment length. Writing
// its low and high bytes into the last two bytes and appending the text gives the archive a
// comment. This only works for an archive whose comment was empty.
std::string withComment(const std::string& archive, const std::string& comment) {
    std::string bytes = Fixture::readText(archive);
    // The archive ends with its end record and an empty comment; give it one.
    bytes[bytes.size() - 2] = static_cast<char>(comment.size() & 0xFF);
    bytes[bytes.size() - 1] = static_cast<char>(comment.size() >> 8);
    return bytes + comment;
}

// The source tree mixes a file, a folder holding a file, an empty folder, a name that is not valid
// UTF-8 and a dangling link. So the expected names include folder entries ending in '/' and the
// link as an entry of its own.
class ZipListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Fixture::writeText(dir / "src/a.txt", "a");
        Fixture::writeText(dir / "src/folder/b.txt", "b");
        Fixture::makeDirs(dir / "src/folder/empty");
        Fixture::writeText(dir / "src/odd \xff\xfe name", "not UTF-8");
        Fixture::symlink("/nowhere", dir / "src/folder/link");
    }
    TempDir dir;
    const Names expected{"a.txt",         "folder/",     "folder/b.txt",
                         "folder/empty/", "folder/link", "odd \xff\xfe name"};
};

TEST_F(ZipListingTest, ListsTheNamesAsStored) {
    const auto plain = ZipListing::names(zipped(dir, "plain.zip", {}), 100);
    ASSERT_TRUE(plain);
    EXPECT_EQ(sorted(*plain), expected);
    // The 64-bit form of the end records, as archives past 65535 entries or 4 GiB use it.
    const auto wide = ZipListing::names(zipped(dir, "wide.zip", {"-fz"}), 100);
    ASSERT_TRUE(wide);
    EXPECT_EQ(sorted(*wide), expected);
    // A comment after the end record, holding something that looks like one.
    const std::string archive = dir / "plain.zip";
    // The comment starts with the end record's signature followed by 30 bytes, enough to look like
    // a second end record; the listing must still find the real one.
    Fixture::writeText(dir / "commented.zip",
                       withComment(archive, std::string("PK\x05\x06", 4) + std::string(30, 'c')));
    const auto commented = ZipListing::names(dir / "commented.zip", 100);
    ASSERT_TRUE(commented);
    EXPECT_EQ(sorted(*commented), expected);
}

TEST_F(ZipListingTest, WhatIsNoWholeArchiveListsNothing) {
    const std::string archive = zipped(dir, "plain.zip", {});
    const std::string bytes = Fixture::readText(archive);
    // The second argument caps the entry count: one below the six entries fails, and exactly six
    // succeeds.
    EXPECT_FALSE(ZipListing::names(archive, expected.size() - 1)); // more than allowed
    EXPECT_TRUE(ZipListing::names(archive, expected.size()));
    // No case is a whole archive: nothing at all, plain text, the last ten bytes cut off, only the
    // second half kept, and an end record whose comment length claims 65535 bytes that are not
    // there.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "just some text, no archive at all"},
        {"cut short", bytes.substr(0, bytes.size() - 10)},
        {"directory cut away", bytes.substr(bytes.size() / 2)},
        {"comment longer than the file",
         withComment(archive, "").substr(0, bytes.size() - 2) + "\xff\xff"},
    };
    for (const auto& [what, text] : cases) {
        Fixture::writeText(dir / "bad.zip", text);
        EXPECT_FALSE(ZipListing::names(dir / "bad.zip", 100)) << what;
    }
    // A missing path and a folder fail as well.
    EXPECT_FALSE(ZipListing::names(dir / "missing.zip", 100));
    EXPECT_FALSE(ZipListing::names(dir / "src", 100));
}

} // namespace
