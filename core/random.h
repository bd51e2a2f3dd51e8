// The system's own pseudo-random generator: one 32-bit state, 1 at process start.
//
// Usage:
//
//   vorn::srand(0xBEBE8175);               // the demo's seed: the same opening every run
//   int32_t die = vorn::rand() % 6 + 1;     // 1 to 6
//   std::printf("%d\n", die);
//
// rand() sets state = state * 214013 + 2531011 (mod 2^32) and returns (state >> 16) & 0x7FFF,
// a value from 0 to 32767; srand(s) sets the state to s. The line trails, their characters and
// the music draw from it, so one seed gives one opening. The names live in namespace vorn so
// that a program may use the C library's rand and srand beside them.
//
// Threading: one process-wide state, main thread only.
#pragma once

#include <cstdint>

namespace vorn {

// Sets the generator's state to SEED.
void srand(uint32_t seed);

// Advances the state and returns the next value, 0 to 32767.
int32_t rand(void);

} // namespace vorn
