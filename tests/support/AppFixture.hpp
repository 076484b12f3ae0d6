// SPDX-License-Identifier: MIT
#pragma once

#include "TempDir.hpp"

#include <cstdint>
#include <string>
#include <vector>

// Desktop entries and a Debian package database in a fixture tree.
namespace AppFixture {

// An application entry named `name`; `extra` lines go after Name.
inline void writeEntry(const std::string& path, const std::string& name,
                       const std::string& extra = "") {
    Fixture::writeText(path, "[Desktop Entry]\nType=Application\nName=" + name + "\n" + extra);
}

struct Package {
    std::string name;     // the list file's name without ".list" ("libx:amd64" for multi-arch)
    std::string status;   // "install ok installed" for an installed one
    std::int64_t kib = 0; // Installed-Size
    std::vector<std::string> files; // as the package lists them (without the fixture root)
};

// <dpkgDir>/status and one info/<name>.list per package.
inline void writeDpkg(const std::string& dpkgDir, const std::vector<Package>& packages) {
    std::string status;
    for (const Package& p : packages) {
        const std::size_t colon = p.name.find(':');
        status +=
            "Package: " + p.name.substr(0, colon) + "\nStatus: " + p.status +
            "\nPriority: optional\nInstalled-Size: " + std::to_string(p.kib) +
            "\nArchitecture: " + (colon == std::string::npos ? "all" : p.name.substr(colon + 1)) +
            "\nDescription: fixture\n continued line\n\n";
        std::string list = "/.\n/usr\n";
        for (const std::string& file : p.files)
            list += file + "\n";
        Fixture::writeText(dpkgDir + "/info/" + p.name + ".list", list);
    }
    Fixture::writeText(dpkgDir + "/status", status);
}

} // namespace AppFixture
