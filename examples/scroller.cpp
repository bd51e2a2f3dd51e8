// scroller: a waved scroll text (SCRLTXTY) with its own text and its own wave.
//
//   scroller [TEXT]
//
// A scroller writes one row's worth of characters into a character grid, each one displaced by
// an entry of a horizontal and a vertical wave table; a step moves the text and both waves on.
// All three are cyclic cursors (CYCLE) over arrays the program keeps: the scroller borrows
// them, so the text and the tables must outlive it. Keys 0 to 4 set the speed (0 stands
// still, 4 steps every frame); ESC or the window's close button ends it.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/process.h"
#include "core/sintable.h"
#include "options.h"
#include "raster/bytemap_draw.h"
#include "scene/scene.h"
#include "text/scrltxty.h"

namespace {

const char *text = "   A scroller of its own: any text, any wave, any speed.   ";
int32_t sway[64], swing[48]; // offsets in cells, made from the sine table at start

SCENE *scene;
SCRLTXTY *scroller;
int32_t speed;    // 0 to 4: steps on that many of every 4 frames
int32_t progress; // quarter steps gathered so far

// One frame of the back end's loop; it returns the period the pacing held it to, which a
// browser's loop, pacing the frames itself, asks for.
int32_t Frame(void) {
  const int32_t key = SCENEKey(scene);
  if (key == SCENE_END) return 0;
  if (key >= '0' && key <= '4') speed = key - '0';

  // A step is one whole cell, so slower speeds step on fewer frames: speed quarters add up
  // and each full four makes a step.
  progress += speed;
  if (progress >= 4) {
    progress -= 4;
    SCRLTXTYStep(scroller);
  }
  BYTEMAP *grid = scene->grid;
  BYTEMAPFillRect(grid, 0, 0, grid->width, grid->height, ' ');
  char status[33];
  std::snprintf(status, sizeof status, "speed %d (keys 0 to 4)", static_cast<int>(speed));
  for (int32_t i = 0; status[i] != '\0'; i++) BYTEMAPSetPixel(grid, i, 1, static_cast<uint8_t>(status[i]));
  SCRLTXTYDraw(scroller); // a draw leaves the cursors where they were: only a step moves them

  FONTDrawBYTEMAP(scene->font, grid);
  return SCENEShow(scene);
}

// The scroller of every start, over the program's text and waves, at speed 2.
uint8_t Start(SCENE *) {
  if (scroller != nullptr) SCRLTXTYFree(&scroller);
  if ((scroller = SCRLTXTYNew()) == nullptr) return std::fprintf(stderr, "scroller: out of memory\n"), 0;
  // The scroller's own cursors walk the program's arrays now. The text steps one character,
  // the horizontal wave backwards against it, the vertical one forwards.
  CYCLESet(scroller->text, text, 1, static_cast<int32_t>(std::strlen(text)), 1);
  CYCLESet(scroller->xoffset, sway, 4, 64, -1);
  CYCLESet(scroller->yoffset, swing, 4, 48, 1);
  scroller->target = scene->grid;
  scroller->y = 16;
  speed = 2;
  progress = 0;
  return 1;
}

} // namespace

int main(int argc, char *argv[]) {
  if (!PROCESSOpenStandard()) return 1; // before anything is opened
  if (const int answered =
          ExampleSceneHelp(argc, argv, "scroller", "usage: scroller [--] [TEXT]\n", EXAMPLE_SCENE_HELP);
      answered >= 0)
    return answered;
  // Option-like words are options, as in every example: a TEXT that begins with '-' follows "--".
  int first = 1;
  if (first < argc && std::strcmp(argv[first], "--") == 0) {
    first++;
  } else if (first < argc && argv[first][0] == '-' && argv[first][1] != '\0') {
    return std::fprintf(stderr, "scroller: unknown option '%s' (usage: scroller [--] [TEXT])\n", argv[first]),
           2;
  }
  if (argc - first > 1 || (argc - first == 1 && argv[first][0] == '\0'))
    return std::fprintf(stderr, "scroller: takes one TEXT, not empty (usage: scroller [--] [TEXT])\n"), 2;
  if (argc - first == 1) text = argv[first];
  // One turn of the sine table (1024 steps) per table, in whole cells: 3 cells of sway either
  // way across, 9 rows of swing up and down about the middle row.
  for (int32_t i = 0; i < 64; i++) sway[i] = sintable[i * 1024 / 64] * 3 / 32767;
  for (int32_t i = 0; i < 48; i++) swing[i] = sintable[i * 1024 / 48] * 9 / 32767;
  scene = SCENENew("scroller", 256, 256);
  return scene != nullptr ? SCENELoop(scene, Frame, Start) : 1;
}
