// SPDX-License-Identifier: MIT
#pragma once

#include "App/Session/SessionWork.hpp"

#include <functional>
#include <optional>
#include <string>

// The last map read ahead: the stored tree read, decoded and derived on a thread of its
// own from the moment the process starts, so that the costly read overlaps the building
// of the application instead of following it. The session's restore takes the result in
// place of reading the file itself.
//
// One read is held at a time, for the process. Its thread is never joined: a process
// that leaves before the read is done (a second launch, a quit at once) does not wait
// for it. Any thread may call.
namespace RestoreAhead {

// Starts reading the last map stored in `supportDir`; does nothing while a read is held.
void start(const std::string& supportDir);

// Takes the held read, waiting for it to finish. Returns nothing when none was held, when
// it was for another folder, or when `keepWaiting` (asked every few milliseconds while
// the read goes on) says false; the caller then reads the file itself or gives up. The
// read is let go either way, so a later call finds none. Blocks: never on the main thread.
std::optional<std::optional<SessionWork::LoadedTree>>
take(const std::string& supportDir, const std::function<bool()>& keepWaiting = {});

} // namespace RestoreAhead
