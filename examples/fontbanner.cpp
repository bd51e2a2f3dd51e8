// fontbanner: draws lines of text with the library's built-in 8 x 8 font into a P6 image.
//
//   fontbanner OUT.ppm LINE...
//
// Each LINE is one row of text; the image is 8 pixels per character wide and 8 per line high,
// white where a line is shorter than the longest. Every byte draws its glyph, so codes 0 to 12
// give the font's small coloured pictures.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "program/assets.h"
#include "raster/img.h"
#include "raster/img_draw.h"
#include "text/font.h"

static const char usage[] = "usage: fontbanner OUT.ppm LINE...\n";

int main(int argc, char **argv) {
  if (argc < 3) return std::fputs(usage, stderr), 2;
  int32_t columns = 0, rows = argc - 2;
  for (int i = 2; i < argc; i++) {
    size_t length = std::strlen(argv[i]);
    if (length > 1024) return std::fprintf(stderr, "fontbanner: a line is longer than 1024 characters\n"), 2;
    if (static_cast<int32_t>(length) > columns) columns = static_cast<int32_t>(length);
  }
  if (columns == 0) return std::fprintf(stderr, "fontbanner: every line is empty\n"), 2;
  if (rows > 1024) return std::fprintf(stderr, "fontbanner: more than 1024 lines\n"), 2;

  FONT *font = FONTNew();
  IMG *banner = IMGNew();
  if (!font || !banner) return std::fprintf(stderr, "fontbanner: out of memory\n"), 1;
  font->width = 8;
  font->height = 8;
  font->image = IMGParsePNM(fontimage, sizeof fontimage); // the font owns its image from here on
  IMGResize(banner, columns * 8, rows * 8);               // refused, the banner keeps its old size
  if (!font->image || banner->width != columns * 8 || banner->height != rows * 8)
    return std::fprintf(stderr, "fontbanner: out of memory\n"), 1;
  IMGFillRect(banner, 0, 0, banner->width, banner->height, 0xFFFFFF);
  font->target = banner;
  for (int i = 2; i < argc; i++) {
    font->x = 0;
    font->y = (i - 2) * 8;
    FONTPrint(font, argv[i]);
  }
  uint8_t written = IMGSavePPM(banner, argv[1]);
  FONTFree(&font);
  IMGFree(&banner);
  if (!written) return std::fprintf(stderr, "fontbanner: %s: cannot write\n", argv[1]), 1;
  return 0;
}
