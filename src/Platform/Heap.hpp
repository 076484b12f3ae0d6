// SPDX-License-Identifier: MIT
#pragma once

// The C library's heap, for a process that holds one or two large trees built by many
// threads. Both calls do nothing where the C library offers no such control.
namespace Heap {

// Threads share this many heaps at most. Each thread that meets a busy heap otherwise
// gets one of its own, up to eight per processor, and memory freed in one heap is never
// reused by a thread of another, so a scan's threads leave their freed memory scattered
// over dozens of heaps. Four keeps the scan's pace.
inline constexpr int kMaxArenas = 4;

// Call once at the start of main(), before any thread starts.
void limitArenas();

// Hands the heaps' free pages back to the system. Walks every heap (milliseconds for a
// large one), so call it off the main thread, after a large tree is freed.
void giveBackFree();

} // namespace Heap
