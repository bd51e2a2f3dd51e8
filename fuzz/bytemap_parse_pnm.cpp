// BYTEMAPParsePNM over arbitrary bytes with their exact size. libFuzzer hands the input over in a
// buffer of exactly that size, so a read past its end is caught.
#include <cstddef>
#include <cstdint>

#include "fuzz/support.h"
#include "raster/bytemap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > INT32_MAX) return 0;
  BYTEMAP *raster = BYTEMAPParsePNM(data, static_cast<int32_t>(size));
  if (raster == nullptr) return 0;
  vorn::fuzz::CheckRaster(raster, false);
  BYTEMAPFree(&raster);
  return 0;
}
