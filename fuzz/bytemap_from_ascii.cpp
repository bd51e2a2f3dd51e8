// BYTEMAPFromASCII over arbitrary bytes made into a zero-terminated text (a zero inside the input
// ends the text early); the terminator is the last byte of its buffer.
#include <cstddef>
#include <cstdint>

#include "fuzz/support.h"
#include "raster/bytemap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  auto text = vorn::fuzz::ZeroTerminated(data, size);
  BYTEMAP *object = BYTEMAPFromASCII(text.get());
  if (object == nullptr) return 0;
  vorn::fuzz::CheckRaster(object, true);
  BYTEMAPFree(&object);
  return 0;
}
