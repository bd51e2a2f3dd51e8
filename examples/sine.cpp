// sine: the shared sine table, drawn as a curve and used to move things.
//
//   sine
//
// The table holds 1024 signed values for one turn, scaled to 32767: value * amplitude / 32767
// is an offset in pixels, and adding 256 to an index gives the cosine. Integer phases that wrap
// with AND 1023 (sinmask) replace angles and floating point. Below the curve two phases moving
// at different speeds draw a figure into an image that fades a little every frame
// (IMGSubtract). Keys 1 to 4 choose the second speed; ESC or the window's close button ends it.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/sintable.h"
#include "options.h"
#include "raster/img_draw.h"
#include "scene/scene.h"

namespace {

SCENE *scene;
IMG *figure;          // the figure's own image, fading
int32_t phase, ratio; // the figure's x moves at 1, its y at ratio times that

// One frame of the back end's loop; it returns the period the pacing held it to, which a
// browser's loop, pacing the frames itself, asks for.
int32_t Frame(void) {
  const int32_t key = SCENEKey(scene);
  if (key == SCENE_END) return 0;
  if (key >= '1' && key <= '4') ratio = key - '0';

  IMG *frame = scene->frame;
  FONT *font = scene->font;
  IMGClear(frame);
  // The whole table, every fourth value, across the top: 256 columns, 40 pixels either way.
  for (int32_t x = 0; x < 256; x++) {
    IMGSetPixel(frame, x, 56 - sintable[x * 4] * 40 / 32767, 0x40FF40);
    IMGSetPixel(frame, x, 56 - sintable[(x * 4 + 256) & sinmask] * 40 / 32767, 0x4080FF);
  }
  // Where the phase stands on both curves.
  IMGFillRect(frame, phase / 4, 0, 1, 112, 0x808080);
  font->x = 8;
  font->y = 112;
  char line[40];
  std::snprintf(line, sizeof line, "sin[%4d] = %6d", static_cast<int>(phase), sintable[phase]);
  FONTPrint(font, line);

  // Each frame adds a few points of the figure, then everything fades by 4 per channel.
  IMGSubtract(figure, 0x040404);
  for (int32_t i = 0; i < 8; i++) {
    const int32_t p = (phase + i) & sinmask;
    const int32_t x = 128 + sintable[p] * 100 / 32767;
    const int32_t y = 60 + sintable[(p * ratio + 256) & sinmask] * 50 / 32767;
    IMGFillRect(figure, x - 1, y - 1, 3, 3, 0xFFE080);
  }
  IMGBlitOpaque(figure, frame, 0, 0, 0, 128, 256, 128);
  phase = (phase + 8) & sinmask;

  return SCENEShow(scene);
}

// A black figure and the phases of every start.
uint8_t Start(SCENE *) {
  if (figure != nullptr) IMGFree(&figure);
  figure = IMGNew();
  IMGResize(figure, 256, 128);
  if (figure == nullptr || figure->height != 128) return std::fprintf(stderr, "sine: out of memory\n"), 0;
  phase = 0;
  ratio = 2;
  return 1;
}

} // namespace

int main(int argc, char *argv[]) {
  if (const int status = ExampleSceneStart(argc, argv, "sine", EXAMPLE_SCENE_HELP); status >= 0)
    return status;
  scene = SCENENew("sine", 256, 256);
  return scene != nullptr ? SCENELoop(scene, Frame, Start) : 1;
}
