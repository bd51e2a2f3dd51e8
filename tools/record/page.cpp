// The offline renderer's frames for a web page (an emscripten build only): the demo's own set-up
// and frames (PROGRAMInit, PROGRAMFrame) on virtual time with the modelled sound device, as
// vorn4019-record runs them, driven one frame at a time by the page's video maker
// (web/video-worker.js), which encodes what comes out. Nothing waits: a frame takes the time it
// takes to compute, so a video is made faster than it plays.
//
// What the page calls, in order:
//   VORNVideoStart(scale)   the platform on virtual time, the scene set up; 1, or 0 after
//                           printing why
//   VORNVideoFrame(symbol)  one frame, with the key SYMBOL pressed in it (0: none); 1, or 2
//                           when its key ended the run (esc: this frame is the last), or 0
//                           when no frame could run
//   VORNVideoPicture()      the frame's picture enlarged SCALE times, 4 bytes a pixel in the
//                           order blue, green, red, unused (the frame image's own words)
//   VORNVideoPictures(rate) the pictures a video at RATE per second holds by the end of the
//                           last frame: one for every period that starts before it, so a
//                           frame at 25 per second fills two pictures at 50
// and every sound buffer the device serves is handed to Module.onVideoSound(bytes) as it is
// served: 16-bit signed little-endian mono at 44100 values a second.
//
// The pictures and sound are those vorn4019-record hands its encoder, value for value: the
// page's video then differs from the recorder's only by its encoder.
//
// Threading: the thread the module runs on (a Worker); one run per module instance.
#include <emscripten.h>

#include <cstdint>

#include "platform/headless.h"
#include "platform/vtime.h"
#include "program/program.h"
#include "raster/img.h"
#include "raster/img_draw.h"

namespace {

IMG *picture = nullptr; // the frame enlarged, owned
uint64_t start = 0;     // virtual time when the first frame began, in us

void ToPage(void *, const uint8_t *data, int32_t bytes) {
  EM_ASM({ Module['onVideoSound'](HEAPU8.slice($0, $0 + $1)); }, data, bytes);
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int VORNVideoStart(int32_t scale) {
  if (scale < 1 || scale > 16) return 0;
  // Virtual time as the recorder's; its end (the demo's ESC) returns, and the page learns
  // from VORNVideoFrame that the run is over.
  if (!HEADLESSStart()) return 0;
  VTIMESetSink(ToPage, nullptr);
  if (!PROGRAMInit()) return 0; // it printed why
  picture = IMGNew();
  if (picture == nullptr) return 0;
  IMGResize(picture, frame->width * scale, frame->height * scale);
  start = VTIMEMicroseconds();
  VTIMEBegin();
  return picture->width == frame->width * scale ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE int VORNVideoFrame(int32_t symbol) {
  if (VTIMEEnded() || picture == nullptr) return 0;
  if (symbol > 0 && !HEADLESSPushKey(symbol, 1)) return 0;
  PROGRAMFrame();
  IMGScale(frame, picture);
  return VTIMEEnded() ? 2 : 1;
}

extern "C" EMSCRIPTEN_KEEPALIVE const uint32_t *VORNVideoPicture(void) {
  return picture != nullptr ? picture->pixels : nullptr;
}

extern "C" EMSCRIPTEN_KEEPALIVE int32_t VORNVideoPictures(int32_t rate) {
  if (rate < 1) return 0;
  const uint64_t period = 1000000u / static_cast<uint64_t>(rate);
  const uint64_t end = VTIMEMicroseconds() - start;
  return static_cast<int32_t>((end + period - 1) / period);
}
