// SPDX-License-Identifier: MIT
#include "Engine/Reclaim/ReclaimEngine.hpp"

#include "Engine/Reclaim/PlaceSize.hpp"
#include "Engine/Scan/DiskScanner.hpp"

#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <unistd.h>

namespace {

// The first root serves as the home, the second as the cache folder and the third as the data
// folder, as the expected paths in the next test show, so each resolved path reveals which root a
// row is placed under.
const ReclaimPlaces kPlaces{"/home/ann", "/var/cache/ann", "/data/ann"};

// Reduces probe results to their ids, so a whole ordering is checked with one comparison.
std::vector<std::string> idsOf(const std::vector<ReclaimItem>& items) {
    std::vector<std::string> ids;
    for (const ReclaimItem& item : items)
        ids.push_back(item.id);
    return ids;
}

// Measures from a table of paths; anything else is 0.
ReclaimEngine::Measure table(std::map<std::string, std::int64_t> sizes) {
    // The table is moved into the lambda, so the returned measure owns it; any path not in the
    // table measures 0, which probe treats as holding nothing.
    return [sizes = std::move(sizes)](const std::string& path) {
        const auto found = sizes.find(path);
        return found == sizes.end() ? 0 : found->second;
    };
}

// Checks the fixed order of the catalogue, that no id repeats, and that trashAction is set on the
// "trash" row and on no other.
TEST(ReclaimEngine, CatalogueKeepsItsOrderAndOneTrashRow) {
    const auto& rows = ReclaimEngine::catalog();
    std::vector<std::string> ids;
    std::set<std::string> distinct;
    for (const ReclaimCatalogEntry& row : rows) {
        ids.push_back(row.id);
        distinct.insert(row.id);
        EXPECT_EQ(row.trashAction, row.id == "trash") << row.id;
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"xcode-derived",
                                             "ios-device-support",
                                             "sim-caches",
                                             "archives-xcode",
                                             "sim-devices",
                                             "npm",
                                             "pnpm",
                                             "bun",
                                             "yarn",
                                             "brew",
                                             "pip",
                                             "gradle",
                                             "maven",
                                             "cocoapods",
                                             "swiftpm",
                                             "cargo",
                                             "hf",
                                             "icloud",
                                             "photos",
                                             "trash"}));
    // Twenty distinct ids against the twenty listed above proves no id appears twice.
    EXPECT_EQ(distinct.size(), 20u);
    EXPECT_FALSE(rows.back().caution);
    // Index 18 is "photos" in the order checked above.
    EXPECT_EQ(rows[18].note, "Your photo library \u2014 do not trash unless you have a backup");
    EXPECT_TRUE(rows[3].caution);  // Xcode Archives
    EXPECT_TRUE(rows[16].caution); // Hugging Face
}

// Only rows with a place on this platform yield a path; the Xcode, simulator, cocoapods, icloud
// and photos rows give none and so are absent from the map.
TEST(ReclaimEngine, PlacesOfThisPlatformFollowTheXdgFolders) {
    std::map<std::string, std::string> paths;
    for (const ReclaimCatalogEntry& row : ReclaimEngine::catalog())
        if (const auto path = ReclaimEngine::placePath(row, kPlaces)) paths[row.id] = *path;
    // Tool folders with a leading dot sit under the home; yarn, brew, pip, swiftpm and hf sit
    // under the cache root; pnpm and Trash sit under the data root.
    EXPECT_EQ(paths, (std::map<std::string, std::string>{
                         {"npm", "/home/ann/.npm/_cacache"},
                         {"pnpm", "/data/ann/pnpm/store"},
                         {"bun", "/home/ann/.bun/install/cache"},
                         {"yarn", "/var/cache/ann/yarn"},
                         {"brew", "/var/cache/ann/Homebrew"},
                         {"pip", "/var/cache/ann/pip"},
                         {"gradle", "/home/ann/.gradle/caches"},
                         {"maven", "/home/ann/.m2/repository"},
                         {"swiftpm", "/var/cache/ann/org.swift.swiftpm"},
                         {"cargo", "/home/ann/.cargo/registry"},
                         {"hf", "/var/cache/ann/huggingface"},
                         {"trash", "/data/ann/Trash"},
                     }));

    // Defaults below the home folder, no doubled separator, spaces kept.
    const ReclaimPlaces spaced = ReclaimPlaces::below("/home/ann lee/");
    // Row 8 is yarn; below() puts the cache root at home/.cache and keeps only one separator after
    // the trailing slash.
    EXPECT_EQ(ReclaimEngine::placePath(ReclaimEngine::catalog()[8], spaced),
              "/home/ann lee/.cache/yarn");
    // Row 19 is trash, under the data default home/.local/share.
    EXPECT_EQ(ReclaimEngine::placePath(ReclaimEngine::catalog()[19], spaced),
              "/home/ann lee/.local/share/Trash");
    // Row 5 is npm; with "/" as home, the path starts with a single slash rather than "//".
    EXPECT_EQ(ReclaimEngine::placePath(ReclaimEngine::catalog()[5], ReclaimPlaces::below("/")),
              "/.npm/_cacache");
}

// probe drops places that measure 0 or less and sorts the rest by bytes, largest first.
TEST(ReclaimEngine, ProbeKeepsWhatHoldsSomethingLargestFirst) {
    // Records each path handed to the measure, in call order.
    std::vector<std::string> measured;
    const auto sizes = table({{"/home/ann/.npm/_cacache", 500},
                              {"/data/ann/pnpm/store", 500}, // ties keep catalogue order
                              {"/home/ann/.cargo/registry", 900},
                              {"/var/cache/ann/pip", 0},
                              {"/home/ann/.m2/repository", -4096},
                              {"/data/ann/Trash", 20}});
    const auto items = ReclaimEngine::probe(kPlaces, [&](const std::string& path) {
        measured.push_back(path);
        return sizes(path);
    });

    // cargo (900) comes first; npm and pnpm tie at 500 and keep catalogue order; pip (0) and maven
    // (-4096) are dropped; trash (20) comes last.
    EXPECT_EQ(idsOf(items), (std::vector<std::string>{"cargo", "npm", "pnpm", "trash"}));
    // A full item carries the row's text fields and caution flag, the resolved absolute path and
    // the measured size.
    EXPECT_EQ(items[1],
              (ReclaimItem{"npm", "npm cache", ".npm/_cacache", "Packages re-download as needed",
                           false, "/home/ann/.npm/_cacache", 500}));
    // Only the 12 places of this platform are measured, one after another, in order.
    ASSERT_EQ(measured.size(), 12u);
    // npm is the first row of this platform in catalogue order, and trash is the last.
    EXPECT_EQ(measured.front(), "/home/ann/.npm/_cacache");
    EXPECT_EQ(measured.back(), "/data/ann/Trash");

    // An empty table measures every place as 0, so nothing is kept.
    EXPECT_TRUE(ReclaimEngine::probe(kPlaces, table({})).empty());
    // With defaults below a home that contains a space, only the Trash measures above zero.
    const auto trashOnly = ReclaimEngine::probe(ReclaimPlaces::below("/home/a b"),
                                                table({{"/home/a b/.local/share/Trash", 1}}));
    ASSERT_EQ(trashOnly.size(), 1u);
    EXPECT_EQ(trashOnly[0].path, "/home/a b/.local/share/Trash");
    // The one survivor is recognised as the trash row by its id alone.
    EXPECT_TRUE(ReclaimEngine::isTrashAction(trashOnly[0].id));
}

// The id must match exactly: a different case, a trailing space or an empty string does not count.
TEST(ReclaimEngine, TrashActionByExactId) {
    const std::pair<std::string, bool> cases[] = {
        {"trash", true}, {"npm", false}, {"Trash", false}, {"", false}, {"trash ", false}};
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(ReclaimEngine::isTrashAction(id), expected) << '"' << id << '"';
}

// Places measured as the map measures a folder: what the files inside take, none of the
// folders' own blocks. An empty cache folder and an emptied Trash give no row.
TEST(ReclaimEngine, ProbeMeasuresTheFilesInsideAsTheMapDoes) {
    // The pip folder gets a 256 KiB file, a hard link to it, a deeply nested file, a one-byte file
    // and a symlink to a 1 MiB file outside.
    TempDir home;
    Fixture::writeFile(home / "cache dir/pip/wheel.whl", 256 * 1024);
    Fixture::writeFile(home / "cache dir/pip/http/a/b/c/page", 10000);
    Fixture::writeText(home / "cache dir/pip/http/small", "x");
    Fixture::writeFile(home / "outside.bin", 1 << 20);
    Fixture::symlink(home / "outside.bin", home / "cache dir/pip/link");
    // The hard link is counted again: the expected total adds wheel.whl twice.
    ASSERT_EQ(::link((home / "cache dir/pip/wheel.whl").c_str(),
                     (home / "cache dir/pip/http/twin.whl").c_str()),
              0);
    // This place holds only folders, so it measures 0 and gives no row.
    Fixture::makeDirs(home / ".cargo/registry/index/empty"); // folders alone
    Fixture::makeDirs(home / ".local/share/Trash/files");    // an emptied Trash
    Fixture::makeDirs(home / ".local/share/Trash/info");
    Fixture::makeDirs(home / ".m2");
    // repository is a symlink to a file; since links are not followed, maven gives no row.
    Fixture::symlink(home / "outside.bin", home / ".m2/repository"); // never followed
    // below() sets defaults under the temporary home, then the cache root is moved so pip is found
    // under a path with a space.
    ReclaimPlaces places = ReclaimPlaces::below(home.path());
    places.cacheHome = home / "cache dir";

    // Uses the real measure with its default time limit.
    const auto measure = [](const std::string& path) { return PlaceSize::allocatedBytes(path); };
    const auto items = ReclaimEngine::probe(places, measure);
    // Only pip holds file bytes; cargo, the emptied Trash and the linked maven place all measure
    // 0.
    ASSERT_EQ(idsOf(items), (std::vector<std::string>{"pip"}));
    EXPECT_EQ(items[0].path, home / "cache dir/pip");
    // Must agree with what the disk map reports for the same folder.
    EXPECT_EQ(items[0].bytes, DiskScanner::scan(home / "cache dir/pip").size);
    EXPECT_EQ(items[0].bytes, 2 * Fixture::allocatedBytes(home / "cache dir/pip/wheel.whl") +
                                  Fixture::allocatedBytes(home / "cache dir/pip/http/a/b/c/page") +
                                  Fixture::allocatedBytes(home / "cache dir/pip/http/small"));

    // The Trash once it holds something, and a place that is one file.
    Fixture::writeFile(home / ".local/share/Trash/files/old.iso", 50000);
    // The info file is counted along with the trashed file itself.
    Fixture::writeText(home / ".local/share/Trash/info/old.iso.trashinfo", "[Trash Info]\n");
    EXPECT_EQ(measure(home / ".local/share/Trash"),
              Fixture::allocatedBytes(home / ".local/share/Trash/files/old.iso") +
                  Fixture::allocatedBytes(home / ".local/share/Trash/info/old.iso.trashinfo"));
    // A place that is a single file measures that file's own blocks.
    EXPECT_EQ(measure(home / "outside.bin"), Fixture::allocatedBytes(home / "outside.bin"));
    // A path that does not exist measures 0.
    EXPECT_EQ(measure(home / "missing"), 0);
}

// A zero time limit gives 0 even for a folder that holds files, while the default limit measures
// them.
TEST(ReclaimEngine, PlaceSizeGivesNothingPastItsTimeLimit) {
    TempDir home;
    // Six hundred one-byte files give the walk enough entries to run past a zero limit.
    for (int i = 0; i < 600; ++i)
        Fixture::writeText(home / ("cache/f" + std::to_string(i)), "x");
    EXPECT_EQ(PlaceSize::allocatedBytes(home / "cache", std::chrono::milliseconds(0)), 0);
    EXPECT_GT(PlaceSize::allocatedBytes(home / "cache"), 0);
}

} // namespace
