// pnmturn: reads a netpbm image (P1 to P6), turns and resizes it, and writes it as P6.
//
//   pnmturn IN OUT [turn DEGREES] [size WIDTH HEIGHT] ...
//
// The steps run in the order given. "turn" rotates counterclockwise as seen on screen into a
// canvas about 1.414 times as wide and as high (the corners stay black; a long, narrow picture
// turned far loses its ends); "size" resamples to WIDTH x HEIGHT, nearest neighbour. Without
// steps the image is only converted to P6.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "raster/img.h"
#include "raster/img_draw.h"

// The rotation sizes its canvas with 32-bit products of the side length.
static const int32_t maxturn = 23173;

static const char usage[] = "usage: pnmturn IN.pnm OUT.ppm [turn DEGREES] [size WIDTH HEIGHT] ...\n";

// A whole decimal argument within LOW..HIGH, or false.
static bool Number(const char *text, long low, long high, int32_t *out) {
  char *end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < low || value > high) return false;
  *out = static_cast<int32_t>(value);
  return true;
}

int main(int argc, char **argv) {
  if (argc < 3) return std::fputs(usage, stderr), 2;
  const char *in = argv[1], *out = argv[2];
  std::FILE *probe = std::fopen(in, "rb");
  if (!probe) return std::fprintf(stderr, "pnmturn: %s: %s\n", in, std::strerror(errno)), 1;
  std::fclose(probe);
  IMG *image = IMGLoadPNM(in);
  if (!image || !image->pixels) {
    std::fprintf(stderr, "pnmturn: %s: not a netpbm image (P1 to P6)\n", in);
    return 1;
  }
  for (int i = 3; i < argc; i++) {
    int32_t degrees = 0, w = 0, h = 0;
    IMG *next = nullptr;
    if (!std::strcmp(argv[i], "turn") && i + 1 < argc && Number(argv[i + 1], -3600, 3600, &degrees)) {
      if (image->width > maxturn || image->height > maxturn) {
        IMGFree(&image);
        return std::fprintf(stderr, "pnmturn: only pictures up to %d pixels a side can be turned\n", maxturn),
               1;
      }
      // 1024 units make a full turn, and 512 leaves the picture upright.
      next = IMGRotate(image, 512 + degrees * 1024 / 360);
      i += 1;
    } else if (!std::strcmp(argv[i], "size") && i + 2 < argc && Number(argv[i + 1], 1, 16384, &w) &&
               Number(argv[i + 2], 1, 16384, &h)) {
      next = IMGNew();
      if (next) IMGResize(next, w, h);
      // A refused resize leaves the new image at its first size, a refused scale leaves it blank:
      // either way there is no picture of the asked size.
      if (next && (next->width != w || next->height != h || !IMGScale(image, next))) IMGFree(&next);
      i += 2;
    } else {
      IMGFree(&image);
      return std::fputs(usage, stderr), 2;
    }
    IMGFree(&image);
    if (!next || !next->pixels) return std::fprintf(stderr, "pnmturn: out of memory\n"), 1;
    image = next;
  }
  uint8_t written = IMGSavePPM(image, out);
  IMGFree(&image);
  if (!written) return std::fprintf(stderr, "pnmturn: %s: cannot write\n", out), 1;
  return 0;
}
