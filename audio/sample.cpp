/*
 * Creates, edits, combines and compares growable buffers of 32-bit values, working directly on the
 * storage each record owns. Storage is swapped in just two places after creation:
 * SAMPLESetCapacity, which the growing operations go through, and SAMPLEResample. Both allocate
 * the new block before freeing the old one, so a failed allocation leaves the sample as it was.
 * The resizing functions return nothing, so their callers learn of a failure by checking the
 * capacity or length afterwards, and that check has to come before any write into the enlarged
 * range. Arithmetic that may overflow goes through the Wrap helpers or unsigned casts.
 */
#include "audio/sample.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/sample_private.h"
#include "core/module.h"

MODULE_ID("SAMPLE  ", "20261222");

// The error print is a build-time switch here, not a run-time flag: the sound thread calls
// into this module and must never print.
#ifndef SAMPLE_DEBUG
#define SAMPLE_DEBUG 0
#endif

void SAMPLEError(void) {
  MODULEReport(SAMPLE_DEBUG, "SAMPLE error\n");
}

using vorn::audio::HasStorage;
using vorn::audio::NewWithStorage;

namespace {

// Values are defined to wrap modulo 2^32; the arithmetic is done unsigned and converted back.
int32_t WrapAdd(int32_t a, int32_t b) {
  // Signed overflow is undefined in C++, hence the detour: 2147483647 + 1 gives -2147483648 here.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t WrapMul(int32_t a, int32_t b) {
  // Just the low 32 bits of the product survive: 65536 * 65536 gives 0.
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// N must be positive, which every caller checks or guarantees. The zero fill matters: values
// beyond those copied into a new block may later come into use without being written first.
int32_t *NewStorage(int32_t n) {
  return static_cast<int32_t *>(std::calloc(static_cast<size_t>(n), sizeof(int32_t)));
}

// Reverses the values FIRST .. LAST - 1 in place.
void ReverseRange(int32_t *values, int32_t first, int32_t last) {
  // LAST becomes inclusive here, so an empty or one-value range ends the loop at once, and the
  // middle value of an odd range stays put.
  for (last--; first < last; first++, last--) {
    int32_t swap = values[first];
    values[first] = values[last];
    values[last] = swap;
  }
}

// AMOUNT reduced to 0 .. length - 1 as a mathematical modulus, so negative amounts count back.
int32_t FloorMod(int32_t amount, int32_t length) {
  // The % operator keeps the sign of AMOUNT: -1 % 5 is -1, which becomes 4. LENGTH must not be 0,
  // so callers return early for an empty sample.
  int32_t k = amount % length;
  return k < 0 ? k + length : k;
}

} // namespace

SAMPLE *SAMPLENew(void) {
  auto *sample = static_cast<SAMPLE *>(std::calloc(1, sizeof(SAMPLE)));
  if (sample == nullptr) {
    SAMPLEError();
    return nullptr;
  }
  sample->values = NewStorage(SAMPLE_DEFAULT_CAPACITY);
  if (sample->values == nullptr) {
    SAMPLEError();
    return sample;
  }
  // Set only once the storage exists, so a record whose storage failed keeps the capacity 0 that
  // calloc gave it, and a later SAMPLESetCapacity can still supply storage.
  sample->capacity = SAMPLE_DEFAULT_CAPACITY;
  return sample;
}

void SAMPLEFree(SAMPLE **sample) {
  if (sample == nullptr || *sample == nullptr) {
    SAMPLEError();
    return;
  }
  // A record without storage passes through here too, since std::free accepts null.
  std::free((*sample)->values);
  std::free(*sample);
  *sample = nullptr;
}

uint8_t SAMPLEEqual(const SAMPLE *a, const SAMPLE *b) {
  if (!HasStorage(a) || !HasStorage(b)) {
    SAMPLEError();
    return 0;
  }
  // Capacity plays no part in equality, and two empty samples with storage count as equal.
  if (a->length != b->length) return 0;
  for (int32_t i = 0; i < a->length; i++) {
    if (a->values[i] != b->values[i]) return 0;
  }
  return 1;
}

SAMPLE *SAMPLECopy(const SAMPLE *sample) {
  if (!HasStorage(sample)) {
    SAMPLEError();
    return nullptr;
  }
  SAMPLE *copy = SAMPLENew();
  if (copy == nullptr) return nullptr;
  if (sample->length > 0)
    SAMPLESetCapacity(copy, sample->length);
  else
    SAMPLEError(); // an empty copy keeps the default capacity
  // Catches both failures: no storage from SAMPLENew, or a SAMPLESetCapacity that left the default
  // capacity too small. Without it the copy below could write past the block.
  if (copy->values == nullptr || copy->capacity < sample->length) {
    SAMPLEFree(&copy);
    return nullptr;
  }
  std::memcpy(copy->values, sample->values, static_cast<size_t>(sample->length) * sizeof(int32_t));
  copy->length = sample->length;
  return copy;
}

void SAMPLESetCapacity(SAMPLE *sample, int32_t n) {
  if (sample == nullptr || n < 1) {
    SAMPLEError();
    return;
  }
  int32_t *values = NewStorage(n);
  if (values == nullptr) {
    SAMPLEError();
    return;
  }
  // The length is cut before the copy, so the copy fits both the old block and the new one.
  if (sample->length > n) sample->length = n;
  if (sample->values != nullptr) {
    std::memcpy(values, sample->values, static_cast<size_t>(sample->length) * sizeof(int32_t));
  }
  std::free(sample->values);
  sample->values = values;
  sample->capacity = n;
}

void SAMPLESetLength(SAMPLE *sample, int32_t n) {
  if (sample == nullptr || n < 0) {
    SAMPLEError();
    return;
  }
  if (n > sample->capacity) {
    SAMPLESetCapacity(sample, n);
    // The growth failed, and the old length must stand, or it would exceed the storage.
    if (sample->capacity < n) return;
  }
  sample->length = n;
}

int32_t SAMPLEGetValue(const SAMPLE *sample, int32_t index) {
  if (!HasStorage(sample) || index < 0 || index >= sample->length) {
    SAMPLEError();
    return 0;
  }
  return sample->values[index];
}

void SAMPLESetValue(SAMPLE *sample, int32_t value, int32_t index) {
  if (!HasStorage(sample) || index < 0 || index >= sample->length) {
    SAMPLEError();
    return;
  }
  sample->values[index] = value;
}

int32_t SAMPLEFindValue(const SAMPLE *sample, int32_t value, int32_t start) {
  if (!HasStorage(sample) || start < 0 || start >= sample->length) {
    SAMPLEError();
    return -1;
  }
  for (int32_t i = start; i < sample->length; i++) {
    if (sample->values[i] == value) return i;
  }
  return -1;
}

void SAMPLEInsertValue(SAMPLE *sample, int32_t value, int32_t index) {
  // A length of INT32_MAX is refused because the increment below would overflow.
  if (!HasStorage(sample) || index < 0 || index > sample->length || sample->length == INT32_MAX) {
    SAMPLEError();
    return;
  }
  if (sample->length >= sample->capacity) {
    // Doubling stops at the largest 32-bit capacity instead of overflowing.
    int64_t doubled = 2 * static_cast<int64_t>(sample->capacity);
    SAMPLESetCapacity(sample, doubled > INT32_MAX ? INT32_MAX : static_cast<int32_t>(doubled));
    if (sample->length >= sample->capacity) return;
  }
  sample->length++;
  // Runs from the new last slot downwards, so each value is moved before its slot is overwritten.
  for (int32_t i = sample->length - 1; i > index; i--) sample->values[i] = sample->values[i - 1];
  sample->values[index] = value;
}

void SAMPLERemoveValue(SAMPLE *sample, int32_t index) {
  if (!HasStorage(sample) || index < 0 || index >= sample->length) {
    SAMPLEError();
    return;
  }
  for (int32_t i = index + 1; i < sample->length; i++) sample->values[i - 1] = sample->values[i];
  // The vacated slot is not cleared: removing index 0 from 1, 2, 3 leaves 2, 3 in use and the old
  // 3 just past the end, where a later lengthening can bring it back.
  sample->length--;
}

void SAMPLEClear(SAMPLE *sample) {
  if (!HasStorage(sample)) {
    SAMPLEError();
    return;
  }
  std::memset(sample->values, 0, static_cast<size_t>(sample->length) * sizeof(int32_t));
}

void SAMPLECopyRange(const SAMPLE *source, SAMPLE *destination, int32_t count, int32_t from, int32_t to) {
  // The sums are taken in 64 bits, so a large FROM or TO plus COUNT cannot wrap round and pass the
  // range check.
  if (!HasStorage(source) || !HasStorage(destination) || from < 0 || to < 0 ||
      static_cast<int64_t>(from) + count > source->length ||
      static_cast<int64_t>(to) + count > destination->length) {
    SAMPLEError();
    return;
  }
  if (count <= 0) return;
  const int32_t *src = source->values;
  int32_t *dst = destination->values;
  // When the destination starts inside the source range, copying forwards would reread values
  // already overwritten. Copying three values of 1, 2, 3, 4 from 0 to 1 must give 1, 1, 2, 3,
  // where a forward copy would give 1, 1, 1, 1.
  if (source == destination && from < to && to < from + count) {
    for (int32_t i = count - 1; i >= 0; i--) dst[to + i] = src[from + i];
  } else {
    for (int32_t i = 0; i < count; i++) dst[to + i] = src[from + i];
  }
}

void SAMPLEInsertSAMPLE(SAMPLE *destination, const SAMPLE *source, int32_t position) {
  if (!HasStorage(destination) || !HasStorage(source) ||
      static_cast<int64_t>(destination->length) + source->length > INT32_MAX) {
    SAMPLEError();
    return;
  }
  // Taken before anything changes: SOURCE may be DESTINATION.
  const int32_t n = source->length;
  const int32_t old_length = destination->length;
  const int32_t total = old_length + n;
  if (total > 0) {
    SAMPLESetCapacity(destination, total);
    if (destination->capacity != total) return;
  } else {
    SAMPLEError(); // nothing to insert into nothing: the capacity cannot be set to 0
  }
  destination->length = total;
  // A bad position is refused by the range copies below, after the lengthening; it is checked
  // here first only so that position + n cannot overflow.
  if (position < 0 || position > old_length) {
    SAMPLEError();
    return;
  }
  // The tail moves first to open the gap. When SOURCE is DESTINATION, n equals the old length, so
  // the tail lands at index n or later and the original values stay intact for the second copy: 1,
  // 2, 3 inserted into itself at 1 gives 1, 1, 2, 3, 2, 3.
  SAMPLECopyRange(destination, destination, old_length - position, position, position + n);
  SAMPLECopyRange(source, destination, n, 0, position);
}

SAMPLE *SAMPLEExtract(const SAMPLE *sample, int32_t from, int32_t to) {
  if (!HasStorage(sample) || from > to) {
    SAMPLEError();
    return nullptr;
  }
  if (to > sample->length) to = sample->length;
  if (from < 0) from = 0;
  // After the cuts FROM can lie beyond TO, as when the whole range is past the end, so the count
  // is held at 0. For -3 to 2 on a longer sample the cuts leave the values 0 and 1.
  const int32_t n = to > from ? to - from : 0;
  SAMPLE *part = NewWithStorage();
  if (part == nullptr) return nullptr;
  SAMPLESetLength(part, n);
  if (part->values == nullptr || part->length != n) {
    SAMPLEFree(&part);
    return nullptr;
  }
  SAMPLECopyRange(sample, part, n, from, 0);
  return part;
}

void SAMPLEAdd(SAMPLE *destination, const SAMPLE *source) {
  if (!HasStorage(destination) || !HasStorage(source)) {
    SAMPLEError();
    return;
  }
  // Values of a longer destination beyond the source's end stay unchanged.
  const int32_t n = destination->length < source->length ? destination->length : source->length;
  for (int32_t i = 0; i < n; i++) destination->values[i] = WrapAdd(destination->values[i], source->values[i]);
}

void SAMPLEMultiply(SAMPLE *destination, const SAMPLE *source) {
  if (!HasStorage(destination) || !HasStorage(source)) {
    SAMPLEError();
    return;
  }
  const int32_t n = destination->length < source->length ? destination->length : source->length;
  for (int32_t i = 0; i < n; i++) destination->values[i] = WrapMul(destination->values[i], source->values[i]);
}

void SAMPLEScale(SAMPLE *sample, int32_t factor) {
  if (!HasStorage(sample)) {
    SAMPLEError();
    return;
  }
  for (int32_t i = 0; i < sample->length; i++) sample->values[i] = WrapMul(sample->values[i], factor);
}

void SAMPLEShiftRight(SAMPLE *sample, int32_t n) {
  if (!HasStorage(sample) || n > 32) {
    SAMPLEError();
    return;
  }
  // Keeps the shift count in 0 .. 31, the range C++ defines for 32-bit values; -1 becomes 31.
  const int32_t places = n & 31;
  for (int32_t i = 0; i < sample->length; i++) sample->values[i] >>= places;
}

void SAMPLEShiftLeft(SAMPLE *sample, int32_t n) {
  if (!HasStorage(sample) || n > 32) {
    SAMPLEError();
    return;
  }
  const int32_t places = n & 31;
  for (int32_t i = 0; i < sample->length; i++) {
    // Shifted as unsigned, so bits pushed past the top are dropped, even for negative values.
    sample->values[i] = static_cast<int32_t>(static_cast<uint32_t>(sample->values[i]) << places);
  }
}

int32_t SAMPLEMin(const SAMPLE *sample) {
  if (!HasStorage(sample) || sample->length == 0) {
    SAMPLEError();
    return 0;
  }
  // Seeding from the first value is why an empty sample has to be refused above.
  int32_t min = sample->values[0];
  for (int32_t i = 1; i < sample->length; i++) {
    if (sample->values[i] < min) min = sample->values[i];
  }
  return min;
}

int32_t SAMPLEMax(const SAMPLE *sample) {
  if (!HasStorage(sample) || sample->length == 0) {
    SAMPLEError();
    return 0;
  }
  int32_t max = sample->values[0];
  for (int32_t i = 1; i < sample->length; i++) {
    if (sample->values[i] > max) max = sample->values[i];
  }
  return max;
}

void SAMPLENormalize(SAMPLE *sample, int32_t low, int32_t high) {
  if (!HasStorage(sample) || sample->length == 0) {
    SAMPLEError();
    return;
  }
  const int32_t min = SAMPLEMin(sample);
  const int32_t max = SAMPLEMax(sample);
  if (max == min) {
    SAMPLEError(); // no span to scale
    return;
  }
  // The difference may wrap, but it cannot be 0 because max and min differ, so the division below
  // is defined.
  const int32_t span = WrapSub(max, min);
  const int32_t target = WrapMul(WrapSub(high, low), 65536);
  // Divided in 64 bits: the one 32-bit quotient that overflows (-2^31 / -1) then wraps too.
  const auto factor = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(target) / span));
  for (int32_t i = 0; i < sample->length; i++) {
    // Mapping 0 .. 100 onto 0 .. 200 gives the factor 131072, and 50 becomes 100. The truncated
    // factor can leave the top value short: mapping 0 .. 3 onto 0 .. 10 gives 218453, and 3
    // becomes 9.
    sample->values[i] = WrapAdd(low, WrapMul(WrapSub(sample->values[i], min), factor) >> 16);
  }
}

void SAMPLEReverse(SAMPLE *sample) {
  if (!HasStorage(sample)) {
    SAMPLEError();
    return;
  }
  ReverseRange(sample->values, 0, sample->length);
}

void SAMPLERotateLeft(SAMPLE *sample, int32_t amount) {
  if (!HasStorage(sample)) {
    SAMPLEError();
    return;
  }
  if (sample->length == 0) return;
  const int32_t k = FloorMod(amount, sample->length);
  if (k == 0) return;
  // Three reversals rotate in place, so the music's rebuild allocates nothing.
  ReverseRange(sample->values, 0, k);
  // With 1, 2, 3, 4, 5 and k = 2 the steps give 2, 1, 3, 4, 5, then 2, 1, 5, 4, 3, then 3, 4, 5,
  // 1, 2.
  ReverseRange(sample->values, k, sample->length);
  ReverseRange(sample->values, 0, sample->length);
}

void SAMPLERotateRight(SAMPLE *sample, int32_t amount) {
  if (!HasStorage(sample)) {
    SAMPLEError();
    return;
  }
  if (sample->length == 0) return;
  const int32_t k = FloorMod(amount, sample->length);
  // Right by k equals left by length - k: for five values, right by 2 is left by 3.
  SAMPLERotateLeft(sample, k == 0 ? 0 : sample->length - k);
}

void SAMPLEResample(SAMPLE *sample, int32_t n) {
  if (!HasStorage(sample) || n <= 0 || n == sample->length) {
    SAMPLEError();
    return;
  }
  int32_t *values = NewStorage(n);
  if (values == nullptr) {
    SAMPLEError();
    return;
  }
  const int32_t *old = sample->values;
  const int64_t length = sample->length;
  if (length > 0 && n > length) {
    // Stretch: every new index takes the old value the accumulator has reached.
    int64_t e = length - n;
    int32_t j = 0;
    for (int32_t i = 0; i < n; i++) {
      // Stretching 2 values to 4 starts e at -2 and takes the old indices 0, 0, 1, 1. The index j
      // ends at length - 1 and never passes it.
      if (e > 0) {
        e -= n;
        j++;
      }
      values[i] = old[j];
      e += length;
    }
  } else if (n < length) {
    // Shrink: each old value advances the accumulator by n; one is taken per length crossed.
    int64_t e = n - length;
    int32_t i = 0;
    for (int32_t j = 0; j < length && i < n; j++) {
      e += n;
      // Shrinking 4 values to 2 starts e at -2 and takes the old indices 1 and 3. Exactly n values
      // are taken by the end of the old data.
      if (e > 0) {
        values[i++] = old[j];
        e -= length;
      }
    }
  }
  // Freed only now, since the loops above read the old block; an empty sample skips both loops and
  // keeps the new block's zeros.
  std::free(sample->values);
  sample->values = values;
  sample->length = n;
  sample->capacity = n;
}

int32_t SAMPLEMatchCount(const SAMPLE *a, const SAMPLE *b, int32_t offset) {
  if (!HasStorage(a) || !HasStorage(b) || offset < 1 - static_cast<int64_t>(b->length) ||
      offset >= a->length) {
    SAMPLEError();
    return 0;
  }
  // The overlap: b's indices i with 0 <= offset + i < a's length.
  const int32_t first = offset < 0 ? -offset : 0;
  const int64_t end = static_cast<int64_t>(a->length) - offset;
  // With 4 values in a, 5 in b and offset -2, first is 2, end is 6 and last is 5, so b's indices 2
  // .. 4 meet a's 0 .. 2.
  const int32_t last = end < b->length ? static_cast<int32_t>(end) : b->length;
  int32_t count = 0;
  for (int32_t i = first; i < last; i++) {
    if (a->values[offset + i] == b->values[i]) count++;
  }
  return count;
}

int32_t SAMPLEMatchOffset(const SAMPLE *a, const SAMPLE *b) {
  if (!HasStorage(a) || !HasStorage(b)) {
    SAMPLEError();
    return 0;
  }
  int32_t best_count = 0;
  int32_t best_offset = -b->length;
  // Tries every overlap of at least one value, so the time grows with the product of the two
  // lengths.
  for (int32_t offset = 1 - b->length; offset < a->length; offset++) {
    const int32_t count = SAMPLEMatchCount(a, b, offset);
    // The strict comparison keeps the earlier offset on a tie, and a count of 0 never replaces the
    // starting result.
    if (count > best_count) {
      best_count = count;
      best_offset = offset;
    }
  }
  return best_offset;
}
