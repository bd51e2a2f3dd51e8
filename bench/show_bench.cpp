// Putting the 256 x 256 frame on the window (SDL's dummy video driver): SDLDPYShowIMG, which
// converts the picture to the window's format and blits it, beside SDLDPYShowIMGCopy, which
// copies the pixels into the locked window surface, and a memcpy of the frame's 256 KB.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "bench/baseline.h"
#include "platform/sdldpy.h"
#include "raster/img.h"

namespace {

using vorn::bench::MemcpyBaseline;

// The window, opened once on the dummy driver (unless the caller chose a driver).
SDLDPY *Display() {
  static SDLDPY *display = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    return SDLDPYNew();
  }();
  return display;
}

template <void (*Show)(SDLDPY *, const IMG *)>
void ShowFrame(benchmark::State &state) {
  SDLDPY *display = Display();
  if (display == nullptr || SDL_GetVideoSurface() == nullptr) {
    state.SkipWithError("no window on the dummy video driver");
    return;
  }
  IMG *frame = IMGNew();
  IMGResize(frame, 256, 256);
  for (int32_t i = 0; i < 256 * 256; i++) frame->pixels[i] = 0x00FFFFFFu - static_cast<uint32_t>(i * 7);
  for (auto _ : state) {
    Show(display, frame);
    benchmark::ClobberMemory();
  }
  IMGFree(&frame);
}
BENCHMARK_TEMPLATE(ShowFrame, SDLDPYShowIMG)->Name("ShowIMG/ours");
BENCHMARK_TEMPLATE(ShowFrame, SDLDPYShowIMGCopy)->Name("ShowIMG/peer");
BENCHMARK_CAPTURE(MemcpyBaseline, Frame, 256 * 256 * 4)->Name("ShowIMG/limit");

} // namespace
