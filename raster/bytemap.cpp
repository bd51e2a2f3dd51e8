/*
 * Gives the 8-bit raster its plain functions by forwarding them to two templates instantiated for
 * BYTEMAP. Ops handles the record, its values and copies; Forms handles netpbm data and text. Both
 * receive BYTEMAPError as a template argument, which ties the shared code's refusals to this
 * module's message and debug flag.
 */
#include "raster/bytemap.h"

#include <cstdint>

#include "core/module.h"
#include "raster/twin.h"
#include "raster/twin_forms.h"

MODULE_ID("BYTEMAP ", "20261222");

uint8_t BYTEMAPdebug = 0;

void BYTEMAPError(void) {
  MODULEReport(BYTEMAPdebug, "BYTEMAP error\n");
}

namespace {
using Ops = vorn::raster::Twin<BYTEMAP, BYTEMAPError>;
using Forms = vorn::raster::TwinForms<BYTEMAP, BYTEMAPError>;
} // namespace

BYTEMAP *BYTEMAPNew(void) {
  return Ops::New();
}
void BYTEMAPFree(BYTEMAP **map) {
  Ops::Free(map);
}
void BYTEMAPResize(BYTEMAP *map, int32_t w, int32_t h) {
  Ops::Resize(map, w, h);
}
void BYTEMAPClear(BYTEMAP *map) {
  Ops::Clear(map);
}
void BYTEMAPSetPixel(BYTEMAP *map, int32_t px, int32_t py, uint32_t value) {
  Ops::SetPixel(map, px, py, value);
}
uint8_t BYTEMAPGetPixel(const BYTEMAP *map, int32_t px, int32_t py) {
  return Ops::GetPixel(map, px, py);
}
uint8_t BYTEMAPEqual(const BYTEMAP *a, const BYTEMAP *b) {
  return Ops::Equal(a, b);
}
BYTEMAP *BYTEMAPCopy(const BYTEMAP *source) {
  return Ops::Copy(source);
}
void BYTEMAPCopyInto(const BYTEMAP *source, BYTEMAP *destination) {
  Ops::CopyInto(source, destination);
}

BYTEMAP *BYTEMAPLoadPNM(const char *name) {
  return Forms::LoadPNM(name);
}
BYTEMAP *BYTEMAPParsePNM(const void *data, int32_t size) {
  return Forms::ParsePNM(data, size);
}
uint8_t BYTEMAPSavePGM(const BYTEMAP *map, const char *name) {
  // The two %d take width and height: a 32 x 32 map gets a 13-byte header, then 1024 value bytes.
  return Forms::Save(map, name, "P5\n%d %d\n255\n", "BYTEMAPSavePGM");
}
char *BYTEMAPToASCII(const BYTEMAP *map) {
  return Forms::ToASCII(map, "BYTEMAP");
}
BYTEMAP *BYTEMAPFromASCII(const char *text) {
  // The tag must stay the one BYTEMAPToASCII passes, or its text is refused here; a value of 200,
  // written three times, comes back as 600 / 3 = 200.
  return Forms::FromASCII(text, "BYTEMAP");
}
int32_t BYTEMAPFindText(const char *text, const char *pattern) {
  return Forms::FindText(text, pattern);
}
