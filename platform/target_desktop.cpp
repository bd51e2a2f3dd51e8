// The desktop's target: SDL's own back end, the sound and display libraries beneath SDL (ALSA,
// Wayland) kept from printing the probes that fail on a machine without them, pictures lent to
// SDL and converted or blitted onto the window surface, the quit request taken out of SDL's
// event queue by a filter.
#include <SDL.h>

#include <csignal>
#include <cstdint>

#include "platform/backend.h"
#include "platform/native.h"
#include "platform/quit.h"
#include "platform/sdlkbd.h"
#include "platform/target.h"
#include "raster/img.h"

// The browser's SDL numbers its keys otherwise; the count is the desktop's SDL 1.2's.
static_assert(SDLKBD_SYMBOLS == SDLK_LAST, "the key symbols are SDL 1.2's");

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

const BACKEND *OwnBackEnd(void) {
  return &BACKENDSDL;
}

void QuietBeneath(void) {
  NATIVEQuiet();
}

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

namespace {

// SDL may deliver the quit request from a signal handler, hence the type.
volatile std::sig_atomic_t requested = 0;

int QuitFilter(const SDL_Event *event) {
  if (event->type != SDL_QUIT) return 1;
  requested = 1;
  return 0;
}

} // namespace

void QUITWatch(void) {
  SDL_SetEventFilter(QuitFilter);
}

uint8_t QUITRequested(void) {
  return requested != 0 ? 1 : 0;
}
