// SPDX-License-Identifier: MIT
#include "Engine/Scan/BloatFilter.hpp"

#include <gtest/gtest.h>

namespace {

using Names = std::set<std::string>;

// Copies the catalogue, sets skipScan on the filters whose ids are given, and builds excludes from
// the whole list; ids that match nothing change nothing.
BloatFilter::ScanExcludes excludesFor(std::initializer_list<const char*> ids) {
    std::vector<BloatFilter> filters = BloatFilter::catalog();
    for (BloatFilter& f : filters)
        for (const char* id : ids)
            if (f.id == id) f.skipScan = true;
    return BloatFilter::scanExcludes(filters);
}

// Every filter starts with both enabled and skipScan off.
TEST(BloatFilter, CatalogueHoldsTwelveFiltersSwitchedOff) {
    const auto& catalog = BloatFilter::catalog();
    ASSERT_EQ(catalog.size(), 12u);
    EXPECT_EQ(catalog.front().id, "node_modules");
    EXPECT_EQ(catalog.back().name, "Logs & Caches");
    for (const BloatFilter& f : catalog)
        EXPECT_FALSE(f.enabled || f.skipScan) << f.id;
}

// Each case expects exactly the names and suffixes of the filters it marks, and their union when
// two are marked.
TEST(BloatFilter, ScanExcludesTable) {
    struct Case {
        std::initializer_list<const char*> ids;
        Names names;
        Names suffixes;
    };
    // With nothing marked, nothing is excluded.
    const Case cases[] = {
        {{}, {}, {}},
        {{"build"},
         {"dist", "build", "out", "__pycache__"},
         {".next", ".nuxt", ".output", ".cache"}},
        {{"disk_images"}, {".sparseimage", ".sparsebundle"}, {".dmg", ".iso", ".img"}},
        {{"virtual_machines"},
         {".vmwarevm", "Parallels", "Virtual Machines", "VirtualBox VMs"},
         {".vmdk", ".vdi", ".vhd", ".pvm"}},
        {{"ios_backups"},
         {"MobileSync", "iPhone Backup", "iPad Backup", "Application Support/MobileSync"},
         {}},
        {{"android", "logs_caches"},
         {"Android Studio", "Caches", "Logs", "CrashReporter", "DiagnosticReports"},
         {".gradle", ".android", ".log"}},
    };
    for (const Case& c : cases) {
        const auto excludes = excludesFor(c.ids);
        EXPECT_EQ(excludes.names, c.names);
        EXPECT_EQ(excludes.suffixes, c.suffixes);
    }
    // Enabling every filter excludes nothing from the scan, since only skipScan does that.
    std::vector<BloatFilter> enabledOnly = BloatFilter::catalog();
    for (BloatFilter& f : enabledOnly)
        f.enabled = true;
    EXPECT_TRUE(BloatFilter::scanExcludes(enabledOnly).names.empty());
    // An empty filter list gives no suffixes.
    EXPECT_TRUE(BloatFilter::scanExcludes({}).suffixes.empty());
}

} // namespace
