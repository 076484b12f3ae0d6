// SPDX-License-Identifier: MIT
#include "Engine/Apps/AppInstall.hpp"

#include <algorithm>
#include <cctype>
#include <sys/stat.h>

namespace {

bool isSafeComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

bool isFolder(const std::string& path) {
    struct stat values {};
    return ::lstat(path.c_str(), &values) == 0 && S_ISDIR(values.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat values {};
    return ::stat(path.c_str(), &values) == 0 && S_ISREG(values.st_mode);
}

bool endsWithAppImage(const std::string& path) {
    constexpr std::string_view suffix = ".appimage";
    if (path.size() <= suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), path.end() - suffix.size(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

std::optional<std::string> folderIn(const std::string& parent, const std::string& name) {
    if (!isSafeComponent(name)) return std::nullopt;
    std::string path = parent + "/" + name;
    if (!isFolder(path)) return std::nullopt;
    return path;
}

std::optional<std::string> ownPathOf(const std::string& dataDir, const std::string& bundleId,
                                     const DesktopEntry& entry, const AppSources& sources) {
    const std::string flatpakId = entry.flatpakId.empty() ? bundleId : entry.flatpakId;
    if (dataDir == sources.flatpakSystem + "/exports/share")
        return folderIn(sources.flatpakSystem + "/app", flatpakId);
    if (dataDir == sources.flatpakUser + "/exports/share")
        return folderIn(sources.flatpakUser + "/app", flatpakId);
    if (dataDir == sources.snapDesktop) {
        // Snap entries are named "<snap>_<app>.desktop".
        const std::string name = !entry.snapInstance.empty()
                                     ? entry.snapInstance
                                     : bundleId.substr(0, bundleId.find('_'));
        return folderIn(sources.snapRoot, name);
    }
    const std::string program = DesktopEntry::program(entry.exec);
    if (!program.empty() && program.front() == '/' && endsWithAppImage(program) &&
        isRegularFile(program))
        return program;
    return std::nullopt;
}

} // namespace

bool AppInstall::isWithin(const std::string& path, const std::string& folder) {
    if (folder.empty()) return false;
    if (folder == "/") return !path.empty() && path.front() == '/';
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == '/');
}

AppInstall AppInstall::locate(const std::string& entryPath, const std::string& dataDir,
                              const std::string& bundleId, const DesktopEntry& entry,
                              const AppSources& sources, std::optional<std::string> package) {
    AppInstall install;
    install.ownPath = ownPathOf(dataDir, bundleId, entry, sources);
    install.package = std::move(package);
    // A home of "/" would hold every file of the machine.
    const bool homeIsUsable = !sources.home.empty() && sources.home != "/";
    install.forAllUsers = !homeIsUsable || install.package || !isWithin(entryPath, sources.home) ||
                          (install.ownPath && !isWithin(*install.ownPath, sources.home));
    return install;
}
