#include "core/sintable.h"

// The values come from tools/gensintable.cpp, which the build runs before compiling this file.
const SINTABLE SINTABLEData = {1023,
                               1024,
                               {
#include "core/sintable_values.inc"
                               }};
