// SPDX-License-Identifier: MIT
#include "Engine/System/UserDirs.hpp"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace UserDirs {

namespace {

std::string withoutTrailingSlash(std::string path) {
    // The loop stops at one character, so the root stays "/", while "/home/u//" becomes "/home/u".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// An XDG variable counts only when it holds an absolute path.
std::string xdg(const char* variable, const char* fallbackBelowHome) {
    const char* value = std::getenv(variable);
    // An empty or relative value is ignored, and the default below home is used instead.
    if (value && value[0] == '/') return withoutTrailingSlash(value);
    return home() + fallbackBelowHome;
}

} // namespace

std::string home() {
    const char* value = std::getenv("HOME");
    if (value && value[0] == '/') return withoutTrailingSlash(value);
    // sysconf gives -1 when there is no fixed limit; 16384 bytes are used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    // The home folder from the password database must also be absolute; otherwise "/" is used.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir && result->pw_dir[0] == '/')
        return withoutTrailingSlash(result->pw_dir);
    return "/";
}

std::string dataHome() {
    return xdg("XDG_DATA_HOME", "/.local/share");
}
std::string configHome() {
    return xdg("XDG_CONFIG_HOME", "/.config");
}
std::string cacheHome() {
    return xdg("XDG_CACHE_HOME", "/.cache");
}
std::string homeTrash() {
    // Built on dataHome, so the trash follows $XDG_DATA_HOME when that is set.
    return dataHome() + "/Trash";
}

} // namespace UserDirs
