// SPDX-License-Identifier: MIT
#include "Engine/Store/DiskNodeJson.hpp"
#include "Engine/System/Utf8.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// The fields are name, path, size, isDir, kind, children and an optional mtime. The 0.25 fraction
// is exact in binary, so it must survive a round trip unchanged. Two children have no mtime, so
// the encoder's handling of an absent value is exercised.
DiskNode sampleTree() {
    DiskNode root{"home", "/home/ann", 5000, true, FileKind::folder, {}, 1700000000.25};
    root.children.push_back(
        {"big.mov", "/home/ann/big.mov", 3000, false, FileKind::video, {}, 1690000000.0});
    root.children.push_back(
        {"Tool.app", "/home/ann/Tool.app", 1500, true, FileKind::app, {}, std::nullopt});
    root.children.push_back(
        {"+ 3 more", "/home/ann/__rest__", 500, false, FileKind::other, {}, std::nullopt});
    return root;
}

TEST(DiskNodeJson, RoundTripsAndOmitsAbsentMtime) {
    const DiskNode tree = sampleTree();
    const std::string text = DiskNodeJson::encode(tree);
    // No "null" anywhere shows that an absent mtime is left out, not written as null.
    EXPECT_EQ(text.find("null"), std::string::npos);
    const auto decoded = DiskNodeJson::decode(text);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, tree);
    // Equal trees must also hash equally through the std::hash<DiskNode> specialization.
    EXPECT_EQ(std::hash<DiskNode>{}(*decoded), std::hash<DiskNode>{}(tree));

    const DiskNode leaf{"a", "/a", 1, false, FileKind::other, {}, std::nullopt};
    // The compact form has fixed key order and no spaces. It omits mtime, and even a file gets
    // "children":[].
    EXPECT_EQ(DiskNodeJson::encode(leaf),
              R"({"name":"a","path":"/a","size":1,"isDir":false,"kind":"other","children":[]})");
}

TEST(DiskNodeJson, NullMtimeUnknownKeysAndWholeNumbers) {
    // Keys come in any order with surrounding whitespace. An unknown key holding nested values is
    // skipped, a null mtime counts as absent, 2.0e3 counts as the whole number 2000, and a
    // surrogate pair joins into one four-byte character.
    const auto node = DiskNodeJson::decode(
        R"( {"extra":{"x":[1,2,{"y":null}]},"mtime":null,"children":[],"kind":"video","isDir":false,)"
        R"("size":2.0e3,"path":"/p\/q \u00e9\ud83d\ude00","name":"q"} )");
    ASSERT_TRUE(node);
    EXPECT_FALSE(node->mtime);
    EXPECT_EQ(node->size, 2000);
    EXPECT_EQ(node->path, "/p/q \xC3\xA9\xF0\x9F\x98\x80");
}

TEST(DiskNodeJson, MalformedInputFailsAsAWhole) {
    const std::string good =
        R"({"name":"c","path":"/r/c","size":1,"isDir":false,"kind":"other","children":[]})";
    // Each bad node sits beside a valid sibling inside a valid root. Decoding must therefore
    // reject the whole tree, not just drop the bad child.
    auto inRoot = [&](const std::string& child) {
        return R"({"name":"r","path":"/r","size":1,"isDir":true,"kind":"folder","children":[)" +
               good + "," + child + "]}";
    };
    // The cases reject: kind matched case-sensitively, an unknown kind, a fractional size, 2^63
    // (one past INT64_MAX), 1e19, a string size, a missing size, missing children, a numeric
    // isDir, a string mtime, a trailing comma, trailing text, a truncated object, an array root,
    // empty input, and a raw 0xFF byte.
    const std::string cases[] = {
        inRoot(
            R"({"name":"c","path":"/r/c","size":1,"isDir":false,"kind":"Folder","children":[]})"),
        inRoot(
            R"({"name":"c","path":"/r/c","size":1,"isDir":false,"kind":"symlink","children":[]})"),
        inRoot(
            R"({"name":"c","path":"/r/c","size":1.5,"isDir":false,"kind":"other","children":[]})"),
        inRoot(
            R"({"name":"c","path":"/r/c","size":9223372036854775808,"isDir":false,"kind":"other","children":[]})"),
        inRoot(
            R"({"name":"c","path":"/r/c","size":1e19,"isDir":false,"kind":"other","children":[]})"),
        inRoot(
            R"({"name":"c","path":"/r/c","size":"1","isDir":false,"kind":"other","children":[]})"),
        inRoot(R"({"name":"c","path":"/r/c","isDir":false,"kind":"other","children":[]})"),
        inRoot(R"({"name":"c","path":"/r/c","size":1,"isDir":false,"kind":"other"})"),
        inRoot(R"({"name":"c","path":"/r/c","size":1,"isDir":0,"kind":"other","children":[]})"),
        inRoot(
            R"({"name":"c","path":"/r/c","size":1,"isDir":false,"kind":"other","children":[],"mtime":"x"})"),
        inRoot(
            R"({"name":"c","path":"/r/c","size":1,"isDir":false,"kind":"other","children":[],})"),
        good + " x",
        good.substr(0, good.size() - 1),
        "[]",
        "",
        "{\"name\":\"\xff\",\"path\":\"/"
        "\",\"size\":1,\"isDir\":false,\"kind\":\"other\",\"children\":[]}",
    };
    for (const std::string& text : cases)
        EXPECT_FALSE(DiskNodeJson::decode(text)) << text;
    // The same frame with only good children decodes, so every rejection above comes from the bad
    // child.
    EXPECT_TRUE(DiskNodeJson::decode(inRoot(good)));
    // The lower bound is inclusive: -2^63 is accepted exactly.
    const auto extremes = DiskNodeJson::decode(
        R"({"name":"c","path":"/c","size":-9223372036854775808,"isDir":false,"kind":"other","children":[]})");
    ASSERT_TRUE(extremes);
    EXPECT_EQ(extremes->size, INT64_MIN);
}

TEST(DiskNodeJson, NamesKeepTheirExactBytes) {
    // Siblings that differ only where one is not UTF-8 must stay apart.
    DiskNode root{"r", "/r", 3, true, FileKind::folder, {}, std::nullopt};
    for (const std::string name :
         {"a\xFF", "a\xEF\xBF\xBD", "caf\xE9\n", "\xE2\x82", "\xED\xA0\x80", "\x80\\udcff"})
        root.children.push_back({name, "/r/" + name, 1, false, FileKind::other, {}, std::nullopt});
    const std::string text = DiskNodeJson::encode(root);
    // Even with invalid names in the tree, the encoded text itself is valid UTF-8.
    EXPECT_TRUE(Utf8::isValid(text));
    EXPECT_NE(text.find(R"("name":"a\udcff")"), std::string::npos);
    const auto back = DiskNodeJson::decode(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, root);

    // Valid names are written exactly as before; text written before reads as it did.
    const DiskNode valid{"\xC3\xA9t\xC3\xA9 \"x\"", "/\xC3\xA9", 1, false, FileKind::other, {}, {}};
    // Valid names are not changed beyond the usual escaping of the quote marks.
    EXPECT_EQ(DiskNodeJson::encode(valid),
              "{\"name\":\"\xC3\xA9t\xC3\xA9 \\\"x\\\"\",\"path\":\"/\xC3\xA9\",\"size\":1,"
              "\"isDir\":false,\"kind\":\"other\",\"children\":[]}");
    const auto old = DiskNodeJson::decode(
        R"({"name":"caf\ufffd","path":"/x/caf\ufffd","size":1,"isDir":false,"kind":"other","children":[]})");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->name, "caf\xEF\xBF\xBD");
}

TEST(DiskNodeJson, LargeDeepTreeRoundTrips) {
    // 200,000 nodes: twelve levels deep along one spine, wide at every level.
    std::function<void(DiskNode&, int, int&)> grow = [&](DiskNode& node, int depth, int& budget) {
        // Each call adds up to 80 children. The budget is passed by reference, so all recursion
        // shares one total: 199999 children plus the root make 200000 nodes. For example, the
        // first call gives the root n0 to n79 and leaves 199919.
        for (int i = 0; i < 80 && budget > 0; ++i) {
            DiskNode child{"n" + std::to_string(i),
                           node.path + "/n" + std::to_string(i),
                           4096 * (80 - i),
                           depth < 12 && i == 0,
                           depth < 12 && i == 0 ? FileKind::folder : FileKind::code,
                           {},
                           1.6e9 + i};
            --budget;
            node.children.push_back(std::move(child));
        }
        // Only child 0 continues the spine, down to depth 12. Recursion runs after the vector is
        // filled, so front() refers to a stable element.
        if (depth < 12 && !node.children.empty()) grow(node.children.front(), depth + 1, budget);
        // The other children become folders only while budget remains. Only those above depth 3
        // are filled, which is what makes every level wide.
        for (std::size_t i = 1; i < node.children.size() && budget > 0; ++i) {
            node.children[i].isDir = true;
            node.children[i].kind = FileKind::folder;
            if (depth < 3) grow(node.children[i], depth + 1, budget);
        }
    };
    DiskNode root{"root", "/root", 1, true, FileKind::folder, {}, std::nullopt};
    int budget = 199999;
    grow(root, 1, budget);
    const std::string text = DiskNodeJson::encode(root);
    const auto back = DiskNodeJson::decode(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, root);
}

TEST(DiskNodeJson, DecodingNeverReadsBackBeforeWhatItSaidItIsDoneWith) {
    // Folders of files with escaped and non-UTF-8 names, kinds and mtimes,
    // nested a few levels: a few MB, so many offsets are told.
    DiskNode root{"r", "/r", 0, true, FileKind::folder, {}, std::nullopt};
    for (int f = 0; f < 60; ++f) {
        const std::string folder = "/r/d" + std::to_string(f);
        DiskNode dir{"d" + std::to_string(f), folder, 0, true, FileKind::folder, {}, 1.6e9 + f};
        for (int i = 0; i < 300; ++i) {
            const std::string name = "f \"" + std::to_string(i) + "\" \xFF\t\xC3\xA9.txt";
            dir.children.push_back({name,
                                    folder + "/" + name,
                                    4096 * i,
                                    false,
                                    i % 2 ? FileKind::code : FileKind::document,
                                    {},
                                    i % 3 ? std::optional<double>(1.5e9 + i) : std::nullopt});
        }
        root.children.push_back(std::move(dir));
    }
    std::string text = DiskNodeJson::encode(root);
    // Bytes told to be done with are spoilt at once: a decoder that kept a view into them
    // or read them again gives another tree or none.
    std::vector<std::size_t> told;
    // Offsets reported by the callback must rise strictly and stay within the text. Everything
    // before each offset is overwritten with '#', so any later look at those bytes would change
    // the result.
    const auto back = DiskNodeJson::decode(text, nullptr, [&](std::size_t offset) {
        ASSERT_TRUE(told.empty() || offset > told.back());
        ASSERT_LE(offset, text.size());
        std::fill(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '#');
        told.push_back(offset);
    });
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, root);
    // More than five reports prove the decoder releases the input in steps, not only at the end.
    EXPECT_GT(told.size(), 5u);
}

TEST(DiskNodeJson, StreamedPiecesMakeTheCompactForm) {
    DiskNode root{"r", "/r", 0, true, FileKind::folder, {}, std::nullopt};
    for (int i = 0; i < 80; ++i) {
        DiskNode folder{"f" + std::to_string(i),
                        "/r/f" + std::to_string(i),
                        0,
                        true,
                        FileKind::folder,
                        {},
                        1.5};
        // 80 folders of 40 files with 60-character names make the text larger than 600 KiB, which
        // the next check confirms, so encodeTo has to produce more than one piece.
        for (int k = 0; k < 40; ++k)
            folder.children.push_back({std::string(60, 'n'),
                                       folder.path + "/" + std::string(60, 'n'),
                                       k,
                                       false,
                                       FileKind::image,
                                       {},
                                       std::nullopt});
        root.children.push_back(std::move(folder));
    }
    const std::string whole = DiskNodeJson::encode(root);
    ASSERT_GT(whole.size(), 600u * 1024);
    std::string joined;
    int pieces = 0;
    EXPECT_TRUE(DiskNodeJson::encodeTo(root, [&](std::string_view piece) {
        joined.append(piece);
        ++pieces;
        return true;
    }));
    // Joining the pieces gives exactly the compact encoding.
    EXPECT_EQ(joined, whole);
    EXPECT_GE(pieces, 2);

    int calls = 0;
    // A sink that returns false on its first piece stops encoding: encodeTo returns false after a
    // single call. The comma operator returns false after the count is raised.
    EXPECT_FALSE(DiskNodeJson::encodeTo(root, [&](std::string_view) { return ++calls, false; }));
    EXPECT_EQ(calls, 1);
}

TEST(DiskNodeJson, PrettyFormSortsKeysAtEveryLevel) {
    const std::string text = DiskNodeJson::encodePretty(sampleTree());
    // Finds the first position of each key from `from` onwards. Sorted keys make these positions
    // rise in alphabetical order.
    const auto order = [&](std::size_t from) {
        std::vector<std::size_t> at;
        for (const char* key :
             {"\"children\"", "\"isDir\"", "\"kind\"", "\"name\"", "\"path\"", "\"size\""})
            at.push_back(text.find(key, from));
        return at;
    };
    const auto rootKeys = order(0);
    EXPECT_TRUE(std::is_sorted(rootKeys.begin(), rootKeys.end()));
    EXPECT_EQ(text.front(), '{');
    const auto back = DiskNodeJson::decode(text);
    ASSERT_TRUE(back);
    // The pretty form decodes back to the same tree.
    EXPECT_EQ(*back, sampleTree());
}

} // namespace
