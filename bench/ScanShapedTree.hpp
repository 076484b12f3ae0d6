// SPDX-License-Identifier: MIT
#pragma once

// A generated tree shaped like a scan, the same for every run: 200,000 nodes by default,
// depth up to 12, at most 80 children per folder plus a remainder entry, children largest
// first, paths of roughly 60-120 bytes, one mtime in ten absent. Shared by the
// benchmarks that need a large map.
#include "Engine/Tree/DiskNode.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <string>
#include <utility>

// Each object owns one seeded generator, and nodes is the total count including the root.
class ScanShapedTree {
public:
    explicit ScanShapedTree(int nodes = 200000)
        : nodes_(nodes) {}

    // Resets the budget but not the generator, so a second make() on the same object continues the
    // random stream and builds a different tree.
    DiskNode make() {
        DiskNode root{"annika", "/home/annika", 0, true, FileKind::folder, {}, 1.7e9};
        // The root counts as one node. With nodes at 1 the budget is 0 and fill returns at once,
        // leaving the root alone with size 0.
        budget_ = nodes_ - 1;
        fill(root, 0);
        return root;
    }

private:
    static constexpr int kMaxDepth = 12;
    static constexpr int kMaxChildren = 80;
    static constexpr std::array<const char*, 24> kWords{
        "Projects",  "Documents", "Archive",   "Photos",   "library",   "src",
        "resources", "build",     "vendor",    "packages", "assets",    "Invoices",
        "2023",      "reports",   "thumbnail", "module",   "component", "backup",
        "Downloads", "site",      "cache",     "config",   "release",   "drafts"};
    static constexpr std::array<std::pair<const char*, FileKind>, 10> kExtensions{
        {{".jpg", FileKind::image},
         {".png", FileKind::image},
         {".mov", FileKind::video},
         {".pdf", FileKind::document},
         {".docx", FileKind::document},
         {".cpp", FileKind::code},
         {".js", FileKind::code},
         {".zip", FileKind::archive},
         {".dmg", FileKind::disk},
         {".bin", FileKind::other}}};

    std::string word() { return kWords[rng_() % kWords.size()]; }

    // Adds "_" and a second word one time in four, and "-" and a number below 1000 one time in
    // three. File names always end in one of the ten extensions, so kindOf finds a match.
    std::string name(bool folder) {
        std::string text = word();
        if (rng_() % 4 == 0) text.append("_").append(word());
        if (rng_() % 3 == 0) text.append("-").append(std::to_string(rng_() % 1000));
        if (!folder) text += kExtensions[rng_() % kExtensions.size()].first;
        return text;
    }

    // The first listed extension the name ends with wins; other when none matches.
    static FileKind kindOf(const std::string& fileName) {
        for (const auto& [extension, kind] : kExtensions)
            if (fileName.ends_with(extension)) return kind;
        return FileKind::other;
    }

    std::optional<double> mtime() {
        // One draw in ten gives no mtime; the rest lie from 1.5e9 up to below 1.7e9, with a
        // fraction in thousandths.
        if (rng_() % 10 == 0) return std::nullopt;
        return 1.5e9 + static_cast<double>(rng_() % 200000000) + (rng_() % 1000) / 1000.0;
    }

    // Pre-order, so the budget runs out in the last subtrees as a capped scan would.
    void fill(DiskNode& folder, int depth) {
        if (depth >= kMaxDepth || budget_ <= 0) return;
        // Draws 1 to 80 children at depths 0-2 and 1 to 40 deeper, which count then cuts to the
        // remaining budget.
        const int wanted = 1 + static_cast<int>(rng_() % (depth < 3 ? kMaxChildren : 40));
        const int count = std::min(wanted, budget_);
        // The chance that a child is a folder falls with depth: 0.55, then 0.06, then 0.03 from
        // depth 6.
        const double folderShare = depth < 3 ? 0.55 : depth < 6 ? 0.06 : 0.03;
        for (int i = 0; i < count; ++i) {
            const bool isDir = std::uniform_real_distribution<>(0, 1)(rng_) < folderShare;
            std::string childName = name(isDir);
            DiskNode child{childName,
                           folder.path + "/" + childName,
                           static_cast<std::int64_t>(rng_() % (1 << 30)),
                           isDir,
                           isDir ? FileKind::folder : kindOf(childName),
                           {},
                           mtime()};
            folder.children.push_back(std::move(child));
        }
        budget_ -= count;
        // The remainder entry appears only when the draw hit 80, which is possible only above
        // depth 3, and it costs one node of budget.
        if (wanted == kMaxChildren && budget_ > 0) {
            --budget_;
            folder.children.push_back({"+ 212 more",
                                       folder.path + "/__rest__",
                                       4096,
                                       false,
                                       FileKind::other,
                                       {},
                                       std::nullopt});
        }
        // Recursion starts only after every sibling is pushed, so the references into children
        // stay valid while subtrees grow, and siblings spend budget before any grandchild.
        for (DiskNode& child : folder.children)
            if (child.isDir) fill(child, depth + 1);
        // Sorting waits until subtrees are filled because folder sizes still change inside fill;
        // stable keeps generation order among equal sizes.
        std::stable_sort(folder.children.begin(), folder.children.end(),
                         [](const DiskNode& a, const DiskNode& b) { return a.size > b.size; });
        // A non-root folder keeps its own random size and adds its children's, so it is always at
        // least their sum.
        for (const DiskNode& child : folder.children)
            folder.size += child.size;
    }

    int nodes_;
    std::mt19937_64 rng_{20240611};
    int budget_ = 0;
};
