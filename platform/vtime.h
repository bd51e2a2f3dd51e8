// VTIME: virtual time and a model of the sound device, so that frames run off-screen never
// wait and come out the same byte for byte every time. It is the back end (platform/backend.h)
// that the headless driver (platform/headless.h) installs: VTIMEBACKEND below.
//
// Usage:
//
//   BACKENDInstall(&VTIMEBACKEND); // what the headless driver installs
//   BACKENDDelay(40);               // no real wait: the clock moves on 40 ms
//   VTIMEAdvance(2500);             // and 2.5 ms of pretended work
//   std::printf("%llu us\n", (unsigned long long)VTIMEMicroseconds()); // 42500 us
//   BACKENDInstall(nullptr);
//
// The clock counts microseconds from 0 at process start. It moves when the program sleeps
// (VTIMESleep, the back end's delay), by the pretended work of each reading (VTIMESetWork, 0
// unless set), and when a test moves or sets it (VTIMEAdvance, VTIMESet); nothing else moves
// it. The device sees it in whole milliseconds, as SDL's tick count.
//
// The device asks for its b-th buffer (b = 0, 1, 2, ...) at the time b x frames / frequency
// seconds after it was opened; a buffer is served, set to silence and then filled by the
// device callback, once the clock has reached its time: inside the sleep that passes it, or
// when the device is unpaused for one already due. Times are compared exactly in integers:
// buffer b is due once b x frames x 1000 <= t x frequency with t the milliseconds since the
// device opened. While paused the device plays silence without calling back, as SDL's does.
// Every served buffer is handed to the sink in order.
//
// Ownership: the module owns the one buffer it lends the callback; the callback's user data
// is borrowed. Threading: main thread only. The callback runs on the thread that sleeps or
// unpauses, never while that thread is inside the program's own code, so the device lock that
// guards a real device's thread has nothing to guard here: VTIMEBACKEND's lock does nothing.
#pragma once

#include <cstdint>

#include "platform/backend.h"

// Receives each served buffer, in order: BYTES bytes of 16-bit signed little-endian frames.
using VTIMESINK = void (*)(void *context, const uint8_t *data, int32_t bytes);

// The back end of virtual time, "vtime", every entry its own and offscreen: ticks (the clock,
// after the work of one reading), delay (VTIMESleep), the device model (open, pause, close), a
// lock that does nothing, a loop that runs the frames until one asks for the end and returns 0,
// and an end that returns (VTIMEEnd).
extern const BACKEND VTIMEBACKEND;

// The end of a run on virtual time: notes it, and returns. The loop, and the headless driver's
// run, stop after the frame that asked.
void VTIMEEnd(void);
// 1 once the end was asked since the last loop or headless run began, else 0.
uint8_t VTIMEEnded(void);
// Forgets an end asked before: a run about to begin calls it.
void VTIMEBegin(void);

// The clock in milliseconds since process start (or since VTIMEReset), rounded down.
uint64_t VTIMENow(void);
// The clock in microseconds.
uint64_t VTIMEMicroseconds(void);
// Moves the clock on by MILLISECONDS and serves every buffer that has come due, in order.
void VTIMESleep(uint32_t milliseconds);
// Moves the clock on by MICROSECONDS of pretended work. Buffers that come due are served by
// the next sleep or unpause, as a device's thread would wait for the program to yield.
void VTIMEAdvance(uint64_t microseconds);
// Sets the clock to MICROSECONDS, forward or back, for tests of what reads it; like
// VTIMEAdvance it serves nothing, and a device serves nothing until the clock passes the
// buffers it served already.
void VTIMESet(uint64_t microseconds);
// Every reading through VTIMEBACKEND first moves the clock on by MICROSECONDS (0 at start),
// so a program that never sleeps still sees time pass.
void VTIMESetWork(uint32_t microseconds);
// Opens the device at the current time, paused, for FRAMES-frame buffers of 16-bit mono at
// FREQUENCY frames per second, filled by CALLBACK with USERDATA. Returns 0; -1 when it is
// already open, for a null callback, for a frequency below 1 or for a buffer size outside 1 to
// BACKEND_MOST_FRAMES, as SDL's device.
int32_t VTIMEOpen(int32_t frequency, int32_t frames, BACKENDCALLBACK callback, void *userdata);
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
// Closes the device, drops the sink, forgets an end, sets the work per reading and the clock
// back to 0. For
// tests that drive the model itself: the device is closed behind BACKEND's back, so a device
// opened through BACKEND is closed with BACKENDCloseAudio first (BACKEND would otherwise go on
// counting it open and refuse every later open and install).
void VTIMEReset(void);
