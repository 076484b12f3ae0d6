// SPDX-License-Identifier: MIT
#include "Engine/Tree/FileKindRules.hpp"

#include "Engine/System/Utf8.hpp"

namespace FileKindRules {

// Function-local statics are built on the first call, and the language makes that first build
// thread-safe. Every entry is lowercase because classify compares them with a lowercased
// extension.
const NameSet& video() {
    static const NameSet set{"mp4", "mov", "mkv", "avi", "webm", "m4v"};
    return set;
}
const NameSet& image() {
    static const NameSet set{"jpg", "jpeg", "png", "gif", "heic", "webp", "svg", "raw", "dng"};
    return set;
}
const NameSet& document() {
    static const NameSet set{"pdf", "doc", "docx", "pages", "txt", "md",
                             "rtf", "xls", "xlsx", "ppt",   "key"};
    return set;
}
const NameSet& code() {
    static const NameSet set{"js", "ts",   "tsx", "py",  "swift", "go",
                             "rs", "java", "c",   "cpp", "json",  "yml"};
    return set;
}
const NameSet& archive() {
    static const NameSet set{"zip", "tar", "gz", "rar", "7z", "pkg"};
    return set;
}
const NameSet& disk() {
    static const NameSet set{"dmg", "iso", "sparseimage", "sparsebundle"};
    return set;
}
// Unlike the extension sets, these are compared exactly, so "downloads" is not important.
const NameSet& important() {
    static const NameSet set{"Desktop", "Downloads", "Documents", "Pictures", "Movies", "Music"};
    return set;
}

// Traces: "Movie.MP4" lowercases to "movie.mp4", the last dot is at 5, the extension "mp4" gives
// video. "archive.tar.gz" looks only at "gz" and gives archive. "README" has no dot and gives
// other. "name." has the empty extension, matches no set and gives other.
FileKind classify(std::string_view name, bool isDir) {
    const std::string lower = Utf8::lowercased(name);
    const std::string_view lowerView = lower;
    if (lowerView.ends_with(".app")) return FileKind::app;
    // Tested after ".app", so an application bundle is an app whether or not it is a directory.
    if (isDir) return FileKind::folder;
    // A leading dot alone (".mp4") is a hidden name, not an extension.
    const std::size_t dot = lowerView.rfind('.');
    // A leading dot alone, as in ".mp4", is a hidden name rather than an extension.
    if (dot == std::string_view::npos || dot == 0) return FileKind::other;
    const std::string_view ext = lowerView.substr(dot + 1);
    // No extension sits in two of these sets, so the order of the tests does not change the
    // result. If one ever did, the earlier set would win.
    if (video().count(ext)) return FileKind::video;
    if (image().count(ext)) return FileKind::image;
    if (document().count(ext)) return FileKind::document;
    if (code().count(ext)) return FileKind::code;
    if (disk().count(ext)) return FileKind::disk;
    if (archive().count(ext)) return FileKind::archive;
    return FileKind::other;
}

} // namespace FileKindRules
