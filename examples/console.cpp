// console: a text console of 32 x 32 cells in a 256 x 256 window, typed into from the keyboard.
//
//   console
//
// The screen is a BYTEMAP of character codes, one byte per cell; FONTDrawBYTEMAP draws each
// code's 8 x 8 glyph from the built-in font image. The program never touches pixels: it only
// stores codes, which is why a console is cheap to change. The top rows show every code the
// font has (code c is cell c of the font image, 32 to a row); below them whatever is typed.
// ESC or the window's close button ends it.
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
#include "raster/bytemap_draw.h"
#include "text/font.h"

namespace {

constexpr int32_t kColumns = 32, kRows = 32;
constexpr int32_t kTypeTop = 11; // the first row that typing reaches

SDLDPY *display;
SDLKBD *keyboard;
IMG *frame;
BYTEMAP *grid;
FONT *font;
int32_t column = 0, row = kTypeTop; // where the next typed character goes

void Put(int32_t x, int32_t y, const char *text) {
  for (; *text != '\0'; text++, x++) BYTEMAPSetPixel(grid, x, y, static_cast<uint8_t>(*text));
}

// A full typing area moves up one row: each row takes the one below it, top to bottom, so a
// row is read before it is overwritten.
void ScrollUp(void) {
  for (int32_t y = kTypeTop; y < kRows - 1; y++) BYTEMAPBlitOpaque(grid, grid, 0, y + 1, 0, y, kColumns, 1);
  BYTEMAPFillRect(grid, 0, kRows - 1, kColumns, 1, ' ');
}

// The keyboard gives the low byte of a key's symbol, not a character: letters arrive lower case
// whatever the shift key says, Return is 13, Backspace 8, and a key beyond them may alias a
// printable one (the left shift key, symbol 304, arrives as 48, the digit 0).
void Type(uint8_t key) {
  if (key == 13 || column == kColumns) {
    column = 0;
    if (++row == kRows) {
      row = kRows - 1;
      ScrollUp();
    }
  }
  if (key == 8 && column > 0) BYTEMAPSetPixel(grid, --column, row, ' ');
  if (key >= 32 && key <= 126) BYTEMAPSetPixel(grid, column++, row, key);
}

// One frame of the back end's loop; it returns the period the pacing held it to, which a
// browser's loop, pacing the frames itself, asks for.
int32_t Frame(void) {
  SDLKBDGetKey(keyboard);
  const uint8_t key = keyboard->buffer[0];
  keyboard->buffer[0] = 0; // a code is read once: the buffer keeps it until told otherwise
  if (key == 27 || QUITRequested()) {
    BACKENDEnd();
    return 0;
  }
  BYTEMAPSetPixel(grid, column, row, ' '); // the cursor is drawn anew after typing
  if (key != 0) Type(key);
  // The cursor blinks twice a second at 25 frames per second.
  if (framecount % 25 < 13) BYTEMAPSetPixel(grid, column, row, '_');

  FONTDrawBYTEMAP(font, grid);
  FPSCount();
  FPSDelay();
  SDLDPYShowIMG(display, frame);
  return FPSstate.frameperiod;
}

} // namespace

int main(int argc, char *argv[]) {
  if (!PROCESSOpenStandard()) return 1; // before anything is opened
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return PROCESSAnswer("console", "usage: console\n");
  if (argc > 1)
    return std::fprintf(stderr, "console: takes no arguments, not '%s' (usage: console)\n", argv[1]), 2;
  if (!PLATFORMStart(nullptr))
    return std::fprintf(stderr, "console: cannot start SDL: %s\n", PLATFORMError()), 1;
  display = SDLDPYNew();
  SDLDPYSetMode(display, kColumns * 8, kRows * 8);
  char why[160];
  if (!SDLDPYSeen(display, why, sizeof why))
    return std::fprintf(stderr, "console: cannot open a 256x256 window: %s\n", why), 1;
  keyboard = SDLKBDNew();
  frame = IMGNew();
  IMGResize(frame, kColumns * 8, kRows * 8);
  grid = BYTEMAPNew();
  BYTEMAPResize(grid, kColumns, kRows);
  font = FONTNew();
  if (keyboard == nullptr || frame == nullptr || grid == nullptr || font == nullptr)
    return std::fprintf(stderr, "console: out of memory\n"), 1;
  font->width = font->height = 8;
  font->image = IMGParsePNM(fontimage, sizeof fontimage); // the font owns it from here on
  font->target = frame;
  QUITWatch(); // the close button arrives as a quit request, which the keyboard would drop

  BYTEMAPFillRect(grid, 0, 0, kColumns, kRows, ' ');
  Put(0, 0, "VORN4019 console: every code");
  for (int32_t code = 0; code < 256; code++) BYTEMAPSetPixel(grid, code % 32, 2 + code / 32, code);
  Put(0, kTypeTop - 1, "type below, ESC ends:");
  fpsrate = 25;
  BACKENDLoop(Frame, 1000000 / fpsrate);
  return 0;
}
