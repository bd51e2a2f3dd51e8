// SAMPLEReadRaw over arbitrary bytes. The first three bytes choose the width (as a signed byte,
// so 8 and 16 and every wrong width), the byte order letter and the signedness letter; the rest
// is the stream, read through a C library stream over the input's bytes. A sample that comes back must hold
// one value per byte (8-bit) or per pair (16-bit), all within 16 bits, and read back equal from its own
// 16-bit raw form in the same byte order.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "audio/sample.h"
#include "fuzz/support.h"

using vorn::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 3) return 0;
  const int32_t width = static_cast<int8_t>(data[0]);
  const char order = static_cast<char>(data[1]);
  const char sign = static_cast<char>(data[2]);
  const size_t bytes = size - 3;
  // Opened for reading only: the bytes are never written.
  std::FILE *stream = fmemopen(const_cast<uint8_t *>(data + 3), bytes, "rb");
  Require(stream != nullptr, "open input");
  SAMPLE *sample = SAMPLEReadRaw(stream, width, order, sign);
  std::fclose(stream);

  const bool valid =
      (width == 8 || width == 16) && (order == 'b' || order == 'l') && (sign == 's' || sign == 'u');
  if (!valid) {
    Require(sample == nullptr, "wrong width or letter accepted");
    return 0;
  }
  // 1024 values and more, doubling: a stream within the allocation cap is held whole.
  const size_t expected = width == 8 ? bytes : bytes / 2;
  if (sample == nullptr) {
    Require(2 * expected * sizeof(int32_t) > vorn::fuzz::kAllocationCap, "stream not read");
    return 0;
  }
  Require(size_t(sample->length) == expected, "not one value per byte or pair");
  vorn::fuzz::CheckSample(sample);
  for (int32_t i = 0; i < sample->length; i++) {
    Require(sample->values[i] >= -32768 && sample->values[i] <= 32767, "value beyond 16 bits");
  }

  char *written = nullptr;
  size_t written_size = 0;
  std::FILE *out = open_memstream(&written, &written_size);
  Require(out != nullptr, "open output");
  SAMPLEWriteRaw(sample, out, 16, order);
  std::fclose(out);
  Require(written_size == 2 * size_t(sample->length), "16-bit raw form not two bytes a value");
  std::FILE *in = fmemopen(written, written_size, "rb");
  Require(in != nullptr, "open written bytes");
  SAMPLE *back = SAMPLEReadRaw(in, 16, order, 's');
  std::fclose(in);
  std::free(written);
  Require(back != nullptr && SAMPLEEqual(back, sample) == 1, "16-bit raw form does not read back");
  SAMPLEFree(&back);
  SAMPLEFree(&sample);
  return 0;
}
