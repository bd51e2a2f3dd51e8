// pnmturn: reads a netpbm image (P1 to P6), turns and resizes it, and writes it as P6.
//
//   pnmturn [--] IN OUT [turn DEGREES] [size WIDTH HEIGHT] ...
//
// The steps run in the order given. "turn" rotates counterclockwise as seen on screen into a
// canvas about 1.414 times as wide and as high (the corners stay black; a long, narrow picture
// turned far loses its ends); "size" resamples to WIDTH x HEIGHT, nearest neighbour. Without
// steps the image is only converted to P6.
//
// The library takes samples as they are: a file whose maximum is not 255 keeps its numbers
// (a 16-bit file comes out garbled), and a raw raster that ends early reads as white. pnmturn
// reads the header itself to warn of both.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "options.h"
#include "raster/img.h"
#include "raster/img_draw.h"

// The rotation sizes its canvas with 32-bit products of the side length.
static const int32_t maxturn = 23173;
static const int32_t maxsize = 16384;
static const int32_t maxsteps = 64;

static const char usage[] = "usage: pnmturn [--] IN.pnm OUT.ppm [turn DEGREES] [size WIDTH HEIGHT] ...\n";
static const char help[] =
    "Reads a netpbm image (P1 to P6), runs the steps in the order given and writes a P6 image.\n"
    "  turn DEGREES         turn counterclockwise, -3600 to 3600 degrees, into a canvas about\n"
    "                       1.414 times as wide and as high\n"
    "  size WIDTH HEIGHT    resample to WIDTH x HEIGHT (1 to 16384 each), nearest neighbour\n"
    "-- ends the options, for a file name that begins with '-'.\n";

struct Step {
  char kind; // 't' turn, 's' size
  int32_t degrees, width, height;
};

// Says what is wrong with the command line, then the usage; the exit status for it.
static int Refuse(const char *format, const char *a, const char *b = "", const char *c = "") {
  std::fprintf(stderr, "pnmturn: ");
  std::fprintf(stderr, format, a, b, c);
  std::fprintf(stderr, "\n%s", usage);
  return 2;
}

// A whole decimal argument within LOW..HIGH into *OUT: null, or else the reason.
static const char *Number(const char *text, long low, long high, int32_t *out) {
  static char reason[64];
  char *end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') {
    std::snprintf(reason, sizeof reason, "must be a whole number from %ld to %ld", low, high);
  } else if (value < low || value > high) {
    std::snprintf(reason, sizeof reason, "must be %ld or %s", value < low ? low : high,
                  value < low ? "more" : "less");
  } else {
    *out = static_cast<int32_t>(value);
    return nullptr;
  }
  return reason;
}

// The steps in ARGV from index 2 on, all checked before anything is read; the usage status on a
// bad one.
static int ParseSteps(int argc, char **argv, Step *steps, int32_t *count) {
  for (int i = 2; i < argc;) {
    const char *word = argv[i];
    if (*count == maxsteps) return Refuse("more than %s steps", "64");
    Step &step = steps[(*count)++];
    if (!std::strcmp(word, "turn")) {
      if (i + 1 >= argc) return Refuse("turn: needs DEGREES", "");
      const char *why = Number(argv[i + 1], -3600, 3600, &step.degrees);
      if (why) return Refuse("turn %s: the angle in degrees %s", argv[i + 1], why);
      step.kind = 't';
      i += 2;
    } else if (!std::strcmp(word, "size")) {
      if (i + 2 >= argc) return Refuse("size: needs WIDTH and HEIGHT", "");
      const char *why = Number(argv[i + 1], 1, maxsize, &step.width);
      if (why) return Refuse("size %s %s: the width %s", argv[i + 1], argv[i + 2], why);
      why = Number(argv[i + 2], 1, maxsize, &step.height);
      if (why) return Refuse("size %s %s: the height %s", argv[i + 1], argv[i + 2], why);
      step.kind = 's';
      i += 3;
    } else {
      return Refuse("'%s' is no step: turn DEGREES or size WIDTH HEIGHT", word);
    }
  }
  return 0;
}

// What a netpbm file holds, read as the library's reader reads it: magic, width, height and
// maximum (none in P1 and P4) with blanks and '#' comments between, and the byte that ends the
// last number before the raster; then, for the plain formats, the raster's values counted.
struct Contents {
  int format = 0;            // 1 to 6; 0 when the file has no netpbm magic
  int fields = 0;            // header numbers read: 2 (P1, P4) or 3 make a whole header
  long value[3] = {0, 0, 0}; // width, height, maximum
  long start = 0;            // where the raster begins
  long long size = -1;       // the file's bytes; -1 when they cannot be told
  long long values = 0;      // plain formats: the raster values there, up to those asked for
  long long above = 0;       // plain formats: values above the maximum
  long first = 0;            // the first of those
};

static int Fields(int format) {
  return format == 1 || format == 4 ? 2 : 3;
}

// The values a plain raster of the header's size holds: one per pixel, three in P3.
static long long Wanted(const Contents &c) {
  return static_cast<long long>(c.value[0]) * c.value[1] * (c.format == 3 ? 3 : 1);
}

// The bytes a raw raster (P4 to P6) of the header's size holds.
static long long RasterBytes(const Contents &c) {
  const long long width = c.value[0], height = c.value[1];
  if (c.format == 4) return (width + 7) / 8 * height;
  return width * height * (c.format == 6 ? 3 : 1) * (c.value[2] > 255 ? 2 : 1);
}

static Contents Read(const char *name) {
  Contents got;
  std::FILE *file = std::fopen(name, "rb");
  if (!file) return got;
  int c = std::fgetc(file);
  while (c != EOF && (got.format == 0 || got.fields < Fields(got.format))) {
    if (c < '!' || c > '~') {
      c = std::fgetc(file);
    } else if (c == 'P' && got.format == 0) {
      c = std::fgetc(file);
      if (c < '1' || c > '6') break;
      got.format = c - '0';
      c = std::fgetc(file);
    } else if (c == '#') {
      while (c != EOF && c != '\n') c = std::fgetc(file);
      c = std::fgetc(file);
    } else if (got.format == 0) {
      break;
    } else {
      long n = 0;
      for (; c >= '0' && c <= '9'; c = std::fgetc(file)) n = n < 100000000 ? n * 10 + (c - '0') : n;
      if (got.fields < 3) got.value[got.fields++] = n; // a number no field takes is stepped over
      c = std::fgetc(file);                            // the byte that ended the number
    }
  }
  got.start = std::ftell(file) - (c == EOF ? 0 : 1);
  const bool plain = got.format >= 1 && got.format <= 3 && got.fields == Fields(got.format);
  // P1 packs its bits without blanks: each digit is a value. P2 and P3 values are numbers.
  while (plain && c != EOF && got.values < Wanted(got)) {
    if (c == '#') {
      while (c != EOF && c != '\n') c = std::fgetc(file);
    } else if (c >= '0' && c <= '9') {
      long n = 0;
      int digits = 0;
      for (; c >= '0' && c <= '9' && (got.format != 1 || digits == 0); c = std::fgetc(file), digits++)
        n = n < 100000000 ? n * 10 + (c - '0') : n;
      got.values++;
      if (got.format != 1 && n > got.value[2] && got.above++ == 0) got.first = n;
      continue;
    } else if (c >= '!' && c <= '~') {
      break; // not a value: the reader stops here too
    }
    c = std::fgetc(file);
  }
  struct stat info;
  if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode))
    got.size = static_cast<long long>(info.st_size);
  std::fclose(file);
  return got;
}

static const char *Plural(long long n) {
  return n == 1 ? "" : "s";
}

// Why the reader refused NAME, as far as its contents tell.
static void SayWhyUnread(const char *name) {
  const Contents c = Read(name);
  const long width = c.value[0], height = c.value[1];
  if (c.format == 0) {
    std::fprintf(stderr, "pnmturn: %s: not a netpbm image (P1 to P6)\n", name);
  } else if (c.fields < Fields(c.format)) {
    std::fprintf(stderr, "pnmturn: %s: the header is cut short: the file ends after %lld byte%s\n", name,
                 c.size, Plural(c.size));
  } else if (width == 0 || height == 0) {
    std::fprintf(stderr, "pnmturn: %s: the header says %ld x %ld; a picture is at least 1 x 1\n", name, width,
                 height);
  } else if (c.format <= 3 && c.values < Wanted(c)) {
    std::fprintf(
        stderr,
        "pnmturn: %s: the header says %ld x %ld but the file ends after %lld byte%s, with %lld of its "
        "%lld values\n",
        name, width, height, c.size, Plural(c.size), c.values, Wanted(c));
  } else if (c.format >= 4 && c.size - c.start < RasterBytes(c)) {
    // A raw raster that ends early is read, its missing bytes as white, unless the picture is
    // too large to be made at all.
    std::fprintf(stderr, "pnmturn: %s: the header says %ld x %ld but the file ends after %lld byte%s\n", name,
                 width, height, c.size, Plural(c.size));
  } else {
    std::fprintf(stderr, "pnmturn: %s: a picture of %ld x %ld is too large to read\n", name, width, height);
  }
}

// Warns of what the library's reader takes as it comes: a maximum other than 255, plain values
// above the maximum and a raw raster shorter than the header says.
static void Inspect(const char *name) {
  const Contents c = Read(name);
  if (c.format == 0 || c.fields < 2 || c.size < 0) return;
  const long width = c.value[0], height = c.value[1], maximum = c.value[2];
  if (c.format != 1 && c.format != 4 && maximum != 255) {
    std::fprintf(stderr,
                 "pnmturn: warning: %s: the maximum value is %ld, not 255; samples are taken as they are%s\n",
                 name, maximum, maximum > 255 ? ", so a 16-bit file comes out garbled" : " (not scaled)");
  }
  if (c.above > 0) {
    std::fprintf(
        stderr, "pnmturn: warning: %s: %lld value%s above the maximum %ld (the first is %ld); taken as %s\n",
        name, c.above, c.above == 1 ? " is" : "s are", maximum, c.first, c.above == 1 ? "it is" : "they are");
  }
  if (c.format < 4) return;
  const long long raster = RasterBytes(c);
  const long long have = c.size - c.start;
  if (have < raster) {
    const long long missing = raster - have;
    std::fprintf(
        stderr,
        "pnmturn: warning: %s: the raster is %lld byte%s short of %ld x %ld; the rest reads as white\n", name,
        missing, Plural(missing), width, height);
  }
}

// Writes IMAGE to NAME as P6. The writer checks every write and puts the file in place only
// when it is whole: after a failure (a full disk, a file-size limit) the old file is as it was
// and nothing else is left, so there is nothing to remove here; one line says why.
static bool Save(const IMG *image, const char *name) {
  // A file that may not be written is left alone, and said so as before.
  if (access(name, F_OK) == 0 && access(name, W_OK) != 0) {
    std::fprintf(stderr, "pnmturn: cannot write %s: %s\n", name, std::strerror(errno));
    return false;
  }
  errno = 0;
  if (IMGSavePPM(image, name)) return true;
  const int error = errno;
  std::fprintf(stderr, "pnmturn: cannot write %s: %s\n", name,
               error ? std::strerror(error) : "the write failed");
  return false;
}

int main(int argc, char **argv) {
  if (!PROCESSOpenStandard()) return 1; // before anything is opened
  // Past a file-size limit a write fails with its reason instead of the signal ending pnmturn.
  std::signal(SIGXFSZ, SIG_IGN);
  EXAMPLEARGS args = {"pnmturn", usage, help, 0, false};
  if (int status = ExampleOptions(argc, argv, &args); status >= 0) return status;
  // From here on: IN, OUT, then the steps.
  const int words = argc - args.first;
  char **word = argv + args.first;
  if (words < 2)
    return Refuse(words < 1 ? "needs IN and OUT" : "needs OUT after %s", words < 1 ? "" : word[0]);
  const char *in = word[0], *out = word[1];
  if (int status = ExampleFileName(args, in)) return status;
  if (int status = ExampleFileName(args, out)) return status;
  if (int status = ExampleNoDash(args, in, "IN")) return status;
  if (int status = ExampleNoDash(args, out, "OUT")) return status;
  Step steps[maxsteps];
  int32_t count = 0;
  if (int status = ParseSteps(words, word, steps, &count)) return status;

  std::FILE *probe = std::fopen(in, "rb");
  if (!probe) return std::fprintf(stderr, "pnmturn: %s: %s\n", in, std::strerror(errno)), 1;
  struct stat kind;
  const bool folder = fstat(fileno(probe), &kind) == 0 && S_ISDIR(kind.st_mode);
  std::fclose(probe);
  if (folder) return std::fprintf(stderr, "pnmturn: %s: %s\n", in, std::strerror(EISDIR)), 1;
  IMG *image = IMGLoadPNM(in);
  if (!image || !image->pixels) {
    IMGFree(&image);
    SayWhyUnread(in);
    return 1;
  }
  Inspect(in);
  for (int32_t s = 0; s < count; s++) {
    IMG *next = nullptr;
    if (steps[s].kind == 't') {
      if (image->width > maxturn || image->height > maxturn) {
        std::fprintf(stderr,
                     "pnmturn: turn %d: only pictures up to %d pixels a side can be turned, not %d x %d\n",
                     steps[s].degrees, maxturn, image->width, image->height);
        IMGFree(&image);
        return 1;
      }
      // 1024 units make a full turn, and 512 leaves the picture upright.
      next = IMGRotate(image, 512 + steps[s].degrees * 1024 / 360);
    } else {
      const int32_t w = steps[s].width, h = steps[s].height;
      next = IMGNew();
      if (next) IMGResize(next, w, h);
      // A refused resize leaves the new image at its first size, a refused scale leaves it blank:
      // either way there is no picture of the asked size.
      if (next && (next->width != w || next->height != h || !IMGScale(image, next))) IMGFree(&next);
    }
    IMGFree(&image);
    if (!next || !next->pixels) {
      IMGFree(&next);
      return std::fprintf(stderr, "pnmturn: out of memory\n"), 1;
    }
    image = next;
  }
  const bool written = Save(image, out);
  IMGFree(&image);
  return written ? 0 : 1;
}
