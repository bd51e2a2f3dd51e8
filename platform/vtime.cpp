#include "platform/vtime.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Device {
  uint8_t open;             // 1 between VTIMEOpen and VTIMEClose
  uint8_t paused;           // 1 from the opening until it is told to play
  int32_t frequency;        // frames per second
  int32_t frames;           // frames per buffer
  BACKENDCALLBACK callback; // fills a buffer
  void *userdata;           // handed to the callback
  uint64_t opened;          // clock at the opening, in us
  int64_t served;           // buffers served since the opening
  uint8_t *buffer;          // frames x 2 bytes, owned
};

uint64_t now = 0;  // the clock, in us
uint8_t ended = 0; // 1 once a frame asked for the end
uint32_t work = 0; // us each reading through the back end adds
Device device = {};
VTIMESINK sink = nullptr;
void *sinkcontext = nullptr;

// Serves every buffer due at the current time, each set to silence first and filled by the
// callback unless the device is paused.
void Serve(void) {
  if (!device.open) return;
  // A clock set back before the opening has nothing due beyond buffer 0.
  const uint64_t elapsed = now >= device.opened ? (now - device.opened) / 1000u : 0;
  const int64_t due = VTIMEBuffersDue(elapsed, device.frequency, device.frames);
  const int32_t bytes = device.frames * 2;
  while (device.open && device.served < due) {
    std::memset(device.buffer, 0, static_cast<size_t>(bytes));
    if (!device.paused) device.callback(device.userdata, device.buffer, bytes);
    device.served++;
    if (sink != nullptr) sink(sinkcontext, device.buffer, bytes);
  }
}

uint64_t Ticks(void) {
  now += work;
  return now;
}

// The model calls back only inside a sleep or an unpause, never while the program holds the
// lock, so the lock has nothing to exclude.
void Unlocked(void) {}

int32_t Loop(BACKENDFRAME frame, int32_t period) {
  (void)period; // virtual time is paced by the program's own sleeps
  VTIMEBegin();
  while (!ended) frame();
  return 0;
}

} // namespace

const BACKEND VTIMEBACKEND = {
    .name = "vtime",
    .offscreen = 1,
    .ticks = Ticks,
    .delay = VTIMESleep,
    .openaudio = VTIMEOpen,
    .pauseaudio = VTIMEPause,
    .lockaudio = Unlocked,
    .unlockaudio = Unlocked,
    .closeaudio = VTIMEClose,
    .loop = Loop,
    .end = VTIMEEnd,
};

void VTIMEEnd(void) {
  ended = 1;
}

uint8_t VTIMEEnded(void) {
  return ended;
}

void VTIMEBegin(void) {
  ended = 0;
}

uint64_t VTIMENow(void) {
  return now / 1000u;
}

uint64_t VTIMEMicroseconds(void) {
  return now;
}

void VTIMESleep(uint32_t milliseconds) {
  now += static_cast<uint64_t>(milliseconds) * 1000u;
  Serve();
}

void VTIMEAdvance(uint64_t microseconds) {
  now += microseconds;
}

void VTIMESet(uint64_t microseconds) {
  now = microseconds;
}

void VTIMESetWork(uint32_t microseconds) {
  work = microseconds;
}

int32_t VTIMEOpen(int32_t frequency, int32_t frames, BACKENDCALLBACK callback, void *userdata) {
  if (device.open || callback == nullptr || frequency < 1 || frames < 1 || frames > BACKEND_MOST_FRAMES)
    return -1;
  auto *buffer = static_cast<uint8_t *>(std::calloc(static_cast<size_t>(frames), 2));
  if (buffer == nullptr) return -1;
  device = {1, 1, frequency, frames, callback, userdata, now, 0, buffer};
  return 0;
}

void VTIMEPause(int32_t on) {
  if (!device.open) return;
  // Buffers that came due while paused were served as silence by the sleeps that passed them;
  // those due now (buffer 0, right after the opening) are served in the new state.
  device.paused = on != 0 ? 1 : 0;
  Serve();
}

void VTIMEClose(void) {
  if (!device.open) return;
  std::free(device.buffer);
  device = {};
}

void VTIMESetSink(VTIMESINK newsink, void *context) {
  sink = newsink;
  sinkcontext = context;
}

int64_t VTIMEBuffersServed(void) {
  return device.served;
}

int64_t VTIMEBuffersDue(uint64_t elapsed, int32_t frequency, int32_t frames) {
  if (frequency < 1 || frames < 1) return 0;
  // Buffer b is due once b x frames x 1000 <= elapsed x frequency; the count is the largest
  // such b, plus one for buffer 0. The product fits 64 bits for any elapsed below 2^44 ms
  // (more than 500 years).
  const uint64_t reached = elapsed * static_cast<uint64_t>(frequency);
  return static_cast<int64_t>(reached / (static_cast<uint64_t>(frames) * 1000u)) + 1;
}

void VTIMEReset(void) {
  VTIMEClose();
  VTIMESetSink(nullptr, nullptr);
  ended = 0;
  work = 0;
  now = 0;
}
