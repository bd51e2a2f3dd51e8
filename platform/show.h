// Private to platform/: how SDLDPY's pictures reach the window surface, the part of the window
// module that differs between the desktop back end (show_desktop.cpp, SDL's own conversion and
// blits) and the browser's (show_browser.cpp, written into the locked surface, since the
// browser's SDL neither converts to the display format nor honours a lent buffer's layout).
// SDLDPY checks its refusal rules first; these only put pixels on SCREEN and do not present.
#pragma once

#include <SDL.h>

#include <cstdint>

struct IMG;

namespace vorn::platform {

// SDL 1.2 keeps a surface's row length in 16 bits: an image with longer rows is refused.
constexpr int32_t kMaxPitch = 65535;
// The 32-bit layout of IMG pixels, 0x00RRGGBB: the masks of a surface lent an image's pixels,
// and what the copying and direct shows require of the window. The top byte plays no part.
constexpr uint32_t kRedMask = 0x00FF0000u;
constexpr uint32_t kGreenMask = 0x0000FF00u;
constexpr uint32_t kBlueMask = 0x000000FFu;
constexpr uint32_t kAlphaMask = 0xFF000000u;

// Puts the top-left W x H pixels of IMAGE opaque into the top-left corner of SCREEN, in the
// screen's format; the rest of the screen keeps what it held. False (nothing shown) for W or H
// below 1, rows longer than kMaxPitch, or when SDL cannot make or convert a surface.
bool ShowConverted(SDL_Surface *screen, const IMG *image, int32_t w, int32_t h);
// Puts IMAGE, of exactly the screen's size, on SCREEN by lending its pixel buffer to SDL where
// the back end can (the desktop's), otherwise as ShowConverted does. False as ShowConverted.
bool ShowLent(SDL_Surface *screen, const IMG *image);

} // namespace vorn::platform
