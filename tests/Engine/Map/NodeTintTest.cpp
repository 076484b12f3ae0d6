// SPDX-License-Identifier: MIT
#include "Engine/Map/NodeTint.hpp"

#include "support/NodeFixture.hpp"

#include <gtest/gtest.h>

#include <limits>

using NodeFixture::file;
using NodeFixture::folder;

namespace {

// A fixed clock in seconds. The tests build modification times as kNow minus a number of days
// times kDay.
constexpr double kNow = 1.7e9;
constexpr double kDay = 86400;
const std::set<std::string> kNoGrowth;

// The expected colour of a node that no enabled filter matches: its own colour at alpha 0.28.
Rgba dim(Rgba colour) {
    colour.alpha = 0.28;
    return colour;
}

// Starts from the full catalog and switches on each filter whose id is listed. Unknown ids are
// ignored, and the other filters stay as the catalog sets them.
std::vector<BloatFilter> filtersOn(std::initializer_list<const char*> ids) {
    std::vector<BloatFilter> filters = BloatFilter::catalog();
    for (BloatFilter& filter : filters)
        for (const char* id : ids)
            if (filter.id == id) filter.enabled = true;
    return filters;
}

DiskNode dated(DiskNode node, std::optional<double> mtime) {
    node.mtime = mtime;
    return node;
}

} // namespace

// Build-type names such as Build, .next and OUT match whatever their case, but only as whole
// names: "builds" and "Build Output" fall back to Theme::folderColor of the name. Files are
// coloured by their kind whatever their name, and a file whose kind is folder takes the first
// folder colour.
TEST(NodeTint, BaseColourOfFoldersAndFiles) {
    struct Case {
        DiskNode node;
        Rgba colour;
    };
    const Case cases[] = {
        {folder("/h/NODE_MODULES", {}), Theme::developer},
        {folder("/h/cache.npm-old", {}), Theme::developer},
        {file("/h/node_modules", 1, FileKind::code), Theme::developer}, // a file: its kind
        {file("/h/node_modules", 1, FileKind::other), Theme::other},
        {folder("/h/DerivedData", {}), Theme::folderPalette[3]},
        {folder("/h/MyXcodeTools.app", {}, 0, FileKind::app), Theme::folderPalette[3]},
        {folder("/h/Build", {}), Theme::folderPalette[7]},
        {folder("/h/.next", {}), Theme::folderPalette[7]},
        {folder("/h/OUT", {}), Theme::folderPalette[7]},
        {folder("/h/builds", {}), Theme::folderColor("builds")},
        {folder("/h/Build Output", {}), Theme::folderColor("Build Output")},
        {folder("/h/Music", {}), Theme::folderPalette[3]}, // by the stored name, not lowered
        {folder("/h/Safari.app", {}, 0, FileKind::app), Theme::accent},
        {file("/h/a.mov", 1, FileKind::video), Theme::video},
        {file("/h/a.dmg", 1, FileKind::disk), (Rgba{168, 85, 247})},
        {file("/h/pkg", 1, FileKind::folder), Theme::folderPalette[0]},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NodeTint::base(c.node), c.colour) << c.node.path;
}

// With the heat map on, only age counts: the grown path and the matching build filter are both
// ignored. The bands change at 7 and 180 days, each boundary belonging to the older band. Future
// times count as fresh, and a missing time gets the unknown colour.
TEST(NodeTint, HeatMapGoesByAgeAlone) {
    const auto filters = filtersOn({"build"});
    const std::set<std::string> grew{"/h/out"};
    struct Case {
        std::optional<double> daysAgo;
        Rgba colour;
    };
    const Case cases[] = {
        {6.9, Theme::success},    {7.0, Theme::accent},         {29.9, Theme::accent},
        {179.9, Theme::warning},  {180, Theme::other},          {-3, Theme::success}, // future
        {-1e300, Theme::success}, {std::nullopt, Theme::other},
    };
    for (const Case& c : cases) {
        const std::optional<double> mtime =
            c.daysAgo ? std::optional(kNow - *c.daysAgo * kDay) : std::nullopt;
        // A grown folder matching an enabled filter: neither matters with the heat map on.
        const DiskNode node = dated(folder("/h/out", {}), mtime);
        EXPECT_EQ(NodeTint::color(node, filters, grew, true, "/h", kNow), c.colour)
            << (c.daysAgo ? *c.daysAgo : -1);
    }
    // Stamps of zero, below zero or NaN are treated like a missing time.
    for (const double stamp : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(NodeTint::color(dated(file("/h/f", 1), stamp), {}, kNoGrowth, true, "/h", kNow),
                  Theme::other);
}

// With the heat map off, growth marks a folder only while no filter is enabled. Once any filter is
// on, a case-folded substring match in the name or in the path below the root gives the highlight.
// Anything else is dimmed, grown or not, and one matching filter among several is enough.
TEST(NodeTint, FiltersHighlightMatchesAndDimTheRestWhateverGrew) {
    const std::string root = "/home/scout";
    const std::set<std::string> grew{root + "/Projects", root + "/Music"};
    const DiskNode projects = folder(root + "/Projects", {});
    const DiskNode music = folder(root + "/Music", {});
    const DiskNode inside =
        file(root + "/Projects/app/Node_Modules/left-pad/index.js", 1, FileKind::code);
    const DiskNode outDir = folder(root + "/site/out", {});
    const DiskNode insideOut = file(root + "/site/OUT/page.html", 1, FileKind::document);
    const DiskNode layout = file(root + "/layout.txt", 1, FileKind::document); // name holds "out"
    const DiskNode report = file(root + "/Documents/report.pdf", 1, FileKind::document);
    const DiskNode derived = file(root + "/Library/DERIVEDDATA/App-1/x.o", 1); // "DerivedData"
    const DiskNode kelvin = file(root + "/VMs/Doc\u212Aer.raw", 1); // KELVIN SIGN folds to k
    struct Case {
        const DiskNode& node;
        std::vector<BloatFilter> filters;
        Rgba colour;
    };
    const Case cases[] = {
        // No filter enabled: grown folders are marked, the rest keep their base colour.
        {projects, filtersOn({}), Theme::warning},
        {report, filtersOn({}), Theme::document},
        // Enabled filters: a match in the name or the path below the root highlights.
        {inside, filtersOn({"node_modules"}), Theme::highlight},
        {outDir, filtersOn({"build"}), Theme::highlight},
        {insideOut, filtersOn({"build"}), Theme::highlight},
        {layout, filtersOn({"build"}), Theme::highlight},
        {inside, filtersOn({"videos", "node_modules"}), Theme::highlight},
        {derived, filtersOn({"xcode"}), Theme::highlight},
        {kelvin, filtersOn({"docker"}), Theme::highlight},
        // Nothing matches: dimmed base, grown or not. The root's own path ("scout" holds
        // "out") is not tested.
        {report, filtersOn({"build"}), dim(Theme::document)},
        {projects, filtersOn({"build"}), dim(NodeTint::base(projects))},
        {music, filtersOn({"videos", "docker"}), dim(Theme::folderPalette[3])},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NodeTint::color(c.node, c.filters, grew, false, root, kNow), c.colour)
            << c.node.path;
}

// Only the part of the path after the root is searched. Under root /srv/out or /srv/out/, the
// rest, "data/x.bin", holds no "out". /srv/outer is not an ancestor, so only the name is tested,
// and an empty root likewise leaves only the name.
TEST(NodeTint, OnlyThePathBelowTheRootIsSearched) {
    const auto build = filtersOn({"build"});
    const DiskNode deep = file("/srv/out/data/x.bin", 1);
    struct Case {
        std::string root;
        bool highlighted;
    };
    const Case cases[] = {
        {"/srv/out", false},   {"/srv/out/", false}, // the scanned folder itself is "out"
        {"/srv", true},        {"/", true},          // "out" lies below these roots
        {"/srv/outer", false},                       // not below: the name alone is tested
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NodeTint::color(deep, build, kNoGrowth, false, c.root, kNow) == Theme::highlight,
                  c.highlighted)
            << "root " << c.root;
}

// Days are floored, and months count 30 days. 1.5 days gives "1 day ago", 59 days "1 mo ago", and
// 364 days gives 364 / 30 = 12.1, so "12 mo ago". From 365 days on, years are floored and shown
// with a plus, so 800 / 365 = 2.2 gives "2+ yr ago". Future times read "Today".
TEST(NodeTint, AgeLabel) {
    struct Case {
        std::optional<double> daysAgo;
        const char* text;
    };
    const Case cases[] = {
        {0.9, "Today"},     {1.5, "1 day ago"}, {2, "2 days ago"},  {29, "29 days ago"},
        {30, "1 mo ago"},   {59, "1 mo ago"},   {364, "12 mo ago"}, {365, "1+ yr ago"},
        {800, "2+ yr ago"}, {-10, "Today"},     {-1e300, "Today"},  {std::nullopt, "Unknown date"},
    };
    for (const Case& c : cases) {
        const std::optional<double> mtime =
            c.daysAgo ? std::optional(kNow - *c.daysAgo * kDay) : std::nullopt;
        EXPECT_EQ(NodeTint::ageLabel(mtime, kNow), c.text) << (c.daysAgo ? *c.daysAgo : -1);
    }
    // A stamp of zero or below reads as unknown, just like a missing one.
    EXPECT_EQ(NodeTint::ageLabel(0.0, kNow), "Unknown date");
    EXPECT_EQ(NodeTint::ageLabel(-1.0, kNow), "Unknown date");
    // A far-past time, measured from a far-future "now", saturates.
    EXPECT_EQ(NodeTint::ageLabel(1.0, 1e300), "2739726027397+ yr ago");
}
