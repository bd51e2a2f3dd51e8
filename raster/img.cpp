#include "raster/img.h"

#include <cstdint>

#include "core/module.h"
#include "raster/twin.h"

MODULE_ID("IMG     ", "20261222");

uint8_t IMGdebug = 0;

void IMGError(void) {
  MODULEReport(IMGdebug, "IMG error\n");
}

namespace {
using Ops = vorn::raster::Twin<IMG, IMGError>;
} // namespace

IMG *IMGNew(void) {
  return Ops::New();
}
void IMGFree(IMG **image) {
  Ops::Free(image);
}
void IMGResize(IMG *image, int32_t w, int32_t h) {
  Ops::Resize(image, w, h);
}
void IMGClear(IMG *image) {
  Ops::Clear(image);
}
void IMGSetPixel(IMG *image, int32_t px, int32_t py, uint32_t value) {
  Ops::SetPixel(image, px, py, value);
}
uint32_t IMGGetPixel(const IMG *image, int32_t px, int32_t py) {
  return Ops::GetPixel(image, px, py);
}
uint8_t IMGEqual(const IMG *a, const IMG *b) {
  return Ops::Equal(a, b);
}
IMG *IMGCopy(const IMG *source) {
  return Ops::Copy(source);
}
void IMGCopyInto(const IMG *source, IMG *destination) {
  Ops::CopyInto(source, destination);
}
