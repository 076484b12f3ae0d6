// SPDX-License-Identifier: MIT
#include "Platform/DiskSpace.hpp"

#include "Engine/System/DfOutput.hpp"
#include "Engine/System/Shell.hpp"
#include "Platform/Trash.hpp"

#include <algorithm>
#include <cstdint>
#include <sys/statvfs.h>

namespace DiskSpace {

std::optional<DiskUsage> volumeUsage() {
    struct statvfs figures {};
    if (::statvfs("/", &figures) != 0) return std::nullopt;
    return usageOf(figures.f_blocks, figures.f_bavail, figures.f_frsize);
}

std::optional<DiskUsage> usageOf(std::uint64_t blocks, std::uint64_t available,
                                 std::uint64_t blockBytes) {
    const auto bytes = [&](std::uint64_t count) -> std::optional<std::int64_t> {
        if (blockBytes != 0 && count > static_cast<std::uint64_t>(INT64_MAX) / blockBytes)
            return std::nullopt;
        return static_cast<std::int64_t>(count * blockBytes);
    };
    const auto total = bytes(blocks);
    const auto free = bytes(available);
    if (!total || !free || *total < 1) return std::nullopt;
    DiskUsage usage;
    usage.total = *total;
    usage.free = *free;
    usage.used = std::max<std::int64_t>(0, *total - *free);
    usage.usedPercent = static_cast<double>(usage.used) / static_cast<double>(usage.total) * 100;
    return usage;
}

DiskUsage parse(const std::string& dfOutput) {
    std::string_view last;
    for (const std::string_view line : DfOutput::lines(dfOutput))
        if (!DfOutput::isHeader(line)) last = line;
    const auto parts = DfOutput::pieces(last);
    if (parts.size() < 5) return {};
    const auto total = DfOutput::kilobytes(parts[1]);
    const auto used = DfOutput::kilobytes(parts[2]);
    const auto free = DfOutput::kilobytes(parts[3]);
    if (!total || !used || !free) return {};
    return DiskUsage{*total, *used, *free, DfOutput::percent(parts[4]), 0};
}

DiskUsage usage() {
    if (auto figures = volumeUsage()) return *figures;
    std::string output;
    try {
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
