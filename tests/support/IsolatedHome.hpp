// SPDX-License-Identifier: MIT
#pragma once

#include "ScopedEnv.hpp"
#include "TempDir.hpp"

#include <string>

// Points HOME and the XDG data, config and cache folders at a fresh temporary folder for one
// scope, so nothing a test does reaches the real user's home or trash. The previous
// values come back at the end of the scope. The home folder exists; the data folder
// (home/.local/share) does not until something makes it.
class IsolatedHome {
public:
    IsolatedHome();

    const std::string& home() const { return home_; }
    const std::string& dataHome() const { return dataHome_; }
    std::string trash() const { return dataHome_ + "/Trash"; }

private:
    TempDir dir_;
    std::string home_;
    std::string dataHome_;
    ScopedEnv homeVariable_;
    ScopedEnv dataVariable_;
    ScopedEnv configVariable_;
    ScopedEnv cacheVariable_;
};
