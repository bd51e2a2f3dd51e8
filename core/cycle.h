// CYCLE: a cursor that walks a borrowed array of equal-sized elements cyclically by a signed
// step: a scroll text character by character, a wave table entry by entry.
//
// Usage:
//
//   const char text[] = "HELLO ";
//   CYCLE *cursor = CYCLESet(CYCLENew(), text, 1, 6, 1); // 6 elements of 1 byte, step 1
//   for (int i = 0; i < 8; i++) {
//     std::putchar(*static_cast<const char *>(CYCLECurrent(cursor))); // H E L L O, space, H E
//     CYCLEStep(cursor);
//   }
//   CYCLEFree(cursor);
//
// Ownership: the cursor never owns the array it walks. A new cursor walks a zeroed block of
// two 32-bit elements of its own (its current element reads as 0), released with the cursor.
// A null cursor makes every operation do nothing. CYCLE has no error print.
//
// Threading: main thread only.
#pragma once

#include <cstdint>

struct CYCLE {
  int32_t size;     // element size in bytes (1 for a text, 4 for a table of offsets)
  int32_t count;    // number of elements, at least 1
  int32_t index;    // current element, 0 <= index < count after a step
  int32_t step;     // how far CYCLEStep moves the index; any value, either sign
  const void *data; // the first element of the walked array, borrowed
};

// A new cursor: size 4, count 1, index 0, step 1 over its own zeroed block; null on failure.
CYCLE *CYCLENew(void);
// Releases the cursor itself (not the address of the caller's pointer); the walked array is
// not touched.
void CYCLEFree(CYCLE *cycle);
// Walks DATA (COUNT elements of SIZE bytes) by STEP from index 0; returns CYCLE (null for null).
CYCLE *CYCLESet(CYCLE *cycle, const void *data, int32_t size, int32_t count, int32_t step);
// One step: index += step, wrapped back into 0 to count - 1 in either direction. A count
// below 1 cannot hold an index: the index then stays 0.
void CYCLEStep(CYCLE *cycle);
// The address of the current element, data + index * size (null for a null cursor).
const void *CYCLECurrent(const CYCLE *cycle);
