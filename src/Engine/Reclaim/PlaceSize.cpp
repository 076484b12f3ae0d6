// SPDX-License-Identifier: MIT
#include "Engine/Reclaim/PlaceSize.hpp"

#include "Engine/Scan/DeepWalk.hpp"
#include "Engine/Scan/DirReader.hpp"

#include <sys/stat.h>

namespace PlaceSize {

std::int64_t allocatedBytes(const std::string& path, std::chrono::milliseconds timeLimit) {
    struct stat info {};
    // lstat, so a symbolic link given as `path` measures 0 instead of its target.
    if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) return 0;
    if (!S_ISDIR(info.st_mode)) return allocatedBytesOf(info);

    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    std::int64_t total = 0;
    bool outOfTime = false;
    std::uint64_t visited = 0;
    DeepWalk::walk(path, [&](const DeepWalk::Entry& entry) {
        // The clock is read once every 256 entries: a walk of a large cache visits millions.
        if ((++visited & 0xFF) == 0 && std::chrono::steady_clock::now() >= deadline) {
            outOfTime = true;
            return DeepWalk::Next::stop;
        }
        // An entry whose lstat failed is not counted and, as a folder, is not entered.
        if (!entry.info) return DeepWalk::Next::skip;
        if (S_ISDIR(entry.info->st_mode)) return DeepWalk::Next::descend;
        if (!S_ISLNK(entry.info->st_mode)) total += allocatedBytesOf(*entry.info);
        return DeepWalk::Next::skip;
    });
    // A partial sum would understate the place, so running out of time gives 0, the same answer as
    // an unreadable path.
    return outOfTime ? 0 : total;
}

} // namespace PlaceSize
