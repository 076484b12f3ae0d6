// SPDX-License-Identifier: MIT
#include "Engine/Reclaim/ReclaimSelection.hpp"

#include <gtest/gtest.h>

namespace {

using ReclaimSelection::Candidate;

// countedBytes skips any candidate that lies inside another candidate's folder, whatever the
// order; a folder match needs a separator after the prefix, and a repeated path keeps its first
// size.
TEST(ReclaimSelection, CountsEachByteOnce) {
    struct Case {
        const char* what;
        std::vector<Candidate> candidates;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"nothing", {}, 0},
        {"a folder and a place inside it",
         {{"/h/.gradle/caches", 70}, {"/h/.gradle", 100}, {"/h/other", 5}},
         105},
        {"the same path twice counts its first size",
         {{"/h/.cache/pip", 30}, {"/h/.cache/pip", 31}},
         30},
        {"a shared prefix is not a folder", {{"/h/a b", 1}, {"/h/a", 2}, {"/h/ab", 4}}, 7},
        {"deeply nested", {{"/h/a/b/c/d", 1}, {"/h/a/b", 2}, {"/h/a/b/c", 4}}, 2},
        {"the root holds everything", {{"/", 9}, {"/x", 5}}, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReclaimSelection::countedBytes(c.candidates), c.expected) << c.what;
}

// outermost removes paths that lie inside another given path; "/h/.gradle x" survives because a
// shared prefix without a separator does not make a folder.
TEST(ReclaimSelection, MovesTheOutermostPaths) {
    EXPECT_EQ(ReclaimSelection::outermost({"/h/.gradle/caches", "/h/.gradle", "/h/.gradle x",
                                           "/h/a/b/c", "/h/a/b", "/h/z"}),
              (std::vector<std::string>{"/h/.gradle", "/h/.gradle x", "/h/a/b", "/h/z"}));
    EXPECT_TRUE(ReclaimSelection::outermost({}).empty());
}

} // namespace
