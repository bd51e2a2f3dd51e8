// Samples for the tests that make them: a sample made from its values, and an owner that frees
// every sample a test hands it when the owner goes.
//
//   KeptSamples kept;                                  // or a fixture that derives from it
//   SAMPLE *tone = kept.Keep(SampleOf({1, -2, 3}));    // freed with kept
//   SAMPLE *ramp = kept.Keep(SampleOf(100, [](int32_t i) { return i; }));
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "audio/sample.h"

// A new sample of LENGTH values, value i being VALUE(i), in storage of exactly LENGTH values
// (the default capacity for none); the caller frees it.
inline SAMPLE *SampleOf(int32_t length, const std::function<int32_t(int32_t)> &value) {
  SAMPLE *sample = SAMPLENew();
  SAMPLESetLength(sample, length);
  for (int32_t i = 0; i < length; i++) SAMPLESetValue(sample, value(i), i);
  return sample;
}

// The same holding VALUES.
inline SAMPLE *SampleOf(const std::vector<int32_t> &values) {
  return SampleOf(static_cast<int32_t>(values.size()), [&values](int32_t i) { return values[size_t(i)]; });
}

// Owns the samples handed to Keep and frees them when it goes.
class KeptSamples {
public:
  KeptSamples() = default;
  KeptSamples(const KeptSamples &) = delete;
  KeptSamples &operator=(const KeptSamples &) = delete;
  ~KeptSamples() {
    for (SAMPLE *sample : kept_) {
      if (sample != nullptr) SAMPLEFree(&sample);
    }
  }
  // SAMPLE, now owned here (null is kept and ignored).
  SAMPLE *Keep(SAMPLE *sample) {
    kept_.push_back(sample);
    return sample;
  }

private:
  std::vector<SAMPLE *> kept_;
};
