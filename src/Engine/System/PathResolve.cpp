// SPDX-License-Identifier: MIT
#include "Engine/System/PathResolve.hpp"

#include <climits>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace PathResolve {

// With a null buffer, realpath allocates the result itself, and it is released with free. Failure
// gives an empty string, which callers read as "does not exist".
std::string realPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

std::string absolute(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    // If the current folder cannot be read, the path is taken from the root. With a root base no
    // extra slash is added, so "x" gives "/x", not "//x".
    char* cwd = ::getcwd(nullptr, 0);
    std::string base = cwd ? cwd : "/";
    std::free(cwd);
    return base == "/" ? "/" + path : base + "/" + path;
}

std::string resolvingSymlinks(const std::string& path) {
    const std::string full = absolute(path);
    // Fast path: the whole path exists and realpath resolves all of it.
    if (std::string whole = realPath(full); !whole.empty()) return whole;
    // Resolve the deepest existing parent and append what does not exist yet.
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Splitting on slashes drops the empty pieces that doubled or trailing slashes leave, and
    // drops "." components. ".." is kept, so realpath can resolve it within an existing prefix.
    while (start < full.size()) {
        const std::size_t slash = full.find('/', start);
        const std::size_t end = slash == std::string::npos ? full.size() : slash;
        if (end > start) {
            const std::string part = full.substr(start, end - start);
            if (part != ".") parts.push_back(part);
        }
        start = end + 1;
    }
    std::vector<std::string> rest;
    // Components are dropped from the end until a prefix resolves. For "/home/u/new/f" where "new"
    // does not exist, "/home/u" is resolved and "new" then "f" are appended to it.
    while (!parts.empty()) {
        std::string prefix;
        for (const std::string& p : parts)
            prefix += "/" + p;
        if (std::string resolved = realPath(prefix); !resolved.empty()) {
            for (auto it = rest.rbegin(); it != rest.rend(); ++it)
                resolved += (resolved == "/" ? "" : "/") + *it;
            return resolved;
        }
        rest.push_back(parts.back());
        parts.pop_back();
    }
    std::string result;
    // Reached only when no prefix resolved. The components are rejoined as written, and a path
    // with no components becomes "/".
    for (auto it = rest.rbegin(); it != rest.rend(); ++it)
        result += "/" + *it;
    return result.empty() ? "/" : result;
}

std::string lastComponent(const std::string& path) {
    std::size_t end = path.size();
    // Trailing slashes are ignored but a lone "/" is kept, so "/a/b/" gives "b" and "a" gives "a".
    while (end > 1 && path[end - 1] == '/')
        --end;
    if (end == 1 && path[0] == '/') return "/";
    const std::size_t slash = path.rfind('/', end - 1);
    return slash == std::string::npos ? path.substr(0, end)
                                      : path.substr(slash + 1, end - slash - 1);
}

std::string deletingLastComponent(const std::string& path) {
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end;
    const std::size_t slash = end == 0 ? std::string::npos : path.rfind('/', end - 1);
    // A path without a slash has "." as its parent, while "" and "/" come back unchanged. So "/a"
    // gives "/", and "/a/b/" gives "/a".
    if (slash == std::string::npos) return path.empty() || path == "/" ? path : ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

} // namespace PathResolve
