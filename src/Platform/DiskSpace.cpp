// SPDX-License-Identifier: MIT
#include "Platform/DiskSpace.hpp"

#include "Engine/System/DfOutput.hpp"
#include "Engine/System/Shell.hpp"
#include "Platform/Trash.hpp"

#include <cstdint>

namespace DiskSpace {

std::optional<DiskUsage> volumeUsage(const ReadFigures& read) {
    struct statvfs figures {};
    // An empty `read` or a nonzero return from it gives nothing, which sends usage() on to df.
    if (!read || read("/", &figures) != 0) return std::nullopt;
    // statvfs counts blocks in units of f_frsize, so that is the block size passed on rather than
    // f_bsize.
    return usageOf(figures.f_blocks, figures.f_bfree, figures.f_bavail, figures.f_frsize);
}

std::optional<DiskUsage> usageOf(std::uint64_t blocks, std::uint64_t freeBlocks,
                                 std::uint64_t availableBlocks, std::uint64_t blockBytes) {
    const auto figures = DfOutput::figures(blocks, freeBlocks, availableBlocks, blockBytes);
    if (!figures) return std::nullopt;
    return DiskUsage{figures->total, figures->used, figures->available, figures->usedPercent, 0};
}

DiskUsage parse(const std::string& dfOutput) {
    std::string_view last;
    // Only the last line that is not a header is kept. Empty output leaves `last` empty, too few
    // pieces follow, and the result is all zero.
    for (const std::string_view line : DfOutput::lines(dfOutput))
        if (!DfOutput::isHeader(line)) last = line;
    const auto parts = DfOutput::pieces(last);
    // The columns expected are those of df -k: device, total, used, available and capacity, so
    // indices 1 to 4 are read.
    if (parts.size() < 5) return {};
    const auto total = DfOutput::kilobytes(parts[1]);
    const auto used = DfOutput::kilobytes(parts[2]);
    const auto free = DfOutput::kilobytes(parts[3]);
    if (!total || !used || !free) return {};
    // The percentage is taken as df printed it, not worked out again from the three sizes.
    return DiskUsage{*total, *used, *free, DfOutput::percent(parts[4]), 0};
}

DiskUsage usage() {
    if (auto figures = volumeUsage()) return *figures;
    std::string output;
    try {
        // A failing or timed-out command leaves `output` empty, so parse() returns all zero
        // instead of throwing.
        output = Shell::run("/bin/df", {"-k", "/"}, 5);
    } catch (const Shell::Error&) {
    }
    return parse(output);
}

std::int64_t trashCount() {
    return Trash::itemCount();
}

bool emptyTrash() {
    return Trash::empty();
}

} // namespace DiskSpace
