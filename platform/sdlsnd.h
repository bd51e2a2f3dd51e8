// SDLSND: the sound output. Opens the audio device for 44100 frames per second,
// signed 16-bit little-endian, mono, 4096-frame buffers, and plays a first-in first-out queue
// of SAMPLEs from the device's callback, one value per frame, back to back without a gap.
//
// Usage:
//
//   #include "audio/sample.h"
//   #include "platform/backend.h"
//
//   SDLSND *snd = SDLSNDNew();
//   if (snd == nullptr) return std::puts("no sound device: the program runs silently"), 0;
//   SAMPLE *tone = SAMPLENew();
//   SDLSNDReserve(snd, 1); // nothing is allocated while playing
//   SAMPLESetLength(tone, 4410);
//   for (int32_t i = 0; i < tone->length; i++) SAMPLESetValue(tone, (i / 50) % 2 ? 8000 : -8000, i);
//   SDLSNDPlaySAMPLE(snd, tone); // a tenth of a second, from the device's thread
//   BACKENDDelay(200);
//   SDLSNDFree(&snd); // the device is closed: tone is not read any more
//   SAMPLEFree(&tone);
//
// Ownership: the object owns its `queue` container but never the SAMPLEs in it. A SAMPLE is
// queued by reference (the same one may stand in the queue several times); the caller keeps
// it alive while it is queued. A played SAMPLE leaves the queue without being freed.
//
// The device is the back end's (platform/backend.h): SDL 1.2's by default, a model of it in
// the offline renderer and the tests.
//
// Threading: SDLSNDCallback runs on the device's thread (SDL's audio thread), everything else
// on the main thread. They meet under the device lock (BACKENDLockAudio): the device holds it
// while the callback runs; SDLSNDPlaySAMPLE and SDLSNDReserve take it themselves; the caller
// takes it around every other look at `queue` and around every change to a SAMPLE that is or
// may be queued.
//
// Failures are reported by trace lines behind a build-time switch that is off, so the module
// prints nothing, not even from the audio thread.
//
// Driving it without a device (an offline renderer, a test): a zeroed record with `queue` from
// ARRAYNew serves SDLSNDPlaySAMPLE and SDLSNDCallback; release the queue with ARRAYFree.
#pragma once

#include <cstdint>

struct ARRAY;
struct SAMPLE;

struct SDLSND {
  int32_t frequency; // 44100 frames per second; describes the device, read by nothing
  int32_t depth;     // 16 bits per device value; read by nothing
  int32_t position;  // index of the next value to play in the head SAMPLE; 0 at creation
  ARRAY *queue;      // owned container of borrowed SAMPLE pointers; index 0 is the head, playing
  uint8_t sign;      // 's': device values are signed; read by nothing
  uint8_t order;     // 'l': device values are little-endian; read by nothing
  uint8_t mute;      // 0 at creation; while 1 the callback writes silence and consumes nothing
};

// The device format.
constexpr int32_t SDLSND_FREQUENCY = 44100;
constexpr int32_t SDLSND_BUFFER_FRAMES = 4096;

// Initialises all of SDL, opens the back end's audio device with SDLSNDCallback and the new object as its
// user data and unpauses it: from then on it plays, silent while the queue is empty. Null when
// SDL cannot be initialised, the object or its queue cannot be allocated (the device is closed
// again) or the device cannot be opened; the reason (REASONText, core/reason.h) then says which:
// "cannot open the sound device: " and SDL's words, "out of memory", "it is open already" or
// "the NAME back end refused it" (a back end of another kind that gave no words).
SDLSND *SDLSNDNew(void);
// Pauses and closes the device (no callback runs after this), releases `queue` (not its
// SAMPLEs) and the object, and sets *snd to null.
void SDLSNDFree(SDLSND **snd);
// A constant empty text (not to be freed) for an object; null for null.
const char *SDLSNDToASCII(const SDLSND *snd);
// Placeholder of the module family: there is no text form; always null.
SDLSND *SDLSNDFromASCII(const char *text);
// 1 when both are non-null, else 0.
uint8_t SDLSNDEqual(const SDLSND *a, const SDLSND *b);
// Placeholder of the module family: the device is not copied; always null.
SDLSND *SDLSNDCopy(const SDLSND *snd);
// Placeholder: playing is the device's business; does nothing.
void SDLSNDPlay(SDLSND *snd);
// Appends SAMPLE at the end of the queue, under the device lock (call it without the lock).
// A null object or SAMPLE is refused; when a full queue cannot grow, SAMPLE is not queued and
// the queue stays as it was.
void SDLSNDPlaySAMPLE(SDLSND *snd, SAMPLE *sample);
// Makes room for COUNT queued SAMPLEs, under the device lock (call it without the lock), so
// that queueing up to that many allocates nothing; makes a missing queue as SDLSNDPlaySAMPLE
// does. 1 when the room is there, 0 when it cannot be allocated or for a null object.
uint8_t SDLSNDReserve(SDLSND *snd, int32_t count);
// The device callback: fills LEN / 2 frames of STREAM with the low two bytes of the queued
// values, little-endian, moving on to the next SAMPLE when the head is used up. With an empty
// queue nothing is written (SDL hands over a silent buffer); when the last SAMPLE ends inside
// the buffer the rest is not written. An empty SAMPLE costs one frame of value 0.
void SDLSNDCallback(void *userdata, uint8_t *stream, int32_t len);
