// An empty scene on the library's frame loop: a window, a frame image drawn each frame, the
// keyboard read, ESC or the close button to end. Draw into scene->frame where it says so.
#include <cstdint>

#include "core/process.h"
#include "raster/img.h"
#include "scene/scene.h"

namespace {

SCENE *scene;

// One frame; returns the period the pacing held it to (a browser's loop asks for it).
int32_t Frame(void) {
  // ESC or the close button: exit(0) on the desktop; elsewhere the loop stops after this frame.
  if (SCENEKey(scene) == SCENE_END) return 0;

  IMGClear(scene->frame);
  // Your scene: draw into scene->frame here (raster/img_draw.h, scene->font of text/font.h,
  // effects/qix.h over scene->grid, ...).

  return SCENEShow(scene);
}

} // namespace

int main(void) {
  if (!PROCESSOpenStandard()) return 1; // before anything is opened: see core/process.h
  scene = SCENENew("intro", 256, 256);
  return scene != nullptr ? SCENELoop(scene, Frame, nullptr) : 1;
}
