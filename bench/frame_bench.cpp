// One frame of the demo's scene without putting it on the window: the grid cleared, the trails,
// the scrollers, the console and the logos drawn, the music stepped and the keyboard read, as
// PROGRAMFrame does them, on SDL's dummy video driver without a sound device and on a clock that
// never sleeps. Beside it the least memory traffic of a frame: the frame image cleared (memset
// of 256 KB) and the console's 1024 x 8 row copies of 32 bytes.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "bench/baseline.h"
#include "platform/backend.h"
#include "platform/fps.h"
#include "program/program.h"

namespace {

using vorn::bench::FrameBaseline;

// A clock 40 ms further on at every reading, and a sleep that returns at once.
uint64_t now = 0;
uint64_t Clock(void) {
  return now += 40000;
}
void Sleep(uint32_t) {}

void FrameOurs(benchmark::State &state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "no-such-device", 0);
  if (!PROGRAMInit()) {
    state.SkipWithError("the scene cannot be set up on the dummy video driver");
    return;
  }
  BACKEND table = {};
  table.ticks = Clock;
  table.delay = Sleep;
  BACKENDInstall(&table);
  // The show refuses a missing window and returns at once; everything else runs as in the demo.
  SDLDPY *window = display;
  display = nullptr;
  for (auto _ : state) {
    PROGRAMFrame();
    benchmark::DoNotOptimize(frame->pixels);
    benchmark::ClobberMemory();
  }
  display = window;
  BACKENDInstall(nullptr);
}
BENCHMARK(FrameOurs)->Name("Frame/ours");

BENCHMARK(FrameBaseline)->Name("Frame/limit");

} // namespace
