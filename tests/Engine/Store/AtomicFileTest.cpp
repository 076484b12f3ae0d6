// SPDX-License-Identifier: MIT
#include "Engine/Store/AtomicFile.hpp"

#include "support/FifoTrap.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Collects every name in a folder except "." and "..", in readdir order, which is not sorted. A
// folder that cannot be opened yields an empty list. Tests compare this listing to show that no
// temporary file is left next to the destination.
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
    // The second text is longer than the first, so reading back exactly "second, longer" shows the
    // whole file was replaced and not patched.
    ASSERT_TRUE(AtomicFile::write(file, "first"));
    ASSERT_TRUE(AtomicFile::write(file, "second, longer"));
    EXPECT_EQ(AtomicFile::read(file), "second, longer");
    // Because of &&, a put that fails stops the second piece, and the producer's false then fails
    // the whole write. Here both puts succeed, so the file holds the pieces joined in order.
    ASSERT_TRUE(AtomicFile::writeStreamed(
        file, [](const AtomicFile::Put& put) { return put("in ") && put("pieces"); }));
    std::string seen;
    // The view is copied into a string so the text can still be checked after readInPlace returns.
    EXPECT_TRUE(AtomicFile::readInPlace(file, [&](std::string_view text) { seen = text; }));
    EXPECT_EQ(seen, "in pieces");
    // Three writes leave only the destination, so no temporary sibling file is left behind.
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"data.json"});
}

TEST(AtomicFile, FailedWritesLeaveTheOldFileAndNoLeftovers) {
    TempDir dir;
    const std::string file = dir / "data.json";
    // The old content is written directly, not through AtomicFile, so each failure below is
    // checked against a known starting file.
    Fixture::writeText(file, "old");
    // The producer gives up half-way.
    EXPECT_FALSE(AtomicFile::writeStreamed(file, [](const AtomicFile::Put& put) {
        // The result of put is ignored. Returning false alone must fail the write and throw away
        // the partial content.
        put("partial new content");
        return false;
    }));
    // The destination's folder does not exist.
    EXPECT_FALSE(AtomicFile::write(dir / "missing/data.json", "new"));
    // A folder stands where the file would go.
    Fixture::makeDirs(dir / "folder.json");
    EXPECT_FALSE(AtomicFile::write(dir / "folder.json", "new"));
    // After all three failures the original bytes are still there.
    EXPECT_EQ(Fixture::readText(file), "old");
    auto names = entries(dir.path());
    // readdir order is unspecified, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    // Only the two planted entries remain. No failed write left a temporary file, and the write
    // into "missing/" did not create that folder.
    EXPECT_EQ(names, (std::vector<std::string>{"data.json", "folder.json"}));
}

TEST(AtomicFile, WriteIntoAReadOnlyFolderKeepsTheOldFile) {
    // Permission bits do not stop root, so the read-only case could not fail there.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempDir dir;
    const std::string folder = dir / "locked";
    Fixture::writeText(folder + "/data.json", "old");
    ::chmod(folder.c_str(), 0555);
    // With the folder at mode 0555, no entry can be created or renamed inside it, so the
    // replacement cannot happen.
    EXPECT_FALSE(AtomicFile::write(folder + "/data.json", "new"));
    ::chmod(folder.c_str(), 0755);
    // Permissions are restored to 0755 first, and then the old content must be unchanged.
    EXPECT_EQ(Fixture::readText(folder + "/data.json"), "old");
}

TEST(AtomicFile, ReadInPlaceOfEmptyMissingAndFolder) {
    TempDir dir;
    Fixture::writeText(dir / "empty", "");
    // Counts how many times the callback runs in total. The final 1 means only the empty file
    // reached it.
    int calls = 0;
    // Starting at "x" proves that the empty file really calls the callback with an empty view,
    // instead of leaving seen untouched.
    std::string seen = "x";
    EXPECT_TRUE(AtomicFile::readInPlace(dir / "empty", [&](std::string_view text) {
        ++calls;
        seen = text;
    }));
    EXPECT_EQ(seen, "");
    // A missing path and a folder both return false without calling the callback.
    EXPECT_FALSE(AtomicFile::readInPlace(dir / "missing", [&](std::string_view) { ++calls; }));
    EXPECT_FALSE(AtomicFile::readInPlace(dir.path(), [&](std::string_view) { ++calls; }));
    EXPECT_EQ(calls, 1);
}

// A file that claims `bytes` and holds none (sparse).
void writeSparse(const std::string& path, off_t bytes) {
    // Truncating an empty file up to `bytes` sets its reported size without writing any data. An
    // ASSERT in this void helper returns only from the helper.
    Fixture::writeText(path, "");
    ASSERT_EQ(::truncate(path.c_str(), bytes), 0);
}

TEST(AtomicFile, ReadsTellMissingUnreadableAndTooLargeApart) {
    TempDir dir;
    // 100 << 30 is 100 GiB. The case below shows this is beyond kDefaultMaxBytes, so the size
    // alone must trigger tooLarge without reading.
    writeSparse(dir / "huge", off_t{100} << 30);
    // Five bytes: a limit of 5 reads the file, and a limit of 4 fails. The limit is therefore
    // inclusive.
    Fixture::writeText(dir / "small", "12345");
    // A FIFO in a stored file's place: opening it to read must not wait for a writer.
    const FifoTrap fifo(dir / "fifo.json");
    // The FIFO is checked afterwards with caughtReader, to show that no read opened it in a way
    // that waited.
    ASSERT_TRUE(fifo.made());
    using Failure = AtomicFile::ReadFailure;
    // contents is nullopt when the read must fail. For the one successful case the expected
    // failure equals the preset value, missing.
    struct Case {
        std::string path;
        std::size_t maxBytes;
        std::optional<std::string> contents;
        Failure failure;
    };
    // A path below a regular file reports missing, not notAFile. Folders, FIFOs and devices all
    // report notAFile.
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
        // Preset before each call so that a success can be compared against a known value.
        Failure failure = Failure::missing;
        EXPECT_EQ(AtomicFile::read(c.path, c.maxBytes, &failure), c.contents) << c.path;
        EXPECT_EQ(failure, c.failure) << c.path;
        // Reset so that readInPlace's report is not inherited from the read call above it.
        failure = Failure::missing;
        std::optional<std::string> seen;
        // readInPlace returns true exactly when contents are expected.
        EXPECT_EQ(AtomicFile::readInPlace(
                      c.path, [&](std::string_view text) { seen = std::string(text); }, c.maxBytes,
                      &failure),
                  c.contents.has_value())
            << c.path;
        // On failure the callback never runs, so seen stays nullopt.
        EXPECT_EQ(seen, c.contents) << c.path;
        EXPECT_EQ(failure, c.failure) << c.path;
    }
    EXPECT_FALSE(fifo.caughtReader());
    // Files without a size of their own are held to the limit as they are read.
    EXPECT_FALSE(AtomicFile::read("/proc/self/maps", 16));
}

} // namespace
