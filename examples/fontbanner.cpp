// fontbanner: draws lines of text with the library's built-in 8 x 8 font into a P6 image.
//
//   fontbanner [--] OUT.ppm LINE...
//
// Each LINE is one row of text; the image is 8 pixels per character wide and 8 per line high,
// white where a line is shorter than the longest. The glyphs keep the font's own colours (blue
// letters, coloured marks); every byte draws its glyph, so codes 0 to 12 give the font's small
// coloured pictures. A LINE may begin with '-': only OUT must follow "--" then.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "options.h"
#include "program/assets.h"
#include "raster/img.h"
#include "raster/img_draw.h"
#include "text/font.h"

static const char usage[] = "usage: fontbanner [--] OUT.ppm LINE...\n";
static const char help[] =
    "Draws each LINE as a row of 8 x 8 characters of the built-in font into a P6 image 8 pixels\n"
    "per character wide and 8 per line high (at most 1024 of each): the font's own colours (blue\n"
    "letters, coloured marks; bytes 0 to 12 its small pictures) on white. -- ends the options,\n"
    "for an OUT.ppm that begins with '-'.\n";

// Says what is wrong with the command line, then the usage; the exit status for it.
static int Refuse(const char *why) {
  std::fprintf(stderr, "fontbanner: %s\n%s", why, usage);
  return 2;
}

// Writes IMAGE to NAME as P6. The writer checks every write and puts the file in place only
// when it is whole: after a failure (a full disk, a file-size limit) the old file is as it was
// and nothing else is left, so there is nothing to remove here; one line says why.
static bool Save(const IMG *image, const char *name) {
  // A file that may not be written is left alone, and said so as before.
  if (access(name, F_OK) == 0 && access(name, W_OK) != 0) {
    std::fprintf(stderr, "fontbanner: cannot write %s: %s\n", name, std::strerror(errno));
    return false;
  }
  errno = 0;
  if (IMGSavePPM(image, name)) return true;
  const int error = errno;
  std::fprintf(stderr, "fontbanner: cannot write %s: %s\n", name,
               error ? std::strerror(error) : "the write failed");
  return false;
}

int main(int argc, char **argv) {
  if (!PROCESSOpenStandard()) return 1; // before anything is opened
  // Past a file-size limit a write fails with its reason instead of the signal ending the run.
  std::signal(SIGXFSZ, SIG_IGN);
  EXAMPLEARGS args = {"fontbanner", usage, help, 0, false};
  if (int status = ExampleOptions(argc, argv, &args); status >= 0) return status;
  // From here on: OUT.ppm, then the lines.
  const int count = argc - args.first;
  char **words = argv + args.first;
  if (count < 2) return Refuse(count < 1 ? "needs OUT.ppm and at least one LINE" : "needs at least one LINE");
  if (int status = ExampleFileName(args, words[0])) return status;
  if (int status = ExampleNoDash(args, words[0], "OUT.ppm")) return status;
  int32_t columns = 0, rows = count - 1;
  if (rows > 1024) return Refuse("more than 1024 lines");
  for (int i = 1; i < count; i++) {
    size_t length = std::strlen(words[i]);
    if (length > 1024) {
      char why[96];
      std::snprintf(why, sizeof why, "line %d has %zu characters; 1024 is the most", i, length);
      return Refuse(why);
    }
    if (static_cast<int32_t>(length) > columns) columns = static_cast<int32_t>(length);
  }
  if (columns == 0) return Refuse("every line is empty: nothing to draw");

  FONT *font = FONTNew();
  IMG *banner = IMGNew();
  if (!font || !banner) {
    FONTFree(&font);
    IMGFree(&banner);
    return std::fprintf(stderr, "fontbanner: out of memory\n"), 1;
  }
  font->width = 8;
  font->height = 8;
  font->image = IMGParsePNM(ASSETSFontImage, sizeof ASSETSFontImage); // the font owns its image from here on
  IMGResize(banner, columns * 8, rows * 8); // refused, the banner keeps its old size
  if (!font->image || banner->width != columns * 8 || banner->height != rows * 8) {
    FONTFree(&font);
    IMGFree(&banner);
    return std::fprintf(stderr, "fontbanner: out of memory\n"), 1;
  }
  IMGFillRect(banner, 0, 0, banner->width, banner->height, 0xFFFFFF);
  font->target = banner;
  for (int i = 1; i < count; i++) {
    font->x = 0;
    font->y = (i - 1) * 8;
    FONTPrint(font, words[i]);
  }
  const bool written = Save(banner, words[0]);
  FONTFree(&font);
  IMGFree(&banner);
  return written ? 0 : 1;
}
