// SPDX-License-Identifier: MIT
#pragma once

#include "App/Session/DetachedWorkers.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

// Jobs the application abandons by design (a preview, a recognition) may still run when
// a test binary ends, inside a library whose teardown the exit would run under them.
// Tests give them a while to end, then leave as the application does.
inline bool awaitDetachedWorkers() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (DetachedWorkers::liveThreads() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return DetachedWorkers::liveThreads() == 0;
}

inline int settleDetachedWorkers(int code) {
    if (!awaitDetachedWorkers()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
