// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/FileKind.hpp"

#include <string_view>

// The kind the file search gives an entry. Pure; any thread.
namespace SearchKind {

// The map's kind of the name (FileKindRules::classify), except that an entry that is not a
// folder and whose name ends in ".desktop" (a desktop entry) or ".AppImage", in any case of
// its ASCII letters, is an application: the applications of this platform. The map keeps
// its own kinds and colours for such files.
FileKind of(std::string_view name, bool isFolder);

} // namespace SearchKind
