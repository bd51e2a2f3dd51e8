// VTIME: the offline renderer's virtual time and its model of the sound device, so that a
// recorded run never waits and comes out the same byte for byte every time.
//
// The clock counts milliseconds from 0 at process start and moves only when VTIMESleep is
// called (the frame pacing's sleep). The device asks for its b-th buffer (b = 0, 1, 2, ...)
// at the time b x frames / frequency seconds after it was opened; a buffer is served, set to
// silence and then filled by the device callback, at the moment the clock reaches its time:
// inside the sleep that passes it, or when the device is unpaused for one already due. Times
// are compared exactly in integers: buffer b is due once b x frames x 1000 <= t x frequency
// with t the milliseconds since the device opened. While paused the device plays silence
// without calling back, as SDL's does. Every served buffer is handed to the sink in order.
//
// Ownership: the module owns the one buffer it lends the callback; the callback's user data
// is borrowed. Threading: main thread only. The callback runs on the thread that sleeps or
// unpauses, never while that thread is inside the program's own code, so the device lock
// that guards a real device's thread has nothing to guard here.
#pragma once

#include <cstdint>

// The device callback: fills LEN bytes at STREAM, as an SDL 1.2 audio callback does.
using VTIMECALLBACK = void (*)(void *userdata, uint8_t *stream, int32_t len);
// Receives each served buffer, in order: BYTES bytes of 16-bit signed little-endian frames.
using VTIMESINK = void (*)(void *context, const uint8_t *data, int32_t bytes);

// The clock in milliseconds since process start (or since VTIMEReset).
uint64_t VTIMENow(void);
// Moves the clock on by MILLISECONDS and serves every buffer that has come due, in order.
void VTIMESleep(uint32_t milliseconds);
// Opens the device at the current time, paused, for FRAMES-frame buffers of 16-bit mono at
// FREQUENCY frames per second, filled by CALLBACK with USERDATA. Returns 0; -1 when it is
// already open, for a null callback or for a frequency or buffer size below 1 (or above 65536
// frames).
int32_t VTIMEOpen(int32_t frequency, int32_t frames, VTIMECALLBACK callback, void *userdata);
// Pauses (ON non-zero) or plays; starting to play serves the buffers already due.
void VTIMEPause(int32_t on);
// Closes the device: no buffer is served after this. Nothing happens when it is closed.
void VTIMEClose(void);
// Where served buffers go; a null sink drops them.
void VTIMESetSink(VTIMESINK sink, void *context);
// Buffers served since the device opened (those due while paused included).
int64_t VTIMEBuffersServed(void);
// How many buffers are due ELAPSED milliseconds after the device opened: buffer 0 at once,
// then one per FRAMES frames at FREQUENCY per second (ELAPSED below 2^44). 0 for a frequency
// or size below 1.
int64_t VTIMEBuffersDue(uint64_t elapsed, int32_t frequency, int32_t frames);
// Closes the device, drops the sink and sets the clock back to 0, for tests.
void VTIMEReset(void);
