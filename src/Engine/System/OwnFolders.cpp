// SPDX-License-Identifier: MIT
#include "Engine/System/OwnFolders.hpp"

#include "Engine/System/PathResolve.hpp"
#include "Engine/System/UserDirs.hpp"

#include <algorithm>

namespace OwnFolders {

namespace {

// kName starts with a slash, so it is appended directly to a base folder that UserDirs returns
// without a trailing slash.
constexpr const char* kName = "/Ostrel";

// `inner` is `outer` or lies below it.
bool within(const std::string& inner, const std::string& outer) {
    // First test: `inner` must begin with every character of `outer`.
    if (inner.size() < outer.size() || inner.compare(0, outer.size(), outer) != 0) return false;
    // A shared prefix alone is not enough: "/a/bc" begins with "/a/b". So `inner` must end right
    // there or continue with a slash. "/" contains every absolute path, because its only character
    // is already the slash.
    return inner.size() == outer.size() || outer == "/" || inner[outer.size()] == '/';
}

} // namespace

std::string data() {
    return UserDirs::dataHome() + kName;
}
std::string config() {
    return UserDirs::configHome() + kName;
}
std::string cache() {
    return UserDirs::cacheHome() + kName;
}

std::vector<std::string> all() {
    std::vector<std::string> folders{data(), config(), cache()};
    // `count` is fixed at the three original entries, so resolved spellings appended in this loop
    // are not resolved again. A resolved spelling is added only when it is not already in the
    // list, which avoids duplicates when nothing is a link.
    for (std::size_t i = 0, count = folders.size(); i < count; ++i) {
        std::string resolved = PathResolve::resolvingSymlinks(folders[i]);
        if (std::find(folders.begin(), folders.end(), resolved) == folders.end())
            folders.push_back(std::move(resolved));
    }
    return folders;
}

bool touches(const std::string& path, const std::vector<std::string>& folders) {
    // An empty folder is skipped because within(path, "") holds for any path that starts with a
    // slash.
    if (path.empty()) return false;
    return std::any_of(folders.begin(), folders.end(), [&](const std::string& folder) {
        // Both directions count: the path inside a folder, and a folder inside the path, since
        // moving "/home/u/.local" would carry the data folder with it.
        return !folder.empty() && (within(path, folder) || within(folder, path));
    });
}

} // namespace OwnFolders
