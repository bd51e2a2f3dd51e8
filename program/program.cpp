#include "program/program.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "audio/sample.h"
#include "core/array.h"
#include "core/cycle.h"
#include "core/random.h"
#include "core/sintable.h"
#include "core/txt.h"
#include "platform/backend.h"
#include "platform/fps.h"
#include "platform/quit.h"
#include "program/assets.h"
#include "raster/bytemap_draw.h"

int32_t winwidth = 256;
int32_t winheight = 256;

// Where the logo phases stand before the first frame of a run.
constexpr int32_t logoxstart = 0;
constexpr int32_t logoystart = 231;
int32_t logoxphase = logoxstart;
int32_t logoyphase = logoystart;
const int32_t logoxstep = 27;
const int32_t logoystep = 19;
const int32_t logoxgap = 48;
const int32_t logoygap = 48;

int32_t logoax = 0;
int32_t logoay = 0;
int32_t logocx = 0;
int32_t logocy = 0;

uint8_t doscroll = 1;
uint8_t dospare = 1;
uint8_t doqix[3] = {1, 1, 1};

SDLDPY *display = nullptr;
SDLKBD *keyboard = nullptr;
SDLSND *sound = nullptr;
IMG *frame = nullptr;
BYTEMAP *grid = nullptr;
FONT *font = nullptr;
SCRLTXTY *scroller1 = nullptr;
SCRLTXTY *scroller2 = nullptr;
QIX *qix[3] = {nullptr, nullptr, nullptr};
MUSIC *music = nullptr;

namespace {

// The seed of every run's opening.
constexpr uint32_t seed = 0xBEBE8175u;
// The sound queue is topped up while fewer than this many copies of the loop wait.
constexpr int32_t queuedepth = 4;

// Set-up cannot go on: say on one line what failed, why, and what to do, and release what was
// made, so that nothing is left half-built.
uint8_t Fail(const char *what, const char *why, const char *hint) {
  std::fprintf(stderr, "VORN4019: %s: %s%s\n", what, why, hint);
  PROGRAMFree();
  return 0;
}

// Replaces the scroller's cursor *SLOT by a new one over COUNT elements of SIZE bytes at DATA;
// the cursor it had is released, nothing else uses it. False, the slot unchanged, when the new
// cursor cannot be made.
bool SetCursor(CYCLE **slot, const void *data, int32_t size, int32_t count) {
  CYCLE *cursor = CYCLESet(CYCLENew(), data, size, count, 1);
  if (cursor == nullptr) return false;
  CYCLEFree(*slot);
  *slot = cursor;
  return true;
}

// Prints the five logo copies into the frame image, the first copy at the current phases.
void PrintLogos(void) {
  if (font == nullptr) return;
  int32_t pa = logoxphase;
  int32_t pb = logoyphase;
  for (int32_t i = 0; i < 5; i++) {
    font->x = (logocx + ((sintable[pa] * logoax) >> 16)) * 8;
    font->y = (logocy + ((sintable[pb] * logoay) >> 16)) * 8;
    FONTPrint(font, logotext);
    pa = (pa + logoxgap) % sinsize;
    pb = (pb + logoygap) % sinsize;
  }
}

// One frame of the back end's loop, which learns from it the period the pacing held it to.
int32_t LoopFrame(void) {
  PROGRAMFrame();
  return FPSstate.frameperiod;
}

} // namespace

uint8_t PROGRAMInit(void) {
  // Every set-up opens the run alike, a second one after PROGRAMFree too (a page started
  // again): the switches, the logo phases and the pacing's count as at process start.
  logoxphase = logoxstart;
  logoyphase = logoystart;
  doscroll = 1;
  dospare = 1;
  for (uint8_t &on : doqix) on = 1;
  framecount = 0;
  fps = 0;
  FPSstate = FPSSTATE{};
  char what[64];
  std::snprintf(what, sizeof what, "cannot open a %" PRId32 "x%" PRId32 " window", winwidth, winheight);
  display = SDLDPYNew();
  // SDLDPYNew fails only when its record cannot be allocated; SDL's own failure shows as a
  // window that is not seen.
  if (display == nullptr) return Fail(what, "out of memory", "");
  char why[256];
  if (!SDLDPYSeen(display, why, sizeof why)) return Fail(what, why, "");
  keyboard = SDLKBDNew();
  if (keyboard == nullptr) return Fail("cannot read the keyboard", "out of memory", "");
  sound = SDLSNDNew();
  // The queue gets room for its full depth now, so that feeding it never allocates in a frame.
  if (sound != nullptr && !SDLSNDReserve(sound, queuedepth))
    return Fail("cannot make the sound queue", "out of memory", "");
  SDLDPYSetMode(display, winwidth, winheight);
  if (!SDLDPYSeen(display, why, sizeof why) || display->width != winwidth || display->height != winheight)
    return Fail("cannot set the window's video mode", why, "");
  frame = IMGNew();
  IMGResize(frame, display->width, display->height);
  if (frame == nullptr || frame->width != display->width || frame->height != display->height)
    return Fail("cannot make the frame image", "out of memory", "");

  grid = BYTEMAPNew();
  BYTEMAPResize(grid, winwidth / 8, winheight / 8);
  if (grid == nullptr || grid->width != winwidth / 8 || grid->height != winheight / 8)
    return Fail("cannot make the character grid", "out of memory", "");
  font = FONTNew();
  if (font == nullptr) return Fail("cannot make the font", "out of memory", "");
  font->width = 8;
  font->height = 8;
  font->image = IMGParsePNM(fontimage, sizeof fontimage);
  font->target = frame;
  if (font->image == nullptr) return Fail("cannot make the font", "out of memory", "");

  vorn::srand(seed);

  scroller1 = SCRLTXTYNew();
  if (scroller1 == nullptr) return Fail("cannot make the scrollers", "out of memory", "");
  scroller1->target = grid;
  scroller1->y = (winheight / 8) * 3 / 4;
  if (!SetCursor(&scroller1->text, scrolltext, 1, TXTLength(scrolltext)) ||
      !SetCursor(&scroller1->xoffset, xwave, 4, xwavecount))
    return Fail("cannot make the scrollers", "out of memory", "");
  scroller2 = SCRLTXTYNew();
  if (scroller2 == nullptr) return Fail("cannot make the scrollers", "out of memory", "");
  scroller2->target = grid;
  scroller2->y = winheight / 8 - 1;
  if (!SetCursor(&scroller2->text, scrolltext, 1, TXTLength(scrolltext)) ||
      !SetCursor(&scroller2->xoffset, xwave, 4, xwavecount) ||
      !SetCursor(&scroller2->yoffset, ywave, 4, ywavecount))
    return Fail("cannot make the scrollers", "out of memory", "");

  for (QIX *&trail : qix) {
    trail = QIXNew();
    if (trail == nullptr) return Fail("cannot make the line trails", "out of memory", "");
    trail->target = grid;
  }
  PROGRAMReroll();

  if (!PROGRAMMusicInit()) return Fail("cannot make the music", "out of memory", "");

  fpsrate = 25;

  logoax = winwidth / 8 - 5;
  logoay = winheight / 8 - 5;
  logocx = (winwidth / 8) / 2 - 3;
  logocy = (winheight / 8) / 2 - 2;
  QUITWatch();
  return 1;
}

void PROGRAMFree(void) {
  // The sound output first: once it is closed no callback plays the music's loop any more.
  if (sound != nullptr) SDLSNDFree(&sound);
  if (music != nullptr) MUSICFree(&music);
  for (QIX *&trail : qix) {
    if (trail != nullptr) QIXFree(&trail);
  }
  if (scroller2 != nullptr) SCRLTXTYFree(&scroller2);
  if (scroller1 != nullptr) SCRLTXTYFree(&scroller1);
  if (font != nullptr) FONTFree(&font);
  if (grid != nullptr) BYTEMAPFree(&grid);
  if (frame != nullptr) IMGFree(&frame);
  if (keyboard != nullptr) SDLKBDFree(&keyboard);
  if (display != nullptr) SDLDPYFree(&display);
}

void PROGRAMReroll(void) {
  int32_t c0 = vorn::rand() % 13;
  int32_t c1 = vorn::rand() % 13;
  while (c1 == c0) c1 = vorn::rand() % 13;
  int32_t c2 = vorn::rand() % 13;
  while (c2 == c0 || c2 == c1) c2 = vorn::rand() % 13;
  const int32_t chosen[3] = {c0, c1, c2};
  for (int32_t k = 0; k < 3; k++) {
    if (qix[k] != nullptr) qix[k]->character = static_cast<uint8_t>(chosen[k]);
  }
}

uint8_t PROGRAMMusicInit(void) {
  music = MUSICNew();
  if (music == nullptr) return 0;
  for (int32_t i = 0; i < sampletable.count; i++) {
    SAMPLE *copy = SAMPLECopy(&sampletable.records[i]);
    SAMPLEShiftRight(copy, 1);
    if (copy == nullptr || !MUSICAddSAMPLE(music, copy)) {
      // A loop missing one of its sounds is not the demo's music: none is made.
      if (copy != nullptr) SAMPLEFree(&copy);
      MUSICFree(&music);
      return 0;
    }
  }
  return 1;
}

void PROGRAMMusicFeed(void) {
  int32_t waiting = 0;
  BACKENDLockAudio();
  MUSICStep(music);
  if (sound != nullptr && sound->queue != nullptr) waiting = sound->queue->count;
  BACKENDUnlockAudio();
  if (sound != nullptr && music != nullptr && waiting < queuedepth) SDLSNDPlaySAMPLE(sound, music->output);
}

void PROGRAMKey(int8_t key) {
  switch (key) {
  case 27: // ESC: the back end ends the run (SDL's: exit(0), SDL_Quit then runs at exit; the
           // others stop their loop after this frame)
    BACKENDEnd();
    break;
  case 53: // 5
    fpsrate = 25;
    break;
  case 54: // 6
    fpsrate = 50;
    break;
  case 32: // space: the back end's tick count in milliseconds, SDL_GetTicks by default
    vorn::srand(static_cast<uint32_t>(BACKENDTicks() / 1000u));
    PROGRAMReroll();
    break;
  case 49: // 1
    doscroll ^= 1;
    break;
  case 50: // 2
    dospare ^= 1;
    break;
  case 51: // 3
    for (uint8_t &on : doqix) on ^= 1;
    break;
  case 113: // q
    doqix[0] ^= 1;
    break;
  case 119: // w
    doqix[1] ^= 1;
    break;
  case 101: // e
    doqix[2] ^= 1;
    break;
  default:
    break;
  }
}

void PROGRAMFrame(void) {
  BYTEMAPFillRect(grid, 0, 0, winwidth / 8, winheight / 8, 32);
  for (int32_t k = 0; k < 3; k++) {
    if (!doqix[k]) continue;
    QIXDraw(qix[k]);
    QIXStep(qix[k]);
  }
  if (doscroll) {
    if (framecount % 2 != 0) {
      SCRLTXTYStep(scroller1);
      SCRLTXTYStep(scroller2);
    }
    SCRLTXTYDraw(scroller1);
    SCRLTXTYDraw(scroller2);
  }
  IMGClear(frame);
  FONTDrawBYTEMAP(font, grid);
  PrintLogos();
  logoxphase = (logoxphase + logoxstep) % sinsize;
  logoyphase = (logoyphase + logoystep) % sinsize;

  FPSCount();
  FPSDelay();
  SDLDPYShowIMG(display, frame);

  PROGRAMMusicFeed();
  SDLKBDGetKey(keyboard);
  // A close request acts as ESC, in the place of this frame's key.
  PROGRAMKey(QUITRequested() ? 27 : static_cast<int8_t>(keyboard->buffer[0]));
  keyboard->buffer[0] = 0;
}

int32_t PROGRAMLoop(void) {
  return BACKENDLoop(LoopFrame, 1000000 / (fpsrate > 0 ? fpsrate : 1));
}

uint8_t PROGRAMRestart(void) {
  PROGRAMFree();
  if (!PROGRAMInit()) return 0;
  PROGRAMLoop();
  return 1;
}

extern "C" int SDL_main(int argc, char *argv[]) {
  (void)argc;
  (void)argv;
  if (!PROGRAMInit()) return 1;
  // Returns only where the back end's loop hands the frames to a host that runs them later, or
  // where the end returns.
  return PROGRAMLoop();
}
