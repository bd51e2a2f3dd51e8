// What the fuzz targets share: a cap on every allocation the library makes, an in-memory file
// for the readers that take a file name or a stream, a zero-terminated copy of an input, and
// the checks every target makes on what a parser hands back.
//
// Threading: libFuzzer runs one input at a time on one thread; nothing here is locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

struct BYTEMAP;
struct IMG;
struct SAMPLE;

namespace vorn::fuzz {

// The largest single allocation the library is granted. A declared size that needs more (legal,
// but a fuzzer's input costs no more to write than a small one) sees a failed allocation, so
// the targets stay within a few megabytes and the library's out-of-memory paths run too.
constexpr size_t kAllocationCap = size_t(1) << 16;

// Reports MESSAGE on standard error and aborts when CONDITION is false: a finding.
void Require(bool condition, const char *message);

// A file that lives in memory (memfd) and has a path, so that the file readers open and read
// it through the C library byte by byte like any other file.
class MemoryFile {
public:
  MemoryFile();
  // Replaces the contents by SIZE bytes at DATA.
  void Write(const uint8_t *data, size_t size);
  // The path that opens it: each fopen gets its own position at the start.
  const char *Name() const { return name_; }

private:
  int fd_;
  char name_[64];
};

// A copy of SIZE bytes at DATA with a zero after them, in a buffer of exactly that size, so a
// read past the terminator is caught.
std::unique_ptr<char[]> ZeroTerminated(const uint8_t *data, size_t size);

// Checks a raster a reader returned: a size of at least 1 x 1 unless EMPTY allows 0 (the text
// forms may declare it), width x height readable values, and a text form that reads back equal
// (for an image, with each pixel's top byte cleared).
void CheckRaster(const BYTEMAP *map, bool empty);
void CheckRaster(const IMG *image, bool empty);

// Checks a sample a reader returned: length within capacity, every value readable, and a text
// form that reads back equal.
void CheckSample(const SAMPLE *sample);

} // namespace vorn::fuzz
