#include "program/assets.h"

#include "core/module.h"

// The generated fragments come from genassets (tools/assets/), which the build runs first.

const uint8_t fontimage[FONTIMAGE_SIZE] = {
#include "program/fontimage.inc"
};

const char scrolltext[] =
#include "program/scrolltext.inc"
    ;

namespace {

// kSampleCount, kSampleLengths and kSampleValues (in the web build's form, kSampleValues is
// made at start-up from a compact form, before anything reads it).
#include "program/samples.inc"

static_assert(kSampleCount == SAMPLETABLE_COUNT, "program/assets/sounds.txt must hold six sounds");

// Where record I's values start in kSampleValues.
constexpr int32_t Start(int32_t i) {
  int32_t start = 0;
  for (int32_t k = 0; k < i; k++) start += kSampleLengths[k];
  return start;
}

static_assert(Start(SAMPLETABLE_COUNT) == sizeof kSampleValues / sizeof kSampleValues[0],
              "the lengths add up to the values");

// A record over the shared values. SAMPLE's values pointer is not const, but the records are
// only ever read (copied with SAMPLECopy), so the values stay as they were made.
constexpr SAMPLE Record(int32_t i) {
  return SAMPLE{kSampleLengths[i], kSampleLengths[i], const_cast<int32_t *>(kSampleValues + Start(i))};
}

} // namespace

constinit const SAMPLETABLE sampletable = {
    SAMPLETABLE_COUNT, {Record(0), Record(1), Record(2), Record(3), Record(4), Record(5)}};

const char logotext[] = "||||||\n|VORN|\n||||||\n";

const WAVETABLE xwavetable = {WAVETABLE_COUNT, {}};
const WAVETABLE ywavetable = {WAVETABLE_COUNT, {}};

const char programid[5 * 8 + 1] = "VORN4019"
                                  "20110501" MODULE_AUTHOR MODULE_TOOLCHAIN "PROGRAM ";

const char programwarranty[] = "\nUse as is, \nno warranty \nat all. \n";

const char programrights[] = "\nVORN4019 demo \nCopyright (C) 2011 \nVORN. \nAll rights reserved. \n";

const char programarticle[] = "\nArticle 19 of the Universal \n"
                              "Declaration of Human Rights \n"
                              "(United Nations, 1948) reads: \n"
                              "\"Everyone has the right to \n"
                              "freedom of opinion and \n"
                              "expression; this right \n"
                              "includes freedom to hold \n"
                              "opinions without \n"
                              "interference and to seek, \n"
                              "receive and impart \n"
                              "information and ideas \n"
                              "through any media and \n"
                              "regardless of frontiers.\" \n";
