// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A folder under $TMPDIR (or /tmp) made for one test and removed with everything in it,
// permissions restored first and links never followed.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(std::string_view relative) const {
        return path_ + "/" + std::string(relative);
    }

private:
    std::string path_;
};

namespace Fixture {

// Folders and their parents below `path`.
void makeDirs(const std::string& path);
// A file with `bytes` of real data (not sparse), parents made as needed.
void writeFile(const std::string& path, std::int64_t bytes, char fill = 'x');
void writeText(const std::string& path, std::string_view text);
std::string readText(const std::string& path);
void symlink(const std::string& target, const std::string& linkPath);
bool exists(const std::string& path);                 // lstat
std::int64_t allocatedBytes(const std::string& path); // st_blocks * 512, lstat
// A file of `bytes` whose blocks are allocated with fallocate (not sparse, not written).
void allocateFile(const std::string& path, std::int64_t bytes);
// Removes a tree without following links; for tests that set up trees by hand. Trees
// deeper than PATH_MAX allows as one path are removed relative to folder descriptors.
void removeTree(const std::string& path);

} // namespace Fixture
