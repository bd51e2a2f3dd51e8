// PLATFORM: starting the platform, the one way every program does it: SDL 1.2 started (no
// subsystem yet; the modules open theirs), SDL's shutdown registered to run at exit, the
// libraries beneath SDL kept from printing their failed probes (NATIVEQuiet, where there are
// such libraries), and the back end installed (platform/backend.h). The demo's entries, the
// headless driver and through it the offline renderer, the soak and the tests all start here,
// so the start sequence is written once.
//
// Usage:
//
//   #include "platform/backend.h"
//
//   if (!PLATFORMStart(nullptr)) {
//     std::fprintf(stderr, "demo: cannot start SDL: %s\n", PLATFORMError());
//     return 1;
//   }
//   std::printf("on %s\n", BACKENDName()); // "sdl" on the desktop
//
// Threading: main thread only, once before the program's set-up (calling it again does no
// harm: SDL's shutdown is registered once).
#pragma once

#include <cstdint>

struct BACKEND;

// Starts SDL and installs TABLE (null: the build's own back end, SDL's on the desktop and the
// page's in a browser build). The environment plays no part: a program that lets it choose the
// run mode passes RUNMODEAsked() (platform/runmode.h). 1; 0 when SDL cannot start or a sound
// device is open already so the back end cannot change (PLATFORMError says why).
uint8_t PLATFORMStart(const BACKEND *table);
// The last failure's text, the very text REASONText gives (core/reason.h), never null ("" when
// none): a failed start, a wrong setting of the run mode, a key the headless driver could not
// queue, a window or a sound device that could not be opened. The start's and the settings'
// failures also stand as SDL's error, in the same words. errno is 0 after them: the reason lies
// in SDL or in the settings.
const char *PLATFORMError(void);
