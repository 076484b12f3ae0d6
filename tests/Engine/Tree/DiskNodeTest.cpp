// SPDX-License-Identifier: MIT
#include "Engine/Tree/DiskNode.hpp"

#include <gtest/gtest.h>

TEST(DiskNode, RemainderEntryIsToldByNameAndPath) {
    struct Case {
        const char* name;
        const char* path;
        bool remainder;
    };
    const Case cases[] = {
        {"+ 12 more", "/home/a/__rest__", true},   {"+ 12 more", "/__rest__", true},
        {"__rest__", "/home/a/__rest__", false},   // a real file of that name
        {"+ notes", "/home/a/+ notes", false},     // a real file starting with "+ "
        {"+ 12 more", "/home/a/x__rest__", false}, // not a whole component
        {"+ 12 more", "__rest__", false},
    };
    for (const Case& c : cases) {
        DiskNode node;
        node.name = c.name;
        node.path = c.path;
        EXPECT_EQ(isRemainder(node), c.remainder) << c.name << " at " << c.path;
    }
}
