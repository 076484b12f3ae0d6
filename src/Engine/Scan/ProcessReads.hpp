// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

// The bytes this process has had read from storage so far, as the kernel counts them
// (read_bytes of /proc/self/io): reads the page cache answers are not in it. The walk's
// watcher (ScanPool) tells by its growth a walk that waits for the disk from a warm one.
//
// One instance is used by one thread at a time; it keeps the file open until it goes.
class ProcessReads {
public:
    ProcessReads();
    ~ProcessReads();
    ProcessReads(const ProcessReads&) = delete;
    ProcessReads& operator=(const ProcessReads&) = delete;

    // Nothing when the count cannot be read (no /proc, no I/O accounting).
    std::optional<std::uint64_t> bytes();

private:
    int fd_ = -1;
};
