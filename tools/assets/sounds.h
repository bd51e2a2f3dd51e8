// GENSOUNDS: the sounds generator. Renders every sound of the recipes (recipe.h) with the
// synthesiser (synth.h) and writes the fragment that program/assets.cpp compiles in:
// kSampleCount, kSampleLengths[] and kSampleValues[], the sounds one after another.
//
// Two forms of the same values: the plain one lists them; the compact one (the web build's,
// a third of the plain form's size once compressed) lists their second differences, 16 bits
// each, and a start-up function that makes the values from them. Threading: none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assets/recipe.h"

// The fragment of SOUNDS from the source SOURCE; COMPACT picks the compact form.
std::string GENSoundsFragment(const std::vector<GENSOUND> &sounds, const char *source, bool compact);
// One sound's VALUES as second differences in decimal, 16 to a line: decoding starts from 0
// with a step of 0, and every value is the one before plus the step, which moves by the
// difference. GENFail (naming SOURCE) for a difference outside 16 bits.
std::string GENCompactValues(const std::vector<int32_t> &values, const char *source);
