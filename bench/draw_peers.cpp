// SDL_gfx doing the jobs of draw_bench.cpp on the same inputs: rotozoomSurface and zoomSurface
// without smoothing (nearest pixel, as ours) and lineRGBA, opaque, on 8-bit and 32-bit surfaces
// (the pixel sizes of BYTEMAP and IMG).
#include <SDL.h>
#include <SDL_gfxPrimitives.h>
#include <SDL_rotozoom.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/draw_cases.h"

namespace {

using vorn::bench::kDrawSide;

// Only 32-bit surfaces get masks, the 0x00RRGGBB layout that DrawPixel returns; for 8 bits they
// are all 0, since such pixels are palette indices. The result is null when SDL fails, and
// otherwise the caller's to free.
SDL_Surface *Surface(int32_t bits) {
  return SDL_CreateRGBSurface(SDL_SWSURFACE, kDrawSide, kDrawSide, bits, bits == 32 ? 0x00FF0000u : 0,
                              bits == 32 ? 0x0000FF00u : 0, bits == 32 ? 0x000000FFu : 0, 0);
}

SDL_Surface *Picture() {
  SDL_Surface *surface = Surface(32);
  if (surface == nullptr) return nullptr;
  SDL_LockSurface(surface);
  for (int32_t y = 0; y < kDrawSide; y++) {
    // The pitch counts bytes and may include padding, so the row is found in bytes before the cast
    // to 32-bit pixels.
    auto *row = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(surface->pixels) + y * surface->pitch);
    for (int32_t x = 0; x < kDrawSide; x++) row[x] = vorn::bench::DrawPixel(x, y);
  }
  SDL_UnlockSurface(surface);
  return surface;
}

void RotatePeer(benchmark::State &state) {
  SDL_Surface *source = Picture();
  if (source == nullptr) {
    state.SkipWithError("SDL cannot make the surface");
    return;
  }
  int64_t pixels = 0;
  for (auto _ : state) {
    SDL_Surface *turned = rotozoomSurface(source, vorn::bench::kRotateDegrees, 1.0, SMOOTHING_OFF);
    // The turned picture is larger than its source, about 357 pixels a side for 256 at 35.15625
    // degrees. This keeps one iteration's count, not a sum, so that the ratio holds per pixel even
    // if the two libraries size their output differently.
    pixels = int64_t{turned->w} * turned->h;
    benchmark::DoNotOptimize(turned->pixels);
    SDL_FreeSurface(turned);
  }
  state.counters["units"] = static_cast<double>(pixels);
  SDL_FreeSurface(source);
}
BENCHMARK(RotatePeer)->Name("Rotate/peer");

void LinesPeer(benchmark::State &state, int32_t bits) {
  const std::vector<vorn::bench::Segment> lines = vorn::bench::RandomLines();
  SDL_Surface *surface = Surface(bits);
  if (surface == nullptr) {
    state.SkipWithError("SDL cannot make the surface");
    return;
  }
  for (auto _ : state) {
    for (const auto &s : lines) {
      // RandomLines keeps coordinates within 0 to 255, so the Sint16 casts lose nothing. The last
      // 255 is the alpha: full opacity, so no blending is timed.
      lineRGBA(surface, static_cast<Sint16>(s.x0), static_cast<Sint16>(s.y0), static_cast<Sint16>(s.x1),
               static_cast<Sint16>(s.y1), 255, 255, 255, 255);
    }
    benchmark::DoNotOptimize(surface->pixels);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(surface);
}
// The part before the slash has to match the case in draw_bench.cpp: 8 bits pairs with
// BYTEMAPDrawLine, 32 with the IMG points.
BENCHMARK_CAPTURE(LinesPeer, Bytes, 8)->Name("LinesDraw/peer");
BENCHMARK_CAPTURE(LinesPeer, Pixels, 32)->Name("LinesPoints/peer");

void ScalePeer(benchmark::State &state) {
  SDL_Surface *source = Picture();
  if (source == nullptr) {
    state.SkipWithError("SDL cannot make the surface");
    return;
  }
  for (auto _ : state) {
    // Each call returns a new 512 x 512 surface, so its allocation and release are timed too,
    // whereas ScaleOurs writes into one destination made before the loop.
    SDL_Surface *scaled = zoomSurface(source, 2.0, 2.0, SMOOTHING_OFF);
    benchmark::DoNotOptimize(scaled->pixels);
    SDL_FreeSurface(scaled);
  }
  SDL_FreeSurface(source);
}
BENCHMARK(ScalePeer)->Name("Scale/peer");

} // namespace
