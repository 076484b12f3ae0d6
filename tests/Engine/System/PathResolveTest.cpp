// SPDX-License-Identifier: MIT
#include "Engine/System/PathResolve.hpp"
#include "Engine/Scan/DiskScanner.hpp"
#include "Engine/Scan/ScanRules.hpp"

#include "support/TempDir.hpp"

#include <gtest/gtest.h>

namespace {

using Parts = std::vector<std::string>;

// lastComponent ignores a trailing slash and gives "/" for the root. deletingLastComponent never
// goes above "/", so "/a" and "/" both give "/".
TEST(PathResolve, ComponentsOfPaths) {
    EXPECT_EQ(PathResolve::lastComponent("/a/b/"), "b");
    EXPECT_EQ(PathResolve::lastComponent("/"), "/");
    EXPECT_EQ(PathResolve::deletingLastComponent("/a/b"), "/a");
    EXPECT_EQ(PathResolve::deletingLastComponent("/a"), "/");
    EXPECT_EQ(PathResolve::deletingLastComponent("/"), "/");
}

// Paths through link resolve to real. The part that does not exist, missing/x, is kept as spelled
// after the resolved prefix. "." segments and doubled and trailing slashes are removed.
TEST(PathResolve, ResolvesExistingPrefixAndKeepsTheRest) {
    TempDir dir;
    Fixture::makeDirs(dir / "real/inner");
    Fixture::symlink(dir / "real", dir / "link");
    EXPECT_EQ(PathResolve::resolvingSymlinks(dir / "link/inner"), dir / "real/inner");
    EXPECT_EQ(PathResolve::resolvingSymlinks(dir / "link/missing/x"), dir / "real/missing/x");
    EXPECT_EQ(PathResolve::resolvingSymlinks(dir.path() + "/./real//inner/"), dir / "real/inner");
}

// Gives the components of the second path below the first. Equal paths give an empty list, and a
// path not below gives nullopt. ab/c is not under a despite the shared letter, and the alias link
// is resolved before comparing.
TEST(DiskScanner, RelativeParts) {
    EXPECT_EQ(DiskScanner::relativeParts("/", "/usr/lib"), (Parts{"usr", "lib"}));
    TempDir dir;
    Fixture::makeDirs(dir / "a/b");
    Fixture::makeDirs(dir / "ab/c");
    Fixture::symlink(dir / "a", dir / "alias");
    EXPECT_EQ(DiskScanner::relativeParts(dir / "a", dir / "ab/c"), std::nullopt);
    EXPECT_EQ(DiskScanner::relativeParts(dir / "a", dir / "a"), Parts{});
    EXPECT_EQ(DiskScanner::relativeParts(dir / "alias", dir / "a/b"), (Parts{"b"}));
}

// Prefixes match whole components and are case-sensitive. The trailing slash on the Movies prefix
// still lets it match the folder itself. The empty prefix matches nothing here, while "/" matches
// every path.
TEST(QuorInsights, ExcludedPrefixes) {
    const std::vector<std::string> prefixes{"", "/Users/a/Movies/"};
    EXPECT_TRUE(QuorInsights::isExcluded("/Users/a/Movies", prefixes));
    EXPECT_TRUE(QuorInsights::isExcluded("/Users/a/Movies/x/y", prefixes));
    EXPECT_FALSE(QuorInsights::isExcluded("/Users/a/MoviesOld", prefixes));
    EXPECT_FALSE(QuorInsights::isExcluded("/Users/a/movies", prefixes));
    EXPECT_TRUE(QuorInsights::isExcluded("/anything", {"/"}));
    EXPECT_FALSE(QuorInsights::isExcluded("/anything", {}));
}

} // namespace
