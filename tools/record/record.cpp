// vorn4019-record: the demo without a screen. It runs the demo's own set-up and frames
// (PROGRAMInit, PROGRAMFrame) through the headless driver (platform/headless.h): SDL's
// dummy video driver, with time made virtual and the sound device modelled as the platform's
// back end, and writes the pictures, character grids and sound of the run. Every run with the
// same arguments gives the same bytes. See RECOPTIONSUsage for the command line.
//
// Exit status: 0 done (also when the key list's esc ended the run), 1 a file could not be
// written or the scene could not be set up, 2 bad arguments (usage on standard error).
#include <SDL.h>

#include <cerrno>
#include <csignal>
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
#include "platform/headless.h"
#include "platform/sdlsnd.h"
#include "platform/vtime.h"
#include "program/assets.h"
#include "program/program.h"
#include "raster/bytemap.h"
#include "raster/img.h"
#include "tools/record/options.h"
#include "tools/record/output.h"
#include "tools/record/progress.h"
#include "tools/record/wav.h"

static_assert(RECKEY_MAX_SYMBOL == SDLK_LAST - 1, "key codes are SDL 1.2 key symbols");
static_assert(SDLSND_FREQUENCY == WAV_FREQUENCY, "the WAV holds the device's frames as they are served");

namespace {

const char *const program = OUTPUT_PROGRAM;

// The run in progress, kept where the exit handler finds it: ESC ends the process inside the
// demo's key handler, and what the run has made so far is still to be written then.
struct Run {
  const RECOPTIONS *options; // the command line
  WAV *wav;                  // the sound file, or null
  int32_t frame;             // the frame running or last run, 1-based; 0 before the first
  int32_t written;           // pictures and grids written whole
  int32_t levels;            // folders made for --out (OUTPUTMakeFolder)
  uint8_t inframe;           // 1 while PROGRAMFrame runs
  uint8_t failed;            // 1 once a write failed and was said
  uint8_t done;              // 1 once everything is written and closed
};
Run run = {};

PROGRESS progress = {};

void ProgressBreak(void) {
  PROGRESSBreak(&progress, stderr);
}
void ProgressStart(int32_t frames) {
  PROGRESSStart(&progress, frames, isatty(2) ? 1 : 0, PROGRESSNow());
  OUTPUTBeforeSaying(ProgressBreak);
}
void ProgressFrame(int32_t frame) {
  PROGRESSFrame(&progress, frame, PROGRESSNow(), stderr);
}
void ProgressEnd(void) {
  PROGRESSEnd(&progress, PROGRESSNow(), stderr);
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

// Opens the sound file; false after saying why.
bool OpenWav(const char *name) {
  if (!OUTPUTWritable(name)) return false;
  errno = 0;
  run.wav = WAVOpen(name);
  if (run.wav == nullptr) return OUTPUTFail(name, errno);
  VTIMESetSink(ToWav, run.wav);
  return true;
}

// Closes the sound file and keeps it when KEEP says so; a file that went wrong is removed, and
// said when it is the run's first failure (false then).
bool CloseWav(bool keep) {
  if (run.wav == nullptr) return true;
  VTIMESetSink(nullptr, nullptr);
  const uint8_t closed = WAVClose(&run.wav);
  const int error = errno;
  const char *name = run.options->audio;
  if (closed) {
    if (!keep) std::remove(name);
    return true;
  }
  if (run.failed) {
    std::remove(name);
  } else {
    OUTPUTFail(name, error);
    run.failed = 1;
  }
  return false;
}

// Writes the picture (and grid) of the frame just run, when it is one to keep; a write into
// the sound file that went wrong in the frame ends the run here as well.
bool WriteFrame(const RECOPTIONS &options, int32_t frame) {
  if (run.wav != nullptr && run.wav->failed) return CloseWav(false);
  if (frame % options.every != 0) return true;
  const std::string picture = FramePath(options.out, "frame", frame, "ppm");
  if (!OUTPUTSavePPM(::frame, picture.c_str())) {
    run.failed = 1;
    return false;
  }
  run.written++;
  if (options.grid) {
    const std::string cells = FramePath(options.out, "grid", frame, "pgm");
    if (!OUTPUTSavePGM(grid, cells.c_str())) {
      run.failed = 1;
      return false;
    }
    run.written++;
  }
  return true;
}

// Ends the run whose frames came out OK or not: closes the sound file, and when the run failed
// before a picture was written whole, removes it and takes back the folders made for the run,
// so that nothing is left. True when everything was written.
bool FinishRun(bool ok) {
  run.done = 1;
  ProgressEnd();
  if (!CloseWav(ok || run.written > 0)) ok = false;
  if (!ok && run.written == 0) OUTPUTUnmakeFolder(run.options->out, run.levels);
  return ok;
}

// At process exit: when a frame did not return (ESC, or a quit request SDL turned into one),
// that frame's picture was shown already and is written now, then the sound file is closed.
// The status cannot change from here except to report a failed write.
void FinishAtExit(void) {
  if (run.done || run.options == nullptr) return;
  const bool ok = !run.inframe || WriteFrame(*run.options, run.frame);
  if (!FinishRun(ok)) std::_Exit(1);
}

// The built-in assets as files: the font image's own bytes, each sound in its text form and
// as a WAV, and the scroll text. *WRITTEN counts the files written whole.
bool WriteAssets(const char *dir, int32_t *written) {
  const std::string base = std::string(dir) + "/";
  if (!OUTPUTSaveBytes(fontimage, sizeof fontimage, (base + "font.ppm").c_str())) return false;
  ++*written;
  for (int32_t i = 0; i < sampletable.count; i++) {
    const std::string name = base + "sample-" + std::to_string(i);
    char *text = SAMPLEToASCII(&sampletable.records[i]);
    if (text == nullptr) {
      std::fprintf(stderr, "%s: out of memory\n", program);
      return false;
    }
    const bool saved = OUTPUTSaveBytes(text, std::strlen(text), (name + ".txt").c_str());
    std::free(text);
    if (!saved) return false;
    ++*written;
    if (!OUTPUTSaveWAV(&sampletable.records[i], (name + ".wav").c_str())) return false;
    ++*written;
  }
  return OUTPUTSaveBytes(scrolltext, static_cast<size_t>(TXTLength(scrolltext)),
                         (base + "scrolltext.txt").c_str());
}

// --assets DIR: the folder is made only once it is known it can be, and taken back when not
// one file could be written into it.
int Assets(const char *dir) {
  if (!OUTPUTCanMakeFolder(dir)) return 1;
  const int32_t levels = OUTPUTMakeFolder(dir);
  if (levels < 0) return 1;
  int32_t written = 0;
  if (WriteAssets(dir, &written)) return 0;
  if (written == 0) OUTPUTUnmakeFolder(dir, levels);
  return 1;
}

// One frame of the run: the demo's, then its picture and progress. Stops the run when a file
// cannot be written.
uint8_t RunFrame(void *, int32_t f) {
  const RECOPTIONS &options = *run.options;
  run.frame = f;
  run.inframe = 1;
  PROGRAMFrame();
  run.inframe = 0;
  if (!WriteFrame(options, f)) return 0;
  ProgressFrame(f);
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
  ProgressStart(options.frames);
  const int32_t ran =
      HEADLESSRun(options.frames, keys.data(), static_cast<int32_t>(keys.size()), RunFrame, nullptr);
  if (run.failed) return 1; // it said why
  if (ran < options.frames) {
    std::fprintf(stderr, "%s: cannot queue the key of frame %d: %s\n", program, ran + 1, SDL_GetError());
    return 1;
  }
  return 0;
}

// 1 when the folder that holds FILE exists.
bool FolderOfExists(const char *file) {
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  std::error_code error;
  return std::filesystem::exists(folder.empty() ? std::filesystem::path(".") : folder, error);
}

// Every output is checked before anything is made: a run refused at its start leaves nothing
// behind. The sound file is opened first when its folder is there already, else once --out
// (which holds it, or the open fails) has been made.
int Record(const RECOPTIONS &options) {
  if (!OUTPUTCanMakeFolder(options.out)) return 1;
  run.options = &options;
  const bool audiofirst = options.audio != nullptr && FolderOfExists(options.audio);
  if (audiofirst && !OpenWav(options.audio)) return 1;
  run.levels = OUTPUTMakeFolder(options.out);
  if (run.levels < 0) {
    run.levels = 0;
    FinishRun(false);
    return 1;
  }
  if (options.audio != nullptr && !audiofirst && !OpenWav(options.audio)) {
    FinishRun(false);
    return 1;
  }
  const int status = RunFrames(options);
  return FinishRun(status == 0) ? status : 1;
}

} // namespace

int main(int argc, char *argv[]) {
  // Past a file-size limit a write then fails with its reason, said like any other, instead
  // of the signal ending the run with a file cut short.
  std::signal(SIGXFSZ, SIG_IGN);
  char reason[256];
  RECOPTIONS *options = RECOPTIONSParse(argc, argv, reason, sizeof reason);
  if (options == nullptr) {
    std::fprintf(stderr, "%s: %s\n%s", program, reason, RECOPTIONSUsage);
    return 2;
  }
  int status = 0;
  if (options->help) {
    std::fputs(RECOPTIONSHelp, stdout);
  } else if (options->version) {
    std::fputs(RECOPTIONSVersion, stdout);
  } else if (options->assets != nullptr) {
    status = Assets(options->assets);
  } else {
    status = Record(*options);
  }
  // The exit handler must not see a released record if it runs later (it does nothing then).
  run.done = 1;
  RECOPTIONSFree(&options);
  return status;
}
