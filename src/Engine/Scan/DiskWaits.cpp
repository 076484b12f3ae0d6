// SPDX-License-Identifier: MIT
#include "Engine/Scan/DiskWaits.hpp"

#include <algorithm>

DiskWaits::DiskWaits(unsigned cores, unsigned maxThreads)
    : cores_(cores)
    , maxThreads_(std::max(cores, maxThreads))
    , seen_(maxThreads_, 0)
    , asleepIn_(maxThreads_, 0)
    , waitingIn_(maxThreads_, 0)
    , states_(std::make_unique<ThreadState[]>(maxThreads_)) {}

std::chrono::microseconds DiskWaits::nextLook() const {
    return quiet_ < kLooks ? kTick : idleLook_;
}

// Twice at least in the last few looks: a page of the program read once is no walk
// waiting for the disk.
bool DiskWaits::readsLately() {
    const std::optional<std::uint64_t> bytes = reads_.bytes();
    readAt_[looks_ % kLooks] = bytes && readBytes_ && *bytes != *readBytes_;
    readBytes_ = bytes;
    return std::count(readAt_, readAt_ + kLooks, true) >= 2;
}

std::size_t DiskWaits::look(const DiskCalls::Slot* slots, unsigned started) {
    const bool close = quiet_ < kLooks;
    const bool reading = readsLately();
    bool sign = readAt_[looks_ % kLooks];
    // Spares enough for every allowance: the threads found past it need no state read.
    const std::size_t enough = (maxThreads_ - cores_ + 1) / 2;
    std::size_t waits = 0;
    started = std::min(started, maxThreads_);
    for (unsigned i = 0; i < started; ++i) {
        const std::uint32_t calls = slots[i].counter.load(std::memory_order_acquire);
        const bool sameCall = (calls & 1) && calls == seen_[i];
        seen_[i] = calls;
        if (!(calls & 1)) continue;
        if (reading || waitingIn_[i] == calls) {
            waits += sameCall;
            continue;
        }
        // Looking seldom, any thread in a call is asked, for a first sign; closely, only
        // those in one call since the look before.
        if (close && (!sameCall || waits >= enough)) continue;
        states_[i].follow(slots[i].thread.load());
        const std::optional<bool> asleep = states_[i].isAsleep();
        if (!asleep) { // no state to read: a long call is taken for a wait
            waits += sameCall;
        } else if (*asleep) {
            // Asleep at one look is only a sign: a walk's page faults and heap growth
            // make its threads sleep a moment on the memory map's lock.
            sign = true;
            if (sameCall && asleepIn_[i] == calls) {
                waitingIn_[i] = calls;
                ++waits;
            }
            asleepIn_[i] = calls;
        } else {
            asleepIn_[i] = 0;
        }
    }
    waitsAt_[looks_ % kLooks] = waits;
    ++looks_;
    if (sign || waits > 0) {
        quiet_ = 0;
        idleLook_ = kFirstIdleLook;
    } else if (close) {
        ++quiet_;
    } else {
        idleLook_ = std::min(2 * idleLook_, kLastIdleLook);
    }
    const std::size_t most = *std::max_element(waitsAt_, waitsAt_ + kLooks);
    return std::min<std::size_t>(maxThreads_, cores_ + 2 * most);
}
