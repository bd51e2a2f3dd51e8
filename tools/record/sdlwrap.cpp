// The SDL timer and audio calls of the demo, redirected to the virtual clock and the modelled
// sound device (tools/record/vtime.h), so that the demo's own set-up and frames run unchanged
// and never wait or open a device.
//
// The offline renderer is linked with the GNU linker's --wrap for each of these functions:
// every call the library's code makes to SDL_Delay, say, then goes to __wrap_SDL_Delay below
// instead. The linker finds the replacements by exactly these names, which is why they break
// the rule against leading underscores. Calls that SDL makes inside its own shared library are
// not redirected; none of them reaches the demo's clock or sound.
//
// This file must be compiled into the renderer itself, not taken from a static library: the
// linker picks archive members only for references it has already seen, and the references
// to these names appear only while it reads the library archives.
#include <SDL.h>

#include "tools/record/vtime.h"
#include "tools/record/wav.h"

extern "C" {

Uint32 __wrap_SDL_GetTicks(void) {
  return static_cast<Uint32>(VTIMENow());
}

void __wrap_SDL_Delay(Uint32 ms) {
  VTIMESleep(ms);
}

// Only the format that the recording holds is modelled: 16-bit signed little-endian mono at
// the WAV's rate. SDL would convert any other; the model refuses it instead, and the demo then
// runs without sound, as it does without a device.
int __wrap_SDL_OpenAudio(SDL_AudioSpec *desired, SDL_AudioSpec *obtained) {
  if (desired == nullptr || desired->format != AUDIO_S16LSB || desired->channels != 1 ||
      desired->freq != WAV_FREQUENCY) {
    SDL_SetError("the recorder models only a %d Hz 16-bit mono device", WAV_FREQUENCY);
    return -1;
  }
  if (VTIMEOpen(desired->freq, desired->samples, desired->callback, desired->userdata) != 0) {
    SDL_SetError("the recorder's sound device is already open");
    return -1;
  }
  if (obtained != nullptr) {
    *obtained = *desired;
    obtained->silence = 0;
    obtained->size = static_cast<Uint32>(desired->samples) * 2u;
  }
  return 0;
}

void __wrap_SDL_PauseAudio(int pause_on) {
  VTIMEPause(pause_on);
}

// The modelled device calls back only inside a sleep or an unpause on the main thread, never
// while the program holds the lock, so the lock has nothing to exclude.
void __wrap_SDL_LockAudio(void) {}
void __wrap_SDL_UnlockAudio(void) {}

void __wrap_SDL_CloseAudio(void) {
  VTIMEClose();
}

} // extern "C"
