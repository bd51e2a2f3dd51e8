/*
 * Checks the built-in assets by measuring them: the font image's bytes, the six sound records, the
 * scroll text, the logo, wave tables and program texts. The font tests go from raw bytes through
 * Pixel and CellPixel to two views of an 8 by 8 cell, its shape as text (Picture) and its set of
 * colours (Inks). The sound tests reduce a record to integer figures (Level, Peak, ZeroCrossings,
 * Measure) and hold them against a table of expected values in record order. The helpers do no
 * bounds checks of their own, so the callers' loops and table lengths keep them inside the data.
 * The tests change none of the assets, so they can run in any order.
 */
#include "program/assets.h"
#include "program/program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "audio/sample.h"
#include "core/txt.h"
#include "raster/img.h"

namespace {

// ---------------------------------------------------------------------------------------------
// The font image, read straight from its bytes: pixel (x, y) is 0x00RRGGBB.

constexpr int32_t kRasterStart = 110;
// Packed as 0x00RRGGBB to compare directly with what Pixel returns. White counts as background in
// the helpers below; the others are the inks that the character and symbol tests expect.
constexpr uint32_t kWhite = 0xFFFFFF, kDigit = 0x00FF80, kCapital = 0x0040FF, kSmall = 0x0080FF,
                   kPurple = 0x800080;

// Rows are 256 pixels of three bytes, stored without padding after the header. Pixel (8, 8) is
// number 8 x 256 + 8 = 2056, so its red byte is at 110 + 3 x 2056 = 6278. X must stay below 256
// and Y below 80, as nothing here checks them.
uint32_t Pixel(int32_t x, int32_t y) {
  const uint8_t *p = fontimage + kRasterStart + 3 * (y * 256 + x);
  return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

// The pixel at (X, Y) of cell CELL (column CELL mod 32, row CELL div 32).
uint32_t CellPixel(int32_t cell, int32_t x, int32_t y) {
  // Cell 65 ('A') lies in column 1, row 2, so its top left pixel is (8, 16).
  return Pixel((cell % 32) * 8 + x, (cell / 32) * 8 + y);
}

// Cell CELL as eight lines of '.' (white) and '#' (ink), for comparing and for failure output.
std::string Picture(int32_t cell) {
  std::string picture;
  for (int32_t y = 0; y < 8; y++) {
    for (int32_t x = 0; x < 8; x++) picture += CellPixel(cell, x, y) == kWhite ? '.' : '#';
    // The newline makes each line nine characters long, so pixel (x, y) of a picture is at index y
    // * 9 + x. The character test below indexes pictures that way.
    picture += '\n';
  }
  return picture;
}

// The colours other than white used in cell CELL.
std::set<uint32_t> Inks(int32_t cell) {
  std::set<uint32_t> inks;
  for (int32_t y = 0; y < 8; y++) {
    for (int32_t x = 0; x < 8; x++) {
      if (CellPixel(cell, x, y) != kWhite) inks.insert(CellPixel(cell, x, y));
    }
  }
  return inks;
}

// A cell is blank when it holds no ink of any colour, not merely when it looks pale.
bool Blank(int32_t cell) {
  return Inks(cell).empty();
}

TEST(FontImage, IsACompleteP6FileOfTheStatedLayout) {
  // The size is the 110 header bytes plus 256 x 80 x 3 = 61440 pixel bytes. It is asserted, not
  // just expected, because the reads below rely on those bytes being there.
  ASSERT_EQ(sizeof fontimage, 61550u);
  const char *bytes = reinterpret_cast<const char *>(fontimage);
  EXPECT_EQ(std::string(bytes, 3), "P6\n");
  EXPECT_EQ(bytes[3], '#');
  // The comment's text fills bytes 4 to 97, and the newline checked at byte 98 ends it. A notice
  // of another length would move the size lines and the first pixel, and kRasterStart would no
  // longer fit.
  const std::string notice(bytes + 4, 94);
  for (char c : notice) EXPECT_TRUE(c >= 32 && c <= 126) << "notice: " << notice;
  EXPECT_NE(notice.find("VORN"), std::string::npos) << notice;
  EXPECT_EQ(bytes[98], '\n');
  EXPECT_EQ(std::string(bytes + 99, 7), "256 80\n");
  EXPECT_EQ(std::string(bytes + 106, 4), "255\n");
}

TEST(FontImage, ParsesFromMemoryToTheSamePixels) {
  IMG *image = IMGParsePNM(fontimage, sizeof fontimage);
  // A failed parse or a wrong size must end the test here, since the loop below indexes the pixels
  // by 256 and 80.
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->width, 256);
  ASSERT_EQ(image->height, 80);
  int32_t mismatches = 0;
  for (int32_t y = 0; y < 80; y++) {
    for (int32_t x = 0; x < 256; x++) mismatches += image->pixels[y * 256 + x] != Pixel(x, y);
  }
  EXPECT_EQ(mismatches, 0);
  IMGFree(&image);
}

TEST(FontImage, UsesThirtyTwoColoursOnWhiteAndNoBlack) {
  std::set<uint32_t> colours;
  int32_t black = 0;
  for (int32_t y = 0; y < 80; y++) {
    for (int32_t x = 0; x < 256; x++) {
      colours.insert(Pixel(x, y));
      black += Pixel(x, y) == 0;
    }
  }
  EXPECT_EQ(black, 0);
  // The count includes white, so 31 colours are left for ink.
  EXPECT_EQ(colours.size(), 32u);
  EXPECT_EQ(colours.count(kWhite), 1u);
}

TEST(FontImage, BlankCellsAreWhite) {
  // The space, code 127 and the unused cells 13 to 31, which lie between the pictograms and the
  // printable characters.
  std::vector<int32_t> blank = {32, 127};
  for (int32_t cell = 13; cell < 32; cell++) blank.push_back(cell);
  for (int32_t cell : blank) EXPECT_TRUE(Blank(cell)) << "cell " << cell << "\n" << Picture(cell);
}

TEST(FontImage, TrailPictogramsAreColourfulAndDistinct) {
  std::set<std::string> shapes;
  for (int32_t cell = 0; cell < 13; cell++) {
    SCOPED_TRACE("pictogram " + std::to_string(cell) + "\n" + Picture(cell));
    std::set<uint32_t> inks = Inks(cell);
    EXPECT_GE(inks.size(), 2u);
    EXPECT_EQ(inks.count(kPurple), 0u);
    // Filling at least a third of the cell keeps the trails lively when repeated into lines.
    int32_t ink = 0;
    for (char c : Picture(cell)) ink += c == '#';
    // Integer division makes the limit 21 of the 64 pixels.
    EXPECT_GE(ink, 64 / 3);
    shapes.insert(Picture(cell));
  }
  // Pictures record ink but not colour, so two pictograms that differ only in colour would count
  // as one shape and fail here.
  EXPECT_EQ(shapes.size(), 13u);
}

// One class of characters: its codes, its colour (0 for "any but the letter colours") and the
// rows its ink may reach.
struct CharacterClass {
  const char *name;
  const char *codes;
  uint32_t colour;
  bool descends; // ink in pixel row 7
};

TEST(FontImage, CharactersShareColourBaselineAndWidth) {
  const CharacterClass classes[] = {
      {"digits", "0123456789", kDigit, false},
      {"capitals", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", kCapital, false},
      {"small letters", "abcdefhiklmnorstuvwxz", kSmall, false},
      {"small letters with descenders", "gjpqy", kSmall, true},
  };
  for (const CharacterClass &c : classes) {
    for (const char *p = c.codes; *p != '\0'; p++) {
      // The character code is the cell number. The cast keeps it from going negative where char is
      // signed.
      const int32_t cell = static_cast<unsigned char>(*p);
      SCOPED_TRACE(std::string(c.name) + ": '" + *p + "'\n" + Picture(cell));
      EXPECT_EQ(Inks(cell), std::set<uint32_t>{c.colour});
      const std::string picture = Picture(cell);
      // Row 6 is the baseline, starting at index 54 of the picture, and row 7 below it starts at
      // 63. Column 7 is the cell's right edge.
      bool on_baseline = false, below = false, right_column = false;
      for (int32_t x = 0; x < 8; x++) {
        on_baseline |= picture[6 * 9 + x] == '#';
        below |= picture[7 * 9 + x] == '#';
      }
      for (int32_t y = 0; y < 8; y++) right_column |= picture[y * 9 + 7] == '#';
      // Letters with descenders need not touch the baseline row, but the next check makes them
      // reach row 7 and forbids that row to the other classes.
      EXPECT_TRUE(on_baseline || c.descends);
      EXPECT_EQ(below, c.descends);
      // An empty last column keeps neighbouring characters apart when cells are set side by side.
      EXPECT_FALSE(right_column);
    }
  }
}

TEST(FontImage, PunctuationIsDrawnInVariousColours) {
  std::set<uint32_t> colours;
  std::set<std::string> shapes;
  for (int32_t code = 33; code < 127; code++) {
    const bool letter_or_digit =
        (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
    // Inserted before letters and digits are skipped, so the count of shapes at the end covers
    // every printable code.
    shapes.insert(Picture(code));
    if (letter_or_digit) continue;
    SCOPED_TRACE(std::string("'") + static_cast<char>(code) + "'\n" + Picture(code));
    std::set<uint32_t> inks = Inks(code);
    // Asserted because the first element is read below, which an empty set does not have.
    ASSERT_EQ(inks.size(), 1u);
    EXPECT_EQ(inks.count(kDigit) + inks.count(kCapital) + inks.count(kSmall), 0u);
    colours.insert(*inks.begin());
  }
  EXPECT_GE(colours.size(), 8u);
  // Codes 33 to 126 are 94 characters, so one shared shape makes the set smaller.
  EXPECT_EQ(shapes.size(), 94u) << "two printable characters share a shape";
}

TEST(FontImage, SymbolRowsArePurpleWithFewBlanks) {
  int32_t blanks = 0;
  // Cells 128 to 287 are five full rows of 32, 160 cells in all, of which at most eight may be
  // blank.
  for (int32_t cell = 128; cell < 288; cell++) {
    std::set<uint32_t> inks = Inks(cell);
    blanks += inks.empty();
    if (!inks.empty()) {
      EXPECT_EQ(inks, std::set<uint32_t>{kPurple}) << "cell " << cell;
    }
  }
  EXPECT_LE(blanks, 8);
}

// The frame pieces, in the sheet's order for the single (from 128) and the double (from 139)
// set: horizontal, vertical, the four corners, the four tees and the cross.
TEST(FontImage, FramePiecesJoinTheirNeighbours) {
  // The values are offsets from a set's first cell, so their order must follow the sheet. Eleven
  // pieces take the single set from 128 to 138, and the double set starts right after it.
  enum {
    kHorizontal,
    kVertical,
    kDownRight,
    kDownLeft,
    kUpRight,
    kUpLeft,
    kTeeRight,
    kTeeLeft,
    kTeeDown,
    kTeeUp,
    kCross
  };
  // One pixel column of a cell read from top to bottom, and below it one row read from left to
  // right. Equal strings on touching edges mean that the lines meet without a break or a shift.
  auto column = [](int32_t cell, int32_t x) {
    std::string s;
    for (int32_t y = 0; y < 8; y++) s += CellPixel(cell, x, y) == kWhite ? '.' : '#';
    return s;
  };
  auto row = [](int32_t cell, int32_t y) {
    std::string s;
    for (int32_t x = 0; x < 8; x++) s += CellPixel(cell, x, y) == kWhite ? '.' : '#';
    return s;
  };
  for (int32_t base : {128, 139}) {
    SCOPED_TRACE("frame set at " + std::to_string(base));
    const int32_t h = base + kHorizontal, v = base + kVertical;
    const std::string across = column(h, 0), down = row(v, 0);
    // If the straight piece's edge were blank, blank pieces would match it and the checks below
    // would prove nothing.
    EXPECT_NE(across, "........");
    // The same pattern on both opposite edges lets a straight piece repeat into an unbroken line.
    EXPECT_EQ(column(h, 7), across);
    EXPECT_EQ(row(v, 7), down);
    // Pieces with an arm to the east, west, north or south meet a straight piece there.
    const int32_t east[] = {kDownRight, kUpRight, kTeeRight, kTeeDown, kTeeUp, kCross};
    const int32_t west[] = {kDownLeft, kUpLeft, kTeeLeft, kTeeDown, kTeeUp, kCross};
    const int32_t north[] = {kUpRight, kUpLeft, kTeeRight, kTeeLeft, kTeeUp, kCross};
    const int32_t south[] = {kDownRight, kDownLeft, kTeeRight, kTeeLeft, kTeeDown, kCross};
    for (int32_t piece : east) EXPECT_EQ(column(base + piece, 7), across) << Picture(base + piece);
    for (int32_t piece : west) EXPECT_EQ(column(base + piece, 0), across) << Picture(base + piece);
    for (int32_t piece : north) EXPECT_EQ(row(base + piece, 0), down) << Picture(base + piece);
    for (int32_t piece : south) EXPECT_EQ(row(base + piece, 7), down) << Picture(base + piece);
    // A corner must also stay white on a side where it has no arm. One such side is sampled on
    // each of two corners.
    EXPECT_EQ(column(base + kDownRight, 0), "........") << Picture(base + kDownRight);
    EXPECT_EQ(row(base + kUpLeft, 7), "........") << Picture(base + kUpLeft);
  }
}

TEST(FontImage, LastRowIsThePurpleMakersMark) {
  // Read the row back as text by matching each cell against the character cells' shapes.
  std::string mark;
  // The tenth and last row of the sheet, cells 288 to 319.
  for (int32_t cell = 288; cell < 320; cell++) {
    std::set<uint32_t> inks = Inks(cell);
    EXPECT_TRUE(inks.empty() || inks == std::set<uint32_t>{kPurple}) << "cell " << cell;
    char read = '?';
    for (int32_t code = 32; code < 127; code++) {
      // Picture ignores colour, so a purple cell can match a letter drawn in another colour. A
      // blank cell reads as a space, and a cell that matches nothing stays '?', which fails the
      // last check.
      if (Picture(code) == Picture(cell)) read = static_cast<char>(code);
    }
    mark += read;
  }
  EXPECT_NE(mark.find("VORN"), std::string::npos) << "the mark reads \"" << mark << "\"";
  EXPECT_EQ(mark.find('?'), std::string::npos) << "the mark reads \"" << mark << "\"";
}

// ---------------------------------------------------------------------------------------------
// The sounds

constexpr int32_t kRate = 44100;
// 44100 / 20 = 2205 values.
constexpr int32_t kWindow = kRate / 20; // 50 ms
constexpr int32_t kLoop = 75852;        // the music's loop length

// Integer square root, rounded down, found one binary digit at a time so that the results do not
// depend on floating point. For 10, bit starts at 4, the largest power of four not above it: 10 >=
// 4 leaves 6 and root 4, then with bit 1, 6 >= 5 leaves 1 and root 3. For 0, bit shifts down to 0
// and the result is 0.
int64_t ISqrt(uint64_t n) {
  uint64_t root = 0, bit = uint64_t{1} << 62;
  while (bit > n) bit >>= 2;
  while (bit != 0) {
    if (n >= root + bit) {
      n -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return static_cast<int64_t>(root);
}

// The level of a stretch of sound: the root mean square of the 50 ms from START on.
int64_t Level(const SAMPLE &s, int32_t start) {
  // The window must lie wholly inside the sound, so START may be at most the length less 2205. The
  // squares are summed in 64 bits, as 2205 squares of 16-bit values do not fit in 32.
  uint64_t sum = 0;
  for (int32_t i = start; i < start + kWindow; i++)
    sum += static_cast<uint64_t>(int64_t{s.values[i]} * s.values[i]);
  return ISqrt(sum / kWindow);
}

int32_t Peak(const SAMPLE &s) {
  int32_t peak = 0;
  for (int32_t i = 0; i < s.length; i++) peak = std::max(peak, s.values[i] < 0 ? -s.values[i] : s.values[i]);
  return peak;
}

// Sign changes per second.
int32_t ZeroCrossings(const SAMPLE &s) {
  // Zero counts as positive here, so a touch of zero from above is no change. A steady tone
  // changes sign twice per cycle: 100 cycles per second give about 200. The sound must not be
  // empty, as its length is the divisor.
  int64_t changes = 0;
  for (int32_t i = 1; i < s.length; i++) changes += (s.values[i - 1] < 0) != (s.values[i] < 0);
  return static_cast<int32_t>(changes * kRate / s.length);
}

// Levels, in thousandths of the level at the start: the windows at the start, the middle,
// one eighth of a second, and the end (the last window before the final 50 ms).
struct Envelope {
  int64_t middle, eighth, end;
  std::vector<int64_t> steps; // ten windows evenly from start to end
};

// Needs a sound of at least two windows that is not silent at the start, because the starting
// level divides all the others. A value of 1000 means as loud as the start.
Envelope Measure(const SAMPLE &s) {
  const int64_t start = Level(s, 0);
  // The last window stops 50 ms before the end, which keeps the final fade out of the measurement.
  // For 22050 values it starts at 17640 and ends before 19845.
  const int32_t last = s.length - 2 * kWindow;
  Envelope e{Level(s, s.length / 2 - kWindow / 2) * 1000 / start,
             Level(s, kRate / 8) * 1000 / start,
             Level(s, last) * 1000 / start,
             {}};
  // Step 0 starts at value 0 and so gives 1000; step 9 starts exactly at the last window and
  // equals the end level.
  for (int32_t k = 0; k < 10; k++)
    e.steps.push_back(Level(s, static_cast<int32_t>(int64_t{last} * k / 9)) * 1000 / start);
  return e;
}

// Equal neighbours are accepted, since rounding to thousandths can make two quiet windows the
// same.
bool Falling(const std::vector<int64_t> &levels) {
  for (size_t k = 1; k < levels.size(); k++) {
    if (levels[k] > levels[k - 1]) return false;
  }
  return true;
}

std::string Show(const Envelope &e) {
  std::string text = "levels in thousandths of the start:";
  for (int64_t level : e.steps) {
    // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on " " + std::string&&.
    text += ' ';
    text += std::to_string(level);
  }
  return text + ", middle " + std::to_string(e.middle) + ", at 1/8 s " + std::to_string(e.eighth) + ", end " +
         std::to_string(e.end);
}

TEST(SampleTable, HoldsSixRecordsOverOneRunOfValues) {
  const int32_t lengths[] = {22050, 22050, 44100, 44100, 88200, 176400};
  ASSERT_EQ(sampletable.count, 6);
  int64_t total = 0;
  for (int32_t i = 0; i < 6; i++) {
    SCOPED_TRACE("record " + std::to_string(i));
    const SAMPLE &s = sampletable.records[i];
    EXPECT_EQ(s.length, lengths[i]);
    EXPECT_EQ(s.capacity, s.length);
    ASSERT_NE(s.values, nullptr);
    if (i > 0) {
      // The records share one run of values, each starting where the previous one ends.
      EXPECT_EQ(s.values, sampletable.records[i - 1].values + lengths[i - 1]);
    }
    int32_t outside = 0;
    // Values are held wider than 16 bits, so the range of a signed 16-bit sample has to be
    // checked.
    for (int32_t k = 0; k < s.length; k++) outside += s.values[k] < -32768 || s.values[k] > 32767;
    EXPECT_EQ(outside, 0);
    total += s.length;
  }
  EXPECT_EQ(total, 396900);
}

TEST(SampleTable, RecordsCopyAndHalveAsSampleRecords) {
  for (int32_t i = 0; i < 6; i++) {
    SCOPED_TRACE("record " + std::to_string(i));
    const SAMPLE &record = sampletable.records[i];
    SAMPLE *copy = SAMPLECopy(&record);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(SAMPLEEqual(copy, &record), 1);
    SAMPLEShiftRight(copy, 1);
    int32_t wrong = 0;
    // The shift rounds towards minus infinity: -3 becomes -2, where a division by two would give
    // -1. The record is read after the copy was shifted, so a copy sharing its values would show
    // up as wrong.
    for (int32_t k = 0; k < record.length; k++) wrong += copy->values[k] != (record.values[k] >> 1);
    EXPECT_EQ(wrong, 0);
    SAMPLEFree(&copy);
  }
}

// What each sound should measure: a peak and a zero-crossing rate where one is stated (0 where
// not), and its envelope checked against the description.
struct SoundCase {
  const char *description;
  int32_t peak;
  int32_t crossings;
  // A plain function pointer, which the lambdas in the table convert to because they capture
  // nothing.
  bool (*envelope)(const Envelope &);
};

// The order is that of the records in sampletable, since the test pairs the two by index. Envelope
// limits are in thousandths of the starting level, so 70 to 130 stands for about a tenth.
const SoundCase kSounds[] = {
    {"a struck sound decaying to a tenth", 23400, 0,
     [](const Envelope &e) { return e.end >= 70 && e.end <= 130 && Falling(e.steps); }},
    {"a short hit, a fifth within 1/8 s and almost nothing at the end", 27600, 0,
     [](const Envelope &e) { return e.eighth <= 200 && e.end <= 20 && Falling(e.steps); }},
    {"a loud low sound, falling to a third and rising again", 0, 84,
     [](const Envelope &e) { return e.middle >= 280 && e.middle <= 390 && e.end >= 700; }},
    {"a tone decaying steadily to a fifth", 0, 268,
     [](const Envelope &e) { return e.end >= 170 && e.end <= 230 && Falling(e.steps); }},
    {"a quiet low tone decaying slowly", 5900, 136,
     [](const Envelope &e) { return e.end >= 400 && e.end <= 850 && Falling(e.steps); }},
    {"a long sound whose level doubles", 26400, 0,
     [](const Envelope &e) { return e.end >= 1800 && e.end <= 2200 && e.middle > 1000 && e.middle < e.end; }},
};

TEST(SampleTable, EachSoundMatchesItsDescription) {
  for (int32_t i = 0; i < 6; i++) {
    const SoundCase &c = kSounds[i];
    const SAMPLE &s = sampletable.records[i];
    const Envelope e = Measure(s);
    SCOPED_TRACE("sound " + std::to_string(i) + ", " + c.description + "\npeak " + std::to_string(Peak(s)) +
                 ", zero crossings per second " + std::to_string(ZeroCrossings(s)) + ", " + Show(e));
    if (c.peak != 0) {
      // Five per cent either way, in integers: a stated peak of 23400 accepts 22230 to 24570.
      EXPECT_GE(Peak(s) * 100, c.peak * 95);
      EXPECT_LE(Peak(s) * 100, c.peak * 105);
    }
    if (c.crossings != 0) {
      // Ten per cent either way: a stated rate of 84 accepts 76 to 92.
      EXPECT_GE(ZeroCrossings(s) * 10, c.crossings * 9);
      EXPECT_LE(ZeroCrossings(s) * 10, c.crossings * 11);
    }
    EXPECT_TRUE(c.envelope(e));
  }
}

TEST(SampleTable, SoundsAreFreeOfClicksAndOffset) {
  for (int32_t i = 0; i < 6; i++) {
    SCOPED_TRACE("sound " + std::to_string(i));
    const SAMPLE &s = sampletable.records[i];
    const int32_t peak = Peak(s);
    int64_t sum = 0;
    int32_t largest_step = 0;
    for (int32_t k = 0; k < s.length; k++) {
      sum += s.values[k];
      if (k > 0) largest_step = std::max(largest_step, std::abs(s.values[k] - s.values[k - 1]));
    }
    // The mean may lie at most 4 from zero; comparing the sum with four times the length avoids a
    // rounded division.
    EXPECT_LE(std::abs(sum), int64_t{s.length} * 4) << "mean " << sum / s.length;
    // Silent at the first value and faded out over the last milliseconds.
    EXPECT_LE(std::abs(s.values[0]) * 100, peak);
    // The last 44 values, about one millisecond, must each stay within a twentieth of the peak.
    for (int32_t k = s.length - kRate / 1000; k < s.length; k++) {
      EXPECT_LE(std::abs(s.values[k]) * 20, peak) << "value " << k;
    }
    // The music's loop keeps only a longer sound's first kLoop values and plays its start
    // after them: that jump must be no larger than the sound's own steps.
    if (s.length > kLoop) {
      EXPECT_LE(std::abs(s.values[kLoop - 1] - s.values[0]), largest_step);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The texts and tables

// The sections of the scroll text between its lead-in and lead-out, and the runs of spaces
// between them.
struct Sections {
  std::vector<std::string> texts;
  std::vector<size_t> gaps;
};

// Two or more spaces end a section, while a single space stays inside it. "AB C   DE" gives the
// texts "AB C" and "DE" with one gap of 3. INNER should start with a section, as leading spaces
// would add an empty text at the front.
Sections Split(const std::string &inner) {
  Sections s;
  size_t i = 0;
  while (i < inner.size()) {
    size_t gap = inner.find("  ", i);
    if (gap == std::string::npos) gap = inner.size();
    s.texts.push_back(inner.substr(i, gap - i));
    size_t next = inner.find_first_not_of(' ', gap);
    // Spaces at the very end add no gap, so there is one gap fewer than there are texts.
    if (next == std::string::npos) break;
    s.gaps.push_back(next - gap);
    i = next;
  }
  return s;
}

TEST(ScrollText, IsOneLineOfTheStatedShape) {
  const std::string text = scrolltext;
  ASSERT_EQ(text.size(), 2043u);
  EXPECT_EQ(TXTLength(scrolltext), 2043);
  // The range ends at 'y', code 121, so a 'z' anywhere in the text fails.
  for (char c : text) ASSERT_TRUE(c >= 32 && c <= 121) << "code " << int{c};
  EXPECT_EQ(text.find_first_not_of(' '), 60u);
  // The last visible character is at 1961, which leaves 81 spaces up to the end. Those and the 60
  // in front are cut off before splitting.
  EXPECT_EQ(text.find_last_not_of(' '), 2043u - 82);

  const Sections s = Split(text.substr(60, 2043 - 60 - 81));
  const size_t lengths[] = {28, 14, 87, 81, 161, 160, 113, 20, 356, 323, 316, 57, 23, 33};
  // The fourteen lengths add up to 1772 of the 1902 characters between lead-in and lead-out,
  // leaving 130 spaces for the thirteen gaps.
  ASSERT_EQ(s.texts.size(), std::size(lengths));
  for (size_t k = 0; k < s.texts.size(); k++) EXPECT_EQ(s.texts[k].size(), lengths[k]) << s.texts[k];
  for (size_t gap : s.gaps) {
    EXPECT_GE(gap, 5u);
    EXPECT_LE(gap, 17u);
  }

  EXPECT_EQ(s.texts[0].substr(0, 10), "VORN4019 \"");
  EXPECT_EQ(s.texts[0].back(), '"');
  EXPECT_EQ(s.texts[1].substr(0, 6), "Date: ");
  // Nothing but digits may follow the label; with the length of 14 checked above, that makes eight
  // of them.
  EXPECT_EQ(s.texts[1].find_first_not_of("0123456789", 6), std::string::npos);
  EXPECT_EQ(s.texts[2],
            "Press keys: [ESC] exit. [1] scroll. [3] lines. [q][w][e] lines. [5][6] 25 or 50 f.p.s..");
  EXPECT_EQ(s.texts[7], "We hope you enjoy!!!");
  EXPECT_NE(s.texts[10].find("Article 19"), std::string::npos);
  EXPECT_NE(s.texts[10].find("Everyone has the right to freedom of opinion and expression"),
            std::string::npos);
  EXPECT_NE(s.texts[12].find("@example."), std::string::npos) << s.texts[12];
  EXPECT_NE(s.texts[13].find("example."), std::string::npos) << s.texts[13];
}

TEST(AssetTables, LogoAndWaveTables) {
  EXPECT_STREQ(logotext, "||||||\n|VORN|\n||||||\n");
  EXPECT_EQ(TXTLength(logotext), 21);
  for (const WAVETABLE *table : {&xwavetable, &ywavetable}) {
    EXPECT_EQ(table->count, 20);
    for (int32_t value : table->values) EXPECT_EQ(value, 0);
  }
  // Comparing addresses, not values, shows that these names refer to the tables' own storage.
  EXPECT_EQ(&xwave[0], &xwavetable.values[0]);
  EXPECT_EQ(&ywavecount, &ywavetable.count);
}

TEST(AssetTables, ProgramIdentificationAndItsTexts) {
  // Five fields of eight characters, padded with spaces, which the compiler joins into one string
  // of 40.
  EXPECT_EQ(std::string(programid), "VORN4019"
                                    "20110501"
                                    "VORN    "
                                    "GNU C++ "
                                    "PROGRAM ");
  struct Text {
    const char *name;
    const char *text;
    size_t length;
    int32_t lines;
  };
  const Text texts[] = {
      {"warranty", programwarranty, 35, 3},
      {"rights", programrights, 65, 4},
      {"article", programarticle, 330, 13},
  };
  for (const Text &t : texts) {
    SCOPED_TRACE(t.name);
    const std::string text = t.text;
    EXPECT_EQ(text.size(), t.length);
    ASSERT_EQ(text[0], '\n');
    int32_t lines = 0;
    // Starts after the leading newline, so that one is not counted as a line and the look back at
    // k - 1 stays inside the text.
    for (size_t k = 1; k < text.size(); k++) {
      if (text[k] == '\n') {
        lines++;
        // Each line must end in a space before its newline, so an empty line fails too.
        EXPECT_EQ(text[k - 1], ' ') << "line " << lines;
      }
    }
    EXPECT_EQ(lines, t.lines);
    EXPECT_EQ(text.back(), '\n');
  }
  EXPECT_NE(std::string(programarticle).find("freedom of opinion"), std::string::npos);
}

} // namespace
