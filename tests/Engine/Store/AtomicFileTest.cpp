// SPDX-License-Identifier: MIT
#include "Engine/Store/AtomicFile.hpp"

#include "support/FifoTrap.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

TEST(AtomicFile, WritesReplaceWholeAndReadBack) {
    TempDir dir;
    const std::string file = dir / "data.json";
    ASSERT_TRUE(AtomicFile::write(file, "first"));
    ASSERT_TRUE(AtomicFile::write(file, "second, longer"));
    EXPECT_EQ(AtomicFile::read(file), "second, longer");
    ASSERT_TRUE(AtomicFile::writeStreamed(
        file, [](const AtomicFile::Put& put) { return put("in ") && put("pieces"); }));
    std::string seen;
    EXPECT_TRUE(AtomicFile::readInPlace(file, [&](std::string_view text) { seen = text; }));
    EXPECT_EQ(seen, "in pieces");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"data.json"});
}

TEST(AtomicFile, FailedWritesLeaveTheOldFileAndNoLeftovers) {
    TempDir dir;
    const std::string file = dir / "data.json";
    Fixture::writeText(file, "old");
    // The producer gives up half-way.
    EXPECT_FALSE(AtomicFile::writeStreamed(file, [](const AtomicFile::Put& put) {
        put("partial new content");
        return false;
    }));
    // The destination's folder does not exist.
    EXPECT_FALSE(AtomicFile::write(dir / "missing/data.json", "new"));
    // A folder stands where the file would go.
    Fixture::makeDirs(dir / "folder.json");
    EXPECT_FALSE(AtomicFile::write(dir / "folder.json", "new"));
    EXPECT_EQ(Fixture::readText(file), "old");
    auto names = entries(dir.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"data.json", "folder.json"}));
}

TEST(AtomicFile, WriteIntoAReadOnlyFolderKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempDir dir;
    const std::string folder = dir / "locked";
    Fixture::writeText(folder + "/data.json", "old");
    ::chmod(folder.c_str(), 0555);
    EXPECT_FALSE(AtomicFile::write(folder + "/data.json", "new"));
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(Fixture::readText(folder + "/data.json"), "old");
}

TEST(AtomicFile, ReadInPlaceOfEmptyMissingAndFolder) {
    TempDir dir;
    Fixture::writeText(dir / "empty", "");
    int calls = 0;
    std::string seen = "x";
    EXPECT_TRUE(AtomicFile::readInPlace(dir / "empty", [&](std::string_view text) {
        ++calls;
        seen = text;
    }));
    EXPECT_EQ(seen, "");
    EXPECT_FALSE(AtomicFile::readInPlace(dir / "missing", [&](std::string_view) { ++calls; }));
    EXPECT_FALSE(AtomicFile::readInPlace(dir.path(), [&](std::string_view) { ++calls; }));
    EXPECT_EQ(calls, 1);
}

// A file that claims `bytes` and holds none (sparse).
void writeSparse(const std::string& path, off_t bytes) {
    Fixture::writeText(path, "");
    ASSERT_EQ(::truncate(path.c_str(), bytes), 0);
}

TEST(AtomicFile, ReadsTellMissingUnreadableAndTooLargeApart) {
    TempDir dir;
    writeSparse(dir / "huge", off_t{100} << 30);
    Fixture::writeText(dir / "small", "12345");
    // A FIFO in a stored file's place: opening it to read must not wait for a writer.
    const FifoTrap fifo(dir / "fifo.json");
    ASSERT_TRUE(fifo.made());
    using Failure = AtomicFile::ReadFailure;
    struct Case {
        std::string path;
        std::size_t maxBytes;
        std::optional<std::string> contents;
        Failure failure;
    };
    const Case cases[] = {
        {dir / "huge", AtomicFile::kDefaultMaxBytes, std::nullopt, Failure::tooLarge},
        {dir / "small", 5, "12345", Failure::missing},
        {dir / "small", 4, std::nullopt, Failure::tooLarge},
        {dir / "missing", 100, std::nullopt, Failure::missing},
        {dir / "small/below", 100, std::nullopt, Failure::missing},
        {dir.path(), 100, std::nullopt, Failure::notAFile},
        {dir / "fifo.json", 100, std::nullopt, Failure::notAFile},
        {"/dev/null", 100, std::nullopt, Failure::notAFile},
    };
    for (const Case& c : cases) {
        Failure failure = Failure::missing;
        EXPECT_EQ(AtomicFile::read(c.path, c.maxBytes, &failure), c.contents) << c.path;
        EXPECT_EQ(failure, c.failure) << c.path;
        failure = Failure::missing;
        std::optional<std::string> seen;
        EXPECT_EQ(AtomicFile::readInPlace(
                      c.path, [&](std::string_view text) { seen = std::string(text); }, c.maxBytes,
                      &failure),
                  c.contents.has_value())
            << c.path;
        EXPECT_EQ(seen, c.contents) << c.path;
        EXPECT_EQ(failure, c.failure) << c.path;
        failure = Failure::missing;
        seen.reset();
        EXPECT_EQ(AtomicFile::readOnce(
                      c.path,
                      [&](std::string_view text, const AtomicFile::Release&) {
                          seen = std::string(text);
                      },
                      c.maxBytes, &failure),
                  c.contents.has_value())
            << c.path;
        EXPECT_EQ(seen, c.contents) << c.path;
        EXPECT_EQ(failure, c.failure) << c.path;
    }
    EXPECT_FALSE(fifo.caughtReader());
    // Files without a size of their own are held to the limit as they are read.
    EXPECT_FALSE(AtomicFile::read("/proc/self/maps", 16));
}

// File-backed pages this process has mapped (RssFile), in bytes; 0 when unknown.
std::size_t residentFileBytes() {
    std::size_t bytes = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::string_view(line).starts_with("RssFile:"))
                bytes = std::strtoull(line + 8, nullptr, 10) * 1024;
        std::fclose(status);
    }
    return bytes;
}

// Byte `i` of the patterned file: never the same for two offsets a page apart.
char patterned(std::size_t i) {
    return static_cast<char>((i * 7 + i / 4093) & 0xff);
}

TEST(AtomicFile, ReadOnceGivesEveryByteAndLetsGoOfWhatTheReaderReleased) {
    // Larger than the files a mapping reads in whole.
    constexpr std::size_t kBytes = (72u << 20) + 123;
    TempDir dir;
    const std::string file = dir / "large";
    {
        std::string block(1u << 20, '\0');
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        for (std::size_t at = 0; at < kBytes; at += block.size()) {
            const std::size_t n = std::min(block.size(), kBytes - at);
            for (std::size_t i = 0; i < n; ++i)
                block[i] = patterned(at + i);
            ASSERT_EQ(::write(fd, block.data(), n), static_cast<ssize_t>(n));
        }
        ::close(fd);
    }
    const std::size_t before = residentFileBytes();
    std::size_t mostResident = 0;
    std::size_t wrong = 0;
    std::size_t seen = 0;
    std::size_t again = 0;
    ASSERT_TRUE(AtomicFile::readOnce(
        file,
        [&](std::string_view text, const AtomicFile::Release& release) {
            seen = text.size();
            for (std::size_t i = 0; i < text.size(); ++i) {
                wrong += text[i] != patterned(i);
                if (i % (64u << 10) == 0) release(i);
                if (i % (4u << 20) == 0) mostResident = std::max(mostResident, residentFileBytes());
            }
            // Released bytes read the same when read again.
            for (std::size_t i = 0; i < 3 * 4096; ++i)
                again += text[i] == patterned(i);
        },
        kBytes));
    EXPECT_EQ(seen, kBytes);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(again, 3u * 4096);
    // The whole file stays out of resident memory; a few released steps may linger.
    if (before == 0) GTEST_SKIP() << "no RssFile in /proc/self/status";
    EXPECT_LT(mostResident, before + (24u << 20));
}

} // namespace
