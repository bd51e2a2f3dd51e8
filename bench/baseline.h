// The baseline every benchmark reports next to: a memcpy of the same number of bytes in the same
// run, so that a result reads as a ratio on whatever machine it ran.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Copies BYTES bytes per iteration. Register it beside the measured operation with
// BENCHMARK_CAPTURE(MemcpyBaseline, Name, bytes).
inline void MemcpyBaseline(benchmark::State &state, size_t bytes) {
  std::vector<uint8_t> from(bytes, 0xFF), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
