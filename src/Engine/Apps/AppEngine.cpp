// SPDX-License-Identifier: MIT
#include "Engine/Apps/AppEngine.hpp"

#include "Engine/Apps/AppInstall.hpp"
#include "Engine/Apps/DesktopEntry.hpp"
#include "Engine/Apps/DpkgDatabase.hpp"
#include "Engine/Apps/HomePath.hpp"
#include "Engine/Apps/SharedFolders.hpp"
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
// Folders below an applications folder are entered down to this depth: collect starts at 0, so a
// folder met at depth 8 is not entered.
constexpr int kMaxFolderDepth = 8;
// addNeedle drops a needle shorter than this many graphemes, so a one- or two-letter identifier
// claims no leftover folder.
constexpr std::size_t kMinNeedleCharacters = 3;

// A listed entry as collect finds it: its path, the data folder whose applications folder held it,
// its id with the suffix cut (bundleId) and its parsed contents.
struct Found {
    std::string path;
    std::string dataDir;
    std::string bundleId;
    DesktopEntry entry;
};

// Sorted because readdir gives no fixed order, so the entries found, and where a limit cuts them
// off, stay the same from run to run; a folder that cannot be opened gives no names.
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
        // The limit is checked before each name, so once `found` is full the walk stops and every
        // enclosing call returns false too; e.g. with limit 2 the third .desktop file is never
        // read.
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
        // A file named just ".desktop" is skipped, since its id would be empty once the suffix is
        // cut.
        if (name.size() <= kDesktopSuffix.size() || !name.ends_with(kDesktopSuffix)) continue;
        auto entry = DesktopEntry::read(path);
        if (!entry || !entry->isListed()) continue;
        std::string id = DesktopEntry::fileId(rel);
        // Drops as many trailing characters as the suffix has, turning the id into the bundle id.
        id.resize(id.size() - kDesktopSuffix.size());
        found.push_back({path, dataDir, std::move(id), std::move(*entry)});
    }
    return found.size() < limit;
}

// Space taken on disk, not the length: st_blocks counts 512-byte units, so 3 blocks give 1536
// bytes; a link is measured itself, and a path that cannot be read gives 0.
std::int64_t allocatedBytes(const std::string& path) {
    struct stat values {};
    return ::lstat(path.c_str(), &values) == 0 ? static_cast<std::int64_t>(values.st_blocks) * 512
                                               : 0;
}

// A per-user entry's own files: the entry and the program it starts when that resolves
// below the home folder, each counted once.
std::int64_t ownFileBytes(const std::string& entryPath, const AppInstall& install,
                          const AppSources& sources) {
    std::int64_t bytes = allocatedBytes(entryPath);
    if (!install.program) return bytes;
    const auto program = HomePath::resolvedBelow(install.program->resolved, sources.home);
    struct stat file {};
    if (!program || ::lstat(program->c_str(), &file) != 0) return bytes;
    struct stat entry {};
    // When the program resolves to the entry file itself (same device and inode), it is counted
    // once.
    if (::lstat(entryPath.c_str(), &entry) == 0 && entry.st_dev == file.st_dev &&
        entry.st_ino == file.st_ino)
        return bytes;
    return bytes + allocatedBytes(*program);
}

std::int64_t appSize(const std::string& entryPath, const AppInstall& install,
                     const std::map<std::string, std::int64_t>& packageBytes,
                     const AppSources& sources) {
    // The first size that applies: du of the application's own folder, the user's own files, else
    // its packages' installed sizes summed; packages a (100 bytes) and b (unknown to the database)
    // give 100, and with none known the entry file's size.
    if (install.ownPath) return Shell::duBytes(*install.ownPath);
    if (install.perUser) return ownFileBytes(entryPath, install, sources);
    std::int64_t bytes = 0;
    bool known = false;
    for (const std::string& package : install.packages)
        if (const auto it = packageBytes.find(package); it != packageBytes.end()) {
            bytes += it->second;
            known = true;
        }
    return known ? bytes : allocatedBytes(entryPath);
}

// Where each found entry lives and which packages install it, from one reading of the
// package database. Only entries that are not the user's own are looked up there.
std::vector<AppInstall> describe(const std::vector<Found>& found, const AppSources& sources) {
    // Two passes so the package database is read only once: the first gathers every path whose
    // owner is wanted, the second hands each install the owners found. `installs` keeps the order
    // of `found`, index for index.
    std::vector<AppInstall> installs;
    std::set<std::string> wanted;
    for (const Found& f : found) {
        installs.push_back(AppInstall::locate(f.path, f.dataDir, f.bundleId, f.entry, sources));
        if (installs.back().perUser) continue;
        wanted.insert(sources.unrooted(f.path));
        if (installs.back().program)
            for (const std::string& path : installs.back().program->packagePaths(sources))
                wanted.insert(path);
    }
    const auto owners = DpkgDatabase::owners(sources.dpkgDir, wanted);
    const auto ownerOf = [&](const std::string& path) -> std::optional<std::string> {
        const auto it = owners.find(path);
        return it == owners.end() ? std::nullopt : std::optional(it->second);
    };
    for (std::size_t i = 0; i < found.size(); ++i) {
        AppInstall& install = installs[i];
        if (install.perUser) continue;
        std::optional<std::string> programOwner;
        // The program's owner is that of the first of its package paths the database knows.
        if (install.program)
            for (const std::string& path : install.program->packagePaths(sources))
                if ((programOwner = ownerOf(path))) break;
        install.addPackages(ownerOf(sources.unrooted(found[i].path)), programOwner);
    }
    return installs;
}

std::map<std::string, std::int64_t> packageSizes(const std::vector<AppInstall>& installs,
                                                 const AppSources& sources) {
    // The packages of all installs, each once, measured in one query of the database.
    std::set<std::string> packages;
    for (const AppInstall& install : installs)
        packages.insert(install.packages.begin(), install.packages.end());
    return DpkgDatabase::installedBytes(sources.dpkgDir, packages);
}

std::vector<std::string> identifiersOf(const Found& f, const AppInstall& install,
                                       const AppSources& sources) {
    std::vector<std::string> ids;
    // Keeps the first of equal identifiers and drops empty ones, so the order is bundle id,
    // Flatpak id, snap name, then packages.
    const auto add = [&](std::string id) {
        if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(std::move(id));
    };
    add(f.bundleId);
    add(AppInstall::flatpakId(f.dataDir, f.bundleId, f.entry, sources));
    add(AppInstall::snapName(f.dataDir, f.bundleId, f.entry, sources));
    for (const std::string& package : install.packages)
        add(package.substr(0, package.find(':'))); // "libfoo:amd64" is libfoo
    return ids;
}

std::string dataDirOf(const std::string& entryPath, const AppSources& sources) {
    std::string best;
    // The longest data folder whose applications folder holds the entry wins, so of two nested
    // data folders the deeper one is taken; empty when none holds it.
    for (const std::string& dir : sources.dataDirs)
        if (AppInstall::isWithin(entryPath, dir + "/applications") && dir.size() > best.size())
            best = dir;
    return best;
}

std::string lastComponent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void addNeedle(std::vector<std::string>& needles, const std::string& text) {
    std::string needle = Unicode::lowercasedNfc(text);
    if (Unicode::graphemeCount(needle) < kMinNeedleCharacters) return;
    if (std::find(needles.begin(), needles.end(), needle) == needles.end())
        needles.push_back(std::move(needle));
}

// Lowercased, without blanks, "-" and "_": "Foo Tool" and "foo-tool" are alike.
std::string squashed(std::string_view text) {
    std::string out = Unicode::lowercasedNfc(text);
    std::erase_if(out, [](char c) { return c == ' ' || c == '-' || c == '_'; });
    return out;
}

// The display name is backed when it is one of the identifiers or one of their
// "."-separated parts: "Foo" by "Foo.Tool", not "Fonts" by "org.gnome.font-viewer".
bool nameIsBacked(const std::string& name, const std::vector<std::string>& identifiers) {
    const std::string wanted = squashed(name);
    // An empty squashed name, such as "- -", is never backed; else it would equal the empty part
    // between the two dots of an id like "a..b".
    if (wanted.empty()) return false;
    for (const std::string& id : identifiers) {
        if (squashed(id) == wanted) return true;
        std::string_view rest = id;
        // Each "."-separated part is compared in turn; for "org.gnome.font-viewer" they are "org",
        // "gnome" and "fontviewer" once squashed.
        while (!rest.empty()) {
            const std::size_t dot = rest.find('.');
            if (squashed(rest.substr(0, dot)) == wanted) return true;
            rest.remove_prefix(dot == std::string_view::npos ? rest.size() : dot + 1);
        }
    }
    return false;
}

bool anyMatches(const std::vector<std::string>& needles, std::string_view lowercasedName) {
    return std::any_of(needles.begin(), needles.end(), [&](const std::string& needle) {
        return matchesNeedle(lowercasedName, needle);
    });
}

} // namespace

std::vector<AppRecord> listApps(int limit, const AppSources& sources) {
    std::vector<Found> found;
    if (limit <= 0) return {};
    // Data folders are walked in the order given, so earlier ones fill the limit first; collect's
    // false means the limit is reached and later folders are not read.
    for (const std::string& dataDir : sources.dataDirs)
        if (!collect(dataDir + "/applications", "", dataDir, 0, static_cast<std::size_t>(limit),
                     found))
            break;

    const std::vector<AppInstall> installs = describe(found, sources);
    const auto packageBytes = packageSizes(installs, sources);

    std::vector<AppRecord> apps;
    apps.reserve(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Found& f = found[i];
        std::optional<std::string> bundleId;
        if (!f.bundleId.empty()) bundleId = f.bundleId;
        apps.push_back({f.entry.name, f.path, bundleId,
                        appSize(f.path, installs[i], packageBytes, sources),
                        identifiersOf(f, installs[i], sources)});
    }
    // Largest first; stable, so apps of equal size keep the order in which they were found.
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
    // Trailing slashes are dropped and a home of "/" becomes empty, so "/home/u/" gives
    // "/home/u/.cache" and "/" gives "/.cache" rather than "//.cache".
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
    // The first pattern in table order that occurs anywhere in the path wins: "/home/u/.cache/foo"
    // gives "caches", while "/home/u/.var/app/foo" matches none and gives "other".
    for (const auto& [part, category] : tests)
        if (path.find(part) != std::string::npos) return category;
    return "other";
}

bool matchesNeedle(std::string_view lowercasedName, std::string_view needle) {
    // A needle matches a name that is exactly it, or starts with it followed by ".", "-", "_" or a
    // blank: needle "foo" matches "foo" and "foo-bar" but not "foobar".
    if (needle.empty() || !lowercasedName.starts_with(needle)) return false;
    if (lowercasedName.size() == needle.size()) return true;
    const char next = lowercasedName[needle.size()];
    return next == '.' || next == '-' || next == '_' || next == ' ';
}

Leftovers leftovers(const AppRecord& app, const std::vector<AppRecord>& listed,
                    const AppSources& sources) {
    // The record's entry file is read again for its details; when that fails a default entry is
    // used, and the path, data folder and bundle id still count.
    const Found found{app.path, dataDirOf(app.path, sources), app.bundleId.value_or(""),
                      DesktopEntry::read(app.path).value_or(DesktopEntry{})};
    const std::vector<AppInstall> installs = describe({found}, sources);
    const AppInstall& install = installs.front();
    const std::vector<std::string> identifiers = identifiersOf(found, install, sources);

    // A Flatpak keeps its data below ~/.var/app/<id>: its display name claims nothing.
    std::vector<std::string> needles;
    for (const std::string& id : identifiers)
        addNeedle(needles, id);
    // The display name becomes a needle only when one of the identifiers backs it, so a generic
    // name claims no folders.
    if (AppInstall::flatpakId(found.dataDir, found.bundleId, found.entry, sources).empty() &&
        nameIsBacked(app.name, identifiers))
        addNeedle(needles, app.name);
    // A folder matching another listed app's identifier is left to that app: for an app with
    // needle "foo", the folder "foo-bar" matches it but also the other app's "foo-bar", so it is
    // not taken.
    std::vector<std::string> othersNeedles;
    for (const AppRecord& other : listed) {
        if (other.path == app.path) continue;
        for (const std::string& id : other.identifiers)
            addNeedle(othersNeedles, id);
        if (other.bundleId) addNeedle(othersNeedles, *other.bundleId);
    }

    // Never a folder that holds the application or other applications' entries.
    std::vector<std::string> keep = {app.path};
    if (install.ownPath) keep.push_back(*install.ownPath);
    for (const std::string& dir : sources.dataDirs)
        keep.push_back(dir + "/applications");
    if (!sources.dataDirs.empty()) keep.push_back(sources.dataDirs.front() + "/Trash");
    // The kept path is passed first, as in dataDirOf, so a candidate is refused when any kept
    // path, the Trash included, lies inside it.
    const auto holdsKept = [&](const std::string& candidate) {
        return std::any_of(keep.begin(), keep.end(), [&](const std::string& path) {
            return AppInstall::isWithin(path, candidate);
        });
    };

    std::vector<std::string> candidates;
    // Only direct children of each leftover root are candidates, only when the app gave a needle,
    // and each must also resolve below the home folder.
    if (!needles.empty())
        for (const std::string& root : leftoverRoots(sources.home))
            for (const std::string& name : sortedNames(root)) {
                const std::string lowered = Unicode::lowercasedNfc(name);
                const std::string path = root + "/" + name;
                if (anyMatches(needles, lowered) && !anyMatches(othersNeedles, lowered) &&
                    !SharedFolders::contains(sources.home, path) && !holdsKept(path) &&
                    HomePath::resolvedBelow(path, sources.home))
                    candidates.push_back(path);
            }

    Leftovers result;
    // The app's size is measured again here, from a fresh package query for this one install; the
    // total then adds each candidate's du size to it.
    result.app = {lastComponent(app.path), app.path,
                  appSize(app.path, install, packageSizes(installs, sources), sources)};
    result.ownPath = install.ownPath;
    result.home = sources.home;
    result.forAllUsers = install.forAllUsers;
    result.total = result.app.size;
    for (const std::string& candidate : candidates) {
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
        // `index` maps a bundle id to its group's position, so groups keep the order their ids are
        // first met; apps without a bundle id are skipped.
        const auto [it, added] = index.emplace(*app.bundleId, groups.size());
        if (added) groups.push_back({*app.bundleId, {}});
        groups[it->second].apps.push_back(app);
    }
    // Groups of one app are dropped: ids a, b, a, c, b, a give group a of 3 and group b of 2, and
    // c goes.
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
