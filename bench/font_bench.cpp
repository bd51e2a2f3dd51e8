// The console render of every frame: a 32 x 32 grid of character codes drawn through an 8 x 8
// font into a 256 x 256 image, next to a memcpy of the same 256 KB frame as the baseline.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/baseline.h"
#include "raster/bytemap.h"
#include "raster/img.h"
#include "text/font.h"

namespace {

constexpr int32_t frameside = 256;
constexpr size_t framebytes = frameside * frameside * sizeof(uint32_t);

void ConsoleRender(benchmark::State &state) {
  FONT *font = FONTNew();
  font->width = 8;
  font->height = 8;
  font->image = IMGNew();
  IMGResize(font->image, 256, 80);
  // A sheet without pixel 0, as the built-in one: every glyph covers its whole cell.
  for (int32_t y = 0; y < 80; y++) {
    for (int32_t x = 0; x < 256; x++)
      IMGSetPixel(font->image, x, y, 0xFFFFFFu - static_cast<uint32_t>(x ^ y));
  }
  IMG *frame = IMGNew();
  IMGResize(frame, frameside, frameside);
  font->target = frame;
  BYTEMAP *grid = BYTEMAPNew();
  BYTEMAPResize(grid, 32, 32);
  for (int32_t r = 0; r < 32; r++) {
    for (int32_t c = 0; c < 32; c++) BYTEMAPSetPixel(grid, c, r, static_cast<uint32_t>(r * 32 + c) & 255);
  }
  for (auto _ : state) {
    FONTDrawBYTEMAP(font, grid);
    benchmark::DoNotOptimize(frame->pixels);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(framebytes));
  BYTEMAPFree(&grid);
  FONTFree(&font);
  IMGFree(&frame);
}
BENCHMARK(ConsoleRender);

BENCHMARK_CAPTURE(MemcpyBaseline, Frame, framebytes);

} // namespace
