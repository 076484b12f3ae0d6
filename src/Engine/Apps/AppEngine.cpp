// SPDX-License-Identifier: MIT
#include "Engine/Apps/AppEngine.hpp"

#include "Engine/Apps/AppInstall.hpp"
#include "Engine/Apps/DesktopEntry.hpp"
#include "Engine/Apps/DpkgDatabase.hpp"
#include "Engine/System/Shell.hpp"
#include "Engine/System/Unicode.hpp"

#include <algorithm>
#include <dirent.h>
#include <map>
#include <set>
#include <sys/stat.h>

namespace AppEngine {

namespace {

constexpr std::string_view kDesktopSuffix = ".desktop";
constexpr int kMaxFolderDepth = 8;
constexpr std::size_t kMinNeedleCharacters = 3;

struct Found {
    std::string path;
    std::string dataDir;
    std::string bundleId;
    DesktopEntry entry;
};

std::vector<std::string> sortedNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Appends the listed entries below `folder` until `found` holds `limit`; false once it does.
bool collect(const std::string& folder, const std::string& relative, const std::string& dataDir,
             int depth, std::size_t limit, std::vector<Found>& found) {
    for (const std::string& name : sortedNames(folder)) {
        if (found.size() >= limit) return false;
        const std::string path = folder + "/" + name;
        const std::string rel = relative.empty() ? name : relative + "/" + name;
        struct stat values {};
        if (::lstat(path.c_str(), &values) != 0) continue;
        if (S_ISDIR(values.st_mode)) {
            if (depth < kMaxFolderDepth && !collect(path, rel, dataDir, depth + 1, limit, found))
                return false;
            continue;
        }
        if (name.size() <= kDesktopSuffix.size() || !name.ends_with(kDesktopSuffix)) continue;
        auto entry = DesktopEntry::read(path);
        if (!entry || !entry->isListed()) continue;
        std::string id = DesktopEntry::fileId(rel);
        id.resize(id.size() - kDesktopSuffix.size());
        found.push_back({path, dataDir, std::move(id), std::move(*entry)});
    }
    return found.size() < limit;
}

std::int64_t fileSize(const std::string& path) {
    struct stat values {};
    return ::stat(path.c_str(), &values) == 0 ? static_cast<std::int64_t>(values.st_size) : 0;
}

std::int64_t appSize(const std::string& entryPath, const AppInstall& install,
                     const std::map<std::string, std::int64_t>& packageBytes) {
    if (install.ownPath) return Shell::duBytes(*install.ownPath);
    if (install.package)
        if (const auto it = packageBytes.find(*install.package); it != packageBytes.end())
            return it->second;
    return fileSize(entryPath);
}

// Owners of the entries outside the home folder; an entry of the user's is no package's.
std::map<std::string, std::string> packageOwners(const std::vector<std::string>& paths,
                                                 const AppSources& sources) {
    std::set<std::string> wanted;
    for (const std::string& path : paths)
        if (!AppInstall::isWithin(path, sources.home)) wanted.insert(sources.unrooted(path));
    return DpkgDatabase::owners(sources.dpkgDir, wanted);
}

std::optional<std::string> ownerOf(const std::map<std::string, std::string>& owners,
                                   const std::string& path, const AppSources& sources) {
    const auto it = owners.find(sources.unrooted(path));
    return it == owners.end() ? std::nullopt : std::optional(it->second);
}

std::string dataDirOf(const std::string& entryPath, const AppSources& sources) {
    std::string best;
    for (const std::string& dir : sources.dataDirs)
        if (AppInstall::isWithin(entryPath, dir + "/applications") && dir.size() > best.size())
            best = dir;
    return best;
}

std::string lastComponent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> needlesOf(const AppRecord& app) {
    std::vector<std::string> needles;
    auto add = [&](const std::string& text) {
        std::string needle = Unicode::lowercasedNfc(text);
        if (Unicode::graphemeCount(needle) < kMinNeedleCharacters) return;
        if (std::find(needles.begin(), needles.end(), needle) == needles.end())
            needles.push_back(std::move(needle));
    };
    add(app.name);
    if (app.bundleId) add(*app.bundleId);
    return needles;
}

} // namespace

std::vector<AppRecord> listApps(int limit, const AppSources& sources) {
    std::vector<Found> found;
    if (limit <= 0) return {};
    for (const std::string& dataDir : sources.dataDirs)
        if (!collect(dataDir + "/applications", "", dataDir, 0, static_cast<std::size_t>(limit),
                     found))
            break;

    std::vector<std::string> paths;
    for (const Found& f : found)
        paths.push_back(f.path);
    const auto owners = packageOwners(paths, sources);
    std::set<std::string> packages;
    for (const auto& [path, package] : owners)
        packages.insert(package);
    const auto packageBytes = DpkgDatabase::installedBytes(sources.dpkgDir, packages);

    std::vector<AppRecord> apps;
    apps.reserve(found.size());
    for (const Found& f : found) {
        const AppInstall install = AppInstall::locate(f.path, f.dataDir, f.bundleId, f.entry,
                                                      sources, ownerOf(owners, f.path, sources));
        std::optional<std::string> bundleId;
        if (!f.bundleId.empty()) bundleId = f.bundleId;
        apps.push_back({f.entry.name, f.path, bundleId, appSize(f.path, install, packageBytes)});
    }
    std::stable_sort(apps.begin(), apps.end(),
                     [](const AppRecord& a, const AppRecord& b) { return a.size > b.size; });
    return apps;
}

std::vector<AppRecord> listApps(int limit) {
    return listApps(limit, AppSources::fromEnvironment());
}

std::vector<std::string> leftoverRoots(const std::string& home) {
    static const char* const relative[] = {
        "Library/Application Support",
        "Library/Caches",
        "Library/Preferences",
        "Library/Logs",
        "Library/Saved Application State",
        "Library/Containers",
        "Library/Group Containers",
        "Library/WebKit",
        ".local/share",
        ".cache",
        ".config",
        ".local/state",
        ".var/app",
        "snap",
    };
    std::string base = home;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    if (base == "/") base.clear();
    std::vector<std::string> roots;
    for (const char* path : relative)
        roots.push_back(base + "/" + path);
    return roots;
}

std::string classifyLeftoverPath(const std::string& path) {
    static const std::pair<const char*, const char*> tests[] = {
        {"/Library/Caches", "caches"},
        {"/.cache/", "caches"},
        {"/Library/Preferences", "prefs"},
        {"/.config/", "prefs"},
        {"/Library/Logs", "logs"},
        {"/.local/state/", "logs"},
        {"/Library/Application Support", "support"},
        {"/.local/share/", "support"},
    };
    for (const auto& [part, category] : tests)
        if (path.find(part) != std::string::npos) return category;
    return "other";
}

bool matchesNeedle(std::string_view lowercasedName, std::string_view needle) {
    if (needle.empty() || !lowercasedName.starts_with(needle)) return false;
    if (lowercasedName.size() == needle.size()) return true;
    const char next = lowercasedName[needle.size()];
    return next == '.' || next == '-' || next == '_' || next == ' ';
}

Leftovers leftovers(const AppRecord& app, const AppSources& sources) {
    const std::string dataDir = dataDirOf(app.path, sources);
    const DesktopEntry entry = DesktopEntry::read(app.path).value_or(DesktopEntry{});
    const auto owners = packageOwners({app.path}, sources);
    const AppInstall install =
        AppInstall::locate(app.path, dataDir, app.bundleId.value_or(""), entry, sources,
                           ownerOf(owners, app.path, sources));

    // Never a folder that holds the application or other applications' entries.
    std::vector<std::string> keep = {app.path};
    if (install.ownPath) keep.push_back(*install.ownPath);
    for (const std::string& dir : sources.dataDirs)
        keep.push_back(dir + "/applications");
    // An application named "Trash" never claims the desktop's trash.
    keep.push_back(sources.home + "/.local/share/Trash");
    if (!sources.dataDirs.empty()) keep.push_back(sources.dataDirs.front() + "/Trash");
    const auto holdsKept = [&](const std::string& candidate) {
        return std::any_of(keep.begin(), keep.end(), [&](const std::string& path) {
            return AppInstall::isWithin(path, candidate);
        });
    };

    const std::vector<std::string> needles = needlesOf(app);
    std::vector<std::string> candidates;
    if (!needles.empty())
        for (const std::string& root : leftoverRoots(sources.home))
            for (const std::string& name : sortedNames(root)) {
                const std::string lowered = Unicode::lowercasedNfc(name);
                const bool matches =
                    std::any_of(needles.begin(), needles.end(), [&](const std::string& needle) {
                        return matchesNeedle(lowered, needle);
                    });
                if (matches) candidates.push_back(root + "/" + name);
            }

    Leftovers result;
    std::set<std::string> packages;
    if (install.package) packages.insert(*install.package);
    result.app = {
        lastComponent(app.path), app.path,
        appSize(app.path, install, DpkgDatabase::installedBytes(sources.dpkgDir, packages))};
    result.ownPath = install.ownPath;
    result.forAllUsers = install.forAllUsers;
    result.total = result.app.size;
    for (const std::string& candidate : candidates) {
        if (holdsKept(candidate)) continue;
        PathSize item{lastComponent(candidate), candidate, Shell::duBytes(candidate)};
        const std::string category = classifyLeftoverPath(candidate);
        auto& list = category == "caches"    ? result.caches
                     : category == "prefs"   ? result.prefs
                     : category == "logs"    ? result.logs
                     : category == "support" ? result.support
                                             : result.other;
        result.total += item.size;
        list.push_back(std::move(item));
    }
    return result;
}

std::vector<BundleGroup> duplicateBundleGroups(const std::vector<AppRecord>& apps) {
    std::vector<BundleGroup> groups;
    std::map<std::string, std::size_t> index;
    for (const AppRecord& app : apps) {
        if (!app.bundleId || app.bundleId->empty()) continue;
        const auto [it, added] = index.emplace(*app.bundleId, groups.size());
        if (added) groups.push_back({*app.bundleId, {}});
        groups[it->second].apps.push_back(app);
    }
    std::erase_if(groups, [](const BundleGroup& g) { return g.apps.size() < 2; });
    for (BundleGroup& group : groups)
        std::stable_sort(group.apps.begin(), group.apps.end(),
                         [](const AppRecord& a, const AppRecord& b) { return a.size > b.size; });
    std::stable_sort(groups.begin(), groups.end(), [](const BundleGroup& a, const BundleGroup& b) {
        return a.apps.size() > b.apps.size();
    });
    return groups;
}

} // namespace AppEngine
