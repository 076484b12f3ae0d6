// SPDX-License-Identifier: MIT
#include "Engine/Analyses/SafeScore.hpp"

#include "Engine/System/PathResolve.hpp"
#include "Engine/System/Utf8.hpp"
#include "Engine/Tree/FileKindRules.hpp"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <string_view>

namespace SafeScore {

namespace {

// Plain substring match: true when any fragment occurs anywhere in text.
bool containsAny(const std::string& text, std::initializer_list<std::string_view> parts) {
    return std::any_of(parts.begin(), parts.end(),
                       [&](std::string_view part) { return text.find(part) != std::string::npos; });
}

bool endsWith(const std::string& text, std::string_view ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Expects a lowercased path. "/logs" counts either inside the path, with a trailing slash, or as
// its last component.
bool isCachePath(const std::string& lower) {
    return containsAny(lower,
                       {"/library/caches", "/deriveddata", "node_modules", "/logs/", "/.cache"}) ||
           endsWith(lower, "/logs");
}

// A folder of a personal name anywhere on the path.
bool isPersonalPath(const std::string& lower) {
    // Each important name is lowercased and matched as a whole segment between slashes.
    for (const std::string_view name : FileKindRules::important()) {
        if (lower.find("/" + Utf8::lowercased(name) + "/") != std::string::npos) return true;
    }
    return containsAny(
        lower, {"/pictures/", "/movies/", "/desktop/", "/documents/", "/mobile documents/"});
}

double currentSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Reasons are joined by a middle dot between blanks; an empty list reads "Neutral".
std::string joined(const std::vector<std::string>& reasons) {
    if (reasons.empty()) return "Neutral";
    std::string text = reasons.front();
    for (std::size_t i = 1; i < reasons.size(); ++i)
        text += " \u00b7 " + reasons[i];
    return text;
}

} // namespace

SafeItem evaluate(const std::string& path, std::int64_t bytes, const std::string& kind,
                  std::optional<double> mtime, std::optional<double> now) {
    const std::string lower = Utf8::lowercased(path);
    std::vector<std::string> reasons;
    bool caution = false;

    // A cache path sets the score to 85 rather than adding to it; the later steps adjust from
    // there.
    std::int64_t score = 50;
    if (isCachePath(lower)) {
        score = 85;
        reasons.emplace_back("developer or cache path");
    }
    if (lower.find("/downloads") != std::string::npos) {
        score += 10;
        reasons.emplace_back("Downloads");
    }
    if (isPersonalPath(lower)) {
        score -= 35;
        reasons.emplace_back("personal folder");
        caution = true;
    }

    const std::string lowerKind = Utf8::lowercased(kind);
    // Kinds match by substring of the lowercased kind, so one kind can hit both lists.
    if (containsAny(lowerKind, {"archive", "disk", "other"})) score += 8;
    if (containsAny(lowerKind, {"video", "image", "document"})) {
        score -= 12;
        reasons.push_back(kind);
        caution = true;
    }

    // A missing or non-positive mtime leaves age out, and ages from 7 to 30 days change nothing.
    // Example with no personal folder on the path: a cache path gives 85, kind "other" adds 8 and
    // 200 idle days add 20, so 113 is capped at 100 below.
    if (mtime && *mtime > 0) {
        const double days = (now.value_or(currentSeconds()) - *mtime) / 86400;
        if (days > 180) {
            score += 20;
            reasons.emplace_back("idle 6+ months");
        } else if (days > 30) {
            score += 8;
            reasons.emplace_back("idle 30+ days");
        } else if (days < 7) {
            reasons.emplace_back("used this week");
            // Only this step clamps the score at 0.
            score = std::max<std::int64_t>(score - 20, 0);
            caution = true;
        }
    }

    score = std::min<std::int64_t>(score, 100);
    std::string label;
    // Caution from a personal folder, a media or document kind or use this week wins over any
    // score. A score under 40 also sets caution.
    if (caution)
        label = "Keep / caution";
    else if (score >= 75)
        label = "Safe to remove";
    else if (score >= 40)
        label = "Review";
    else
        label = "Keep / caution";
    if (score < 40) caution = true;

    return SafeItem{
        PathResolve::lastComponent(path), path, bytes, score, label, caution, joined(reasons)};
}

std::vector<SafeItem> rank(const std::vector<LargeOldFile>& files, std::optional<double> now) {
    // One instant for the whole list, so every file is aged against the same now.
    const double at = now.value_or(currentSeconds());
    std::vector<SafeItem> items;
    items.reserve(files.size());
    // mtimeMs is in milliseconds; dividing by 1000 gives the seconds evaluate expects.
    for (const LargeOldFile& file : files)
        items.push_back(evaluate(file.path, file.bytes, file.kind,
                                 static_cast<double>(file.mtimeMs) / 1000, at));
    // stable_sort keeps input order among equal scores.
    std::stable_sort(items.begin(), items.end(),
                     [](const SafeItem& a, const SafeItem& b) { return a.score > b.score; });
    return items;
}

} // namespace SafeScore
