// SPDX-License-Identifier: MIT
#include "Engine/Apps/AppInstall.hpp"

#include "Engine/Apps/HomePath.hpp"

#include <algorithm>
#include <cctype>
#include <sys/stat.h>

namespace {

// A name read from an entry becomes a path component only when it is non-empty, not "." or "..",
// and holds neither "/" nor a NUL byte. The set is built with an explicit length of two, so the
// NUL is actually searched for.
bool isSafeComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

// lstat does not follow a final symbolic link, so a link to a folder counts as no folder here.
bool isFolder(const std::string& path) {
    struct stat values {};
    return ::lstat(path.c_str(), &values) == 0 && S_ISDIR(values.st_mode);
}

// Like isFolder, a symbolic link fails this test, which is why ownAppImage tests the resolved
// path.
bool isRegularFile(const std::string& path) {
    struct stat values {};
    return ::lstat(path.c_str(), &values) == 0 && S_ISREG(values.st_mode);
}

// Only the path's characters are lowercased before comparing, so "/opt/x.AppImage" matches. A path
// of nine characters or fewer fails, so ".AppImage" alone is rejected.
bool endsWithAppImage(const std::string& path) {
    constexpr std::string_view suffix = ".appimage";
    if (path.size() <= suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), path.end() - suffix.size(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

// Yields "parent/name" only when the name cannot climb or split the path and the result is a real
// folder, not a link to one.
std::optional<std::string> folderIn(const std::string& parent, const std::string& name) {
    if (!isSafeComponent(name)) return std::nullopt;
    std::string path = parent + "/" + name;
    if (!isFolder(path)) return std::nullopt;
    return path;
}

// Exact string comparison with the two export folders; AppSources strips trailing slashes when it
// builds dataDirs, so its entries compare as written.
bool isFlatpakExport(const std::string& dataDir, const AppSources& sources) {
    return dataDir == sources.flatpakSystem + "/exports/share" ||
           dataDir == sources.flatpakUser + "/exports/share";
}

// An AppImage is the application's own only as a regular file below the home folder: one
// reached through "..", or through a folder of home that links elsewhere, is not.
std::optional<std::string> ownAppImage(const DesktopEntry& entry, const AppSources& sources) {
    // A program found through the search path (no leading "/") is never an own AppImage; only an
    // absolute Exec path can be.
    const std::string program = DesktopEntry::program(entry.exec);
    if (program.empty() || program.front() != '/' || !endsWithAppImage(program))
        return std::nullopt;
    // The returned path is the resolved one, so a later below-home test sees where the file really
    // is.
    auto resolved = HomePath::resolvedBelow(program, sources.home);
    if (!resolved || !isRegularFile(*resolved)) return std::nullopt;
    return resolved;
}

std::optional<std::string> ownPathOf(const std::string& dataDir, const std::string& bundleId,
                                     const DesktopEntry& entry, const AppSources& sources) {
    // The order is Flatpak, then snap, then AppImage. An entry from a Flatpak export whose
    // deployment folder is missing yields nothing and never falls through to the later kinds.
    if (const std::string id = AppInstall::flatpakId(dataDir, bundleId, entry, sources);
        !id.empty())
        return folderIn(dataDir == sources.flatpakSystem + "/exports/share"
                            ? sources.flatpakSystem + "/app"
                            : sources.flatpakUser + "/app",
                        id);
    if (const std::string name = AppInstall::snapName(dataDir, bundleId, entry, sources);
        !name.empty())
        return folderIn(sources.snapRoot, name);
    return ownAppImage(entry, sources);
}

} // namespace

// The character after the prefix must be "/": "/home/ab" is not within "/home/a", but "/home/a/b"
// is. The root folder holds every absolute path.
bool AppInstall::isWithin(const std::string& path, const std::string& folder) {
    if (folder.empty()) return false;
    if (folder == "/") return !path.empty() && path.front() == '/';
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == '/');
}

std::string AppInstall::flatpakId(const std::string& dataDir, const std::string& bundleId,
                                  const DesktopEntry& entry, const AppSources& sources) {
    if (!isFlatpakExport(dataDir, sources)) return {};
    // An X-Flatpak key wins over the desktop-file ID.
    return entry.flatpakId.empty() ? bundleId : entry.flatpakId;
}

std::string AppInstall::snapName(const std::string& dataDir, const std::string& bundleId,
                                 const DesktopEntry& entry, const AppSources& sources) {
    // Without X-SnapInstanceName, the part before the first "_" is used: "foo_bar" gives "foo",
    // and an ID with no "_" is returned whole.
    if (dataDir != sources.snapDesktop) return {};
    // Snap entries are named "<snap>_<app>.desktop".
    return !entry.snapInstance.empty() ? entry.snapInstance
                                       : bundleId.substr(0, bundleId.find('_'));
}

AppInstall AppInstall::locate(const std::string& entryPath, const std::string& dataDir,
                              const std::string& bundleId, const DesktopEntry& entry,
                              const AppSources& sources) {
    AppInstall install;
    install.ownPath = ownPathOf(dataDir, bundleId, entry, sources);
    const bool sandboxed = isFlatpakExport(dataDir, sources) || dataDir == sources.snapDesktop;
    // The program is looked up only for entries with no own folder that no Flatpak or snap export
    // provides, because those entries' Exec starts a launcher.
    if (!install.ownPath && !sandboxed) install.program = AppProgram::locate(entry.exec, sources);
    install.perUser = HomePath::resolvedBelow(entryPath, sources.home).has_value();
    // Example: a per-user entry whose own folder is a system Flatpak deployment under
    // /var/lib/flatpak is for all users; a user Flatpak below home is not.
    install.forAllUsers =
        !install.perUser ||
        (install.ownPath && !HomePath::resolvedBelow(*install.ownPath, sources.home));
    return install;
}

// The entry's owner is added before the program's, absent owners are skipped, and one package
// owning both is added once. Only an entry owner makes the install for all users; a program owner
// alone leaves forAllUsers as it was.
void AppInstall::addPackages(const std::optional<std::string>& entryOwner,
                             const std::optional<std::string>& programOwner) {
    for (const auto* owner : {&entryOwner, &programOwner})
        if (*owner && std::find(packages.begin(), packages.end(), **owner) == packages.end())
            packages.push_back(**owner);
    if (entryOwner) forAllUsers = true;
}
