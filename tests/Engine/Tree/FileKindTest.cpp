// SPDX-License-Identifier: MIT
#include "Engine/Tree/FileKind.hpp"
#include "Engine/Tree/FileKindRules.hpp"

#include <gtest/gtest.h>

namespace {

// rawText and fromRawText round-trip over allKinds. Display names differ from raw texts, so "code"
// shows as "Developer". Texts such as "Folder" and "symlink" give an empty optional. Two colours
// are fixed values and two come from Theme.
TEST(FileKind, RawTextsDisplayNamesAndColours) {
    EXPECT_EQ(FileKinds::fromRawText("code"), FileKind::code);
    EXPECT_EQ(FileKinds::displayName(FileKind::code), "Developer");
    EXPECT_EQ(FileKinds::fromRawText("disk"), FileKind::disk);
    EXPECT_EQ(FileKinds::displayName(FileKind::disk), "Disk image");
    EXPECT_EQ(FileKinds::displayName(FileKind::other), "File");
    EXPECT_EQ(FileKinds::displayName(FileKind::app), "Application");
    EXPECT_FALSE(FileKinds::fromRawText("Folder").has_value());
    EXPECT_FALSE(FileKinds::fromRawText("symlink").has_value());
    for (FileKind kind : FileKinds::allKinds)
        EXPECT_EQ(FileKinds::fromRawText(FileKinds::rawText(kind)), kind);

    EXPECT_EQ(FileKinds::color(FileKind::folder), (Rgba{59, 130, 246}));
    EXPECT_EQ(FileKinds::color(FileKind::app), Theme::accent);
    EXPECT_EQ(FileKinds::color(FileKind::code), Theme::developer);
    EXPECT_EQ(FileKinds::color(FileKind::disk), (Rgba{168, 85, 247}));
}

TEST(FileKindRules, ClassifyTable) {
    struct Case {
        const char* name;
        bool isDir;
        FileKind kind;
    };
    const Case cases[] = {
        {"Editor.app", true, FileKind::app},
        {"Tool.APP", false, FileKind::app},
        {"Photos.photoslibrary", true, FileKind::folder},
        {"Backup.zip", true, FileKind::folder},
        {"Disk.sparsebundle", true, FileKind::folder},
        {"Disk.sparsebundle", false, FileKind::disk},
        {"Movie.MP4", false, FileKind::video},
        {"Clip.MOV", false, FileKind::video},
        {"archive.tar.gz", false, FileKind::archive},
        {"site.tar.gz", false, FileKind::archive},
        {"notes.md.bak", false, FileKind::other},
        {"README", false, FileKind::other},
        {"image.tiff", false, FileKind::other},
        {"Keynote.key", false, FileKind::document},
        {"data.json", false, FileKind::code},
        {"config.yml", false, FileKind::code},
        {"config.yaml", false, FileKind::other},
        {"setup.dmg", false, FileKind::disk},
        {"Installer.pkg", false, FileKind::archive},
        {"photo.HEIC", false, FileKind::image},
        {"name.", false, FileKind::other},
        {".mp4", false, FileKind::other},
        {"Report.\xE2\x84\xAA"
         "ey",
         false, FileKind::document},             // KELVIN SIGN lowercases to k
        {"caf\xE9.mp4", false, FileKind::video}, // not UTF-8, still classified by extension
    };
    // The name is streamed into the message so that a failing case names itself. It is sent as raw
    // bytes even when they are not UTF-8.
    for (const Case& c : cases)
        EXPECT_EQ(FileKindRules::classify(c.name, c.isDir), c.kind) << c.name;
}

// Matching is exact and case-sensitive, so "downloads" is not important, and names outside the
// set, such as "Projects", are not either.
TEST(FileKindRules, PersonalFolderNamesAreExact) {
    EXPECT_TRUE(FileKindRules::isImportant("Downloads"));
    EXPECT_TRUE(FileKindRules::isImportant("Music"));
    EXPECT_FALSE(FileKindRules::isImportant("downloads"));
    EXPECT_FALSE(FileKindRules::isImportant("Projects"));
}

// Each expected index is a fixed value. "Music" and "music" differ, and composed é differs from e
// plus U+0301, so the index follows the name as spelled, without case folding or normalization.
TEST(Theme, FolderColourIndex) {
    EXPECT_EQ(Theme::folderPaletteIndex(""), 0u);
    EXPECT_EQ(Theme::folderPaletteIndex("a"), 7u);
    EXPECT_EQ(Theme::folderPaletteIndex("Music"), 3u);
    EXPECT_EQ(Theme::folderPaletteIndex("music"), 5u);
    EXPECT_EQ(Theme::folderPaletteIndex("Documents"), 1u);
    EXPECT_EQ(Theme::folderPaletteIndex("\xC3\xA9"), 8u);  // U+00E9
    EXPECT_EQ(Theme::folderPaletteIndex("e\xCC\x81"), 0u); // e + U+0301
}

} // namespace
