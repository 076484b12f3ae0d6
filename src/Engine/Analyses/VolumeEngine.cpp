// SPDX-License-Identifier: MIT
#include "Engine/Analyses/VolumeEngine.hpp"

#include "Engine/System/DfOutput.hpp"
#include "Engine/System/PathResolve.hpp"
#include "Engine/System/Shell.hpp"

#include <algorithm>

namespace VolumeEngine {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool isKept(std::string_view mountPoint) {
    return mountPoint == "/" || mountPoint == "/System/Volumes/Data" ||
           startsWith(mountPoint, "/Volumes/") || startsWith(mountPoint, "/media/") ||
           startsWith(mountPoint, "/run/media/") || startsWith(mountPoint, "/mnt/");
}

// GNU df prints a mount point with blanks as it is, so its last piece is only the tail.
// Its six columns then end in the whole mount point after the capacity column.
std::string_view mountPointOf(std::string_view line, const std::vector<std::string_view>& parts) {
    const std::string_view last = parts.back();
    if (startsWith(last, "/") || parts.size() <= 6) return last;
    const std::size_t afterCapacity =
        static_cast<std::size_t>(parts[4].data() - line.data()) + parts[4].size();
    std::string_view rest = line.substr(afterCapacity);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
        rest.remove_suffix(1);
    return startsWith(rest, "/") ? rest : last;
}

std::string nameOf(const std::string& mountPoint) {
    if (mountPoint == "/") return "Macintosh HD";
    if (mountPoint == "/System/Volumes/Data") return "Macintosh HD \u2014 Data";
    return PathResolve::lastComponent(mountPoint);
}

} // namespace

std::vector<VolumeMount> parse(const std::string& dfOutput) {
    std::vector<VolumeMount> volumes;
    for (const std::string_view line : DfOutput::lines(dfOutput)) {
        if (DfOutput::isHeader(line)) continue;
        const auto parts = DfOutput::pieces(line);
        if (parts.size() <= 5) continue;
        const auto total = DfOutput::kilobytes(parts[1]);
        if (!total) continue;
        const std::string mountPoint(mountPointOf(line, parts));
        if (!isKept(mountPoint)) continue;
        const bool seen = std::any_of(volumes.begin(), volumes.end(),
                                      [&](const VolumeMount& v) { return v.path == mountPoint; });
        if (seen) continue;
        volumes.push_back({nameOf(mountPoint), mountPoint, *total, DfOutput::percent(parts[4])});
    }
    return volumes;
}

std::vector<VolumeMount> list() {
    try {
        return parse(Shell::run("/bin/df", {"-k"}, 6));
    } catch (const Shell::Error&) {
        return {};
    }
}

} // namespace VolumeEngine
