// Private to platform/: everything that differs by build, behind one contract with one file per
// target (target_desktop.cpp, target_browser.cpp), which the build picks by VORN_PLATFORM_TARGET
// (platform/CMakeLists.txt). Each side calls what the other build's SDL lacks or what does harm
// there (SDL_DisplayFormat is declared but missing in the browser's SDL, dlopen has nothing to
// load in a page), so a run-time choice could not even be linked. A new target is its own file
// and the line that names it.
//
// What a target gives: its own back end (the run mode a program gets by default), the quieting
// of the libraries beneath its SDL, how SDLDPY's pictures reach the window surface, the window
// system's quit request (platform/quit.h) and the host's "start again" (PLATFORMOnRestart).
#pragma once

#include <SDL.h>

#include <cstdint>

struct BACKEND;
struct IMG;

namespace vorn::platform {

// The back end of a program that names none: SDL's on the desktop ("sdl"), the page's in a
// browser build ("browser").
const BACKEND *OwnBackEnd(void);
// Records a failure of the platform's start or settings as the one reason a program reads
// (REASONText, which PLATFORMError gives too), and as SDL's error, so that code reading
// SDL_GetError sees the same words.
void Fail(const char *format, ...) __attribute__((format(printf, 1, 2)));
// SDL's own words for its last failure; "SDL gave no reason" when it has none.
const char *SDLReason(void);
// Keeps the libraries beneath SDL quiet: NATIVEQuiet on the desktop; a page has none.
void QuietBeneath(void);

// SDL 1.2 keeps a surface's row length in 16 bits: an image with longer rows is refused.
constexpr int32_t kMaxPitch = 65535;
// The 32-bit layout of IMG pixels, 0x00RRGGBB: the masks of a surface lent an image's pixels,
// and what the copying and direct shows require of the window. The top byte plays no part.
constexpr uint32_t kRedMask = 0x00FF0000u;
constexpr uint32_t kGreenMask = 0x0000FF00u;
constexpr uint32_t kBlueMask = 0x000000FFu;
constexpr uint32_t kAlphaMask = 0xFF000000u;

// SDLDPY checks its refusal rules first; these only put pixels on SCREEN and do not present.
// Puts the top-left W x H pixels of IMAGE opaque into the top-left corner of SCREEN, in the
// screen's format; the rest of the screen keeps what it held. False (nothing shown) for W or H
// below 1, rows longer than kMaxPitch, or when SDL cannot make or convert a surface.
bool ShowConverted(SDL_Surface *screen, const IMG *image, int32_t w, int32_t h);
// Puts IMAGE, of exactly the screen's size, on SCREEN by lending its pixel buffer to SDL where
// the back end can (the desktop's), otherwise as ShowConverted does. False as ShowConverted.
bool ShowLent(SDL_Surface *screen, const IMG *image);

} // namespace vorn::platform
