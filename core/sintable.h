// The shared sine table: 1024 signed 16-bit values scaled to a 15-bit full scale, stored
// directly after its index mask (1023) and its size (1024).
//
// Usage:
//
//   // A point on a circle of radius 100 at phase 128, an eighth of a turn (45 degrees): a phase
//   // runs 0 to 1023 for a full turn, and a quarter turn ahead (256) gives the cosine.
//   int32_t phase = 128;
//   int32_t x = (100 * sintable[(phase + 256) & sinmask]) >> 15;
//   int32_t y = (100 * sintable[phase & sinmask]) >> 15;
//   std::printf("%d %d\n", x, y); // 70 70
//
// It is not a true sine: the first quarter is sin scaled by 32767 and rounded in single
// precision, the second quarter mirrors the first about the point between 255 and 256 (so
// 32766 at both 255 and 256, 0 at both 0 and 511, never 32767), and the second half is the
// first half negated. The circle and the rotation of the rasters index it with the phase AND
// sinmask; the demo's logo motion with the phase modulo sinsize. A full turn is 1024 steps.
//
// The values are generated at build time by tools/gensintable.cpp; nothing computes them at
// run time. Read-only data: safe to read from any thread.
#pragma once

#include <cstdint>

// The table's storage, in this order so that the mask and the size sit directly before the
// values.
struct SINTABLE {
  int32_t mask;         // index mask, 1023
  int32_t size;         // number of values, 1024
  int16_t values[1024]; // the values, -32766 to 32766
};

// The one table.
extern const SINTABLE SINTABLEData;

// The names the users read: the mask, the size and the values of SINTABLEData. They are this
// module's own names, the only unprefixed ones of the library besides FPS's.
inline constexpr const int32_t &sinmask = SINTABLEData.mask;
inline constexpr const int32_t &sinsize = SINTABLEData.size;
inline constexpr const int16_t (&sintable)[1024] = SINTABLEData.values;
