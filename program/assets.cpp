#include "program/assets.h"

// The generated fragments come from genassets (tools/assets/), which the build runs first.

const uint8_t ASSETSFontImage[ASSETS_FONTIMAGE_SIZE] = {
#include "program/fontimage.inc"
};

const char ASSETSScrollText[] =
#include "program/scrolltext.inc"
    ;
