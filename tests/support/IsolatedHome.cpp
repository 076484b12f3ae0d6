// SPDX-License-Identifier: MIT
#include "IsolatedHome.hpp"

IsolatedHome::IsolatedHome()
    : home_(dir_ / "home")
    , dataHome_(home_ + "/.local/share")
    , homeVariable_("HOME", home_)
    , dataVariable_("XDG_DATA_HOME", dataHome_)
    , configVariable_("XDG_CONFIG_HOME", home_ + "/.config")
    , cacheVariable_("XDG_CACHE_HOME", home_ + "/.cache") {
    Fixture::makeDirs(home_);
}
