// SAMPLE's text form and raw PCM streams, the forms a sample takes outside the program; the
// operations on samples are in sample.cpp. Beside the header, only the two private helpers of
// audio/sample_private.h are shared with it.
#include "audio/sample.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/sample_private.h"
#include "core/reason.h"

using vorn::audio::HasStorage;
using vorn::audio::NewWithStorage;

// ---- Text form

namespace {

// Characters of VALUE in decimal, with its sign.
size_t DecimalWidth(int32_t value) {
  size_t width = value < 0 ? 2 : 1;
  for (uint32_t rest = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
       rest >= 10; rest /= 10) {
    width++;
  }
  return width;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

} // namespace

char *SAMPLEToASCII(const SAMPLE *sample) {
  if (!HasStorage(sample)) {
    SAMPLEError();
    return nullptr;
  }
  static const char header[] = "SAMPLE{";
  static const char trailer[] = "}\n";
  if (sample->length == 0) {
    auto *text = static_cast<char *>(std::calloc(sizeof "SAMPLE{}\n", 1));
    if (text == nullptr) {
      SAMPLEError();
      return nullptr;
    }
    std::memcpy(text, "SAMPLE{}\n", sizeof "SAMPLE{}\n");
    return text;
  }
  size_t size = (sizeof header - 1) + DecimalWidth(sample->length) + 1 + (sizeof trailer - 1) + 1;
  for (int32_t i = 0; i < sample->length; i++) size += DecimalWidth(sample->values[i]) + 1;
  auto *text = static_cast<char *>(std::calloc(size, 1));
  if (text == nullptr) {
    SAMPLEError();
    return nullptr;
  }
  char *at = text;
  at += std::snprintf(at, size, "%s%ld\n", header, static_cast<long>(sample->length));
  for (int32_t i = 0; i < sample->length; i++) {
    at += std::snprintf(at, size - static_cast<size_t>(at - text), "%ld\n",
                        static_cast<long>(sample->values[i]));
  }
  std::memcpy(at, trailer, sizeof trailer);
  return text;
}

SAMPLE *SAMPLEFromASCII(const char *text) {
  if (text == nullptr) {
    REASONSet("SAMPLEFromASCII: no text");
    SAMPLEError();
    return nullptr;
  }
  const char *at = std::strstr(text, "SAMPLE");
  if (at != nullptr) at = std::strchr(at, '{');
  if (at == nullptr) {
    REASONSet("SAMPLEFromASCII: no \"%s\" in the text", std::strstr(text, "SAMPLE") ? "{" : "SAMPLE");
    SAMPLEError();
    return nullptr;
  }
  while (*at != '\0' && !IsDigit(*at) && *at != '}') at++;
  if (*at == '}') return NewWithStorage(); // the empty form "SAMPLE{}"
  if (*at == '\0') {
    REASONSet("SAMPLEFromASCII: the text ends before the count");
    SAMPLEError();
    return nullptr;
  }
  int64_t count = 0;
  for (; IsDigit(*at); at++) {
    count = count * 10 + (*at - '0');
    if (count > INT32_MAX) {
      REASONSet("SAMPLEFromASCII: a count above 2147483647");
      SAMPLEError();
      return nullptr;
    }
  }
  SAMPLE *sample = NewWithStorage();
  if (sample == nullptr) return nullptr;
  if (count == 0) SAMPLEError(); // the capacity cannot be set to 0 and stays at its default
  const auto n = static_cast<int32_t>(count);
  // The storage grows as numbers are actually read, so a text that only claims a large count
  // costs no more than the numbers it holds.
  for (int32_t i = 0; i < n; i++) {
    while (*at != '\0' && *at != '-' && !IsDigit(*at)) at++;
    if (*at == '\0' || sample->values == nullptr) {
      if (*at == '\0') {
        REASONSet("SAMPLEFromASCII: the text says %d values but ends after %d", n, i);
      } else {
        REASONSetSystem(ENOMEM, "SAMPLEFromASCII: cannot hold the values");
      }
      SAMPLEError();
      SAMPLEFree(&sample);
      return nullptr;
    }
    const bool negative = *at == '-';
    if (negative) at++;
    uint32_t magnitude = 0;
    for (; IsDigit(*at); at++) magnitude = magnitude * 10u + static_cast<uint32_t>(*at - '0');
    if (i == sample->capacity) {
      const int64_t doubled = 2 * static_cast<int64_t>(sample->capacity);
      SAMPLESetCapacity(sample, doubled < n ? static_cast<int32_t>(doubled) : n);
      if (i == sample->capacity) {
        REASONSetSystem(ENOMEM, "SAMPLEFromASCII: cannot hold %d values", n);
        SAMPLEFree(&sample);
        return nullptr;
      }
    }
    sample->values[i] = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    sample->length = i + 1;
  }
  // Like a sample sized to its count up front: the capacity is the count.
  if (n > 0 && sample->capacity != n) {
    SAMPLESetCapacity(sample, n);
    if (sample->capacity != n) {
      REASONSetSystem(ENOMEM, "SAMPLEFromASCII: cannot hold %d values", n);
      SAMPLEFree(&sample);
      return nullptr;
    }
  }
  return sample;
}

// ---- Raw streams

namespace {

// Raw streams move a block at a time through a buffer of this size on the stack: a stdio call
// per byte takes the stream's lock each time once the process has had a second thread.
constexpr size_t kStreamBlock = 16384;

// The bytes of a stream read ahead a block at a time; Next gives -1 at the end (or a read
// error), and once a read gives nothing the stream is not asked again.
struct StreamBytes {
  std::FILE *stream;
  uint8_t *buffer;
  size_t at = 0;
  size_t end = 0;
  bool ended = false;
  int Next() {
    if (at == end && !ended) {
      at = 0;
      end = std::fread(buffer, 1, kStreamBlock, stream);
      ended = end == 0;
    }
    return at < end ? buffer[at++] : -1;
  }
};

} // namespace

SAMPLE *SAMPLEReadRaw(std::FILE *stream, int32_t width, char order, char sign) {
  if (stream == nullptr || (width != 8 && width != 16) || (order != 'b' && order != 'l') ||
      (sign != 's' && sign != 'u')) {
    if (stream == nullptr) {
      REASONSet("SAMPLEReadRaw: no stream");
    } else {
      REASONSet("SAMPLEReadRaw: %d-bit, '%c', '%c' is no raw format (8 or 16 bits, 'b' or 'l', 's' or 'u')",
                width, order, sign);
    }
    SAMPLEError();
    return nullptr;
  }
  SAMPLE *sample = SAMPLENew();
  if (sample != nullptr) SAMPLESetCapacity(sample, 1024);
  if (sample == nullptr || sample->capacity != 1024) {
    REASONSetSystem(ENOMEM, "SAMPLEReadRaw: cannot hold a sample");
    if (sample != nullptr) SAMPLEFree(&sample);
    return nullptr;
  }
  alignas(64) uint8_t buffer[kStreamBlock];
  StreamBytes in{stream, buffer};
  for (;;) {
    const int c1 = in.Next();
    if (c1 < 0) break;
    int32_t value;
    if (width == 8) {
      value = sign == 's' ? static_cast<int8_t>(c1) * 256 : c1 * 256 - 32768;
    } else {
      const int c2 = in.Next();
      if (c2 < 0) break; // a last byte without its partner is dropped
      const int32_t u = order == 'l' ? c1 + 256 * c2 : 256 * c1 + c2;
      value = sign == 's' ? static_cast<int16_t>(u) : u - 32768;
    }
    sample->values[sample->length++] = value;
    if (sample->length == sample->capacity) {
      // A stream that cannot be held whole gives nothing rather than a silent truncation.
      if (sample->capacity > INT32_MAX / 2) {
        REASONSet("SAMPLEReadRaw: the stream holds more than a sample may (%d values)", sample->capacity);
        SAMPLEError();
        SAMPLEFree(&sample);
        return nullptr;
      }
      SAMPLESetCapacity(sample, 2 * sample->capacity);
      if (sample->length == sample->capacity) {
        REASONSetSystem(ENOMEM, "SAMPLEReadRaw: cannot hold %lld values", 2LL * sample->capacity);
        SAMPLEFree(&sample);
        return nullptr;
      }
    }
  }
  return sample;
}

namespace {

int32_t Clamp(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : value > high ? high : value;
}

// Puts the COUNT low bytes of VALUE at OUT, the highest first for 'b', else the lowest first.
uint8_t *PutBytes(uint8_t *out, int32_t value, int32_t count, char order) {
  for (int32_t i = 0; i < count; i++) {
    const int32_t byte = order == 'b' ? count - 1 - i : i;
    out[i] = static_cast<uint8_t>((value >> (8 * byte)) & 0xFF);
  }
  return out + count;
}

} // namespace

void SAMPLEWriteRaw(const SAMPLE *sample, std::FILE *stream, int32_t width, char order) {
  if (!HasStorage(sample) || stream == nullptr) {
    SAMPLEError();
    return;
  }
  // At most four bytes a value: a block is flushed while it still has room for one more.
  alignas(64) uint8_t block[kStreamBlock];
  uint8_t *at = block;
  for (int32_t i = 0; i < sample->length; i++) {
    const int32_t v = sample->values[i];
    switch (width) {
    case 8:
      *at++ = static_cast<uint8_t>(Clamp(v, -128, 127) & 0xFF);
      break;
    case 24:
      at = PutBytes(at, Clamp(v, -8388608, 8388607), 3, order);
      break;
    case 32:
      at = PutBytes(at, v == INT32_MIN ? -INT32_MAX : v, 4, order);
      break;
    default:
      at = PutBytes(at, Clamp(v, -32768, 32767), 2, order);
      break;
    }
    if (at > block + kStreamBlock - 4 || i + 1 == sample->length) {
      const size_t used = static_cast<size_t>(at - block);
      // A failed write has set the stream's error indicator for the caller; nothing more goes.
      if (std::fwrite(block, 1, used, stream) != used) return;
      at = block;
    }
  }
}
