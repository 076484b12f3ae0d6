// SPDX-License-Identifier: MIT
#include "Engine/Apps/AppSources.hpp"

#include "Engine/System/PathResolve.hpp"
#include "Engine/System/UserDirs.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

// A lone "/" is kept, so "/" stays "/" and "//" becomes "/".
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Only absolute folders are kept, which drops relative or empty $PATH entries such as "." or the
// gap in "::". A repeat, compared after trimming, keeps its first position.
void addOnce(std::vector<std::string>& dirs, const std::string& dir) {
    const std::string clean = withoutTrailingSlashes(dir);
    if (clean.empty() || clean.front() != '/') return;
    if (std::find(dirs.begin(), dirs.end(), clean) == dirs.end()) dirs.push_back(clean);
}

// "a::b" gives "a", "", "b" and ":a" gives "", "a", but "a:" gives only "a" because the loop stops
// once nothing is left.
std::vector<std::string> splitList(std::string_view list) {
    std::vector<std::string> items;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        items.emplace_back(list.substr(0, colon));
        list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
    }
    return items;
}

// The remainder always starts with "/". It is empty when the path equals the prefix or only shares
// its characters: "/rootx/a" is not below "/root".
std::string withoutPrefix(const std::string& path, const std::string& prefix) {
    if (prefix.empty() || path.size() <= prefix.size() ||
        path.compare(0, prefix.size(), prefix) != 0 || path[prefix.size()] != '/')
        return {};
    return path.substr(prefix.size());
}

AppSources make(const std::string& root, const std::string& home, const std::string& dataHome,
                const std::vector<std::string>& systemDataDirs,
                const std::vector<std::string>& searchPath) {
    AppSources sources;
    sources.root = withoutTrailingSlashes(root);
    // The machine's own root becomes empty, so the system folders read "/var/lib/..." instead of
    // "//var/lib/...".
    if (sources.root == "/") sources.root.clear();
    sources.home = withoutTrailingSlashes(home);
    sources.flatpakSystem = sources.root + "/var/lib/flatpak";
    // The user Flatpak installation follows the data home, not the home folder.
    sources.flatpakUser = withoutTrailingSlashes(dataHome) + "/flatpak";
    sources.snapDesktop = sources.root + "/var/lib/snapd/desktop";
    sources.snapRoot = sources.root + "/snap";
    sources.dpkgDir = sources.root + "/var/lib/dpkg";
    // Order matters for listing: the data home comes first, then the system folders, then the
    // exports. addOnce leaves an export already named in XDG_DATA_DIRS at its earlier place.
    addOnce(sources.dataDirs, dataHome);
    for (const std::string& dir : systemDataDirs)
        addOnce(sources.dataDirs, dir);
    addOnce(sources.dataDirs, sources.flatpakSystem + "/exports/share");
    addOnce(sources.dataDirs, sources.flatpakUser + "/exports/share");
    addOnce(sources.dataDirs, sources.snapDesktop);
    for (const std::string& dir : searchPath)
        addOnce(sources.searchPath, dir);
    return sources;
}

} // namespace

AppSources AppSources::fromEnvironment() {
    // An unset or empty variable falls back to the default list.
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    const char* path = std::getenv("PATH");
    return make("", UserDirs::home(), UserDirs::dataHome(),
                splitList(dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share"),
                splitList(path && *path ? path : "/usr/local/bin:/usr/bin:/bin"));
}

AppSources AppSources::under(const std::string& root, const std::string& home) {
    std::string r = withoutTrailingSlashes(root);
    if (r == "/") r.clear();
    const std::string h = withoutTrailingSlashes(home);
    return make(r, home, h + "/.local/share", {r + "/usr/local/share", r + "/usr/share"},
                {h + "/.local/bin", r + "/usr/local/bin", r + "/usr/bin", r + "/bin"});
}

// The literal root is tried first, then its resolved form, for a root that is itself a link; a
// path below neither, or equal to root, is returned unchanged.
std::string AppSources::unrooted(const std::string& path) const {
    if (root.empty()) return path;
    if (std::string rest = withoutPrefix(path, root); !rest.empty()) return rest;
    if (std::string rest = withoutPrefix(path, PathResolve::realPath(root)); !rest.empty())
        return rest;
    return path;
}
