// music: the random music generator (MUSIC) played through the sound output (SDLSND), with the
// loop's waveform drawn as it changes.
//
//   music [SOUND.raw...]
//
// MUSIC keeps one loop of 75852 values and every 300 steps mixes one of its sounds into it at
// random, so the loop changes slowly and never ends. The sound output plays a queue of borrowed
// SAMPLEs on the device's own thread: the loop is queued again whenever the queue runs low,
// and every change to it (a step) happens under the device lock. The sounds are the six
// built-in ones, or the files given: headerless signed 16-bit little-endian mono at 44100 per
// second. Space mixes in the next sound at once; ESC or the window's close button ends it.
// Without a sound device it runs silently, the same pictures all the same.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "audio/music.h"
#include "core/array.h"
#include "core/process.h"
#include "platform/backend.h"
#include "platform/fps.h"
#include "platform/platform.h"
#include "platform/quit.h"
#include "platform/sdldpy.h"
#include "platform/sdlkbd.h"
#include "platform/sdlsnd.h"
#include "program/assets.h"
#include "raster/img_draw.h"
#include "text/font.h"

namespace {

SDLDPY *display;
SDLKBD *keyboard;
SDLSND *sound; // null without a sound device
IMG *frame;
FONT *font;
MUSIC *music;

void Print(int32_t x, int32_t y, const char *text) {
  font->x = x;
  font->y = y;
  FONTPrint(font, text);
}

// One frame of the back end's loop; it returns the period the pacing held it to, which a
// browser's loop, pacing the frames itself, asks for.
int32_t Frame(void) {
  SDLKBDGetKey(keyboard);
  const uint8_t key = keyboard->buffer[0];
  keyboard->buffer[0] = 0;
  if (key == 27 || QUITRequested()) {
    BACKENDEnd();
    return 0;
  }
  if (key == ' ') music->countdown = 0; // the next step rebuilds

  int32_t waiting = 0, playing = 0;
  BACKENDLockAudio(); // the device's thread reads the loop and the queue meanwhile
  MUSICStep(music);
  if (sound != nullptr) waiting = sound->queue->count, playing = sound->position;
  BACKENDUnlockAudio();
  // Two copies queued keep the device fed across a slow frame.
  if (sound != nullptr && waiting < 2) SDLSNDPlaySAMPLE(sound, music->output);

  // Each of the 256 columns spans 296 values of the loop: a line from their least to their
  // greatest. Only this thread changes the loop, so reading it needs no lock.
  IMGClear(frame);
  const SAMPLE *loop = music->output;
  for (int32_t x = 0; x < 256; x++) {
    int32_t low = 32767, high = -32768;
    for (int32_t i = x * loop->length / 256; i < (x + 1) * loop->length / 256; i++) {
      low = loop->values[i] < low ? loop->values[i] : low;
      high = loop->values[i] > high ? loop->values[i] : high;
    }
    // 1 pixel per 128 of value, so that the quiet loop of the first rebuilds shows too.
    high = high / 128 < 100 ? high / 128 : 100;
    low = low / 128 > -100 ? low / 128 : -100;
    IMGFillRect(frame, x, 128 - high, 1, high - low + 1, 0x40C0FF);
  }
  IMGFillRect(frame, static_cast<int32_t>(int64_t(playing) * 256 / loop->length), 24, 1, 208, 0xFF4040);
  char line[40];
  std::snprintf(line, sizeof line, "%d sound%s, next in %3d", static_cast<int>(music->samples->count),
                music->samples->count == 1 ? "" : "s", static_cast<int>(music->countdown));
  Print(8, 8, line);
  Print(8, 240, sound != nullptr ? "space: mix in one now" : "no sound device: silent");

  FPSCount();
  FPSDelay();
  SDLDPYShowIMG(display, frame);
  return FPSstate.frameperiod;
}

// A file's sound, or null with one line saying why.
SAMPLE *Load(const char *name) {
  std::FILE *file = std::fopen(name, "rb");
  if (file == nullptr)
    return std::fprintf(stderr, "music: cannot read %s: %s\n", name, std::strerror(errno)), nullptr;
  SAMPLE *sample = SAMPLEReadRaw(file, 16, 'l', 's');
  std::fclose(file);
  if (sample != nullptr && sample->length > 0) return sample;
  std::fprintf(stderr, "music: %s holds no sound\n", name);
  if (sample != nullptr) SAMPLEFree(&sample);
  return nullptr;
}

} // namespace

int main(int argc, char *argv[]) {
  if (!PROCESSOpenStandard()) return 1; // before anything is opened
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    return PROCESSAnswer("music", "usage: music [SOUND.raw...]\n");
  for (int i = 1; i < argc; i++) {
    if (argv[i][0] == '-')
      return std::fprintf(stderr, "music: no option %s (usage: music [SOUND.raw...])\n", argv[i]), 2;
  }
  music = MUSICNew();
  if (music == nullptr) return std::fprintf(stderr, "music: out of memory\n"), 1;
  for (int i = 1; i < argc; i++) {
    SAMPLE *sample = Load(argv[i]);
    if (sample == nullptr) return 2;
    if (!MUSICAddSAMPLE(music, sample)) SAMPLEFree(&sample); // else the generator owns it
  }
  // The generator owns and frees what it is given, and the built-in sounds are read-only: it
  // gets copies, at half their loudness as the demo plays them.
  for (int32_t i = 0; argc == 1 && i < sampletable.count; i++) {
    SAMPLE *copy = SAMPLECopy(&sampletable.records[i]);
    SAMPLEShiftRight(copy, 1);
    if (copy != nullptr && !MUSICAddSAMPLE(music, copy)) SAMPLEFree(&copy);
  }
  if (!PLATFORMStart(nullptr))
    return std::fprintf(stderr, "music: cannot start SDL: %s\n", PLATFORMError()), 1;
  display = SDLDPYNew();
  SDLDPYSetMode(display, 256, 256);
  char why[160];
  if (!SDLDPYSeen(display, why, sizeof why))
    return std::fprintf(stderr, "music: cannot open a 256x256 window: %s\n", why), 1;
  keyboard = SDLKBDNew();
  frame = IMGNew();
  IMGResize(frame, 256, 256);
  font = FONTNew();
  if (keyboard == nullptr || frame == nullptr || font == nullptr)
    return std::fprintf(stderr, "music: out of memory\n"), 1;
  font->width = font->height = 8;
  font->image = IMGParsePNM(fontimage, sizeof fontimage);
  font->target = frame;
  sound = SDLSNDNew();
  QUITWatch();
  fpsrate = 25;
  BACKENDLoop(Frame, 1000000 / fpsrate);
  return 0;
}
