// SPDX-License-Identifier: MIT
#include "Platform/Heap.hpp"

#include <cstdlib> // says which C library this is
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Heap {

void limitArenas() {
#if defined(__GLIBC__)
    ::mallopt(M_ARENA_MAX, kMaxArenas);
#endif
}

void giveBackFree() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

} // namespace Heap
