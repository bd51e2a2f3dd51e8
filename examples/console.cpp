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

#include "options.h"
#include "platform/fps.h"
#include "raster/bytemap_draw.h"
#include "scene/scene.h"

namespace {

constexpr int32_t kColumns = 32, kRows = 32;
constexpr int32_t kTypeTop = 11; // the first row that typing reaches

SCENE *scene;
BYTEMAP *grid;                      // the scene's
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

// Types CHARACTER, what the key typed (the scene's `typed`, not its code: the code is the low
// byte of the key's symbol, lower case whatever Shift says, and a key beyond the printable ones
// may alias one, as the left Shift key, symbol 304, gives 48, the digit 0). Return is 13,
// Backspace 8; a key that types nothing is 0 and does nothing.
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
  const int32_t key = SCENEKey(scene);
  if (key == SCENE_END) return 0;
  BYTEMAPSetPixel(grid, column, row, ' '); // the cursor is drawn anew after typing
  if (scene->typed != 0) Type(scene->typed);
  // The cursor blinks twice a second at 25 frames per second.
  if (framecount % 25 < 13) BYTEMAPSetPixel(grid, column, row, '_');

  FONTDrawBYTEMAP(scene->font, grid);
  return SCENEShow(scene);
}

// The chart of every code and an empty typing area, the cursor at its start.
uint8_t Start(SCENE *) {
  grid = scene->grid;
  BYTEMAPFillRect(grid, 0, 0, kColumns, kRows, ' ');
  Put(0, 0, "VORN4019 console: every code");
  for (int32_t code = 0; code < 256; code++) BYTEMAPSetPixel(grid, code % 32, 2 + code / 32, code);
  Put(0, kTypeTop - 1, "type below, ESC ends:");
  column = 0;
  row = kTypeTop;
  return 1;
}

} // namespace

int main(int argc, char *argv[]) {
  if (const int status = ExampleSceneStart(argc, argv, "console", EXAMPLE_SCENE_HELP); status >= 0)
    return status;
  scene = SCENENew("console", kColumns * 8, kRows * 8);
  return scene != nullptr ? SCENELoop(scene, Frame, Start) : 1;
}
