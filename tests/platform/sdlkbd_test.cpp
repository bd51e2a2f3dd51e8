/*
 * Tests the SDL keyboard reader by pushing events into SDL's queue, polling once and reading back
 * the key code in byte 0 of the buffer and the typed character beside it. The fixture opens a
 * display and then the keyboard, and empties the queue so that a poll sees the test's own events.
 * Tables of cases drive the two larger tests; in the first, modifier state runs on from case to
 * case, so the order of its rows matters. The last test works without the fixture, because it
 * needs the state in which no display object exists.
 */
#include "platform/sdlkbd.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/headless.h"
#include "platform/sdldpy.h"

namespace {

// One event to push: a key press or release of a symbol, a mouse motion or a quit request.
enum class Kind { kDown, kUp, kMouse, kQuit };
// The symbol is read for key presses and releases alone; rows with a mouse motion or a quit
// request fill it with SDLK_UNKNOWN.
struct Pushed {
  Kind kind;
  SDLKey sym;
};

// A failed ASSERT in here returns from this helper and not from the calling test, which goes on
// and then usually fails on its own expectations as well.
void Push(const Pushed &pushed) {
  if (pushed.kind == Kind::kDown || pushed.kind == Kind::kUp) {
    ASSERT_EQ(HEADLESSPushKey(pushed.sym, pushed.kind == Kind::kDown), 1);
    return;
  }
  SDL_Event event;
  // The union is cleared first, so the fields not set below reach the queue as zeros and not as
  // stack leftovers.
  std::memset(&event, 0, sizeof event);
  if (pushed.kind == Kind::kMouse) {
    event.type = SDL_MOUSEMOTION;
    event.motion.x = 10;
    event.motion.y = 20;
  } else {
    event.type = SDL_QUIT;
  }
  ASSERT_EQ(SDL_PushEvent(&event), 0);
}

// Drops whatever SDL itself queued (window and focus events) before a test pushes its own.
void DrainQueue() {
  SDL_Event event;
  // Each successful poll removes one event, so the empty body is enough; the loop ends when SDL
  // reports that nothing is pending.
  while (SDL_PollEvent(&event)) {
  }
}

// The display has to come first, since SDLKBDNew gives null without one.
struct SdlkbdTest : ::testing::Test {
  SDLDPY *display = nullptr;
  SDLKBD *keyboard = nullptr;
  void SetUp() override {
    display = SDLDPYNew();
    ASSERT_NE(display, nullptr);
    keyboard = SDLKBDNew();
    ASSERT_NE(keyboard, nullptr);
    DrainQueue();
  }
  // Runs even when an ASSERT in SetUp failed, hence the null checks. The order is the reverse of
  // SetUp: keyboard, then display.
  void TearDown() override {
    if (keyboard != nullptr) SDLKBDFree(&keyboard);
    if (display != nullptr) SDLDPYFree(&display);
  }
};

// A press as a video driver that translates gives it: the symbol, the modifiers and the
// character SDL made of them.
void PushTranslated(SDLKey sym, SDLMod mod, uint16_t unicode) {
  SDL_Event event;
  std::memset(&event, 0, sizeof event);
  // Both names reach the same first byte of the SDL_Event union.
  event.type = event.key.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  event.key.keysym.unicode = unicode;
  ASSERT_EQ(SDL_PushEvent(&event), 0);
}

// What a press types, beside its code: the keyboard follows Shift and Caps Lock itself where
// the driver translates nothing (the dummy driver, the headless runs), and takes SDL's own
// character where it does. The code in byte 0 stays the key's.
TEST_F(SdlkbdTest, APressTypesWhatShiftAndCapsLockMakeOfIt) {
  struct {
    const char *name;
    std::vector<Pushed> events;
    // The code is the low byte of the SDL symbol, the character what the press types. Left Shift
    // is symbol 304, and 304 - 256 = 48 is the code of '0', yet its character is 0.
    uint8_t code, character;
  } cases[] = {
      {"h", {{Kind::kDown, SDLK_h}}, 'h', 'h'},
      {"Shift and h", {{Kind::kDown, SDLK_LSHIFT}, {Kind::kDown, SDLK_h}}, 'h', 'H'},
      {"Shift held from before, and 1", {{Kind::kDown, SDLK_1}}, '1', '!'},
      {"the right Shift held too, and /", {{Kind::kDown, SDLK_RSHIFT}, {Kind::kDown, SDLK_SLASH}}, '/', '?'},
      {"the left Shift let go, the right one held: '",
       {{Kind::kUp, SDLK_LSHIFT}, {Kind::kDown, SDLK_QUOTE}},
       '\'',
       '"'},
      {"both let go, and 1", {{Kind::kUp, SDLK_RSHIFT}, {Kind::kDown, SDLK_1}}, '1', '1'},
      {"Shift alone types nothing (its code aliases 0)", {{Kind::kDown, SDLK_LSHIFT}}, '0', 0},
      {"Shift let go alone", {{Kind::kUp, SDLK_LSHIFT}}, 0, 0},
      {"Caps Lock and a",
       {{Kind::kDown, SDLK_CAPSLOCK}, {Kind::kUp, SDLK_CAPSLOCK}, {Kind::kDown, SDLK_a}},
       'a',
       'A'},
      {"Caps Lock on: a digit and a sign stay", {{Kind::kDown, SDLK_5}, {Kind::kDown, SDLK_MINUS}}, '-', '-'},
      {"Caps Lock on and Shift: lower case", {{Kind::kDown, SDLK_LSHIFT}, {Kind::kDown, SDLK_z}}, 'z', 'z'},
      {"Caps Lock off again",
       {{Kind::kUp, SDLK_LSHIFT}, {Kind::kDown, SDLK_CAPSLOCK}, {Kind::kDown, SDLK_z}},
       'z',
       'z'},
      {"Return", {{Kind::kDown, SDLK_RETURN}}, 13, 13},
      {"Backspace", {{Kind::kDown, SDLK_BACKSPACE}}, 8, 8},
      {"space", {{Kind::kDown, SDLK_SPACE}}, ' ', ' '},
      {"ESC types nothing", {{Kind::kDown, SDLK_ESCAPE}}, 27, 0},
      {"an arrow types nothing", {{Kind::kDown, SDLK_UP}}, SDLK_UP & 0xFF, 0},
      {"F7 types nothing, though its code is a space's", {{Kind::kDown, SDLK_F7}}, ' ', 0},
      {"a release alone clears both", {{Kind::kUp, SDLK_a}}, 0, 0},
  };
  // Set once and not per row: the rows share one keyboard, so a Shift pressed in one row is still
  // held in the next until a row releases it. Moving or removing a row changes what later rows
  // expect.
  keyboard->buffer[0] = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    for (const Pushed &event : c.events) Push(event);
    // One call takes in all events of the row. With 5 and then minus pushed, the later press is
    // the one left.
    SDLKBDGetKey(keyboard);
    EXPECT_EQ(keyboard->buffer[0], c.code);
    EXPECT_EQ(keyboard->character, c.character);
    for (int i = 1; i < 8; i++) EXPECT_EQ(keyboard->buffer[i], 0) << "byte " << i;
  }
  // A driver's own translation and modifiers: its character wins, a layout's included, and one
  // beyond ASCII, which the font does not draw, types nothing.
  const struct {
    SDLMod mod;
    uint16_t unicode;
    uint8_t character;
  } translated[] = {{KMOD_NONE, 'y', 'y'}, {KMOD_LSHIFT, 'Z', 'Z'}, {KMOD_NONE, 0, 'z'},
                    {KMOD_LSHIFT, 0, 'Z'}, {KMOD_CAPS, 0, 'Z'},     {KMOD_NONE, 0x00E9, 0}};
  // By now the rows above have released Shift and switched Caps Lock off. A unicode of 0 stands
  // for a driver that translated nothing, so the character comes from the symbol and the modifiers
  // in the event itself: z with KMOD_CAPS gives 'Z' although no Caps Lock press was pushed.
  for (const auto &t : translated) {
    SCOPED_TRACE(t.unicode);
    PushTranslated(SDLK_z, t.mod, t.unicode);
    SDLKBDGetKey(keyboard);
    EXPECT_EQ(keyboard->buffer[0], 'z');
    EXPECT_EQ(keyboard->character, t.character);
  }
}

TEST_F(SdlkbdTest, PollLeavesTheLastKeyEventOfTheQueue) {
  struct {
    const char *name;
    std::vector<Pushed> events;
    // Byte 0 as set before the poll and as expected after it. The last press in a poll wins over
    // any release; a release clears the byte only when the poll holds no press. Held 'a', then B
    // down and A up, leaves 'b', while 'e' with E up alone leaves 0.
    uint8_t before, after;
  } cases[] = {
      {"down then up in one poll: the press is kept", {{Kind::kDown, SDLK_a}, {Kind::kUp, SDLK_a}}, 0, 'a'},
      {"ESC down and up in one poll", {{Kind::kDown, SDLK_ESCAPE}, {Kind::kUp, SDLK_ESCAPE}}, 0, 27},
      {"B pressed, then A (held from before) released",
       {{Kind::kDown, SDLK_b}, {Kind::kUp, SDLK_a}},
       'a',
       'b'},
      {"a tap of A, then a tap of B",
       {{Kind::kDown, SDLK_a}, {Kind::kUp, SDLK_a}, {Kind::kDown, SDLK_b}, {Kind::kUp, SDLK_b}},
       0,
       'b'},
      {"A then B", {{Kind::kDown, SDLK_a}, {Kind::kDown, SDLK_b}}, 0, 'b'},
      {"key then mouse", {{Kind::kDown, SDLK_q}, {Kind::kMouse, SDLK_UNKNOWN}}, 0, 'q'},
      {"quit request changes nothing", {{Kind::kQuit, SDLK_UNKNOWN}}, 'w', 'w'},
      {"no event changes nothing", {}, '5', '5'},
      {"a release alone clears", {{Kind::kUp, SDLK_e}}, 'e', 0},
      {"a release, then a mouse event, clears", {{Kind::kUp, SDLK_e}, {Kind::kMouse, SDLK_UNKNOWN}}, 'e', 0},
      {"ESC", {{Kind::kDown, SDLK_ESCAPE}}, 0, 27},
      {"F2 keeps the low byte of 283", {{Kind::kDown, SDLK_F2}}, 0, 27},
      {"keypad 1 (257)", {{Kind::kDown, SDLK_KP1}}, 0, 1},
      {"F7 (288) acts as space", {{Kind::kDown, SDLK_F7}}, 0, 32},
      {"right ctrl (305) acts as 1", {{Kind::kDown, SDLK_RCTRL}}, 0, '1'},
      {"a world key (160) keeps its top bit", {{Kind::kDown, SDLK_WORLD_0}}, 0, 160},
      {"the last world key (255)", {{Kind::kDown, SDLK_WORLD_95}}, 0, 255},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Seeding the byte makes each row independent of the result of the one before.
    keyboard->buffer[0] = c.before;
    for (const Pushed &event : c.events) Push(event);
    SDLKBDGetKey(keyboard);
    EXPECT_EQ(keyboard->buffer[0], c.after);
    for (int i = 1; i < 8; i++) EXPECT_EQ(keyboard->buffer[i], 0) << "byte " << i;
  }
}

TEST_F(SdlkbdTest, NullKeyboardDoesNotPoll) {
  Push({Kind::kDown, SDLK_SPACE});
  SDLKBDGetKey(nullptr);
  // The press must still be queued here. Had the null call polled, it would be gone and byte 0
  // would not become a space.
  SDLKBDGetKey(keyboard);
  EXPECT_EQ(keyboard->buffer[0], ' ');
}

TEST_F(SdlkbdTest, FamilyOfTheSingleton) {
  EXPECT_EQ(SDLKBDNew(), keyboard);
  EXPECT_EQ(SDLKBDEqual(keyboard, keyboard), 1);
  EXPECT_EQ(SDLKBDEqual(keyboard, nullptr), 0);
  EXPECT_EQ(SDLKBDEqual(nullptr, nullptr), 0);
  // A second object built by hand, without a buffer, to show that a different keyboard compares
  // unequal.
  SDLKBD other = {nullptr, 0};
  EXPECT_EQ(SDLKBDEqual(keyboard, &other), 0);
  ASSERT_NE(SDLKBDToASCII(keyboard), nullptr);
  EXPECT_STREQ(SDLKBDToASCII(keyboard), "");
  EXPECT_EQ(SDLKBDToASCII(nullptr), nullptr);
  EXPECT_EQ(SDLKBDFromASCII(""), nullptr);
  EXPECT_EQ(SDLKBDFromASCII(nullptr), nullptr);
  EXPECT_EQ(SDLKBDCopy(keyboard), nullptr);

  // A mark that must not reappear in the keyboard made after the free.
  keyboard->buffer[0] = 'x';
  SDLKBDFree(&keyboard);
  EXPECT_EQ(keyboard, nullptr);
  // The pointer is null since the first free, so this checks that freeing twice through the same
  // variable is harmless.
  SDLKBDFree(&keyboard);
  SDLKBDFree(nullptr);
  keyboard = SDLKBDNew(); // a fresh keyboard with a zeroed buffer
  ASSERT_NE(keyboard, nullptr);
  EXPECT_EQ(keyboard->buffer[0], 0);
}

TEST_F(SdlkbdTest, TracesAreSwitchedOff) {
  testing::internal::CaptureStdout();
  Push({Kind::kDown, SDLK_a});
  SDLKBDGetKey(keyboard);
  SDLKBDGetKey(nullptr);
  SDLKBDToASCII(nullptr);
  SDLKBDFree(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Shows that the silent poll above really handled the press.
  EXPECT_EQ(keyboard->buffer[0], 'a');
}

TEST(SdlkbdWithoutDisplay, NewGivesNullAndPollingStillDrains) {
  // Holds only if earlier tests freed their display; otherwise the checks below would prove
  // nothing.
  ASSERT_EQ(SDLDPYSingleton(), nullptr);
  EXPECT_EQ(SDLKBDNew(), nullptr);
  // Without a display the poll is traced and goes on all the same.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  DrainQueue();
  // The object is built on the stack because SDLKBDNew gives none here. The 'x' must give way to
  // '6', which proves that the poll wrote to the buffer.
  uint8_t buffer[8] = {'x'};
  SDLKBD keyboard = {buffer, 0};
  Push({Kind::kDown, SDLK_6});
  SDLKBDGetKey(&keyboard);
  EXPECT_EQ(buffer[0], '6');
}

} // namespace
