// BACKENDBROWSER ("browser"): the back end of a web page (an emscripten build only), the one
// PLATFORMStart installs there by default. What differs from SDL's table:
// - delay: a page's thread must not sleep (the browser's SDL_Delay aborts there); the delay
//   becomes the wait from the start of this frame to the next one instead. A frame that asks
//   for no delay is followed at once, as on the desktop.
// - openaudio: the browser's SDL hands the callback the buffer it filled last time, so every
//   byte is set to silence before the callback fills it: an empty queue plays silence, never
//   the last buffer again. Every buffer filled is also offered to the page, as
//   Module.onSoundBuffer(bytes) when the page defines it (its tests listen there).
// - loop: hands the frame to the browser's main loop (emscripten_set_main_loop), at the
//   period the loop is given at first, and returns; the browser calls it from then on. After
//   every frame the period it reports (the pacer's, in us) is left in Module.framePeriod for
//   the page.
//   Then tells the page (Module.loopStarted, platform/browser.js), which passes the program's
//   keys to SDL from then on.
// - end: stops that loop after the current frame and closes the sound device; the page keeps
//   its last picture (exit would stop nothing in a page). Then tells the page
//   (Module.loopEnded), which gives every key back to the browser and suspends its audio, so
//   a stopped page costs nothing; the page may build the scene again and loop anew.
// The clock, the device's pause, lock, unlock and close are SDL's: the browser's SDL runs the
// callback on the page's own thread, from a timer, so the lock has nothing to exclude.
//
// Threading: the page's thread only.
#pragma once

#include "platform/backend.h"

extern const BACKEND BACKENDBROWSER;

// BACKENDBROWSERVTIME ("browser-vtime"): the same page, on the offline renderer's clock. The
// clock is virtual time (platform/vtime.h), moved only by the pacing's delays, each of which
// also sets the wait before the next frame as BACKENDBROWSER's does. What reads the clock (the
// pacing's count, the demo's space key, which reseeds from it) then reads what it reads in
// vorn4019-record at the same frame, so the page's frames equal the renderer's for any key
// list, space included; the pacing, told no frame ever runs late, holds to the period the
// browser's waits give. Set the clock back with VTIMESet(0) before a run that starts again.
extern const BACKEND BACKENDBROWSERVTIME;

// Stops the loop and closes the sound device through the seam, as the end entry does but
// without telling the page: the page's own stop after an error (Module.halt in
// platform/browser.js) calls it, so the device is never closed behind the seam's back. Nothing
// happens to what is stopped already.
extern "C" void BACKENDBrowserStop(void);
