// SPDX-License-Identifier: MIT
#include "Engine/Apps/AppSources.hpp"

#include "Engine/System/UserDirs.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

void addOnce(std::vector<std::string>& dirs, const std::string& dir) {
    const std::string clean = withoutTrailingSlashes(dir);
    if (clean.empty() || clean.front() != '/') return;
    if (std::find(dirs.begin(), dirs.end(), clean) == dirs.end()) dirs.push_back(clean);
}

AppSources make(const std::string& root, const std::string& home, const std::string& dataHome,
                const std::vector<std::string>& systemDataDirs) {
    AppSources sources;
    sources.root = withoutTrailingSlashes(root);
    if (sources.root == "/") sources.root.clear();
    sources.home = withoutTrailingSlashes(home);
    sources.flatpakSystem = sources.root + "/var/lib/flatpak";
    sources.flatpakUser = withoutTrailingSlashes(dataHome) + "/flatpak";
    sources.snapDesktop = sources.root + "/var/lib/snapd/desktop";
    sources.snapRoot = sources.root + "/snap";
    sources.dpkgDir = sources.root + "/var/lib/dpkg";
    addOnce(sources.dataDirs, dataHome);
    for (const std::string& dir : systemDataDirs)
        addOnce(sources.dataDirs, dir);
    addOnce(sources.dataDirs, sources.flatpakSystem + "/exports/share");
    addOnce(sources.dataDirs, sources.flatpakUser + "/exports/share");
    addOnce(sources.dataDirs, sources.snapDesktop);
    return sources;
}

} // namespace

AppSources AppSources::fromEnvironment() {
    std::vector<std::string> systemDirs;
    const char* value = std::getenv("XDG_DATA_DIRS");
    std::string_view list = value && *value ? value : "/usr/local/share:/usr/share";
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        systemDirs.emplace_back(list.substr(0, colon));
        list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
    }
    return make("", UserDirs::home(), UserDirs::dataHome(), systemDirs);
}

AppSources AppSources::under(const std::string& root, const std::string& home) {
    std::string r = withoutTrailingSlashes(root);
    if (r == "/") r.clear();
    return make(r, home, withoutTrailingSlashes(home) + "/.local/share",
                {r + "/usr/local/share", r + "/usr/share"});
}

std::string AppSources::unrooted(const std::string& path) const {
    if (root.empty()) return path;
    if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
        path[root.size()] == '/')
        return path.substr(root.size());
    return path;
}
