// QUIT: the window system's request to quit (the window's close button, an interrupt or
// terminate signal), caught before the keyboard's poll would drop it with the other events
// that are not keys. A web page has no such request (closing the tab ends everything), so
// there it is never set.
//
// Threading: main thread only; the flag may be set from a signal handler.
#pragma once

#include <cstdint>

// Catches the quit request from now on; every other event passes. Call once SDL video is up.
void QUITWatch(void);
// 1 once a quit request was caught, else 0.
uint8_t QUITRequested(void);
