// ARRAY: a growable array of untyped pointers, used as list, queue and palette.
//
// Usage:
//
//   static int one = 1, two = 2;
//   ARRAY *list = ARRAYNew();
//   ARRAYPush(list, &one);
//   ARRAYPush(list, &two);
//   for (int32_t i = 0; i < list->count; i++) std::printf("%d\n", *static_cast<int *>(ARRAYGet(list, i)));
//   ARRAYFree(&list); // the slots only: one and two are the caller's
//
// Ownership: the array owns its slots, never its elements; it does not copy, free or look
// inside what they point to, and compares them by identity. Null pointers are legal elements.
// The capacity is 2 at creation and only ever doubles; it never shrinks.
//
// Every operation refuses a null array (and the other refusals listed) with ARRAYError and
// changes nothing; results are then null, 0 or -1.
//
// Threading: none of its own; an array shared between threads is guarded by its user.
#pragma once

#include <cstdint>

struct ARRAY {
  int32_t capacity; // slots allocated: 2, 4, 8, ...
  int32_t count;    // slots in use, 0 to capacity
  void **items;     // the elements in positions 0 to count - 1; zeroed when allocated
};

// The module's debug flag: while non-zero, ARRAYError prints. 0 at start, set by nothing.
extern uint8_t ARRAYdebug;

// A new empty array of capacity 2, or null if it cannot be allocated.
ARRAY *ARRAYNew(void);
// Frees the slots and the record and sets *array to null; the elements are not freed.
void ARRAYFree(ARRAY **array);
// Placeholders of the module family: arrays have no text form; both always give null.
char *ARRAYToASCII(const ARRAY *array);
ARRAY *ARRAYFromASCII(const char *text);
// 1 when both are null, the same array, or hold the same pointers in the same order; else 0.
uint8_t ARRAYEqual(const ARRAY *a, const ARRAY *b);
// A new array with the same pointers in the same order (shallow), or null.
ARRAY *ARRAYCopy(const ARRAY *array);

// Appends ELEMENT, doubling the capacity first when full; dropped if growing fails.
void ARRAYPush(ARRAY *array, void *element);
// Removes and returns the last element; an empty array is refused (null).
void *ARRAYPop(ARRAY *array);
// Inserts ELEMENT before POSITION, 0 to count (count appends), doubling the capacity first when
// full; the array stays as it was if growing fails.
void ARRAYInsert(ARRAY *array, void *element, int32_t position);
// Removes the element at 0 <= POSITION < count and clears the slot freed at the top.
void ARRAYRemove(ARRAY *array, int32_t position);
// The element at 0 <= POSITION < count, else null.
void *ARRAYGet(const ARRAY *array, int32_t position);
// Replaces the element at 0 <= POSITION < count.
void ARRAYSet(ARRAY *array, void *element, int32_t position);
// The first position holding exactly ELEMENT, else -1; a null ELEMENT is refused (-1).
int32_t ARRAYFind(const ARRAY *array, const void *element);
// A new array of the elements START to END - 1; refused unless 0 <= START < END <= count.
ARRAY *ARRAYSub(const ARRAY *array, int32_t start, int32_t end);
// Removes the elements START to END - 1, closing the gap; same range rule as ARRAYSub.
void ARRAYCut(ARRAY *array, int32_t start, int32_t end);
// Inserts SOURCE's elements START to END - 1 into DESTINATION before POSITION (0 to the
// destination's count). SOURCE and DESTINATION may be the same array. The capacity doubles as
// often as needed in one allocation; if that fails the destination stays as it was.
void ARRAYSplice(const ARRAY *source, ARRAY *destination, int32_t start, int32_t end, int32_t position);
// Doubles the capacity, keeping the elements; 0 (array unchanged) when the slots cannot be
// allocated or the doubled capacity would not fit in 32 bits.
uint8_t ARRAYGrow(ARRAY *array);
// Prints "ARRAY error\n" on standard output when ARRAYdebug is set.
void ARRAYError(void);
