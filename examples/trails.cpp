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

#include "core/random.h"
#include "effects/qix.h"
#include "options.h"
#include "raster/bytemap_draw.h"
#include "scene/scene.h"

namespace {

constexpr int32_t kMost = 8;

SCENE *scene;
QIX *trails[kMost];
int32_t count = 0;

// Codes 0 to 12 are the font's coloured pictures; each trail gets its own.
void Add(void) {
  if (count == kMost || (trails[count] = QIXNew()) == nullptr) return;
  trails[count]->target = scene->grid;
  trails[count]->character = static_cast<uint8_t>(count * 5 % 13);
  count++;
}

// One frame of the back end's loop; it returns the period the pacing held it to, which a
// browser's loop, pacing the frames itself, asks for.
int32_t Frame(void) {
  const int32_t key = SCENEKey(scene);
  if (key == SCENE_END) return 0;
  if (key == 'a') Add();
  if (key == 'd' && count > 0) QIXFree(&trails[--count]);
  for (int32_t i = 0; key == ' ' && i < count; i++) {
    QIXRandomize(trails[i]); // new points, speeds and spacing; it also resets the character
    trails[i]->character = static_cast<uint8_t>(i * 5 % 13);
  }

  BYTEMAP *grid = scene->grid;
  BYTEMAPFillRect(grid, 0, 0, grid->width, grid->height, ' ');
  // Draw, then step: what is shown is where the points were at the start of the frame.
  for (int32_t i = 0; i < count; i++) {
    QIXDraw(trails[i]);
    QIXStep(trails[i]);
  }
  char status[33];
  std::snprintf(status, sizeof status, "%d trails: a adds, d removes", static_cast<int>(count));
  for (int32_t i = 0; status[i] != '\0'; i++) BYTEMAPSetPixel(grid, i, 0, static_cast<uint8_t>(status[i]));

  FONTDrawBYTEMAP(scene->font, grid);
  return SCENEShow(scene);
}

// The trails of every start: two, from the same seed.
uint8_t Start(SCENE *) {
  while (count > 0) QIXFree(&trails[--count]);
  vorn::srand(4019);
  Add();
  Add();
  return 1;
}

} // namespace

int main(int argc, char *argv[]) {
  if (const int status = ExampleSceneStart(argc, argv, "trails", EXAMPLE_SCENE_HELP); status >= 0)
    return status;
  scene = SCENENew("trails", 256, 256);
  return scene != nullptr ? SCENELoop(scene, Frame, Start) : 1;
}
