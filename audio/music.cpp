#include "audio/music.h"

#include <cstdint>
#include <cstdlib>

#include "core/module.h"
#include "core/random.h"

MODULE_ID("MUSIC   ", "20261222");

uint8_t MUSICdebug = 0;

void MUSICError(void) {
  MODULEReport(MUSICdebug, "MUSIC ERROR\n");
}

namespace {

// The mixing buffer of every generator's rebuild, kept once made; remade only when a loop of
// another length needs it.
SAMPLE *scratch = nullptr;

// Makes sure the scratch holds exactly LENGTH values; false when it cannot be had.
bool PrepareScratch(int32_t length) {
  if (scratch != nullptr && scratch->length == length) return true;
  if (scratch != nullptr) SAMPLEFree(&scratch);
  scratch = SAMPLENew();
  if (scratch == nullptr) return false;
  SAMPLESetLength(scratch, length);
  if (scratch->values == nullptr || scratch->length != length) {
    SAMPLEFree(&scratch);
    return false;
  }
  return true;
}

} // namespace

MUSIC *MUSICNew(void) {
  auto *music = static_cast<MUSIC *>(std::calloc(1, sizeof(MUSIC)));
  if (music == nullptr) return nullptr;
  music->countdown = 0;
  music->period = MUSIC_PERIOD;
  music->output = SAMPLENew();
  if (music->output != nullptr) SAMPLESetLength(music->output, MUSIC_LENGTH);
  music->samples = ARRAYNew();
  // A generator without its loop or list would fail only later, in the sound thread: refuse it.
  if (music->output == nullptr || music->output->length != MUSIC_LENGTH || music->samples == nullptr) {
    if (music->output != nullptr) SAMPLEFree(&music->output);
    if (music->samples != nullptr) ARRAYFree(&music->samples);
    std::free(music);
    return nullptr;
  }
  return music;
}

void MUSICFree(MUSIC **music) {
  if (music == nullptr || *music == nullptr) {
    MUSICError();
    return;
  }
  MUSIC *m = *music;
  if (m->output != nullptr) SAMPLEFree(&m->output);
  if (m->samples != nullptr) {
    while (m->samples->count > 0) {
      auto *sample = static_cast<SAMPLE *>(ARRAYPop(m->samples));
      if (sample != nullptr) SAMPLEFree(&sample);
    }
    ARRAYFree(&m->samples);
  }
  std::free(m);
  *music = nullptr;
}

uint8_t MUSICAddSAMPLE(MUSIC *music, SAMPLE *sample) {
  if (music == nullptr || sample == nullptr || music->samples == nullptr) return 0;
  const int32_t count = music->samples->count;
  ARRAYPush(music->samples, sample);
  // A list that could not grow dropped the sample: it stays the caller's, or it would be lost.
  return music->samples->count == count + 1 ? 1 : 0;
}

void MUSICStep(MUSIC *music) {
  if (music == nullptr) return;
  music->countdown--;
  if (music->countdown > 0) return;
  music->countdown = music->period;
  if (music->output == nullptr || music->samples == nullptr || music->samples->count == 0) return;

  const int32_t length = music->output->length;
  if (!PrepareScratch(length)) {
    // Without its scratch the rebuild is put off to the next step, not skipped for a period.
    music->countdown = 0;
    return;
  }
  SAMPLEClear(scratch);

  const int32_t index = vorn::rand() % music->samples->count;
  const int32_t b1 = vorn::rand() % 2;
  const int32_t b2 = vorn::rand() % 2;
  const int32_t b3 = vorn::rand() % 2;
  const int32_t b4 = vorn::rand() % 2;
  const int32_t shift = b1 * (length >> 1) + b2 * (length >> 2) + b3 * (length >> 3) + b4 * (length >> 4);

  const auto *source = static_cast<const SAMPLE *>(ARRAYGet(music->samples, index));
  if (source == nullptr) return;
  SAMPLEAdd(scratch, source);         // r: the source's first values, zeros after
  SAMPLERotateRight(scratch, shift);  // placed at the offset, wrapping round the end
  SAMPLEAdd(scratch, music->output);  // r + o
  SAMPLEShiftLeft(music->output, 1);  // 2o
  SAMPLEAdd(music->output, scratch);  // 3o + r
  SAMPLEShiftRight(music->output, 2); // (3o + r) >> 2, rounding towards minus infinity
}

char *MUSICToASCII(const MUSIC *) {
  return nullptr;
}

MUSIC *MUSICFromASCII(const char *) {
  return nullptr;
}

uint8_t MUSICEqual(const MUSIC *, const MUSIC *) {
  return 0;
}

MUSIC *MUSICCopy(const MUSIC *) {
  return nullptr;
}
