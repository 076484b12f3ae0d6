// SPDX-License-Identifier: MIT
#include "Engine/Apps/HomePath.hpp"

#include "Engine/System/PathResolve.hpp"

namespace HomePath {

namespace {

// Strictly below: "/home/a/x" is below "/home/a", while "/home/a" itself, "/home/a/" and
// "/home/ab" are not.
bool isBelow(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

} // namespace

std::string resolvedHome(const std::string& home) {
    if (home.empty() || home.front() != '/') return {};
    std::string resolved = PathResolve::realPath(home);
    return resolved == "/" ? std::string() : resolved;
}

std::optional<std::string> resolvedBelow(const std::string& path, const std::string& home) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const std::size_t slash = folder.rfind('/');
    if (folder.empty() || folder.front() != '/' || slash == std::string::npos) return std::nullopt;
    const std::string name = folder.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    // Only the parent is resolved, so a last component that is a link stays as written; "/x" keeps
    // "/" as its parent.
    folder.resize(slash == 0 ? 1 : slash);

    const std::string realHome = resolvedHome(home);
    const std::string realFolder = PathResolve::realPath(folder);
    if (realHome.empty() || realFolder.empty()) return std::nullopt;
    // The empty prefix when the parent resolves to "/" avoids "//name".
    std::string resolved = (realFolder == "/" ? "" : realFolder) + "/" + name;
    if (!isBelow(resolved, realHome)) return std::nullopt;
    return resolved;
}

} // namespace HomePath
