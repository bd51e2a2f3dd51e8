#include "audio/sample.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using Values = std::vector<int32_t>;

// The values in use.
Values Of(const SAMPLE *sample) {
  return Values(sample->values, sample->values + sample->length);
}

// All the storage, spare capacity included.
Values Storage(const SAMPLE *sample) {
  return Values(sample->values, sample->values + sample->capacity);
}

// Owns every sample a test makes.
struct SampleTest : ::testing::Test {
  std::vector<SAMPLE *> made;
  SAMPLE *Keep(SAMPLE *sample) {
    made.push_back(sample);
    return sample;
  }
  SAMPLE *Make(const Values &values) {
    SAMPLE *sample = Keep(SAMPLENew());
    for (int32_t v : values) SAMPLEInsertValue(sample, v, sample->length);
    return sample;
  }
  void TearDown() override {
    for (SAMPLE *sample : made) {
      if (sample != nullptr) SAMPLEFree(&sample);
    }
  }
};

TEST_F(SampleTest, NewHasThirtyTwoZeroValuesOfStorage) {
  SAMPLE *s = Keep(SAMPLENew());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->length, 0);
  EXPECT_EQ(s->capacity, 32);
  EXPECT_EQ(Storage(s), Values(32, 0));
}

TEST_F(SampleTest, FreeReleasesAndClearsTheCallersPointer) {
  SAMPLE *s = SAMPLENew();
  SAMPLEFree(&s);
  EXPECT_EQ(s, nullptr);
  SAMPLEFree(&s); // refused, no crash
  SAMPLEFree(nullptr);
}

TEST_F(SampleTest, SetLengthGrowsToExactlyTheLengthAndShrinkKeepsStorage) {
  SAMPLE *s = Keep(SAMPLENew());
  SAMPLESetLength(s, 40);
  EXPECT_EQ(s->capacity, 40);
  EXPECT_EQ(Of(s), Values(40, 0));

  SAMPLE *t = Make({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  const int32_t *storage = t->values;
  SAMPLESetLength(t, 5);
  EXPECT_EQ(Of(t), (Values{0, 1, 2, 3, 4}));
  SAMPLESetLength(t, 10);
  EXPECT_EQ(t->values, storage);
  EXPECT_EQ(Of(t), (Values{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

  SAMPLESetLength(t, -1);
  SAMPLESetLength(nullptr, 3);
  EXPECT_EQ(t->length, 10);
}

TEST_F(SampleTest, AppendingDoublesTheCapacityAtTheThirtyThirdValue) {
  SAMPLE *s = Keep(SAMPLENew());
  for (int32_t i = 0; i < 33; i++) {
    EXPECT_EQ(s->capacity, 32) << "before value " << i + 1;
    SAMPLEInsertValue(s, 100 + i, s->length);
  }
  EXPECT_EQ(s->capacity, 64);
  EXPECT_EQ(s->length, 33);
  EXPECT_EQ(s->values[0], 100);
  EXPECT_EQ(s->values[32], 132);
  EXPECT_EQ(s->values[33], 0);
}

TEST_F(SampleTest, SetCapacityReplacesTheStorageEveryTimeAndCutsTheLength) {
  SAMPLE *s = Make({1, 2, 3, 4});
  const int32_t *before = s->values;
  SAMPLESetCapacity(s, 32);
  EXPECT_NE(s->values, before);
  EXPECT_EQ(Storage(s), (Values{1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  SAMPLESetLength(s, 2);
  SAMPLESetCapacity(s, 3); // the storage beyond the length is not carried over
  EXPECT_EQ(Storage(s), (Values{1, 2, 0}));
  SAMPLESetCapacity(s, 1);
  EXPECT_EQ(s->length, 1);
  EXPECT_EQ(Storage(s), (Values{1}));
  for (int32_t bad : {0, -5}) {
    SCOPED_TRACE(bad);
    SAMPLESetCapacity(s, bad);
    EXPECT_EQ(s->capacity, 1);
    EXPECT_EQ(Of(s), (Values{1}));
  }
}

TEST_F(SampleTest, CopyTakesTheLengthAsCapacity) {
  SAMPLE *s = Make({5, -6, 7});
  SAMPLESetCapacity(s, 50);
  SAMPLE *copy = Keep(SAMPLECopy(s));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->values, s->values);
  EXPECT_EQ(copy->capacity, 3);
  EXPECT_EQ(Of(copy), (Values{5, -6, 7}));
  EXPECT_EQ(SAMPLEEqual(copy, s), 1);

  SAMPLE *empty = Keep(SAMPLECopy(Keep(SAMPLENew())));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->length, 0);
  EXPECT_EQ(empty->capacity, 32);

  SAMPLE bare = {0, 0, nullptr};
  EXPECT_EQ(SAMPLECopy(&bare), nullptr);
  EXPECT_EQ(SAMPLECopy(nullptr), nullptr);
}

TEST_F(SampleTest, EqualLooksAtTheValuesInUseOnly) {
  SAMPLE *a = Make({1, 2, 3});
  SAMPLE *b = Make({1, 2, 3, 9});
  EXPECT_EQ(SAMPLEEqual(a, b), 0);
  SAMPLESetLength(b, 3);
  EXPECT_EQ(SAMPLEEqual(a, b), 1);
  SAMPLESetValue(b, -3, 2);
  EXPECT_EQ(SAMPLEEqual(a, b), 0);
  SAMPLE bare = {0, 0, nullptr};
  SAMPLE *empty = Keep(SAMPLENew());
  EXPECT_EQ(SAMPLEEqual(empty, &bare), 0);
  EXPECT_EQ(SAMPLEEqual(nullptr, nullptr), 0);
  EXPECT_EQ(SAMPLEEqual(empty, Keep(SAMPLENew())), 1);
}

} // namespace
