// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// A text that describes every entry of a tree, links not followed: relative path, type,
// permission bits and, for files and links, the bytes or target. Two trees with equal
// snapshots hold the same names, contents and links.
std::string treeSnapshot(const std::string& root);
