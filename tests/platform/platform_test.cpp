#include "platform/platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/backend.h"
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

// The start brings SDL up and installs the table it is given, whose null entries stay SDL's.
TEST_F(PlatformTest, StartInstallsTheTableGiven) {
  const BACKEND table = FarClock();
  ASSERT_EQ(PLATFORMStart(&table), 1) << PLATFORMError();
  EXPECT_EQ(BACKENDTicks(), kFarTicks);
  EXPECT_STREQ(BACKENDName(), "far");
  ASSERT_EQ(BACKENDOpenAudio(44100, 4096, Silence, nullptr), 0);
  EXPECT_EQ(opens, 1);
}

// Without a table the desktop's own back end, SDL's, is installed: the clock is SDL's again.
TEST_F(PlatformTest, StartWithoutATableInstallsTheBuildsOwn) {
  const BACKEND table = FarClock();
  ASSERT_EQ(BACKENDInstall(&table), 1);
  ASSERT_EQ(PLATFORMStart(nullptr), 1) << PLATFORMError();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
  EXPECT_LT(BACKENDTicks(), kFarTicks);
  EXPECT_STREQ(BACKENDName(), "sdl");
}

// A picture run is only for a program that names no back end: one that names its own starts
// with it whatever the environment asks, even settings a picture run would refuse.
TEST_F(PlatformTest, APictureIsAskedOnlyOfAProgramWithoutItsOwnBackEnd) {
  const ScopedEnv picture("VORN_PICTURE", "unwritten.ppm");
  const ScopedEnv frames("VORN_PICTURE_FRAMES", "0");
  const BACKEND table = FarClock();
  ASSERT_EQ(PLATFORMStart(&table), 1) << PLATFORMError();
  EXPECT_STREQ(BACKENDName(), "far");
  EXPECT_EQ(PLATFORMStart(nullptr), 0);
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
  EXPECT_EQ(BACKENDTicks(), kFarTicks);
  EXPECT_STREQ(BACKENDName(), "far");
}

} // namespace
