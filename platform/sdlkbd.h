// SDLKBD: the keyboard. Turns SDL's event queue into one key code per poll: after
// SDLKBDGetKey, byte 0 of `buffer` holds the code of the last key pressed in the drained
// queue (0 after a release with no press before it in the same poll), or is unchanged when
// there was none. The caller reads it, acts on it and sets it back to 0 itself. A press
// released before the poll still gives its code, so however short it was it acts once.
//
// Usage (opens a window):
//
//   #include "platform/backend.h"
//   #include "platform/platform.h"
//   #include "platform/sdldpy.h"
//
//   if (!PLATFORMStart(nullptr)) return 1;
//   SDLDPY *display = SDLDPYNew(); // the keyboard needs the window
//   SDLKBD *keyboard = SDLKBDNew();
//   while (keyboard->buffer[0] != 27) { // until ESC
//     SDLKBDGetKey(keyboard);
//     const uint8_t typed = keyboard->buffer[0] != 0 ? keyboard->character : 0; // this poll's
//     if (typed != 0) std::printf("typed %c\n", typed);
//     if (keyboard->buffer[0] != 27) keyboard->buffer[0] = 0; // the caller clears what it used
//     BACKENDDelay(40);
//   }
//   SDLKBDFree(&keyboard);
//   SDLDPYFree(&display);
//
// Key code: the low byte of SDL's key symbol (printable keys are their lower-case character,
// ESC 27, space 32; F2, symbol 283, gives 27).
//
// Beside the code, `character` holds what the same press types, for a program that takes text:
// Shift and Caps Lock applied ("H" for Shift and h, "!" for Shift and 1), 13 for Return, 8 for
// Backspace, and 0 for a key that types nothing (Shift itself, the arrows, the function keys).
// It is SDL's own translation where the video driver gives one (the keyboard's layout with it);
// otherwise the keyboard follows the Shift keys held and Caps Lock's presses itself, on a US
// layout. It is set and cleared with byte 0 of the buffer, which stays exactly as it was.
//
// Ownership: there is at most one keyboard per process, a singleton made by SDLKBDNew that
// owns its buffer. It needs SDL video to be up and takes the display singleton (SDLDPY) as
// the sign of it. Failures are reported by trace lines behind a build-time switch that is
// off, so the module prints nothing.
//
// Threading: main thread only; SDL 1.2 polls events on the thread that set the video mode.
#pragma once

#include <cstdint>

// The desktop's SDL 1.2 key symbols run from 0 to SDLKBD_SYMBOLS - 1 (its SDLK_LAST), for a
// program that names keys by symbol without SDL's headers (the recorder's key list).
constexpr int32_t SDLKBD_SYMBOLS = 323;

struct SDLKBD {
  uint8_t *buffer;   // 8 zeroed bytes: byte 0 is the current key code, 0 for none; 1 to 7 unused
  uint8_t character; // what the press of byte 0 types, 32 to 126, 13 or 8; 0 for none
};

// The keyboard singleton, made on the first call (with SDL's translation of presses into
// characters turned on, Shift released and Caps Lock off); null while no display exists.
SDLKBD *SDLKBDNew(void);
// Frees the buffer and the record and sets *keyboard to null; a null address or pointer is
// refused. A later SDLKBDNew makes a fresh keyboard.
void SDLKBDFree(SDLKBD **keyboard);
// A constant empty text (not to be freed) for a keyboard; null for null.
const char *SDLKBDToASCII(const SDLKBD *keyboard);
// Placeholder of the module family: there is no text form; always null.
SDLKBD *SDLKBDFromASCII(const char *text);
// 1 when both are non-null and the same keyboard, else 0.
int32_t SDLKBDEqual(const SDLKBD *a, const SDLKBD *b);
// Placeholder of the module family: a keyboard is not copied; always null.
SDLKBD *SDLKBDCopy(const SDLKBD *keyboard);
// Drains SDL's event queue: a key press stores its code in byte 0 and what it types in
// `character`; a key release stores 0 in both unless a key went down earlier in the same poll
// (the press is kept, to act once); every other event (the window's quit request included) is
// dropped. A null keyboard is refused.
void SDLKBDGetKey(SDLKBD *keyboard);
