// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/Theme.hpp"

#include <array>
#include <optional>
#include <string_view>

// The kind of a scanned entry. The order is the order of allKinds().
enum class FileKind : std::uint8_t {
    folder,
    app,
    video,
    image,
    document,
    code,
    archive,
    disk,
    other
};

namespace FileKinds {

inline constexpr std::array<FileKind, 9> allKinds{
    FileKind::folder, FileKind::app,     FileKind::video, FileKind::image, FileKind::document,
    FileKind::code,   FileKind::archive, FileKind::disk,  FileKind::other};

// The stored and coded form: "folder", "app", ... "other".
std::string_view rawText(FileKind kind);
// Exact, case-sensitive match against the nine raw texts; anything else is no kind.
std::optional<FileKind> fromRawText(std::string_view text);
// The text every screen names the kind by: "Folder", "Application", ... "File".
std::string_view displayName(FileKind kind);
Rgba color(FileKind kind);

} // namespace FileKinds
