// SCENE: a program's window in a few calls, the way every scene of examples/ and the starter
// open theirs. SCENENew starts the platform in the run mode asked for (platform/runmode.h: the
// build's own, or the picture run when VORN_PICTURE is set), opens a titled window of the size
// given with the keyboard and the window system's quit watch, and readies a frame image of the
// window's size, a character grid of its 8 x 8 cells and the built-in font drawing into the
// frame. Each frame, SCENEKey gives the key with ESC and the quit request folded into one end
// answer, and SCENEShow paces and shows the frame. SCENELoop runs the frames on the back end's
// loop and is also the host's "start again" (a web page's after ESC): the scene is freed and
// set up anew, the program's own start runs again, and the loop with it.
//
// Usage (opens a window):
//
//   #include "scene/scene.h"
//
//   SCENE *scene;
//   int32_t Frame(void) {
//     if (SCENEKey(scene) == SCENE_END) return 0; // ESC or the window's close button
//     FONTPrint(scene->font, "hello window");
//     return SCENEShow(scene);
//   }
//   int main(void) {
//     scene = SCENENew("hello", 256, 256);
//     return scene != nullptr ? SCENELoop(scene, Frame, nullptr) : 1;
//   }
//
// Failures are the program's to report and each is said here on one line of standard error
// beginning with the title, "hello: cannot open a 256x256 window: no DISPLAY set", "hello:
// cannot make the font: out of memory", after which nothing of the scene is left.
//
// Ownership: the scene owns its window, keyboard, frame, grid and font; the title is borrowed
// for the scene's life. One scene per process, as there is one window. Threading: main thread.
#pragma once

#include <cstdint>

#include "platform/backend.h"
#include "platform/sdldpy.h"
#include "platform/sdlkbd.h"
#include "raster/bytemap.h"
#include "raster/img.h"
#include "text/font.h"

struct SCENE {
  const char *title; // the window's name and the start of every line said, borrowed
  int32_t width;     // the window's size in pixels
  int32_t height;
  SDLDPY *display;  // the window
  SDLKBD *keyboard; // one key code per poll (SCENEKey polls it)
  IMG *frame;       // width x height, black at the start: the program draws here
  BYTEMAP *grid;    // width / 8 x height / 8 character codes, 0 at the start
  FONT *font;       // 8 x 8 cells of the built-in font image, drawing into frame at 0, 0
  uint8_t typed;    // what the frame's key types (SDLKBD's character: "H" for Shift and h), 0 for none
};

// SCENEKey's answer when the run ends (ESC, or the window's quit request).
constexpr int32_t SCENE_END = -1;

// What a program sets up of its own on a fresh scene, before the first frame and again after a
// restart: 1, or 0 when it cannot (after saying why on one line).
using SCENESTART = uint8_t (*)(SCENE *scene);

// Starts the platform in the run mode asked for and opens the scene: a window of WIDTH x HEIGHT
// (1 to 4096 each) named TITLE (not empty). Null after one line on standard error when the start
// fails, no window a person can see opens, or memory runs out.
SCENE *SCENENew(const char *title, int32_t width, int32_t height);
// Polls the keyboard once: the key code of the frame (1 to 255; 0 for none) and clears it,
// setting `typed` to what the key types, or
// SCENE_END for ESC (code 27) or a quit request, when the run's end is asked of the back end
// already (the desktop's ends the process there; the others stop the loop after this frame):
// the frame then returns at once. A null scene gives 0.
int32_t SCENEKey(SCENE *scene);
// Paces the frame to the rate asked for (FPSCount, FPSDelay of platform/fps.h) and shows the
// frame image. Returns the period the pacing held the frame to, in us, what a loop's frame
// returns. A null scene gives 0.
int32_t SCENEShow(SCENE *scene);
// Runs the scene: the pacing's count and rate set back to their start (25 frames per second),
// START (may be null), then FRAME on the back end's loop. It becomes the host's "start again"
// (platform/restart.h), which frees the scene's parts, opens them anew in the same record and
// runs the same again, so a restarted run shows what the first one did. Returns the run's
// status for main to return: the loop's (the desktop's never returns), or 1 when START fails.
int32_t SCENELoop(SCENE *scene, BACKENDFRAME frame, SCENESTART start);
// Frees the scene and everything it owns; *scene becomes null. Null is refused.
void SCENEFree(SCENE **scene);
