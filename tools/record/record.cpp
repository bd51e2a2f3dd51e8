// vorn4019-record: the demo without a screen. It runs the demo's own set-up and frames
// (PROGRAMInit, PROGRAMFrame) through the headless driver (tools/headless/headless.h): SDL's
// dummy video driver, with time made virtual and the sound device modelled as the platform's
// back end, and writes the pictures, character grids and sound of the run. Every run with the
// same arguments gives the same bytes. See RECOPTIONSUsage for the command line.
//
// Exit status: 0 done (also when the key list's esc ended the run), 1 a file could not be
// written or the scene could not be set up, 2 bad arguments (usage on standard error).
#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "audio/sample.h"
#include "core/txt.h"
#include "platform/sdlsnd.h"
#include "program/assets.h"
#include "program/program.h"
#include "raster/bytemap.h"
#include "raster/img.h"
#include "tools/headless/headless.h"
#include "tools/headless/vtime.h"
#include "tools/record/options.h"
#include "tools/record/wav.h"

static_assert(RECKEY_MAX_SYMBOL == SDLK_LAST - 1, "key codes are SDL 1.2 key symbols");
static_assert(SDLSND_FREQUENCY == WAV_FREQUENCY, "the WAV holds the device's frames as they are served");

namespace {

const char *const program = "vorn4019-record";

// The run in progress, kept where the exit handler finds it: ESC ends the process inside the
// demo's key handler, and what the run has made so far is still to be written then.
struct Run {
  const RECOPTIONS *options; // the command line
  WAV *wav;                  // the sound file, or null
  int32_t frame;             // the frame running or last run, 1-based; 0 before the first
  uint8_t inframe;           // 1 while PROGRAMFrame runs
  uint8_t failed;            // 1 once a frame's files could not be written
  uint8_t done;              // 1 once everything is written and closed
};
Run run = {};

// Progress on standard error, once a second of real time, for runs that take longer. On a
// terminal the line is rewritten in place and ended when the run ends; elsewhere (a log) each
// report is a line of its own. Real time serves only this; nothing written depends on it.
struct Progress {
  std::chrono::steady_clock::time_point last; // the start, then the last report
  uint8_t terminal;                           // 1 when standard error is a terminal
  uint8_t open;                               // 1 while a rewritten line waits for its end
};
Progress progress = {};

void ProgressStart(void) {
  progress.last = std::chrono::steady_clock::now();
  progress.terminal = isatty(2) ? 1 : 0;
}
void ProgressFrame(int32_t frame, int32_t frames) {
  const auto now = std::chrono::steady_clock::now();
  if (now - progress.last < std::chrono::seconds(1)) return;
  progress.last = now;
  std::fprintf(stderr, "%s: frame %d of %d%s", program, frame, frames, progress.terminal ? "\r" : "\n");
  progress.open = progress.terminal;
}
void ProgressEnd(void) {
  if (progress.open) std::fprintf(stderr, "\n");
  progress.open = 0;
}

// The sink of the modelled sound device: each buffer goes into the WAV as it is served.
void ToWav(void *context, const uint8_t *data, int32_t bytes) {
  WAVWrite(static_cast<WAV *>(context), data, static_cast<uint32_t>(bytes));
}

// DIR/PREFIX-NNNNNN.SUFFIX for FRAME.
std::string FramePath(const char *dir, const char *prefix, int32_t frame, const char *suffix) {
  char name[32];
  std::snprintf(name, sizeof name, "/%s-%06d.%s", prefix, frame, suffix);
  return std::string(dir) + name;
}

// Says that WHAT could not be written, with the system's reason when there is one (clear errno
// before the attempt).
bool Complain(const std::string &what) {
  std::fprintf(stderr, "%s: cannot write %s: %s\n", program, what.c_str(),
               errno != 0 ? std::strerror(errno) : "the write failed");
  return false;
}

// Writes the picture (and grid) of the frame just run, when it is one to keep.
bool WriteFrame(const RECOPTIONS &options, int32_t frame) {
  if (frame % options.every != 0) return true;
  const std::string picture = FramePath(options.out, "frame", frame, "ppm");
  errno = 0;
  if (!IMGSavePPM(::frame, picture.c_str())) return Complain(picture);
  if (options.grid) {
    const std::string cells = FramePath(options.out, "grid", frame, "pgm");
    errno = 0;
    if (!BYTEMAPSavePGM(grid, cells.c_str())) return Complain(cells);
  }
  return true;
}

// Closes the sound file; true when all of it was written.
bool CloseWav(void) {
  if (run.wav == nullptr) return true;
  VTIMESetSink(nullptr, nullptr);
  errno = 0;
  if (!WAVClose(&run.wav)) return Complain(run.options->audio);
  return true;
}

// At process exit: when a frame did not return (ESC, or a quit request SDL turned into one),
// that frame's picture was shown already and is written now, then the sound file is closed.
// The status cannot change from here except to report a failed write.
void FinishAtExit(void) {
  if (run.done || run.options == nullptr) return;
  run.done = 1;
  ProgressEnd();
  bool ok = true;
  if (run.inframe) ok = WriteFrame(*run.options, run.frame);
  if (!CloseWav()) ok = false;
  if (!ok) std::_Exit(1);
}

bool WriteBytes(const std::string &name, const void *data, size_t size) {
  errno = 0;
  std::FILE *file = std::fopen(name.c_str(), "wb");
  bool ok = file != nullptr && std::fwrite(data, 1, size, file) == size;
  if (file != nullptr && std::fclose(file) != 0) ok = false;
  return ok || Complain(name);
}

// The built-in assets as files: the font image's own bytes, each sound in its text form and
// as a WAV, and the scroll text.
int WriteAssets(const char *dir) {
  const std::string base = std::string(dir) + "/";
  if (!WriteBytes(base + "font.ppm", fontimage, sizeof fontimage)) return 1;
  for (int32_t i = 0; i < sampletable.count; i++) {
    const std::string name = base + "sample-" + std::to_string(i);
    char *text = SAMPLEToASCII(&sampletable.records[i]);
    if (text == nullptr) {
      std::fprintf(stderr, "%s: out of memory\n", program);
      return 1;
    }
    const bool written = WriteBytes(name + ".txt", text, std::strlen(text));
    std::free(text);
    if (!written) return 1;
    errno = 0;
    if (!WAVSaveSAMPLE(&sampletable.records[i], (name + ".wav").c_str())) {
      Complain(name + ".wav");
      return 1;
    }
  }
  if (!WriteBytes(base + "scrolltext.txt", scrolltext, static_cast<size_t>(TXTLength(scrolltext)))) return 1;
  return 0;
}

bool MakeFolder(const char *dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (!error && std::filesystem::is_directory(dir, error)) return true;
  std::fprintf(stderr, "%s: cannot make the folder %s: %s\n", program, dir,
               error ? error.message().c_str() : "a file of that name is in the way");
  return false;
}

// One frame of the run: the demo's, then its picture and progress. Stops the run when a file
// cannot be written.
uint8_t RunFrame(void *, int32_t f) {
  const RECOPTIONS &options = *run.options;
  run.frame = f;
  run.inframe = 1;
  PROGRAMFrame();
  run.inframe = 0;
  if (!WriteFrame(options, f)) {
    run.failed = 1;
    return 0;
  }
  ProgressFrame(f, options.frames);
  return 1;
}

// Sets up the scene and runs the frames; the sound file, when asked for, is open already.
int RunFrames(const RECOPTIONS &options) {
  if (!HEADLESSStart()) {
    std::fprintf(stderr, "%s: cannot start SDL: %s\n", program, SDL_GetError());
    return 1;
  }
  // Registered after SDL_Quit, so it runs before it.
  std::atexit(FinishAtExit);
  if (!PROGRAMInit()) return 1; // it said why

  std::vector<HEADLESSKEY> keys;
  for (int32_t k = 0; k < options.keycount; k++)
    keys.push_back({options.keys[k].frame, options.keys[k].symbol, 1});
  ProgressStart();
  const int32_t ran =
      HEADLESSRun(options.frames, keys.data(), static_cast<int32_t>(keys.size()), RunFrame, nullptr);
  if (run.failed) return 1; // it said why
  if (ran < options.frames) {
    std::fprintf(stderr, "%s: cannot queue the key of frame %d: %s\n", program, ran + 1, SDL_GetError());
    return 1;
  }
  ProgressEnd();
  return 0;
}

int Record(const RECOPTIONS &options) {
  if (!MakeFolder(options.out)) return 1;
  run.options = &options;
  if (options.audio != nullptr) {
    errno = 0;
    run.wav = WAVOpen(options.audio);
    if (run.wav == nullptr) {
      Complain(options.audio);
      return 1;
    }
    VTIMESetSink(ToWav, run.wav);
  }
  int status = RunFrames(options);
  run.done = 1;
  if (!CloseWav()) status = 1;
  return status;
}

} // namespace

int main(int argc, char *argv[]) {
  char reason[256];
  RECOPTIONS *options = RECOPTIONSParse(argc, argv, reason, sizeof reason);
  if (options == nullptr) {
    std::fprintf(stderr, "%s: %s\n%s", program, reason, RECOPTIONSUsage);
    return 2;
  }
  int status = 0;
  if (options->help) {
    std::fputs(RECOPTIONSUsage, stdout);
  } else if (options->assets != nullptr) {
    status = MakeFolder(options->assets) ? WriteAssets(options->assets) : 1;
  } else {
    status = Record(*options);
  }
  // The exit handler must not see a released record if it runs later (it does nothing then).
  run.done = 1;
  RECOPTIONSFree(&options);
  return status;
}
