// SPDX-License-Identifier: MIT
#include "Platform/FileMoves.hpp"

#include "support/TempDir.hpp"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// renameNoReplace must refuse any existing destination name, including a dangling symlink and a
// hard link to the source itself. In the hard-link case a plain rename would report success and do
// nothing.
TEST(FileMoves, RenameNeverReplaces) {
    enum class Target { none, file, danglingLink, hardLinkToSource, sourceMissing };
    struct Case {
        Target target;
        int error; // 0: moved
    };
    const Case cases[] = {{Target::none, 0},
                          {Target::file, EEXIST},
                          {Target::danglingLink, EEXIST},
                          {Target::hardLinkToSource, EEXIST},
                          {Target::sourceMissing, ENOENT}};
    for (const Case& c : cases) {
        TempDir dir;
        if (c.target != Target::sourceMissing) Fixture::writeText(dir / "from", "source");
        if (c.target == Target::file) Fixture::writeText(dir / "to", "kept");
        if (c.target == Target::danglingLink) Fixture::symlink("/nonexistent", dir / "to");
        if (c.target == Target::hardLinkToSource) {
            ASSERT_EQ(::link((dir / "from").c_str(), (dir / "to").c_str()), 0);
        }

        // errno is cleared first, so a value read after a failure comes from this call.
        errno = 0;
        const bool moved = FileMoves::renameNoReplace(AT_FDCWD, (dir / "from").c_str(), AT_FDCWD,
                                                      (dir / "to").c_str());
        const int error = errno;
        EXPECT_EQ(moved, c.error == 0) << static_cast<int>(c.target);
        if (c.error != 0) {
            EXPECT_EQ(error, c.error);
        }
        // The dangling-link and hard-link cases have no text to check at "to". Only a move, or a
        // refused move onto a file, leaves known content there.
        const std::string left = c.target == Target::none   ? "source"
                                 : c.target == Target::file ? "kept"
                                                            : "";
        if (!left.empty()) {
            EXPECT_EQ(Fixture::readText(dir / "to"), left);
        }
        // A refused move onto a hard link must leave the source name in place.
        if (c.target == Target::hardLinkToSource) {
            EXPECT_TRUE(Fixture::exists(dir / "from"));
        }
    }
}

} // namespace
