#include "core/cycle.h"

#include <cstdint>
#include <cstdlib>

// The default element block lives in the same allocation, right after the record, so that
// CYCLEFree releases both and CYCLESet has nothing to free.
namespace {
struct CYCLEWITHBLOCK {
  CYCLE cycle;
  int32_t block[2];
};
} // namespace

CYCLE *CYCLENew(void) {
  auto *whole = static_cast<CYCLEWITHBLOCK *>(std::calloc(1, sizeof(CYCLEWITHBLOCK)));
  if (whole == nullptr) return nullptr;
  whole->cycle.size = 4;
  whole->cycle.count = 1;
  whole->cycle.step = 1;
  whole->cycle.data = whole->block;
  return &whole->cycle;
}

void CYCLEFree(CYCLE *cycle) {
  // The record is the first member, so its address is the allocation's.
  std::free(cycle);
}

CYCLE *CYCLESet(CYCLE *cycle, const void *data, int32_t size, int32_t count, int32_t step) {
  if (cycle == nullptr) return nullptr;
  cycle->data = data;
  cycle->size = size;
  cycle->count = count;
  cycle->step = step;
  cycle->index = 0;
  return cycle;
}

void CYCLEStep(CYCLE *cycle) {
  if (cycle == nullptr) return;
  if (cycle->count < 1) {
    cycle->index = 0;
    return;
  }
  // Same result as repeated subtraction or addition of count, in one step, computed in 64 bits
  // so that index + step cannot overflow.
  int64_t index = (static_cast<int64_t>(cycle->index) + cycle->step) % cycle->count;
  if (index < 0) index += cycle->count;
  cycle->index = static_cast<int32_t>(index);
}

const void *CYCLECurrent(const CYCLE *cycle) {
  if (cycle == nullptr) return nullptr;
  return static_cast<const uint8_t *>(cycle->data) + static_cast<int64_t>(cycle->index) * cycle->size;
}
