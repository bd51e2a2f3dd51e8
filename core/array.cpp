/*
 * Keeps untyped pointers in one heap block of slots, beside a record of the slots allocated and in
 * use. Adding elements checks for room first, and GrowToHold is the one place that replaces the
 * block, so a saved copy of `items` is stale after a growth. Copies and sub-ranges are built by
 * pushing into a fresh array, so they share the pointers but never the slots. Arguments are
 * checked and room is made before the first slot is written, which is why a refused call changes
 * nothing.
 */
#include "core/array.h"

#include <cstdint>
#include <cstdlib>

#include "core/module.h"

MODULE_ID("ARRAY   ", "20261222");

uint8_t ARRAYdebug = 0;

void ARRAYError(void) {
  MODULEReport(ARRAYdebug, "ARRAY error\n");
}

ARRAY *ARRAYNew(void) {
  auto *array = static_cast<ARRAY *>(std::calloc(1, sizeof(ARRAY)));
  if (array == nullptr) {
    ARRAYError();
    return nullptr;
  }
  array->items = static_cast<void **>(std::calloc(2, sizeof(void *)));
  if (array->items == nullptr) {
    std::free(array);
    ARRAYError();
    return nullptr;
  }
  array->capacity = 2;
  return array;
}

void ARRAYFree(ARRAY **array) {
  if (array == nullptr || *array == nullptr) {
    ARRAYError();
    return;
  }
  std::free((*array)->items);
  (*array)->items = nullptr;
  (*array)->capacity = 0;
  (*array)->count = 0;
  std::free(*array);
  *array = nullptr;
}

char *ARRAYToASCII(const ARRAY *array) {
  if (array == nullptr) ARRAYError();
  return nullptr;
}

ARRAY *ARRAYFromASCII(const char *text) {
  if (text == nullptr) ARRAYError();
  return nullptr;
}

uint8_t ARRAYEqual(const ARRAY *a, const ARRAY *b) {
  if (a == b) return 1;
  if (a == nullptr || b == nullptr) return 0;
  // Equal counts let one index serve both arrays below; capacities may differ between equal
  // arrays.
  if (a->count != b->count) return 0;
  for (int32_t i = a->count - 1; i >= 0; i--) {
    if (a->items[i] != b->items[i]) return 0;
  }
  return 1;
}

// The range rule shared by ARRAYSub, ARRAYCut and ARRAYSplice: 0 <= start < end <= count.
static bool ValidRange(const ARRAY *array, int32_t start, int32_t end) {
  // The null test must come first because the last test reads the count. An empty range such as 2
  // to 2 fails.
  return array != nullptr && start >= 0 && start < end && end <= array->count;
}

// A new array holding ARRAY's elements START to END - 1, pushed in order; null when the new
// array cannot be made or grown (no partial copy).
static ARRAY *NewWithRange(const ARRAY *array, int32_t start, int32_t end) {
  ARRAY *range = ARRAYNew();
  if (range == nullptr) return nullptr;
  for (int32_t i = start; i < end; i++) {
    ARRAYPush(range, array->items[i]);
    // ARRAYPush returns nothing, so the count is the only sign of a failed growth. With start 3,
    // the count must be 2 after i = 4.
    if (range->count != i - start + 1) {
      ARRAYFree(&range);
      return nullptr;
    }
  }
  return range;
}

ARRAY *ARRAYCopy(const ARRAY *array) {
  if (array == nullptr) {
    ARRAYError();
    return nullptr;
  }
  // Skipping ValidRange lets an empty array copy to an empty array, where ARRAYSub would refuse 0
  // to 0.
  return NewWithRange(array, 0, array->count);
}

// Doubles the capacity as often as it takes to hold NEEDED slots, in one allocation, so that a
// growth that fails leaves the array exactly as it was; false then, or when the capacity would
// not fit in 32 bits.
static bool GrowToHold(ARRAY *array, int64_t needed) {
  // Held in 64 bits so that doubling 2^30 gives 2^31 and is caught below instead of overflowing.
  int64_t capacity = array->capacity;
  // The body runs at least once, so ARRAYGrow's NEEDED of 0 still doubles. Capacity 4 with 11
  // needed goes to 8, then 16.
  do {
    capacity = capacity < 1 ? 2 : capacity * 2;
  } while (capacity < needed);
  if (capacity > INT32_MAX) {
    ARRAYError();
    return false;
  }
  auto *items = static_cast<void **>(std::calloc(static_cast<size_t>(capacity), sizeof(void *)));
  if (items == nullptr) {
    ARRAYError();
    return false;
  }
  for (int32_t i = array->count - 1; i >= 0; i--) items[i] = array->items[i];
  std::free(array->items);
  array->items = items;
  array->capacity = static_cast<int32_t>(capacity);
  return true;
}

uint8_t ARRAYGrow(ARRAY *array) {
  if (array == nullptr) {
    ARRAYError();
    return 0;
  }
  return GrowToHold(array, 0) ? 1 : 0;
}

void ARRAYPush(ARRAY *array, void *element) {
  if (array == nullptr) {
    ARRAYError();
    return;
  }
  if (array->count == array->capacity && !ARRAYGrow(array)) return;
  array->items[array->count] = element;
  array->count++;
}

void *ARRAYPop(ARRAY *array) {
  if (array == nullptr || array->count == 0) {
    ARRAYError();
    return nullptr;
  }
  // Lowering the count first makes it the index of the last element. The slot itself keeps its
  // pointer.
  array->count--;
  return array->items[array->count];
}

void ARRAYInsert(ARRAY *array, void *element, int32_t position) {
  if (array == nullptr || position < 0 || position > array->count) {
    ARRAYError();
    return;
  }
  if (array->capacity <= array->count && !GrowToHold(array, int64_t{array->count} + 1)) return;
  // Runs from the top down so that no element is overwritten before it has moved.
  for (int32_t i = array->count - 1; i >= position; i--) array->items[i + 1] = array->items[i];
  array->items[position] = element;
  array->count++;
}

void ARRAYRemove(ARRAY *array, int32_t position) {
  if (array == nullptr || position < 0 || position >= array->count) {
    ARRAYError();
    return;
  }
  for (int32_t i = position + 1; i < array->count; i++) array->items[i - 1] = array->items[i];
  // After the shift the top slot repeats its neighbour, and the count must still be the old one to
  // reach it.
  array->items[array->count - 1] = nullptr;
  array->count--;
}

void *ARRAYGet(const ARRAY *array, int32_t position) {
  if (array == nullptr || position < 0 || position >= array->count) {
    ARRAYError();
    return nullptr;
  }
  return array->items[position];
}

void ARRAYSet(ARRAY *array, void *element, int32_t position) {
  if (array == nullptr || position < 0 || position >= array->count) {
    ARRAYError();
    return;
  }
  array->items[position] = element;
}

int32_t ARRAYFind(const ARRAY *array, const void *element) {
  if (array == nullptr || element == nullptr) {
    ARRAYError();
    return -1;
  }
  for (int32_t i = 0; i < array->count; i++) {
    if (array->items[i] == element) return i;
  }
  return -1;
}

ARRAY *ARRAYSub(const ARRAY *array, int32_t start, int32_t end) {
  if (!ValidRange(array, start, end)) {
    ARRAYError();
    return nullptr;
  }
  return NewWithRange(array, start, end);
}

void ARRAYCut(ARRAY *array, int32_t start, int32_t end) {
  if (!ValidRange(array, start, end)) {
    ARRAYError();
    return;
  }
  // Cutting 1 to 3 from six elements moves positions 3, 4, 5 to 1, 2, 3 and leaves a count of 4.
  for (int32_t i = end; i < array->count; i++) array->items[start + i - end] = array->items[i];
  array->count -= end - start;
}

void ARRAYSplice(const ARRAY *source, ARRAY *destination, int32_t start, int32_t end, int32_t position) {
  if (!ValidRange(source, start, end) || destination == nullptr || position < 0 ||
      position > destination->count) {
    ARRAYError();
    return;
  }
  int32_t n = end - start;
  // Keeps count + n within 32 bits for the capacity test that follows.
  if (destination->count > INT32_MAX - n) {
    ARRAYError();
    return;
  }
  if (destination->capacity < destination->count + n &&
      !GrowToHold(destination, int64_t{destination->count} + n))
    return;
  for (int32_t i = destination->count - 1; i >= position; i--)
    destination->items[i + n] = destination->items[i];
  // Reads never fall inside the gap being filled. Splicing 1 to 3 of a b c d into itself at 2
  // first gives a b c d c d, then takes c from 4 and b from 1, ending as a b b c c d.
  for (int32_t i = end - 1; i >= start; i--) {
    // Splicing an array into itself: elements at or above POSITION have just moved up by n.
    int32_t from = (source == destination && i >= position) ? i + n : i;
    destination->items[position + i - start] = source->items[from];
  }
  destination->count += n;
}
