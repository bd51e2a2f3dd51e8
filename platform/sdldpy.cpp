#include "platform/sdldpy.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/module.h"
#include "core/reason.h"
#include "platform/backend.h"
#include "platform/native.h"
#include "platform/target.h"
#include "raster/img.h"

// The error print's build-time switch, off. Build with -DVORN_SDLDPY_DEBUG=1 to see refusals.
#ifndef VORN_SDLDPY_DEBUG
#define VORN_SDLDPY_DEBUG 0
#endif

namespace {

// The identification record: name, date, author and a toolchain tag naming SDL; no kind.
[[maybe_unused]] const char moduleid[] = "SDLDPY  "
                                         "20261222" MODULE_AUTHOR "SDL 1.2 ";

constexpr uint8_t kDebug = VORN_SDLDPY_DEBUG != 0 ? 1 : 0;

SDLDPY *singleton = nullptr;
SDL_Surface *screen = nullptr;
uint32_t videoflags = 0;
uint8_t doublebuf = 0;
// The window's name, what a lost display's line begins with too; the demo's until told otherwise.
char title[64] = "VORN4019";

void Present(void) {
  if (doublebuf) {
    SDL_Flip(screen);
  } else {
    SDL_UpdateRect(screen, 0, 0, 0, 0);
  }
}

// The refusal rules of the show operations: the singleton, an image with pixels and, where
// SAME_SIZE is asked, exactly the display's size. A missing window surface shows nothing.
bool CanShow(const SDLDPY *display, const IMG *image, bool same_size) {
  if (display == nullptr || display != singleton || image == nullptr || image->pixels == nullptr)
    return false;
  if (same_size && (image->width != display->width || image->height != display->height)) return false;
  return screen != nullptr;
}

// Whether SDL's video driver draws where a person can see. When no display can be reached SDL
// falls back to a driver that draws nowhere; a program would then run unseen until killed.
// Such a driver counts only when the installed back end draws nowhere on purpose (the tests'
// and the offline renderer's virtual time, the picture run).
bool DriverIsSeen(void) {
  char driver[32] = "";
  if (SDL_VideoDriverName(driver, sizeof driver) == nullptr) return false;
  if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return true;
  return BACKENDOffscreen() != 0;
}

// Copies FROM into TEXT (SIZE bytes, at least 1), cut to fit.
void CopyCut(char *text, int32_t size, const char *from) {
  const size_t length = std::strlen(from);
  const size_t room = static_cast<size_t>(size) - 1;
  const size_t n = length < room ? length : room;
  std::memcpy(text, from, n);
  text[n] = '\0';
}

} // namespace

void SDLDPYError(void) {
  MODULEReport(kDebug, "SDLDPY error\n");
}

SDLDPY *SDLDPYSingleton(void) {
  return singleton;
}

SDLDPY *SDLDPYNew(void) {
  if (singleton != nullptr) {
    SDLDPYError();
    return singleton;
  }
  auto *display = static_cast<SDLDPY *>(std::calloc(1, sizeof(SDLDPY)));
  if (display == nullptr) {
    SDLDPYError();
    return nullptr;
  }
  singleton = display;
  SDLDPYSetMode(display, 256, 256);
  return display;
}

void SDLDPYFree(SDLDPY **display) {
  if (display == nullptr || *display == nullptr || *display != singleton) {
    SDLDPYError();
    return;
  }
  // SDL ignores this for the current window surface, which lives until SDL is shut down.
  if (screen != nullptr) SDL_FreeSurface(screen);
  screen = nullptr;
  std::free(*display);
  singleton = nullptr;
  *display = nullptr;
}

const char *SDLDPYToASCII(const SDLDPY *display) {
  if (display == nullptr || display != singleton) {
    SDLDPYError();
    return nullptr;
  }
  return "";
}

SDLDPY *SDLDPYFromASCII(const char *text) {
  if (text == nullptr || singleton != nullptr) SDLDPYError();
  return nullptr;
}

uint8_t SDLDPYEqual(const SDLDPY *a, const SDLDPY *b) {
  if (a == nullptr || a != b || a != singleton) {
    SDLDPYError();
    return 0;
  }
  return 1;
}

SDLDPY *SDLDPYCopy(const SDLDPY *display) {
  if (display == nullptr || display != singleton) {
    SDLDPYError();
    return nullptr;
  }
  return singleton;
}

void SDLDPYSetMode(SDLDPY *display, int32_t width, int32_t height) {
  if (display == nullptr || display != singleton || width < 0 || height < 0) {
    SDLDPYError();
    return;
  }
  if (screen != nullptr) SDL_FreeSurface(screen);
  videoflags = SDLDPY_VIDEOFLAGS;
  screen = SDL_SetVideoMode(width, height, 0, videoflags);
  if (screen == nullptr) {
    // Only the reason is recorded: SDL's own error stays as SDL left it, for SDLDPYSeen.
    char why[REASON_SIZE];
    const char *reason = SDL_GetError();
    if (reason != nullptr && reason[0] != '\0')
      CopyCut(why, sizeof why, reason);
    else
      NATIVENoDisplay(why, sizeof why);
    REASONSet("cannot open a %dx%d window: %s", static_cast<int>(width), static_cast<int>(height), why);
    SDLDPYError();
    return;
  }
  SDL_WM_SetCaption(title, title);
  // Xlib's own way out of a lost connection hangs in SDL's at-exit shutdown; the watch ends the
  // process at once instead, with the window's name on its line.
  NATIVEWatchX11(title);
  display->depth = screen->format->BitsPerPixel;
  display->width = width;
  display->height = height;
  // SDL sets the flag only when asked for it, and videoflags does not ask.
  doublebuf = (screen->flags & SDL_DOUBLEBUF) != 0 ? 1 : 0;
}

void SDLDPYSetTitle(SDLDPY *display, const char *name) {
  if (display == nullptr || display != singleton || name == nullptr || name[0] == '\0') {
    SDLDPYError();
    return;
  }
  CopyCut(title, sizeof title, name);
  if (screen == nullptr) return;
  SDL_WM_SetCaption(title, title);
  NATIVEWatchX11(title);
}

uint8_t SDLDPYSeen(const SDLDPY *display, char *why, int32_t size) {
  if (why == nullptr || size < 1 || display == nullptr || display != singleton) {
    SDLDPYError();
    if (why != nullptr && size >= 1) why[0] = '\0';
    return 0;
  }
  why[0] = '\0';
  const char *reason = SDL_GetError();
  // Whole here, cut to SIZE for the caller; the reason keeps it all.
  char whole[REASON_SIZE];
  // Reaching no display, SDL either falls back to a window that draws nowhere or fails without
  // a reason; the environment then tells which display was missing.
  if (screen != nullptr ? !DriverIsSeen() : reason == nullptr || *reason == '\0') {
    NATIVENoDisplay(whole, sizeof whole);
  } else if (screen == nullptr) {
    CopyCut(whole, sizeof whole, reason);
  } else {
    return 1;
  }
  CopyCut(why, size, whole);
  REASONSet("cannot open a %dx%d window: %s", static_cast<int>(display->width),
            static_cast<int>(display->height), whole);
  return 0;
}

void SDLDPYShowIMG(SDLDPY *display, const IMG *image) {
  if (!CanShow(display, image, false)) {
    SDLDPYError();
    return;
  }
  int32_t w = image->width < display->width ? image->width : display->width;
  int32_t h = image->height < display->height ? image->height : display->height;
  if (!vorn::platform::ShowConverted(screen, image, w, h)) {
    SDLDPYError();
    return;
  }
  Present();
}

void SDLDPYShowIMGDirect(SDLDPY *display, const IMG *image) {
  if (!CanShow(display, image, true)) {
    SDLDPYError();
    return;
  }
  if (!vorn::platform::ShowLent(screen, image)) {
    SDLDPYError();
    return;
  }
  Present();
}

void SDLDPYShowIMGCopy(SDLDPY *display, const IMG *image) {
  if (!CanShow(display, image, true)) {
    SDLDPYError();
    return;
  }
  const SDL_PixelFormat *format = screen->format;
  if (format->BitsPerPixel != 32 || format->Rmask != vorn::platform::kRedMask ||
      format->Gmask != vorn::platform::kGreenMask || format->Bmask != vorn::platform::kBlueMask ||
      screen->w != image->width || screen->h != image->height ||
      static_cast<int32_t>(screen->pitch) != image->width * 4) {
    SDLDPYError();
    return;
  }
  if (SDL_LockSurface(screen) != 0) {
    SDLDPYError();
    return;
  }
  auto *target = static_cast<uint32_t *>(screen->pixels);
  int64_t count = static_cast<int64_t>(image->width) * image->height;
  for (int64_t i = count - 1; i >= 0; i--) target[i] = image->pixels[i];
  SDL_UnlockSurface(screen);
  Present();
}
