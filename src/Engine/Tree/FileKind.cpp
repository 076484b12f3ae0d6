// SPDX-License-Identifier: MIT
#include "Engine/Tree/FileKind.hpp"

namespace FileKinds {

namespace {
// Both tables are indexed by FileKind's underlying value, so their entries must stay in the enum's
// declaration order. A new kind needs an entry at the same position in each.
constexpr std::array<std::string_view, 9> rawTexts{
    "folder", "app", "video", "image", "document", "code", "archive", "disk", "other"};
constexpr std::array<std::string_view, 9> displayNames{"Folder",  "Application", "Video",
                                                       "Image",   "Document",    "Developer",
                                                       "Archive", "Disk image",  "File"};
} // namespace

// Indexes the table directly, e.g. FileKind::code (5) gives "code".
std::string_view rawText(FileKind kind) {
    return rawTexts[static_cast<std::size_t>(kind)];
}

// Scans the nine texts in order and turns the matching position back into the enum, e.g. "disk" at
// index 7 gives FileKind::disk.
std::optional<FileKind> fromRawText(std::string_view text) {
    for (std::size_t i = 0; i < rawTexts.size(); ++i)
        if (rawTexts[i] == text) return static_cast<FileKind>(i);
    return std::nullopt;
}

std::string_view displayName(FileKind kind) {
    return displayNames[static_cast<std::size_t>(kind)];
}

// Folders get the palette's first shade here, not the per-name Theme::folderColor. Disk images use
// a violet found nowhere in Theme.
Rgba color(FileKind kind) {
    switch (kind) {
    case FileKind::folder:
        return Theme::folderPalette.front();
    case FileKind::app:
        return Theme::accent;
    case FileKind::video:
        return Theme::video;
    case FileKind::image:
        return Theme::image;
    case FileKind::document:
        return Theme::document;
    case FileKind::code:
        return Theme::developer;
    case FileKind::archive:
        return Theme::archive;
    case FileKind::disk:
        return Rgba{168, 85, 247};
    case FileKind::other:
        return Theme::other;
    }
    // Reached only when `kind` holds a number outside the nine enumerators.
    return Theme::other;
}

} // namespace FileKinds
