#include "platform/backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/sample.h"
#include "core/array.h"
#include "platform/fps.h"
#include "platform/sdlsnd.h"
#include "platform/vtime.h"

namespace {

// A back end that writes down every call, in order, and whose clock moves only by hand.
std::vector<std::string> calls;
uint64_t clock_us = 0;
int32_t open_result = 0;
void *opened_userdata = nullptr;
BACKENDCALLBACK opened_callback = nullptr;
BACKENDFRAME looped = nullptr;

BACKEND Recording(void) {
  BACKEND table = {};
  table.ticks = [] {
    calls.push_back("ticks");
    return clock_us;
  };
  table.delay = [](uint32_t ms) { calls.push_back("delay " + std::to_string(ms)); };
  table.openaudio = [](int32_t frequency, int32_t frames, BACKENDCALLBACK callback, void *userdata) {
    calls.push_back("open " + std::to_string(frequency) + " " + std::to_string(frames));
    opened_callback = callback;
    opened_userdata = userdata;
    return open_result;
  };
  table.pauseaudio = [](int32_t on) { calls.push_back("pause " + std::to_string(on)); };
  table.lockaudio = [] { calls.push_back("lock"); };
  table.unlockaudio = [] { calls.push_back("unlock"); };
  table.closeaudio = [] { calls.push_back("close"); };
  table.loop = [](BACKENDFRAME frame, int32_t period) {
    calls.push_back("loop " + std::to_string(period));
    looped = frame;
    return 0;
  };
  table.end = [] { calls.push_back("end"); };
  return table;
}

struct BackendTest : ::testing::Test {
  void SetUp() override {
    calls.clear();
    clock_us = 0;
    open_result = 0;
    opened_callback = nullptr;
    opened_userdata = nullptr;
    looped = nullptr;
    const BACKEND table = Recording();
    ASSERT_EQ(BACKENDInstall(&table), 1);
  }
  void TearDown() override {
    BACKENDCloseAudio();
    EXPECT_EQ(BACKENDInstall(nullptr), 1);
  }
};

int32_t OneFrame(void) {
  return 0;
}

// The pacing and the sound output reach the clock, the sleep and the device only through the
// installed table, in the order the device's lifecycle needs.
TEST_F(BackendTest, PacingAndSoundOutputGoThroughTheInstalledTable) {
  framecount = 0;
  fpsrate = 25;
  FPSstate = FPSSTATE{};
  clock_us = 0x100000000ull + 10000; // only the low 32 bits reach the pacing
  FPSCount();
  EXPECT_EQ(FPSstate.before, 10000u);
  FPSDelay(); // 10000 us too fast: sleeps 30 ms
  EXPECT_EQ(calls, (std::vector<std::string>{"ticks", "delay 30"}));

  calls.clear();
  SDLSND *snd = SDLSNDNew();
  ASSERT_NE(snd, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"open 44100 4096", "lock", "unlock", "pause 0"}));
  EXPECT_EQ(opened_callback, SDLSNDCallback);
  EXPECT_EQ(opened_userdata, snd);

  calls.clear();
  SAMPLE *sample = SAMPLENew();
  SDLSNDPlaySAMPLE(snd, sample);
  EXPECT_EQ(SDLSNDReserve(snd, 8), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"lock", "unlock", "lock", "unlock"}));

  calls.clear();
  SDLSNDFree(&snd);
  EXPECT_EQ(calls, (std::vector<std::string>{"pause 1", "lock", "unlock", "close"}));
  SAMPLEFree(&sample);

  calls.clear();
  BACKENDLoop(OneFrame, 40000);
  EXPECT_EQ(calls, (std::vector<std::string>{"loop 40000"}));
  EXPECT_EQ(looped, OneFrame);
}

// The end of the run goes to the installed table's end and returns when that does.
TEST_F(BackendTest, TheEndGoesThroughTheInstalledTable) {
  BACKENDEnd();
  EXPECT_EQ(calls, (std::vector<std::string>{"end"}));
}

// While a device is open the table stays: its pause, lock and close must reach the back end
// that opened it. A second open is refused without asking the back end.
TEST_F(BackendTest, TheTableStaysWhileTheDeviceIsOpen) {
  ASSERT_EQ(BACKENDOpenAudio(44100, 4096, SDLSNDCallback, nullptr), 0);
  EXPECT_EQ(BACKENDInstall(nullptr), 0);
  EXPECT_EQ(BACKENDOpenAudio(44100, 4096, SDLSNDCallback, nullptr), -1);
  BACKENDPauseAudio(1);
  BACKENDCloseAudio();
  BACKENDCloseAudio(); // closed already: nothing reaches the back end
  EXPECT_EQ(calls, (std::vector<std::string>{"open 44100 4096", "pause 1", "close"}));
  const BACKEND table = Recording();
  EXPECT_EQ(BACKENDInstall(&table), 1);
}

// A device the back end cannot open leaves nothing open: no sound output, and the table may
// be replaced.
TEST_F(BackendTest, ADeviceThatCannotBeOpenedLeavesNothingOpen) {
  open_result = -1;
  EXPECT_EQ(SDLSNDNew(), nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"open 44100 4096"}));
  BACKENDCloseAudio();
  EXPECT_EQ(calls.size(), 1u) << "a close reached the back end";
  const BACKEND table = Recording();
  EXPECT_EQ(BACKENDInstall(&table), 1);
}

// Every back end takes the same buffers, 1 to BACKEND_MOST_FRAMES frames; BACKEND refuses
// others before a table of its caller sees them.
TEST_F(BackendTest, EveryBackEndTakesBuffersUpToTheOneLimit) {
  ASSERT_EQ(BACKENDOpenAudio(44100, BACKEND_MOST_FRAMES, SDLSNDCallback, nullptr), 0);
  BACKENDCloseAudio();
  for (int32_t frames : {0, BACKEND_MOST_FRAMES + 1}) {
    SCOPED_TRACE(frames);
    EXPECT_EQ(BACKENDOpenAudio(44100, frames, SDLSNDCallback, nullptr), -1);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"open 44100 65535", "close"}));
  for (const BACKEND *table : {&BACKENDSDL, &VTIMEBACKEND}) {
    for (int32_t frames : {1, BACKEND_MOST_FRAMES, BACKEND_MOST_FRAMES + 1, 0}) {
      SCOPED_TRACE(std::string(table->name) + " with " + std::to_string(frames) + " frames");
      const int32_t opened = table->openaudio(44100, frames, SDLSNDCallback, nullptr);
      EXPECT_EQ(opened, frames >= 1 && frames <= BACKEND_MOST_FRAMES ? 0 : -1) << SDL_GetError();
      if (opened == 0) table->closeaudio();
    }
  }
}

// A table filled in part: the entries given replace SDL's, the others stay SDL's.
TEST_F(BackendTest, NullEntriesKeepSdlsFunctions) {
  BACKEND table = {};
  table.delay = [](uint32_t ms) { calls.push_back("delay " + std::to_string(ms)); };
  ASSERT_EQ(BACKENDInstall(&table), 1);
  BACKENDDelay(5000); // would sleep five seconds if it were SDL's
  EXPECT_EQ(calls, (std::vector<std::string>{"delay 5000"}));
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
  const uint64_t before = SDL_GetTicks();
  const uint64_t ticks = BACKENDTicks();
  const uint64_t after = SDL_GetTicks();
  EXPECT_EQ(ticks % 1000u, 0u);
  EXPECT_GE(ticks, before * 1000u);
  EXPECT_LE(ticks, after * 1000u);
  EXPECT_EQ(calls.size(), 1u);
}

// The installed table's name is what diagnostics show: each back end's own, SDL's for none,
// and "unnamed" for a table that gives none, whatever else it replaces.
TEST(BackendName, IsTheInstalledTablesOwn) {
  BACKEND partial = {};
  partial.delay = [](uint32_t) {};
  BACKEND named = partial;
  named.name = "mine";
  const struct {
    const BACKEND *table;
    const char *name;
  } cases[] = {
      {&VTIMEBACKEND, "vtime"}, {&BACKENDSDL, "sdl"}, {&partial, "unnamed"},
      {&named, "mine"},         {nullptr, "sdl"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(BACKENDInstall(c.table), 1);
    EXPECT_STREQ(BACKENDName(), c.name);
  }
}

// SDL's loop runs the frame again and again; it ends only with the process.
int loopframes = 0;
int32_t CountThenExit(void) {
  if (++loopframes == 3) std::exit(3);
  return 0;
}
TEST(BackendSdlDeathTest, TheDefaultLoopRunsTheFrameUntilTheProcessEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_EQ(BACKENDInstall(nullptr), 1);
  EXPECT_EXIT(BACKENDLoop(CountThenExit, 40000), ::testing::ExitedWithCode(3), "");
}

// SDL's end exits the process with status 0, as the demo's ESC always has.
TEST(BackendSdlDeathTest, TheDefaultEndExitsWithStatusZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_EQ(BACKENDInstall(nullptr), 1);
  EXPECT_EXIT(BACKENDEnd(), ::testing::ExitedWithCode(0), "");
}

} // namespace
