// SAMPLEFromASCII over arbitrary bytes made into a zero-terminated text (a zero inside the input
// ends the text early); the terminator is the last byte of its buffer.
#include <cstddef>
#include <cstdint>

#include "audio/sample.h"
#include "fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  auto text = vorn::fuzz::ZeroTerminated(data, size);
  SAMPLE *object = SAMPLEFromASCII(text.get());
  if (object == nullptr) return 0;
  vorn::fuzz::CheckSample(object);
  SAMPLEFree(&object);
  return 0;
}
