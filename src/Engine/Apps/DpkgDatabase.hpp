// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

// What the Debian package database in `dpkgDir` (normally /var/lib/dpkg) says about
// files: which installed package owns a path and how big the package is. Read from its
// files at each call, no tool is run; a database that cannot be read knows nothing.
// Reading is bounded: only regular files, opened without blocking, at most the first
// 64 MiB of the status file, 32 MiB of each of at most 65536 lists, lines up to 16 KiB.
// Any thread.
namespace DpkgDatabase {

// The package owning each of `paths` that one owns (absolute paths as the package lists
// them), from info/<package>.list; the package is named as its list file is
// ("vim-common", or "libfoo:amd64" for a multi-arch one).
std::map<std::string, std::string> owners(const std::string& dpkgDir,
                                          const std::set<std::string>& paths);

// Installed-Size of an installed package in bytes (the field's KiB × 1024), looked up by
// the name `owners` gives; nothing when the package is not installed or has no size.
std::optional<std::int64_t> installedBytes(const std::string& dpkgDir, const std::string& package);

// The same for several packages from one reading of the status file.
std::map<std::string, std::int64_t> installedBytes(const std::string& dpkgDir,
                                                   const std::set<std::string>& packages);

} // namespace DpkgDatabase
