// SPDX-License-Identifier: MIT
#include "IsolatedHome.hpp"

#include <sys/stat.h>

IsolatedHome::IsolatedHome()
    : home_(dir_ / "home")
    , dataHome_(home_ + "/.local/share")
    , runtimeDir_(dir_ / "runtime")
    , homeVariable_("HOME", home_)
    , dataVariable_("XDG_DATA_HOME", dataHome_)
    , configVariable_("XDG_CONFIG_HOME", home_ + "/.config")
    , cacheVariable_("XDG_CACHE_HOME", home_ + "/.cache")
    , runtimeVariable_("XDG_RUNTIME_DIR", runtimeDir_) {
    Fixture::makeDirs(home_);
    // Qt and dbus-daemon accept a runtime folder only when it is the user's alone.
    ::mkdir(runtimeDir_.c_str(), 0700);
    ::chmod(runtimeDir_.c_str(), 0700);
}
