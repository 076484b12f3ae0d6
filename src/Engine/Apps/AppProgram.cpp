// SPDX-License-Identifier: MIT
#include "Engine/Apps/AppProgram.hpp"

#include "Engine/Apps/DesktopEntry.hpp"
#include "Engine/System/PathResolve.hpp"

#include <algorithm>
#include <sys/stat.h>

namespace {

// stat follows symbolic links, so a link to an executable passes; any one of the three execute
// bits suffices.
bool isExecutableFile(const std::string& path) {
    struct stat values {};
    return ::stat(path.c_str(), &values) == 0 && S_ISREG(values.st_mode) &&
           (values.st_mode & 0111) != 0;
}

// The same file's other name on a system whose /bin, /sbin and /lib* are links into /usr.
std::string mergedUsrAlias(const std::string& path) {
    // Example: "/bin/ls" gives "/usr/bin/ls" and "/usr/lib/x" gives "/lib/x"; a path under no
    // listed top gives an empty string.
    static const char* const tops[] = {"/bin/",   "/sbin/",  "/lib/",
                                       "/lib32/", "/lib64/", "/libx32/"};
    for (const char* top : tops) {
        const std::string usr = std::string("/usr") + top;
        if (path.starts_with(top)) return "/usr" + path;
        if (path.starts_with(usr)) return path.substr(4);
    }
    return {};
}

} // namespace

std::optional<AppProgram> AppProgram::locate(std::string_view exec, const AppSources& sources) {
    const std::string program = DesktopEntry::program(exec);
    if (program.empty() || program == "." || program == "..") return std::nullopt;
    std::string found;
    // A path with a folder in it is accepted only when absolute, so "./run" or "bin/x" yields
    // nothing.
    if (program.find('/') != std::string::npos) {
        if (program.front() == '/' && isExecutableFile(program)) found = program;
    } else {
        // The first search folder that holds an executable regular file wins, as in a shell
        // lookup.
        for (const std::string& dir : sources.searchPath)
            if (isExecutableFile(dir + "/" + program)) {
                found = dir + "/" + program;
                break;
            }
    }
    if (found.empty()) return std::nullopt;
    std::string resolved = PathResolve::realPath(found);
    // An empty result means the path could not be resolved; the target is checked again because
    // the found name may be a link.
    if (resolved.empty() || !isExecutableFile(resolved)) return std::nullopt;
    return AppProgram{std::move(found), std::move(resolved)};
}

std::vector<std::string> AppProgram::packagePaths(const AppSources& sources) const {
    std::vector<std::string> paths;
    auto add = [&](const std::string& path) {
        if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    };
    // Example: "/usr/bin/foo" linking to "/usr/lib/foo/foo" gives "/usr/lib/foo/foo",
    // "/lib/foo/foo", "/usr/bin/foo", "/bin/foo". add drops the empty alias of a path outside the
    // merged tops, and it drops repeats.
    for (const std::string* name : {&resolved, &path}) {
        const std::string listed = sources.unrooted(*name);
        add(listed);
        add(mergedUsrAlias(listed));
    }
    return paths;
}
