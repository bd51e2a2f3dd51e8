#include "platform/fps.h"

#include <cstdint>

#include "core/module.h"
#include "platform/backend.h"

MODULE_ID("FPS     ", "20261222");

int32_t framecount = 0;
int32_t fpsrate = 0;
int32_t fps = 0;

FPSSTATE FPSstate = {};

namespace {

// Adds in unsigned arithmetic so that a wrap is defined; the sum is read back as signed.
int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

} // namespace

uint32_t FPSTicks(void) {
  // The low 32 bits only: the pacing takes its intervals modulo 2^32.
  return static_cast<uint32_t>(BACKENDTicks());
}

int32_t FPSCount(void) {
  FPSSTATE &s = FPSstate;
  framecount = WrappingAdd(framecount, 1);
  if (fpsrate <= 0) fpsrate = 1;
  s.frameperiod = 1000000 / fpsrate;
  uint32_t now = FPSTicks();
  s.interval = static_cast<int32_t>(now - s.before);
  s.before = now;
  s.elapsed = WrappingAdd(s.elapsed, s.interval);
  if (s.elapsed >= 1000000) {
    // The time beyond the second is dropped, not carried into the next window.
    fps = s.frames;
    s.frames = 0;
    s.elapsed = 0;
  }
  s.frames = WrappingAdd(s.frames, 1);
  return fps;
}

void FPSDelay(void) {
  FPSSTATE &s = FPSstate;
  // The correction is done in 64 bits: a clock that jumps far (a virtual clock, or one that
  // went backwards) must neither overflow the difference nor drive delay out of range.
  int64_t delay = s.delay;
  if (s.interval > s.frameperiod) {
    delay -= static_cast<int64_t>(s.interval) - s.frameperiod;
    if (delay <= 0) delay = 0;
  } else {
    delay += static_cast<int64_t>(s.frameperiod) - s.interval;
    if (delay > INT32_MAX) delay = INT32_MAX;
  }
  s.delay = static_cast<int32_t>(delay);
  if (s.delay > 0) BACKENDDelay(static_cast<uint32_t>(s.delay / 1000));
}
