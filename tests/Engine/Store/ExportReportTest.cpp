// SPDX-License-Identifier: MIT
#include "Engine/Store/ExportReport.hpp"
#include "Engine/Store/DiskNodeJson.hpp"
#include "Engine/System/Utf8.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The root contains a folder holding a file with a bad byte in its name, plus a remainder-style
// leaf without mtime.
TEST(ExportReport, PrettyTextWithSortedKeysAndOneFinalLineFeed) {
    DiskNode root{"r", "/r", 30, true, FileKind::folder, {}, 1.7e9};
    root.children.push_back(
        {"sub",
         "/r/sub",
         20,
         true,
         FileKind::folder,
         {{"deep\xFF", "/r/sub/deep\xFF", 20, false, FileKind::image, {}, 1.5e9}},
         std::nullopt});
    root.children.push_back({"+ 2 more", "/r/__rest__", 10, false, FileKind::other, {}, {}});
    const std::string text = ExportReport::json(root);

    EXPECT_EQ(text.front(), '{');
    // Exactly one line feed ends the text: it ends in "}\n" and not in a blank line.
    ASSERT_TRUE(text.ends_with("}\n"));
    EXPECT_FALSE(text.ends_with("\n\n"));
    EXPECT_TRUE(Utf8::isValid(text));
    // Unlike DiskNodeJson::encode, the export writes the bad byte as the replacement bytes.
    EXPECT_NE(text.find("deep\xEF\xBF\xBD"), std::string::npos);
    // Every object, nested ones included, lists its keys in sorted order.
    std::vector<std::string> keys;
    // Each key is found by locating the `" : ` separator and going back to the quote that opens
    // the key.
    for (std::size_t at = text.find("\" : "); at != std::string::npos;
         at = text.find("\" : ", at + 1))
        keys.push_back(text.substr(text.rfind('"', at - 1) + 1, at - text.rfind('"', at - 1) - 1));
    // Keys appear in document order. Because "children" sorts first, each object's nested objects
    // are printed before its remaining keys.
    const std::vector<std::string> expected{
        "children",                                                    // root
        "children",                                                    // sub
        "children", "isDir", "kind",  "mtime", "name", "path", "size", // deep
        "isDir",    "kind",  "name",  "path",  "size",                 // sub, no mtime
        "children", "isDir", "kind",  "name",  "path", "size",         // remainder
        "isDir",    "kind",  "mtime", "name",  "path", "size"};        // root
    EXPECT_EQ(keys, expected);
    const auto back = DiskNodeJson::decode(text);
    ASSERT_TRUE(back);
    // The decoder reads the export, and the name keeps the replacement bytes.
    EXPECT_EQ(back->children[0].children[0].name, "deep\xEF\xBF\xBD");
}

TEST(ExportReport, FileNodeHasAnEmptyChildrenArray) {
    const DiskNode leaf{"f", "/f", 1, false, FileKind::other, {}, std::nullopt};
    const std::string text = ExportReport::json(leaf);
    EXPECT_NE(text.find("\"children\" : []"), std::string::npos);
    // A single '{' means the empty children array holds no object.
    EXPECT_EQ(std::count(text.begin(), text.end(), '{'), 1);
    EXPECT_TRUE(text.ends_with("}\n"));
}

} // namespace
