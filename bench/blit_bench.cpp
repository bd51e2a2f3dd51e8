// The glyph blit at the rate the console needs it: a 256 x 256 image covered by 1024
// transparent 8 x 8 blits from a glyph sheet, next to a memcpy of the same 256 KB as the
// baseline. An opaque run of the same cells shows what the key test costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/baseline.h"
#include "raster/img.h"
#include "raster/img_draw.h"

namespace {

using vorn::bench::MemcpyBaseline;

constexpr int32_t side = 256;
constexpr int32_t cell = 8;
constexpr size_t framebytes = side * side * sizeof(uint32_t);

// A 256 x 80 sheet of glyph cells, a quarter of its pixels the key 0, the rest coloured.
IMG *Sheet() {
  IMG *sheet = IMGNew();
  IMGResize(sheet, 256, 80);
  for (int32_t i = 0; i < 256 * 80; i++)
    sheet->pixels[i] = (i % 4 == 0) ? 0u : 0x00FFFFFFu - static_cast<uint32_t>(i);
  return sheet;
}

template <void (*Blit)(const IMG *, IMG *, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>
void CoverFrame(benchmark::State &state) {
  IMG *sheet = Sheet();
  IMG *frame = IMGNew();
  IMGResize(frame, side, side);
  for (auto _ : state) {
    for (int32_t row = 0; row < side / cell; row++) {
      for (int32_t col = 0; col < side / cell; col++) {
        int32_t code = (row * 32 + col) & 255; // cells of sheet rows 0 to 7, as the byte codes reach
        Blit(sheet, frame, (code % 32) * cell, (code / 32) * cell, col * cell, row * cell, cell, cell);
      }
    }
    benchmark::DoNotOptimize(frame->pixels);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(framebytes));
  IMGFree(&sheet);
  IMGFree(&frame);
}
BENCHMARK_TEMPLATE(CoverFrame, IMGBlitTransparent)->Name("BlitTransparent1024Cells");
BENCHMARK_TEMPLATE(CoverFrame, IMGBlitOpaque)->Name("BlitOpaque1024Cells");

BENCHMARK_CAPTURE(MemcpyBaseline, Frame, framebytes);

} // namespace
