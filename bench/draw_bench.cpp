// The drawing operations that have a peer in SDL_gfx: the rotation of a 256 x 256 picture (per
// output pixel), 1000 random lines in 256 x 256 drawn by BYTEMAPDrawLine and by IMGLinePoints
// with a set-pixel per point, and the scale of 256 x 256 to 512 x 512. The peers' cases are in
// draw_peers.cpp, built into the same program when SDL_gfx is found.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/baseline.h"
#include "bench/draw_cases.h"
#include "raster/bytemap.h"
#include "raster/bytemap_draw.h"
#include "raster/img.h"
#include "raster/img_draw.h"

namespace {

using vorn::bench::MemsetBaseline;

using vorn::bench::kDrawSide;

IMG *Picture(int32_t w, int32_t h) {
  IMG *image = IMGNew();
  IMGResize(image, w, h);
  for (int32_t y = 0; y < h; y++) {
    for (int32_t x = 0; x < w; x++) image->pixels[y * w + x] = vorn::bench::DrawPixel(x, y);
  }
  return image;
}

void RotateOurs(benchmark::State &state) {
  IMG *source = Picture(kDrawSide, kDrawSide);
  int64_t pixels = 0;
  for (auto _ : state) {
    IMG *turned = IMGRotate(source, vorn::bench::kRotateSteps);
    pixels = int64_t{turned->width} * turned->height;
    benchmark::DoNotOptimize(turned->pixels);
    IMGFree(&turned);
  }
  state.counters["units"] = static_cast<double>(pixels);
  IMGFree(&source);
}
BENCHMARK(RotateOurs)->Name("Rotate/ours");

void LinesDrawOurs(benchmark::State &state) {
  const std::vector<vorn::bench::Segment> lines = vorn::bench::RandomLines();
  BYTEMAP *map = BYTEMAPNew();
  BYTEMAPResize(map, kDrawSide, kDrawSide);
  for (auto _ : state) {
    for (const auto &s : lines) BYTEMAPDrawLine(map, s.x0, s.y0, s.x1, s.y1, 255);
    benchmark::DoNotOptimize(map->pixels);
    benchmark::ClobberMemory();
  }
  BYTEMAPFree(&map);
}
BENCHMARK(LinesDrawOurs)->Name("LinesDraw/ours");

void LinesPointsOurs(benchmark::State &state) {
  const std::vector<vorn::bench::Segment> lines = vorn::bench::RandomLines();
  IMG *image = IMGNew();
  IMGResize(image, kDrawSide, kDrawSide);
  for (auto _ : state) {
    for (const auto &s : lines) {
      int32_t *points = IMGLinePoints(s.x0, s.y0, s.x1, s.y1);
      for (int32_t i = 1; i < points[0]; i += 2) IMGSetPixel(image, points[i], points[i + 1], 0xFFFFFF);
      std::free(points);
    }
    benchmark::DoNotOptimize(image->pixels);
    benchmark::ClobberMemory();
  }
  IMGFree(&image);
}
BENCHMARK(LinesPointsOurs)->Name("LinesPoints/ours");

void ScaleOurs(benchmark::State &state) {
  IMG *source = Picture(kDrawSide, kDrawSide);
  IMG *destination = IMGNew();
  IMGResize(destination, 2 * kDrawSide, 2 * kDrawSide);
  for (auto _ : state) {
    IMGScale(source, destination);
    benchmark::DoNotOptimize(destination->pixels);
    benchmark::ClobberMemory();
  }
  IMGFree(&source);
  IMGFree(&destination);
}
BENCHMARK(ScaleOurs)->Name("Scale/ours");

// What the scale writes, 1 MB.
BENCHMARK_CAPTURE(MemsetBaseline, Scaled, size_t{4} * 512 * 512)->Name("Scale/limit");

} // namespace
