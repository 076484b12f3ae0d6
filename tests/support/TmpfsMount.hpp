// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// A small tmpfs mounted on an existing empty folder for one scope: a second file system
// for tests of moves across devices. isMounted() is false where the system refuses
// (no privilege); the test should then skip.
class TmpfsMount {
public:
    explicit TmpfsMount(const std::string& folder);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool isMounted() const { return mounted_; }
    const std::string& path() const { return folder_; }

private:
    std::string folder_;
    bool mounted_ = false;
};
