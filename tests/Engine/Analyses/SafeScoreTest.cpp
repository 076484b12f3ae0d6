// SPDX-License-Identifier: MIT
#include "Engine/Analyses/SafeScore.hpp"

#include <gtest/gtest.h>

namespace {

// A fixed current time in seconds, so ages do not depend on the clock.
constexpr double kNow = 1'750'000'000;
constexpr double kDay = 86400;

TEST(SafeScore, EvaluateByTheRuleTable) {
    struct Case {
        const char* path;
        const char* kind;
        std::optional<double> daysIdle;
        std::int64_t score;
        const char* label;
        bool caution;
        const char* reason;
    };
    // Reasons are joined with " · ", and caution holds exactly when the label is "Keep / caution".
    // From the rows: idle 30+ days adds 8 (58 to 66, 50 to 58), and used this week takes off 20
    // (50 to 30). "/logs" matches only at the path's end, so "/srv/app/logsold/f" stays Neutral at
    // 58.
    const Case cases[] = {
        {"/Users/me/Library/Caches/blob.bin", "other", 200, 100, "Safe to remove", false,
         "developer or cache path · idle 6+ months"},
        {"/Users/me/Movies/clip.mov", "video", 40, 11, "Keep / caution", true,
         "personal folder · video · idle 30+ days"},
        {"/Users/me/Downloads/a.zip", "archive", 100, 41, "Keep / caution", true,
         "Downloads · personal folder · idle 30+ days"},
        {"/Volumes/x/data.bin", "other", 40, 66, "Review", false, "idle 30+ days"},
        {"/Volumes/x/data.bin", "other", 10, 58, "Review", false, "Neutral"},
        {"/p/node_modules/x.js", "code", 3, 65, "Keep / caution", true,
         "developer or cache path · used this week"},
        {"/x/downloads-old/f.bin", "other", 40, 76, "Safe to remove", false,
         "Downloads · idle 30+ days"},
        {"/home/u/Music/a.flac", "other", 8, 23, "Keep / caution", true, "personal folder"},
        {"/home/u/Pictures/p.jpg", "image", 1, 0, "Keep / caution", true,
         "personal folder · image · used this week"},
        // Letter case, the "/logs" ending, and no age.
        {"/USERS/ME/LIBRARY/CACHES/X", "other", std::nullopt, 93, "Safe to remove", false,
         "developer or cache path"},
        {"/srv/app/logs", "other", std::nullopt, 93, "Safe to remove", false,
         "developer or cache path"},
        {"/srv/app/logsold/f", "other", std::nullopt, 58, "Review", false, "Neutral"},
        // Age boundaries: exactly 7, 30 and 180 days fall on the lower side.
        {"/v/f.bin", "code", 7, 50, "Review", false, "Neutral"},
        {"/v/f.bin", "code", 30, 50, "Review", false, "Neutral"},
        {"/v/f.bin", "code", 180, 58, "Review", false, "idle 30+ days"},
        {"/v/f.bin", "code", 6.99, 30, "Keep / caution", true, "used this week"},
    };
    for (const Case& c : cases) {
        // A given age becomes a modification time of now minus that many days. Without an age, no
        // time is passed.
        const std::optional<double> mtime =
            c.daysIdle ? std::optional<double>(kNow - *c.daysIdle * kDay) : std::nullopt;
        // The byte count 123 must pass through unchanged.
        const SafeItem item = SafeScore::evaluate(c.path, 123, c.kind, mtime, kNow);
        EXPECT_EQ(item.score, c.score) << c.path;
        EXPECT_EQ(item.label, c.label) << c.path;
        EXPECT_EQ(item.caution, c.caution) << c.path;
        EXPECT_EQ(item.reason, c.reason) << c.path;
        EXPECT_EQ(item.bytes, 123);
    }
    // A modification time of 0 is treated as unknown, so the reason stays Neutral rather than an
    // idle label.
    EXPECT_EQ(SafeScore::evaluate("/v/f.bin", 1, "other", 0, kNow).reason, "Neutral");
    // The name is the last component of the path.
    EXPECT_EQ(SafeScore::evaluate("/v/dir/f.bin", 1, "other", 0, kNow).name, "f.bin");
}

TEST(SafeScore, RankKeepsInputOrderAmongEqualScores) {
    // LargeOldFile holds its time in milliseconds, so the 40-day-old time in seconds is multiplied
    // by 1000. a.bin then scores 66, like the 40-day row above.
    const auto old = static_cast<std::int64_t>((kNow - 40 * kDay) * 1000);
    const std::vector<LargeOldFile> files{
        {"a.bin", "/v/a.bin", 300, "other", old},
        {"clip.mov", "/Users/me/Movies/clip.mov", 200, "video", old},
        {"b.bin", "/v/b.bin", 100, "other", old},
        {"c.bin", "/v/Library/Caches/c.bin", 50, "other", old},
    };
    // Items are ranked by score from high to low. a.bin and b.bin tie at 66 and keep their input
    // order.
    const auto items = SafeScore::rank(files, kNow);
    std::vector<std::string> order;
    for (const SafeItem& item : items)
        order.push_back(item.name + ":" + std::to_string(item.score));
    EXPECT_EQ(order,
              (std::vector<std::string>{"c.bin:100", "a.bin:66", "b.bin:66", "clip.mov:11"}));
}

} // namespace
