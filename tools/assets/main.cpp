// genassets: turns the demo's readable asset sources (program/assets/) into the constant data
// that program/assets.cpp compiles in. Run by the build; each mode reads one source and writes
// one C++ fragment whose first line says it is generated and from what:
//
//   genassets font FONT.txt OUT.inc [OUT.ppm]  the font sheet as the bytes of a P6 image
//                                              (and, when asked, the same bytes as a file)
//   genassets sounds SOUNDS.txt OUT.inc        the six sounds: their values and their lengths
//   genassets sounds-compact SOUNDS.txt OUT.inc  the same values, stored as 16-bit second
//                                              differences that start-up turns back into
//                                              the values (the web build's form: a third of
//                                              the plain form's size once compressed)
//   genassets text SCROLL.txt OUT.inc          the scroll text as one string literal
//
// One generator per asset: font.h, sounds.h (over the recipes, recipe.h, and the synthesiser,
// synth.h) and scrolltext.h. The output depends only on the source, so the same source gives
// the same bytes. A fault of a source ends the run with status 1 and one line naming its place
// (source.h); a wrong command line with the usage and status 2.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/process.h"

#include "tools/assets/font.h"
#include "tools/assets/recipe.h"
#include "tools/assets/scrolltext.h"
#include "tools/assets/sounds.h"
#include "tools/assets/source.h"

static const char usage[] = "usage: genassets font FONT.txt OUT.inc [OUT.ppm]\n"
                            "       genassets sounds SOUNDS.txt OUT.inc\n"
                            "       genassets sounds-compact SOUNDS.txt OUT.inc\n"
                            "       genassets text SCROLL.txt OUT.inc\n";

int main(int argc, char **argv) {
  if (!PROCESSOpenStandard()) return 1; // before anything is opened
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return PROCESSAnswer("genassets", usage);
  if (argc == 4 || argc == 5) {
    const std::string mode = argv[1];
    const char *source = argv[2], *output = argv[3];
    if (mode == "font") {
      const std::string image = GENFontImage(GENReadLines(source), source);
      GENWriteFile(output, GENFontFragment(image, source));
      if (argc == 5) GENWriteFile(argv[4], image);
      return 0;
    }
    if ((mode == "sounds" || mode == "sounds-compact") && argc == 4) {
      const std::vector<GENSOUND> sounds = GENRecipe(GENReadLines(source), source);
      GENWriteFile(output, GENSoundsFragment(sounds, source, mode == "sounds-compact"));
      return 0;
    }
    if (mode == "text" && argc == 4) {
      GENWriteFile(output, GENScrollTextFragment(GENScrollText(GENReadLines(source), source), source));
      return 0;
    }
  }
  std::fputs(usage, stderr);
  return 2;
}
