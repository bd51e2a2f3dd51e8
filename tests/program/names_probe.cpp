// A program of its own that names its things as the demo names its own (the package check puts
// every installed header but program/program.h in front of this file): it must compile, link
// and run beside the library, which reaches the built-in assets through ASSETS names only.
#include <cstdio>

// The demo's data and scene names, here a user's own.
int display, keyboard, frame, grid, font, sound, music, qix, scroller1, scroller2;
int winwidth, winheight, doscroll, dospare, doqix;
int logoxphase, logoyphase, logoxstep, logoystep, logoxgap, logoygap, logoax, logoay, logocx, logocy;
int fontimage, sampletable, scrolltext, logotext, xwave, ywave, xwavecount, ywavecount, xwavetable,
    ywavetable;
int programid, programwarranty, programrights, programarticle;
struct SAMPLETABLE {};
struct WAVETABLE {};
constexpr int FONTIMAGE_SIZE = 1, SAMPLETABLE_COUNT = 1, WAVETABLE_COUNT = 1;

// The font image's header is "P6", the sounds are six and the scroll text starts with a space.
int main(int argc, char **argv) {
  (void)argv;
  const bool assets = ASSETSFontImage[0] == 'P' && ASSETSFontImage[1] == '6' && ASSETSSounds.count == 6 &&
                      ASSETSScrollText[0] == ' ';
  // A scene is linked in too, with the scene's own globals, though it opens only when asked.
  SCENE *scene = argc > 1 ? SCENENew("names", 64, 64) : nullptr;
  if (scene != nullptr) SCENEFree(&scene);
  std::printf("%s\n", assets ? "assets" : "no assets");
  return assets && display == 0 && fontimage == 0 && xwave == 0 ? 0 : 1;
}
