// keys: what the keyboard (SDLKBD) delivers and how the frame pacing (FPS) holds its rate.
//
//   keys
//
// SDLKBD turns SDL's events into one code per poll: the low byte of the last key event's
// symbol, 0 after a release, and the program clears it after reading. A press and its release
// within one frame therefore leave 0: poll every frame. FPS counts frames (FPSCount) and sleeps
// away what is left of each frame period (FPSDelay); `fps` is the count of the last whole
// second. The bars show each frame's interval against the period (the grey line). Keys 5 and 6
// ask for 25 or 50 frames per second; ESC or the window's close button ends it.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/process.h"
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
IMG *frame;
FONT *font;
uint8_t last[8];        // the last eight codes that arrived, newest first
int32_t intervals[128]; // each frame's interval in us, oldest first

void Print(int32_t x, int32_t y, const char *text) {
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
  if (key == '5') fpsrate = 25;
  if (key == '6') fpsrate = 50;
  if (key != 0) {
    for (int32_t i = 7; i > 0; i--) last[i] = last[i - 1];
    last[0] = key;
  }

  IMGClear(frame);
  char line[40];
  std::snprintf(line, sizeof line, "frame %6d  asked %2d  got %2d", static_cast<int>(framecount),
                static_cast<int>(fpsrate), static_cast<int>(fps));
  Print(8, 8, line);
  Print(8, 32, "code  hex  key");
  for (int32_t i = 0; i < 8 && last[i] != 0; i++) {
    const char shown = last[i] >= 32 && last[i] <= 126 ? static_cast<char>(last[i]) : '.';
    std::snprintf(line, sizeof line, "%4d  %02X   %c", last[i], last[i], shown);
    Print(8, 44 + i * 10, line);
  }
  // One bar per frame, 2 pixels wide, 1 pixel per 500 us; the line marks the period asked for.
  for (int32_t i = 0; i < 128; i++) {
    const int32_t h = intervals[i] / 500 < 100 ? intervals[i] / 500 : 100;
    if (h > 0) IMGFillRect(frame, i * 2, 250 - h, 2, h, 0x40C0FF);
  }
  IMGFillRect(frame, 0, 250 - FPSstate.frameperiod / 500, 256, 1, 0x808080);

  FPSCount();
  FPSDelay();
  for (int32_t i = 0; i < 127; i++) intervals[i] = intervals[i + 1];
  intervals[127] = FPSstate.interval;
  SDLDPYShowIMG(display, frame);
  return FPSstate.frameperiod;
}

} // namespace

int main(int argc, char *argv[]) {
  if (!PROCESSOpenStandard()) return 1; // before anything is opened
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return PROCESSAnswer("keys", "usage: keys\n");
  if (argc > 1) return std::fprintf(stderr, "keys: takes no arguments, not '%s' (usage: keys)\n", argv[1]), 2;
  if (!PLATFORMStart(nullptr))
    return std::fprintf(stderr, "keys: cannot start SDL: %s\n", PLATFORMError()), 1;
  display = SDLDPYNew();
  SDLDPYSetMode(display, 256, 256);
  char why[160];
  if (!SDLDPYSeen(display, why, sizeof why))
    return std::fprintf(stderr, "keys: cannot open a 256x256 window: %s\n", why), 1;
  keyboard = SDLKBDNew();
  frame = IMGNew();
  IMGResize(frame, 256, 256);
  font = FONTNew();
  if (keyboard == nullptr || frame == nullptr || font == nullptr)
    return std::fprintf(stderr, "keys: out of memory\n"), 1;
  font->width = font->height = 8;
  font->image = IMGParsePNM(fontimage, sizeof fontimage);
  font->target = frame;
  QUITWatch();
  fpsrate = 25;
  BACKENDLoop(Frame, 1000000 / fpsrate);
  return 0;
}
