// pcmconvert: converts headerless PCM from one sample format to another.
//
//   pcmconvert IN FORMAT OUT FORMAT
//
// Read formats: s8 u8 s16le s16be u16le u16be; written formats: s8 s16le s16be s24le s24be s32le
// s32be. Values keep their loudness: everything read is scaled to the 16-bit range, and written
// widths other than 16 are scaled from it. Channels pass through interleaved as they are.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "audio/sample.h"

static const char usage[] =
    "usage: pcmconvert IN s8|u8|s16le|s16be|u16le|u16be OUT s8|s16le|s16be|s24le|s24be|s32le|s32be\n";

struct Format {
  const char *name;
  int32_t width; // bits per value
  char order;    // 'l' low byte first, 'b' high byte first
  char sign;     // 's' signed, 'u' unsigned (read only)
};

static const Format formats[] = {
    {"s8", 8, 'l', 's'},     {"u8", 8, 'l', 'u'},     {"s16le", 16, 'l', 's'}, {"s16be", 16, 'b', 's'},
    {"u16le", 16, 'l', 'u'}, {"u16be", 16, 'b', 'u'}, {"s24le", 24, 'l', 's'}, {"s24be", 24, 'b', 's'},
    {"s32le", 32, 'l', 's'}, {"s32be", 32, 'b', 's'},
};

// The format called NAME, or null; reading takes the 8 and 16-bit ones, writing the signed ones.
static const Format *Find(const char *name, bool reading) {
  for (const Format &f : formats) {
    if (std::strcmp(f.name, name) != 0) continue;
    if (reading ? f.width <= 16 : f.sign == 's') return &f;
  }
  return nullptr;
}

int main(int argc, char **argv) {
  const Format *from = argc == 5 ? Find(argv[2], true) : nullptr;
  const Format *to = argc == 5 ? Find(argv[4], false) : nullptr;
  if (!from || !to) return std::fputs(usage, stderr), 2;
  std::FILE *in = std::fopen(argv[1], "rb");
  if (!in) return std::fprintf(stderr, "pcmconvert: %s: %s\n", argv[1], std::strerror(errno)), 1;
  SAMPLE *sample = SAMPLEReadRaw(in, from->width, from->order, from->sign);
  bool failed = std::ferror(in);
  std::fclose(in);
  if (!sample || failed) {
    SAMPLEFree(&sample);
    return std::fprintf(stderr, "pcmconvert: %s: cannot read\n", argv[1]), 1;
  }
  // The writer stores values at its own scale; move them from the 16-bit range to the target's.
  if (to->width == 8) SAMPLEShiftRight(sample, 8);
  if (to->width == 24) SAMPLEShiftLeft(sample, 8);
  if (to->width == 32) SAMPLEShiftLeft(sample, 16);
  std::FILE *out = std::fopen(argv[3], "wb");
  if (!out) {
    SAMPLEFree(&sample);
    return std::fprintf(stderr, "pcmconvert: %s: %s\n", argv[3], std::strerror(errno)), 1;
  }
  SAMPLEWriteRaw(sample, out, to->width, to->order);
  SAMPLEFree(&sample);
  if (std::fclose(out) != 0) return std::fprintf(stderr, "pcmconvert: %s: cannot write\n", argv[3]), 1;
  return 0;
}
