// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/FileKind.hpp"

#include <string>
#include <string_view>
#include <unordered_set>

// How a kind is told from an entry's name alone. Pure and thread-safe: the sets are
// built once, on first use, and only read afterwards.
namespace FileKindRules {

using NameSet = std::unordered_set<std::string_view>;

const NameSet& video();
const NameSet& image();
const NameSet& document();
const NameSet& code();
const NameSet& archive();
const NameSet& disk();
// The personal folder names, compared exactly: Desktop, Downloads, Documents, Pictures,
// Movies, Music. Never read by classify.
const NameSet& important();

inline bool isImportant(std::string_view folderName) {
    return important().count(folderName) != 0;
}

// The kind of an entry named `name`; `isDir` is whether the caller treats it as a folder.
// ".app" (any case) is an application, folder or file; other folders are folders; files
// go by their last extension, case-insensitively.
FileKind classify(std::string_view name, bool isDir);

} // namespace FileKindRules
