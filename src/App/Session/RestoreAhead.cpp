// SPDX-License-Identifier: MIT
#include "App/Session/RestoreAhead.hpp"

#include "App/Session/DetachedWorkers.hpp"

#include <chrono>
#include <future>
#include <memory>
#include <mutex>

namespace RestoreAhead {

namespace {

struct Held {
    std::string supportDir;
    std::future<std::optional<SessionWork::LoadedTree>> result;
};

std::mutex gLock;
std::optional<Held> gHeld; // under gLock

DetachedWorkers& workers() {
    // Detached: the process's exit never waits for a read under way.
    static DetachedWorkers queue(1, 1);
    return queue;
}

} // namespace

void start(const std::string& supportDir) {
    std::lock_guard guard(gLock);
    if (gHeld) return;
    auto promise = std::make_shared<std::promise<std::optional<SessionWork::LoadedTree>>>();
    gHeld = Held{supportDir, promise->get_future()};
    workers().push(
        [promise, supportDir] { promise->set_value(SessionWork::loadLastMap(supportDir)); });
}

std::optional<std::optional<SessionWork::LoadedTree>>
take(const std::string& supportDir, const std::function<bool()>& keepWaiting) {
    std::optional<Held> held;
    {
        std::lock_guard guard(gLock);
        held.swap(gHeld);
    }
    if (!held || held->supportDir != supportDir) return std::nullopt;
    using namespace std::chrono_literals;
    while (held->result.wait_for(20ms) != std::future_status::ready)
        if (keepWaiting && !keepWaiting()) return std::nullopt;
    try {
        return held->result.get();
    } catch (const std::future_error&) {
        // The read never ran: its queue had closed, or a newer read took its place.
        return std::nullopt;
    }
}

} // namespace RestoreAhead
