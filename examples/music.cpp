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
#include <cstdlib>
#include <cstring>

#include "audio/music.h"
#include "core/array.h"
#include "core/process.h"
#include "options.h"
#include "platform/backend.h"
#include "platform/sdlsnd.h"
#include "program/assets.h"
#include "raster/img_draw.h"
#include "scene/scene.h"

namespace {

SCENE *scene;
SDLSND *sound; // null without a sound device
MUSIC *music;
SAMPLE **given = nullptr; // the sounds of the files named, read once
int32_t givencount = 0;

void Print(int32_t x, int32_t y, const char *text) {
  scene->font->x = x;
  scene->font->y = y;
  FONTPrint(scene->font, text);
}

// One frame of the back end's loop; it returns the period the pacing held it to, which a
// browser's loop, pacing the frames itself, asks for.
int32_t Frame(void) {
  const int32_t key = SCENEKey(scene);
  if (key == SCENE_END) return 0;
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
  IMG *frame = scene->frame;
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

  return SCENEShow(scene);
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

// A fresh generator over copies of the sounds (the generator owns and frees what it is given,
// and the built-in sounds are read-only; they play at half their loudness, as the demo plays
// them), and the sound output, on every start.
uint8_t Start(SCENE *) {
  if (sound != nullptr) SDLSNDFree(&sound); // first: it plays the old generator's loop
  if (music != nullptr) MUSICFree(&music);
  if ((music = MUSICNew()) == nullptr) return std::fprintf(stderr, "music: out of memory\n"), 0;
  const int32_t count = givencount > 0 ? givencount : ASSETSSounds.count;
  for (int32_t i = 0; i < count; i++) {
    SAMPLE *copy = SAMPLECopy(givencount > 0 ? given[i] : &ASSETSSounds.records[i]);
    if (givencount == 0) SAMPLEShiftRight(copy, 1);
    if (copy != nullptr && !MUSICAddSAMPLE(music, copy)) SAMPLEFree(&copy);
  }
  sound = SDLSNDNew();
  return 1;
}

} // namespace

int main(int argc, char *argv[]) {
  if (!PROCESSOpenStandard()) return 1; // before anything is opened
  if (const int answered =
          ExampleSceneHelp(argc, argv, "music", "usage: music [SOUND.raw...]\n", EXAMPLE_SCENE_HELP);
      answered >= 0)
    return answered;
  for (int i = 1; i < argc; i++) {
    if (argv[i][0] == '-')
      return std::fprintf(stderr, "music: no option %s (usage: music [SOUND.raw...])\n", argv[i]), 2;
  }
  given = static_cast<SAMPLE **>(std::calloc(static_cast<size_t>(argc), sizeof(SAMPLE *)));
  if (given == nullptr) return std::fprintf(stderr, "music: out of memory\n"), 1;
  for (int i = 1; i < argc; i++) {
    if ((given[givencount] = Load(argv[i])) == nullptr) return 2;
    givencount++;
  }
  scene = SCENENew("music", 256, 256);
  return scene != nullptr ? SCENELoop(scene, Frame, Start) : 1;
}
