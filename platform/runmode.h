// RUNMODE: the named list of run modes, every one a complete back end table
// (platform/backend.h), and the one place that reads the environment to choose among them.
//
// The modes:
//
//   own       the target's own: "sdl" on the desktop, "browser" in a web page
//   vtime     virtual time and the modelled device, off-screen (platform/vtime.h)
//   picture   the picture run: vtime's with a fixed number of frames and a photograph at the
//             end (platform/picture.h)
//
// The environment, read here only and once per process, at the first RUNMODEAsked:
//   VORN_PICTURE, VORN_PICTURE_FRAMES, VORN_PICTURE_KEYS: the picture run and its settings
//   (platform/picture.h); VORN_PICTURE set and not empty asks for it.
//
// Who is switched by it: only a program that asks for it, RUNMODEStart() (the scenes of
// examples/ and the starter, most of them through scene/scene.h). A program or a test that
// installs a table itself, or starts with PLATFORMStart(nullptr) (the target's own, as the demo
// does, so that it never runs unseen), is never switched.
//
// Usage:
//
//   #include "platform/backend.h"
//   #include "platform/platform.h"
//
//   // VORN_PICTURE=shot.ppm in the environment makes this the picture run.
//   if (!RUNMODEStart()) return std::fprintf(stderr, "demo: cannot start SDL: %s\n", PLATFORMError()), 1;
//   std::printf("run mode %s\n", BACKENDName()); // "sdl", or "picture"
//
// Threading: main thread only.
#pragma once

#include <cstdint>

struct BACKEND;

// One run mode: the name it is known by and its table.
struct RUNMODE {
  const char *name;     // "own", "vtime", "picture"
  const BACKEND *table; // every entry filled
};

// The list, in the order above; *COUNT becomes its length (COUNT may be null).
const RUNMODE *RUNMODEList(int32_t *count);
// The table of the mode called NAME; null for no such mode.
const BACKEND *RUNMODEFind(const char *name);
// The mode the environment asks for: the picture run's table (prepared from its settings) when
// VORN_PICTURE is set, else the target's own. Read at the first call; every later call gives
// the same answer. Null, with PLATFORMError saying which setting is wrong, when a picture run's
// setting is.
const BACKEND *RUNMODEAsked(void);
// Starts the platform (PLATFORMStart) in the mode the environment asks for. 1; 0 when a
// picture run's setting is wrong or the start fails (PLATFORMError says why).
uint8_t RUNMODEStart(void);
