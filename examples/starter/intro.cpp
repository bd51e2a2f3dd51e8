// An empty scene on the library's frame loop: a window, a frame image drawn each frame, the
// keyboard read, ESC or the close button to end. Draw into `frame` where it says so.
#include <cstdint>
#include <cstdio>

#include "core/process.h"
#include "platform/backend.h"
#include "platform/fps.h"
#include "platform/platform.h"
#include "platform/quit.h"
#include "platform/sdldpy.h"
#include "platform/sdlkbd.h"
#include "raster/img.h"

namespace {

SDLDPY *display;
SDLKBD *keyboard;
IMG *frame;

// One frame; returns the period the pacing held it to (a browser's loop asks for it).
int32_t Frame(void) {
  SDLKBDGetKey(keyboard);
  const uint8_t key = keyboard->buffer[0];
  keyboard->buffer[0] = 0;
  if (key == 27 || QUITRequested()) {
    BACKENDEnd(); // exit(0) on the desktop; in a browser the loop stops
    return 0;
  }

  IMGClear(frame);
  // Your scene: draw into frame here (raster/img_draw.h, text/font.h, effects/qix.h, ...).

  FPSCount();
  FPSDelay();
  SDLDPYShowIMG(display, frame);
  return FPSstate.frameperiod;
}

} // namespace

int main(void) {
  if (!PROCESSOpenStandard()) return 1; // before anything is opened: see core/process.h
  if (!PLATFORMStart(nullptr))
    return std::fprintf(stderr, "intro: cannot start SDL: %s\n", PLATFORMError()), 1;
  display = SDLDPYNew();
  SDLDPYSetMode(display, 256, 256);
  char why[160];
  if (!SDLDPYSeen(display, why, sizeof why))
    return std::fprintf(stderr, "intro: cannot open a 256x256 window: %s\n", why), 1;
  keyboard = SDLKBDNew();
  frame = IMGNew();
  IMGResize(frame, 256, 256);
  if (keyboard == nullptr || frame == nullptr) return std::fprintf(stderr, "intro: out of memory\n"), 1;
  QUITWatch(); // the close button comes as a quit request, which the keyboard would drop
  fpsrate = 25;
  BACKENDLoop(Frame, 1000000 / fpsrate);
  return 0;
}
