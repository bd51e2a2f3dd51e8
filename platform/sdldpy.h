// SDLDPY: the display window. Opens an SDL 1.2 video mode, titles the window ("VORN4019" unless
// told another name) and shows RGB images (IMG) in it.
//
// Usage (opens a window):
//
//   #include "platform/platform.h"
//   #include "raster/img.h"
//
//   if (!PLATFORMStart(nullptr)) return 1;
//   SDLDPY *display = SDLDPYNew(); // 256 x 256
//   SDLDPYSetTitle(display, "hello");
//   char why[128];
//   if (!SDLDPYSeen(display, why, sizeof why)) return std::fprintf(stderr, "hello: %s\n", why), 1;
//   IMG *image = IMGNew(); // 16 x 16
//   IMGSetPixel(image, 8, 8, 0xFFFFFF);
//   SDLDPYShowIMG(display, image); // in the top-left corner
//   IMGFree(&image);
//   SDLDPYFree(&display);
//
// Ownership: at most one display per process, a singleton made by SDLDPYNew; every operation
// accepts only the singleton and refuses any other record. The module keeps SDL's window
// surface; images are borrowed for the length of one show and never kept or copied into a
// surface of the module's own. The keyboard (SDLKBD) takes the singleton's existence as the
// sign that SDL video is up.
//
// Refusals call SDLDPYError and leave everything as it was; it prints only under a build-time
// switch that is off. The show operations show nothing while no window surface exists or when
// SDL cannot make or convert a temporary surface.
//
// Threading: main thread only; the singleton and the window surface are plain module globals.
#pragma once

#include <cstdint>

struct IMG;

struct SDLDPY {
  int32_t width;  // window width in pixels, as last set
  int32_t height; // window height in pixels, as last set
  int32_t depth;  // bits per pixel of the window surface SDL chose; informational
};

// The video mode flags: a hardware surface of any format (SDL_HWSURFACE | SDL_ANYFORMAT).
constexpr uint32_t SDLDPY_VIDEOFLAGS = 0x10000001u;

// The singleton, opened at 256 x 256 whether or not the mode could be set. A second call
// (error print) returns the same record; after SDLDPYFree a fresh display is made. Null only
// when the record cannot be allocated.
SDLDPY *SDLDPYNew(void);
// Frees the singleton and forgets the window surface (the window itself stays until SDL is shut
// down); *display becomes null. A null address or a record that is not the singleton is refused.
void SDLDPYFree(SDLDPY **display);
// A constant empty text (not to be freed) for the singleton; null otherwise.
const char *SDLDPYToASCII(const SDLDPY *display);
// Placeholder of the module family: there is no text form; always null.
SDLDPY *SDLDPYFromASCII(const char *text);
// 1 only when A and B are both the singleton, else 0.
uint8_t SDLDPYEqual(const SDLDPY *a, const SDLDPY *b);
// The singleton itself (no new record); null for anything else.
SDLDPY *SDLDPYCopy(const SDLDPY *display);
// The singleton, or null while no display exists.
SDLDPY *SDLDPYSingleton(void);

// Opens or re-opens the window at WIDTH x HEIGHT (0 is passed on to SDL) with bit depth 0, the
// desktop's. Negative sizes are refused. When SDL fails, the window surface is gone and the
// record keeps its old width, height and depth. On X11 a window that opened also watches its
// connection: when the connection is lost, the process writes "VORN4019: lost the connection to
// the display NAME" (the window's name first) on standard error and ends at once with status 1
// (see NATIVEWatchX11). A mode SDL refuses leaves the reason (REASONText, core/reason.h)
// "cannot open a WIDTHxHEIGHT window: " and SDL's words, or which display was missing.
void SDLDPYSetMode(SDLDPY *display, int32_t width, int32_t height);
// Names the window NAME (cut to 63 bytes), now and for every later mode, and the line of a lost
// display (SDLDPYSetMode) with it. A null or empty name, or a record that is not the singleton,
// is refused. The name stays for the rest of the process, a new singleton's too.
void SDLDPYSetTitle(SDLDPY *display, const char *name);
// Whether DISPLAY, the singleton, has a window a person can see: 1, WHY set to "". 0 with WHY
// (SIZE bytes, always terminated, cut to fit) saying why: SDL's reason when it has no window
// surface; or which display was missing (NATIVENoDisplay: "no DISPLAY set", "cannot connect to
// display :99") when SDL gave no reason, or when its driver draws nowhere (dummy, offscreen,
// SDL's fallback when no display is reached) and the installed back end is not one that draws
// nowhere on purpose (BACKEND's offscreen, as headless runs and the picture run have). 0 with
// WHY empty (when it has room) for any other record or a SIZE below 1. A window not seen also
// leaves the reason, whole: "cannot open a 256x256 window: no DISPLAY set" (its width and height
// as the record holds them).
uint8_t SDLDPYSeen(const SDLDPY *display, char *why, int32_t size);
// Shows the image in the top-left corner, cut to the window, converted to the window's format;
// the rest of the window keeps what it showed. The image's pixel rows are lent to SDL as they
// are (no copy of ours), so an image wider than the window keeps its rows straight; an image
// whose row exceeds SDL 1.2's 65535-byte row length is refused. The top byte of the pixels
// plays no part.
void SDLDPYShowIMG(SDLDPY *display, const IMG *image);
// Shows an image of exactly the window's size by lending its pixel buffer to a surface in the
// window's own layout and putting that on the window without conversion. SDL presents the
// window from its own memory and ignores a pixel pointer swapped into the window surface, so
// this is the lending SDL honours.
void SDLDPYShowIMGDirect(SDLDPY *display, const IMG *image);
// Shows an image of exactly the window's size by copying its pixels, last to first, into the
// locked window surface. Refused unless the window surface is 32-bit 0x00RRGGBB, of the
// display's size, with rows of exactly width x 4 bytes: any other layout would show a wrong
// picture.
void SDLDPYShowIMGCopy(SDLDPY *display, const IMG *image);
// The module's error print: "SDLDPY error\n" on standard output under the build-time switch.
void SDLDPYError(void);
