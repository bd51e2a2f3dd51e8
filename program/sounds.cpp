// The built-in sounds, in an object of their own: a program that never names ASSETSSounds (the
// examples that play nothing) links none of their 396900 values, nor, in the web build, their
// making at start-up.
#include "program/assets.h"

namespace {

// kSampleCount, kSampleLengths and kSampleValues (in the web build's form, kSampleValues is
// made at start-up from a compact form, before anything reads it).
#include "program/samples.inc"

static_assert(kSampleCount == ASSETS_SOUND_COUNT, "program/assets/sounds.txt must hold six sounds");

// Where record I's values start in kSampleValues.
constexpr int32_t Start(int32_t i) {
  int32_t start = 0;
  for (int32_t k = 0; k < i; k++) start += kSampleLengths[k];
  return start;
}

static_assert(Start(ASSETS_SOUND_COUNT) == sizeof kSampleValues / sizeof kSampleValues[0],
              "the lengths add up to the values");

// A record over the shared values. SAMPLE's values pointer is not const, but the records are
// only ever read (copied with SAMPLECopy), so the values stay as they were made.
constexpr SAMPLE Record(int32_t i) {
  return SAMPLE{kSampleLengths[i], kSampleLengths[i], const_cast<int32_t *>(kSampleValues + Start(i))};
}

} // namespace

constinit const ASSETSSOUNDS ASSETSSounds = {
    ASSETS_SOUND_COUNT, {Record(0), Record(1), Record(2), Record(3), Record(4), Record(5)}};
