// pcmconvert: converts headerless PCM from one sample format to another.
//
//   pcmconvert [--] IN FORMAT OUT FORMAT
//
// Read formats: s8 u8 s16le s16be u16le u16be; written formats: s8 s16le s16be s24le s24be s32le
// s32be. Values keep their loudness: everything read is scaled to the 16-bit range, and written
// widths other than 16 are scaled from it. Channels pass through interleaved as they are. A
// trailing byte that does not make a whole 16-bit value is dropped, with a warning. IN "-" is
// standard input and OUT "-" standard output, as for the usual tools (./- is a file called "-").
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "audio/sample.h"
#include "core/save.h"
#include "options.h"

static const char usage[] =
    "usage: pcmconvert [--] IN s8|u8|s16le|s16be|u16le|u16be OUT s8|s16le|s16be|s24le|s24be|s32le|s32be\n";
static const char help[] =
    "Converts headerless PCM: reads IN in the first format, writes OUT in the second. Values keep\n"
    "their loudness (everything is scaled through the 16-bit range); channels pass through\n"
    "interleaved as they are; a trailing odd byte of 16-bit input is dropped, with a warning.\n"
    "IN - reads standard input, OUT - writes standard output.\n"
    "-- ends the options, for a file name that begins with '-'.\n";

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

// Says that OUT could not be written, for the errno value ERROR (0: none known); the exit
// status for it. The failed save left nothing to remove.
static int Unwritten(const char *out, int error) {
  std::fprintf(stderr, "pcmconvert: cannot write %s: %s\n", out,
               error ? std::strerror(error) : "the write failed");
  return 1;
}

int main(int argc, char **argv) {
  if (!PROCESSOpenStandard()) return 1; // before anything is opened
  // Past a file-size limit a write fails with its reason instead of the signal ending the run.
  std::signal(SIGXFSZ, SIG_IGN);
  EXAMPLEARGS args = {"pcmconvert", usage, help, 0, false};
  if (int status = ExampleOptions(argc, argv, &args); status >= 0) return status;
  const int count = argc - args.first;
  char **words = argv + args.first;
  if (count != 4)
    return Refuse("needs IN, its format, OUT and its format; %s",
                  count < 4 ? "not all are given" : "more are given");
  const char *inname = words[0], *outname = words[2];
  if (int status = ExampleFileName(args, inname)) return status;
  if (int status = ExampleFileName(args, outname)) return status;
  const Format *from = Find(words[1], true);
  const Format *to = Find(words[3], false);
  if (!from) return Refuse("'%s' is no format to read: s8 u8 s16le s16be u16le u16be", words[1]);
  if (!to) return Refuse("'%s' is no format to write: s8 s16le s16be s24le s24be s32le s32be", words[3]);
  // "-" is standard input or output, as for the usual tools; ./- is a file called "-".
  const bool fromstdin = std::strcmp(inname, "-") == 0, tostdout = std::strcmp(outname, "-") == 0;
  if (tostdout && PROCESSWasClosed(1))
    return std::fprintf(stderr, "pcmconvert: cannot write to standard output: %s\n", std::strerror(EBADF)), 1;
  std::FILE *in = fromstdin ? stdin : std::fopen(inname, "rb");
  if (!in) return std::fprintf(stderr, "pcmconvert: %s: %s\n", inname, std::strerror(errno)), 1;
  struct stat info;
  if (fstat(fileno(in), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(in);
    return std::fprintf(stderr, "pcmconvert: %s: %s\n", inname, std::strerror(EISDIR)), 1;
  }
  errno = 0;
  SAMPLE *sample = SAMPLEReadRaw(in, from->width, from->order, from->sign);
  const int error = std::ferror(in) ? errno : 0;
  if (!fromstdin) std::fclose(in);
  if (!sample || error) {
    SAMPLEFree(&sample);
    return std::fprintf(stderr, "pcmconvert: %s: cannot read: %s\n", inname,
                        error ? std::strerror(error) : "out of memory"),
           1;
  }
  // The reader takes whole values only.
  const long long size = S_ISREG(info.st_mode) ? static_cast<long long>(info.st_size) : -1;
  const int width = from->width / 8;
  if (size >= 0 && size % width != 0)
    std::fprintf(stderr,
                 "pcmconvert: warning: %s: its %lld byte%s end%s %lld byte%s into a %d-bit value, "
                 "which is dropped\n",
                 inname, size, size == 1 ? "" : "s", size == 1 ? "s" : "", size % width,
                 size % width == 1 ? "" : "s", from->width);
  // The writer stores values at its own scale; move them from the 16-bit range to the target's.
  if (to->width == 8) SAMPLEShiftRight(sample, 8);
  if (to->width == 24) SAMPLEShiftLeft(sample, 8);
  if (to->width == 32) SAMPLEShiftLeft(sample, 16);
  // Standard output takes the bytes as they come. A named OUT is written through a temporary
  // beside it and put in place when whole (core/save.h): a write that fails leaves an old OUT as
  // it was and nothing else, so nothing is removed here.
  errno = 0;
  SAVEFILE *save = tostdout ? nullptr : SAVEOpen(outname);
  std::FILE *out = tostdout ? stdout : save != nullptr ? save->file : nullptr;
  if (!out) {
    SAMPLEFree(&sample);
    return std::fprintf(stderr, "pcmconvert: cannot write %s: %s\n", outname, std::strerror(errno)), 1;
  }
  // The writer leaves a failed write in the stream's error indicator, and the flush may fail
  // in turn when its last bytes find no room.
  errno = 0;
  SAMPLEWriteRaw(sample, out, to->width, to->order);
  const bool written = !std::ferror(out);
  int failure = written ? 0 : errno;
  SAMPLEFree(&sample);
  if (!tostdout) {
    errno = failure;
    return SAVEClose(&save, written) ? 0 : Unwritten(outname, errno);
  }
  const bool flushed = std::fflush(out) == 0;
  if (failure == 0 && !flushed) failure = errno;
  if (!written || !flushed)
    return std::fprintf(stderr, "pcmconvert: cannot write to standard output: %s\n",
                        failure ? std::strerror(failure) : "the write failed"),
           1;
  return 0;
}
