#include "platform/backend.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/module.h"
#include "core/reason.h"

MODULE_ID("BACKEND ", "20261224");

namespace {

uint64_t TicksSDL(void) {
  // Widened before multiplying: in 32 bits the product would wrap once the count reaches 4294968
  // ms, about 72 minutes.
  return static_cast<uint64_t>(SDL_GetTicks()) * 1000u;
}

void DelaySDL(uint32_t milliseconds) {
  SDL_Delay(milliseconds);
}

int32_t OpenAudioSDL(int32_t frequency, int32_t frames, BACKENDCALLBACK callback, void *userdata) {
  // SDL's count of frames is 16 bits wide: a larger buffer would be cut to another size.
  if (frames < 1 || frames > BACKEND_MOST_FRAMES) return -1;
  SDL_AudioSpec request;
  std::memset(&request, 0, sizeof request);
  request.freq = frequency;
  request.format = AUDIO_S16LSB;
  request.channels = 1;
  request.samples = static_cast<Uint16>(frames);
  request.callback = callback;
  request.userdata = userdata;
  // No record for the obtained format: SDL converts to this one if the hardware differs.
  return SDL_OpenAudio(&request, nullptr) < 0 ? -1 : 0;
}

void PauseAudioSDL(int32_t on) {
  SDL_PauseAudio(on);
}

void LockAudioSDL(void) {
  SDL_LockAudio();
}

void UnlockAudioSDL(void) {
  SDL_UnlockAudio();
}

void CloseAudioSDL(void) {
  SDL_CloseAudio();
}

int32_t LoopSDL(BACKENDFRAME frame, int32_t period) {
  // The pacing sleeps inside each frame: nothing here waits.
  (void)period;
  for (;;) frame();
}

void EndSDL(void) {
  std::exit(0);
}

constexpr const char *kUnnamed = "unnamed";

} // namespace

// Constant: the installed table below starts as a copy of it before any other code runs.
constexpr BACKEND BACKENDSDL = {
    .name = "sdl",
    .ticks = TicksSDL,
    .delay = DelaySDL,
    .openaudio = OpenAudioSDL,
    .pauseaudio = PauseAudioSDL,
    .lockaudio = LockAudioSDL,
    .unlockaudio = UnlockAudioSDL,
    .closeaudio = CloseAudioSDL,
    .loop = LoopSDL,
    .end = EndSDL,
};

namespace {

BACKEND installed = BACKENDSDL;
// 1 from a successful open to its close: the table is not replaced in between.
uint8_t audioopen = 0;

template <typename Entry>
Entry Either(Entry mine, Entry sdl) {
  return mine != nullptr ? mine : sdl;
}

} // namespace

uint8_t BACKENDInstall(const BACKEND *table) {
  if (audioopen) return 0;
  const BACKEND &t = table != nullptr ? *table : BACKENDSDL;
  const BACKEND &d = BACKENDSDL;
  installed = {
      .name = t.name != nullptr ? t.name : kUnnamed,
      .offscreen = t.offscreen,
      .ticks = Either(t.ticks, d.ticks),
      .delay = Either(t.delay, d.delay),
      .openaudio = Either(t.openaudio, d.openaudio),
      .pauseaudio = Either(t.pauseaudio, d.pauseaudio),
      .lockaudio = Either(t.lockaudio, d.lockaudio),
      .unlockaudio = Either(t.unlockaudio, d.unlockaudio),
      .closeaudio = Either(t.closeaudio, d.closeaudio),
      .loop = Either(t.loop, d.loop),
      .end = Either(t.end, d.end),
  };
  return 1;
}

uint64_t BACKENDTicks(void) {
  return installed.ticks();
}

void BACKENDDelay(uint32_t milliseconds) {
  installed.delay(milliseconds);
}

int32_t BACKENDOpenAudio(int32_t frequency, int32_t frames, BACKENDCALLBACK callback, void *userdata) {
  // The bounds are checked here too, so that a table of a test or another host holds to them.
  if (audioopen) {
    REASONSet("cannot open the sound device: it is open already");
    return -1;
  }
  if (frames < 1 || frames > BACKEND_MOST_FRAMES) {
    REASONSet("cannot open the sound device: a buffer of %d frames, not 1 to %d", static_cast<int>(frames),
              static_cast<int>(BACKEND_MOST_FRAMES));
    return -1;
  }
  // SDL's words, when its device refuses; a back end of another kind leaves none.
  SDL_ClearError();
  if (installed.openaudio(frequency, frames, callback, userdata) != 0) {
    const char *why = SDL_GetError();
    if (why != nullptr && why[0] != '\0')
      REASONSet("cannot open the sound device: %s", why);
    else
      REASONSet("cannot open the sound device: the %s back end refused it", BACKENDName());
    return -1;
  }
  audioopen = 1;
  return 0;
}

void BACKENDPauseAudio(int32_t on) {
  // Not guarded by the open flag: the call reaches the back end even when no device is open, as do
  // lock and unlock.
  installed.pauseaudio(on);
}

void BACKENDLockAudio(void) {
  installed.lockaudio();
}

void BACKENDUnlockAudio(void) {
  installed.unlockaudio();
}

void BACKENDCloseAudio(void) {
  if (!audioopen) return;
  installed.closeaudio();
  // Cleared only after the back end's close returns, so the table cannot be replaced while it is
  // closing.
  audioopen = 0;
}

int32_t BACKENDLoop(BACKENDFRAME frame, int32_t period) {
  return installed.loop(frame, period);
}

void BACKENDEnd(void) {
  installed.end();
}

uint8_t BACKENDOffscreen(void) {
  return installed.offscreen;
}

const char *BACKENDName(void) {
  return installed.name;
}
