// REASON: the text of the last failure, for a program to print. The loaders, parsers and savers
// of the library keep their results (null, 0, -1); beside them they leave one line saying what
// went wrong, with the file's name where there is one:
//
//   font.ppm: the header says 256 x 80 but the raster ends after 120 bytes
//   out.ppm: No space left on device
//
// Usage:
//
//   #include "core/txt.h"
//
//   char *text = TXTFileRead("missing.txt");
//   if (text == nullptr) std::fprintf(stderr, "demo: %s\n", REASONText());
//   std::free(text);
//
// A reason stays until the next failure replaces it: success does not clear it. A caller that
// wants to know whether one call failed clears it first (REASONClear). Every module records
// through REASONSet or REASONSetSystem, so the window, the sound device and a program's own
// checks can give their reasons the same way.
//
// errno after a failure: the system's code when the system refused (a file that cannot be
// opened, a full disk, a folder that may not be written: ENOENT, ENOSPC, EACCES, ...), 0 when the
// reason lies in the data or the arguments (a bad header, a raster cut short, a null image).
//
// Threading: each thread has a reason of its own; the text returned stays valid until that
// thread's next failure.
#pragma once

#include <cstdint>

// The longest reason kept, terminating zero included; a longer one is cut.
constexpr int32_t REASON_SIZE = 512;

// The last failure's text on this thread; "" before any and after REASONClear.
const char *REASONText(void);
// Forgets the last failure.
void REASONClear(void);
// Records a failure whose cause lies in the data or the arguments: the text as printf makes it
// from FORMAT, and errno = 0.
void REASONSet(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Records a failure the system gave CODE (an errno value) for: the text from FORMAT, then ": "
// and the system's words for CODE ("out.ppm: No space left on device"), and errno = CODE. A
// CODE of 0 gives the text alone.
void REASONSetSystem(int code, const char *format, ...) __attribute__((format(printf, 2, 3)));
