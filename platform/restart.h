// RESTART: the host's "start again" after a run's end, where the host has one: a web page
// starts the program again in place after ESC (a key, a click or a tap), without loading the
// page anew. The desktop has none: there the end is the process's, and nothing calls it.
//
// Usage:
//
//   RESTARTWith([]() -> uint8_t {
//     std::puts("set up again"); // the program frees its scene, builds it anew and loops
//     return 1;
//   });
//   if (!RESTARTRun()) return 1; // what the page runs after ESC
//
// Use: the program names the function that frees its scene, builds it again as at the start
// and loops again; the page calls it through the target's entry (VORNRestart in the browser
// build). A program that names none is not started again in place.
//
// Threading: main thread only; the function is kept, not copied.
#pragma once

#include <cstdint>

// Returns 1 when the program is set up and looping again, 0 when it could not be (it said why).
using RESTARTFUNCTION = uint8_t (*)(void);

// Names RESTART (null: none) as what the host's "start again" runs from now on.
void RESTARTWith(RESTARTFUNCTION restart);
// Runs the named function as the host does: its answer, or 0 when none is named.
uint8_t RESTARTRun(void);
