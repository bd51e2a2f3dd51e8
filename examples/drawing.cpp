// drawing: the drawing operations on an RGB image: lines, rectangles, blits, scaling, a circle
// and a rotating picture.
//
//   drawing
//
// Every operation draws into an IMG the program owns, pixels 0x00RRGGBB; nothing reaches the
// window until SDLDPYShowIMG. The picture that is scaled and turned is cut from the built-in
// font image with a blit, so the one 8 x 8 cell shows what each operation does to it. Space
// stops and starts the motion; ESC or the window's close button ends it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/process.h"
#include "core/sintable.h"
#include "platform/backend.h"
#include "platform/fps.h"
#include "platform/platform.h"
#include "platform/quit.h"
#include "platform/sdldpy.h"
#include "platform/sdlkbd.h"
#include "program/assets.h"
#include "raster/img_draw.h"
#include "text/font.h"

namespace {

SDLDPY *display;
SDLKBD *keyboard;
IMG *frame, *sheet, *cell, *big;
FONT *font;
int32_t angle = 0, moving = 1; // angle: 1024 to a full turn, as the sine table

void Label(int32_t x, int32_t y, const char *text) {
  font->x = x;
  font->y = y;
  FONTPrint(font, text);
}

// One frame of the back end's loop; it returns the period the pacing held it to, which a
// browser's loop, pacing the frames itself, asks for.
int32_t Frame(void) {
  SDLKBDGetKey(keyboard);
  const uint8_t key = keyboard->buffer[0];
  keyboard->buffer[0] = 0;
  if (key == 27 || QUITRequested()) {
    BACKENDEnd();
    return 0;
  }
  if (key == ' ') moving ^= 1;
  if (moving) angle = (angle + 8) & 1023;

  // Fills and outlines refuse a rectangle that leaves the image rather than clip it.
  IMGFillRect(frame, 0, 0, 256, 256, 0x102040);
  IMGDrawRect(frame, 4, 4, 248, 248, 0xFFFFFF);
  // A fan of lines: IMGLinePoints lists a line's points (the caller frees the list).
  for (int32_t i = 0; i < 8; i++) {
    const int32_t a = (angle + i * 32) & 1023;
    const int32_t x = 64 + sintable[a] * 52 / 32767, y = 72 + sintable[(a + 256) & 1023] * 52 / 32767;
    int32_t *points = IMGLinePoints(64, 72, x, y);
    for (int32_t p = 1; points != nullptr && p < points[0]; p += 2)
      IMGSetPixel(frame, points[p], points[p + 1], 0x40C0FF - i * 0x080800);
    std::free(points);
  }
  // Scaling: the cell to 8 times its size, nearest neighbour, into the image's own size.
  IMGScale(cell, big);
  IMGBlitOpaque(big, frame, 0, 0, 148, 24, 64, 64);
  // A circle that breathes, from the sine table's first quarter.
  IMGDrawCircle(frame, 64, 188, 20 + sintable[(angle * 2) & 1023] * 16 / 32767, 0xFFC040);
  // Turning makes a new image, larger than the source so that every corner fits; 0 marks
  // where nothing of the source landed, and a transparent blit leaves those pixels alone.
  IMG *turned = IMGRotate(big, angle);
  if (turned != nullptr) {
    IMGBlitTransparent(turned, frame, 0, 0, 180 - turned->width / 2, 180 - turned->height / 2, turned->width,
                       turned->height);
    IMGFree(&turned);
  }
  Label(12, 8, "lines");
  Label(148, 8, "scaled");
  Label(12, 232, "circle");
  Label(156, 232, "turned");

  FPSCount();
  FPSDelay();
  SDLDPYShowIMG(display, frame);
  return FPSstate.frameperiod;
}

} // namespace

int main(int argc, char *argv[]) {
  if (!PROCESSOpenStandard()) return 1; // before anything is opened
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return PROCESSAnswer("drawing", "usage: drawing\n");
  if (argc > 1)
    return std::fprintf(stderr, "drawing: takes no arguments, not '%s' (usage: drawing)\n", argv[1]), 2;
  if (!PLATFORMStart(nullptr))
    return std::fprintf(stderr, "drawing: cannot start SDL: %s\n", PLATFORMError()), 1;
  display = SDLDPYNew();
  SDLDPYSetMode(display, 256, 256);
  char why[160];
  if (!SDLDPYSeen(display, why, sizeof why))
    return std::fprintf(stderr, "drawing: cannot open a 256x256 window: %s\n", why), 1;
  keyboard = SDLKBDNew();
  frame = IMGNew();
  IMGResize(frame, 256, 256);
  cell = IMGNew();
  IMGResize(cell, 8, 8);
  big = IMGNew();
  IMGResize(big, 64, 64);
  font = FONTNew();
  sheet = IMGParsePNM(fontimage, sizeof fontimage);
  if (keyboard == nullptr || frame == nullptr || cell == nullptr || big == nullptr || font == nullptr ||
      sheet == nullptr)
    return std::fprintf(stderr, "drawing: out of memory\n"), 1;
  font->width = font->height = 8;
  font->image = IMGCopy(sheet);
  font->target = frame;
  QUITWatch();

  IMGBlitOpaque(sheet, cell, 3 * 8, 0, 0, 0, 8, 8); // the font's fourth picture, a smiling face
  fpsrate = 25;
  BACKENDLoop(Frame, 1000000 / fpsrate);
  return 0;
}
