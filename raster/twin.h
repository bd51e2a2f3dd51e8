// Private to raster/: what IMG and BYTEMAP share, written once over the record type: the
// lifecycle and pixel access, the netpbm readers and writers, and the text forms. The public
// IMG and BYTEMAP operations are thin wrappers around Twin<IMG, IMGError> and
// Twin<BYTEMAP, BYTEMAPError>, so a fix here lands in both.
//
// Both records have the same fields (x, y, z, width, height, depth, pixels) and differ only in
// the pixel type, which PixelOf<R> recovers from the record; Samples<Pixel> holds the few rules
// that do differ (how netpbm samples become a pixel and a pixel becomes channels).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <type_traits>

namespace vorn::raster {

template <typename R>
using PixelOf = std::remove_pointer_t<decltype(R::pixels)>;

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

// How samples become pixels and pixels become channels. Samples arrive as int64 so that the
// end-of-data marker -1 of the raw formats and plain numbers above 255 pass through the same
// arithmetic: -1 has every bit set, and the shifts and the division keep what they are given.
template <typename Pixel>
struct Samples;

template <>
struct Samples<uint8_t> {
  static uint8_t Bit(bool set) { return set ? 255 : 0; }
  static uint8_t Grey(int64_t v) { return static_cast<uint8_t>(v); }
  static uint8_t Rgb(int64_t r, int64_t g, int64_t b) { return static_cast<uint8_t>((r + g + b) / 3); }
  // A grey value written as three equal channels.
  static void Channels(uint8_t p, uint32_t rgb[3]) { rgb[0] = rgb[1] = rgb[2] = p; }
  // The raw-file bytes of one value: the value itself.
  static int RawBytes(uint8_t p, uint8_t out[3]) {
    out[0] = p;
    return 1;
  }
};

template <>
struct Samples<uint32_t> {
  static uint32_t Bit(bool set) { return set ? 0xFFFFFFu : 0; }
  static uint32_t Grey(int64_t v) { return Rgb(v, v, v); }
  static uint32_t Rgb(int64_t r, int64_t g, int64_t b) {
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
  }
  static void Channels(uint32_t p, uint32_t rgb[3]) {
    rgb[0] = (p >> 16) & 255;
    rgb[1] = (p >> 8) & 255;
    rgb[2] = p & 255;
  }
  // The raw-file bytes of one pixel: red, green, blue; the top byte is dropped.
  static int RawBytes(uint32_t p, uint8_t out[3]) {
    uint32_t rgb[3];
    Channels(p, rgb);
    for (int c = 0; c < 3; c++) out[c] = static_cast<uint8_t>(rgb[c]);
    return 3;
  }
};

// Byte sources of the readers. Peek gives the current byte, or -1 at the end of the data (the
// C library's end-of-file marker, every bit set); Advance moves past it; Next does both. The
// readers ask for bytes beyond the end in raw rasters and get -1 each time.
struct FileBytes {
  static constexpr bool kMemory = false;
  std::FILE *file;
  int current = 0;
  bool held = false;
  int Peek() {
    if (!held) {
      current = std::getc(file);
      held = true;
    }
    return current;
  }
  void Advance() {
    Peek();
    held = false;
  }
  int Next() {
    int c = Peek();
    held = false;
    return c;
  }
};

struct MemoryBytes {
  static constexpr bool kMemory = true;
  const uint8_t *data;
  int64_t size;
  int64_t index = 0;
  int Peek() const { return index < size ? data[index] : -1; }
  void Advance() {
    if (index < size) index++;
  }
  int Next() {
    int c = Peek();
    Advance();
    return c;
  }
};

// A zero-terminated text: the terminating zero is its end, and nothing past it is read.
struct TextBytes {
  static constexpr bool kMemory = true;
  const char *at;
  int Peek() const { return *at != 0 ? static_cast<unsigned char>(*at) : -1; }
  void Advance() {
    if (*at != 0) at++;
  }
  int Next() {
    int c = Peek();
    Advance();
    return c;
  }
};

inline bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}

// A run of decimal digits. VALUE is the number modulo 2^32, which keeps every low byte and
// channel shift exact; BIG says it exceeded a signed 32-bit value, which no size may.
struct Number {
  uint32_t value = 0;
  bool digits = false;
  bool big = false;
};

template <typename Bytes>
Number ReadDigits(Bytes &in) {
  Number n;
  int64_t exact = 0;
  for (int c = in.Peek(); IsDigit(c); c = in.Peek()) {
    uint32_t digit = static_cast<uint32_t>(c - '0');
    n.value = n.value * 10u + digit;
    if (!n.big) {
      exact = exact * 10 + digit;
      n.big = exact > INT32_MAX;
    }
    n.digits = true;
    in.Advance();
  }
  return n;
}

// A size as the allocation checks see it: a number beyond 32 bits stays too large.
inline int64_t SizeOf(const Number &n) {
  return n.big ? int64_t(INT32_MAX) + 1 : n.value;
}

// Skips to the next digit and reads the number there; false when the data end first.
template <typename Bytes>
bool ReadSample(Bytes &in, Number &n) {
  while (!IsDigit(in.Peek())) {
    if (in.Peek() < 0) return false;
    in.Advance();
  }
  n = ReadDigits(in);
  return true;
}

struct Header {
  int format = 0;     // 1 to 6
  int64_t width = 0;  // as read; rounded up to a multiple of 8 for P4 in memory
  int64_t height = 0; // as read
};

// The netpbm header: the magic, width, height and (but for P1 and P4) the maximum, in any
// order, with blanks (anything outside '!'..'~') and '#' comments between them. The file reader
// consumes the byte that ends a number; the memory reader examines it again as the next token
// and steps over the byte after the last number when done. False on a bad format digit or when
// the data end before the header does.
template <typename Bytes>
bool ReadHeader(Bytes &in, Header &h) {
  bool magic = false, width = false, height = false, maximum = false;
  while (!(magic && width && height && maximum)) {
    int c = in.Peek();
    if (c < 0) return false;
    if (c < '!' || c > '~') {
      in.Advance();
    } else if (c == 'P' && !magic) {
      in.Advance();
      int digit = in.Peek();
      if (digit < '1' || digit > '6') return false;
      in.Advance();
      h.format = digit - '0';
      magic = true;
      if (h.format == 1 || h.format == 4) maximum = true;
    } else if (c == '#') {
      do {
        in.Advance();
        if (in.Peek() < 0) return false;
      } while (in.Peek() != '\n');
      in.Advance();
    } else {
      // Anything else is a number; a byte that is no digit reads as the number 0.
      Number n = ReadDigits(in);
      bool taken = true;
      if (!width) {
        h.width = SizeOf(n);
        // In memory a P4 row's pad bits are pixels of the raster.
        if (Bytes::kMemory && h.format == 4) h.width = (h.width + 7) / 8 * 8;
        width = true;
      } else if (!height) {
        h.height = SizeOf(n);
        height = true;
      } else if (!maximum) {
        maximum = true; // read and ignored: samples are used as they stand
      } else {
        taken = false;
      }
      // A stray byte that no field takes (numbers before the magic) is stepped over in memory
      // too, or the memory reader would examine it for ever.
      if (!Bytes::kMemory || (!n.digits && !taken)) in.Advance();
    }
  }
  if (Bytes::kMemory) in.Advance();
  return true;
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
  static bool Resize(R *r, int32_t w, int32_t h) {
    int64_t count = PixelCount<Pixel>(w, h);
    if (r == nullptr || count < 0) {
      Error();
      return false;
    }
    Pixel *pixels = Allocate(count);
    if (pixels == nullptr) {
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
  static R *Make(int64_t w, int64_t h) {
    if (PixelCount<Pixel>(w, h) < 0) {
      Error();
      return nullptr;
    }
    R *r = New();
    if (r == nullptr) return nullptr;
    if (!Resize(r, static_cast<int32_t>(w), static_cast<int32_t>(h))) Free(&r);
    return r;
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

  // Netpbm reading, shared by the file and memory readers of both modules.
  template <typename Bytes>
  static R *ReadPNM(Bytes &in) {
    Header h;
    if (!ReadHeader(in, h) || h.width == 0 || h.height == 0) {
      Error();
      return nullptr;
    }
    R *r = Make(h.width, h.height);
    if (r == nullptr) return nullptr;
    if (!DecodePNM(in, h.format, r)) {
      Free(&r);
      Error();
    }
    return r;
  }

  // Fills R's pixels from the raster; false when plain data end before the last pixel. Raw
  // data that end early read as -1 and so fill the rest with all bits set.
  template <typename Bytes>
  static bool DecodePNM(Bytes &in, int format, R *r) {
    using S = Samples<Pixel>;
    const int64_t count = static_cast<int64_t>(CountOf(r));
    const int64_t w = r->width;
    int bits = 0;
    for (int64_t i = 0; i < count; i++) {
      Number v[3];
      switch (format) {
      case 1: {
        // One digit per pixel: "101" is three pixels.
        int c = in.Peek();
        for (; !IsDigit(c); c = in.Peek()) {
          if (c < 0) return false;
          in.Advance();
        }
        in.Advance();
        r->pixels[i] = S::Bit(c != '0');
        break;
      }
      case 2:
        if (!ReadSample(in, v[0])) return false;
        r->pixels[i] = S::Grey(v[0].value);
        break;
      case 3:
        for (Number &n : v) {
          if (!ReadSample(in, n)) return false;
        }
        r->pixels[i] = S::Rgb(v[0].value, v[1].value, v[2].value);
        break;
      case 4: {
        // Files start every row on a fresh byte; memory takes the raster as one bit stream
        // (its rounded width starts every row on a fresh byte too).
        int64_t bit = Bytes::kMemory ? i % 8 : (i % w) % 8;
        if (bit == 0) bits = in.Next();
        r->pixels[i] = S::Bit(((bits >> (7 - bit)) & 1) != 0);
        break;
      }
      case 5:
        r->pixels[i] = S::Grey(in.Next());
        break;
      default: {
        int red = in.Next();
        int green = in.Next();
        int blue = in.Next();
        r->pixels[i] = S::Rgb(red, green, blue);
        break;
      }
      }
    }
    return true;
  }

  static R *LoadPNM(const char *name) {
    if (name == nullptr) {
      Error();
      return nullptr;
    }
    std::FILE *file = std::fopen(name, "rb");
    if (file == nullptr) {
      Error();
      return nullptr;
    }
    FileBytes in{file};
    R *r = ReadPNM(in);
    std::fclose(file);
    return r;
  }

  static R *ParsePNM(const void *data, int32_t size) {
    if (data == nullptr || size < 0) {
      Error();
      return nullptr;
    }
    MemoryBytes in{static_cast<const uint8_t *>(data), size};
    return ReadPNM(in);
  }

  // Writes HEADER (a format taking width and height) and the raw bytes of every pixel.
  static uint8_t Save(const R *r, const char *name, const char *header) {
    if (r == nullptr || r->pixels == nullptr || name == nullptr || r->width <= 0 || r->height <= 0) {
      Error();
      return 0;
    }
    std::FILE *file = std::fopen(name, "wb");
    if (file == nullptr) {
      Error();
      return 0;
    }
    std::fprintf(file, header, r->width, r->height);
    const size_t count = CountOf(r);
    for (size_t i = 0; i < count; i++) {
      uint8_t bytes[3];
      int n = Samples<Pixel>::RawBytes(r->pixels[i], bytes);
      for (int b = 0; b < n; b++) std::fputc(bytes[b], file);
    }
    std::fclose(file);
    return 1;
  }

  // The offset just past the first PATTERN in TEXT; 0 when absent or PATTERN is empty.
  static int32_t FindText(const char *text, const char *pattern) {
    if (text == nullptr || pattern == nullptr) {
      Error();
      return 0;
    }
    if (*pattern == 0) return 0;
    const char *hit = std::strstr(text, pattern);
    if (hit == nullptr) return 0;
    return static_cast<int32_t>(hit - text) + static_cast<int32_t>(std::strlen(pattern));
  }

  // NAME{ P3 body }: every pixel as three "%3d " fields, six pixels to a line.
  static char *ToASCII(const R *r, const char *name) {
    if (r == nullptr || r->pixels == nullptr) {
      Error();
      return nullptr;
    }
    const size_t count = CountOf(r);
    if (count == 0) {
      size_t size = std::strlen(name) + 3;
      auto *text = static_cast<char *>(std::calloc(size, 1));
      if (text == nullptr) {
        Error();
        return nullptr;
      }
      std::snprintf(text, size, "%s{}", name);
      return text;
    }
    if (count > (SIZE_MAX - 29) / 13) {
      Error();
      return nullptr;
    }
    // Header, closing and terminator fit in the 29 + count / 6 beyond the 12 per pixel.
    const size_t size = 12 * count + count / 6 + 29;
    auto *text = static_cast<char *>(std::calloc(size, 1));
    if (text == nullptr) {
      Error();
      return nullptr;
    }
    char *at = text + std::snprintf(text, size, "%s{\nP3\n%d %d\n255\n", name, r->width, r->height);
    for (size_t i = 0; i < count; i++) {
      uint32_t rgb[3];
      Samples<Pixel>::Channels(r->pixels[i], rgb);
      for (uint32_t v : rgb) {
        // "%3d " for 0 to 255.
        at[0] = v >= 100 ? static_cast<char>('0' + v / 100) : ' ';
        at[1] = v >= 10 ? static_cast<char>('0' + v / 10 % 10) : ' ';
        at[2] = static_cast<char>('0' + v % 10);
        at[3] = ' ';
        at += 4;
      }
      if ((i + 1) % 6 == 0 || i + 1 == count) at[-1] = '\n';
    }
    std::memcpy(at, "}\n", 3);
    return text;
  }

  // Reads a text form back; null when NAME, "{" or "P3\n" is missing or the text ends before
  // the last pixel. Nothing beyond the terminating zero is read.
  static R *FromASCII(const char *text, const char *name) {
    if (text == nullptr) {
      Error();
      return nullptr;
    }
    int32_t at = 0;
    for (const char *mark : {name, "{", "P3\n"}) {
      int32_t found = FindText(text + at, mark);
      if (found == 0) {
        Error();
        return nullptr;
      }
      at += found;
    }
    // Width, height and maximum, each followed by exactly one separator.
    TextBytes in{text + at};
    Number w = ReadDigits(in);
    in.Advance();
    Number h = ReadDigits(in);
    in.Advance();
    ReadDigits(in);
    in.Advance();
    R *r = Make(SizeOf(w), SizeOf(h));
    if (r == nullptr) return nullptr;
    const size_t count = CountOf(r);
    for (size_t i = 0; i < count; i++) {
      Number v[3];
      for (Number &n : v) {
        if (!ReadSample(in, n)) {
          Free(&r);
          Error();
          return nullptr;
        }
      }
      r->pixels[i] = Samples<Pixel>::Rgb(v[0].value, v[1].value, v[2].value);
    }
    return r;
  }
};

} // namespace vorn::raster
