// QUIT: the window system's request to quit (the window's close button, an interrupt or
// terminate signal), caught before the keyboard's poll would drop it with the other events
// that are not keys. A web page has no such request (closing the tab ends everything), so
// there it is never set.
//
// Usage (opens a window):
//
//   #include "platform/backend.h"
//   #include "platform/platform.h"
//   #include "platform/sdldpy.h"
//   #include "platform/sdlkbd.h"
//
//   if (!PLATFORMStart(nullptr)) return 1;
//   SDLDPY *display = SDLDPYNew();
//   SDLKBD *keyboard = SDLKBDNew();
//   QUITWatch(); // before the keyboard's first poll, which drops every other event
//   while (!QUITRequested()) { // the close button, Ctrl-C or a terminate signal
//     SDLKBDGetKey(keyboard);
//     BACKENDDelay(40);
//   }
//   SDLKBDFree(&keyboard);
//   SDLDPYFree(&display);
//
// Threading: main thread only; the flag may be set from a signal handler.
#pragma once

#include <cstdint>

// Catches the quit request from now on; every other event passes. Call once SDL video is up.
void QUITWatch(void);
// 1 once a quit request was caught, else 0.
uint8_t QUITRequested(void);
