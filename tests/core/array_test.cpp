/*
 * Checks a growable array of untyped pointers through its functions and by reading its items,
 * count and capacity directly. Make builds an array by pushing, Elements copies out its live part
 * so that a whole list can be compared at once, and Keep records an array so that the fixture
 * frees it after the test body. Bad positions, bad ranges and null arrays are expected to be
 * refused without a change, and one separate test covers the global debug flag that makes such
 * refusals print.
 */
#include "core/array.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Distinct element pointers for the tests: the array never looks behind them.
int cells[8];
void *const p = &cells[0], *const q = &cells[1], *const r = &cells[2], *const s = &cells[3];
void *const x = &cells[4], *const y = &cells[5], *const z = &cells[6];

// Capacity follows from the pushes: two elements leave an array full at 2, three leave it at 4
// with a spare slot. Tests below rely on this. The caller must free the result or pass it to Keep.
ARRAY *Make(std::initializer_list<void *> elements) {
  ARRAY *array = ARRAYNew();
  for (void *e : elements) ARRAYPush(array, e);
  return array;
}

// Copies just the first count slots, so a stale pointer above count does not show here; tests that
// care about it read items directly.
std::vector<void *> Elements(const ARRAY *array) {
  return std::vector<void *>(array->items, array->items + array->count);
}

struct ArrayTest : ::testing::Test {
  std::vector<ARRAY *> made;
  // Accepts null, which TearDown skips. Register an array once: TearDown clears its own copy of
  // the pointer, so a second entry would be freed again.
  ARRAY *Keep(ARRAY *array) {
    made.push_back(array);
    return array;
  }
  void TearDown() override {
    for (ARRAY *array : made) {
      if (array != nullptr) ARRAYFree(&array);
    }
  }
};

TEST_F(ArrayTest, NewIsEmptyWithTwoZeroedSlotsAndDoublesOnDemand) {
  ARRAY *a = Keep(ARRAYNew());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->capacity, 2);
  EXPECT_EQ(a->count, 0);
  EXPECT_EQ(a->items[0], nullptr);
  EXPECT_EQ(a->items[1], nullptr);
  // Entry i is the capacity after push i + 1. The third push finds both slots taken and doubles to
  // 4, the fifth gives 8 and the ninth 16.
  const int32_t capacity_after[] = {2, 2, 4, 4, 8, 8, 8, 8, 16};
  for (int i = 0; i < 9; i++) {
    ARRAYPush(a, &cells[i % 8]);
    EXPECT_EQ(a->capacity, capacity_after[i]) << "after push " << i + 1;
    EXPECT_EQ(a->count, i + 1);
  }
  EXPECT_EQ(a->items[8], &cells[0]);
}

TEST_F(ArrayTest, FreeReleasesAndClearsTheCallersPointer) {
  // Not passed to Keep, because the test frees it itself and TearDown would free it a second time.
  ARRAY *a = Make({p, q});
  ARRAYFree(&a);
  EXPECT_EQ(a, nullptr);
  ARRAYFree(&a); // refused, no crash
  ARRAYFree(nullptr);
}

TEST_F(ArrayTest, PositionRulesOfEachOperation) {
  ARRAY *a = Keep(Make({p, q, r}));
  ARRAYInsert(a, s, 3); // count appends
  EXPECT_EQ(Elements(a), (std::vector<void *>{p, q, r, s}));
  // With count at 4, position 5 is the first one that even an insert refuses.
  for (int32_t bad : {-1, 5}) {
    SCOPED_TRACE(bad);
    ARRAYInsert(a, x, bad);
    ARRAYSet(a, x, bad);
    ARRAYRemove(a, bad);
    EXPECT_EQ(ARRAYGet(a, bad), nullptr);
    EXPECT_EQ(Elements(a), (std::vector<void *>{p, q, r, s}));
  }
  EXPECT_EQ(ARRAYGet(a, 4), nullptr); // count itself is out of range for reads
  // The insert shifts the rest up to x, p, q, r, s; the set then overwrites q at position 2.
  ARRAYInsert(a, x, 0);
  ARRAYSet(a, y, 2);
  EXPECT_EQ(Elements(a), (std::vector<void *>{x, p, y, r, s}));
  EXPECT_EQ(ARRAYGet(a, 4), s);
}

TEST_F(ArrayTest, RemoveClearsTheVacatedTopSlotAndPopDoesNot) {
  ARRAY *a = Keep(Make({p, q, r}));
  ARRAYRemove(a, 0);
  EXPECT_EQ(Elements(a), (std::vector<void *>{q, r}));
  // Count is now 2, so this slot lies just above the live part.
  EXPECT_EQ(a->items[2], nullptr);
  EXPECT_EQ(ARRAYPop(a), r);
  EXPECT_EQ(a->items[1], r); // pop leaves the slot as it was
  EXPECT_EQ(ARRAYPop(a), q);
  EXPECT_EQ(ARRAYPop(a), nullptr); // empty: refused
  EXPECT_EQ(a->count, 0);
}

TEST_F(ArrayTest, FindGivesTheLowestPositionAndRefusesNull) {
  // Null can be stored, here at position 0, yet searching for it still gives -1. The second q at
  // position 3 shows that the search stops at the first match.
  ARRAY *a = Keep(Make({nullptr, q, r, q}));
  EXPECT_EQ(ARRAYFind(a, q), 1);
  EXPECT_EQ(ARRAYFind(a, s), -1);
  EXPECT_EQ(ARRAYFind(a, nullptr), -1);
  EXPECT_EQ(ARRAYFind(nullptr, q), -1);
}

TEST_F(ArrayTest, EqualComparesIdentityInOrderNotCapacity) {
  ARRAY *a = Keep(Make({p, q}));
  ARRAY *b = Keep(Make({p, q, r}));
  // The popped r still sits in b's third slot, so the comparison must stop at count; a keeps
  // capacity 2.
  ARRAYPop(b); // same elements, capacity 4
  EXPECT_EQ(ARRAYEqual(a, b), 1);
  EXPECT_EQ(ARRAYEqual(a, a), 1);
  EXPECT_EQ(ARRAYEqual(nullptr, nullptr), 1);
  EXPECT_EQ(ARRAYEqual(a, nullptr), 0);
  EXPECT_EQ(ARRAYEqual(nullptr, a), 0);
  ARRAY *c = Keep(Make({q, p}));
  EXPECT_EQ(ARRAYEqual(a, c), 0);
  ARRAY *d = Keep(Make({p}));
  EXPECT_EQ(ARRAYEqual(a, d), 0);
}

TEST_F(ArrayTest, CopySubAndCut) {
  ARRAY *a = Keep(Make({p, q, r, s}));
  ARRAY *copy = Keep(ARRAYCopy(a));
  EXPECT_NE(copy, a);
  EXPECT_EQ(ARRAYEqual(copy, a), 1);
  ARRAY *empty = Keep(ARRAYNew());
  ARRAY *empty_copy = Keep(ARRAYCopy(empty));
  ASSERT_NE(empty_copy, nullptr);
  EXPECT_EQ(empty_copy->count, 0);

  // The end is exclusive: 1 to 3 takes positions 1 and 2.
  ARRAY *sub = Keep(ARRAYSub(a, 1, 3));
  EXPECT_EQ(Elements(sub), (std::vector<void *>{q, r}));
  // Negative start, empty range, reversed range, and an end past the count of 4. An empty range
  // gives null, not an empty array.
  struct {
    int32_t start, end;
  } bad[] = {{-1, 2}, {2, 2}, {3, 1}, {0, 5}};
  for (auto range : bad) {
    SCOPED_TRACE(testing::Message() << range.start << ".." << range.end);
    EXPECT_EQ(ARRAYSub(a, range.start, range.end), nullptr);
    ARRAYCut(a, range.start, range.end);
    EXPECT_EQ(a->count, 4);
  }
  ARRAYCut(a, 1, 3);
  EXPECT_EQ(Elements(a), (std::vector<void *>{p, s}));
}

TEST_F(ArrayTest, SpliceInsertsARangeGrowingTheDestination) {
  ARRAY *src = Keep(Make({x, y, z}));
  ARRAY *dst = Keep(Make({p, q}));
  ARRAYSplice(src, dst, 0, 2, 1);
  EXPECT_EQ(Elements(dst), (std::vector<void *>{p, x, y, q}));

  ARRAY *one = Keep(Make({x}));
  ARRAY *full = Keep(Make({p, q}));
  // The destination is full at 2, so one more element forces a doubling; position 2 equals its
  // count and appends.
  ARRAYSplice(one, full, 0, 1, 2);
  EXPECT_EQ(full->capacity, 4);
  EXPECT_EQ(Elements(full), (std::vector<void *>{p, q, x}));

  ARRAYSplice(src, dst, 0, 1, 5); // position past the destination's count
  ARRAYSplice(src, dst, 1, 1, 0); // empty range
  ARRAYSplice(nullptr, dst, 0, 1, 0);
  EXPECT_EQ(Elements(dst), (std::vector<void *>{p, x, y, q}));
}

TEST_F(ArrayTest, SpliceIntoItselfReadsTheOriginalRange) {
  // Each case outgrows the four slots, so the source range must survive both the growth and the
  // shifting. For 0 to 3 at position 1, p, q, r go in after the first p and the old q, r, s
  // follow.
  struct Case {
    int32_t start, end, position;
    std::vector<void *> expected;
  } cases[] = {
      {1, 3, 0, {q, r, p, q, r, s}},    // range above the position
      {0, 2, 3, {p, q, r, p, q, s}},    // range below the position
      {0, 3, 1, {p, p, q, r, q, r, s}}, // position inside the range
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " at " << c.position);
    ARRAY *a = Keep(Make({p, q, r, s}));
    ARRAYSplice(a, a, c.start, c.end, c.position);
    EXPECT_EQ(Elements(a), c.expected);
  }
}

TEST_F(ArrayTest, GrowRefusesACapacityBeyond32Bits) {
  ARRAY *a = Keep(ARRAYNew());
  void **items = a->items;
  // Doubling 1073741824 gives 2147483648, one more than INT32_MAX.
  a->capacity = INT32_MAX / 2 + 1; // as if it had already doubled that far
  EXPECT_EQ(ARRAYGrow(a), 0);
  EXPECT_EQ(a->items, items);
  EXPECT_EQ(a->capacity, INT32_MAX / 2 + 1);
  // Restores the capacity that matches the two slots really allocated before TearDown frees the
  // array.
  a->capacity = 2;
}

TEST_F(ArrayTest, NullArraysAreRefusedAndTextFormsAreAbsent) {
  ARRAYPush(nullptr, p);
  ARRAYInsert(nullptr, p, 0);
  ARRAYRemove(nullptr, 0);
  ARRAYSet(nullptr, p, 0);
  ARRAYCut(nullptr, 0, 1);
  EXPECT_EQ(ARRAYPop(nullptr), nullptr);
  EXPECT_EQ(ARRAYGet(nullptr, 0), nullptr);
  EXPECT_EQ(ARRAYCopy(nullptr), nullptr);
  EXPECT_EQ(ARRAYGrow(nullptr), 0);
  ARRAY *a = Keep(Make({p}));
  EXPECT_EQ(ARRAYToASCII(a), nullptr);
  EXPECT_EQ(ARRAYFromASCII("[]"), nullptr);
}

TEST(ArrayErrorTest, PrintsItsLineOnlyWhileDebugIsSet) {
  testing::internal::CaptureStdout();
  ARRAYPop(nullptr);
  ARRAYdebug = 1;
  ARRAYPop(nullptr);
  // The flag is global, so it is cleared again for whatever runs later in the same process.
  ARRAYdebug = 0;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ARRAY error\n");
}

} // namespace
