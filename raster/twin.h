// Private to raster/: what IMG and BYTEMAP share of their lifecycle and pixel access, written
// once over the record type. The public IMG and BYTEMAP operations are thin wrappers around
// Twin<IMG, IMGError> and Twin<BYTEMAP, BYTEMAPError>, so a fix here lands in both. Their netpbm
// and text forms are the twin's too, in raster/twin_forms.h; the drawing templates, in
// raster/twin_draw.h, build on the size rules here.
//
// Both records have the same fields (x, y, z, width, height, depth, pixels) and differ only in
// the pixel type, which PixelOf<R> recovers from the record.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "core/reason.h"

namespace vorn::raster {

template <typename R>
using PixelOf = std::remove_pointer_t<decltype(R::pixels)>;

// What the reasons call a raster of each pixel type.
template <typename Pixel>
struct Names;
template <>
struct Names<uint8_t> {
  static constexpr const char *kModule = "BYTEMAP";
  static constexpr const char *kKind = "map";
};
template <>
struct Names<uint32_t> {
  static constexpr const char *kModule = "IMG";
  static constexpr const char *kKind = "image";
};

// The number of pixels of a W x H raster of PIXEL, or -1 when a side is negative or larger than
// a signed 32-bit value, or when the array's size in bytes would not fit in a signed 32-bit
// value. Every size that reaches an allocation goes through here.
template <typename Pixel>
int64_t PixelCount(int64_t w, int64_t h) {
  if (w < 0 || h < 0 || w > INT32_MAX || h > INT32_MAX) return -1;
  int64_t count = w * h; // both below 2^31: no overflow in 64 bits
  if (count > INT32_MAX / static_cast<int64_t>(sizeof(Pixel))) return -1;
  return count;
}

// The pixel count of a record whose invariant holds (sizes came through PixelCount).
template <typename R>
size_t CountOf(const R *r) {
  return static_cast<size_t>(r->width) * static_cast<size_t>(r->height);
}

template <typename R, void (*Error)(void)>
struct Twin {
  using Pixel = PixelOf<R>;

  // A zeroed zero-by-zero raster must still have an array (two empty rasters compare equal),
  // so the allocation never asks for zero elements.
  static Pixel *Allocate(int64_t count) {
    return static_cast<Pixel *>(std::calloc(count > 0 ? static_cast<size_t>(count) : 1, sizeof(Pixel)));
  }

  static R *New() {
    auto *r = static_cast<R *>(std::calloc(1, sizeof(R)));
    if (r == nullptr) {
      Error();
      return nullptr;
    }
    r->pixels = Allocate(16 * 16);
    if (r->pixels == nullptr) {
      std::free(r);
      Error();
      return nullptr;
    }
    r->width = 16;
    r->height = 16;
    return r;
  }

  static void Free(R **r) {
    if (r == nullptr || *r == nullptr) {
      Error();
      return;
    }
    std::free((*r)->pixels);
    std::free(*r);
    *r = nullptr;
  }

  // True when the raster now holds a zeroed W x H array. Sizes that are negative or too large,
  // and a new array that cannot be allocated, are refused and leave the raster as it was: the
  // old array is released only once the new one is there.
  // WHAT names the caller in the reasons.
  static bool Resize(R *r, int32_t w, int32_t h, const char *what = nullptr) {
    int64_t count = PixelCount<Pixel>(w, h);
    if (r == nullptr || count < 0) {
      char resize[32];
      if (what == nullptr) what = ResizeName(resize, sizeof resize);
      if (r == nullptr) {
        REASONSet("%s: no %s", what, Names<Pixel>::kKind);
      } else {
        TooLarge(w, h, what);
      }
      Error();
      return false;
    }
    Pixel *pixels = Allocate(count);
    if (pixels == nullptr) {
      char resize[32];
      if (what == nullptr) what = ResizeName(resize, sizeof resize);
      REASONSetSystem(ENOMEM, "%s: cannot hold %d x %d pixels", what, w, h);
      Error();
      return false;
    }
    std::free(r->pixels);
    r->pixels = pixels;
    r->width = w;
    r->height = h;
    return true;
  }

  // A new raster of W x H zeroed pixels, or null: what the readers and parsers start from.
  static R *Make(int64_t w, int64_t h, const char *what) {
    if (PixelCount<Pixel>(w, h) < 0) {
      TooLarge(w, h, what);
      Error();
      return nullptr;
    }
    R *r = New();
    if (r == nullptr) {
      REASONSetSystem(ENOMEM, "%s: cannot hold a new %s", what, Names<Pixel>::kKind);
      return nullptr;
    }
    if (!Resize(r, static_cast<int32_t>(w), static_cast<int32_t>(h), what)) Free(&r);
    return r;
  }

  // "IMGResize" or "BYTEMAPResize" in BUFFER, made only when a failure is said.
  static const char *ResizeName(char *buffer, size_t size) {
    std::snprintf(buffer, size, "%sResize", Names<Pixel>::kModule);
    return buffer;
  }

  static void TooLarge(int64_t w, int64_t h, const char *what) {
    if (w < 0 || h < 0) {
      REASONSet("%s: %lld x %lld: a size cannot be negative", what, static_cast<long long>(w),
                static_cast<long long>(h));
    } else {
      REASONSet("%s: %lld x %lld pixels are more than a%s %s may hold (2147483647 bytes)", what,
                static_cast<long long>(w), static_cast<long long>(h),
                Names<Pixel>::kKind[0] == 'i' ? "n" : "", Names<Pixel>::kKind);
    }
  }

  static void Clear(R *r) {
    if (r == nullptr || r->pixels == nullptr) {
      Error();
      return;
    }
    std::memset(r->pixels, 0, CountOf(r) * sizeof(Pixel));
  }

  static bool Inside(const R *r, int32_t px, int32_t py) {
    return px >= 0 && py >= 0 && px < r->width && py < r->height;
  }

  static void SetPixel(R *r, int32_t px, int32_t py, uint32_t value) {
    if (r == nullptr || r->pixels == nullptr) {
      Error();
      return;
    }
    if (!Inside(r, px, py)) return;
    r->pixels[px + py * r->width] = static_cast<Pixel>(value);
  }

  static Pixel GetPixel(const R *r, int32_t px, int32_t py) {
    if (r == nullptr || r->pixels == nullptr) {
      Error();
      return 0;
    }
    if (!Inside(r, px, py)) return 0;
    return r->pixels[px + py * r->width];
  }

  static uint8_t Equal(const R *a, const R *b) {
    if (a == nullptr || b == nullptr || a->pixels == nullptr || b->pixels == nullptr) {
      Error();
      return 0;
    }
    if (a->width != b->width || a->height != b->height) return 0;
    return std::memcmp(a->pixels, b->pixels, CountOf(a) * sizeof(Pixel)) == 0 ? 1 : 0;
  }

  static R *Copy(const R *source) {
    if (source == nullptr || source->pixels == nullptr) {
      Error();
      return nullptr;
    }
    R *copy = New();
    if (copy == nullptr) return nullptr;
    if (!Resize(copy, source->width, source->height)) {
      Free(&copy);
      return nullptr;
    }
    std::memcpy(copy->pixels, source->pixels, CountOf(source) * sizeof(Pixel));
    return copy;
  }

  static void CopyInto(const R *source, R *destination) {
    if (source == nullptr || destination == nullptr || source->pixels == nullptr ||
        destination->pixels == nullptr || source->width != destination->width ||
        source->height != destination->height) {
      Error();
      return;
    }
    std::memmove(destination->pixels, source->pixels, CountOf(source) * sizeof(Pixel));
  }
};

} // namespace vorn::raster
