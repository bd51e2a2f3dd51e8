// The long run of the demo's scene: PROGRAMInit, then PROGRAMFrame again and again, run by the
// headless driver (platform/headless.h) on virtual time and the modelled sound device so
// that no frame sleeps and every run is the same, the space key's reseed included, with the
// keys space, 6, 5, 1 and 3 pressed in turn at fixed intervals. It checks that every frame after
// the first allocates and frees nothing and that the resident memory after the first frames
// stays flat.
//
//   soak [--frames N] [--rss-slack KB]     N frames (20000); KB of growth allowed (256, -1: off)
//
// Counting: the binary links the tests' allocation hook (tests/support/alloc_hook.h), so every
// malloc, calloc, realloc and free call made by the library's code, and every operator new and
// delete in the process, lands in its counters (the sound callback's too: the modelled device
// runs it inside the frames' sleeps). SDL's allocations inside its own shared libraries are not
// counted; the resident memory shows whether they grow.
//
// After each frame that applied a key it also checks the key's effect (6 and 5 set the frame
// rate, 1 toggles the scrollers, 3 the three trails, space re-rolls the trails' characters
// from the virtual tick count), so the keys are known to have arrived.
//
// Prints one summary line and exits 0, or names what failed and exits 1.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "core/random.h"
#include "platform/fps.h"
#include "platform/headless.h"
#include "platform/vtime.h"
#include "program/program.h"
#include "tests/support/alloc_hook.h"

namespace {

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

// Whether the trails hold the characters that the re-roll rule draws after seeding with the
// tick count the space key read: the clock in milliseconds as the frame left it, since the key
// is the frame's last step. Drawing them again from that seed leaves the generator where the
// re-roll left it, so the demo's later draws are not disturbed.
bool RerolledFromTheClock(void) {
  vorn::srand(static_cast<uint32_t>(VTIMENow()));
  int32_t chosen[3];
  for (int32_t k = 0; k < 3; k++) {
    bool taken = true;
    while (taken) {
      chosen[k] = vorn::rand() % 13;
      taken = false;
      for (int32_t j = 0; j < k; j++) taken = taken || chosen[j] == chosen[k];
    }
  }
  return qix[0]->character == chosen[0] && qix[1]->character == chosen[1] && qix[2]->character == chosen[2];
}

// True when the key applied in the frame just run left the switches, the rate and the trails'
// characters as it should, given SCROLL and TRAILS, the switches before that frame.
bool KeyTookEffect(SDLKey sym, uint8_t scroll, const uint8_t trails[3]) {
  switch (sym) {
  case SDLK_SPACE:
    return RerolledFromTheClock();
  case SDLK_6:
    return fpsrate == 50;
  case SDLK_5:
    return fpsrate == 25;
  case SDLK_1:
    return doscroll == !scroll;
  case SDLK_3:
    return doqix[0] == !trails[0] && doqix[1] == !trails[1] && doqix[2] == !trails[2];
  default:
    return false;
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
  return frames >= 2 && frames <= INT32_MAX;
}

// Keys in turn every 250 frames, each released on the frame after; ESC never. F counts frames
// from 0 here, as the summary does; the driver counts from 1.
const SDLKey keys[] = {SDLK_SPACE, SDLK_6, SDLK_5, SDLK_1, SDLK_3};
constexpr int64_t interval = 250;
bool Pressed(int64_t f) {
  return f > 0 && f % interval == 0;
}
SDLKey KeyOf(int64_t f) {
  return keys[(f / interval + 4) % 5];
}

// What the frames counted and measured.
struct Soak {
  int64_t settled; // the frame after which the resident memory is taken as the base
  uint64_t first_frame, later, worst, later_frees;
  int64_t presses, missed, worst_frame;
  int64_t rss_settled, rss_peak;
};

// One frame of the soak: the demo's, with its allocations counted and its key checked.
uint8_t Measure(void *context, int32_t frame) {
  Soak &soak = *static_cast<Soak *>(context);
  const int64_t f = frame - 1;
  const uint8_t scroll = doscroll;
  const uint8_t trails[3] = {doqix[0], doqix[1], doqix[2]};
  const uint64_t before = vorn::alloc_hook::Allocations(), freed = vorn::alloc_hook::Releases();
  PROGRAMFrame();
  const uint64_t made = vorn::alloc_hook::Allocations() - before;
  if (f > 0) soak.later_frees += vorn::alloc_hook::Releases() - freed;
  if (Pressed(f)) {
    soak.presses++;
    if (!KeyTookEffect(KeyOf(f), scroll, trails)) soak.missed++;
  }
  if (f == 0) {
    soak.first_frame = made;
  } else if (made > 0) {
    soak.later += made;
    if (made > soak.worst) {
      soak.worst = made;
      soak.worst_frame = f;
    }
  }
  if (f + 1 == soak.settled) soak.rss_settled = ResidentKB();
  if (f + 1 > soak.settled && (f + 1) % 500 == 0) {
    int64_t rss = ResidentKB();
    if (rss > soak.rss_peak) soak.rss_peak = rss;
  }
  return 1;
}

} // namespace

int main(int argc, char *argv[]) {
  int64_t frames = 20000;
  int64_t slack = 256;
  if (!ParseArguments(argc, argv, frames, slack)) {
    std::fprintf(stderr, "usage: soak [--frames N >= 2] [--rss-slack KB, -1 for none]\n");
    return 2;
  }
  if (!HEADLESSStart()) {
    std::fprintf(stderr, "soak: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  // Each clock reading passes 2 ms of pretended work besides the sleeps, so the pacing runs
  // its course (its 32-bit wrap included) without waiting.
  VTIMESetWork(2000);
  if (!PROGRAMInit()) {
    std::fprintf(stderr, "soak: the scene could not be set up\n");
    return 1;
  }

  std::vector<HEADLESSKEY> presses;
  for (int64_t f = interval; f < frames; f += interval) {
    presses.push_back({static_cast<int32_t>(f + 1), KeyOf(f), 1});
    if (f + 1 < frames) presses.push_back({static_cast<int32_t>(f + 2), KeyOf(f), 0});
  }
  // The resident memory is taken once the first frames have made what they keep.
  Soak soak = {};
  soak.settled = frames >= 2000 ? 1000 : frames / 2;
  soak.worst_frame = -1;
  soak.rss_settled = soak.rss_peak = -1;
  const int32_t ran = HEADLESSRun(static_cast<int32_t>(frames), presses.data(),
                                  static_cast<int32_t>(presses.size()), Measure, &soak);
  if (ran != frames) {
    std::fprintf(stderr, "soak: the key of frame %d could not be queued: %s\n", ran + 1, SDL_GetError());
    return 1;
  }
  const int64_t rss_end = ResidentKB();
  if (rss_end > soak.rss_peak) soak.rss_peak = rss_end;
  std::printf("soak: %lld frames; allocations: %llu in the first frame, %llu after it (frees after it: "
              "%llu); resident memory "
              "%lld KB after frame %lld, %lld KB at most after it, %lld KB at the end; %lld keys; fps %d\n",
              static_cast<long long>(frames), static_cast<unsigned long long>(soak.first_frame),
              static_cast<unsigned long long>(soak.later), static_cast<unsigned long long>(soak.later_frees),
              static_cast<long long>(soak.rss_settled), static_cast<long long>(soak.settled),
              static_cast<long long>(soak.rss_peak), static_cast<long long>(rss_end),
              static_cast<long long>(soak.presses), static_cast<int>(fps));
  int status = 0;
  if (soak.missed > 0) {
    std::printf("soak: FAILED: %lld of %lld keys had no effect\n", static_cast<long long>(soak.missed),
                static_cast<long long>(soak.presses));
    status = 1;
  }
  if (soak.later > 0) {
    std::printf("soak: FAILED: frames after the first allocated %llu times (most, %llu, in frame %lld)\n",
                static_cast<unsigned long long>(soak.later), static_cast<unsigned long long>(soak.worst),
                static_cast<long long>(soak.worst_frame));
    status = 1;
  }
  if (soak.later_frees > 0) {
    std::printf("soak: FAILED: frames after the first freed %llu blocks\n",
                static_cast<unsigned long long>(soak.later_frees));
    status = 1;
  }
  if (slack >= 0 && (soak.rss_settled < 0 || soak.rss_peak - soak.rss_settled > slack)) {
    std::printf("soak: FAILED: resident memory grew by %lld KB after frame %lld (allowed: %lld KB)\n",
                static_cast<long long>(soak.rss_peak - soak.rss_settled),
                static_cast<long long>(soak.settled), static_cast<long long>(slack));
    status = 1;
  }
  // The scene is never freed, as in the demo; SDL is shut down at exit, as there.
  return status;
}
