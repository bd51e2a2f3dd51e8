// Every test of a suite linked with this file runs on SDL's dummy video and audio drivers, so no
// screen or sound card is needed. The drivers are chosen here, before any test touches SDL, whatever the
// environment says, and SDL's back end is installed marked as drawing nowhere on purpose, so that a
// dummy window counts as seen; SDL is shut down once all tests have run.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/headless.h"

namespace {

class HeadlessSDL : public ::testing::Environment {
public:
  void SetUp() override {
    HEADLESSDummyDrivers();
    BACKEND offscreen = BACKENDSDL;
    offscreen.offscreen = 1;
    BACKENDInstall(&offscreen);
  }
  void TearDown() override { SDL_Quit(); }
};

[[maybe_unused]] ::testing::Environment *const headless =
    ::testing::AddGlobalTestEnvironment(new HeadlessSDL);

} // namespace
