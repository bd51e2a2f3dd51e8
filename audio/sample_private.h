// Private to audio/: what the sample operations (sample.cpp) and the sample's forms
// (sample_forms.cpp) both need. Not installed.
#pragma once

#include "audio/sample.h"

namespace vorn::audio {

inline bool HasStorage(const SAMPLE *sample) {
  return sample != nullptr && sample->values != nullptr;
}

// A new sample whose storage is there too, or null: a made sample is either whole or absent,
// never a record without storage (which every later operation refuses) or one whose capacity
// depends on which allocation failed.
inline SAMPLE *NewWithStorage() {
  SAMPLE *sample = SAMPLENew();
  if (sample != nullptr && sample->values == nullptr) SAMPLEFree(&sample);
  return sample;
}

} // namespace vorn::audio
