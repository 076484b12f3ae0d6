// SPDX-License-Identifier: MIT
#include "Platform/FileMoves.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace FileMoves {

bool renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) {
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0) return true;
    // EINVAL or ENOSYS means the flag or the call is unsupported. Any other errno, EEXIST
    // included, is the real answer and is left for the caller.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the flag: check, then move.
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW makes a dangling link count as something holding `to`.
    if (::fstatat(toFolder, to, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(fromFolder, from, toFolder, to) == 0;
}

} // namespace FileMoves
