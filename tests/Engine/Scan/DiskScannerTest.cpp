// SPDX-License-Identifier: MIT
// The tree of DiskScanner::scan: its edge cases and this platform's rules.
#include "Engine/Scan/DiskScanner.hpp"

#include "ScanReference.hpp"
#include "support/TempDir.hpp"
#include "support/WithoutPrivileges.hpp"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Sizes in these tests are whole mebibytes, 1024 * 1024 = 1048576 bytes, so that sums like 20 *
// kMiB can be compared exactly.
constexpr std::int64_t kMiB = 1024 * 1024;

// Returns the node whose path equals `path`, or null when none does, as for an entry that was
// skipped or folded away. It descends only into a child whose path is `path` itself or a prefix
// ending at a slash, so "a/bc" is never searched for under "a/b".
const DiskNode* find(const DiskNode& node, const std::string& path) {
    if (node.path == path) return &node;
    for (const DiskNode& child : node.children)
        if (path == child.path || path.starts_with(child.path + "/"))
            if (const DiskNode* found = find(child, path)) return found;
    return nullptr;
}

// Counts the edges on the longest downward path: a leaf gives 0, and a root with one leaf child
// gives 1.
std::size_t depthOf(const DiskNode& node) {
    std::size_t deepest = 0;
    for (const DiskNode& child : node.children)
        deepest = std::max(deepest, 1 + depthOf(child));
    return deepest;
}

TEST(DiskScanner, SmallFilesFoldIntoTheirFolderOutsidePersonalFolders) {
    TempDir dir;
    Fixture::writeFile(dir / "Projects/notes.bin", 100000);
    Fixture::writeFile(dir / "Downloads/notes.bin", 100000);
    // The scanner sums allocated bytes, not the 100000 bytes written, so the asserts check that
    // the file is small by that measure.
    const std::int64_t bytes = Fixture::allocatedBytes(dir / "Projects/notes.bin");
    ASSERT_GT(bytes, 0);
    ASSERT_LT(bytes, DiskScanner::kSmallFileBytes);
    const DiskNode tree = DiskScanner::scan(dir.path());
    // Both files count toward the total. The one under Projects folds into its folder's size and
    // leaves Projects without children, while the same-sized file under Downloads keeps its own
    // node, so the folding depends on the folder.
    EXPECT_EQ(tree.size, 2 * bytes);
    const DiskNode* projects = find(tree, dir / "Projects");
    ASSERT_NE(projects, nullptr);
    EXPECT_EQ(projects->size, bytes);
    EXPECT_TRUE(projects->children.empty());
    const DiskNode* kept = find(tree, dir / "Downloads/notes.bin");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->size, bytes);
    EXPECT_FALSE(kept->isDir);
    ScanReference::expectLikeReference(dir.path());
}

// With 100 files of 1 MiB, 80 are kept and one remainder node is added, giving 81 children. The
// remainder is named "+ 20 more", weighs 20 MiB, has a path ending in "__rest__", kind other and
// no time, and the folder's size still covers all 100 MiB.
TEST(DiskScanner, EightyChildrenAndTheRemainder) {
    TempDir dir;
    for (int i = 0; i < 100; ++i)
        Fixture::writeFile(dir / ("many/file" + std::to_string(i) + ".bin"), kMiB);
    const DiskNode tree = DiskScanner::scan(dir.path());
    const DiskNode* many = find(tree, dir / "many");
    ASSERT_NE(many, nullptr);
    ASSERT_EQ(many->children.size(), 81u);
    // The remainder node is the last child.
    const DiskNode& rest = many->children.back();
    EXPECT_EQ(rest.name, "+ 20 more");
    EXPECT_EQ(rest.size, 20 * kMiB);
    EXPECT_FALSE(rest.isDir);
    EXPECT_EQ(rest.kind, FileKind::other);
    EXPECT_EQ(rest.path, dir / "many/__rest__");
    EXPECT_FALSE(rest.mtime.has_value());
    EXPECT_EQ(many->size, 100 * kMiB);
}

// There are 80 files of distinct nonzero sizes, and an empty folder would be the 81st child. Since
// it holds no bytes, no remainder node is made and the empty folder is absent from the tree.
TEST(DiskScanner, EmptyEightyFirstChildGivesNoRemainder) {
    TempDir dir;
    for (int i = 0; i < 80; ++i)
        Fixture::writeFile(dir / ("f/file" + std::to_string(i) + ".bin"), 300 * 1024 + i * 4096);
    Fixture::makeDirs(dir / "f/empty");
    const DiskNode tree = DiskScanner::scan(dir.path());
    const DiskNode* folder = find(tree, dir / "f");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->children.size(), 80u);
    EXPECT_EQ(find(tree, dir / "f/empty"), nullptr);
}

// Thirteen nested folders put the file 14 levels below the root. The tree stops 12 levels down,
// but the root and each of those 12 folders carry the file's full byte count, and the lowest kept
// folder is a childless directory.
TEST(DiskScanner, DepthLimitKeepsTheBytes) {
    TempDir dir;
    std::string path = dir.path();
    for (int depth = 1; depth <= 13; ++depth)
        path += "/d" + std::to_string(depth);
    Fixture::writeFile(path + "/deep.bin", 300 * 1024); // at depth 14
    const std::int64_t bytes = Fixture::allocatedBytes(path + "/deep.bin");
    const DiskNode tree = DiskScanner::scan(dir.path());
    EXPECT_EQ(tree.size, bytes);
    EXPECT_EQ(depthOf(tree), 12u);
    const DiskNode* node = &tree;
    for (int depth = 1; depth <= 12; ++depth) {
        ASSERT_EQ(node->children.size(), 1u) << depth;
        node = &node->children.front();
        EXPECT_EQ(node->size, bytes);
    }
    EXPECT_TRUE(node->isDir);
    EXPECT_TRUE(node->children.empty());
    ScanReference::expectLikeReference(dir.path());
}

// The prefix ends with a slash, so it excludes Movies but not MoviesOld, whose name merely starts
// with the same letters. The tree total is then MoviesOld's file alone.
TEST(DiskScanner, ExcludedPrefixesAndTheirNeighbours) {
    TempDir dir;
    Fixture::writeFile(dir / "Movies/clip.mp4", 400 * 1024);
    Fixture::writeFile(dir / "MoviesOld/clip.mp4", 400 * 1024);
    DiskScanner::ScanOptions options;
    options.extraPrefixes = {dir / "Movies/"};
    const DiskNode tree = DiskScanner::scan(dir.path(), options);
    EXPECT_EQ(find(tree, dir / "Movies"), nullptr);
    ASSERT_NE(find(tree, dir / "MoviesOld/clip.mp4"), nullptr);
    EXPECT_EQ(tree.size, Fixture::allocatedBytes(dir / "MoviesOld/clip.mp4"));
    ScanReference::expectLikeReference(dir.path(), options);
}

// The entry name is lowercased before suffix matching, but the suffix is not. So ".tmp" skips
// "Cache.TMP", while ".TMP" matches nothing and keeps it. extraNames compares whole names and
// skips "keep.bin".
TEST(DiskScanner, SuffixesMatchTheLowercasedName) {
    TempDir dir;
    Fixture::writeFile(dir / "Cache.TMP", 300 * 1024);
    Fixture::writeFile(dir / "keep.bin", 300 * 1024);
    DiskScanner::ScanOptions lower;
    lower.extraSuffixes = {".tmp"};
    const DiskNode skipped = DiskScanner::scan(dir.path(), lower);
    EXPECT_EQ(find(skipped, dir / "Cache.TMP"), nullptr);
    EXPECT_EQ(skipped.size, Fixture::allocatedBytes(dir / "keep.bin"));
    DiskScanner::ScanOptions upper;
    upper.extraSuffixes = {".TMP"};
    EXPECT_NE(find(DiskScanner::scan(dir.path(), upper), dir / "Cache.TMP"), nullptr);
    DiskScanner::ScanOptions names;
    names.extraNames = {"keep.bin"};
    EXPECT_EQ(find(DiskScanner::scan(dir.path(), names), dir / "keep.bin"), nullptr);
}

TEST(DiskScanner, SkipNamesAndThisPlatformsTrash) {
    TempDir dir;
    // XDG_DATA_HOME points the user trash at a folder inside the temp dir. It is set before the
    // scan and unset after it, so the scan sees that location and home/.local/share/Trash is
    // skipped.
    const std::string dataHome = dir / "home/.local/share";
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    Fixture::writeFile(dir / "a/.Trash/x.bin", 300 * 1024);
    Fixture::writeFile(dir / "a/b/Backups.backupdb/x.bin", 300 * 1024);
    Fixture::writeFile(dir / ".Trash-1000/files/x.bin", 300 * 1024);
    Fixture::writeFile(dir / "home/.local/share/Trash/files/x.bin", 300 * 1024);
    Fixture::writeFile(dir / "a/box.trash/kept.bin", 300 * 1024);
    Fixture::writeFile(dir / ".Trash-x/kept.bin", 300 * 1024);
    const DiskNode tree = DiskScanner::scan(dir.path());
    ::unsetenv("XDG_DATA_HOME");
    // ".Trash", "Backups.backupdb" and ".Trash-1000" are skipped wherever they appear, while
    // "box.trash" and ".Trash-x" are kept. The total is therefore the two kept files.
    EXPECT_EQ(find(tree, dir / "a/.Trash"), nullptr);
    EXPECT_EQ(find(tree, dir / "a/b/Backups.backupdb"), nullptr);
    EXPECT_EQ(find(tree, dir / ".Trash-1000"), nullptr);
    EXPECT_EQ(find(tree, dir / "home/.local/share/Trash"), nullptr);
    EXPECT_NE(find(tree, dir / "a/box.trash/kept.bin"), nullptr);
    EXPECT_NE(find(tree, dir / ".Trash-x/kept.bin"), nullptr);
    EXPECT_EQ(tree.size, 2 * Fixture::allocatedBytes(dir / "a/box.trash/kept.bin"));
}

// The scan dir holds a link to a folder with 2 MiB, a two-link cycle, a link to the parent and a
// link to itself. None of them is followed or counted, so the walk ends despite the cycles and the
// root has size 0 and no children.
TEST(DiskScanner, SymbolicLinksAddNothing) {
    TempDir dir;
    Fixture::writeFile(dir / "big/data.bin", 2 * kMiB);
    Fixture::makeDirs(dir / "scan");
    Fixture::symlink(dir / "big", dir / "scan/link");
    Fixture::symlink("loop2", dir / "scan/loop1");
    Fixture::symlink("loop1", dir / "scan/loop2");
    Fixture::symlink("..", dir / "scan/up");
    Fixture::symlink("self", dir / "scan/self");
    const DiskNode tree = DiskScanner::scan(dir / "scan");
    EXPECT_EQ(tree.size, 0);
    EXPECT_TRUE(tree.children.empty());
    ScanReference::expectLikeReference(dir / "scan");
}

// The root link is followed once: the tree takes the target's path and name, "real", not "alias".
TEST(DiskScanner, RootSymlinkIsResolvedOnce) {
    TempDir dir;
    Fixture::writeFile(dir / "real/data.bin", 300 * 1024);
    Fixture::symlink(dir / "real", dir / "alias");
    const DiskNode tree = DiskScanner::scan(dir / "alias");
    EXPECT_EQ(tree.path, dir / "real");
    EXPECT_EQ(tree.name, "real");
    EXPECT_NE(find(tree, dir / "real/data.bin"), nullptr);
}

// The photo library and Tool.app each become a leaf. Each one's size is the larger of its
// contents' sum and the folder's own allocation, and the link inside the library adds nothing. The
// .app gets kind app, while the library gets kind folder.
TEST(DiskScanner, PackagesCollapsedAndExpanded) {
    TempDir dir;
    const std::string library = dir / "Photos Library.photoslibrary";
    Fixture::writeFile(library + "/masters/a.jpg", 150 * 1024);
    Fixture::writeFile(library + "/masters/b.jpg", 150 * 1024);
    Fixture::symlink(dir / "elsewhere.bin", library + "/link");
    Fixture::writeFile(dir / "elsewhere.bin", kMiB);
    const std::string tool = dir / "Tool.app";
    Fixture::writeFile(tool + "/Contents/MacOS/tool", 200 * 1024);
    Fixture::writeFile(tool + "/Contents/Widget.app/Contents/w", 300 * 1024);
    const std::int64_t photos = Fixture::allocatedBytes(library + "/masters/a.jpg") +
                                Fixture::allocatedBytes(library + "/masters/b.jpg");
    const std::int64_t toolBytes =
        Fixture::allocatedBytes(tool + "/Contents/MacOS/tool") +
        Fixture::allocatedBytes(tool + "/Contents/Widget.app/Contents/w");

    const DiskNode tree = DiskScanner::scan(dir.path());
    const DiskNode* photosNode = find(tree, library);
    ASSERT_NE(photosNode, nullptr);
    EXPECT_TRUE(photosNode->isDir);
    EXPECT_EQ(photosNode->kind, FileKind::folder);
    EXPECT_TRUE(photosNode->children.empty());
    EXPECT_EQ(photosNode->size, std::max(photos, Fixture::allocatedBytes(library)));
    const DiskNode* toolNode = find(tree, tool);
    ASSERT_NE(toolNode, nullptr);
    EXPECT_EQ(toolNode->kind, FileKind::app);
    EXPECT_TRUE(toolNode->children.empty());
    EXPECT_EQ(toolNode->size, std::max(toolBytes, Fixture::allocatedBytes(tool)));
    ScanReference::expectLikeReference(dir.path());

    // With expandPackages, Tool.app here still has no children, and its size is the contents' sum
    // alone, without the maximum taken against the folder's own allocation.
    DiskScanner::ScanOptions expand;
    expand.expandPackages = true;
    const DiskNode expanded = DiskScanner::scan(dir.path(), expand);
    const DiskNode* toolExpanded = find(expanded, tool);
    ASSERT_NE(toolExpanded, nullptr);
    EXPECT_TRUE(toolExpanded->children.empty());
    EXPECT_EQ(toolExpanded->size, toolBytes);
    ScanReference::expectLikeReference(dir.path(), expand);

    // Rooted at the package itself, the root has kind app. With expansion, the nested Widget.app
    // is a childless node of kind app. Without expansion, the rooted package is childless and its
    // size is the contents' sum.
    const DiskNode rootedExpanded = DiskScanner::scan(tool, expand);
    EXPECT_EQ(rootedExpanded.kind, FileKind::app);
    const DiskNode* widget = find(rootedExpanded, tool + "/Contents/Widget.app");
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->children.empty());
    EXPECT_EQ(widget->kind, FileKind::app);
    ScanReference::expectLikeReference(tool, expand);
    const DiskNode rooted = DiskScanner::scan(tool);
    EXPECT_TRUE(rooted.children.empty());
    EXPECT_EQ(rooted.size, toolBytes);
}

// Plain files named like packages are still marked as directories. "Odd.app" gets kind app, and
// "disk.SparseBundle" gets kind folder.
TEST(DiskScanner, FilesNamedLikePackagesAreFolders) {
    TempDir dir;
    Fixture::writeFile(dir / "Odd.app", 4096);
    Fixture::writeFile(dir / "disk.SparseBundle", 4096);
    const DiskNode tree = DiskScanner::scan(dir.path());
    const DiskNode* odd = find(tree, dir / "Odd.app");
    ASSERT_NE(odd, nullptr);
    EXPECT_TRUE(odd->isDir);
    EXPECT_EQ(odd->kind, FileKind::app);
    const DiskNode* disk = find(tree, dir / "disk.SparseBundle");
    ASSERT_NE(disk, nullptr);
    EXPECT_EQ(disk->kind, FileKind::folder);
    ScanReference::expectLikeReference(dir.path());
}

TEST(DiskScanner, NewestModificationTimeBelow) {
    TempDir dir;
    Fixture::writeFile(dir / "a/old.bin", 300 * 1024);
    Fixture::writeFile(dir / "a/b/new.bin", 10);
    // Each first timespec uses UTIME_OMIT to leave the access time alone; only the second one, the
    // modification time, is set. Seconds and nanoseconds become fractional seconds: 1700000000 s
    // and 500000000 ns give 1700000000.5.
    const timespec old[2] = {{0, UTIME_OMIT}, {1000000000, 250000000}};
    const timespec newer[2] = {{0, UTIME_OMIT}, {1700000000, 500000000}};
    const timespec folder[2] = {{0, UTIME_OMIT}, {1200000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "a/old.bin").c_str(), old, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "a/b/new.bin").c_str(), newer, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "a/b").c_str(), folder, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "a").c_str(), folder, 0), 0);
    const DiskNode tree = DiskScanner::scan(dir.path());
    ASSERT_TRUE(tree.mtime.has_value());
    // A folder reports the newest time below it rather than its own: a/b and the root report
    // new.bin's time, not 1200000000 or the temp dir's creation time.
    EXPECT_DOUBLE_EQ(*tree.mtime, 1700000000.5);
    const DiskNode* file = find(tree, dir / "a/old.bin");
    ASSERT_NE(file, nullptr);
    EXPECT_DOUBLE_EQ(file->mtime.value_or(0), 1000000000.25);
    EXPECT_DOUBLE_EQ(find(tree, dir / "a/b")->mtime.value_or(0), 1700000000.5);
    ScanReference::expectLikeReference(dir.path());
}

// A second hard link to the same inode is counted again, doubling the total.
TEST(DiskScanner, HardLinksCountEachTime) {
    TempDir dir;
    Fixture::writeFile(dir / "one.bin", 300 * 1024);
    ASSERT_EQ(::link((dir / "one.bin").c_str(), (dir / "two.bin").c_str()), 0);
    const DiskNode tree = DiskScanner::scan(dir.path());
    EXPECT_EQ(tree.size, 2 * Fixture::allocatedBytes(dir / "one.bin"));
}

// Opening a FIFO could block, and a socket cannot be opened as a file. The tree total equals the
// odd-named file alone, so both add nothing. The socket is bound only when its path fits in
// sun_path.
TEST(DiskScanner, FifosSocketsAndOddNamesAreNeverOpened) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir / "sock";
    if (socketPath.size() < sizeof address.sun_path) {
        std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
        ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    const std::string odd = dir / "caf\xe9-\xff.bin"; // Latin-1 bytes: not UTF-8
    Fixture::writeFile(odd, 300 * 1024);
    const DiskNode tree = DiskScanner::scan(dir.path());
    ::close(sock);
    EXPECT_EQ(tree.size, Fixture::allocatedBytes(odd));
    const DiskNode* node = find(tree, odd);
    ASSERT_NE(node, nullptr);
    // The name is kept byte for byte, not converted or replaced.
    EXPECT_EQ(node->name, "caf\xe9-\xff.bin");
    ScanReference::expectLikeReference(dir.path());
}

// A missing root gives a directory node named after its last component, with size 0 and no
// children. It sends exactly one event, the percentage 1.0, and no texts. A regular file given as
// root yields a node without children.
TEST(DiskScanner, MissingRootGivesAnEmptyNode) {
    TempDir dir;
    std::vector<ScanReference::Event> events;
    const DiskNode tree = DiskScanner::scan(dir / "missing", ScanReference::recording(events));
    EXPECT_EQ(tree.name, "missing");
    EXPECT_EQ(tree.size, 0);
    EXPECT_TRUE(tree.isDir);
    EXPECT_TRUE(tree.children.empty());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (ScanReference::Event{false, "", 1.0}));
    Fixture::writeFile(dir / "file", 10);
    EXPECT_TRUE(DiskScanner::scan(dir / "file").children.empty());
}

// A folder that cannot be opened keeps its node with size 0; in a folder that can be
// listed but not searched, the entries have no values: no folders, 0 bytes, no time.
TEST(DiskScanner, UnreadableFoldersKeepTheirNode) {
    TempDir dir;
    // Mode 0755 lets the unprivileged run enter the temp dir. "closed" (mode 0) cannot be opened,
    // "unlisted" (0111) can be entered but not listed, and "unsearchable" (0444) can be listed but
    // not entered, so its entries cannot be examined.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    Fixture::writeFile(dir / "closed/inside.bin", 300 * 1024);
    Fixture::writeFile(dir / "unlisted/inside.bin", 300 * 1024);
    Fixture::writeFile(dir / "unsearchable/file.bin", 300 * 1024);
    Fixture::writeFile(dir / "unsearchable/sub/file.bin", 300 * 1024);
    Fixture::writeFile(dir / "open/inside.bin", 300 * 1024);
    ASSERT_EQ(::chmod((dir / "closed").c_str(), 0), 0);
    ASSERT_EQ(::chmod((dir / "unlisted").c_str(), 0111), 0);
    ASSERT_EQ(::chmod((dir / "unsearchable").c_str(), 0444), 0);
    const std::int64_t open = Fixture::allocatedBytes(dir / "open/inside.bin");
    // The scan runs without privileges, because privileges would bypass these modes. Its tree and
    // events must also match the reference scan, and the test is skipped when privileges cannot be
    // dropped.
    const auto result = withoutPrivileges([&] {
        std::vector<ScanReference::Event> events;
        const DiskNode tree = DiskScanner::scan(dir.path(), ScanReference::recording(events));
        const ScanReference::Result expected = ScanReference::scan(dir.path(), {});
        const DiskNode* closed = find(tree, dir / "closed");
        const DiskNode* unlisted = find(tree, dir / "unlisted");
        const DiskNode* unsearchable = find(tree, dir / "unsearchable");
        return tree.size == open && closed && closed->size == 0 && unlisted &&
               unlisted->size == 0 && unsearchable && unsearchable->size == 0 &&
               unsearchable->children.empty() &&
               ScanReference::canonical(tree) == ScanReference::canonical(expected.tree) &&
               events == expected.events;
    });
    if (!result) GTEST_SKIP() << "cannot run without privileges here";
    EXPECT_TRUE(*result);
}

// Scans "/" with nearly every top-level name in extraNames, leaving "etc" and the names from
// skipRootNames. Those root-only names must be absent from the tree while "etc" remains. Proc must
// still appear in a progress text, so a skipped root name is still announced.
TEST(DiskScanner, RootOnlyNamesOfThisPlatform) {
    // "/" with every top-level name but a few skipped by name, so the walk stays small.
    std::set<std::string> others;
    for (const char* name : {"bin", "boot", "home", "lib", "lib32", "lib64", "libx32", "opt",
                             "root", "sbin", "srv", "usr", "var", "work", "snap"})
        others.insert(name);
    DIR* rootDir = ::opendir("/");
    ASSERT_NE(rootDir, nullptr);
    while (const dirent* entry = ::readdir(rootDir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name != "etc" &&
            !DiskScanner::skipRootNames().count(name))
            others.insert(name);
    }
    ::closedir(rootDir);
    std::vector<ScanReference::Event> events;
    DiskScanner::ScanOptions options = ScanReference::recording(events);
    options.extraNames = others;
    const DiskNode tree = DiskScanner::scan("/", options);
    // The root of "/" is named "Macintosh HD", and its events end with the percentage 1.0 and then
    // "Building map…".
    EXPECT_EQ(tree.name, "Macintosh HD");
    EXPECT_EQ(tree.path, "/");
    for (const std::string name :
         {"dev", "proc", "sys", "run", "tmp", "media", "mnt", "lost+found"})
        EXPECT_EQ(find(tree, "/" + name), nullptr) << name;
    EXPECT_NE(find(tree, "/etc"), nullptr);
    bool toldProc = false;
    for (const ScanReference::Event& event : events)
        toldProc = toldProc || (event.isText && event.text.ends_with("%  proc"));
    EXPECT_TRUE(toldProc);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.back().text, "Building map…");
    EXPECT_EQ(events[events.size() - 2], (ScanReference::Event{false, "", 1.0}));
}

// The same root-only names below a root other than "/" are walked like any other folder.
TEST(DiskScanner, RootOnlyNamesAreWalkedBelowOtherRoots) {
    TempDir dir;
    Fixture::writeFile(dir / "proc/data.bin", 300 * 1024);
    Fixture::writeFile(dir / "dev/data.bin", 300 * 1024);
    const DiskNode tree = DiskScanner::scan(dir.path());
    EXPECT_NE(find(tree, dir / "proc/data.bin"), nullptr);
    EXPECT_NE(find(tree, dir / "dev/data.bin"), nullptr);
}

} // namespace
