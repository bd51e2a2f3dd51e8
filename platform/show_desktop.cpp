// The desktop's show path: SDL lends the image's rows to a surface of its own and converts or
// blits it onto the window surface.
#include <SDL.h>

#include <cstdint>

#include "platform/show.h"
#include "raster/img.h"

namespace vorn::platform {
namespace {

// A surface over the first W x H pixels of IMAGE's own buffer, rows read with the image's row
// length; null when SDL cannot lend it or the row is longer than SDL 1.2 can describe.
SDL_Surface *LendPixels(const IMG *image, int32_t w, int32_t h, uint32_t alpha_mask) {
  if (w <= 0 || h <= 0 || image->width > kMaxPitch / 4) return nullptr;
  // SDL only reads the lent buffer: it is the source of a conversion or a blit.
  return SDL_CreateRGBSurfaceFrom(const_cast<uint32_t *>(image->pixels), w, h, 32, image->width * 4, kRedMask,
                                  kGreenMask, kBlueMask, alpha_mask);
}

} // namespace

bool ShowConverted(SDL_Surface *screen, const IMG *image, int32_t w, int32_t h) {
  SDL_Surface *lent = LendPixels(image, w, h, kAlphaMask);
  if (lent == nullptr) return false;
  // The display format has no alpha channel, so the picture lands opaque.
  SDL_Surface *converted = SDL_DisplayFormat(lent);
  SDL_FreeSurface(lent);
  if (converted == nullptr) return false;
  // The conversion keeps the alpha mask's per-surface alpha flag, which sends the blit down
  // SDL's blending path (about seventy times slower) to reach the same opaque pixels.
  SDL_SetAlpha(converted, 0, SDL_ALPHA_OPAQUE);
  SDL_UpperBlit(converted, nullptr, screen, nullptr);
  SDL_FreeSurface(converted);
  return true;
}

bool ShowLent(SDL_Surface *screen, const IMG *image) {
  // Without an alpha mask the blit copies the lent rows as they are when the window is
  // 0x00RRGGBB, and converts them on the way when it is not, so the picture is always right.
  SDL_Surface *lent = LendPixels(image, image->width, image->height, 0);
  if (lent == nullptr) return false;
  SDL_UpperBlit(lent, nullptr, screen, nullptr);
  SDL_FreeSurface(lent);
  return true;
}

} // namespace vorn::platform
