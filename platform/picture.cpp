#include "platform/picture.h"

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/module.h"
#include "platform/headless.h"
#include "platform/keylist.h"
#include "platform/target.h"
#include "platform/vtime.h"
#include "raster/img.h"

MODULE_ID("PICTURE ", "20261225");

namespace {

constexpr int32_t kMostFrames = 1000000;
constexpr int32_t kMostKeys = 256;

const char *file = nullptr; // where the picture goes
int32_t frames = 100;
HEADLESSKEY events[2 * kMostKeys]; // a press and its release per key, in frame order
int32_t eventcount = 0;
int32_t quits[kMostKeys]; // frames before whose poll a quit request comes, in order
int32_t quitcount = 0;
BACKENDFRAME program = nullptr; // the program's frame, while the loop runs it

// Writes the window as it stands: 0 written, 1 not (said on one line).
int32_t Photograph(void) {
  SDL_Surface *screen = SDL_GetVideoSurface();
  IMG *image = IMGNew();
  if (screen != nullptr && image != nullptr) IMGResize(image, screen->w, screen->h);
  const bool made =
      screen != nullptr && image != nullptr && image->width == screen->w && image->height == screen->h;
  if (made && SDL_LockSurface(screen) == 0) {
    const int32_t bytes = screen->format->BytesPerPixel;
    for (int32_t y = 0; y < screen->h; y++) {
      const auto *row = static_cast<const uint8_t *>(screen->pixels) + y * screen->pitch;
      for (int32_t x = 0; x < screen->w; x++) {
        Uint32 pixel = 0; // the surface's bytes in the machine's order, as SDL reads them
        std::memcpy(&pixel, row + x * bytes, static_cast<size_t>(bytes));
        Uint8 r, g, b;
        SDL_GetRGB(pixel, screen->format, &r, &g, &b);
        image->pixels[x + y * image->width] = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
      }
    }
    SDL_UnlockSurface(screen);
  }
  // A failed write leaves nothing to remove: the picture goes through a temporary beside the
  // file, so an old picture stays as it was, and a folder or a device named is never removed.
  errno = 0;
  const bool written = made && IMGSavePPM(image, file);
  if (!written) {
    const int error = errno;
    std::fprintf(stderr, "VORN_PICTURE: cannot write %s: %s\n", file,
                 !made   ? "the program opened no window"
                 : error ? std::strerror(error)
                         : "the write failed");
  }
  IMGFree(&image);
  return written ? 0 : 1;
}

uint8_t Frame(void *context, int32_t f) {
  (void)context;
  for (int32_t i = 0; i < quitcount; i++) {
    // SDL turns a terminate signal into its quit request, as it does the close button's.
    if (quits[i] == f) std::raise(SIGTERM);
  }
  program();
  return 1;
}

// The frames, to the last or to the one that asked for the end, then the picture.
int32_t Loop(BACKENDFRAME frame, int32_t period) {
  (void)period; // virtual time is paced by the program's own sleeps
  if (file == nullptr) {
    std::fprintf(stderr, "VORN_PICTURE: the picture run was installed unprepared\n");
    return 1;
  }
  program = frame;
  HEADLESSRun(frames, events, eventcount, Frame, nullptr);
  return Photograph();
}

// Adds KEY to the lists.
void AddKey(const KEYLISTKEY &key) {
  if (key.symbol == KEYLIST_QUIT) {
    quits[quitcount++] = key.frame;
    return;
  }
  // Kept in frame order, a release before a press of the same frame, so that a key pressed
  // in the frame after another's press is the one that frame's poll sees last.
  const HEADLESSKEY added[2] = {{key.frame, key.symbol, 1}, {key.frame + 1, key.symbol, 0}};
  for (const HEADLESSKEY &e : added) {
    int32_t at = eventcount;
    while (at > 0 && (events[at - 1].frame > e.frame ||
                      (events[at - 1].frame == e.frame && e.down == 0 && events[at - 1].down == 1)))
      at--;
    std::memmove(&events[at + 1], &events[at], sizeof events[0] * static_cast<size_t>(eventcount - at));
    events[at] = e;
    eventcount++;
  }
}

} // namespace

const BACKEND PICTUREBACKEND = {
    .name = "picture",
    .offscreen = 1,
    .ticks = VTIMEBACKEND.ticks,
    .delay = VTIMEBACKEND.delay,
    .openaudio = VTIMEBACKEND.openaudio,
    .pauseaudio = VTIMEBACKEND.pauseaudio,
    .lockaudio = VTIMEBACKEND.lockaudio,
    .unlockaudio = VTIMEBACKEND.unlockaudio,
    .closeaudio = VTIMEBACKEND.closeaudio,
    .loop = Loop,
    .end = VTIMEEnd,
};

uint8_t PICTUREPrepare(const char *picture, const char *count, const char *keys) {
  if (picture == nullptr || picture[0] == '\0') {
    vorn::platform::Fail("VORN_PICTURE names no file");
    return 0;
  }
  frames = 100;
  if (count != nullptr) {
    char *end = nullptr;
    errno = 0;
    const long n = std::strtol(count, &end, 10);
    if (end == count || *end != '\0' || errno != 0 || n < 1 || n > kMostFrames) {
      vorn::platform::Fail("VORN_PICTURE_FRAMES is '%s', not a whole number from 1 to %d", count,
                           kMostFrames);
      return 0;
    }
    frames = static_cast<int32_t>(n);
  }
  eventcount = quitcount = 0;
  static KEYLISTKEY given[kMostKeys];
  KEYLISTFAULT fault{};
  const int32_t listed = KEYLISTParse(keys, frames, nullptr, given, kMostKeys, &fault);
  if (listed < 0) {
    vorn::platform::Fail(
        "VORN_PICTURE_KEYS: '%.*s' is no FRAME:KEY with a frame from 1 to %d (at most %d keys)",
        static_cast<int>(fault.length), fault.item, static_cast<int>(frames), kMostKeys);
    return 0;
  }
  for (int32_t i = 0; i < listed; i++) AddKey(given[i]);
  file = picture;
  HEADLESSDummyDrivers();
  return 1;
}
