// The headless driver: which key events reach which frame, when a run stops, and what
// HEADLESSStart sets up. SDL's event queue is read back here as the keyboard would read it.
#include "platform/headless.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/vtime.h"

namespace {

// The events each frame found in SDL's queue, as "frame:symbol:down".
struct Seen {
  std::vector<std::string> events;
  int32_t frames; // frames run
  int32_t stopat; // the frame that asks to stop; 0: none
};

uint8_t Poll(void *context, int32_t frame) {
  Seen &seen = *static_cast<Seen *>(context);
  seen.frames++;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) continue;
    const bool down = event.type == SDL_KEYDOWN;
    EXPECT_EQ(event.key.type, event.type);
    EXPECT_EQ(event.key.state, down ? SDL_PRESSED : SDL_RELEASED);
    seen.events.push_back(std::to_string(frame) + ":" + std::to_string(event.key.keysym.sym) + ":" +
                          (down ? "1" : "0"));
  }
  return frame != seen.stopat;
}

class HeadlessRunTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    HEADLESSDummyDrivers();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void SetUp() override {
    SDL_Event event;
    while (SDL_PollEvent(&event)) continue;
  }
};

TEST_F(HeadlessRunTest, EachFrameSeesTheEventsOfItsNumberInTheirOrder) {
  const HEADLESSKEY keys[] = {{1, SDLK_q, 1}, {3, SDLK_1, 1}, {3, SDLK_1, 0},     {3, SDLK_SPACE, 1},
                              {4, SDLK_6, 1}, {2, SDLK_w, 1}, {6, SDLK_ESCAPE, 1}};
  Seen seen = {};
  EXPECT_EQ(HEADLESSRun(5, keys, 7, Poll, &seen), 5);
  EXPECT_EQ(seen.frames, 5);
  // Frame 2's event stands after frame 4's in the list: out of order, it is dropped; frame 6's
  // is beyond the run.
  EXPECT_EQ(seen.events, (std::vector<std::string>{"1:113:1", "3:49:1", "3:49:0", "3:32:1", "4:54:1"}));
}

TEST_F(HeadlessRunTest, AFrameThatAsksToStopIsTheLast) {
  const HEADLESSKEY keys[] = {{2, SDLK_e, 1}, {3, SDLK_e, 0}};
  Seen seen = {};
  seen.stopat = 2;
  EXPECT_EQ(HEADLESSRun(10, keys, 2, Poll, &seen), 2);
  EXPECT_EQ(seen.frames, 2);
  EXPECT_EQ(seen.events, (std::vector<std::string>{"2:101:1"}));
  seen = {};
  EXPECT_EQ(HEADLESSRun(3, nullptr, 0, Poll, &seen), 3);
  EXPECT_EQ(seen.frames, 3);
}

// SDL's queue holds a bounded number of events; an event it refuses stops the run before the
// frame that should have seen it, and nothing of that frame runs.
TEST_F(HeadlessRunTest, AnEventThatCannotBeQueuedStopsTheRunBeforeItsFrame) {
  std::vector<HEADLESSKEY> keys = {{1, SDLK_a, 1}};
  for (int32_t i = 0; i < 1000; i++) keys.push_back({2, SDLK_b, static_cast<uint8_t>(i % 2 == 0)});
  Seen seen = {};
  EXPECT_EQ(HEADLESSRun(4, keys.data(), static_cast<int32_t>(keys.size()), Poll, &seen), 1);
  EXPECT_EQ(seen.frames, 1);
}

// A fresh process, as every program that drives frames starts: the dummy drivers whatever the
// environment said, SDL started, and virtual time as the back end, so that the clock reads
// what VTIME says and a delay of an hour returns at once.
TEST(HeadlessStartDeathTest, ChoosesTheDummyDriversAndInstallsVirtualTime) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "alsa", 1);
        const bool started = HEADLESSStart() == 1;
        const bool drivers = std::string(std::getenv("SDL_VIDEODRIVER")) == "dummy" &&
                             std::string(std::getenv("SDL_AUDIODRIVER")) == "dummy";
        const uint64_t before = VTIMEMicroseconds();
        BACKENDDelay(3600000);
        const bool slept = VTIMEMicroseconds() == before + 3600000000ull;
        VTIMESet(123456789);
        const bool ticks = BACKENDTicks() == 123456789u;
        const bool named = std::string(BACKENDName()) == "vtime";
        std::_Exit(started && drivers && slept && ticks && named ? 7 : 1);
      },
      ::testing::ExitedWithCode(7), "");
}

} // namespace
