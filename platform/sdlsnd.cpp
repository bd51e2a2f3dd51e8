#include "platform/sdlsnd.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/sample.h"
#include "core/array.h"
#include "core/reason.h"
#include "platform/backend.h"
#include "platform/target.h"
#include "platform/trace.h"

// Trace lines of every operation; a build-time switch, off. Build with
// -DVORN_SDLSND_TRACE=1 to see them on standard output.
#ifndef VORN_SDLSND_TRACE
#define VORN_SDLSND_TRACE 0
#endif

namespace {

constexpr bool kTrace = VORN_SDLSND_TRACE != 0;

using Trace = vorn::platform::Trace<kTrace>;
constexpr auto TraceLine = vorn::platform::TraceLine<kTrace>;

} // namespace

SDLSND *SDLSNDNew(void) {
  Trace trace("SDLSNDNew");
  if (SDL_Init(SDL_INIT_EVERYTHING) != 0) {
    REASONSet("cannot open the sound device: %s", vorn::platform::SDLReason());
    TraceLine("ERR Init SDL\n");
    return nullptr;
  }
  auto *snd = static_cast<SDLSND *>(std::calloc(1, sizeof(SDLSND)));
  if (snd == nullptr) {
    REASONSet("cannot open the sound device: out of memory");
    TraceLine("ERR calloc SDLSND\n");
    return nullptr;
  }
  // The device converts to this format itself if the hardware differs.
  if (BACKENDOpenAudio(SDLSND_FREQUENCY, SDLSND_BUFFER_FRAMES, SDLSNDCallback, snd) != 0) {
    TraceLine("ERR open audio\n");
    std::free(snd);
    return nullptr;
  }
  // Filled in under the device lock, the one the device holds while it runs the callback: that
  // lock, not the unpause below, is what hands the finished object to the audio thread.
  BACKENDLockAudio();
  snd->frequency = SDLSND_FREQUENCY;
  snd->depth = 16;
  snd->sign = 's';
  snd->order = 'l';
  snd->mute = 0;
  snd->position = 0;
  snd->queue = ARRAYNew();
  BACKENDUnlockAudio();
  if (snd->queue == nullptr) {
    // Without its queue the object would allocate one later, in a frame: it is not made.
    REASONSet("cannot open the sound device: out of memory");
    TraceLine("ERR ARRAYNew queue\n");
    BACKENDCloseAudio();
    std::free(snd);
    return nullptr;
  }
  // The device calls back only from here on, so the callback never sees a half-built object.
  BACKENDPauseAudio(0);
  return snd;
}

void SDLSNDFree(SDLSND **snd) {
  Trace trace("SDLSNDFree");
  if (snd == nullptr || *snd == nullptr) {
    TraceLine("ERR void parameter\n");
    return;
  }
  // Paused, no new callback starts; taking and releasing the lock waits for one that is still
  // running. Closing then joins the audio thread. The lock is not held across the close: SDL
  // destroys it there, and its audio thread may be waiting for it while the close waits for
  // that thread.
  BACKENDPauseAudio(1);
  BACKENDLockAudio();
  BACKENDUnlockAudio();
  BACKENDCloseAudio();
  if ((*snd)->queue != nullptr) ARRAYFree(&(*snd)->queue);
  std::free(*snd);
  *snd = nullptr;
}

const char *SDLSNDToASCII(const SDLSND *snd) {
  Trace trace("SDLSNDToASCII");
  if (snd == nullptr) {
    TraceLine("ERR void parameter\n");
    return nullptr;
  }
  return "";
}

SDLSND *SDLSNDFromASCII(const char *text) {
  Trace trace("SDLSNDFromASCII");
  if (text == nullptr) TraceLine("ERR void parameter.\n");
  return nullptr;
}

uint8_t SDLSNDEqual(const SDLSND *a, const SDLSND *b) {
  Trace trace("SDLSNDEqual");
  if (a == nullptr || b == nullptr) {
    TraceLine("ERR void parameter\n");
    return 0;
  }
  return 1;
}

SDLSND *SDLSNDCopy(const SDLSND *snd) {
  Trace trace("SDLSNDCopy");
  if (snd == nullptr) TraceLine("ERR void parameter\n");
  return nullptr;
}

void SDLSNDPlay(SDLSND *snd) {
  Trace trace("SDLSNDPlay");
  if (snd == nullptr) TraceLine("ERR void parameter\n");
}

void SDLSNDPlaySAMPLE(SDLSND *snd, SAMPLE *sample) {
  Trace trace("SDLSNDPlaySAMPLE");
  if (snd == nullptr || sample == nullptr) {
    TraceLine("ERR void parameter\n");
    return;
  }
  BACKENDLockAudio();
  if (snd->queue == nullptr) {
    TraceLine("ERR void snd->queue\n");
    snd->queue = ARRAYNew();
  }
  ARRAYPush(snd->queue, sample);
  BACKENDUnlockAudio();
}

uint8_t SDLSNDReserve(SDLSND *snd, int32_t count) {
  Trace trace("SDLSNDReserve");
  if (snd == nullptr) {
    TraceLine("ERR void parameter\n");
    return 0;
  }
  // The device may be playing: the queue changes only under its lock.
  BACKENDLockAudio();
  if (snd->queue == nullptr) {
    TraceLine("ERR void snd->queue\n");
    snd->queue = ARRAYNew();
  }
  while (snd->queue != nullptr && snd->queue->capacity < count && ARRAYGrow(snd->queue)) continue;
  const uint8_t room = snd->queue != nullptr && snd->queue->capacity >= count;
  BACKENDUnlockAudio();
  if (!room) TraceLine("ERR no room\n");
  return room;
}

void SDLSNDCallback(void *userdata, uint8_t *stream, int32_t len) {
  Trace trace("SDLSNDCallback");
  if (userdata == nullptr || stream == nullptr) {
    TraceLine("ERR void parameter\n");
    return;
  }
  if (len <= 0) {
    TraceLine("ERR wrong length\n");
    return;
  }
  auto *snd = static_cast<SDLSND *>(userdata);
  ARRAY *queue = snd->queue;
  if (queue == nullptr || queue->count == 0) {
    TraceLine("ERR underflow\n");
    return;
  }
  auto *head = static_cast<const SAMPLE *>(ARRAYGet(queue, 0));
  // Muted, or a slot without a SAMPLE: every byte handed over becomes silence, nothing is played.
  if (snd->mute == 1 || head == nullptr) {
    std::memset(stream, 0, static_cast<size_t>(len));
    return;
  }
  int32_t frames = len >> 1;
  for (int32_t frame = 0; frame < frames; frame++) {
    if (head == nullptr) {
      std::memset(stream + 2 * frame, 0, static_cast<size_t>(len - 2 * frame));
      return;
    }
    uint32_t v = static_cast<uint32_t>(SAMPLEGetValue(head, snd->position));
    stream[2 * frame] = static_cast<uint8_t>(v & 0xFFu);
    stream[2 * frame + 1] = static_cast<uint8_t>((v >> 8) & 0xFFu);
    snd->position++;
    if (snd->position >= head->length) {
      // The played SAMPLE stays with its owner; the next one starts in this same buffer.
      ARRAYRemove(queue, 0);
      snd->position = 0;
      if (queue->count == 0) return;
      head = static_cast<const SAMPLE *>(ARRAYGet(queue, 0));
    }
  }
}
