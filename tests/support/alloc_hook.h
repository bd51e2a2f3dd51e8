// The allocation hook shared by the tests, the soak and the fuzz targets. A binary that links
// tests/support/alloc_hook.cpp with
//
//   -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc,--wrap=free
//
// sends every malloc, calloc, realloc and free call of its own objects (the library's static
// archives, the test's code) here; the C library's allocator, or the sanitizer's that
// intercepts it, is reached through the linker's __real_ aliases. The library itself keeps
// calling the standard allocator and knows nothing of this. Calls made inside shared libraries
// (SDL, the C library, the C++ runtime) are not seen, except operator new and delete when
// alloc_hook_new.cpp is linked too: its replacements allocate through the wrapped malloc.
//
// What it does with a call:
// - counts it (Allocations, Releases), always;
// - refuses an allocation larger than the cap (SetCap), while one is set;
// - while armed (Arm), counts the allocations since arming and refuses the k-th, or the k-th and
//   every later one, and remembers every block it grants until that block is freed (Live), so
//   that a test can tell what a call left behind.
//
// Threading: the counters are atomic and the record of blocks is locked, so a call on another
// thread (SDL's audio thread) is counted safely; arming is meant for the thread under test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorn::alloc_hook {

// malloc, calloc and realloc calls seen since the process started.
uint64_t Allocations();
// free calls with a block seen since the process started.
uint64_t Releases();

// Refuses every allocation of more than BYTES from now on; 0 lifts the cap.
void SetCap(size_t bytes);

// From now on the K-th allocation (K >= 1) returns null, and with PERSISTENT every later one
// too, until Disarm; K = 0 without PERSISTENT refuses nothing. Every block granted while armed is
// remembered until it is freed.
void Arm(uint64_t k, bool persistent);
// Stops refusing and remembering; returns the number of allocations asked for since Arm.
uint64_t Disarm();

// The number of blocks granted while armed and not freed since.
size_t Live();
// Those blocks, one "allocation N: B bytes" per line (N counts from 1 at Arm).
std::string DescribeLive();
// Frees those blocks and forgets them, so that a leak found once does not spill into later
// checks.
void ReleaseLive();
// Forgets those blocks without freeing them: what the library keeps on purpose.
void ForgetLive();

} // namespace vorn::alloc_hook
