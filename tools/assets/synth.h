// GENSYNTH: the synthesiser of the built-in sounds. Renders a sound described by its recipe
// (recipe.h) into 16-bit values, in double precision; nothing of this runs in the demo.
//
// A sound is the sum of its tones and noises, times its level envelope and its raised-cosine
// fades, less its direct-current part in proportion to that envelope, scaled so that its
// largest magnitude is exactly its peak, and rounded. The same description always gives the
// same values. Threading: none.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/assets/recipe.h"

// The sound's LENGTH values, each within -32768..32767; all 0 when nothing sounds.
std::vector<int32_t> GENSynthesise(const GENSOUND &sound);
// The level envelope through POINTS at time T seconds: geometric between breakpoints, flat
// before the first and after the last, 1 without any.
double GENLevel(const std::vector<GENPOINT> &points, double t);
