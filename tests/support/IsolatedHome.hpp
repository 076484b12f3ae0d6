// SPDX-License-Identifier: MIT
#pragma once

#include "ScopedEnv.hpp"
#include "TempDir.hpp"

#include <string>

// Points HOME, the XDG data, config and cache folders and XDG_RUNTIME_DIR at a fresh
// temporary folder for one scope, so nothing a test does (or a bus, a socket or Qt itself
// makes on its behalf) reaches the real user's home, trash or runtime folder. The previous
// values come back at the end of the scope. The home folder and the runtime folder (mode
// 0700, beside the home folder) exist; the data folder (home/.local/share) does not until
// something makes it.
class IsolatedHome {
public:
    IsolatedHome();

    const std::string& home() const { return home_; }
    const std::string& dataHome() const { return dataHome_; }
    const std::string& runtimeDir() const { return runtimeDir_; }
    std::string trash() const { return dataHome_ + "/Trash"; }

private:
    TempDir dir_;
    std::string home_;
    std::string dataHome_;
    std::string runtimeDir_;
    ScopedEnv homeVariable_;
    ScopedEnv dataVariable_;
    ScopedEnv configVariable_;
    ScopedEnv cacheVariable_;
    ScopedEnv runtimeVariable_;
};
