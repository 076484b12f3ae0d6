// SPDX-License-Identifier: MIT
#pragma once

// Renames that never replace what is already there. Any thread.
namespace FileMoves {

// rename(2) of `from` in the folder `fromFolder` to `to` in `toFolder` (descriptors or
// AT_FDCWD) that fails with EEXIST when anything, even a dangling link, holds `to`; also
// when both names are links to one file, where rename(2) would quietly do nothing. On
// file systems without RENAME_NOREPLACE it checks, then moves. errno tells why it failed.
bool renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to);

} // namespace FileMoves
