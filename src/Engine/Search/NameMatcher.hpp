// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// Tells whether an entry name contains a text without regard to case (full Unicode case
// folding of the NFC forms, Unicode::folded), and whether the name can be handed on at all.
// Made once per search, then only read: any number of threads may share one.
class NameMatcher {
public:
    enum class Verdict {
        unusable, // holds a line feed or is not UTF-8: never listed, never entered
        miss,
        match,
    };

    // An empty text matches every usable name.
    explicit NameMatcher(std::string_view text);

    // Most names are ASCII, and an ASCII name folds to its ASCII lowercase: those are
    // compared without ICU.
    Verdict test(std::string_view name) const;

private:
    std::string needle_; // folded
    bool needleIsAscii_ = true;
};
