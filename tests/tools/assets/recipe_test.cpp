/*
 * Checks the reader that turns the text of a sound recipe into a list of sounds, working up from
 * single notes through pitch expressions to whole recipes. Pitches can be rounded to a grid of
 * frequencies, which a recipe sets through its tuning line. Bad input to the pitch and recipe
 * readers ends the process with status 1 and a message, so those cases run as death tests in a
 * child process and compare what it says. The note reader instead reports failure by a negative
 * result.
 */
#include "tools/assets/recipe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/only_line.h"

namespace {

// Notes are counted in semitones from A4 = 440 Hz: C4 lies nine below, 440 * 2^(-9/12) = 261.63. A
// plain number is taken as hertz and must be above 0, so "0" and "-3" are refused just like a note
// without an octave.
TEST(GenRecipe, NotesInEqualTemperamentOrPlainHertz) {
  struct Case {
    const char *word;
    double hz; // -1: neither
  } cases[] = {
      {"A4", 440.0},
      {"A5", 880.0},
      {"A0", 27.5},
      {"C4", 261.6255653005986},
      {"C#4", 277.1826309768721},
      {"Bb2", 116.54094037952248},
      {"440", 440.0},
      {"55.5", 55.5},
      {"A", -1},
      {"H4", -1},
      {"A4x", -1},
      {"0", -1},
      {"-3", -1},
      {"", -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.word);
    if (c.hz < 0) {
      // Only the sign is checked; the -1 in the table is a marker and not the value demanded.
      EXPECT_LT(GENNoteFrequency(c.word), 0);
    } else {
      EXPECT_NEAR(GENNoteFrequency(c.word), c.hz, 1e-9);
    }
  }
}

// A "+n" or "-n" suffix moves the pitch by n grid steps after the multiplication: "A4*2+1" on a
// grid of 10 is 880 + 10 = 890. With a grid of 0 there is no rounding and such a suffix adds
// nothing. Cents move named notes only: 1200 raise "A4" to 880 but leave "440" as it is. On a grid
// of 7, 440 / 7 = 62.86 rounds to 63, giving 441.
TEST(GenRecipe, PitchesAreRoundedToTheGridThenMultipliedAndDetuned) {
  struct Case {
    const char *word;
    double grid, cents, hz;
  } cases[] = {
      {"A4", 0, 0, 440},      {"A4*3", 0, 0, 1320}, {"A4+2", 10, 0, 460}, {"A4-1", 10, 0, 430},
      {"A4*2+1", 10, 0, 890}, {"445", 10, 0, 450},  {"A4", 0, 1200, 880}, {"440", 0, 1200, 440},
      {"A4", 7, 0, 441},      {"A4*2", 7, 0, 882},  {"A4+1", 0, 0, 440},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.word << " on a grid of " << c.grid << " moved by " << c.cents);
    EXPECT_NEAR(GENPitch(c.word, c.grid, c.cents, "r:1"), c.hz, 1e-9);
  }
  // The last argument names the place in the source and is put in front of the message.
  EXPECT_EXIT(GENPitch("X4", 0, 0, "r:3"), ::testing::ExitedWithCode(1),
              OnlyLine("r:3: not a note or frequency: X4"));
  EXPECT_EXIT(GENPitch("A4*x", 0, 0, "r:3"), ::testing::ExitedWithCode(1),
              OnlyLine("r:3: not a whole number: x"));
}

// The first sound uses each kind of setting, the second only what is needed, which brings out the
// defaults. The loop length of 100 gives the grid 44100 / 100 = 441 Hz, so pitches that are
// multiples of 441 pass through unchanged.
TEST(GenRecipe, ReadsEverySettingOfEachSound) {
  const std::vector<GENSOUND> sounds =
      GENRecipe(GENLines("# two sounds on a grid of 441 Hz\n"
                         "tuning 100\n"
                         "sound one: a test\n"
                         "length 100\n"
                         "peak 1000\n"
                         "attack 0\n"
                         "release 0.5\n"
                         "level 0:1 0.5:0.25\n"
                         "tone 441 0.5 decay 0.1 glide 882 0.2\n"
                         "harmonics 441 1 count 3 rolloff 2 decay 0.3 damping 1\n"
                         "noise 0.25 lowpass 1000 seed 7\n"
                         "\n"
                         "sound two\n"
                         "length 5\n"
                         "peak 2\n"
                         "harmonics 10000 1\n"),
                "r.txt");
  // The counts are asserted before the entries are read, because a short list would otherwise be
  // indexed past its end.
  ASSERT_EQ(sounds.size(), 2u);
  const GENSOUND &one = sounds[0], &two = sounds[1];
  EXPECT_EQ(one.name, "one: a test");
  EXPECT_EQ(one.length, 100);
  EXPECT_EQ(one.peak, 1000);
  EXPECT_EQ(one.attack, 0);
  EXPECT_EQ(one.release, 0.5);
  ASSERT_EQ(one.levels.size(), 2u);
  EXPECT_EQ(one.levels[1].time, 0.5);
  EXPECT_EQ(one.levels[1].level, 0.25);
  // The tone line gives the first entry and the harmonics line, with count 3, the other three, in
  // source order. A target and glide of 0 stand for a tone that keeps its pitch.
  struct Tone {
    double frequency, amplitude, decay, target, glide;
  } tones[] = {
      {441, 0.5, 0.1, 882, 0.2},
      // Harmonic k of the row: amplitude 1 / k^2, decay 0.3 / k.
      {441, 1, 0.3, 0, 0},
      {882, 0.25, 0.15, 0, 0},
      {1323, 1.0 / 9, 0.1, 0, 0},
  };
  ASSERT_EQ(one.tones.size(), std::size(tones));
  for (size_t k = 0; k < std::size(tones); k++) {
    SCOPED_TRACE(testing::Message() << "tone " << k);
    // Compared with a tolerance of a few units in the last place, since values such as 1/9 and
    // 0.3/3 come from arithmetic.
    EXPECT_DOUBLE_EQ(one.tones[k].frequency, tones[k].frequency);
    EXPECT_DOUBLE_EQ(one.tones[k].amplitude, tones[k].amplitude);
    EXPECT_DOUBLE_EQ(one.tones[k].decay, tones[k].decay);
    EXPECT_DOUBLE_EQ(one.tones[k].target, tones[k].target);
    EXPECT_DOUBLE_EQ(one.tones[k].glide, tones[k].glide);
  }
  ASSERT_EQ(one.noises.size(), 1u);
  EXPECT_EQ(one.noises[0].amplitude, 0.25);
  EXPECT_EQ(one.noises[0].decay, 0);
  EXPECT_EQ(one.noises[0].lowpass, 1000);
  EXPECT_EQ(one.noises[0].highpass, 0);
  EXPECT_EQ(one.noises[0].seed, 7u);

  EXPECT_EQ(two.name, "two");
  EXPECT_EQ(two.attack, 0.002) << "the default fades";
  EXPECT_EQ(two.release, 0.010);
  EXPECT_TRUE(two.levels.empty());
  // 10000 Hz rounds to 10143 on the grid; its third harmonic would pass half the rate.
  ASSERT_EQ(two.tones.size(), 2u);
  // The second harmonic, 20286 Hz, is still below half the rate, 22050 Hz; the third would be
  // 30429 Hz, so the row ends at two.
  EXPECT_DOUBLE_EQ(two.tones[1].frequency, 2 * 10143.0);
}

// A fault in a line is reported with that line's number, while one of the recipe as a whole, such
// as having no sounds, carries the source name alone. Many cases also lack a length or a peak, yet
// the fault in the line is what gets reported, so completeness is judged later. Level times must
// rise strictly: the equal times in "0:1 0:2" are refused.
TEST(GenRecipe, FaultsOfTheSourceAreNamedByTheirLine) {
  struct Case {
    const char *source, *said;
  } cases[] = {
      {"length 5\n", "r:1: a sound's settings come after its \"sound\" line"},
      {"tuning 0\n", "r:1: the loop length must be positive"},
      {"tuning\n", "r:1: expected: tuning LOOP-LENGTH"},
      {"sound a\nlength 0\n", "r:2: the length must be positive"},
      {"sound a\nlength 5 6\n", "r:2: expected: length VALUE"},
      {"sound a\npeak 40000\n", "r:2: the peak lies within 1..32767"},
      {"sound a\nattack -1\n", "r:2: a fade takes 0 seconds or more"},
      {"sound a\nlevel 0:1 0:2\n", "r:2: level times must rise"},
      {"sound a\nlevel 0:0\n", "r:2: levels are above 0"},
      {"sound a\nlevel 0\n", "r:2: a level point is TIME:LEVEL"},
      {"sound a\ntone A4 1 glide A5 0\n", "r:2: a glide takes a positive time"},
      {"sound a\ntone A4 1 sweep 3\n", "r:2: unknown tone option sweep"},
      {"sound a\ntone A4\n", "r:2: expected: tone PITCH AMPLITUDE [decay S] [glide PITCH S]"},
      {"sound a\nharmonics A4 1 count\n", "r:2: options come in pairs: NAME VALUE"},
      {"sound a\nnoise 1 colour pink\n", "r:2: unknown option colour"},
      {"sound a\nchord A4\n", "r:2: unknown setting chord"},
      {"# nothing\n", "r: no sounds"},
      {"sound a\nlength 5\n", "r: sound a needs a length and a peak"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.said);
    EXPECT_EXIT(GENRecipe(GENLines(c.source), "r"), ::testing::ExitedWithCode(1), OnlyLine(c.said));
  }
}

} // namespace
