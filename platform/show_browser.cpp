// The browser's show path. Emscripten's SDL 1.2 declares SDL_DisplayFormat without providing
// it, and its SDL_CreateRGBSurfaceFrom ignores the masks and the row length (red and blue
// would swap, pixels would come out transparent). The window surface it gives is the canvas'
// own pixels, four bytes each in the order R, G, B, A; unlocking it puts them on the canvas.
// So the pixels are written there directly, opaque.
//
// The frame is written whole and opaque, so nothing of the canvas is read back: by default the
// browser's SDL copies the canvas into the surface on every lock (getImageData, a readback a
// frame) and then sets every alpha byte once more. Told to discard on lock and that the
// pixels come opaque, a lock costs nothing and an unlock is one copy onto the canvas.
#include <SDL.h>
#include <emscripten.h>

#include <cstdint>

#include "platform/show.h"
#include "raster/img.h"

namespace vorn::platform {

bool ShowConverted(SDL_Surface *screen, const IMG *image, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0 || image->width > kMaxPitch / 4) return false;
  if (screen->format == nullptr || screen->format->BitsPerPixel != 32 || w > screen->w || h > screen->h)
    return false;
  EM_ASM({
    SDL.defaults.discardOnLock = true;
    SDL.defaults.opaqueFrontBuffer = false;
  });
  if (SDL_LockSurface(screen) != 0) return false;
  auto *base = static_cast<uint8_t *>(screen->pixels);
  for (int32_t y = 0; y < h; y++) {
    const uint32_t *source = image->pixels + static_cast<int64_t>(y) * image->width;
    uint8_t *target = base + static_cast<int64_t>(y) * screen->pitch;
    for (int32_t x = 0; x < w; x++) {
      const uint32_t pixel = source[x];
      target[4 * x] = static_cast<uint8_t>(pixel >> 16);
      target[4 * x + 1] = static_cast<uint8_t>(pixel >> 8);
      target[4 * x + 2] = static_cast<uint8_t>(pixel);
      target[4 * x + 3] = 0xFF;
    }
  }
  SDL_UnlockSurface(screen);
  return true;
}

bool ShowLent(SDL_Surface *screen, const IMG *image) {
  return ShowConverted(screen, image, image->width, image->height);
}

} // namespace vorn::platform
