/*
 * Checks the SAMPLE functions, which work on a record of a length, a capacity and an array of
 * 32-bit values, through exact results written out in tables or worked out beside the call. A test
 * builds its input by appending values, runs one operation and compares either the values in use
 * or the whole storage, so that changes behind the length show as well. Refused calls are tested
 * by finding the sample unchanged, a null result or a reason text. The later tests carry samples
 * through the text form and through temporary or failing streams. The fixture holds the samples
 * handed to Keep, so a test frees by hand only what it did not hand over.
 */
#include "audio/sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/reason.h"
#include "tests/support/alloc_hook.h"
#include "tests/support/failing_writes.h"
#include "tests/support/samples.h"
#include "tests/support/testdata.h"

namespace {

using Values = std::vector<int32_t>;

// The values in use.
Values Of(const SAMPLE *sample) {
  // The result is a copy, so it stays good when a later call changes or replaces the storage.
  return Values(sample->values, sample->values + sample->length);
}

// All the storage, spare capacity included.
Values Storage(const SAMPLE *sample) {
  // This reads past the length, so it needs a capacity that matches the allocated block and spare
  // places that hold defined values.
  return Values(sample->values, sample->values + sample->capacity);
}

// Owns every sample a test makes.
struct SampleTest : ::testing::Test, KeptSamples {
  // VALUES appended one by one to a new sample, so the storage grows as a program's does.
  SAMPLE *Make(const Values &values) {
    // Inserting at the current length is an append. Up to 32 values leave the capacity at the
    // initial 32, which is why several tests below see spare places behind a short sample.
    SAMPLE *sample = Keep(SAMPLENew());
    for (int32_t v : values) SAMPLEInsertValue(sample, v, sample->length);
    return sample;
  }
};

TEST_F(SampleTest, NewHasThirtyTwoZeroValuesOfStorage) {
  SAMPLE *s = Keep(SAMPLENew());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->length, 0);
  EXPECT_EQ(s->capacity, 32);
  // With a length of 0 nothing is in use yet, so this holds only if the storage is zeroed when it
  // is made.
  EXPECT_EQ(Storage(s), Values(32, 0));
}

TEST_F(SampleTest, FreeReleasesAndClearsTheCallersPointer) {
  // Not handed to Keep, because the test frees the sample itself and a second owner would free it
  // again.
  SAMPLE *s = SAMPLENew();
  SAMPLEFree(&s);
  EXPECT_EQ(s, nullptr);
  SAMPLEFree(&s); // refused, no crash
  SAMPLEFree(nullptr);
}

TEST_F(SampleTest, SetLengthGrowsToExactlyTheLengthAndShrinkKeepsStorage) {
  SAMPLE *s = Keep(SAMPLENew());
  // Growing from 32 to 40 gives exactly 40 places, unlike an append, which doubles the capacity to
  // 64.
  SAMPLESetLength(s, 40);
  EXPECT_EQ(s->capacity, 40);
  EXPECT_EQ(Of(s), Values(40, 0));

  SAMPLE *t = Make({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  const int32_t *storage = t->values;
  SAMPLESetLength(t, 5);
  EXPECT_EQ(Of(t), (Values{0, 1, 2, 3, 4}));
  // The values 5 to 9 come back because shrinking only lowers the length: the storage is neither
  // moved nor cleared. A caller who lengthens a sample again may therefore find old values instead
  // of zeros.
  SAMPLESetLength(t, 10);
  EXPECT_EQ(t->values, storage);
  EXPECT_EQ(Of(t), (Values{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

  // A negative length and a null sample are refused, so the length stays 10.
  SAMPLESetLength(t, -1);
  SAMPLESetLength(nullptr, 3);
  EXPECT_EQ(t->length, 10);
}

TEST_F(SampleTest, AppendingDoublesTheCapacityAtTheThirtyThirdValue) {
  SAMPLE *s = Keep(SAMPLENew());
  for (int32_t i = 0; i < 33; i++) {
    // Checked before each append: with 32 values in use the storage is full but still 32 long.
    // Only the append of the 33rd value makes it grow.
    EXPECT_EQ(s->capacity, 32) << "before value " << i + 1;
    SAMPLEInsertValue(s, 100 + i, s->length);
  }
  EXPECT_EQ(s->capacity, 64);
  EXPECT_EQ(s->length, 33);
  EXPECT_EQ(s->values[0], 100);
  EXPECT_EQ(s->values[32], 132);
  // The first spare place after the growth must be zero, so the doubled storage is cleared beyond
  // the values carried over.
  EXPECT_EQ(s->values[33], 0);
}

TEST_F(SampleTest, SetCapacityReplacesTheStorageEveryTimeAndCutsTheLength) {
  SAMPLE *s = Make({1, 2, 3, 4});
  const int32_t *before = s->values;
  SAMPLESetCapacity(s, 32);
  // Asking for the capacity the sample already has still gives a new block. Pointers into the
  // values are therefore stale after any accepted call.
  EXPECT_NE(s->values, before);
  EXPECT_EQ(Storage(s), (Values{1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The 3 stays in the old storage at index 2 but is now beyond the length, so the new block of
  // three places has 0 there.
  SAMPLESetLength(s, 2);
  SAMPLESetCapacity(s, 3); // the storage beyond the length is not carried over
  EXPECT_EQ(Storage(s), (Values{1, 2, 0}));
  // A capacity below the length cuts the length with it, here from 2 to 1, so the length never
  // passes the storage.
  SAMPLESetCapacity(s, 1);
  EXPECT_EQ(s->length, 1);
  EXPECT_EQ(Storage(s), (Values{1}));
  // Zero and negative capacities are refused and leave both the storage size and the values as
  // they were.
  for (int32_t bad : {0, -5}) {
    SCOPED_TRACE(bad);
    SAMPLESetCapacity(s, bad);
    EXPECT_EQ(s->capacity, 1);
    EXPECT_EQ(Of(s), (Values{1}));
  }
}

TEST_F(SampleTest, CopyTakesTheLengthAsCapacity) {
  SAMPLE *s = Make({5, -6, 7});
  // A capacity of 50 on the source shows that the copy is sized by the length of 3 and does not
  // take over spare room.
  SAMPLESetCapacity(s, 50);
  SAMPLE *copy = Keep(SAMPLECopy(s));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->values, s->values);
  EXPECT_EQ(copy->capacity, 3);
  EXPECT_EQ(Of(copy), (Values{5, -6, 7}));
  EXPECT_EQ(SAMPLEEqual(copy, s), 1);

  // A copy sized strictly by the length would have no storage here. An empty source gives the
  // usual 32 places instead, so the copy can still be appended to.
  SAMPLE *empty = Keep(SAMPLECopy(Keep(SAMPLENew())));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->length, 0);
  EXPECT_EQ(empty->capacity, 32);

  // A record without storage is not the same as an empty sample: it cannot be copied, and the
  // result is null.
  SAMPLE bare = {0, 0, nullptr};
  EXPECT_EQ(SAMPLECopy(&bare), nullptr);
  EXPECT_EQ(SAMPLECopy(nullptr), nullptr);
}

TEST_F(SampleTest, EqualLooksAtTheValuesInUseOnly) {
  SAMPLE *a = Make({1, 2, 3});
  SAMPLE *b = Make({1, 2, 3, 9});
  EXPECT_EQ(SAMPLEEqual(a, b), 0);
  // Shortening b hides the 9 at index 3 without erasing it, and the comparison must not see it.
  SAMPLESetLength(b, 3);
  EXPECT_EQ(SAMPLEEqual(a, b), 1);
  // The value comes before the index in this call, so -3 is written at index 2.
  SAMPLESetValue(b, -3, 2);
  EXPECT_EQ(SAMPLEEqual(a, b), 0);
  SAMPLE bare = {0, 0, nullptr};
  SAMPLE *empty = Keep(SAMPLENew());
  // A sample without storage equals nothing, not even an empty sample of the same length 0, and
  // two null pointers are not equal either. Two empty samples that have storage are equal.
  EXPECT_EQ(SAMPLEEqual(empty, &bare), 0);
  EXPECT_EQ(SAMPLEEqual(nullptr, nullptr), 0);
  EXPECT_EQ(SAMPLEEqual(empty, Keep(SAMPLENew())), 1);
}

TEST_F(SampleTest, IndexRulesOfGetSetFindInsertAndRemove) {
  SAMPLE *s = Make({4, 5, 4});
  EXPECT_EQ(SAMPLEGetValue(s, 2), 4);
  EXPECT_EQ(SAMPLEFindValue(s, 4, 0), 0);
  EXPECT_EQ(SAMPLEFindValue(s, 4, 1), 2);
  EXPECT_EQ(SAMPLEFindValue(s, 9, 0), -1);
  // These are the two indexes just outside the valid range 0 to 2. Reads give 0, a search gives
  // -1, and writes and removals change nothing, so a 0 from SAMPLEGetValue may be a value or a
  // refusal.
  for (int32_t bad : {-1, 3}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(SAMPLEGetValue(s, bad), 0);
    EXPECT_EQ(SAMPLEFindValue(s, 4, bad), -1); // a start equal to the length is refused
    SAMPLESetValue(s, 7, bad);
    SAMPLERemoveValue(s, bad);
    EXPECT_EQ(Of(s), (Values{4, 5, 4}));
  }
  // Insertion accepts one index more than the other calls: the length itself, which appends. For
  // three values the first bad position is therefore 4, not 3.
  SAMPLEInsertValue(s, 7, -1);
  SAMPLEInsertValue(s, 7, 4);
  EXPECT_EQ(Of(s), (Values{4, 5, 4}));
  // The inserts build on each other: {1, 4, 5, 4}, then {1, 4, 2, 5, 4}, then position 5 equals
  // the length and appends the 3.
  SAMPLEInsertValue(s, 1, 0);
  SAMPLEInsertValue(s, 2, 2);
  SAMPLEInsertValue(s, 3, 5);
  EXPECT_EQ(Of(s), (Values{1, 4, 2, 5, 4, 3}));
  // Index 5 becomes -9. Removing index 0 moves the rest down to {4, 2, 5, 4, -9}, so the second
  // removal, at index 1, takes out the 2.
  SAMPLESetValue(s, -9, 5);
  SAMPLERemoveValue(s, 0);
  SAMPLERemoveValue(s, 1);
  EXPECT_EQ(Of(s), (Values{4, 5, 4, -9}));

  SAMPLE bare = {0, 0, nullptr};
  // Position 0 equals the length and would be valid, but there is no storage to put the value in,
  // so the insert is refused and the length stays 0.
  SAMPLEInsertValue(&bare, 1, 0);
  EXPECT_EQ(bare.length, 0);
  EXPECT_EQ(SAMPLEGetValue(nullptr, 0), 0);
}

TEST_F(SampleTest, ClearZeroesOnlyTheValuesInUse) {
  SAMPLE *s = Make({1, 2, 3});
  SAMPLESetLength(s, 2);
  SAMPLEClear(s);
  EXPECT_EQ(s->length, 2);
  // Reads one place past the length of 2 on purpose: the 3 is still in the storage and must
  // survive the clearing.
  EXPECT_EQ(Values(s->values, s->values + 3), (Values{0, 0, 3}));
}

TEST_F(SampleTest, CopyRangeIsSafeForOverlapInBothDirections) {
  struct {
    int32_t count, from, to;
    Values want;
  } cases[] = {
      {3, 0, 1, {1, 1, 2, 3}},  // upwards: copied from the last value back
      {3, 1, 0, {2, 3, 4, 4}},  // downwards: copied from the first value on
      {2, 0, 2, {1, 2, 1, 2}},  // touching, no overlap
      {4, 0, 0, {1, 2, 3, 4}},  // onto itself
      {0, 4, 4, {1, 2, 3, 4}},  // nothing, at the very end
      {-2, 1, 1, {1, 2, 3, 4}}, // nothing
      {4, 0, 1, {1, 2, 3, 4}},  // the destination range passes the length: refused
      {2, 3, 0, {1, 2, 3, 4}},  // the source range passes the length: refused
      {1, -1, 0, {1, 2, 3, 4}}, // negative index: refused
      {1, 0, -1, {1, 2, 3, 4}}, {1, 0, INT32_MAX, {1, 2, 3, 4}}, // no overflow in the range check
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << " from " << c.from << " to " << c.to);
    // The copy works in place, so each case needs a fresh sample.
    SAMPLE *s = Make({1, 2, 3, 4});
    // Source and destination are the same storage. For count 3 from 0 to 1, a plain forward copy
    // would overwrite the 2 before reading it and end as {1, 1, 1, 1}; for count 3 from 1 to 0, a
    // backward copy would go wrong in the same way.
    SAMPLECopyRange(s, s, c.count, c.from, c.to);
    EXPECT_EQ(Of(s), c.want);
  }
  SAMPLE *src = Make({8, 9});
  SAMPLE *dst = Make({1, 2, 3});
  // There is room for ten values now, yet two values at position 2 would end at 4, past the length
  // of 3, and are refused.
  SAMPLESetCapacity(dst, 10);
  SAMPLECopyRange(src, dst, 2, 0, 2); // the destination's length counts, not its capacity
  EXPECT_EQ(Of(dst), (Values{1, 2, 3}));
  SAMPLECopyRange(src, dst, 2, 0, 1);
  EXPECT_EQ(Of(dst), (Values{1, 8, 9}));
}

TEST_F(SampleTest, InsertSampleAtEveryPositionAndIntoItself) {
  struct {
    int32_t position;
    Values want;
  } cases[] = {
      {0, {8, 9, 1, 2, 3}},
      {1, {1, 8, 9, 2, 3}},
      {3, {1, 2, 3, 8, 9}},
      // A bad position: lengthened by the source's length, zeros in the new places, nothing inserted.
      {-1, {1, 2, 3, 0, 0}},
      {4, {1, 2, 3, 0, 0}},
      {INT32_MAX, {1, 2, 3, 0, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.position);
    SAMPLE *dst = Make({1, 2, 3});
    SAMPLEInsertSAMPLE(dst, Make({8, 9}), c.position);
    EXPECT_EQ(Of(dst), c.want);
    // The capacity becomes exactly the sum of the two lengths, 3 + 2, even though the destination
    // had 32 places before. It does so for bad positions as well, since the lengthening comes
    // whatever the position is.
    EXPECT_EQ(dst->capacity, 5);
  }
  // Here the source changes while it is being inserted, because lengthening the destination
  // lengthens it too and may replace its storage. The values have to be taken as they were before
  // the call: at position 1 the result is {1, 1, 2, 3, 2, 3}.
  for (int32_t position : {0, 1, 3}) {
    SCOPED_TRACE(testing::Message() << "into itself at " << position);
    SAMPLE *s = Make({1, 2, 3});
    SAMPLEInsertSAMPLE(s, s, position);
    Values want = {1, 2, 3};
    want.insert(want.begin() + position, {1, 2, 3});
    EXPECT_EQ(Of(s), want);
  }
  SAMPLE *empty = Make({});
  SAMPLEInsertSAMPLE(empty, Make({}), 0);
  EXPECT_EQ(empty->length, 0);
  SAMPLE *s = Make({1});
  SAMPLEInsertSAMPLE(s, nullptr, 0);
  EXPECT_EQ(Of(s), (Values{1}));
}

TEST_F(SampleTest, ExtractCutsTheRangeToTheSample) {
  // The range takes in from and leaves out to. Ends outside the sample are cut to it, so 6..9
  // becomes an empty part at the end, which is still a sample. Only a range whose ends are
  // reversed, 3..1, gives null.
  struct {
    int32_t from, to;
    bool made;
    Values want;
  } cases[] = {
      {1, 3, true, {2, 3}}, {-5, 2, true, {1, 2}}, {2, 99, true, {3, 4}}, {-1, 99, true, {1, 2, 3, 4}},
      {2, 2, true, {}},     {6, 9, true, {}},      {3, 1, false, {}},
  };
  SAMPLE *s = Make({1, 2, 3, 4});
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
    SAMPLE *part = Keep(SAMPLEExtract(s, c.from, c.to));
    ASSERT_EQ(part != nullptr, c.made);
    if (part != nullptr) {
      EXPECT_EQ(Of(part), c.want);
    }
  }
  EXPECT_EQ(Of(s), (Values{1, 2, 3, 4}));
}

// A part whose storage cannot grow past the first block is refused whole: never an empty
// sample standing for 100 values.
TEST_F(SampleTest, ExtractThatCannotGrowIsRefused) {
  SAMPLE *s = Keep(SAMPLENew());
  SAMPLESetLength(s, 100);
  // Stops the test if the source did not get its 100 values. A shorter source would have its range
  // cut, and the part might then fit under the cap.
  ASSERT_EQ(s->length, 100);
  // The record and the first block are granted; the 400 bytes of 100 values are not.
  vorn::alloc_hook::SetCap(std::max(sizeof(SAMPLE), SAMPLE_DEFAULT_CAPACITY * sizeof(int32_t)));
  SAMPLE *part = Keep(SAMPLEExtract(s, 0, 100));
  vorn::alloc_hook::SetCap(0);
  EXPECT_EQ(part, nullptr);
}

TEST_F(SampleTest, ElementWiseArithmeticCoversTheShorterLengthAndWraps) {
  SAMPLE *dst = Make({1, 2, 3, 4, 5});
  SAMPLEAdd(dst, Make({10, 20, 30}));
  EXPECT_EQ(Of(dst), (Values{11, 22, 33, 4, 5}));
  // The source is longer this time, so its last two values are ignored. The factors apply to the
  // sums from above: 11 * 2, 22 * -1, 33 * 0, 4 * 3 and 5 * 3.
  SAMPLEMultiply(dst, Make({2, -1, 0, 3, 3, 3, 3}));
  EXPECT_EQ(Of(dst), (Values{22, -22, 0, 12, 15}));
  SAMPLEScale(dst, -3);
  EXPECT_EQ(Of(dst), (Values{-66, 66, 0, -36, -45}));

  SAMPLE *edge = Make({INT32_MAX, INT32_MIN, 65536});
  // INT32_MAX + 1 wraps to INT32_MIN and INT32_MIN - 1 to INT32_MAX. The doubling below then
  // starts from these swapped values: twice INT32_MIN leaves 0, twice INT32_MAX leaves -2, and
  // 65536 * 65536 is 2 to the 32nd, which also leaves 0.
  SAMPLEAdd(edge, Make({1, -1, 0}));
  EXPECT_EQ(Of(edge), (Values{INT32_MIN, INT32_MAX, 65536}));
  SAMPLEMultiply(edge, Make({2, 2, 65536}));
  EXPECT_EQ(Of(edge), (Values{0, -2, 0}));
  SAMPLE *big = Make({INT32_MAX, 3});
  // The low 32 bits decide the result: the square of 2^31 - 1 leaves 1, and three times 2^31 - 1
  // leaves 2^31 - 3, which is INT32_MAX - 2.
  SAMPLEScale(big, INT32_MAX);
  EXPECT_EQ(Of(big), (Values{1, INT32_MAX - 2}));
}

TEST_F(SampleTest, ShiftsUseTheCountModuloThirtyTwoAndRefuseAboveThirtyTwo) {
  // Right shifts keep the sign and round down, so -3 by 1 is -2 and -1 stays -1. A count of 32 is
  // accepted but is 0 modulo 32, so nothing moves. Counts above 32 are refused: 33 and 40 would
  // otherwise shift by 1 and by 8. Negative counts are not refused and go through the modulo.
  struct {
    bool left;
    int32_t n;
    Values want;
  } cases[] = {
      {false, 1, {-2, 1, -1, 0x20000000}},
      {false, 2, {-1, 0, -1, 0x10000000}},
      {false, 32, {-3, 3, -1, 0x40000000}},
      {false, 33, {-3, 3, -1, 0x40000000}},
      {false, -31, {-2, 1, -1, 0x20000000}}, // -31 & 31 is 1
      {false, 31, {-1, 0, -1, 0}},
      {true, 1, {-6, 6, -2, INT32_MIN}},
      {true, 31, {INT32_MIN, INT32_MIN, INT32_MIN, 0}},
      {true, 32, {-3, 3, -1, 0x40000000}},
      {true, 40, {-3, 3, -1, 0x40000000}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.left ? "left " : "right ") << c.n);
    SAMPLE *s = Make({-3, 3, -1, 0x40000000});
    if (c.left)
      SAMPLEShiftLeft(s, c.n);
    else
      SAMPLEShiftRight(s, c.n);
    EXPECT_EQ(Of(s), c.want);
  }
}

TEST_F(SampleTest, MinMaxAndNormalize) {
  SAMPLE *s = Make({3, -8, 12, 0});
  SAMPLESetCapacity(s, 10); // spare zeros and values beyond the length are not scanned
  // With one value in use the minimum is 3. Scanning on would find the -8, or the zeros in the
  // spare places.
  SAMPLESetLength(s, 1);
  EXPECT_EQ(SAMPLEMin(s), 3);
  SAMPLESetLength(s, 4);
  EXPECT_EQ(SAMPLEMin(s), -8);
  EXPECT_EQ(SAMPLEMax(s), 12);
  // An empty sample has no smallest or largest value, and both calls give 0.
  EXPECT_EQ(SAMPLEMin(Make({})), 0);
  EXPECT_EQ(SAMPLEMax(Make({})), 0);
  // The search has to start from the first value. Starting from 0 would give 0 for a sample of
  // negative values.
  EXPECT_EQ(SAMPLEMax(Make({-5, -7})), -5);

  // The factor is the wanted span times 65536, divided by the span found. For {0, 1, 3} to 0..10
  // that is 655360 / 3 = 218453. The value 3 gives 655359, which is just below 10 * 65536 and so
  // comes out as 9; the value 1 gives 3.
  struct {
    Values in;
    int32_t low, high;
    Values want;
  } cases[] = {
      {{0, 10, 20}, 0, 100, {0, 50, 100}},
      {{-5, 0, 5}, -1000, 1000, {-1000, 0, 1000}},
      {{0, 1, 3}, 0, 10, {0, 3, 9}}, // the 16.16 factor truncates: max comes out nearly high
      {{7, 7, 7}, 0, 10, {7, 7, 7}}, // no span: left alone
      {{}, 0, 10, {}},
      {{INT32_MIN, INT32_MAX}, 0, 1, {0, 1}}, // the span and products wrap and still come out right
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
    SAMPLE *t = Make(c.in);
    SAMPLENormalize(t, c.low, c.high);
    EXPECT_EQ(Of(t), c.want);
  }
}

TEST_F(SampleTest, ReverseAndRotations) {
  // Only the amount modulo the length of 4 matters: 7 to the right is 3 to the right, the same as
  // 1 to the left. INT32_MIN is a multiple of 4 and moves nothing, and it has no positive
  // counterpart, so changing direction by negating it would overflow. INT32_MAX leaves 3, so that
  // far left is 1 to the right.
  struct {
    bool left;
    int32_t amount;
    Values want;
  } cases[] = {
      {false, 1, {4, 1, 2, 3}},         {true, 5, {2, 3, 4, 1}},         {true, 1, {2, 3, 4, 1}},
      {false, 0, {1, 2, 3, 4}},         {false, 4, {1, 2, 3, 4}},        {false, 7, {2, 3, 4, 1}},
      {true, -1, {4, 1, 2, 3}},         {false, -1, {2, 3, 4, 1}}, // negative: the other way
      {false, INT32_MIN, {1, 2, 3, 4}}, {true, INT32_MAX, {4, 1, 2, 3}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.left ? "left " : "right ") << c.amount);
    SAMPLE *s = Make({1, 2, 3, 4});
    const int32_t *storage = s->values;
    if (c.left)
      SAMPLERotateLeft(s, c.amount);
    else
      SAMPLERotateRight(s, c.amount);
    EXPECT_EQ(Of(s), c.want);
    EXPECT_EQ(s->values, storage); // in place
  }
  SAMPLE *empty = Make({});
  // Reducing the amount modulo a length of 0 would divide by zero, so an empty sample has to be
  // left alone before that.
  SAMPLERotateLeft(empty, 3);
  SAMPLERotateRight(empty, -3);
  EXPECT_EQ(empty->length, 0);

  SAMPLE *odd = Make({1, 2, 3, 4, 5});
  SAMPLESetCapacity(odd, 8);
  SAMPLEReverse(odd);
  // Only the five values in use change places and the three spare zeros stay behind them. With an
  // odd length the middle value keeps its place.
  EXPECT_EQ(Storage(odd), (Values{5, 4, 3, 2, 1, 0, 0, 0}));
  SAMPLESetLength(odd, 4);
  SAMPLEReverse(odd);
  EXPECT_EQ(Of(odd), (Values{2, 3, 4, 5}));
}

TEST_F(SampleTest, ResampleExamplesAndRefusals) {
  // Existing values are picked, never blended. When shrinking, the picks in this table are the
  // last of each share, at (i + 1) * length / n - 1 rounded down: from 5 to 2 these are the
  // indexes 1 and 4, from 4 to 3 they are 0, 1 and 3.
  struct {
    Values in;
    int32_t n;
    Values want;
  } cases[] = {
      {{10, 11}, 5, {10, 10, 11, 11, 11}},
      {{10, 11, 12, 13, 14}, 2, {11, 14}},
      {{10, 11, 12, 13}, 3, {10, 11, 13}},
      {{7}, 3, {7, 7, 7}},
      {{}, 3, {0, 0, 0}},        // nothing to stretch: silence
      {{1, 2, 3}, 3, {1, 2, 3}}, // the same length: refused
      {{1, 2, 3}, 0, {1, 2, 3}},
      {{1, 2, 3}, -1, {1, 2, 3}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.size() << " -> " << c.n);
    SAMPLE *s = Make(c.in);
    const int32_t capacity = s->capacity;
    SAMPLEResample(s, c.n);
    EXPECT_EQ(Of(s), c.want);
    // An accepted call leaves storage for exactly n values, even when that is less than the 32
    // before. A refused one keeps the old capacity. The sign of n is tested first because a
    // negative n would turn into a huge number in the cast.
    EXPECT_EQ(s->capacity, c.n > 0 && static_cast<size_t>(c.n) != c.in.size() ? c.n : capacity);
  }
}

// Every old value appears when stretching; shrinking takes exactly n in order; both reach the end.
TEST_F(SampleTest, ResampleSpreadsEvenlyForAllSmallSizes) {
  for (int32_t length = 1; length <= 24; length++) {
    for (int32_t n = 1; n <= 48; n++) {
      // Equal lengths are refused and would leave nothing to check.
      if (n == length) continue;
      SCOPED_TRACE(testing::Message() << length << " -> " << n);
      Values in;
      // Each value is its own index, so the difference of two neighbours in the output tells how
      // far the selection moved in the input.
      for (int32_t i = 0; i < length; i++) in.push_back(i);
      SAMPLE *s = Make(in);
      SAMPLEResample(s, n);
      Values out = Of(s);
      ASSERT_EQ(out.size(), static_cast<size_t>(n));
      EXPECT_EQ(out.back(), length - 1);
      for (size_t i = 1; i < out.size(); i++) {
        // Stretching may repeat an old value but not skip one, so a step is 0 or 1. Shrinking may
        // skip but not repeat, so a step is 1 or more.
        if (n > length)
          ASSERT_LE(out[i] - out[i - 1], 1) << "index " << i;
        else
          ASSERT_GE(out[i] - out[i - 1], 1) << "index " << i;
        ASSERT_GE(out[i] - out[i - 1], 0);
      }
      // Shrinking need not start at the first value: 5 to 2 starts at index 1.
      if (n > length) {
        EXPECT_EQ(out.front(), 0);
      }
      // Evenly: no old value is repeated (or skipped) more than the ratio allows.
      const int32_t most = n > length ? (n + length - 1) / length : (length + n - 1) / n;
      // Has two meanings: when stretching it counts how often the current value has appeared in a
      // row, when shrinking it is the last step in the input. Both are bounded by the larger size
      // divided by the smaller, rounded up. From 2 to 5 the bound is 3, and the second value does
      // appear three times; from 5 to 2 it is also 3, the step from index 1 to 4.
      int32_t run = 1;
      for (size_t i = 1; i < out.size(); i++) {
        const int32_t step = n > length ? (out[i] == out[i - 1] ? 1 : 0) : out[i] - out[i - 1];
        run = n > length ? (step ? run + 1 : 1) : step;
        EXPECT_LE(run, most) << "index " << i;
      }
    }
  }
}

TEST_F(SampleTest, MatchCountAndMatchOffset) {
  SAMPLE *a = Make({1, 2, 3, 2});
  SAMPLE *b = Make({2, 3});
  // The offset is the index in a where the first value of b lies, and only overlapping places are
  // compared. At 1 both values meet their equals; at 3 the 2 matches and the 3 of b hangs over the
  // end.
  struct {
    int32_t offset, want;
  } counts[] = {{-1, 0}, {0, 0}, {1, 2}, {2, 0}, {3, 1}, {-2, 0}, {4, 0}};
  for (const auto &c : counts) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(SAMPLEMatchCount(a, b, c.offset), c.want);
  }
  // At -1 the first value of b lies before a, so its second and third values meet the 5 and the 6.
  EXPECT_EQ(SAMPLEMatchCount(Make({5, 6}), Make({6, 5, 6}), -1), 2);

  // A later offset replaces the best one only when it matches more values. {9} fits {9, 1, 9} at 0
  // and at 2, and 0 is returned. The result for no match at all, minus b's length, is an offset at
  // which nothing overlaps, but with an empty b it is 0 and looks like a real offset.
  struct {
    Values a, b;
    int32_t want;
  } offsets[] = {
      {{1, 2, 3}, {2, 3}, 1},  {{1, 2}, {7}, -1},   // nothing matches anywhere: minus b's length
      {{1, 2}, {7, 8, 9}, -3}, {{9, 1, 9}, {9}, 0}, // the first of equal counts wins
      {{4, 5}, {0, 4, 5}, -1}, {{}, {1}, -1},       {{1}, {}, 0},
  };
  for (const auto &c : offsets) {
    SCOPED_TRACE(testing::Message() << c.a.size() << " against " << c.b.size() << " want " << c.want);
    EXPECT_EQ(SAMPLEMatchOffset(Make(c.a), Make(c.b)), c.want);
  }
  SAMPLE bare = {0, 0, nullptr};
  EXPECT_EQ(SAMPLEMatchOffset(a, &bare), 0);
  EXPECT_EQ(SAMPLEMatchCount(nullptr, b, 0), 0);
}

// ---- Text form

std::string Text(const SAMPLE *sample) {
  // The caller owns the returned text and releases it with free. A null result becomes a word of
  // its own, since a std::string must not be built from a null pointer.
  char *text = SAMPLEToASCII(sample);
  std::string result = text == nullptr ? "(null)" : text;
  std::free(text);
  return result;
}

TEST_F(SampleTest, ToAsciiWritesTheCountAndOneValuePerLine) {
  EXPECT_EQ(Text(Make({5, -12, 0})), "SAMPLE{3\n5\n-12\n0\n}\n");
  EXPECT_EQ(Text(Make({-7})), "SAMPLE{1\n-7\n}\n");
  EXPECT_EQ(Text(Make({})), "SAMPLE{}\n");
  EXPECT_EQ(Text(Make({INT32_MIN, INT32_MAX})), "SAMPLE{2\n-2147483648\n2147483647\n}\n");
  // Without storage there is no text at all, whereas an empty sample with storage is written as a
  // pair of braces.
  SAMPLE bare = {0, 0, nullptr};
  EXPECT_EQ(Text(&bare), "(null)");
  EXPECT_EQ(Text(nullptr), "(null)");
}

TEST_F(SampleTest, FromAsciiSeparatorsSignsAndFailures) {
  // A "-" without a digit right after it counts as a value of 0. In "3 - 5 --2" the first "-" of
  // "--2" is therefore the third value, the count is reached and the rest is not read. Values
  // beyond 32 bits wrap, so 2147483648 becomes INT32_MIN, but a count that large is refused.
  struct {
    const char *text;
    bool made;
    Values want;
    const char *reason = ""; // of a failure, after "SAMPLEFromASCII: "
  } cases[] = {
      {"SAMPLE{1\n-7\n}\n", true, {-7}},
      {"xxSAMPLE{ 2 , 10 , -3 }", true, {10, -3}},
      {"SAMPLE{}\n", true, {}},
      {"SAMPLE{0}", true, {}},
      {"SAMPLE{-2 5 6}", true, {5, 6}},       // a sign before the count is skipped
      {"SAMPLE{3 - 5 --2}", true, {0, 5, 0}}, // a lone "-" reads as 0
      {"SAMPLE{2 1-2}", true, {1, -2}},
      {"SAMPLE{1 4 } and more 99", true, {4}}, // nothing after the last number is read
      {"a SAMPLE b SAMPLE{1 2}", true, {2}},   // the first word, then the first brace after it
      {"SAMPLE{2 2147483648 -2147483648}", true, {INT32_MIN, INT32_MIN}},
      {"SAMPLE{3 1 2", false, {}, "the text says 3 values but ends after 2"},
      {"SAMPLE{ x", false, {}, "the text ends before the count"},
      {"SAMPLE 1 2", false, {}, "no \"{\" in the text"},
      {"SAMPL{1 2}", false, {}, "no \"SAMPLE\" in the text"},
      {"", false, {}, "no \"SAMPLE\" in the text"},
      {"SAMPLE{99999999999 1}", false, {}, "a count above 2147483647"},
      {"SAMPLE{1000000000 1 2 3}", false, {}, "the text says 1000000000 values but ends after 3"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    // The reason outlasts the call that set it. Without clearing, a case that succeeds would still
    // show the text of the failure before it.
    REASONClear();
    SAMPLE *s = Keep(SAMPLEFromASCII(c.text));
    ASSERT_EQ(s != nullptr, c.made);
    if (s != nullptr) {
      EXPECT_EQ(Of(s), c.want);
    }
    EXPECT_EQ(std::string(REASONText()), c.made ? "" : "SAMPLEFromASCII: " + std::string(c.reason));
  }
  EXPECT_EQ(SAMPLEFromASCII(nullptr), nullptr);
  EXPECT_EQ(std::string(REASONText()), "SAMPLEFromASCII: no text");
}

TEST_F(SampleTest, FromAsciiCapacityIsTheCount) {
  for (int32_t n : {0, 3, 32, 40, 100}) {
    SCOPED_TRACE(n);
    // The text is never closed with a brace: reading stops after the last number that was
    // announced.
    std::string text = "SAMPLE{" + std::to_string(n) + "\n";
    for (int32_t i = 0; i < n; i++) text += std::to_string(i * 7 - 50) + "\n";
    SAMPLE *s = Keep(SAMPLEFromASCII(text.c_str()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->length, n);
    // The storage is made from the count, so 40 values get 40 places and not the 64 that appending
    // would lead to. A count of 0 gives the capacity of a new sample.
    EXPECT_EQ(s->capacity, n == 0 ? 32 : n);
    if (n > 0) {
      EXPECT_EQ(s->values[n - 1], (n - 1) * 7 - 50);
    }
  }
}

TEST_F(SampleTest, TextFormRoundTrips) {
  // The seed differs from run to run and is shown with a failure, so that a failing run can be
  // repeated by putting the number here.
  const uint32_t seed = std::random_device{}();
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::mt19937 random(seed);
  for (int round = 0; round < 20; round++) {
    // Lengths run from 0 to 69, which takes in the empty sample and those that outgrow the first
    // 32 places.
    Values values(random() % 70);
    for (int32_t &v : values) v = static_cast<int32_t>(random());
    SAMPLE *s = Make(values);
    char *text = SAMPLEToASCII(s);
    ASSERT_NE(text, nullptr);
    SAMPLE *back = Keep(SAMPLEFromASCII(text));
    std::free(text);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(SAMPLEEqual(back, s), 1) << "round " << round;
  }
}

// ---- Raw streams

using Bytes = std::vector<uint8_t>;

// A temporary binary stream holding BYTES, positioned at the start.
std::FILE *StreamOf(const Bytes &bytes) {
  std::FILE *stream = std::tmpfile();
  if (stream == nullptr) return nullptr;
  // An empty vector may give a null data pointer, so nothing is written then.
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stream);
  // Also needed for switching direction: a stream that was written to must be repositioned or
  // flushed before it is read.
  std::rewind(stream);
  return stream;
}

Bytes Written(const SAMPLE *sample, int32_t width, char order) {
  std::FILE *stream = std::tmpfile();
  if (stream == nullptr) return {};
  SAMPLEWriteRaw(sample, stream, width, order);
  // The position after writing to a fresh binary stream is the number of bytes written.
  Bytes bytes(static_cast<size_t>(std::ftell(stream)));
  std::rewind(stream);
  // After a short read the result is emptied, so the zeros the buffer was filled with are not
  // taken for written bytes.
  if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), stream) != bytes.size()) bytes.clear();
  std::fclose(stream);
  return bytes;
}

TEST_F(SampleTest, ReadRawWidthsOrdersAndSigns) {
  // Bytes are brought to the signed 16-bit range. Unsigned 16-bit input has 32768 taken off, so
  // 0x1234 is 4660 - 32768 = -28108. 8-bit input is scaled by 256: signed 0x7F gives 127 * 256 =
  // 32512, and unsigned 0x80 is the middle and gives 0.
  struct {
    Bytes bytes;
    int32_t width;
    char order, sign;
    Values want;
  } cases[] = {
      {{0x34, 0x12}, 16, 'l', 's', {4660}},
      {{0x34, 0x12}, 16, 'b', 's', {13330}},
      {{0x34, 0x12}, 16, 'l', 'u', {-28108}},
      {{0xFF, 0xFF}, 16, 'l', 's', {-1}},
      {{0xFF, 0xFF}, 16, 'b', 'u', {32767}},
      {{0x00, 0x80, 0x80, 0x00}, 16, 'l', 's', {-32768, 128}},
      {{0x00, 0x00}, 16, 'b', 'u', {-32768}},
      {{0x80}, 8, 'l', 's', {-32768}},
      {{0x7F}, 8, 'b', 's', {32512}},
      {{0x80}, 8, 'l', 'u', {0}},
      {{0x00, 0xFF, 0x01}, 8, 'l', 'u', {-32768, 32512, -32512}},
      {{0x01, 0x02, 0x03}, 16, 'l', 's', {0x0201}}, // the third byte is dropped
      {{0x01}, 16, 'l', 's', {}},
      {{}, 8, 'l', 's', {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.bytes.size() << " bytes, " << c.width << c.order << c.sign);
    std::FILE *stream = StreamOf(c.bytes);
    ASSERT_NE(stream, nullptr);
    SAMPLE *s = Keep(SAMPLEReadRaw(stream, c.width, c.order, c.sign));
    std::fclose(stream);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Of(s), c.want);
    // Reading starts with 1024 places and does not trim them afterwards, even when the stream held
    // no whole value.
    EXPECT_EQ(s->capacity, 1024);
  }
}

TEST_F(SampleTest, ReadRawRefusesBadArguments) {
  std::FILE *stream = StreamOf({1, 2});
  ASSERT_NE(stream, nullptr);
  // Each row breaks one argument and keeps the others valid. The letters must be lower case, and
  // 24 bits can be written but not read.
  struct {
    int32_t width;
    char order, sign;
  } bad[] = {{24, 'l', 's'}, {0, 'l', 's'}, {16, 'x', 's'}, {8, 'L', 's'}, {16, 'b', 'x'}, {8, 'l', 'S'}};
  for (const auto &c : bad) {
    SCOPED_TRACE(testing::Message() << c.width << c.order << c.sign);
    EXPECT_EQ(SAMPLEReadRaw(stream, c.width, c.order, c.sign), nullptr);
    EXPECT_EQ(std::string(REASONText()), "SAMPLEReadRaw: " + std::to_string(c.width) + "-bit, '" + c.order +
                                             "', '" + c.sign +
                                             "' is no raw format (8 or 16 bits, 'b' or 'l', 's' or 'u')");
  }
  std::fclose(stream);
  EXPECT_EQ(SAMPLEReadRaw(nullptr, 16, 'l', 's'), nullptr);
  EXPECT_EQ(std::string(REASONText()), "SAMPLEReadRaw: no stream");
}

TEST_F(SampleTest, ReadRawDoublesTheStorageWhenFull) {
  struct {
    size_t bytes;
    int32_t capacity;
  } cases[] = {{1023, 1024}, {1024, 2048}, {2047, 2048}, {2048, 4096}, {5000, 8192}};
  // Storage doubles as soon as its last place is filled, before it is known whether more bytes
  // follow. 1023 values stay within 1024 places, while 1024 values already need 2048.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.bytes);
    Bytes bytes(c.bytes);
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<uint8_t>(i);
    std::FILE *stream = StreamOf(bytes);
    ASSERT_NE(stream, nullptr);
    SAMPLE *s = Keep(SAMPLEReadRaw(stream, 8, 'l', 's'));
    std::fclose(stream);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->length, static_cast<int32_t>(c.bytes));
    EXPECT_EQ(s->capacity, c.capacity);
    // The bytes count up and start again after 255, so the last one is the low byte of its index.
    // For 1023 bytes that is index 1022, the byte 0xFE, read as -2 and scaled to -512.
    EXPECT_EQ(s->values[s->length - 1], static_cast<int8_t>(c.bytes - 1) * 256);
  }
}

TEST_F(SampleTest, ReadRawFixtureFile) {
  // 16-bit little-endian signed: 4660, -1, -32768, 32767, then one odd byte.
  std::FILE *stream = std::fopen(TestDataPath("sample-s16le.raw").c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  SAMPLE *s = Keep(SAMPLEReadRaw(stream, 16, 'l', 's'));
  std::fclose(stream);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Of(s), (Values{4660, -1, -32768, 32767}));
}

TEST_F(SampleTest, WriteRawClampsPerWidthAndOrdersTheBytes) {
  // Values are clamped to the width and not scaled: 40000 becomes 32767 in 16 bits and 300 becomes
  // 127 in 8 bits. The reader does multiply 8-bit input by 256, so an 8-bit write does not read
  // back as the same values: the 5 written here as 0x05 would come back as 1280.
  struct {
    Values values;
    int32_t width;
    char order;
    Bytes want;
  } cases[] = {
      {{40000}, 16, 'l', {0xFF, 0x7F}},
      {{40000}, 24, 'b', {0x00, 0x9C, 0x40}},
      {{40000}, 24, 'l', {0x40, 0x9C, 0x00}},
      {{-40000}, 16, 'b', {0x80, 0x00}},
      {{4660, -2}, 16, 'b', {0x12, 0x34, 0xFF, 0xFE}},
      {{-2}, 12, 'x', {0xFE, 0xFF}}, // any other width is 16, any other letter little-endian
      {{300, -300, -1, 5}, 8, 'b', {0x7F, 0x80, 0xFF, 0x05}},
      {{-8388609, 8388608}, 24, 'l', {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F}},
      {{0x12345678}, 32, 'l', {0x78, 0x56, 0x34, 0x12}},
      {{0x12345678}, 32, 'b', {0x12, 0x34, 0x56, 0x78}},
      {{INT32_MIN, -1}, 32, 'b', {0x80, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}},
      {{}, 16, 'l', {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.values.size() << " values, " << c.width << c.order);
    EXPECT_EQ(Written(Make(c.values), c.width, c.order), c.want);
  }
  SAMPLE bare = {0, 0, nullptr};
  // Neither a sample without storage nor, below, a null stream may lead to a write. The call with
  // the null stream passes by not crashing.
  EXPECT_EQ(Written(&bare, 16, 'l'), Bytes{});
  SAMPLEWriteRaw(Make({1}), nullptr, 16, 'l');
}

TEST_F(SampleTest, SixteenBitWriteReadsBackInBothOrders) {
  // All of these fit in 16 bits, both limits included, so the writer's clamping changes nothing
  // and the comparison can be exact.
  SAMPLE *s = Make({0, 1, -1, 32767, -32768, 12345, -4321});
  for (char order : {'l', 'b'}) {
    SCOPED_TRACE(order);
    std::FILE *stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    SAMPLEWriteRaw(s, stream, 16, order);
    std::rewind(stream);
    SAMPLE *back = Keep(SAMPLEReadRaw(stream, 16, order, 's'));
    std::fclose(stream);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(SAMPLEEqual(back, s), 1);
  }
}

// Streams longer than the reader's and writer's blocks, with an odd length so that a 16-bit
// value is split where a block ends, against the byte rules worked out here value by value.
TEST_F(SampleTest, RawStreamsLongerThanABlock) {
  Bytes bytes(40001);
  uint32_t state = 4019;
  // The generator starts from a fixed state, so the bytes are the same in each run. Its
  // multiplication is unsigned and may wrap, and bits 23 to 30 of the state form the byte.
  for (uint8_t &b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<uint8_t>(state >> 23);
  }
  Values signed16, signed8;
  // The bound leaves out the last byte, which has no partner: 40001 bytes give 20000 values.
  // Doubling from 1024 reaches 32768 places for them, and 65536 for the 40001 values of 8 bits.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    signed16.push_back(static_cast<int16_t>(256 * bytes[i] + bytes[i + 1]));
  for (uint8_t b : bytes) signed8.push_back(static_cast<int8_t>(b) * 256);
  const struct {
    int32_t width;
    const Values &want;
    int32_t capacity;
  } cases[] = {{16, signed16, 32768}, {8, signed8, 65536}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " bits");
    std::FILE *stream = StreamOf(bytes);
    ASSERT_NE(stream, nullptr);
    SAMPLE *s = Keep(SAMPLEReadRaw(stream, c.width, 'b', 's'));
    std::fclose(stream);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(Of(s) == c.want);
    EXPECT_EQ(s->capacity, c.capacity);
  }
  // Signed 16-bit values are written back as the bytes they came from, the odd last one dropped.
  EXPECT_TRUE(Written(Make(signed16), 16, 'b') == Bytes(bytes.begin(), bytes.end() - 1));
}

// The caller's stream fails from byte K on (a memory stream that refuses what does not fit):
// SAMPLEWriteRaw leaves the stream's error indicator set, at once on an unbuffered stream, at
// the latest after the caller's flush on a buffered one, and what arrived is the start of the
// right bytes.
TEST_F(SampleTest, WriteRawLeavesAFailedWriteOnTheStream) {
  // The last two values lie outside the signed 24-bit range of -8388608 to 8388607, so the
  // expected bytes depend on the clamping too.
  SAMPLE *small = Make({1, -2, 300, 9000000, -9000000});
  SAMPLE *large = Keep(SAMPLENew());
  SAMPLESetLength(large, 30000);
  Bytes smallbytes, largebytes; // 24 bits, high byte first, clamped
  // Works out the expected bytes without the writer: clamp first, then take the high, middle and
  // low byte. The casts keep 8 bits each, so -2 becomes FF FF FE.
  auto put = [](Bytes &to, int32_t v) {
    v = v < -8388608 ? -8388608 : v > 8388607 ? 8388607 : v;
    for (int shift : {16, 8, 0}) to.push_back(static_cast<uint8_t>(v >> shift));
  };
  for (int32_t v : Of(small)) put(smallbytes, v);
  for (int32_t i = 0; i < large->length; i++) {
    // The unsigned product may wrap and spreads the values over 32 bits. Shifting the signed
    // result right by 8 keeps the sign and leaves values that fit in 24 bits, so none of them is
    // clamped.
    large->values[i] = static_cast<int32_t>(static_cast<uint32_t>(i) * 2654435761u) >> 8;
    put(largebytes, large->values[i]);
  }
  const size_t n = largebytes.size();
  const struct {
    const SAMPLE *sample;
    const Bytes &bytes;
    std::vector<size_t> limits; // empty: every one
  } cases[] = {
      {small, smallbytes, {}},
      {large, largebytes, {0, 1, 4096, 16382, 16383, 16384, 32766, 65536, n - 1, n}},
  };
  for (const auto &c : cases) {
    std::vector<size_t> limits = c.limits;
    for (size_t k = 0; limits.empty() && k <= c.bytes.size(); k++) limits.push_back(k);
    for (int buffering : {_IONBF, _IOFBF}) {
      for (size_t k : limits) {
        SCOPED_TRACE(testing::Message() << c.bytes.size() << " bytes, writes fail from byte " << k
                                        << (buffering == _IONBF ? ", unbuffered" : ", buffered"));
        // Declared before the stream is opened, and read again after the stream is closed, since
        // the bytes that arrived are kept in it.
        FailingSink sink{k, {}};
        std::FILE *stream = sink.Open();
        ASSERT_NE(stream, nullptr);
        // The buffering has to be set before anything else is done with the stream.
        ASSERT_EQ(std::setvbuf(stream, nullptr, buffering, BUFSIZ), 0);
        SAMPLEWriteRaw(c.sample, stream, 24, 'b');
        // When k equals the number of bytes all of them arrive and no error may show: the first
        // refused byte would be the one after the last.
        const bool fits = k >= c.bytes.size();
        if (buffering == _IONBF) {
          EXPECT_EQ(std::ferror(stream) != 0, !fits);
        }
        const bool flushed = std::fflush(stream) == 0;
        EXPECT_EQ(std::ferror(stream) != 0, !fits);
        // Success of the flush is demanded only when all the bytes fit. After a failed write it
        // may go either way, because there may be nothing left in the buffer to write.
        EXPECT_TRUE(flushed || !fits);
        // Closing comes before the comparison, so nothing can still be waiting in the stream's
        // buffer when the sink's bytes are looked at.
        std::fclose(stream);
        // The sink must hold exactly the first k bytes, or all of them if k is larger, with
        // nothing missing, repeated or out of order before the point of failure.
        EXPECT_TRUE(sink.bytes == Bytes(c.bytes.begin(), c.bytes.begin() + std::min(k, c.bytes.size())));
      }
    }
  }
}
} // namespace
