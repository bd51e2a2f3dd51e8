// The two raster modules behind one face, so a typed test covers both twins with one body.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "raster/bytemap.h"
#include "raster/img.h"

struct BytemapApi {
  using R = BYTEMAP;
  static constexpr const char *kError = "BYTEMAP error\n";
  static constexpr uint32_t kWhite = 255; // what a set bit or a '1' becomes
  static R *New() { return BYTEMAPNew(); }
  static void Free(R **r) { BYTEMAPFree(r); }
  static void Resize(R *r, int32_t w, int32_t h) { BYTEMAPResize(r, w, h); }
  static void Clear(R *r) { BYTEMAPClear(r); }
  static void Set(R *r, int32_t x, int32_t y, uint32_t v) { BYTEMAPSetPixel(r, x, y, v); }
  static uint32_t Get(const R *r, int32_t x, int32_t y) { return BYTEMAPGetPixel(r, x, y); }
  static uint8_t Equal(const R *a, const R *b) { return BYTEMAPEqual(a, b); }
  static R *Copy(const R *r) { return BYTEMAPCopy(r); }
  static void CopyInto(const R *s, R *d) { BYTEMAPCopyInto(s, d); }
  static uint8_t &Debug() { return BYTEMAPdebug; }
};

struct ImgApi {
  using R = IMG;
  static constexpr const char *kError = "IMG error\n";
  static constexpr uint32_t kWhite = 0xFFFFFF;
  static R *New() { return IMGNew(); }
  static void Free(R **r) { IMGFree(r); }
  static void Resize(R *r, int32_t w, int32_t h) { IMGResize(r, w, h); }
  static void Clear(R *r) { IMGClear(r); }
  static void Set(R *r, int32_t x, int32_t y, uint32_t v) { IMGSetPixel(r, x, y, v); }
  static uint32_t Get(const R *r, int32_t x, int32_t y) { return IMGGetPixel(r, x, y); }
  static uint8_t Equal(const R *a, const R *b) { return IMGEqual(a, b); }
  static R *Copy(const R *r) { return IMGCopy(r); }
  static void CopyInto(const R *s, R *d) { IMGCopyInto(s, d); }
  static uint8_t &Debug() { return IMGdebug; }
};

using RasterApis = ::testing::Types<BytemapApi, ImgApi>;

// What the module prints on standard output while BODY runs with its debug flag set.
template <typename Api, typename Body>
std::string Printed(Body body) {
  Api::Debug() = 1;
  ::testing::internal::CaptureStdout();
  body();
  std::string out = ::testing::internal::GetCapturedStdout();
  Api::Debug() = 0;
  return out;
}

// Owns the rasters a test makes and frees them at the end.
template <typename Api>
struct RasterTest : ::testing::Test {
  using R = typename Api::R;
  std::vector<R *> made;
  R *Keep(R *r) {
    made.push_back(r);
    return r;
  }
  // A new W x H raster with pixel i holding i + 1.
  R *Counting(int32_t w, int32_t h) {
    R *r = Keep(Api::New());
    Api::Resize(r, w, h);
    for (int32_t i = 0; i < w * h; i++)
      r->pixels[i] = static_cast<std::remove_reference_t<decltype(*r->pixels)>>(i + 1);
    return r;
  }
  void TearDown() override {
    for (R *r : made) {
      if (r != nullptr) Api::Free(&r);
    }
  }
};
