// Private to raster/: the netpbm and text forms that IMG and BYTEMAP share, written once over
// the record type: the four netpbm readers (files and memory), the two raw writers, the text
// forms and their search. The public operations are thin wrappers around
// TwinForms<IMG, IMGError> and TwinForms<BYTEMAP, BYTEMAPError>, which make and free their
// rasters through the twin's lifecycle (raster/twin.h).
//
// Samples<Pixel> holds the few rules that differ between the twins: how netpbm samples become a
// pixel and a pixel becomes channels.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/reason.h"
#include "core/save.h"
#include "raster/twin.h"

namespace vorn::raster {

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
  // Grey and Rgb of raw bytes, in arithmetic narrow enough for the compiler to vectorise.
  static uint8_t GreyByte(uint8_t v) { return v; }
  static uint8_t RgbBytes(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint8_t>((uint32_t(r) + uint32_t(g) + uint32_t(b)) / 3);
  }
  // A grey value written as three equal channels.
  static void Channels(uint8_t p, uint32_t rgb[3]) { rgb[0] = rgb[1] = rgb[2] = p; }
  // The raw-file bytes of N values: the values themselves.
  static constexpr size_t kRawBytes = 1;
  static void ToRaw(const uint8_t *p, size_t n, uint8_t *out) { std::memcpy(out, p, n); }
};

template <>
struct Samples<uint32_t> {
  static uint32_t Bit(bool set) { return set ? 0xFFFFFFu : 0; }
  static uint32_t Grey(int64_t v) { return Rgb(v, v, v); }
  static uint32_t Rgb(int64_t r, int64_t g, int64_t b) {
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
  }
  static uint32_t GreyByte(uint8_t v) { return uint32_t(v) * 0x010101u; }
  static uint32_t RgbBytes(uint8_t r, uint8_t g, uint8_t b) {
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
  }
  static void Channels(uint32_t p, uint32_t rgb[3]) {
    rgb[0] = (p >> 16) & 255;
    rgb[1] = (p >> 8) & 255;
    rgb[2] = p & 255;
  }
  // The raw-file bytes of N pixels: red, green, blue of each; the top byte is dropped.
  static constexpr size_t kRawBytes = 3;
  static void ToRaw(const uint32_t *p, size_t n, uint8_t *out) {
    for (size_t i = 0; i < n; i++) {
      out[3 * i] = static_cast<uint8_t>(p[i] >> 16);
      out[3 * i + 1] = static_cast<uint8_t>(p[i] >> 8);
      out[3 * i + 2] = static_cast<uint8_t>(p[i]);
    }
  }
};

// Byte sources of the readers. Peek gives the current byte, or -1 at the end of the data (the
// C library's end-of-file marker, every bit set); Advance moves past it; Next does both. The
// readers ask for bytes beyond the end in raw rasters and get -1 each time. Window gives the
// bytes at hand from the current one on, without a read: their number, 0 only at the end of
// the data; Skip moves past N <= that many.
//
// Files are read a block at a time into the caller's buffer: a stdio call per byte takes the
// stream's lock each time once the process has had a second thread. Reading ahead is harmless,
// since the reader closes the file when it is done; once a read gives nothing the file is at
// its end for good and is not asked again.
struct FileBytes {
  static constexpr bool kMemory = false;
  std::FILE *file;
  uint8_t *buffer;
  size_t capacity;
  size_t at = 0;
  size_t end = 0;
  bool ended = false;
  int error = 0; // the system's code when a read failed
  bool Fill() {
    if (at == end && !ended) {
      at = 0;
      errno = 0;
      end = std::fread(buffer, 1, capacity, file);
      ended = end == 0;
      if (ended && std::ferror(file)) error = errno != 0 ? errno : EIO;
    }
    return at < end;
  }
  int Peek() { return Fill() ? buffer[at] : -1; }
  void Advance() {
    if (Fill()) at++;
  }
  int Next() { return Fill() ? buffer[at++] : -1; }
  const uint8_t *Window(size_t &available) {
    Fill();
    available = end - at;
    return buffer + at;
  }
  void Skip(size_t n) { at += n; }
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
  const uint8_t *Window(size_t &available) const {
    available = static_cast<size_t>(size - index);
    return data + index;
  }
  void Skip(size_t n) { index += static_cast<int64_t>(n); }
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

// The size of the readers' and writers' blocks, on the stack.
constexpr size_t kFileBlock = 32768;

struct Header {
  int format = 0;     // 1 to 6
  int64_t width = 0;  // as read; rounded up to a multiple of 8 for P4 in memory
  int64_t height = 0; // as read
};

// The netpbm header: the magic, width, height and (but for P1 and P4) the maximum, in any
// order, with blanks (anything outside '!'..'~') and '#' comments between them. The file reader
// consumes the byte that ends a number; the memory reader examines it again as the next token
// and steps over the byte after the last number when done. Null when read; else what is wrong
// (a bad format digit, data that end before the header does).
template <typename Bytes>
const char *ReadHeader(Bytes &in, Header &h) {
  bool magic = false, width = false, height = false, maximum = false;
  while (!(magic && width && height && maximum)) {
    int c = in.Peek();
    if (c < 0) return magic ? "the data end inside the header" : "not a netpbm image: no magic P1 to P6";
    if (c < '!' || c > '~') {
      in.Advance();
    } else if (c == 'P' && !magic) {
      in.Advance();
      int digit = in.Peek();
      if (digit < '1' || digit > '6') return "not a netpbm image: the magic is not P1 to P6";
      in.Advance();
      h.format = digit - '0';
      magic = true;
      if (h.format == 1 || h.format == 4) maximum = true;
    } else if (c == '#') {
      do {
        in.Advance();
        if (in.Peek() < 0) return "the data end inside a comment of the header";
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
  return nullptr;
}

template <typename R, void (*Error)(void)>
struct TwinForms {
  using Pixel = PixelOf<R>;
  using Ops = Twin<R, Error>;

  // Netpbm reading, shared by the file and memory readers of both modules; WHAT names the data
  // in the reasons (the file's name, or the parser's).
  template <typename Bytes>
  static R *ReadPNM(Bytes &in, const char *what) {
    Header h;
    const char *problem = ReadHeader(in, h);
    if (problem != nullptr || h.width == 0 || h.height == 0) {
      if (problem != nullptr) {
        REASONSet("%s: %s", what, problem);
      } else {
        REASONSet("%s: the header says %lld x %lld: a side of 0", what, static_cast<long long>(h.width),
                  static_cast<long long>(h.height));
      }
      Error();
      return nullptr;
    }
    R *r = Ops::Make(h.width, h.height, what);
    if (r == nullptr) return nullptr;
    const int64_t read = DecodePNM(in, h.format, r);
    if (read >= 0 && h.format <= 3) {
      REASONSet("%s: the header says %d x %d but the raster ends after %lld of its %lld pixels", what,
                r->width, r->height, static_cast<long long>(read), static_cast<long long>(CountOf(r)));
      Ops::Free(&r);
      Error();
    } else if (read >= 0) {
      // Not a failure: the missing bytes read with every bit set, as they always have.
      REASONSet("%s: the header says %d x %d but the raster ends after %lld bytes", what, r->width, r->height,
                static_cast<long long>(read));
    }
    return r;
  }

  // Fills R's pixels from the raster. -1 when the raster was whole; else where it ended: the
  // pixels read of a plain raster (and the reader fails), the bytes read of a raw one, whose
  // missing bytes read as -1 and so fill the rest with all bits set.
  template <typename Bytes>
  static int64_t DecodePNM(Bytes &in, int format, R *r) {
    using S = Samples<Pixel>;
    const int64_t count = static_cast<int64_t>(CountOf(r));
    Pixel *out = r->pixels;
    switch (format) {
    case 1:
      // One digit per pixel: "101" is three pixels.
      for (int64_t i = 0; i < count; i++) {
        int c = in.Peek();
        for (; !IsDigit(c); c = in.Peek()) {
          if (c < 0) return i;
          in.Advance();
        }
        in.Advance();
        out[i] = S::Bit(c != '0');
      }
      return -1;
    case 2:
      for (int64_t i = 0; i < count; i++) {
        Number v;
        if (!ReadSample(in, v)) return i;
        out[i] = S::Grey(v.value);
      }
      return -1;
    case 3:
      for (int64_t i = 0; i < count; i++) {
        Number v[3];
        for (Number &n : v) {
          if (!ReadSample(in, n)) return i;
        }
        out[i] = S::Rgb(v[0].value, v[1].value, v[2].value);
      }
      return -1;
    case 4:
      // Files start every row on a fresh byte; memory takes the raster as one bit stream, one
      // row of every pixel (a width rounded to a multiple of 8 starts every row on a fresh
      // byte too, but a width read before the magic is not rounded).
      return DecodeBits(in, out, count, Bytes::kMemory ? count : r->width);
    case 5:
      return DecodeRaw<1>(in, out, count);
    default:
      return DecodeRaw<3>(in, out, count);
    }
  }

  // The raw grey (BYTES 1) or colour (BYTES 3) raster of COUNT pixels, whole pixels at a time
  // from what the source has at hand. A pixel cut by the end of a block is read byte by byte;
  // once the data end, every later byte would read as -1, so the rest is filled at once. -1
  // when every byte was there, else the bytes read.
  template <int kBytes, typename Bytes>
  static int64_t DecodeRaw(Bytes &in, Pixel *out, int64_t count) {
    using S = Samples<Pixel>;
    int64_t i = 0;
    int64_t read = -1; // the bytes read, once the data ended inside a pixel
    while (i < count && read < 0) {
      size_t available = 0;
      const uint8_t *bytes = in.Window(available);
      if (available == 0) break;
      const int64_t whole = std::min(count - i, static_cast<int64_t>(available / kBytes));
      if (whole == 0) {
        if constexpr (kBytes == 1) {
          out[i++] = S::Grey(in.Next());
        } else {
          int channel[3];
          for (int &c : channel) c = in.Next();
          out[i++] = S::Rgb(channel[0], channel[1], channel[2]);
          if (channel[2] < 0) read = (i - 1) * kBytes + (channel[0] >= 0) + (channel[1] >= 0);
        }
        continue;
      }
      Pixel *to = out + i;
      if constexpr (kBytes == 1) {
        for (int64_t k = 0; k < whole; k++) to[k] = S::GreyByte(bytes[k]);
      } else {
        for (int64_t k = 0; k < whole; k++)
          to[k] = S::RgbBytes(bytes[3 * k], bytes[3 * k + 1], bytes[3 * k + 2]);
      }
      in.Skip(static_cast<size_t>(whole * kBytes));
      i += whole;
    }
    if (i >= count) return read;
    std::fill(out + i, out + count, kBytes == 1 ? S::Grey(-1) : S::Rgb(-1, -1, -1));
    return read >= 0 ? read : i * kBytes;
  }

  // A raw bitmap of COUNT pixels in rows of ROW pixels, each row starting on a fresh byte, the
  // most significant bit first. Once the data end, every later byte reads as -1, all bits set.
  // -1 when every byte was there, else the bytes read.
  template <typename Bytes>
  static int64_t DecodeBits(Bytes &in, Pixel *out, int64_t count, int64_t row) {
    using S = Samples<Pixel>;
    const int64_t rowbytes = (row + 7) / 8;
    for (int64_t start = 0; start < count; start += row) {
      int64_t c = 0;
      while (c < row) {
        size_t available = 0;
        const uint8_t *bytes = in.Window(available);
        if (available == 0) {
          std::fill(out + start + c, out + count, S::Bit(true));
          return start / row * rowbytes + c / 8;
        }
        const int64_t n = std::min(static_cast<int64_t>(available), (row - c + 7) / 8);
        for (int64_t b = 0; b < n; b++) {
          const int64_t bits = std::min<int64_t>(8, row - c);
          for (int64_t k = 0; k < bits; k++) out[start + c + k] = S::Bit(((bytes[b] >> (7 - k)) & 1) != 0);
          c += bits;
        }
        in.Skip(static_cast<size_t>(n));
      }
    }
    return -1;
  }

  static R *LoadPNM(const char *name) {
    if (name == nullptr) {
      REASONSet("%sLoadPNM: no file name", Names<Pixel>::kModule);
      Error();
      return nullptr;
    }
    std::FILE *file = std::fopen(name, "rb");
    if (file == nullptr) {
      REASONSetSystem(errno, "%s", name);
      Error();
      return nullptr;
    }
    alignas(64) uint8_t buffer[kFileBlock];
    FileBytes in{file, buffer, sizeof buffer};
    R *r = ReadPNM(in, name);
    // A read error looks like the end of the data to the decoder; the system's reason is the
    // one to give (a folder, a failing disk).
    if (in.error != 0) {
      REASONSetSystem(in.error, "%s", name);
      if (r != nullptr) Error();
    }
    std::fclose(file);
    return r;
  }

  static R *ParsePNM(const void *data, int32_t size) {
    if (data == nullptr || size < 0) {
      REASONSet("%sParsePNM: %s", Names<Pixel>::kModule, data == nullptr ? "no data" : "a negative size");
      Error();
      return nullptr;
    }
    char what[32];
    std::snprintf(what, sizeof what, "%sParsePNM", Names<Pixel>::kModule);
    MemoryBytes in{static_cast<const uint8_t *>(data), size};
    return ReadPNM(in, what);
  }

  // Writes HEADER (a format taking width and height) and the raw bytes of every pixel, a block
  // at a time, through a temporary beside the file (core/save.h). 1 when the file is whole and
  // in place; otherwise the reason, the error print and 0, and the old file is as it was.
  static uint8_t Save(const R *r, const char *name, const char *header, const char *operation) {
    if (r == nullptr || r->pixels == nullptr || name == nullptr || r->width <= 0 || r->height <= 0) {
      if (r == nullptr || r->pixels == nullptr) {
        REASONSet("%s: no %s", operation, Names<Pixel>::kKind);
      } else if (name == nullptr) {
        REASONSet("%s: no file name", operation);
      } else {
        REASONSet("%s: the %s is %d x %d: a netpbm file has no side of 0", name, Names<Pixel>::kKind,
                  r->width, r->height);
      }
      Error();
      return 0;
    }
    Raw raw{r, header};
    if (!SAVEFile(name, WriteRaw, &raw)) {
      Error();
      return 0;
    }
    return 1;
  }

  struct Raw {
    const R *r;
    const char *header;
  };

  static uint8_t WriteRaw(std::FILE *file, void *context) {
    const R *r = static_cast<Raw *>(context)->r;
    const char *header = static_cast<Raw *>(context)->header;
    using S = Samples<Pixel>;
    alignas(64) uint8_t block[kFileBlock];
    // The header is a few dozen bytes: two numbers of at most 11 characters and a short format.
    size_t used = static_cast<size_t>(
        std::snprintf(reinterpret_cast<char *>(block), sizeof block, header, r->width, r->height));
    bool written = true;
    const Pixel *pixel = r->pixels;
    size_t left = CountOf(r);
    while (written && (left > 0 || used > 0)) {
      const size_t take = std::min(left, (sizeof block - used) / S::kRawBytes);
      S::ToRaw(pixel, take, block + used);
      used += take * S::kRawBytes;
      pixel += take;
      left -= take;
      written = std::fwrite(block, 1, used, file) == used;
      used = 0;
    }
    return written ? 1 : 0;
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
    char what[32];
    std::snprintf(what, sizeof what, "%sFromASCII", name);
    if (text == nullptr) {
      REASONSet("%s: no text", what);
      Error();
      return nullptr;
    }
    int32_t at = 0;
    for (const char *mark : {name, "{", "P3\n"}) {
      int32_t found = FindText(text + at, mark);
      if (found == 0) {
        REASONSet("%s: no \"%s\" in the text%s", what, mark[0] == 'P' ? "P3\\n" : mark,
                  mark == name ? "" : " after it");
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
    R *r = Ops::Make(SizeOf(w), SizeOf(h), what);
    if (r == nullptr) return nullptr;
    const size_t count = CountOf(r);
    for (size_t i = 0; i < count; i++) {
      Number v[3];
      for (Number &n : v) {
        if (!ReadSample(in, n)) {
          REASONSet("%s: the text says %d x %d but ends after %zu of its %zu pixels", what, r->width,
                    r->height, i, count);
          Ops::Free(&r);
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
