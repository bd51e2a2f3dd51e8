// The long run of the demo's scene: PROGRAMInit, then PROGRAMFrame again and again on SDL's
// dummy video and audio drivers, with a virtual clock so that no frame sleeps, and the keys
// space, 6, 5, 1 and 3 pressed in turn at fixed intervals. It checks that every frame after
// the first allocates and frees nothing and that the resident memory after the first frames
// stays flat.
//
//   soak [--frames N] [--rss-slack KB]     N frames (20000); KB of growth allowed (256, -1: off)
//
// Counting: the binary links the tests' allocation hook (tests/support/alloc_hook.h), so every
// malloc, calloc, realloc and free call made by the library's code, and every operator new and
// delete in the process, lands in its counters (the sound callback's too, on SDL's audio
// thread). SDL's allocations inside its own shared libraries are not counted; the resident
// memory shows whether they grow.
//
// After each frame that applied a key it also checks the key's effect (6 and 5 set the frame
// rate, 1 toggles the scrollers, 3 the three trails), so the keys are known to have arrived.
//
// Prints one summary line and exits 0, or names what failed and exits 1.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "platform/fps.h"
#include "program/program.h"
#include "tests/support/alloc_hook.h"

namespace {

// The virtual clock: a sleep moves it on by the time slept, and every reading by 2 ms of
// pretended work, so the pacing runs its course (its 32-bit wrap included) without waiting.
uint32_t now = 0;
uint32_t VirtualClock(void) {
  now += 2000;
  return now;
}
void VirtualSleep(uint32_t milliseconds) {
  now += milliseconds * 1000u;
}

// Resident memory in kilobytes.
int64_t ResidentKB() {
  std::FILE *statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return -1;
  long size = 0, resident = 0;
  int read = std::fscanf(statm, "%ld %ld", &size, &resident);
  std::fclose(statm);
  if (read != 2) return -1;
  return static_cast<int64_t>(resident) * (sysconf(_SC_PAGESIZE) / 1024);
}

// Puts a key press (DOWN) or release of SYM into SDL's event queue for the next frame's poll.
void PushKey(SDLKey sym, bool down) {
  SDL_Event event;
  std::memset(&event, 0, sizeof event);
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = sym;
  SDL_PushEvent(&event);
}

// True when the key applied in the frame just run left the switches and the rate as it should,
// given SCROLL and TRAILS, the switches before that frame.
bool KeyTookEffect(SDLKey sym, uint8_t scroll, const uint8_t trails[3]) {
  switch (sym) {
  case SDLK_6:
    return fpsrate == 50;
  case SDLK_5:
    return fpsrate == 25;
  case SDLK_1:
    return doscroll == !scroll;
  case SDLK_3:
    return doqix[0] == !trails[0] && doqix[1] == !trails[1] && doqix[2] == !trails[2];
  default:
    return true; // space re-rolls the trails' characters from the clock: nothing fixed to see
  }
}

bool ParseArguments(int argc, char *argv[], int64_t &frames, int64_t &slack) {
  for (int i = 1; i < argc; i++) {
    if (i + 1 < argc && std::strcmp(argv[i], "--frames") == 0) {
      frames = std::strtoll(argv[++i], nullptr, 10);
    } else if (i + 1 < argc && std::strcmp(argv[i], "--rss-slack") == 0) {
      slack = std::strtoll(argv[++i], nullptr, 10);
    } else {
      return false;
    }
  }
  return frames >= 2;
}

} // namespace

int main(int argc, char *argv[]) {
  int64_t frames = 20000;
  int64_t slack = 256;
  if (!ParseArguments(argc, argv, frames, slack)) {
    std::fprintf(stderr, "usage: soak [--frames N >= 2] [--rss-slack KB, -1 for none]\n");
    return 2;
  }
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_NOPARACHUTE) < 0) {
    std::fprintf(stderr, "soak: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  FPSSetClock(VirtualClock, VirtualSleep);
  if (!PROGRAMInit()) {
    std::fprintf(stderr, "soak: the scene could not be set up\n");
    return 1;
  }

  // Keys in turn every 250 frames, each released on the frame after; ESC never.
  const SDLKey keys[] = {SDLK_SPACE, SDLK_6, SDLK_5, SDLK_1, SDLK_3};
  const int64_t interval = 250;
  // The resident memory is taken once the first frames have made what they keep.
  const int64_t settled = frames >= 2000 ? 1000 : frames / 2;

  uint64_t first_frame = 0, later = 0, worst = 0, later_frees = 0;
  int64_t presses = 0, missed = 0;
  int64_t worst_frame = -1;
  int64_t rss_settled = -1, rss_peak = -1, rss_end = -1;
  for (int64_t f = 0; f < frames; f++) {
    const bool press = f > 0 && f % interval == 0;
    const SDLKey key = keys[(f / interval + 4) % 5];
    if (press) PushKey(key, true);
    if (f > interval && f % interval == 1) PushKey(key, false);
    const uint8_t scroll = doscroll;
    const uint8_t trails[3] = {doqix[0], doqix[1], doqix[2]};
    const uint64_t before = vorn::alloc_hook::Allocations(), freed = vorn::alloc_hook::Releases();
    PROGRAMFrame();
    const uint64_t made = vorn::alloc_hook::Allocations() - before;
    if (f > 0) later_frees += vorn::alloc_hook::Releases() - freed;
    if (press) {
      presses++;
      if (!KeyTookEffect(key, scroll, trails)) missed++;
    }
    if (f == 0) {
      first_frame = made;
    } else if (made > 0) {
      later += made;
      if (made > worst) {
        worst = made;
        worst_frame = f;
      }
    }
    if (f + 1 == settled) rss_settled = ResidentKB();
    if (f + 1 > settled && (f + 1) % 500 == 0) {
      int64_t rss = ResidentKB();
      if (rss > rss_peak) rss_peak = rss;
    }
  }
  rss_end = ResidentKB();
  if (rss_end > rss_peak) rss_peak = rss_end;

  std::printf("soak: %lld frames; allocations: %llu in the first frame, %llu after it (frees after it: "
              "%llu); resident memory "
              "%lld KB after frame %lld, %lld KB at most after it, %lld KB at the end; %lld keys; fps %d\n",
              static_cast<long long>(frames), static_cast<unsigned long long>(first_frame),
              static_cast<unsigned long long>(later), static_cast<unsigned long long>(later_frees),
              static_cast<long long>(rss_settled), static_cast<long long>(settled),
              static_cast<long long>(rss_peak), static_cast<long long>(rss_end),
              static_cast<long long>(presses), static_cast<int>(fps));
  int status = 0;
  if (missed > 0) {
    std::printf("soak: FAILED: %lld of %lld keys had no effect\n", static_cast<long long>(missed),
                static_cast<long long>(presses));
    status = 1;
  }
  if (later > 0) {
    std::printf("soak: FAILED: frames after the first allocated %llu times (most, %llu, in frame %lld)\n",
                static_cast<unsigned long long>(later), static_cast<unsigned long long>(worst),
                static_cast<long long>(worst_frame));
    status = 1;
  }
  if (later_frees > 0) {
    std::printf("soak: FAILED: frames after the first freed %llu blocks\n",
                static_cast<unsigned long long>(later_frees));
    status = 1;
  }
  if (slack >= 0 && (rss_settled < 0 || rss_peak - rss_settled > slack)) {
    std::printf("soak: FAILED: resident memory grew by %lld KB after frame %lld (allowed: %lld KB)\n",
                static_cast<long long>(rss_peak - rss_settled), static_cast<long long>(settled),
                static_cast<long long>(slack));
    status = 1;
  }
  // The scene is never freed, as in the demo; SDL is shut down like at the demo's exit.
  SDL_Quit();
  return status;
}
