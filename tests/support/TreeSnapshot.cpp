// SPDX-License-Identifier: MIT
#include "TreeSnapshot.hpp"

#include "TempDir.hpp"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Appends one line per entry, depth first. Names are sorted because readdir order is not fixed, so
// equal trees give equal text. The mode is st_mode in decimal, type bits included.
void describe(const std::string& path, const std::string& relative, std::string& out) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        out += relative + " missing\n";
        return;
    }
    out += relative + " mode=" + std::to_string(info.st_mode) + " ";
    if (S_ISLNK(info.st_mode)) {
        std::string target(4096, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        // readlink does not terminate the target, so it is trimmed to the returned length; a
        // failed readlink gives an empty target.
        target.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        out += "link=" + target + "\n";
    } else if (S_ISREG(info.st_mode)) {
        out += "file=" + Fixture::readText(path) + "\n";
    } else if (S_ISDIR(info.st_mode)) {
        out += "dir\n";
        std::vector<std::string> names;
        if (DIR* folder = ::opendir(path.c_str())) {
            while (const dirent* entry = ::readdir(folder)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            ::closedir(folder);
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            describe(path + "/" + name, relative + "/" + name, out);
    } else {
        out += "other\n";
    }
}

} // namespace

std::string treeSnapshot(const std::string& root) {
    std::string out;
    // The root is labelled ".", so its children read "./name".
    describe(root, ".", out);
    return out;
}
