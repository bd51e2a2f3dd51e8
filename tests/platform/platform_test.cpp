#include "platform/platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/reason.h"
#include "platform/backend.h"
#include "platform/picture.h"
#include "platform/runmode.h"
#include "platform/vtime.h"
#include "tests/support/scoped_env.h"

namespace {

// A clock far beyond anything SDL's could read in a test's lifetime, to tell the two apart.
constexpr uint64_t kFarTicks = 1ull << 60;
int32_t opens = 0;

BACKEND FarClock(void) {
  BACKEND table = {};
  table.name = "far";
  table.ticks = [] { return kFarTicks; };
  table.openaudio = [](int32_t, int32_t, BACKENDCALLBACK, void *) {
    opens++;
    return 0;
  };
  table.closeaudio = [] {};
  return table;
}

void Silence(void *, uint8_t *, int32_t) {}

struct PlatformTest : ::testing::Test {
  void TearDown() override {
    BACKENDCloseAudio();
    BACKENDInstall(nullptr);
  }
};

// The start brings SDL up and installs the table it is given, whose null entries stay SDL's;
// the environment's picture run switches neither a table given nor the build's own.
TEST_F(PlatformTest, StartInstallsTheTableGiven) {
  ScopedEnv picture("VORN_PICTURE", "never-written.ppm");
  const BACKEND table = FarClock();
  ASSERT_EQ(PLATFORMStart(&table), 1) << PLATFORMError();
  EXPECT_EQ(BACKENDTicks(), kFarTicks);
  EXPECT_STREQ(BACKENDName(), "far");
  ASSERT_EQ(BACKENDOpenAudio(44100, 4096, Silence, nullptr), 0);
  EXPECT_EQ(opens, 1);
}

// Without a table the desktop's own back end, SDL's, is installed: the clock is SDL's again.
TEST_F(PlatformTest, StartWithoutATableInstallsTheBuildsOwn) {
  ScopedEnv picture("VORN_PICTURE", "never-written.ppm");
  const BACKEND table = FarClock();
  ASSERT_EQ(BACKENDInstall(&table), 1);
  ASSERT_EQ(PLATFORMStart(nullptr), 1) << PLATFORMError();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
  EXPECT_LT(BACKENDTicks(), kFarTicks);
  EXPECT_STREQ(BACKENDName(), "sdl");
}

// A picture run is only for a program that asks for the run mode (RUNMODEStart): one that names
// its own back end starts with it whatever the environment asks, even settings a picture run
// would refuse.
TEST_F(PlatformTest, APictureIsAskedOnlyOfAProgramWithoutItsOwnBackEnd) {
  const ScopedEnv picture("VORN_PICTURE", "unwritten.ppm");
  const ScopedEnv frames("VORN_PICTURE_FRAMES", "0");
  const BACKEND table = FarClock();
  ASSERT_EQ(PLATFORMStart(&table), 1) << PLATFORMError();
  EXPECT_STREQ(BACKENDName(), "far");
  EXPECT_EQ(RUNMODEStart(), 0);
  EXPECT_EQ(std::string(PLATFORMError()).rfind("VORN_PICTURE_FRAMES is '0'", 0), 0u) << PLATFORMError();
}

// While a device is open the back end cannot change: the start says so and keeps the table
// that opened it, whose close must reach it.
TEST_F(PlatformTest, StartRefusesToChangeTheBackEndOfAnOpenDevice) {
  const BACKEND table = FarClock();
  ASSERT_EQ(PLATFORMStart(&table), 1) << PLATFORMError();
  ASSERT_EQ(BACKENDOpenAudio(44100, 4096, Silence, nullptr), 0);
  EXPECT_EQ(PLATFORMStart(nullptr), 0);
  EXPECT_EQ(std::string(PLATFORMError()),
            "a sound device is open already (far's); the back end cannot change to sdl");
  EXPECT_STREQ(REASONText(), PLATFORMError());
  EXPECT_STREQ(SDL_GetError(), PLATFORMError());
  EXPECT_EQ(BACKENDTicks(), kFarTicks);
  EXPECT_STREQ(BACKENDName(), "far");
}

// A wrong setting of the picture run stops the start with the setting's reason, one text for
// every reader of it: the reason, PLATFORMError and SDL's error.
TEST_F(PlatformTest, AWrongRunModeSettingSaysWhich) {
  const ScopedEnv picture("VORN_PICTURE", "unwritten.ppm");
  const ScopedEnv frames("VORN_PICTURE_FRAMES", "10");
  const ScopedEnv keys("VORN_PICTURE_KEYS", "5:a 11:b");
  REASONClear();
  EXPECT_EQ(RUNMODEStart(), 0);
  EXPECT_STREQ(REASONText(),
               "VORN_PICTURE_KEYS: '11:b' is no FRAME:KEY with a frame from 1 to 10 (at most 256 keys)");
  EXPECT_EQ(errno, 0);
  EXPECT_STREQ(PLATFORMError(), REASONText());
  EXPECT_STREQ(SDL_GetError(), REASONText());
  EXPECT_EQ(RUNMODEAsked(), nullptr); // read once: the same answer
}

// Every run mode is a whole table of its own: no entry left to another table's default, each
// named as the list names it, the off-screen ones saying so.
TEST(RunModes, EachTableIsComplete) {
  int32_t count = 0;
  const RUNMODE *modes = RUNMODEList(&count);
  ASSERT_EQ(count, 3);
  const struct {
    const char *mode, *table;
    uint8_t offscreen;
  } expected[] = {{"own", "sdl", 0}, {"vtime", "vtime", 1}, {"picture", "picture", 1}};
  for (int32_t i = 0; i < count; i++) {
    SCOPED_TRACE(expected[i].mode);
    const BACKEND *t = modes[i].table;
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(modes[i].name, expected[i].mode);
    EXPECT_EQ(RUNMODEFind(expected[i].mode), t);
    ASSERT_NE(t->name, nullptr);
    EXPECT_STREQ(t->name, expected[i].table);
    EXPECT_EQ(t->offscreen, expected[i].offscreen);
    const void *entries[] = {
        reinterpret_cast<const void *>(t->ticks),      reinterpret_cast<const void *>(t->delay),
        reinterpret_cast<const void *>(t->openaudio),  reinterpret_cast<const void *>(t->pauseaudio),
        reinterpret_cast<const void *>(t->lockaudio),  reinterpret_cast<const void *>(t->unlockaudio),
        reinterpret_cast<const void *>(t->closeaudio), reinterpret_cast<const void *>(t->loop),
        reinterpret_cast<const void *>(t->end)};
    for (const void *entry : entries) EXPECT_NE(entry, nullptr);
  }
  // Virtual time's loop and end are its own, never SDL's endless loop and exit.
  EXPECT_NE(VTIMEBACKEND.loop, BACKENDSDL.loop);
  EXPECT_NE(VTIMEBACKEND.end, BACKENDSDL.end);
  EXPECT_NE(PICTUREBACKEND.end, BACKENDSDL.end);
  EXPECT_EQ(RUNMODEFind("sdl"), nullptr);
  EXPECT_EQ(RUNMODEFind(nullptr), nullptr);
}

// Virtual time's loop runs the frames until one asks for the end, and then returns.
int32_t loopframes = 0;
int32_t EndAtThird(void) {
  if (++loopframes == 3) BACKENDEnd();
  return 0;
}
TEST_F(PlatformTest, VirtualTimesEndReturnsFromItsLoop) {
  ASSERT_EQ(BACKENDInstall(&VTIMEBACKEND), 1);
  VTIMEEnd(); // an end of an earlier run is forgotten when the loop begins
  EXPECT_EQ(BACKENDLoop(EndAtThird, 40000), 0);
  EXPECT_EQ(loopframes, 3);
  EXPECT_EQ(VTIMEEnded(), 1);
}

// The environment is read once, at the first ask: what it says later changes nothing. Each case
// is a fresh process, as a program's first ask is.
TEST(RunModesDeathTest, TheEnvironmentIsReadOnceAtTheFirstAsk) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("VORN_PICTURE", "asked.ppm", 1);
        const bool picture = RUNMODEAsked() == &PICTUREBACKEND;
        unsetenv("VORN_PICTURE");
        const bool kept = RUNMODEAsked() == &PICTUREBACKEND;
        std::_Exit(picture && kept ? 7 : 1);
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_EXIT(
      {
        unsetenv("VORN_PICTURE");
        const bool own = RUNMODEAsked() == RUNMODEFind("own");
        setenv("VORN_PICTURE", "asked.ppm", 1);
        const bool kept = RUNMODEAsked() == RUNMODEFind("own") && RUNMODEStart() == 1 &&
                          std::string(BACKENDName()) == "sdl";
        std::_Exit(own && kept ? 7 : 1);
      },
      ::testing::ExitedWithCode(7), "");
}

// A wrong picture setting gives no run mode, and says which setting and why.
TEST(RunModesDeathTest, AWrongPictureSettingIsNamed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("VORN_PICTURE", "x.ppm", 1);
        setenv("VORN_PICTURE_FRAMES", "0", 1);
        const bool none = RUNMODEAsked() == nullptr && RUNMODEStart() == 0;
        std::fprintf(stderr, "%s\n", PLATFORMError());
        std::_Exit(none ? 7 : 1);
      },
      ::testing::ExitedWithCode(7), "VORN_PICTURE_FRAMES is '0', not a whole number from 1 to 1000000");
}

} // namespace
