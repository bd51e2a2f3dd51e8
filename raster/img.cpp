/*
 * Gives the 32-bit colour raster its plain C-style functions by binding two shared templates to
 * IMG and IMGError: Ops for the life, size and pixels of an image, Forms for its file and text
 * forms. Each function forwards its arguments, so behaviour is changed in the templates, and
 * IMGdebug is the only state held here.
 */
#include "raster/img.h"

#include <cstdint>

#include "core/module.h"
#include "raster/twin.h"
#include "raster/twin_forms.h"

MODULE_ID("IMG     ", "20261222");

uint8_t IMGdebug = 0;

void IMGError(void) {
  MODULEReport(IMGdebug, "IMG error\n");
}

namespace {
using Ops = vorn::raster::Twin<IMG, IMGError>;
using Forms = vorn::raster::TwinForms<IMG, IMGError>;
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

IMG *IMGLoadPNM(const char *name) {
  return Forms::LoadPNM(name);
}
IMG *IMGParsePNM(const void *data, int32_t size) {
  return Forms::ParsePNM(data, size);
}
uint8_t IMGSavePPM(const IMG *image, const char *name) {
  // A format string: the two %d stand for width and height, in that order.
  return Forms::Save(image, name, "P6\n# VORN4019\n%d %d\n255\n", "IMGSavePPM");
}
char *IMGToASCII(const IMG *image) {
  // The same tag must be given to ToASCII and FromASCII, or written text could not be read back.
  return Forms::ToASCII(image, "IMG");
}
IMG *IMGFromASCII(const char *text) {
  return Forms::FromASCII(text, "IMG");
}
int32_t IMGFindText(const char *text, const char *pattern) {
  return Forms::FindText(text, pattern);
}
