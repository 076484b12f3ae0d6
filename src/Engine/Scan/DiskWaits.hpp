// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Scan/DiskCalls.hpp"
#include "Engine/Scan/ProcessReads.hpp"
#include "Engine/Scan/ThreadState.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// How many threads a walk's pool may run, from the threads found waiting for the disk
// inside a marked call (DiskCalls) at the watcher's last few looks (ScanPool).
//
// A thread in the same call as at the look before waits for the disk there while the
// process reads from storage (ProcessReads), or when it sleeps in the call at two looks in
// a row (ThreadState: a file system that reads elsewhere, without /proc any such thread).
// A thread kept from a processor inside a call neither sleeps nor makes the process read,
// and one that waits a moment for a lock of the process (its memory map, while another
// thread grows its heap or starts) is awake again by the next look, so a warm walk gets no
// spares, on a busy machine either.
//
// The looks come seldom while no thread waits (after 1 ms, then ever less often, up to
// every 16 ms), where one thread asleep in a call or reads from storage are enough of a
// sign; every 100 µs while threads wait, and for a few looks after.
//
// Used by the watcher alone.
class DiskWaits {
public:
    DiskWaits(unsigned cores, unsigned maxThreads);

    // How long to wait before the next look.
    std::chrono::microseconds nextLook() const;

    // Looks at the first `started` slots and gives the threads that may run: `cores`, and
    // two spares for each thread found waiting (about half of the waits under way last a
    // look) at the most of the last few looks, at most `maxThreads`.
    std::size_t look(const DiskCalls::Slot* slots, unsigned started);

    static constexpr std::chrono::microseconds kTick{100}; // reads from a disk take longer
    static constexpr std::chrono::microseconds kFirstIdleLook{1000};
    static constexpr std::chrono::microseconds kLastIdleLook{16000};
    static constexpr std::size_t kLooks = 8; // an allowance holds for that many looks

private:
    bool readsLately();

    const unsigned cores_;
    const unsigned maxThreads_;
    std::vector<std::uint32_t> seen_;      // each thread's counter at the look before
    std::vector<std::uint32_t> asleepIn_;  // the call each was found asleep in at the last look
    std::vector<std::uint32_t> waitingIn_; // the call each was found asleep in at two looks
    std::unique_ptr<ThreadState[]> states_;
    ProcessReads reads_;
    std::optional<std::uint64_t> readBytes_; // at the look before
    std::size_t looks_ = 0;
    bool readAt_[kLooks] = {};         // looks at which the process read from storage
    std::size_t waitsAt_[kLooks] = {}; // threads found waiting at each
    std::size_t quiet_ = kLooks;       // looks since the last sign of a wait
    std::chrono::microseconds idleLook_ = kFirstIdleLook;
};
