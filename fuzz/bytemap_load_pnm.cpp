// BYTEMAPLoadPNM over arbitrary bytes written to a file (in memory, with a path), so the reader's
// own byte-by-byte file path runs, end of file included.
#include <cstddef>
#include <cstdint>

#include "fuzz/support.h"
#include "raster/bytemap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static vorn::fuzz::MemoryFile file;
  file.Write(data, size);
  BYTEMAP *raster = BYTEMAPLoadPNM(file.Name());
  if (raster == nullptr) return 0;
  vorn::fuzz::CheckRaster(raster, false);
  BYTEMAPFree(&raster);
  return 0;
}
