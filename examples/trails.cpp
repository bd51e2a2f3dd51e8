// trails: bouncing line trails (QIX) in a character grid; keys add and remove them.
//
//   trails
//
// A trail is two points bouncing inside its target grid and a fan of lines drawn between
// copies of them, all of one character code. It borrows the grid and owns nothing, so a trail
// is a small record that can come and go every frame. Its random start comes from the
// library's generator (vorn::rand): the seed below gives the same trails every run.
// Keys: a adds a trail, d removes the newest, space throws all of them anew; ESC or the
// window's close button ends it.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/process.h"
#include "core/random.h"
#include "effects/qix.h"
#include "platform/backend.h"
#include "platform/fps.h"
#include "platform/platform.h"
#include "platform/quit.h"
#include "platform/sdldpy.h"
#include "platform/sdlkbd.h"
#include "program/assets.h"
#include "raster/bytemap_draw.h"
#include "text/font.h"

namespace {

constexpr int32_t kMost = 8;

SDLDPY *display;
SDLKBD *keyboard;
IMG *frame;
BYTEMAP *grid;
FONT *font;
QIX *trails[kMost];
int32_t count = 0;

// Codes 0 to 12 are the font's coloured pictures; each trail gets its own.
void Add(void) {
  if (count == kMost || (trails[count] = QIXNew()) == nullptr) return;
  trails[count]->target = grid;
  trails[count]->character = static_cast<uint8_t>(count * 5 % 13);
  count++;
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
  if (key == 'a') Add();
  if (key == 'd' && count > 0) QIXFree(&trails[--count]);
  for (int32_t i = 0; key == ' ' && i < count; i++) {
    QIXRandomize(trails[i]); // new points, speeds and spacing; it also resets the character
    trails[i]->character = static_cast<uint8_t>(i * 5 % 13);
  }

  BYTEMAPFillRect(grid, 0, 0, grid->width, grid->height, ' ');
  // Draw, then step: what is shown is where the points were at the start of the frame.
  for (int32_t i = 0; i < count; i++) {
    QIXDraw(trails[i]);
    QIXStep(trails[i]);
  }
  char status[33];
  std::snprintf(status, sizeof status, "%d trails: a adds, d removes", static_cast<int>(count));
  for (int32_t i = 0; status[i] != '\0'; i++) BYTEMAPSetPixel(grid, i, 0, static_cast<uint8_t>(status[i]));

  FONTDrawBYTEMAP(font, grid);
  FPSCount();
  FPSDelay();
  SDLDPYShowIMG(display, frame);
  return FPSstate.frameperiod;
}

} // namespace

int main(int argc, char *argv[]) {
  if (!PROCESSOpenStandard()) return 1; // before anything is opened
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return PROCESSAnswer("trails", "usage: trails\n");
  if (argc > 1)
    return std::fprintf(stderr, "trails: takes no arguments, not '%s' (usage: trails)\n", argv[1]), 2;
  if (!PLATFORMStart(nullptr))
    return std::fprintf(stderr, "trails: cannot start SDL: %s\n", PLATFORMError()), 1;
  display = SDLDPYNew();
  SDLDPYSetMode(display, 256, 256);
  char why[160];
  if (!SDLDPYSeen(display, why, sizeof why))
    return std::fprintf(stderr, "trails: cannot open a 256x256 window: %s\n", why), 1;
  keyboard = SDLKBDNew();
  frame = IMGNew();
  IMGResize(frame, 256, 256);
  grid = BYTEMAPNew();
  BYTEMAPResize(grid, 32, 32);
  font = FONTNew();
  if (keyboard == nullptr || frame == nullptr || grid == nullptr || font == nullptr)
    return std::fprintf(stderr, "trails: out of memory\n"), 1;
  font->width = font->height = 8;
  font->image = IMGParsePNM(fontimage, sizeof fontimage);
  font->target = frame;
  QUITWatch();

  vorn::srand(4019);
  Add();
  Add();
  fpsrate = 25;
  BACKENDLoop(Frame, 1000000 / fpsrate);
  return 0;
}
