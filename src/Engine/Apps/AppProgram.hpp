// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Apps/AppSources.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The file a desktop entry's Exec starts. Reads the file system at each call; any thread.
struct AppProgram {
    std::string path;     // absolute: as Exec names it, or the first search-path match
    std::string resolved; // `path` with every symbolic link resolved, a regular file

    // Nothing when Exec names no program, a relative path with a folder ("./run"), or
    // one that no folder of `sources.searchPath` holds as an executable regular file.
    static std::optional<AppProgram> locate(std::string_view exec, const AppSources& sources);

    // The paths a package database may list for it, most telling first, without
    // `sources.root`: the resolved file, then the path as found, each also under the other
    // half of a merged /usr ("/usr/bin/x" and "/bin/x"), each once.
    std::vector<std::string> packagePaths(const AppSources& sources) const;
};
