#include "audio/music.h"

#include <algorithm>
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

// One value of the rebuild: (3o + r) >> 2, the sum wrapping modulo 2^32 as 32-bit sample sums do,
// the shift rounding towards minus infinity.
inline int32_t Mixed(int32_t o, int32_t r) {
  return static_cast<int32_t>(static_cast<uint32_t>(o) * 3u + static_cast<uint32_t>(r)) >> 2;
}

// Mixes COUNT values of FROM (null: silence) into LOOP.
void Mix(int32_t *loop, const int32_t *from, int64_t count) {
  if (from == nullptr) {
    for (int64_t j = 0; j < count; j++) loop[j] = Mixed(loop[j], 0);
  } else {
    for (int64_t j = 0; j < count; j++) loop[j] = Mixed(loop[j], from[j]);
  }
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

  const int32_t index = vorn::rand() % music->samples->count;
  const int32_t b1 = vorn::rand() % 2;
  const int32_t b2 = vorn::rand() % 2;
  const int32_t b3 = vorn::rand() % 2;
  const int32_t b4 = vorn::rand() % 2;
  const int32_t shift = b1 * (length >> 1) + b2 * (length >> 2) + b3 * (length >> 3) + b4 * (length >> 4);

  const auto *source = static_cast<const SAMPLE *>(ARRAYGet(music->samples, index));
  if (source == nullptr) return;
  if (music->output->values == nullptr || source->values == nullptr) SAMPLEError();
  if (music->output->values == nullptr || length <= 0) return;
  // In one pass: the source's first values (zeros after it ends, all zeros without storage),
  // laid in at offset SHIFT and wrapped round the loop's end, each mixed with the loop value it
  // lands on. Loop value j receives source value j - shift, or j - shift + length once wrapped.
  int32_t *loop = music->output->values;
  const int32_t *from = source->values;
  const int64_t k = shift % length,
                used = from == nullptr ? 0 : std::clamp<int64_t>(source->length, 0, length);
  const int64_t unwrapped = std::min(used, length - k); // source values 0 .. unwrapped - 1 land at k ..
  Mix(loop + k, from, unwrapped);
  Mix(loop + k + unwrapped, nullptr, length - k - unwrapped);
  const int64_t wrapped = std::max<int64_t>(0, used - (length - k)); // values length - k .. land at 0 ..
  Mix(loop, from == nullptr ? nullptr : from + (length - k), wrapped);
  Mix(loop + wrapped, nullptr, k - wrapped);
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
