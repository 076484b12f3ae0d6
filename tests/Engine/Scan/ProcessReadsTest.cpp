// SPDX-License-Identifier: MIT
// ProcessReads counts what this process has read from storage, not what the page cache gave.
#include "Engine/Scan/ProcessReads.hpp"

#include "support/TempDir.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

std::int64_t readWhole(const std::string& path, bool dropFirst) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (dropFirst) {
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    }
    char buffer[65536];
    std::int64_t total = 0;
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        total += got;
    ::close(fd);
    return total;
}

TEST(ProcessReads, CountsReadsFromStorageNotFromTheCache) {
    TempDir dir;
    struct statfs fs {};
    ASSERT_EQ(::statfs(dir.path().c_str(), &fs), 0);
    if (fs.f_type == TMPFS_MAGIC) GTEST_SKIP() << "no storage below " << dir.path();
    constexpr std::int64_t kBytes = 4 << 20;
    const std::string file = dir / "data.bin";
    Fixture::writeFile(file, kBytes);

    ProcessReads reads;
    const std::optional<std::uint64_t> before = reads.bytes();
    ASSERT_TRUE(before.has_value());
    ASSERT_EQ(readWhole(file, true), kBytes);
    const std::optional<std::uint64_t> afterDisk = reads.bytes();
    ASSERT_TRUE(afterDisk.has_value());
    EXPECT_GE(*afterDisk - *before, static_cast<std::uint64_t>(kBytes));

    // From the cache now: next to nothing (a page of the program at most).
    ASSERT_EQ(readWhole(file, false), kBytes);
    EXPECT_LT(*reads.bytes() - *afterDisk, static_cast<std::uint64_t>(kBytes / 4));
}

} // namespace
