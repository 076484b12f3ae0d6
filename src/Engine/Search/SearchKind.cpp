// SPDX-License-Identifier: MIT
#include "Engine/Search/SearchKind.hpp"

#include "Engine/Tree/FileKindRules.hpp"

namespace SearchKind {

namespace {

// `name` ends in `lowerSuffix` after something, ASCII letters compared without case.
bool endsWith(std::string_view name, std::string_view lowerSuffix) {
    // The name must be strictly longer than the suffix, so ".desktop" alone has nothing before it
    // and does not count.
    if (name.size() <= lowerSuffix.size()) return false;
    const std::string_view tail = name.substr(name.size() - lowerSuffix.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerSuffix[i]) return false;
    }
    return true;
}

} // namespace

FileKind of(std::string_view name, bool isFolder) {
    // Files only: a folder named "x.desktop" falls through to FileKindRules::classify.
    if (!isFolder && (endsWith(name, ".desktop") || endsWith(name, ".appimage")))
        return FileKind::app;
    return FileKindRules::classify(name, isFolder);
}

} // namespace SearchKind
