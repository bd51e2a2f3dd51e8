// The netpbm file reader and writer on a 2048 x 2048 P6 file (12 MiB of raster): ours, libnetpbm
// (ppm_readppm, ppm_writeppm; built in when the library is found) and the limit, a plain fread or
// fwrite of the file's bytes into or out of a buffer aligned to 64, each opening and closing the
// file as the readers do. Every job runs twice: once while the process has never had a second
// thread, and again ("_threaded") after one was started and joined, which makes glibc take the
// stream lock on every stdio call from then on. The single-threaded cases therefore run first;
// one asked for after a thread was started reports an error instead of a wrong figure.
//
// TruncatedP4_32768 (and "_threaded"): a 14-byte file whose header declares a 32768 x 32768 bitmap, read by
// the file reader ("ours") and by the memory reader from the same 14 bytes ("peer"), next to a memset of the
// map's 1 GiB ("limit").
//
// Cases are named JOB/ours, JOB/peer, JOB/limit; scripts/bench.sh pairs them into ratios.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <sys/single_threaded.h>
#include <unistd.h>

#include "raster/bytemap.h"
#include "raster/img.h"

#if VORN_BENCH_NETPBM
#include <netpbm/ppm.h>
#endif

namespace {

constexpr int32_t kSide = 2048;
constexpr size_t kRasterBytes = size_t(kSide) * kSide * 3;

// A buffer of BYTES aligned to 64 (glibc's copies slow down when source and destination sit at
// different offsets within a cache line, which would flatter every ratio); freed at exit.
uint8_t *Aligned(size_t bytes) {
  return static_cast<uint8_t *>(std::aligned_alloc(64, (bytes + 63) / 64 * 64));
}

struct Files {
  std::string p6, out, p4;
  size_t size = 0; // of the P6 file
  Files() {
    // In memory where the machine offers it, so that the disk's write-back plays no part.
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    std::filesystem::path dir = base / ("vorn-netpbm-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    p6 = (dir / "in.ppm").string();
    out = (dir / "out.ppm").string();
    p4 = (dir / "huge.pbm").string();
    std::string header = "P6\n2048 2048\n255\n";
    size = header.size() + kRasterBytes;
    uint8_t *bytes = Aligned(size);
    std::memcpy(bytes, header.data(), header.size());
    uint32_t state = 4019;
    for (size_t i = header.size(); i < size; i++) {
      state = state * 1103515245u + 12345u;
      bytes[i] = static_cast<uint8_t>(state >> 23);
    }
    std::FILE *file = std::fopen(p6.c_str(), "wb");
    std::fwrite(bytes, 1, size, file);
    std::fclose(file);
    std::free(bytes);
    file = std::fopen(p4.c_str(), "wb");
    std::fputs("P4 32768 32768", file);
    std::fclose(file);
  }
  ~Files() { std::filesystem::remove_all(std::filesystem::path(p6).parent_path()); }
};

const Files &TheFiles() {
  static Files files;
  return files;
}

// Starts and joins one thread the first time it is asked for THREADED; false (with an error on
// STATE) when the process is not in the state the case is meant to measure.
bool InMode(benchmark::State &state, bool threaded) {
  if (threaded && __libc_single_threaded) {
    std::thread([] {}).join();
  }
  if (threaded == (__libc_single_threaded != 0)) {
    state.SkipWithError(threaded ? "still single-threaded"
                                 : "a thread was already started; run this case alone");
    return false;
  }
  return true;
}

void Report(benchmark::State &state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kRasterBytes));
}

void LoadOurs(benchmark::State &state, bool threaded) {
  const Files &files = TheFiles();
  if (!InMode(state, threaded)) return;
  for (auto _ : state) {
    IMG *image = IMGLoadPNM(files.p6.c_str());
    if (image == nullptr) {
      state.SkipWithError("IMGLoadPNM failed");
      return;
    }
    benchmark::DoNotOptimize(image->pixels);
    IMGFree(&image);
  }
  Report(state);
}

void LoadLimit(benchmark::State &state, bool threaded) {
  const Files &files = TheFiles();
  if (!InMode(state, threaded)) return;
  uint8_t *buffer = Aligned(files.size);
  for (auto _ : state) {
    std::FILE *file = std::fopen(files.p6.c_str(), "rb");
    size_t n = std::fread(buffer, 1, files.size, file);
    std::fclose(file);
    if (n != files.size) {
      state.SkipWithError("short read");
      break;
    }
    benchmark::DoNotOptimize(buffer);
    benchmark::ClobberMemory();
  }
  std::free(buffer);
  Report(state);
}

IMG *TheImage() {
  static IMG *image = IMGLoadPNM(TheFiles().p6.c_str());
  return image;
}

void SaveOurs(benchmark::State &state, bool threaded) {
  const Files &files = TheFiles();
  IMG *image = TheImage();
  if (!InMode(state, threaded)) return;
  for (auto _ : state) {
    if (IMGSavePPM(image, files.out.c_str()) != 1) {
      state.SkipWithError("IMGSavePPM failed");
      return;
    }
  }
  Report(state);
}

void SaveLimit(benchmark::State &state, bool threaded) {
  const Files &files = TheFiles();
  if (!InMode(state, threaded)) return;
  uint8_t *buffer = Aligned(files.size);
  std::FILE *in = std::fopen(files.p6.c_str(), "rb");
  size_t n = std::fread(buffer, 1, files.size, in);
  std::fclose(in);
  if (n != files.size) state.SkipWithError("short read");
  for (auto _ : state) {
    std::FILE *file = std::fopen(files.out.c_str(), "wb");
    n = std::fwrite(buffer, 1, files.size, file);
    std::fclose(file);
    if (n != files.size) {
      state.SkipWithError("short write");
      break;
    }
  }
  std::free(buffer);
  Report(state);
}

#if VORN_BENCH_NETPBM
void LoadPeer(benchmark::State &state, bool threaded) {
  const Files &files = TheFiles();
  if (!InMode(state, threaded)) return;
  for (auto _ : state) {
    std::FILE *file = std::fopen(files.p6.c_str(), "rb");
    int cols = 0, rows = 0;
    pixval maxval = 0;
    pixel **pixels = ppm_readppm(file, &cols, &rows, &maxval);
    std::fclose(file);
    benchmark::DoNotOptimize(pixels);
    ppm_freearray(pixels, rows);
  }
  Report(state);
}

void SavePeer(benchmark::State &state, bool threaded) {
  const Files &files = TheFiles();
  if (!InMode(state, threaded)) return;
  std::FILE *in = std::fopen(files.p6.c_str(), "rb");
  int cols = 0, rows = 0;
  pixval maxval = 0;
  pixel **pixels = ppm_readppm(in, &cols, &rows, &maxval);
  std::fclose(in);
  for (auto _ : state) {
    std::FILE *file = std::fopen(files.out.c_str(), "wb");
    ppm_writeppm(file, pixels, cols, rows, maxval, 0);
    std::fclose(file);
  }
  ppm_freearray(pixels, rows);
  Report(state);
}
#endif

void TruncatedOurs(benchmark::State &state, bool threaded) {
  const Files &files = TheFiles();
  if (!InMode(state, threaded)) return;
  for (auto _ : state) {
    BYTEMAP *map = BYTEMAPLoadPNM(files.p4.c_str());
    if (map == nullptr) {
      state.SkipWithError("BYTEMAPLoadPNM failed");
      return;
    }
    benchmark::DoNotOptimize(map->pixels);
    BYTEMAPFree(&map);
  }
}

void TruncatedPeer(benchmark::State &state, bool threaded) {
  const char bytes[] = "P4 32768 32768";
  if (!InMode(state, threaded)) return;
  for (auto _ : state) {
    BYTEMAP *map = BYTEMAPParsePNM(bytes, sizeof bytes - 1);
    if (map == nullptr) {
      state.SkipWithError("BYTEMAPParsePNM failed");
      return;
    }
    benchmark::DoNotOptimize(map->pixels);
    BYTEMAPFree(&map);
  }
}

void TruncatedLimit(benchmark::State &state, bool threaded) {
  const size_t bytes = size_t(1) << 30;
  if (!InMode(state, threaded)) return;
  for (auto _ : state) {
    uint8_t *map = Aligned(bytes);
    std::memset(map, 255, bytes);
    benchmark::DoNotOptimize(map);
    benchmark::ClobberMemory();
    std::free(map);
  }
}

int Register() {
#if VORN_BENCH_NETPBM
  pm_init("netpbm_bench", 0);
#endif
  for (bool threaded : {false, true}) {
    const std::string mode = threaded ? "_threaded" : "";
    benchmark::RegisterBenchmark(("LoadP6_2048" + mode + "/ours").c_str(), LoadOurs, threaded)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
#if VORN_BENCH_NETPBM
    benchmark::RegisterBenchmark(("LoadP6_2048" + mode + "/peer").c_str(), LoadPeer, threaded)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
#endif
    benchmark::RegisterBenchmark(("LoadP6_2048" + mode + "/limit").c_str(), LoadLimit, threaded)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("SaveP6_2048" + mode + "/ours").c_str(), SaveOurs, threaded)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
#if VORN_BENCH_NETPBM
    benchmark::RegisterBenchmark(("SaveP6_2048" + mode + "/peer").c_str(), SavePeer, threaded)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
#endif
    benchmark::RegisterBenchmark(("SaveP6_2048" + mode + "/limit").c_str(), SaveLimit, threaded)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (auto *b : {benchmark::RegisterBenchmark(("TruncatedP4_32768" + mode + "/ours").c_str(),
                                                 TruncatedOurs, threaded),
                    benchmark::RegisterBenchmark(("TruncatedP4_32768" + mode + "/peer").c_str(),
                                                 TruncatedPeer, threaded),
                    benchmark::RegisterBenchmark(("TruncatedP4_32768" + mode + "/limit").c_str(),
                                                 TruncatedLimit, threaded)}) {
      b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    }
  }
  return 0;
}

const int registered = Register();

} // namespace
