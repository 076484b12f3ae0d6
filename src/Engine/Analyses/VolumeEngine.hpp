// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/System/DfOutput.hpp"
#include "Engine/Tree/Models.hpp"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The mounted volumes a user can scan: the mount table of /proc/self/mountinfo, whose
// mount points are whole (df prints "?" for a tab or line feed in one), with the figures of
// each taken by statvfs as df takes them. Stateless; any thread.
namespace VolumeEngine {

// The most of the mount table read, and how long the figures of all volumes may take
// (df got as long); past either the list holds what was read by then.
inline constexpr std::size_t kMaxMountInfoBytes = 4u << 20;
inline constexpr std::chrono::seconds kFiguresTimeLimit{6};

// The mount points of a mountinfo text, in its order, with the kernel's octal escapes
// (\040 blank, \011 tab, \012 line feed, \134 backslash) undone. A line without a mount
// point field is skipped.
std::vector<std::string> mountPoints(std::string_view mountInfo);

// Of `mountPoints`, those a user can scan, in order: "/", "/System/Volumes/Data" and what
// lies below "/Volumes/", "/media/", "/run/media/" or "/mnt/"; a mount point met again
// keeps its first place.
std::vector<std::string> scannable(const std::vector<std::string>& mountPoints);

// A volume's figures, as df reads them; nothing when they cannot be read.
using Measure = std::function<std::optional<DfOutput::Figures>(const std::string& mountPoint)>;

// The volumes of `mountPoints` (scannable ones, as scannable gives them) in order, each
// measured once: total = all blocks, usedPercent = used / (used + available). A volume
// without figures, or of 0 blocks (a pseudo file system, which df leaves out), is left out.
// Named "Macintosh HD" for "/", "Macintosh HD — Data" for "/System/Volumes/Data", else by
// its mount point's last component.
std::vector<VolumeMount> volumes(const std::vector<std::string>& mountPoints,
                                 const Measure& measure);

// This machine's: /proc/self/mountinfo, then statvfs of each scannable mount point on a
// thread of its own, so that a mount that does not answer (a lost network share) costs at
// most kFiguresTimeLimit; the volumes after it are then left out. Empty when the table
// cannot be read.
std::vector<VolumeMount> list();

} // namespace VolumeEngine
