#include "core/random.h"

namespace {
uint32_t state = 1;
}

namespace vorn {

void srand(uint32_t seed) {
  state = seed;
}

int32_t rand(void) {
  state = state * 214013u + 2531011u; // unsigned: wraps modulo 2^32 by definition
  return static_cast<int32_t>((state >> 16) & 0x7FFFu);
}

} // namespace vorn
