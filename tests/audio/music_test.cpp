#include "audio/music.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/random.h"
#include "tests/support/samples.h"

namespace {

using Values = std::vector<int32_t>;

// The index of the one value of OUTPUT that is not 0, or -1 when there is not exactly one.
int32_t OnlyNonZero(const SAMPLE *output) {
  int32_t found = -1;
  for (int32_t i = 0; i < output->length; i++) {
    if (output->values[i] == 0) continue;
    if (found >= 0) return -1;
    found = i;
  }
  return found;
}

struct MusicTest : ::testing::Test {
  MUSIC *music = nullptr;
  void SetUp() override {
    music = MUSICNew();
    ASSERT_NE(music, nullptr);
  }
  void TearDown() override {
    if (music != nullptr) MUSICFree(&music);
  }
};

TEST_F(MusicTest, NewHasASilentLoopAndNoSources) {
  EXPECT_EQ(music->countdown, 0);
  EXPECT_EQ(music->period, 300);
  ASSERT_NE(music->output, nullptr);
  EXPECT_EQ(music->output->length, 75852);
  EXPECT_EQ(SAMPLEMin(music->output), 0);
  EXPECT_EQ(SAMPLEMax(music->output), 0);
  ASSERT_NE(music->samples, nullptr);
  EXPECT_EQ(music->samples->count, 0);
}

TEST_F(MusicTest, AddTakesSamplesInOrderAndIgnoresNull) {
  SAMPLE *a = SampleOf({1});
  SAMPLE *b = SampleOf({2});
  MUSICAddSAMPLE(music, a);
  MUSICAddSAMPLE(music, nullptr);
  MUSICAddSAMPLE(nullptr, b);
  MUSICAddSAMPLE(music, b);
  ASSERT_EQ(music->samples->count, 2);
  EXPECT_EQ(ARRAYGet(music->samples, 0), a);
  EXPECT_EQ(ARRAYGet(music->samples, 1), b);
  MUSICFree(&music); // frees both samples; the sanitized build would report a leak otherwise
  EXPECT_EQ(music, nullptr);
  MUSICFree(&music);
  MUSICFree(nullptr);
}

TEST_F(MusicTest, FirstRebuildOfTheSilentLoopIsAQuarterOfTheSource) {
  vorn::srand(1);
  MUSICAddSAMPLE(music, SampleOf({-3, 3, -4, 4, 7, -7, 100, -100, 32767, -32768}));
  MUSICStep(music);
  // From the state 1 the four offset draws are 1, 0, 0, 1: 37926 + 4740.
  const int32_t shift = 42666;
  const Values want = {-1, 0, -1, 1, 1, -2, 25, -25, 8191, -8192};
  for (int32_t i = 0; i < music->output->length; i++) {
    const int32_t at = i - shift;
    const int32_t expected = at >= 0 && at < static_cast<int32_t>(want.size()) ? want[at] : 0;
    ASSERT_EQ(music->output->values[i], expected) << "index " << i;
  }
}

TEST_F(MusicTest, RebuildsOnTheFirstStepAndEveryThreeHundredAfter) {
  MUSICAddSAMPLE(music, SampleOf({400}));
  std::vector<int32_t> rebuilt;
  const SAMPLE *output = music->output;
  const int32_t *storage = output->values;
  for (int32_t step = 1; step <= 902; step++) {
    SAMPLEClear(music->output);
    MUSICStep(music);
    if (OnlyNonZero(music->output) >= 0) rebuilt.push_back(step);
  }
  EXPECT_EQ(rebuilt, (std::vector<int32_t>{1, 301, 601, 901}));
  EXPECT_EQ(music->countdown, 299);
  EXPECT_EQ(music->output, output); // rebuilt in place, the same storage
  EXPECT_EQ(music->output->values, storage);
}

TEST_F(MusicTest, FixedSeedGivesTheSameOffsetsAndFiveDrawsPerRebuild) {
  vorn::srand(0xBEBE8175);
  MUSICAddSAMPLE(music, SampleOf({400}));
  Values offsets;
  for (int rebuild = 0; rebuild < 8; rebuild++) {
    SAMPLEClear(music->output);
    music->countdown = 1;
    MUSICStep(music);
    MUSICStep(music); // a step between rebuilds draws nothing
    offsets.push_back(OnlyNonZero(music->output));
    if (offsets.back() >= 0) {
      EXPECT_EQ(music->output->values[offsets.back()], 100);
    }
  }
  EXPECT_EQ(offsets, (Values{47407, 4740, 28444, 47407, 52147, 28444, 14221, 33184}));
  EXPECT_EQ(vorn::rand(), 30037); // exactly 40 draws were made
}

TEST_F(MusicTest, IndexDrawPicksTheSource) {
  vorn::srand(0xBEBE8175);
  for (int32_t i = 0; i < 6; i++) MUSICAddSAMPLE(music, SampleOf({4 * (i + 1)}));
  Values picked;
  for (int rebuild = 0; rebuild < 8; rebuild++) {
    SAMPLEClear(music->output);
    music->countdown = 0;
    MUSICStep(music);
    const int32_t at = OnlyNonZero(music->output);
    picked.push_back(at < 0 ? -1 : music->output->values[at] - 1);
  }
  EXPECT_EQ(picked, (Values{1, 2, 1, 3, 2, 5, 3, 0}));
}

TEST_F(MusicTest, LoopDecaysByAQuarterAndSourcesAreCutOrPadded) {
  vorn::srand(1); // offset 42666, as above
  const int32_t shift = 42666;
  Values longer(80000);
  for (size_t i = 0; i < longer.size(); i++) longer[i] = static_cast<int32_t>(i % 8) * 4 - 16;
  MUSICAddSAMPLE(music, SampleOf(longer));
  for (int32_t i = 0; i < music->output->length; i++) music->output->values[i] = i % 5 - 2;
  MUSICStep(music);
  for (int32_t i = 0; i < music->output->length; i++) {
    const int32_t o = i % 5 - 2;
    const int32_t r = longer[(i - shift + 75852) % 75852]; // only the first 75852 values, wrapped
    ASSERT_EQ(music->output->values[i], (3 * o + r) >> 2) << "index " << i;
  }
}

// The rebuild against its definition in whole-sample passes: the source added to a silent loop
// of the same length (cut or padded), rotated right by the offset, plus the old loop; the old
// loop doubled, that added, and the sum shifted right by 2, every sum wrapping. Loop values near
// the 32-bit limits make the sums wrap; sources shorter, longer and as long as the loop, and
// empty, land at each of the offsets the seeds draw.
TEST_F(MusicTest, RebuildMatchesTheWholeSamplePasses) {
  const int32_t lengths[] = {0, 1, 1000, 37921, MUSIC_LENGTH, MUSIC_LENGTH + 3, 176400};
  uint32_t noise = 4019;
  auto next = [&noise] {
    noise = noise * 1103515245u + 12345u;
    return static_cast<int32_t>(noise ^ (noise >> 13));
  };
  for (int32_t length : lengths) {
    Values values(static_cast<size_t>(length));
    for (int32_t &v : values) v = next();
    MUSICAddSAMPLE(music, SampleOf(values));
  }
  SAMPLE *expected = SAMPLENew();
  SAMPLESetLength(expected, MUSIC_LENGTH);
  SAMPLE *scratch = SAMPLENew();
  SAMPLESetLength(scratch, MUSIC_LENGTH);
  for (uint32_t seed = 1; seed <= 40; seed++) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int32_t i = 0; i < MUSIC_LENGTH; i++) music->output->values[i] = i % 3 == 0 ? INT32_MAX - i : next();
    SAMPLECopyRange(music->output, expected, MUSIC_LENGTH, 0, 0);
    vorn::srand(seed);
    const int32_t index = vorn::rand() % music->samples->count;
    int32_t shift = 0;
    for (int32_t part = 1; part <= 4; part++) shift += (vorn::rand() % 2) * (MUSIC_LENGTH >> part);
    SAMPLEClear(scratch);
    SAMPLEAdd(scratch, static_cast<const SAMPLE *>(ARRAYGet(music->samples, index)));
    SAMPLERotateRight(scratch, shift);
    SAMPLEAdd(scratch, expected);
    SAMPLEShiftLeft(expected, 1);
    SAMPLEAdd(expected, scratch);
    SAMPLEShiftRight(expected, 2);
    vorn::srand(seed);
    music->countdown = 1;
    MUSICStep(music);
    int32_t wrong = 0;
    for (int32_t i = 0; i < MUSIC_LENGTH; i++) wrong += music->output->values[i] != expected->values[i];
    EXPECT_EQ(wrong, 0) << "source " << index << ", offset " << shift;
  }
  SAMPLEFree(&expected);
  SAMPLEFree(&scratch);
}

TEST_F(MusicTest, StepWithoutSourcesOnlyResetsTheCountdown) {
  vorn::srand(5);
  MUSICStep(music);
  EXPECT_EQ(music->countdown, 300);
  EXPECT_EQ(SAMPLEMax(music->output), 0);
  vorn::srand(5);
  const int32_t first = vorn::rand();
  vorn::srand(5);
  music->countdown = 0;
  MUSICStep(music);
  EXPECT_EQ(vorn::rand(), first); // no draws
  MUSICStep(nullptr);
}

// How the program feeds the generator: half-amplitude copies of static sample records, which
// stay untouched and are never freed; the generator frees only its copies.
TEST(MusicExample, HalvedCopiesOfStaticRecords) {
  static int32_t table_values[] = {-3, 3, -32768, 32767};
  static SAMPLE table[] = {{4, 4, table_values}};
  MUSIC *music = MUSICNew();
  ASSERT_NE(music, nullptr);
  for (SAMPLE &record : table) {
    SAMPLE *copy = SAMPLECopy(&record);
    SAMPLEShiftRight(copy, 1);
    MUSICAddSAMPLE(music, copy);
  }
  const auto *copy = static_cast<const SAMPLE *>(ARRAYGet(music->samples, 0));
  EXPECT_EQ(Values(copy->values, copy->values + copy->length), (Values{-2, 1, -16384, 16383}));
  vorn::srand(0xBEBE8175);
  MUSICStep(music); // first offset for this seed: 47407
  EXPECT_EQ(Values(music->output->values + 47407, music->output->values + 47411),
            (Values{-1, 0, -4096, 4095}));
  MUSICFree(&music);
  EXPECT_EQ(Values(table_values, table_values + 4), (Values{-3, 3, -32768, 32767}));
}

TEST(MusicPlaceholders, GiveNothing) {
  MUSIC *music = MUSICNew();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(MUSICToASCII(music), nullptr);
  EXPECT_EQ(MUSICFromASCII("MUSIC{}"), nullptr);
  EXPECT_EQ(MUSICEqual(music, music), 0);
  EXPECT_EQ(MUSICCopy(music), nullptr);
  MUSICFree(&music);
}

} // namespace
