// keys: what the keyboard (SDLKBD) delivers and how the frame pacing (FPS) holds its rate.
//
//   keys
//
// SDLKBD turns SDL's events into one code per poll: the low byte of the last key event's
// symbol, 0 after a release with no press before it in the same poll, and the program clears it
// after reading. A press and its release within one frame keep the press: however short the
// tap, its code arrives once, in the next poll. This scene reads the keyboard and paces itself
// with those calls directly (the other scenes let SCENEKey and SCENEShow do it). FPS counts
// frames (FPSCount) and sleeps away what is left of each frame period (FPSDelay); `fps` is the
// count of the last whole second. The bars show each frame's interval against the period (the grey line).
// Keys 5 and 6 ask for 25 or 50 frames per second; ESC or the window's close button ends it.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "options.h"
#include "platform/backend.h"
#include "platform/fps.h"
#include "platform/quit.h"
#include "platform/sdldpy.h"
#include "platform/sdlkbd.h"
#include "raster/img_draw.h"
#include "scene/scene.h"

namespace {

SCENE *scene;
uint8_t last[8];        // the last eight codes that arrived, newest first
int32_t intervals[128]; // each frame's interval in us, oldest first

void Print(int32_t x, int32_t y, const char *text) {
  scene->font->x = x;
  scene->font->y = y;
  FONTPrint(scene->font, text);
}

// One frame of the back end's loop; it returns the period the pacing held it to, which a
// browser's loop, pacing the frames itself, asks for.
int32_t Frame(void) {
  SDLKBD *keyboard = scene->keyboard;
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

  IMG *frame = scene->frame;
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
  SDLDPYShowIMG(scene->display, frame);
  return FPSstate.frameperiod;
}

// No codes and no intervals yet, on every start.
uint8_t Start(SCENE *) {
  for (uint8_t &code : last) code = 0;
  for (int32_t &interval : intervals) interval = 0;
  return 1;
}

} // namespace

int main(int argc, char *argv[]) {
  if (const int status = ExampleSceneStart(argc, argv, "keys", EXAMPLE_SCENE_HELP); status >= 0)
    return status;
  scene = SCENENew("keys", 256, 256);
  return scene != nullptr ? SCENELoop(scene, Frame, Start) : 1;
}
