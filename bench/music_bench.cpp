// One rebuild of the music loop (a handful of linear passes over its 75852 values) next to a
// memcpy of the loop's 303 KB, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "audio/music.h"
#include "bench/baseline.h"
#include "core/random.h"

namespace {

using vorn::bench::MemcpyBaseline;

constexpr size_t kLoopBytes = static_cast<size_t>(MUSIC_LENGTH) * sizeof(int32_t);

// A generator with six sources of the built-in lengths, half amplitude like the program's.
MUSIC *MakeMusic() {
  static const int32_t lengths[] = {22050, 22050, 44100, 44100, 88200, 176400};
  MUSIC *music = MUSICNew();
  uint32_t noise = 12345;
  for (int32_t length : lengths) {
    SAMPLE *sample = SAMPLENew();
    SAMPLESetLength(sample, length);
    for (int32_t i = 0; i < length; i++) {
      noise = noise * 1103515245u + 12345u;
      sample->values[i] = static_cast<int32_t>((noise >> 16) & 0xFFFF) - 32768;
    }
    SAMPLEShiftRight(sample, 1);
    MUSICAddSAMPLE(music, sample);
  }
  return music;
}

void MusicRebuild(benchmark::State &state) {
  vorn::srand(0xBEBE8175);
  MUSIC *music = MakeMusic();
  MUSICStep(music); // the first rebuild may make what it keeps; the timed ones allocate nothing
  for (auto _ : state) {
    music->countdown = 1;
    MUSICStep(music);
    benchmark::DoNotOptimize(music->output->values);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kLoopBytes));
  MUSICFree(&music);
}
BENCHMARK(MusicRebuild)->Name("Music/ours");

BENCHMARK_CAPTURE(MemcpyBaseline, Loop, kLoopBytes)->Name("Music/limit");

} // namespace
