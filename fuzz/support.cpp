#include "fuzz/support.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

#include "audio/sample.h"
#include "raster/bytemap.h"
#include "raster/img.h"
#include "tests/support/alloc_hook.h"

// The targets link the tests' allocation hook with the library's malloc, calloc, realloc and
// free wrapped; the cap is set before the engine hands over the first input.
namespace {
[[maybe_unused]] const bool capped = (vorn::alloc_hook::SetCap(vorn::fuzz::kAllocationCap), true);
} // namespace

namespace vorn::fuzz {

namespace {

// Keeps the compiler from dropping reads whose only purpose is to be checked.
volatile uint32_t sink;

// The size of the text form of N pixels as the writers allocate it.
size_t TextFormSize(size_t n) {
  return 12 * n + n / 6 + 29;
}

} // namespace

void Require(bool condition, const char *message) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", message);
  std::abort();
}

MemoryFile::MemoryFile() : fd_(memfd_create("vorn-fuzz", 0)) {
  Require(fd_ >= 0, "memfd_create");
  std::snprintf(name_, sizeof name_, "/proc/self/fd/%d", fd_);
}

void MemoryFile::Write(const uint8_t *data, size_t size) {
  Require(ftruncate(fd_, 0) == 0, "ftruncate");
  size_t done = 0;
  while (done < size) {
    ssize_t n = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
    Require(n > 0, "pwrite");
    done += static_cast<size_t>(n);
  }
}

std::unique_ptr<char[]> ZeroTerminated(const uint8_t *data, size_t size) {
  std::unique_ptr<char[]> text(new char[size + 1]);
  if (size > 0) std::memcpy(text.get(), data, size);
  text[size] = 0;
  return text;
}

void CheckRaster(const BYTEMAP *map, bool empty) {
  Require(map->pixels != nullptr && map->width >= 0 && map->height >= 0, "map without values");
  Require(empty || (map->width > 0 && map->height > 0), "map of size 0");
  const size_t n = size_t(map->width) * size_t(map->height);
  uint32_t sum = 0;
  for (size_t i = 0; i < n; i++) sum += map->pixels[i];
  sink = sum;
  char *text = BYTEMAPToASCII(map);
  if (n == 0) {
    // The empty form, which does not read back.
    Require(text != nullptr && std::strcmp(text, "BYTEMAP{}") == 0, "empty map without its empty form");
    std::free(text);
    return;
  }
  Require(text != nullptr || TextFormSize(n) > kAllocationCap, "map without text form");
  if (text == nullptr) return;
  BYTEMAP *back = BYTEMAPFromASCII(text);
  Require(back != nullptr && BYTEMAPEqual(back, map) == 1, "map text form does not read back");
  BYTEMAPFree(&back);
  std::free(text);
}

void CheckRaster(const IMG *image, bool empty) {
  Require(image->pixels != nullptr && image->width >= 0 && image->height >= 0, "image without pixels");
  Require(empty || (image->width > 0 && image->height > 0), "image of size 0");
  const size_t n = size_t(image->width) * size_t(image->height);
  uint32_t sum = 0;
  for (size_t i = 0; i < n; i++) sum += image->pixels[i];
  sink = sum;
  char *text = IMGToASCII(image);
  if (n == 0) {
    // The empty form, which does not read back.
    Require(text != nullptr && std::strcmp(text, "IMG{}") == 0, "empty image without its empty form");
    std::free(text);
    return;
  }
  Require(text != nullptr || TextFormSize(n) > kAllocationCap, "image without text form");
  if (text == nullptr) return;
  // The text form holds three channels: read back, each pixel's top byte is 0.
  IMG *expected = IMGCopy(image);
  Require(expected != nullptr, "image copy");
  for (size_t i = 0; i < n; i++) expected->pixels[i] &= 0xFFFFFFu;
  IMG *back = IMGFromASCII(text);
  Require(back != nullptr && IMGEqual(back, expected) == 1, "image text form does not read back");
  IMGFree(&back);
  IMGFree(&expected);
  std::free(text);
}

void CheckSample(const SAMPLE *sample) {
  Require(sample->values != nullptr, "sample without storage");
  Require(sample->length >= 0 && sample->length <= sample->capacity, "sample length outside capacity");
  uint32_t sum = 0;
  for (int32_t i = 0; i < sample->capacity; i++) sum += static_cast<uint32_t>(sample->values[i]);
  sink = sum;
  char *text = SAMPLEToASCII(sample);
  // At most 11 characters and a line feed per value, and 32 for the frame and the count.
  Require(text != nullptr || 12 * size_t(sample->length) + 32 > kAllocationCap, "sample without text form");
  if (text == nullptr) return;
  SAMPLE *back = SAMPLEFromASCII(text);
  Require(back != nullptr && SAMPLEEqual(back, sample) == 1, "sample text form does not read back");
  SAMPLEFree(&back);
  std::free(text);
}

} // namespace vorn::fuzz
