// The baselines every benchmark reports next to: the memory traffic of the same bytes in the same
// run, so that a result reads as a ratio on whatever machine it ran.
//
// Every buffer of a baseline starts on a 64-byte boundary. glibc's memcpy runs many times slower
// on some processors when source and destination differ by 4 to 28 bytes modulo 64, and a
// baseline slowed that way would flatter every ratio.
//
// Names: a job's cases are "<Job>/ours", "<Job>/peer" (the same job done by another library) and
// "<Job>/limit" (the baseline); scripts/bench.sh pairs them by the part before the slash. A case
// that sets the counter "units" (pixels, for one) is compared per unit.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vorn::bench {

struct FreeAligned {
  void operator()(void *p) const { std::free(p); }
};

// BYTES bytes (at least 64) on a 64-byte boundary, filled with FILL.
inline std::unique_ptr<uint8_t, FreeAligned> AlignedBytes(size_t bytes, uint8_t fill) {
  const size_t rounded = (bytes + 63) / 64 * 64;
  auto *p = static_cast<uint8_t *>(std::aligned_alloc(64, rounded == 0 ? 64 : rounded));
  if (p != nullptr) std::memset(p, fill, rounded == 0 ? 64 : rounded);
  return std::unique_ptr<uint8_t, FreeAligned>(p);
}

// The console's memory limit: 1024 cells of 8 rows, each row 32 bytes (eight 32-bit pixels)
// copied from a 256 x 80 glyph sheet into a 256 x 256 frame, cell codes as the byte grid reaches.
struct RowCopies {
  std::unique_ptr<uint8_t, FreeAligned> sheet = AlignedBytes(256 * 80 * 4, 0xFF);
  std::unique_ptr<uint8_t, FreeAligned> frame = AlignedBytes(256 * 256 * 4, 0);
  void Run() {
    auto *s = reinterpret_cast<const uint32_t *>(sheet.get());
    auto *d = reinterpret_cast<uint32_t *>(frame.get());
    for (int32_t row = 0; row < 32; row++) {
      for (int32_t col = 0; col < 32; col++) {
        const int32_t code = (row * 32 + col) & 255;
        const uint32_t *glyph = s + (code / 32) * 8 * 256 + (code % 32) * 8;
        uint32_t *to = d + row * 8 * 256 + col * 8;
        for (int32_t line = 0; line < 8; line++) std::memcpy(to + line * 256, glyph + line * 256, 32);
      }
    }
  }
};

// Copies BYTES bytes per iteration.
inline void MemcpyBaseline(benchmark::State &state, size_t bytes) {
  auto from = AlignedBytes(bytes, 0xFF), to = AlignedBytes(bytes, 0);
  for (auto _ : state) {
    std::memcpy(to.get(), from.get(), bytes);
    benchmark::DoNotOptimize(to.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

// Sets BYTES bytes per iteration.
inline void MemsetBaseline(benchmark::State &state, size_t bytes) {
  auto to = AlignedBytes(bytes, 0);
  for (auto _ : state) {
    std::memset(to.get(), 0, bytes);
    benchmark::DoNotOptimize(to.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

// The console's row copies per iteration.
inline void RowCopyBaseline(benchmark::State &state) {
  RowCopies copies;
  for (auto _ : state) {
    copies.Run();
    benchmark::DoNotOptimize(copies.frame.get());
    benchmark::ClobberMemory();
  }
}

// A frame's least traffic: the frame image cleared (a memset of 256 KB) and the console's row
// copies, per iteration.
inline void FrameBaseline(benchmark::State &state) {
  RowCopies copies;
  for (auto _ : state) {
    std::memset(copies.frame.get(), 0, 256 * 256 * 4);
    copies.Run();
    benchmark::DoNotOptimize(copies.frame.get());
    benchmark::ClobberMemory();
  }
}

} // namespace vorn::bench
