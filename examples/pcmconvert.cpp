// pcmconvert: converts headerless PCM from one sample format to another.
//
//   pcmconvert IN FORMAT OUT FORMAT
//
// Read formats: s8 u8 s16le s16be u16le u16be; written formats: s8 s16le s16be s24le s24be s32le
// s32be. Values keep their loudness: everything read is scaled to the 16-bit range, and written
// widths other than 16 are scaled from it. Channels pass through interleaved as they are.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "audio/sample.h"

static const char usage[] =
    "usage: pcmconvert IN s8|u8|s16le|s16be|u16le|u16be OUT s8|s16le|s16be|s24le|s24be|s32le|s32be\n";
static const char help[] =
    "Converts headerless PCM: reads IN in the first format, writes OUT in the second. Values keep\n"
    "their loudness (everything is scaled through the 16-bit range); channels pass through\n"
    "interleaved as they are.\n";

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

// Says what is wrong with the command line, then the usage; the exit status for it.
static int Refuse(const char *format, const char *what) {
  std::fprintf(stderr, "pcmconvert: ");
  std::fprintf(stderr, format, what);
  std::fprintf(stderr, "\n%s", usage);
  return 2;
}

// Says that OUT could not be written, for the errno value ERROR (0: none known), and removes
// what was made of it; the exit status for it.
static int Unwritten(const char *out, int error) {
  std::fprintf(stderr, "pcmconvert: cannot write %s: %s\n", out,
               error ? std::strerror(error) : "the write failed");
  struct stat made;
  if (stat(out, &made) == 0 && S_ISREG(made.st_mode)) std::remove(out);
  return 1;
}

int main(int argc, char **argv) {
  // Past a file-size limit a write fails with its reason instead of the signal ending the run.
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    std::printf("%s%s", usage, help);
    return 0;
  }
  if (argc != 5)
    return Refuse("needs IN, its format, OUT and its format; %s",
                  argc < 5 ? "not all are given" : "more are given");
  const Format *from = Find(argv[2], true);
  const Format *to = Find(argv[4], false);
  if (!from) return Refuse("'%s' is no format to read: s8 u8 s16le s16be u16le u16be", argv[2]);
  if (!to) return Refuse("'%s' is no format to write: s8 s16le s16be s24le s24be s32le s32be", argv[4]);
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
  errno = 0;
  std::FILE *out = std::fopen(argv[3], "wb");
  if (!out) {
    SAMPLEFree(&sample);
    return std::fprintf(stderr, "pcmconvert: cannot write %s: %s\n", argv[3], std::strerror(errno)), 1;
  }
  // The writer leaves a failed write in the stream's error indicator, and the close may fail
  // in turn when its last bytes find no room.
  SAMPLEWriteRaw(sample, out, to->width, to->order);
  int error = std::ferror(out) ? errno : 0;
  SAMPLEFree(&sample);
  const bool closed = std::fclose(out) == 0;
  if (error == 0 && !closed) error = errno;
  if (error != 0 || !closed) return Unwritten(argv[3], error);
  return 0;
}
