// drawing: the drawing operations on an RGB image: lines, rectangles, blits, scaling, a circle
// and a rotating picture.
//
//   drawing
//
// Every operation draws into an IMG the program owns, pixels 0x00RRGGBB; nothing reaches the
// window until SCENEShow. The picture that is scaled and turned is cut from the built-in
// font image with a blit, so the one 8 x 8 cell shows what each operation does to it. Space
// stops and starts the motion; ESC or the window's close button ends it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/sintable.h"
#include "options.h"
#include "raster/img_draw.h"
#include "scene/scene.h"

namespace {

SCENE *scene;
IMG *cell, *big;
int32_t angle, moving; // angle: 1024 to a full turn, as the sine table

void Label(int32_t x, int32_t y, const char *text) {
  scene->font->x = x;
  scene->font->y = y;
  FONTPrint(scene->font, text);
}

// One frame of the back end's loop; it returns the period the pacing held it to, which a
// browser's loop, pacing the frames itself, asks for.
int32_t Frame(void) {
  const int32_t key = SCENEKey(scene);
  if (key == SCENE_END) return 0;
  if (key == ' ') moving ^= 1;
  if (moving) angle = (angle + 8) & 1023;

  IMG *frame = scene->frame;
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

  return SCENEShow(scene);
}

// The cell and its enlargement of every start, standing at angle 0 and turning.
uint8_t Start(SCENE *) {
  if (cell != nullptr) IMGFree(&cell);
  if (big != nullptr) IMGFree(&big);
  cell = IMGNew();
  IMGResize(cell, 8, 8);
  big = IMGNew();
  IMGResize(big, 64, 64);
  if (cell == nullptr || cell->width != 8 || big == nullptr || big->width != 64)
    return std::fprintf(stderr, "drawing: out of memory\n"), 0;
  // The font's fourth picture, a smiling face, from the font's own image.
  IMGBlitOpaque(scene->font->image, cell, 3 * 8, 0, 0, 0, 8, 8);
  angle = 0;
  moving = 1;
  return 1;
}

} // namespace

int main(int argc, char *argv[]) {
  if (const int status = ExampleSceneStart(argc, argv, "drawing", EXAMPLE_SCENE_HELP); status >= 0)
    return status;
  scene = SCENENew("drawing", 256, 256);
  return scene != nullptr ? SCENELoop(scene, Frame, Start) : 1;
}
