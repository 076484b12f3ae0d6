// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace PathResolve {

// The path with its symbolic links resolved as far as it exists: the longest existing
// prefix through realpath, the rest appended as written (without "." components and
// doubled or trailing slashes). A relative path is taken from the current folder.
std::string resolvingSymlinks(const std::string& path);

// realpath(3) as a string: every link and "." or ".." resolved; empty when the path does
// not exist or cannot be resolved.
std::string realPath(const std::string& path);

// The path made absolute against the current folder, otherwise as written.
std::string absolute(const std::string& path);

// The last component ("/" for the root itself) and the path without it.
std::string lastComponent(const std::string& path);
std::string deletingLastComponent(const std::string& path);

} // namespace PathResolve
