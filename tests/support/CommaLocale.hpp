// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Switches the C library's numeric locale to German (decimal comma) for one scope, as
// Qt does at start-up under such a locale. The locale is compiled into a temporary
// folder with localedef when the system has none; active() is false when that fails.
class CommaLocale {
public:
    CommaLocale();
    ~CommaLocale();
    bool active() const { return active_; }

private:
    bool active_ = false;
    std::string previous_;
    std::string folder_;
};
