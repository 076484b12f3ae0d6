// SPDX-License-Identifier: MIT
#include "Engine/Analyses/DuplicateEngine.hpp"
#include "Engine/System/Shell.hpp"

#include "support/NodeFixture.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using NodeFixture::file;
using NodeFixture::folder;

// Reduces rows to their paths so whole orderings can be compared.
std::vector<std::string> pathsOf(const std::vector<PathSize>& rows) {
    std::vector<std::string> paths;
    for (const PathSize& row : rows)
        paths.push_back(row.path);
    return paths;
}

// Overwrites `count` bytes at `offset` of an existing file.
void patch(const std::string& path, off_t offset, const std::string& bytes) {
    // Opening write-only without truncation keeps the file's length, so only the patched bytes
    // change.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

TEST(DuplicateEngine, CandidatesAreFilesAndBundlesFromTheMinimumSize) {
    // A size exactly at the minimum is a candidate and one byte below is not, so the bound is
    // inclusive. A bundle comes back as one entry with the folder's size and its inner file
    // unlisted. Plain folders are walked into, and an entry named like a remainder is kept as a
    // file.
    const std::int64_t min = DuplicateEngine::kMinBytes;
    const DiskNode tree = folder(
        "/r", {file("/r/exact.iso", min), file("/r/short.iso", min - 1),
               folder("/r/Tool.app", {file("/r/Tool.app/inner.bin", min)}, min, FileKind::app),
               folder("/r/sub", {file("/r/sub/big.mov", min + 5)}), file("/r/__rest__", 3 * min)});
    EXPECT_EQ(
        pathsOf(DuplicateEngine::files(tree, min)),
        (std::vector<std::string>{"/r/exact.iso", "/r/Tool.app", "/r/sub/big.mov", "/r/__rest__"}));
    // A tree whose only file is 10 bytes yields no candidates.
    EXPECT_TRUE(DuplicateEngine::files(folder("/r", {file("/r/a", 10)}), min).empty());
}

TEST(DuplicateEngine, HashFileDigestsRegularFilesOnly) {
    TempDir dir;
    Fixture::writeText(dir / "abc", "abc");
    Fixture::writeText(dir / "empty", "");
    // hashFile returns the lowercase hex SHA-256 of the content. The empty file still gets a
    // digest, unlike the cases below that give nullopt.
    EXPECT_EQ(DuplicateEngine::hashFile(dir / "abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(DuplicateEngine::hashFile(dir / "empty"),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

    // Several chunks and a ragged end, checked against an independent tool.
    Fixture::writeFile(dir / "big", 3 * 1048576 + 17, 'q');
    // The patch starts one byte before the 1 MiB mark, so the changed bytes straddle it, and the
    // 17 extra bytes leave a partial piece at the end.
    patch(dir / "big", 1048575, "chunk edge");
    // sha256sum prints the digest and then the path, so the first 64 characters are the hex
    // digest.
    const std::string reference = Shell::run("/usr/bin/sha256sum", {dir / "big"}, 30);
    EXPECT_EQ(DuplicateEngine::hashFile(dir / "big"), reference.substr(0, 64));

    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0); // must not wait for a writer
    Fixture::symlink(dir / "abc", dir / "link");
    // A FIFO, a symlink, a missing path and the empty name all yield no digest rather than an
    // error.
    for (const char* name : {"fifo", "link", "missing", ""})
        EXPECT_EQ(DuplicateEngine::hashFile(dir / name), std::nullopt) << name;
}

TEST(DuplicateEngine, GroupsFilesOfEqualContent) {
    TempDir dir;
    const std::int64_t size = 1048576 + 3; // more than both edges, not a whole block
    auto make = [&](const std::string& name, char fill) {
        Fixture::writeFile(dir / name, size, fill);
        return dir / name;
    };
    // Size bucket 1: a and b equal, c differs in its last byte.
    make("a", 'a');
    make("b", 'a');
    make("c", 'a');
    // Changing only the last byte proves the end of a file is compared.
    patch(dir / "c", size - 1, "z");
    // Bucket 2: differ in the first byte. Bucket 3: equal edges, differ in the middle.
    make("d", 'd');
    make("e", 'd');
    patch(dir / "e", 0, "z");
    make("f", 'f');
    make("g", 'f');
    // A change halfway leaves both edges equal, so only a full read tells f and g apart.
    patch(dir / "g", size / 2, "z");
    // Bucket 4: one file under two names and a true copy. Bucket 5: two names only.
    make("h", 'h');
    // h-link shares h's inode and must not count as a second copy. h-copy is a separate file with
    // equal content and joins h.
    ASSERT_EQ(::link((dir / "h").c_str(), (dir / "h-link").c_str()), 0);
    make("h-copy", 'h');
    make("k", 'k');
    // k and k-link are one file, so bucket 5 forms no group.
    ASSERT_EQ(::link((dir / "k").c_str(), (dir / "k-link").c_str()), 0);
    // Bucket 6: bundles are folders. Bucket 7: a twin deleted since the scan.
    Fixture::writeFile(dir / "One.app/bin", 10);
    Fixture::writeFile(dir / "Two.app/bin", 10);
    // "gone" is never created, so "lonely" has no twin left to match.
    make("lonely", 'l');
    // Bucket 8: small files, read whole by the edge check.
    Fixture::writeText(dir / "s1", "same small text");
    Fixture::writeText(dir / "s2", "same small text");

    // The second argument is the size the scan recorded, not the length on disk. Candidates are
    // bucketed by it, and groups report it.
    auto node = [&](const char* name, std::int64_t bucket) { return file(dir / name, bucket); };
    const DiskNode tree =
        folder(dir.path(), {node("a", 100), node("b", 100), node("c", 100), node("d", 200),
                            node("e", 200), node("f", 300), node("g", 300), node("h", 400),
                            node("h-link", 400), node("h-copy", 400), node("k", 500),
                            node("k-link", 500), folder(dir / "One.app", {}, 600, FileKind::app),
                            folder(dir / "Two.app", {}, 600, FileKind::app), node("lonely", 700),
                            node("gone", 700), node("s1", 80), node("s2", 80)});

    // Three groups survive: h with h-copy at 400 each (800 total), a with b at 100 each (200), and
    // s1 with s2 at 80 each (160). They come out in falling total.
    const auto groups = DuplicateEngine::groups(tree, 1);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].bytes, 400);
    EXPECT_EQ(pathsOf(groups[0].files), (std::vector<std::string>{dir / "h", dir / "h-copy"}));
    EXPECT_EQ(groups[0].digest, DuplicateEngine::hashFile(dir / "h"));
    EXPECT_EQ(pathsOf(groups[1].files), (std::vector<std::string>{dir / "a", dir / "b"}));
    // A group member keeps the name, path and scan size of its tree node.
    EXPECT_EQ(groups[1].files[0], (PathSize{"a", dir / "a", 100}));
    EXPECT_EQ(pathsOf(groups[2].files), (std::vector<std::string>{dir / "s1", dir / "s2"}));
}

TEST(DuplicateEngine, ReadsNothingOnceCancelled) {
    TempDir dir;
    Fixture::writeFile(dir / "a", 5000, 'a');
    Fixture::writeFile(dir / "b", 5000, 'a');
    const DiskNode tree = folder(dir.path(), {file(dir / "a", 100), file(dir / "b", 100)});
    // Without cancellation the two equal files form one group, so the empty results below come
    // from cancelling alone.
    ASSERT_EQ(DuplicateEngine::groups(tree, 1).size(), 1u);
    int hashed = 0;
    const DuplicateEngine::HashFunction hash = [&](const std::string& path) {
        ++hashed;
        return DuplicateEngine::hashFile(path);
    };
    const auto cancelled = [] { return true; };
    // With an empty hash function and with the counting one alike, a cancel check that is true
    // from the start yields no groups. The counting hash is never called.
    EXPECT_TRUE(DuplicateEngine::groups(tree, 1, {}, cancelled).empty());
    EXPECT_TRUE(DuplicateEngine::groups(tree, 1, hash, cancelled).empty());
    EXPECT_EQ(hashed, 0);
}

TEST(DuplicateEngine, GivenHashOrdersGroupsByTotalAndReadsSharedSizesOnly) {
    const std::int64_t mib = 1048576;
    std::map<std::string, std::string> digests{
        {"/v/a1", "A"}, {"/v/a2", "A"}, {"/v/b1", "B"}, {"/v/b2", "B"}, {"/v/b3", "B"},
        {"/v/c1", "C"}, {"/v/c2", "C"}, {"/v/d1", "D"}, {"/v/d2", "D"}, {"/v/x", "X"}};
    std::vector<std::string> asked;
    const DuplicateEngine::HashFunction hash =
        [&](const std::string& path) -> std::optional<std::string> {
        asked.push_back(path);
        if (path == "/v/x") return std::nullopt;
        return digests.at(path);
    };
    const DiskNode tree = folder(
        "/v", {file("/v/b1", 60 * mib), file("/v/a1", 100 * mib), file("/v/b2", 60 * mib),
               file("/v/a2", 100 * mib), file("/v/b3", 60 * mib), file("/v/unique", 70 * mib),
               file("/v/d1", 90 * mib), file("/v/c1", 45 * mib), file("/v/c2", 45 * mib),
               file("/v/d2", 90 * mib), file("/v/x", 45 * mib), file("/v/c3", 45 * mib)});
    // c3 gets a digest of its own after the table is built, so only c1 and c2 match among the four
    // 45 MiB files.
    digests["/v/c3"] = "other";

    // Totals in MiB: A 2 x 100 = 200, B 3 x 60 = 180, D 2 x 90 = 180, C 2 x 45 = 90.
    const auto groups = DuplicateEngine::groups(tree, 1, hash);
    std::vector<std::string> order;
    for (const DuplicateGroup& group : groups)
        order.push_back(group.digest);
    // 2 x 100 MiB before 3 x 60 MiB; the equal totals of D and B in walk order of their
    // first copies.
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "D", "C"}));
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/v/unique"), 0);
    // Eleven calls: every file except /v/unique, the only 70 MiB file, shares its size with
    // another and is hashed once.
    EXPECT_EQ(asked.size(), 11u);
}

TEST(DuplicateEngine, GivenHashNeverCountsOneFileTwice) {
    TempDir dir;
    Fixture::writeText(dir / "f", "content");
    ASSERT_EQ(::link((dir / "f").c_str(), (dir / "g").c_str()), 0);
    const DiskNode tree = folder(dir.path(), {file(dir / "f", 10), file(dir / "g", 10)});
    const auto same = [](const std::string&) { return std::optional<std::string>("x"); };
    // f and g are hard links to one inode, so even a hash that calls everything equal forms no
    // group.
    EXPECT_TRUE(DuplicateEngine::groups(tree, 1, same).empty());
}

// Equal contents whose allocated sizes differ: one copy holds blocks past its end, as a
// file system may leave them. Grouped by their length; each shows its own allocated size.
TEST(DuplicateEngine, CopiesWithDifferentAllocatedSizesAreGrouped) {
    TempDir dir;
    const std::int64_t length = 3 * 65536 + 5;
    Fixture::writeFile(dir / "a.bin", length, 'c');
    Fixture::writeFile(dir / "b.bin", length, 'c');
    Fixture::writeFile(dir / "other.bin", length, 'd');
    const int fd = ::open((dir / "b.bin").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // FALLOC_FL_KEEP_SIZE reserves blocks past the end without changing the length. b.bin's
    // allocated size grows while its content stays equal to a.bin's.
    const bool extended = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length + 1048576) == 0;
    ::close(fd);
    const std::int64_t allocatedA = Fixture::allocatedBytes(dir / "a.bin");
    const std::int64_t allocatedB = Fixture::allocatedBytes(dir / "b.bin");
    // Skips where the file system refuses the call or adds no blocks, since the allocated sizes
    // would then not differ.
    if (!extended || allocatedB <= allocatedA)
        GTEST_SKIP() << "this file system gives no blocks past a file's end";
    struct stat info {};
    ASSERT_EQ(::stat((dir / "b.bin").c_str(), &info), 0);
    ASSERT_EQ(info.st_size, length);

    // As the scan tree holds them: by allocated size, the larger one first.
    const DiskNode tree =
        folder(dir.path(), {file(dir / "b.bin", allocatedB), file(dir / "a.bin", allocatedA),
                            file(dir / "other.bin", Fixture::allocatedBytes(dir / "other.bin"))});
    // The built-in hash and hashFile passed in explicitly must give the same single group.
    for (const bool givenHash : {false, true}) {
        const auto groups = givenHash ? DuplicateEngine::groups(tree, 1, &DuplicateEngine::hashFile)
                                      : DuplicateEngine::groups(tree, 1);
        ASSERT_EQ(groups.size(), 1u) << givenHash;
        // The group's bytes equal the first member's allocated size, b.bin's, and each member
        // keeps its own. other.bin has the same length but different content, so it stays out.
        EXPECT_EQ(groups[0].bytes, allocatedB);
        EXPECT_EQ(groups[0].files, (std::vector<PathSize>{{"b.bin", dir / "b.bin", allocatedB},
                                                          {"a.bin", dir / "a.bin", allocatedA}}));
    }
}

} // namespace
