// NATIVE: the demo's dealings with the libraries SDL runs on (Xlib, the Wayland client library,
// ALSA). Each is found at run time with dlopen and dlsym, so nothing links them and a machine
// without one simply skips what concerns it.
//
// Usage:
//
//   char why[128];
//   NATIVENoDisplay(why, sizeof why); // from the environment only: nothing is connected
//   std::printf("without a window: %s\n", why); // "no DISPLAY set", "cannot connect to display :99"
//
// - The X connection: Xlib's default I/O error handler ends the process with exit(), whose
//   at-exit shutdown of SDL then waits forever on the dead connection. NATIVEWatchX11 replaces
//   that handler (one per process, in the libX11 SDL loaded) by one that writes one line and
//   ends the process at once with _exit(1), running no at-exit handler.
// - The libraries' own prints: the ALSA and Wayland client libraries print their failures on
//   standard error as SDL probes them (eight lines when there is no sound card, one when there
//   is no Wayland session); NATIVEQuiet sends them nowhere, so that a program's own one line
//   is the only one.
// - Why no display was found: NATIVENoDisplay names it from the environment.
//
// Ownership: nothing is allocated. A library loaded here stays loaded for the rest of the
// process, so a handler set in it stays set.
//
// Threading: main thread only, before or after SDL opens its video; the I/O error handler runs
// on whichever thread met the error.
#pragma once

#include <cstdint>

// Installs the I/O error handler in the libX11 already in the process when SDL's video driver
// is X11; NAME starts the line it writes: "NAME: lost the connection to the display :71".
// Returns 1 when installed; 0, changing nothing, for any other driver, when libX11 is not in
// the process, or for a null NAME. A later call replaces the name.
uint8_t NATIVEWatchX11(const char *name);
// Sends the error prints of the ALSA and Wayland client libraries nowhere, loading them when
// they are installed but not yet in the process. Call before SDL opens its video and sound;
// repeating it does no harm. Returns how many of the two libraries were quieted (0 to 2).
int32_t NATIVEQuiet(void);
// Writes into TEXT (SIZE bytes, always terminated) why no display could be reached: "cannot
// connect to display :99" when DISPLAY is set, "cannot connect to the Wayland display W" when
// only WAYLAND_DISPLAY is, else "no DISPLAY set". Nothing is written for a null TEXT or a SIZE
// below 1.
void NATIVENoDisplay(char *text, int32_t size);
