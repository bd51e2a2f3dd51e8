#include "scene/scene.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/random.h"
#include "platform/fps.h"
#include "platform/platform.h"
#include "platform/quit.h"
#include "platform/restart.h"
#include "platform/runmode.h"
#include "program/assets.h"

namespace {

constexpr int32_t kLeast = 8; // one cell of the grid
constexpr int32_t kMost = 4096;
// The generator's state at process start (core/random.h), where every run begins.
constexpr uint32_t kFirstSeed = 1;

// What SCENELoop runs, kept for the host's "start again".
SCENE *looping = nullptr;
BACKENDFRAME loopframe = nullptr;
SCENESTART loopstart = nullptr;

// Says on one line what could not be made and why; false, for the caller to return.
bool Say(const SCENE *scene, const char *what, const char *why) {
  std::fprintf(stderr, "%s: %s: %s\n", scene->title, what, why);
  return false;
}

// Frees what Open made, in the other order; what was not made is null and skipped.
void Close(SCENE *scene) {
  if (scene->font != nullptr) FONTFree(&scene->font);
  if (scene->grid != nullptr) BYTEMAPFree(&scene->grid);
  if (scene->frame != nullptr) IMGFree(&scene->frame);
  if (scene->keyboard != nullptr) SDLKBDFree(&scene->keyboard);
  if (scene->display != nullptr) SDLDPYFree(&scene->display);
}

// Opens the window and makes the rest into SCENE's empty parts; false after saying why, with
// everything made closed again.
bool Open(SCENE *scene) {
  const int32_t w = scene->width, h = scene->height;
  char what[64];
  std::snprintf(what, sizeof what, "cannot open a %" PRId32 "x%" PRId32 " window", w, h);
  char why[160] = "out of memory";
  scene->display = SDLDPYNew();
  bool made = scene->display != nullptr;
  if (made) {
    SDLDPYSetTitle(scene->display, scene->title);
    SDLDPYSetMode(scene->display, w, h);
    made = SDLDPYSeen(scene->display, why, sizeof why) && scene->display->width == w &&
           scene->display->height == h;
  }
  if (!made) {
    Say(scene, what, why);
  } else if ((scene->keyboard = SDLKBDNew()) == nullptr) {
    made = Say(scene, "cannot read the keyboard", "out of memory");
  } else if ((scene->frame = IMGNew()) == nullptr ||
             (IMGResize(scene->frame, w, h), scene->frame->width != w || scene->frame->height != h)) {
    made = Say(scene, "cannot make the frame image", "out of memory");
  } else if ((scene->grid = BYTEMAPNew()) == nullptr ||
             (BYTEMAPResize(scene->grid, w / 8, h / 8), scene->grid->width != w / 8)) {
    made = Say(scene, "cannot make the character grid", "out of memory");
  } else if ((scene->font = FONTNew()) == nullptr ||
             (scene->font->image = IMGParsePNM(ASSETSFontImage, sizeof ASSETSFontImage)) == nullptr) {
    made = Say(scene, "cannot make the font", "out of memory");
  }
  if (!made) {
    Close(scene);
    return false;
  }
  scene->font->width = scene->font->height = 8;
  scene->font->target = scene->frame;
  // The close button comes as a quit request, which the keyboard's poll would drop.
  QUITWatch();
  return true;
}

// The run from its start: the pacing and the generator as at process start, the program's own
// start, the loop.
int32_t Run(void) {
  framecount = 0;
  fps = 0;
  FPSstate = FPSSTATE{};
  fpsrate = 25;
  vorn::srand(kFirstSeed);
  if (loopstart != nullptr && !loopstart(looping)) return 1;
  return BACKENDLoop(loopframe, 1000000 / fpsrate);
}

uint8_t Restart(void) {
  if (looping == nullptr) return 0;
  Close(looping);
  return Open(looping) && Run() == 0 ? 1 : 0;
}

} // namespace

SCENE *SCENENew(const char *title, int32_t width, int32_t height) {
  const char *name = title != nullptr && title[0] != '\0' ? title : "scene";
  if (title == nullptr || title[0] == '\0' || width < kLeast || width > kMost || height < kLeast ||
      height > kMost) {
    std::fprintf(stderr,
                 "%s: cannot open a scene of %" PRId32 "x%" PRId32 ": a title and %d to %d pixels a side\n",
                 name, width, height, static_cast<int>(kLeast), static_cast<int>(kMost));
    return nullptr;
  }
  if (!RUNMODEStart()) {
    std::fprintf(stderr, "%s: cannot start SDL: %s\n", title, PLATFORMError());
    return nullptr;
  }
  auto *scene = static_cast<SCENE *>(std::calloc(1, sizeof(SCENE)));
  if (scene == nullptr) {
    std::fprintf(stderr, "%s: out of memory\n", title);
    return nullptr;
  }
  scene->title = title;
  scene->width = width;
  scene->height = height;
  if (!Open(scene)) {
    std::free(scene);
    return nullptr;
  }
  return scene;
}

int32_t SCENEKey(SCENE *scene) {
  if (scene == nullptr) return 0;
  SDLKBDGetKey(scene->keyboard);
  const uint8_t key = scene->keyboard->buffer[0];
  scene->typed = scene->keyboard->character;
  // A code is read once: the keyboard keeps it until told otherwise.
  scene->keyboard->buffer[0] = scene->keyboard->character = 0;
  if (key != 27 && !QUITRequested()) return key;
  BACKENDEnd();
  return SCENE_END;
}

int32_t SCENEShow(SCENE *scene) {
  if (scene == nullptr) return 0;
  FPSCount();
  FPSDelay();
  SDLDPYShowIMG(scene->display, scene->frame);
  return FPSstate.frameperiod;
}

int32_t SCENELoop(SCENE *scene, BACKENDFRAME frame, SCENESTART start) {
  if (scene == nullptr || frame == nullptr) return 1;
  looping = scene;
  loopframe = frame;
  loopstart = start;
  RESTARTWith(Restart);
  return Run();
}

void SCENEFree(SCENE **scene) {
  if (scene == nullptr || *scene == nullptr) return;
  if (looping == *scene) {
    looping = nullptr;
    RESTARTWith(nullptr);
  }
  Close(*scene);
  std::free(*scene);
  *scene = nullptr;
}
