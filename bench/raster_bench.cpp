// Reading the demo's font-sized image (a 256 x 80 P6 in memory, 61 KB of raster) and writing and
// reading a text form of it, each next to a memcpy of the raster's bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "raster/img.h"

namespace {

using vorn::bench::MemcpyBaseline;

constexpr int32_t kWidth = 256, kHeight = 80;
constexpr size_t kRasterBytes = size_t(kWidth) * kHeight * 3;

std::vector<uint8_t> FontSizedP6() {
  std::string header = "P6\n# font sheet\n256 80\n255\n";
  std::vector<uint8_t> data(header.begin(), header.end());
  uint32_t state = 4019;
  for (size_t i = 0; i < kRasterBytes; i++) {
    state = state * 1103515245u + 12345u;
    data.push_back(static_cast<uint8_t>(state >> 23));
  }
  return data;
}

void BM_ParseFontSizedP6(benchmark::State &state) {
  std::vector<uint8_t> data = FontSizedP6();
  for (auto _ : state) {
    IMG *image = IMGParsePNM(data.data(), static_cast<int32_t>(data.size()));
    benchmark::DoNotOptimize(image->pixels);
    IMGFree(&image);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kRasterBytes));
}
BENCHMARK(BM_ParseFontSizedP6);

void BM_TextFormRoundTrip(benchmark::State &state) {
  std::vector<uint8_t> data = FontSizedP6();
  IMG *image = IMGParsePNM(data.data(), static_cast<int32_t>(data.size()));
  for (auto _ : state) {
    char *text = IMGToASCII(image);
    IMG *back = IMGFromASCII(text);
    benchmark::DoNotOptimize(back->pixels);
    IMGFree(&back);
    std::free(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kRasterBytes));
  IMGFree(&image);
}
BENCHMARK(BM_TextFormRoundTrip);

BENCHMARK_CAPTURE(MemcpyBaseline, Raster, kRasterBytes);

} // namespace
