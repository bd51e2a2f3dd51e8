// MAINLOOP: the frame loop and its end, run the way the system lets a program run frames. On
// the desktop it is a loop that never returns. A web page's thread must go back to the browser
// after every frame, so there the browser calls the frame function once per frame
// (emscripten_set_main_loop) and the frame pacing's delay (FPSDelay) sets the wait before the
// next call instead of sleeping; the rate so follows fpsrate as on the desktop.
//
// The end: MAINLOOPEnd ends the run. On the desktop it exits the process with status 0 (the
// handlers registered with atexit, SDL_Quit among them, run); in a page, where exit stops
// nothing, it stops the loop after the current frame and closes the sound device, and the page
// keeps its last picture.
//
// The quit request of the window system (the close button, an interrupt or terminate signal)
// is caught by MAINLOOPWatchQuit and read with MAINLOOPQuitRequested; a page has no such
// request (closing the tab ends everything), so there it is never set.
//
// Threading: main thread only.
#pragma once

#include <cstdint>

// The frame function the loop calls.
using MAINLOOPFRAME = void (*)(void);

// Runs FRAME once per frame until MAINLOOPEnd; never returns (in a page it hands the thread
// back to the browser by unwinding, and the browser calls FRAME from then on).
[[noreturn]] void MAINLOOPRun(MAINLOOPFRAME frame);
// Ends the run as described above. On the desktop it does not return; in a page it returns and
// the current frame goes on to its end, the last one run.
void MAINLOOPEnd(void);
// Catches the window system's quit request from now on, before the keyboard's poll would drop
// it; every other event passes. Call once SDL video is up.
void MAINLOOPWatchQuit(void);
// 1 once a quit request was caught, else 0.
uint8_t MAINLOOPQuitRequested(void);
