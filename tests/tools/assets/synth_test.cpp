/*
 * Checks the sound generator by its numbers: the level envelope read at chosen times, then whole
 * sounds turned into integer values by GENSynthesise. Sounds are described as data, a GENSOUND
 * holding tones, noises and level points, and Tone builds the one-tone case that several tests
 * then alter. What is checked is what holds for a finished sound, such as its length, peak, silent
 * ends and repeatability, and exact values only where a plain sine makes them easy to work out.
 */
#include "tools/assets/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Between two points the level follows a constant ratio, not a straight line. At 1.0, halfway from
// 1.0 to 0.25, it is sqrt(1.0 * 0.25) = 0.5, where a straight line would give 0.625. Before the
// first point and after the last, the nearest point's level holds.
TEST(GenSynth, LevelIsGeometricBetweenPointsAndFlatOutside) {
  const std::vector<GENPOINT> points = {{0.5, 1.0}, {1.5, 0.25}, {2.0, 0.5}};
  struct Case {
    double t, level;
  } cases[] = {
      {0.0, 1.0}, {0.5, 1.0}, {1.0, 0.5}, {1.5, 0.25}, {1.75, 0.25 * std::sqrt(2.0)}, {2.0, 0.5}, {9.0, 0.5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_NEAR(GENLevel(points, c.t), c.level, 1e-12);
  }
  // With no points the level is 1, so a sound without an envelope keeps its loudness.
  EXPECT_EQ(GENLevel({}, 3.0), 1.0);
}

GENSOUND Tone(double hz, long length, double peak) {
  GENSOUND sound;
  sound.length = length;
  sound.peak = peak;
  sound.tones.push_back({hz, 1.0, 0, 0, 0});
  return sound;
}

// The largest magnitude is the peak exactly; the fades start and end on silence; the
// direct-current part taken out leaves the values summing to almost nothing.
TEST(GenSynth, ScaledToThePeakSilentAtBothEndsAndCentred) {
  struct Case {
    const char *what;
    GENSOUND sound;
  } cases[] = {
      {"a steady tone", Tone(441, 4410, 12000)},
      {"a tone with a decay and a level envelope",
       [] {
         GENSOUND s = Tone(300, 3000, 5000);
         s.tones[0].decay = 0.01;
         s.levels = {{0, 1}, {0.05, 0.1}};
         return s;
       }()},
      {"a glide",
       [] {
         GENSOUND s = Tone(200, 2000, 30000);
         s.tones[0].target = 800;
         s.tones[0].glide = 0.01;
         return s;
       }()},
      {"filtered noise",
       [] {
         GENSOUND s;
         s.length = 2000;
         s.peak = 20000;
         s.noises.push_back({1.0, 0.02, 3000, 100, 5});
         return s;
       }()},
      {"a slow drift, far from 0 on average before it is centred",
       [] {
         GENSOUND s;
         s.length = 2000;
         s.peak = 20000;
         s.noises.push_back({1.0, 0, 5, 0, 9});
         return s;
       }()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int32_t> values = GENSynthesise(c.sound);
    ASSERT_EQ(values.size(), static_cast<size_t>(c.sound.length));
    int32_t largest = 0;
    int64_t sum = 0;
    for (int32_t v : values) {
      largest = std::max(largest, std::abs(v));
      sum += v;
    }
    EXPECT_EQ(largest, static_cast<int32_t>(c.sound.peak));
    EXPECT_EQ(values.front(), 0);
    EXPECT_EQ(values.back(), 0);
    // Rounding to whole numbers keeps the sum from being exactly 0, so the bound is on the
    // average: below 1 % of the peak, which is 120 for a peak of 12000.
    EXPECT_LT(std::abs(static_cast<double>(sum)), 0.01 * c.sound.peak * static_cast<double>(values.size()));
  }
}

TEST(GenSynth, ASteadyToneIsASineFromPhaseZero) {
  // Whole cycles and no fades: no direct-current part to take out.
  GENSOUND sound = Tone(441, 4400, 10000);
  // A fade would scale down the early values, and value 25 could not be the full 10000.
  sound.attack = sound.release = 0;
  const std::vector<int32_t> values = GENSynthesise(sound);
  // 441 Hz at 44100 per second: 100 values a cycle, so value 25 is the crest and 75 the trough.
  EXPECT_EQ(values[0], 0);
  EXPECT_EQ(values[25], 10000);
  EXPECT_EQ(values[50], 0);
  EXPECT_EQ(values[75], -10000);
  EXPECT_EQ(values[125], 10000);
  // Value 12 lies 0.12 of a cycle in: 10000 * sin(0.754) is about 6845.5 and rounds to 6845.
  EXPECT_EQ(values[12], static_cast<int32_t>(std::lround(10000 * std::sin(2 * M_PI * 0.12))));
}

TEST(GenSynth, TheSameDescriptionGivesTheSameValuesAndTheSeedPicksTheNoise) {
  GENSOUND a;
  a.length = 500;
  a.peak = 1000;
  a.noises.push_back({1.0, 0, 0, 0, 1});
  GENSOUND b = a;
  b.noises[0].seed = 2;
  EXPECT_EQ(GENSynthesise(a), GENSynthesise(a));
  EXPECT_NE(GENSynthesise(a), GENSynthesise(b));
  GENSOUND silent;
  silent.length = 10;
  silent.peak = 1000;
  EXPECT_EQ(GENSynthesise(silent), std::vector<int32_t>(10, 0)) << "nothing sounds: no scale, all 0";
}

} // namespace
