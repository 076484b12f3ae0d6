// SPDX-License-Identifier: MIT
#pragma once

#include "TempDir.hpp"

#include <cstdlib>
#include <string>

// Points HOME and the XDG folders at a fresh temporary folder for the whole process, so
// no test reads or writes the real user's files, defaults or Trash.
class TestHome {
public:
    TestHome() {
        ::setenv("HOME", dir_.path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir_ / ".local/share").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir_ / ".config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (dir_ / ".cache").c_str(), 1);
        Fixture::makeDirs(dir_ / ".local/share");
        Fixture::makeDirs(dir_ / ".config");
    }
    const std::string& path() const { return dir_.path(); }
    std::string operator/(std::string_view relative) const { return dir_ / relative; }

private:
    TempDir dir_;
};
