// PICTURE: photographs any program built on the library, off-screen and the same every run.
// The picture run is one of the run modes (platform/runmode.h): a program that takes the run
// mode asked for (RUNMODEAsked, as the scenes do) becomes one when the environment holds
// VORN_PICTURE. Its back end, PICTUREBACKEND, is virtual time and the modelled sound device
// (platform/vtime.h) with a loop that runs a fixed number of frames through the headless driver
// (platform/headless.h), key events queued by frame, then writes the window's picture as a P6
// file and returns the run's status; the platform starts it on SDL's dummy drivers.
//
// Usage:
//
//   #include "platform/platform.h"
//   #include "platform/sdldpy.h"
//
//   // As VORN_PICTURE=shot.ppm VORN_PICTURE_FRAMES=10 would ask.
//   if (!PICTUREPrepare("shot.ppm", "10", nullptr) || !PLATFORMStart(&PICTUREBACKEND))
//     return std::fprintf(stderr, "demo: %s\n", PLATFORMError()), 1;
//   SDLDPY *display = SDLDPYNew();
//   int32_t status = BACKENDLoop([]() -> int32_t { return 0; }, 40000); // 10 frames, then shot.ppm
//   SDLDPYFree(&display);
//   return status;
//
// The settings, as the environment gives them (platform/runmode.h reads it):
//   VORN_PICTURE=FILE.ppm           where the picture goes
//   VORN_PICTURE_FRAMES=N           frames to run, 1 to 1000000; 100 when not set
//   VORN_PICTURE_KEYS="F:KEY ..."   KEY pressed before frame F's poll, released before F + 1's;
//                                   a key list as platform/keylist.h writes it (one character,
//                                   lower case for letters, a name such as space or escape, or
//                                   a key code); "quit" asks the program to quit as the window's
//                                   close button does. Frames 1 to N, at most 256 keys.
//
// A program that ends itself first (its ESC, through BACKENDEnd) is photographed there, with
// the last picture it showed, and its loop returns. A picture that cannot be written is said
// on one line of standard error ("VORN_PICTURE: cannot write FILE: reason"), and the loop
// returns 1; the picture is written through a temporary beside FILE (core/save.h), so a failed
// write leaves an old FILE as it was and nothing else, and a folder, a device or a link named
// by FILE is never removed.
//
// Ownership: the file name is borrowed until the run ends. Threading: main thread only.
#pragma once

#include <cstdint>

#include "platform/backend.h"

// The picture run's back end, "picture": VTIMEBACKEND's clock and device, offscreen, with the
// loop and the end above. Install it after PICTUREPrepare.
extern const BACKEND PICTUREBACKEND;

// Takes the three settings (FRAMES and KEYS may be null: 100 frames, no keys) and chooses SDL's
// dummy drivers; call before SDL starts. 1; 0 with the reason (PLATFORMError, REASONText and
// SDL's error alike) saying which setting is wrong and why, nothing chosen.
uint8_t PICTUREPrepare(const char *file, const char *frames, const char *keys);
