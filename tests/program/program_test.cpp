// The demo, headless (platform/headless.h): SDL's dummy video driver, virtual time and
// the modelled sound device, frames driven through PROGRAMFrame exactly as the window's loop
// drives them. The scene is set
// up once per process (its window and keyboard are process-wide); what the set-up left is kept
// in `opening` before any frame runs, and every test restores the switches it changes.
#include "program/program.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "audio/sample.h"
#include "core/array.h"
#include "core/cycle.h"
#include "core/random.h"
#include "core/txt.h"
#include "platform/backend.h"
#include "platform/fps.h"
#include "platform/headless.h"
#include "platform/keylist.h"
#include "platform/vtime.h"
#include "program/assets.h"
#include "program/keys.h"
#include "raster/bytemap_draw.h"
#include "raster/img_draw.h"
#include "tests/support/raster_picture.h"

namespace {

// What PROGRAMInit left, before any frame ran.
struct Opening {
  int32_t framewidth, frameheight;
  int32_t logoxphase, logoyphase;
  uint8_t doscroll, dospare, doqix[3];
  int32_t fpsrate;
  QIX trails[3];
  int32_t musiccountdown;
  int32_t musicnonzero;  // values of the music output that are not 0
  int32_t queuecapacity; // slots of the sound queue, -1 without one
};
Opening opening;

class ProgramEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    ASSERT_EQ(HEADLESSStart(), 1) << SDL_GetError();
    ASSERT_EQ(PROGRAMInit(), 1);

    opening.framewidth = frame->width;
    opening.frameheight = frame->height;
    opening.logoxphase = logoxphase;
    opening.logoyphase = logoyphase;
    opening.doscroll = doscroll;
    opening.dospare = dospare;
    for (int k = 0; k < 3; k++) {
      opening.doqix[k] = doqix[k];
      opening.trails[k] = *qix[k];
    }
    opening.fpsrate = fpsrate;
    opening.musiccountdown = music->countdown;
    opening.musicnonzero = 0;
    for (int32_t i = 0; i < music->output->length; i++) opening.musicnonzero += music->output->values[i] != 0;
    opening.queuecapacity = sound != nullptr && sound->queue != nullptr ? sound->queue->capacity : -1;
  }
};
::testing::Environment *const environment = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// The switches the keys change.
struct Switches {
  uint8_t doscroll, dospare, doqix0, doqix1, doqix2;
  int32_t fpsrate;
  bool operator==(const Switches &) const = default;
};
std::ostream &operator<<(std::ostream &out, const Switches &s) {
  return out << "scroll " << +s.doscroll << " spare " << +s.dospare << " qix " << +s.doqix0 << +s.doqix1
             << +s.doqix2 << " fps " << s.fpsrate;
}
Switches Current(void) {
  return {doscroll, dospare, doqix[0], doqix[1], doqix[2], fpsrate};
}
void Apply(const Switches &s) {
  doscroll = s.doscroll;
  dospare = s.dospare;
  doqix[0] = s.doqix0;
  doqix[1] = s.doqix1;
  doqix[2] = s.doqix2;
  fpsrate = s.fpsrate;
}

// Every test leaves the switches as it found them.
class ProgramTest : public ::testing::Test {
protected:
  void SetUp() override { saved = Current(); }
  void TearDown() override { Apply(saved); }
  Switches saved{};
};

void PushKey(SDLKey sym) {
  ASSERT_EQ(HEADLESSPushKey(sym, 1), 1) << SDL_GetError();
}

// A quit request as SDL makes it from the window manager's close message or from an interrupt
// signal (an event pushed by the application bypasses the program's quit filter).
void RequestQuit(void) {
  std::raise(SIGINT);
}

// Which trails' characters stand in the grid: bit k for trail k.
int TrailsShown(void) {
  int shown = 0;
  for (int32_t i = 0; i < grid->width * grid->height; i++) {
    for (int k = 0; k < 3; k++) {
      if (grid->pixels[i] == qix[k]->character) shown |= 1 << k;
    }
  }
  return shown;
}

// Row ROW of the grid as text.
std::string GridRow(int32_t row) {
  return std::string(reinterpret_cast<const char *>(grid->pixels + row * grid->width), grid->width);
}

// The window's width of scroll text from character INDEX on, wrapping at the text's end.
std::string ScrollWindow(int32_t index) {
  const int32_t length = TXTLength(scrolltext);
  std::string window;
  for (int32_t i = 0; i < grid->width; i++) window += scrolltext[(index + i) % length];
  return window;
}

// The three characters the re-roll rule picks from the generator's next values.
std::vector<int32_t> RuleCharacters(void) {
  std::vector<int32_t> chosen;
  while (chosen.size() < 3) {
    const int32_t c = vorn::rand() % 13;
    bool taken = false;
    for (int32_t d : chosen) taken = taken || d == c;
    if (!taken) chosen.push_back(c);
  }
  return chosen;
}

TEST(ProgramSetUpTest, BuildsTheSceneAtWindowSize) {
  EXPECT_EQ(opening.framewidth, 256);
  EXPECT_EQ(opening.frameheight, 256);
  EXPECT_EQ(display->width, 256);
  EXPECT_EQ(display->height, 256);
  ASSERT_NE(SDL_GetVideoSurface(), nullptr);
  EXPECT_EQ(SDL_GetVideoSurface()->w, 256);
  EXPECT_EQ(SDL_GetVideoSurface()->h, 256);
  EXPECT_EQ(grid->width, 32);
  EXPECT_EQ(grid->height, 32);
  EXPECT_EQ(grid->x, 0);
  EXPECT_EQ(grid->y, 0);
  EXPECT_EQ(font->width, 8);
  EXPECT_EQ(font->height, 8);
  ASSERT_NE(font->image, nullptr);
  EXPECT_EQ(font->image->width, 256);
  EXPECT_EQ(font->image->height, 80);
  EXPECT_EQ(font->target, frame);
  EXPECT_EQ(opening.logoxphase, 0);
  EXPECT_EQ(opening.logoyphase, 231);
  EXPECT_EQ(opening.doscroll, 1);
  EXPECT_EQ(opening.dospare, 1);
  EXPECT_EQ(opening.doqix[0] + opening.doqix[1] + opening.doqix[2], 3);
  EXPECT_EQ(opening.fpsrate, 25);
  for (int k = 0; k < 3; k++) EXPECT_EQ(qix[k]->target, grid) << "trail " << k;
  ASSERT_NE(sound, nullptr) << "the modelled device should give a sound output";
  // Room for the feed's four copies before the first frame, so no frame grows the queue.
  EXPECT_GE(opening.queuecapacity, 4);
  // The music has not been stepped: the first frame's step builds the first loop.
  EXPECT_EQ(opening.musiccountdown, 0);
  EXPECT_EQ(opening.musicnonzero, 0);
}

TEST(ProgramSetUpTest, ScrollersWalkTheirOwnCursorsOverTheBuiltInData) {
  EXPECT_EQ(scroller1->y, 24);
  EXPECT_EQ(scroller2->y, 31);
  EXPECT_EQ(scroller1->target, grid);
  EXPECT_EQ(scroller2->target, grid);
  const struct {
    const char *name;
    const CYCLE *cursor;
    const void *data;
    int32_t size, count;
  } cursors[] = {
      {"upper text", scroller1->text, scrolltext, 1, 2043},
      {"lower text", scroller2->text, scrolltext, 1, 2043},
      {"upper x", scroller1->xoffset, xwave, 4, 20},
      {"lower x", scroller2->xoffset, xwave, 4, 20},
      {"lower y", scroller2->yoffset, ywave, 4, 20},
  };
  for (const auto &c : cursors) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.cursor, nullptr);
    EXPECT_EQ(c.cursor->data, c.data);
    EXPECT_EQ(c.cursor->size, c.size);
    EXPECT_EQ(c.cursor->count, c.count);
    EXPECT_EQ(c.cursor->step, 1);
  }
  EXPECT_NE(scroller1->text, scroller2->text);
  EXPECT_NE(scroller1->xoffset, scroller2->xoffset);
  // The upper scroller keeps the vertical wave it was made with, so it waves up and down.
  EXPECT_EQ(scroller1->yoffset->count, 118);
  EXPECT_EQ(scroller1->yoffset->size, 4);
}

// The seed and the order of the set-up fix the opening: the three trails draw their starts in
// turn right after seeding, then their characters follow by the re-roll rule.
TEST(ProgramSetUpTest, TheSeedAndTheOrderFixTheTrailsAndTheirCharacters) {
  vorn::srand(0xBEBE8175u);
  QIX *expected[3];
  for (QIX *&e : expected) e = QIXNew();
  const std::vector<int32_t> characters = RuleCharacters();
  const struct {
    const char *name;
    int32_t QIX::*field;
  } fields[] = {{"x1", &QIX::x1},   {"y1", &QIX::y1},   {"x2", &QIX::x2},   {"y2", &QIX::y2},
                {"vx1", &QIX::vx1}, {"vy1", &QIX::vy1}, {"vx2", &QIX::vx2}, {"vy2", &QIX::vy2},
                {"sx1", &QIX::sx1}, {"sy1", &QIX::sy1}, {"sx2", &QIX::sx2}, {"sy2", &QIX::sy2}};
  for (int k = 0; k < 3; k++) {
    SCOPED_TRACE("trail " + std::to_string(k));
    for (const auto &f : fields) EXPECT_EQ(opening.trails[k].*f.field, expected[k]->*f.field) << f.name;
    EXPECT_EQ(opening.trails[k].character, characters[k]);
  }
  for (QIX *&e : expected) QIXFree(&e);
}

TEST(ProgramSetUpTest, TheSixCopiesHandedToTheMusicHoldHalfTheBuiltInValues) {
  ASSERT_EQ(sampletable.count, 6);
  ASSERT_EQ(music->samples->count, 6);
  bool negativeodd = false; // where an arithmetic shift and a division differ
  for (int32_t s = 0; s < 6; s++) {
    SCOPED_TRACE("sound " + std::to_string(s));
    const SAMPLE &builtin = sampletable.records[s];
    const auto *copy = static_cast<const SAMPLE *>(ARRAYGet(music->samples, s));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->values, builtin.values);
    ASSERT_EQ(copy->length, builtin.length);
    int32_t wrong = 0, first = -1;
    for (int32_t i = 0; i < builtin.length; i++) {
      const int32_t v = builtin.values[i];
      negativeodd = negativeodd || (v < 0 && v % 2 != 0);
      if (copy->values[i] != v >> 1 && wrong++ == 0) first = i;
    }
    EXPECT_EQ(wrong, 0) << "first at " << first;
  }
  EXPECT_TRUE(negativeodd) << "no negative odd value: the check cannot tell a shift from a division";
}

// The re-roll rule on many seeds: three pairwise different characters 0 to 12, each the next
// value that is not taken, however often the generator repeats itself.
TEST_F(ProgramTest, TrailCharactersArePairwiseDifferentAfterEveryReroll) {
  int redraws = 0;
  for (uint32_t seed = 0; seed < 500; seed++) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    vorn::srand(seed);
    std::vector<int32_t> draws;
    for (int i = 0; i < 3; i++) draws.push_back(vorn::rand() % 13);
    redraws += draws[1] == draws[0] || draws[2] == draws[0] || draws[2] == draws[1];
    vorn::srand(seed);
    const std::vector<int32_t> expected = RuleCharacters();
    vorn::srand(seed);
    PROGRAMReroll();
    for (int k = 0; k < 3; k++) EXPECT_EQ(qix[k]->character, expected[k]) << "trail " << k;
  }
  EXPECT_GT(redraws, 0) << "no seed made the rule draw again";
  for (int i = 0; i < 20; i++) {
    PROGRAMKey(32);
    const int32_t a = qix[0]->character, b = qix[1]->character, c = qix[2]->character;
    EXPECT_TRUE(a != b && a != c && b != c) << a << " " << b << " " << c;
    EXPECT_TRUE(a <= 12 && b <= 12 && c <= 12) << a << " " << b << " " << c;
  }
}

// The logos printed on the empty console at the positions of frames 1 and 2 over a white
// picture, drawn here from the font image at the expected places, copy 0 first. The third
// frame starts from phases where the first copy stands at x = -8: its first glyph column is
// clipped away and the other five show from pixel column 0 on; both of its sines are negative.
TEST_F(ProgramTest, AnEmptyConsoleIsWhiteUnderTheFiveLogosOfFramesOneAndTwo) {
  const struct {
    const char *name;
    int32_t xphase, yphase; // the phases the frame starts from; -1: as the frame before left them
    int32_t at[5][2];
    int32_t xafter, yafter; // the phases after the frame
  } frames[] = {
      {"frame 1", -1, -1, {{104, 216}, {128, 216}, {160, 208}, {184, 192}, {200, 160}}, 27, 250},
      {"frame 2", -1, -1, {{120, 216}, {144, 216}, {176, 200}, {192, 176}, {208, 152}}, 54, 269},
      {"first copy at x = -8", 768, 600, {{-8, 56}, {0, 24}, {8, 8}, {32, 0}, {56, 0}}, 795, 619},
  };
  std::vector<std::string> lines(1);
  for (const char *c = logotext; *c != 0; c++) {
    if (*c == '\n')
      lines.emplace_back();
    else
      lines.back() += *c;
  }
  lines.pop_back();
  ASSERT_EQ(lines.size(), 3u);

  doscroll = 0;
  doqix[0] = doqix[1] = doqix[2] = 0;
  logoxphase = opening.logoxphase;
  logoyphase = opening.logoyphase;
  IMG *expected = IMGNew();
  IMGResize(expected, 256, 256);
  for (const auto &f : frames) {
    SCOPED_TRACE(f.name);
    if (f.xphase >= 0) {
      logoxphase = f.xphase;
      logoyphase = f.yphase;
    }
    PROGRAMFrame();
    EXPECT_EQ(logoxphase, f.xafter);
    EXPECT_EQ(logoyphase, f.yafter);
    const std::string spaces(32, ' ');
    std::string blank;
    for (int r = 0; r < 32; r++) blank += spaces + "\n";
    EXPECT_EQ(CharPicture(grid), blank);

    IMGFillRect(expected, 0, 0, 256, 256, 0xFFFFFF);
    for (const auto &at : f.at) {
      for (size_t r = 0; r < lines.size(); r++) {
        for (size_t c = 0; c < lines[r].size(); c++) {
          const int32_t code = static_cast<uint8_t>(lines[r][c]);
          IMGBlitOpaque(font->image, expected, (code % 32) * 8, (code / 32) * 8, at[0] + int32_t(c) * 8,
                        at[1] + int32_t(r) * 8, 8, 8);
        }
      }
    }
    // One character per 8 x 8 cell: '.' where the frame shows what is expected, 'X' elsewhere.
    std::string cells, allmatch;
    for (int32_t cy = 0; cy < 32; cy++) {
      for (int32_t cx = 0; cx < 32; cx++) {
        bool same = true;
        for (int32_t p = 0; p < 64; p++) {
          same = same && IMGGetPixel(frame, cx * 8 + p % 8, cy * 8 + p / 8) ==
                             IMGGetPixel(expected, cx * 8 + p % 8, cy * 8 + p / 8);
        }
        cells += same ? '.' : 'X';
        allmatch += '.';
      }
      cells += '\n';
      allmatch += '\n';
    }
    EXPECT_EQ(cells, allmatch);
  }
  IMGFree(&expected);
}

// Each frame starts from a cleared image: with a font whose glyphs are all 0 (drawn as
// transparent by the console and as black by the logos) the whole frame is black, however the
// previous frame looked.
TEST_F(ProgramTest, NothingOfThePreviousFrameSurvives) {
  PROGRAMFrame();
  IMG *const sheet = font->image;
  IMG *blank = IMGNew();
  IMGResize(blank, sheet->width, sheet->height);
  font->image = blank;
  PROGRAMFrame();
  font->image = sheet;
  int32_t lit = 0;
  for (int32_t i = 0; i < 256 * 256; i++) lit += frame->pixels[i] != 0;
  EXPECT_EQ(lit, 0) << "pixels left from the frame before";
  IMGFree(&blank);
}

// A trail is drawn from where it stood before the frame, then moved once.
TEST_F(ProgramTest, ATrailIsDrawnFromItsPlaceBeforeTheFrameAndThenStepped) {
  doscroll = 0;
  doqix[0] = 1;
  doqix[1] = doqix[2] = 0;
  QIX before = *qix[0];
  BYTEMAP *expected = BYTEMAPNew();
  BYTEMAPResize(expected, 32, 32);
  BYTEMAPFillRect(expected, 0, 0, 32, 32, 32);
  before.target = expected;
  QIXDraw(&before);
  PROGRAMFrame();
  EXPECT_EQ(CharPicture(grid), CharPicture(expected));
  QIXStep(&before);
  EXPECT_EQ(qix[0]->x1, before.x1);
  EXPECT_EQ(qix[0]->y1, before.y1);
  EXPECT_EQ(qix[0]->x2, before.x2);
  EXPECT_EQ(qix[0]->y2, before.y2);
  BYTEMAPFree(&expected);
}

TEST_F(ProgramTest, TheLogoPhasesComeBackAfter1024Frames) {
  logoxphase = 0;
  logoyphase = 231;
  int firstx = 0, firsty = 0;
  for (int n = 1; n <= 1024; n++) {
    PROGRAMFrame();
    ASSERT_TRUE(logoxphase >= 0 && logoxphase < 1024 && logoyphase >= 0 && logoyphase < 1024)
        << "frame " << n;
    if (firstx == 0 && logoxphase == 0) firstx = n;
    if (firsty == 0 && logoyphase == 231) firsty = n;
  }
  EXPECT_EQ(firstx, 1024);
  EXPECT_EQ(firsty, 1024);
}

// The scrollers are drawn in every frame but step only while the frame count is odd: not in
// the first frame (count 0), then in frames 2, 4 and 6.
TEST_F(ProgramTest, ScrollersAreDrawnEveryFrameAndAdvanceEverySecondFrame) {
  doscroll = 1;
  framecount = 0;
  const int32_t start = scroller2->text->index;
  const int32_t steps[6] = {0, 1, 1, 2, 2, 3};
  for (int n = 1; n <= 6; n++) {
    SCOPED_TRACE("frame " + std::to_string(n));
    PROGRAMFrame();
    const int32_t index = scroller2->text->index;
    EXPECT_EQ(index, (start + steps[n - 1]) % 2043);
    EXPECT_EQ(scroller1->text->index, index);
    EXPECT_EQ(GridRow(31), ScrollWindow(index));
  }
}

TEST_F(ProgramTest, KeyOneStopsTheScrollersAndResumesThemWhereTheyStood) {
  doscroll = 1;
  framecount = 1; // the next frame steps them
  PROGRAMFrame();
  const int32_t stopped = scroller2->text->index;
  const int32_t stoppedwave = scroller1->yoffset->index;
  PROGRAMKey(49);
  EXPECT_EQ(doscroll, 0);
  for (int n = 0; n < 4; n++) {
    PROGRAMFrame();
    EXPECT_EQ(scroller2->text->index, stopped);
    EXPECT_EQ(scroller1->yoffset->index, stoppedwave);
    for (int32_t i = 0; i < grid->width * grid->height; i++) {
      ASSERT_TRUE(grid->pixels[i] <= 32) << "a scroll character at cell " << i;
    }
  }
  PROGRAMKey(49);
  EXPECT_EQ(doscroll, 1);
  const bool steps = framecount % 2 != 0;
  PROGRAMFrame();
  EXPECT_EQ(scroller2->text->index, stopped + (steps ? 1 : 0));
  EXPECT_EQ(GridRow(31), ScrollWindow(scroller2->text->index));
}

// The key table, as PROGRAMKey applies one code. Codes 128 to 255 are negative as signed bytes
// and match nothing, even where their low seven bits spell a command.
TEST_F(ProgramTest, KeysSwitchTheEffectsAndTheRate) {
  const struct {
    const char *name;
    int code;
    Switches before, after;
  } cases[] = {
      {"1 stops the scrollers", 49, {1, 1, 1, 1, 1, 25}, {0, 1, 1, 1, 1, 25}},
      {"1 starts them again", 49, {0, 1, 1, 1, 1, 25}, {1, 1, 1, 1, 1, 25}},
      {"2 toggles the spare flag", 50, {1, 1, 1, 1, 1, 25}, {1, 0, 1, 1, 1, 25}},
      {"3 with only trail 1 off", 51, {1, 1, 1, 0, 1, 25}, {1, 1, 0, 1, 0, 25}},
      {"3 with all on", 51, {1, 1, 1, 1, 1, 25}, {1, 1, 0, 0, 0, 25}},
      {"q", 113, {1, 1, 1, 1, 1, 25}, {1, 1, 0, 1, 1, 25}},
      {"w", 119, {1, 1, 1, 1, 1, 25}, {1, 1, 1, 0, 1, 25}},
      {"e", 101, {1, 1, 1, 1, 0, 25}, {1, 1, 1, 1, 1, 25}},
      {"5", 53, {1, 1, 1, 1, 1, 50}, {1, 1, 1, 1, 1, 25}},
      {"6", 54, {1, 1, 1, 1, 1, 25}, {1, 1, 1, 1, 1, 50}},
      {"capital Q is no command", 81, {1, 1, 1, 1, 1, 25}, {1, 1, 1, 1, 1, 25}},
      {"a is no command", 97, {1, 1, 1, 1, 1, 25}, {1, 1, 1, 1, 1, 25}},
      {"no key", 0, {1, 1, 1, 1, 1, 25}, {1, 1, 1, 1, 1, 25}},
      {"128 + 49", 177, {1, 1, 1, 1, 1, 25}, {1, 1, 1, 1, 1, 25}},
      {"128 + 51", 179, {1, 1, 1, 1, 1, 25}, {1, 1, 1, 1, 1, 25}},
      {"128 + 54", 182, {1, 1, 1, 1, 1, 25}, {1, 1, 1, 1, 1, 25}},
      {"128 + 27 does not end", 155, {1, 1, 1, 1, 1, 25}, {1, 1, 1, 1, 1, 25}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Apply(c.before);
    PROGRAMKey(static_cast<int8_t>(c.code));
    EXPECT_EQ(Current(), c.after);
  }
}

// The handler acts on the keys of the one key table and on no other code: each of them changes
// a switch, the rate or (space) the generator; every other code 1 to 127 changes none. ESC, which
// ends the run, has its own tests.
TEST_F(ProgramTest, TheHandlerActsOnTheKeysOfTheKeyTableAndNoOther) {
  std::set<int32_t> listed;
  for (const PROGRAMKEY &key : PROGRAMKeys) {
    for (const char *name = key.names; *name != 0;) {
      const int32_t length = static_cast<int32_t>(std::strcspn(name, " "));
      const int32_t symbol = KEYLISTSymbol(name, length, nullptr);
      EXPECT_GT(symbol, 0) << key.names;
      listed.insert(symbol);
      name += length + (name[length] == ' ' ? 1 : 0);
    }
  }
  constexpr uint32_t kSeed = 0x12345678u;
  vorn::srand(kSeed);
  const int32_t untouched = vorn::rand();
  const Switches start = {1, 1, 1, 0, 1, 30}; // a rate neither 5 nor 6 asks for, one trail off
  for (int32_t code = 1; code < 128; code++) {
    if (code == 27) continue;
    SCOPED_TRACE(code);
    Apply(start);
    vorn::srand(kSeed);
    PROGRAMKey(static_cast<int8_t>(code));
    const bool acted = Current() != start || vorn::rand() != untouched;
    EXPECT_EQ(acted, listed.count(code) == 1);
  }
  EXPECT_EQ(listed.count(27), 1u) << "ESC is in the table";
}

// Keys as they come from SDL: the keyboard keeps the low byte of the key symbol, so keys above
// 255 act as the command of their low byte. The key acts at the end of the frame and is gone
// afterwards.
TEST_F(ProgramTest, KeyEventsActThroughTheLowByteOfTheirSymbol) {
  const struct {
    const char *name;
    SDLKey sym;
    Switches before, after;
  } cases[] = {
      {"3 with only trail 1 off", SDLK_3, {1, 1, 1, 0, 1, 25}, {1, 1, 0, 1, 0, 25}},
      {"right Ctrl acts as 1", SDLK_RCTRL, {1, 1, 1, 1, 1, 25}, {0, 1, 1, 1, 1, 25}},
      {"left Ctrl acts as 2", SDLK_LCTRL, {1, 1, 1, 1, 1, 25}, {1, 0, 1, 1, 1, 25}},
      {"right Alt acts as 3", SDLK_RALT, {1, 1, 1, 1, 1, 25}, {1, 1, 0, 0, 0, 25}},
      {"right Meta acts as 5", SDLK_RMETA, {1, 1, 1, 1, 1, 50}, {1, 1, 1, 1, 1, 25}},
      {"left Meta acts as 6", SDLK_LMETA, {1, 1, 1, 1, 1, 25}, {1, 1, 1, 1, 1, 50}},
      {"keypad 1 is code 1, no command", SDLK_KP1, {1, 1, 1, 1, 1, 25}, {1, 1, 1, 1, 1, 25}},
      {"w", SDLK_w, {1, 1, 1, 1, 1, 25}, {1, 1, 1, 0, 1, 25}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Apply(c.before);
    PushKey(c.sym);
    PROGRAMFrame();
    EXPECT_EQ(Current(), c.after);
    EXPECT_EQ(keyboard->buffer[0], 0);
    PROGRAMFrame(); // the key acted once
    EXPECT_EQ(Current(), c.after);
  }
}

// The rate keys act from the frame after the one in which they were pressed: 6 gives
// 20000-microsecond frames, 5 brings back 40000.
TEST_F(ProgramTest, RateKeysChangeTheFramePeriodFromTheNextFrame) {
  fpsrate = 25;
  PROGRAMFrame();
  EXPECT_EQ(FPSstate.frameperiod, 40000);
  const struct {
    SDLKey sym;
    int32_t during, after;
  } presses[] = {{SDLK_6, 40000, 20000}, {SDLK_5, 20000, 40000}};
  for (const auto &p : presses) {
    SCOPED_TRACE(SDL_GetKeyName(p.sym));
    PushKey(p.sym);
    PROGRAMFrame();
    EXPECT_EQ(FPSstate.frameperiod, p.during);
    PROGRAMFrame();
    EXPECT_EQ(FPSstate.frameperiod, p.after);
  }
}

// A key pressed and released between two polls (a quick tap) acts once, in the next frame.
TEST_F(ProgramTest, AKeyReleasedBeforeThePollActsOnce) {
  doscroll = 1;
  PushKey(SDLK_1);
  ASSERT_EQ(HEADLESSPushKey(SDLK_1, 0), 1) << SDL_GetError();
  PROGRAMFrame();
  EXPECT_EQ(doscroll, 0);
  PROGRAMFrame();
  EXPECT_EQ(doscroll, 0) << "the tap acted a second time";
}

// A key pressed during a frame changes the picture from the next frame on.
TEST_F(ProgramTest, KeyThreeWithOnlyTrailOneOffShowsOnlyTrailOneFromTheNextFrame) {
  doscroll = 0;
  doqix[0] = 1;
  doqix[1] = 0;
  doqix[2] = 1;
  PushKey(SDLK_3);
  PROGRAMFrame();
  EXPECT_EQ(TrailsShown(), 0b101);
  PROGRAMFrame();
  EXPECT_EQ(TrailsShown(), 0b010);
  PROGRAMKey(113); // q: trail 0 joins
  PROGRAMFrame();
  EXPECT_EQ(TrailsShown(), 0b011);
}

TEST_F(ProgramTest, TheMusicFeedQueuesTheLoopOnceAFrameWhileFewerThanFourWait) {
  ASSERT_NE(sound, nullptr);
  BACKENDPauseAudio(1); // nothing is played, so the queue only grows
  BACKENDLockAudio();
  while (sound->queue->count > 0) ARRAYRemove(sound->queue, 0);
  sound->position = 0;
  BACKENDUnlockAudio();
  // Before frame 6 the device finishes one copy, as the callback would: it is queued again.
  const struct {
    bool played; // one copy used up before the frame
    int32_t queued;
  } frames[7] = {{false, 1}, {false, 2}, {false, 3}, {false, 4}, {false, 4}, {true, 4}, {false, 4}};
  for (int n = 1; n <= 7; n++) {
    SCOPED_TRACE("frame " + std::to_string(n));
    if (frames[n - 1].played) {
      BACKENDLockAudio();
      ARRAYRemove(sound->queue, 0);
      BACKENDUnlockAudio();
      ASSERT_EQ(sound->queue->count, 3);
    }
    const int32_t countdown = music->countdown;
    PROGRAMFrame();
    EXPECT_EQ(music->countdown, countdown > 1 ? countdown - 1 : 300) << "the music steps once a frame";
    ASSERT_EQ(sound->queue->count, frames[n - 1].queued);
    for (int32_t i = 0; i < sound->queue->count; i++) EXPECT_EQ(ARRAYGet(sound->queue, i), music->output);
  }
  BACKENDPauseAudio(0);
}

// Without a sound output the music still steps and the frames show the same pictures.
TEST_F(ProgramTest, WithoutSoundTheSamePicturesFollow) {
  QIX trails[3] = {*qix[0], *qix[1], *qix[2]};
  CYCLE *cursors[6] = {scroller1->text, scroller1->xoffset, scroller1->yoffset,
                       scroller2->text, scroller2->xoffset, scroller2->yoffset};
  int32_t indexes[6];
  for (int i = 0; i < 6; i++) indexes[i] = cursors[i]->index;
  const int32_t xphase = logoxphase, yphase = logoyphase, count = framecount;
  auto rewind = [&] {
    for (int k = 0; k < 3; k++) *qix[k] = trails[k];
    for (int i = 0; i < 6; i++) cursors[i]->index = indexes[i];
    logoxphase = xphase;
    logoyphase = yphase;
    framecount = count;
  };

  std::vector<IMG *> heard, silent;
  for (int n = 0; n < 3; n++) {
    PROGRAMFrame();
    heard.push_back(IMGCopy(frame));
  }
  rewind();
  SDLSND *const output = sound;
  sound = nullptr;
  for (int n = 0; n < 3; n++) {
    const int32_t countdown = music->countdown;
    PROGRAMFrame();
    EXPECT_EQ(music->countdown, countdown > 1 ? countdown - 1 : 300);
    silent.push_back(IMGCopy(frame));
  }
  sound = output;
  for (int n = 0; n < 3; n++) {
    EXPECT_EQ(IMGEqual(heard[n], silent[n]), 1) << "frame " << n + 1;
    IMGFree(&heard[n]);
    IMGFree(&silent[n]);
  }
}

// Set-up again after PROGRAMFree (a page started again after ESC) opens the run as the first
// set-up did, whatever the run before it changed: the same grids and pictures frame by frame,
// and the same pacing, which measures from the clock's start as at process start.
TEST_F(ProgramTest, ASecondSetUpOpensTheRunAsTheFirst) {
  const int32_t frames = 4;
  // Each set-up at the same clock, so that two fresh pacings sleep alike.
  auto setup = [] {
    PROGRAMFree();
    VTIMESet(0);
    return PROGRAMInit();
  };
  // The grids, the pictures and the time each frame took.
  auto run = [&](std::vector<std::string> &grids, std::vector<IMG *> &pictures, std::vector<uint64_t> &took) {
    for (int32_t n = 0; n < frames; n++) {
      const uint64_t start = VTIMEMicroseconds();
      PROGRAMFrame();
      took.push_back(VTIMEMicroseconds() - start);
      grids.push_back(CharPicture(grid));
      pictures.push_back(IMGCopy(frame));
    }
  };
  ASSERT_EQ(setup(), 1);
  std::vector<std::string> firstgrids, secondgrids;
  std::vector<IMG *> firstpictures, secondpictures;
  std::vector<uint64_t> firsttook, secondtook;
  run(firstgrids, firstpictures, firsttook);
  // Everything a run can change: the switches, the rate, the trails' characters (space reseeds
  // from the clock), the scrollers' and logos' places, the count of frames (an odd count
  // would step the scrollers on other frames).
  for (SDLKey key : {SDLK_1, SDLK_q, SDLK_3, SDLK_6, SDLK_SPACE}) {
    PushKey(key);
    PROGRAMFrame();
  }
  ASSERT_EQ(setup(), 1);
  EXPECT_EQ(Current(), (Switches{opening.doscroll, opening.dospare, opening.doqix[0], opening.doqix[1],
                                 opening.doqix[2], opening.fpsrate}));
  EXPECT_EQ(logoxphase, opening.logoxphase);
  EXPECT_EQ(logoyphase, opening.logoyphase);
  EXPECT_EQ(framecount, 0);
  run(secondgrids, secondpictures, secondtook);
  EXPECT_EQ(secondtook, firsttook) << "the pacing kept what the run before it measured";
  for (int32_t n = 0; n < frames; n++) {
    SCOPED_TRACE("frame " + std::to_string(n + 1));
    EXPECT_EQ(secondgrids[n], firstgrids[n]);
    EXPECT_EQ(IMGEqual(secondpictures[n], firstpictures[n]), 1);
    IMGFree(&firstpictures[n]);
    IMGFree(&secondpictures[n]);
  }
  // The scene stays as a fresh set-up left it, for the tests after this one.
  PROGRAMFree();
  ASSERT_EQ(PROGRAMInit(), 1);
}

// ESC, F2 (whose symbol's low byte is 27) and a quit request (the window's close button, or an
// interrupt) end the run from inside the frame; on virtual time the end returns, and the frame
// that asked is the last one a run gives.
TEST_F(ProgramTest, EscF2AndTheCloseRequestEndTheRun) {
  const struct {
    const char *what;
    void (*ask)(void);
  } cases[] = {
      {"ESC's code", [] { PROGRAMKey(27); }},
      {"ESC",
       [] {
         PushKey(SDLK_ESCAPE);
         PROGRAMFrame();
       }},
      {"F2",
       [] {
         PushKey(SDLK_F2);
         PROGRAMFrame();
       }},
      {"the key 1",
       [] {
         PushKey(SDLK_1);
         PROGRAMFrame();
       }},
      // Last: the request stays caught for the rest of the process.
      {"a quit request",
       [] {
         RequestQuit();
         PROGRAMFrame();
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    VTIMEBegin();
    c.ask();
    EXPECT_EQ(VTIMEEnded(), std::string(c.what) != "the key 1" ? 1 : 0);
  }
}

// A headless run of the demo's frames ended by ESC stops after that frame, and says so.
TEST_F(ProgramTest, AHeadlessRunEndedByEscStopsAfterItsFrame) {
  const HEADLESSKEY keys[] = {{3, SDLK_q, 1}, {5, SDLK_ESCAPE, 1}, {7, SDLK_w, 1}};
  int32_t ran = 0;
  const int32_t frames = HEADLESSRun(
      10, keys, 3,
      [](void *context, int32_t) -> uint8_t {
        ++*static_cast<int32_t *>(context);
        PROGRAMFrame();
        return 1;
      },
      &ran);
  EXPECT_EQ(frames, 5);
  EXPECT_EQ(ran, 5);
  EXPECT_EQ(VTIMEEnded(), 1);
  EXPECT_EQ(doqix[0], 0) << "the key of frame 3 acted";
  EXPECT_EQ(doqix[1], 1) << "the key of frame 7 acted";
}

} // namespace
