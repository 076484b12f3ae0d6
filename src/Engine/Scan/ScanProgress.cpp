// SPDX-License-Identifier: MIT
#include "Engine/Scan/ScanProgress.hpp"

#include <algorithm>
#include <charconv>

namespace {

// Every 1500 counted entries a "Mapping <name>" text is sent: reachTop tests the count modulo this
// value, and below steps through each multiple it crosses.
constexpr std::uint64_t kStepEntries = 1500;

} // namespace

// topCount is raised to at least 1 so that fraction never divides by zero; finished_ holds one
// flag per top-level index.
ScanProgress::ScanProgress(const DiskScanner::ScanOptions& options, std::size_t topCount)
    : options_(options)
    , topCount_(std::max<std::size_t>(topCount, 1))
    , finished_(topCount_, false) {}

void ScanProgress::start() {
    if (options_.percent) options_.percent(0);
}

double ScanProgress::fraction() const {
    // For example, 3 of 12 top-level names finished gives 0.25; the clamp keeps the result within
    // 0 to 1.
    const double value = static_cast<double>(finishedCount_) / static_cast<double>(topCount_);
    return std::clamp(value, 0.0, 1.0);
}

void ScanProgress::send(std::string_view text) const {
    if (!options_.progress) return;
    // The percentage cut toward zero, in digits whatever the locale.
    char digits[8];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, static_cast<int>(fraction() * 100.0)).ptr;
    std::string line(digits, end);
    line += "%  ";
    line += text;
    options_.progress(line);
}

void ScanProgress::sendStep() const {
    if (!options_.progress) return;
    std::string text = "Mapping ";
    text += currentName_;
    send(text);
}

// Out-of-range or already finished indexes are ignored, so finishedCount_ counts each top-level
// name once. With allowWhole false, no percentage is sent once all are finished; end uses this on
// a cancelled walk.
void ScanProgress::join(std::size_t index, bool allowWhole) {
    if (index >= finished_.size() || finished_[index]) return;
    finished_[index] = true;
    ++finishedCount_;
    if (options_.percent && (allowWhole || fraction() < 1.0)) options_.percent(fraction());
}

bool ScanProgress::enter() {
    // The entry is counted before the cancellation check, so reachTop's step test sees a count
    // that includes it.
    ++entries_;
    return !pollCancelled();
}

bool ScanProgress::pollCancelled() {
    // A missing isCancelled callback counts as not cancelled.
    if (!options_.isCancelled || !options_.isCancelled()) return false;
    if (options_.progress) options_.progress("Cancelled");
    return true;
}

void ScanProgress::skipTop(std::size_t index) {
    join(index);
}

void ScanProgress::reachTop(std::size_t index, std::string_view name) {
    // On a change of top-level index, the previous one joins the finished set and the percentage
    // is sent again, even when join sent nothing.
    if (current_ != index) {
        if (current_ != SIZE_MAX) join(current_);
        if (options_.percent) options_.percent(fraction());
        current_ = index;
        currentName_ = name;
        send(name);
    }
    if (entries_ % kStepEntries == 0) sendStep();
}

void ScanProgress::skipRootOnly(std::size_t index) {
    join(index);
}

// For example, base 1400 and count 3500 cross the steps 1500, 3000 and 4500, at positions 100,
// 1600 and 3100. If 1600 is in skips, that step sends no text but still asks isCancelled. Because
// positions rise and skips is sorted, the search resumes from the last match.
bool ScanProgress::below(std::uint64_t count, const std::vector<std::uint64_t>& skips) {
    const std::uint64_t base = entries_;
    auto skip = skips.begin();
    for (std::uint64_t step = (base / kStepEntries + 1) * kStepEntries; step <= base + count;
         step += kStepEntries) {
        entries_ = step;
        if (pollCancelled()) return false;
        const std::uint64_t position = step - base;
        skip = std::lower_bound(skip, skips.end(), position);
        if (skip == skips.end() || *skip != position) sendStep();
    }
    // The count is set only on success; after a cancel it stays at the step where the cancel was
    // seen.
    entries_ = base + count;
    return true;
}

void ScanProgress::end(bool cancelled) {
    // On a cancelled walk, the last top-level name joins without sending 100 percent.
    if (current_ != SIZE_MAX) join(current_, !cancelled);
    const bool cancelledNow = options_.isCancelled && options_.isCancelled();
    // Cancellation is asked again, so a cancel that arrives after the walk still prevents the
    // final 1.0 and the "Building map…" text.
    if (cancelled || cancelledNow) return;
    if (options_.percent) options_.percent(1.0);
    if (options_.progress) options_.progress("Building map…");
}
