// vorn4019-record: the demo without a screen. It runs the demo's own set-up and frames
// (PROGRAMInit, PROGRAMFrame) through the headless driver (platform/headless.h): SDL's
// dummy video driver, with time made virtual and the sound device modelled as the platform's
// back end, and writes the pictures, character grids and sound of the run. Every run with the
// same arguments gives the same bytes. See RECOPTIONSUsage for the command line.
//
// Exit status: 0 done (also when the key list's esc ended the run), 1 a file could not be
// written, ffmpeg is missing or failed, or the scene could not be set up, 2 bad arguments
// (usage on standard error) or an --out holding an earlier run, 128 + N ended by signal N
// (tools/record/interrupt.h) with every file left whole.
#include <cerrno>
#include <climits>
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
#include "platform/platform.h"
#include "platform/sdlkbd.h"
#include "platform/sdlsnd.h"
#include "platform/vtime.h"
#include "program/assets.h"
#include "program/program.h"
#include "raster/bytemap.h"
#include "raster/img.h"
#include "tools/record/interrupt.h"
#include "tools/record/options.h"
#include "tools/record/output.h"
#include "tools/record/progress.h"
#include "tools/record/video.h"
#include "tools/record/wav.h"

static_assert(RECKEY_MAX_SYMBOL == SDLKBD_SYMBOLS - 1, "key codes are SDL 1.2 key symbols");
static_assert(SDLSND_FREQUENCY == WAV_FREQUENCY, "the WAV holds the device's frames as they are served");
static_assert(SDLSND_FREQUENCY == VIDEO_FREQUENCY,
              "the video's sound is the device's frames as they are served");

namespace {

const char *const program = OUTPUT_PROGRAM;

// The run in progress, kept where the signal's ending finds it.
struct Run {
  const RECOPTIONS *options; // the command line
  WAV *wav;                  // the sound file, or null
  VIDEO *video;              // the video being made, or null
  uint64_t start;            // the virtual clock when frame 1 began, in microseconds
  int32_t frame;             // the frame running or last run, 1-based; 0 before the first
  int32_t whole;             // the last frame whose files (and picture of the video) are whole
  int32_t written;           // pictures and grids written whole
  int32_t levels;            // folders made for --out (OUTPUTMakeFolder)
  uint8_t failed;            // 1 once a write failed and was said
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

// The sink of the modelled sound device: each buffer goes into the WAV and the video as it is
// served.
void ToSound(void *, const uint8_t *data, int32_t bytes) {
  if (run.wav != nullptr) WAVWrite(run.wav, data, static_cast<uint32_t>(bytes));
  if (run.video != nullptr) VIDEOSound(run.video, data, bytes);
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
  VTIMESetSink(ToSound, nullptr);
  return true;
}

// Closes the sound file and keeps it when KEEP says so; a file that went wrong is removed, and
// said when it is the run's first failure (false then).
bool CloseWav(bool keep) {
  if (run.wav == nullptr) return true;
  if (run.video == nullptr) VTIMESetSink(nullptr, nullptr);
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

// Ends the video; KEEP 0 removes it. False after saying why, when it is the run's first failure.
bool FinishVideo(bool keep) {
  if (run.video == nullptr) return true;
  if (run.wav == nullptr) VTIMESetSink(nullptr, nullptr);
  if (VIDEOFinish(&run.video, keep)) return true;
  run.failed = 1;
  return false;
}

// Writes the pictures (and grids) of the frame just run: the video's, and the files of --out
// when it is a frame to keep, numbered 1, 2, 3, ... among those kept. A write into the sound
// file that went wrong in the frame ends the run here as well. False when a write failed (said)
// or a signal cut one short.
bool WriteFrame(const RECOPTIONS &options, int32_t frame) {
  if (run.wav != nullptr && run.wav->failed) return CloseWav(false);
  if (run.video != nullptr && !VIDEOShow(run.video, ::frame, VTIMEMicroseconds() - run.start)) {
    if (INTERRUPTSignal() != 0) return false;
    return FinishVideo(false);
  }
  if (options.out == nullptr || frame % options.every != 0) return true;
  const int32_t number = frame / options.every;
  const char *picturesuffix = options.png ? "png" : "ppm";
  const std::string picture = FramePath(options.out, "frame", number, picturesuffix);
  if (!(options.png ? OUTPUTSavePNG(::frame, picture.c_str()) : OUTPUTSavePPM(::frame, picture.c_str()))) {
    run.failed = INTERRUPTSignal() == 0;
    return false;
  }
  run.written++;
  if (options.grid) {
    const std::string cells = FramePath(options.out, "grid", number, options.png ? "png" : "pgm");
    if (!(options.png ? OUTPUTSavePNGGrey(grid, cells.c_str()) : OUTPUTSavePGM(grid, cells.c_str()))) {
      run.failed = INTERRUPTSignal() == 0;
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
  ProgressEnd();
  const bool made = run.written > 0 || (run.video != nullptr && run.video->pictures > 0);
  if (!CloseWav(ok || made)) ok = false;
  if (!FinishVideo(ok || made)) ok = false;
  if (!ok && run.written == 0 && run.options->out != nullptr)
    OUTPUTUnmakeFolder(run.options->out, run.levels);
  return ok;
}

// Ends a run that a signal stopped: every file written whole stays, the WAV's header counts
// the sound written so far, the video ends on its last whole picture; one line says how far
// the run got. The status for the signal, 128 + its number.
int FinishInterrupted(int signal) {
  INTERRUPTIgnore();
  const uint32_t sound = run.wav != nullptr ? run.wav->bytes : 0;
  const bool wav = run.wav != nullptr;
  ProgressEnd();
  CloseWav(true);
  FinishVideo(true);
  if (run.written == 0 && run.options->out != nullptr) OUTPUTUnmakeFolder(run.options->out, run.levels);
  char frames[64] = "no frame";
  if (run.whole == 1) std::snprintf(frames, sizeof frames, "frame 1");
  if (run.whole > 1) std::snprintf(frames, sizeof frames, "frames 1 to %d", run.whole);
  char seconds[64] = "";
  if (wav) std::snprintf(seconds, sizeof seconds, " and %.1f s of sound", sound / 2.0 / WAV_FREQUENCY);
  OUTPUTSay("interrupted at frame %d of %d; %s%s %s whole", run.frame > 0 ? run.frame : 1,
            run.options->frames, frames, seconds, run.whole <= 1 && !wav ? "is" : "are");
  return 128 + signal;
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
// cannot be written. A frame that ended the run (ESC, or a quit request SDL turned into one)
// showed its picture, so its files are written too; the headless run stops after it.
// A signal noted stops the run before the frame's files are begun, or once they are whole.
uint8_t RunFrame(void *, int32_t f) {
  const RECOPTIONS &options = *run.options;
  run.frame = f;
  PROGRAMFrame();
  if (INTERRUPTSignal() != 0 || !WriteFrame(options, f)) return 0;
  run.whole = f;
  if (INTERRUPTSignal() != 0) return 0;
  ProgressFrame(f);
  return 1;
}

// The video's rate: 25 pictures a second, 50 when the key list asks for the demo's 50 (the
// keyboard keeps a key code's low byte).
int32_t VideoRate(const RECOPTIONS &options) {
  for (int32_t k = 0; k < options.keycount; k++) {
    if ((options.keys[k].symbol & 0xFF) == '6') return 50;
  }
  return 25;
}

// Sets up the scene and runs the frames; the sound file, when asked for, is open already. The
// video starts before the scene, whose set-up opens the sound device and gets its first buffer.
int RunFrames(const RECOPTIONS &options) {
  if (options.video != nullptr) {
    run.video = VIDEOStart(options.video, VideoRate(options), options.scale);
    if (run.video == nullptr) return 1; // it said why
    VTIMESetSink(ToSound, nullptr);
  }
  if (!HEADLESSStart()) {
    std::fprintf(stderr, "%s: cannot start SDL: %s\n", program, PLATFORMError());
    return 1;
  }
  if (!PROGRAMInit()) return 1; // it said why

  std::vector<HEADLESSKEY> keys;
  for (int32_t k = 0; k < options.keycount; k++)
    keys.push_back({options.keys[k].frame, options.keys[k].symbol, 1});
  ProgressStart(options.frames);
  run.start = VTIMEMicroseconds();
  const int32_t ran =
      HEADLESSRun(options.frames, keys.data(), static_cast<int32_t>(keys.size()), RunFrame, nullptr);
  if (INTERRUPTSignal() != 0) return 128 + INTERRUPTSignal();
  if (run.failed) return 1; // it said why
  if (ran < options.frames && !VTIMEEnded()) {
    std::fprintf(stderr, "%s: cannot queue the key of frame %d: %s\n", program, ran + 1, PLATFORMError());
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

// 1 when A and B name the same place, whether or not it exists yet.
bool SamePlace(const char *a, const char *b) {
  std::error_code error;
  const std::filesystem::path pa = std::filesystem::weakly_canonical(std::filesystem::path(a), error);
  const std::filesystem::path pb = std::filesystem::weakly_canonical(std::filesystem::path(b), error);
  return !error && (pa == pb || pa / "" == pb / "");
}

// The outputs that would write over one another: 2 after saying which, else 0.
int Clash(const RECOPTIONS &options) {
  const struct {
    const char *a, *b, *what;
  } pairs[] = {{options.audio, options.out, "--audio %s is the folder of --out"},
               {options.video, options.out, "--video %s is the folder of --out"},
               {options.video, options.audio, "--video %s is the file of --audio"}};
  for (const auto &p : pairs) {
    if (p.a == nullptr || p.b == nullptr || !SamePlace(p.a, p.b)) continue;
    char why[PATH_MAX + 64];
    std::snprintf(why, sizeof why, p.what, p.a);
    std::fprintf(stderr, "%s: %s: give each its own name\n", program, why);
    return 2;
  }
  return 0;
}

// A folder holding an earlier run's pictures is refused (2, after saying so) unless --force
// asks for them to be removed; 1 when that removal failed; 0 to go on.
int EarlierRun(const RECOPTIONS &options, bool remove) {
  if (options.out == nullptr) return 0;
  char first[64] = "";
  const int32_t count = OUTPUTCountRunFiles(options.out, first, sizeof first);
  if (count == 0) return 0;
  if (remove) return OUTPUTRemoveRunFiles(options.out) < 0 ? 1 : 0;
  OUTPUTSay("%s holds %d file%s of an earlier run (%s%s); give --force to remove %s first, or another --out",
            options.out, count, count == 1 ? "" : "s", first, count == 1 ? "" : " and more",
            count == 1 ? "it" : "them");
  return 2;
}

// Every output is checked before anything is made: a run refused at its start leaves nothing
// behind. The sound file is opened first when its folder is there already, else once --out
// (which holds it, or the open fails) has been made. Signals are caught from the first file
// made on.
int Record(const RECOPTIONS &options) {
  if (int status = Clash(options)) return status;
  if (options.video != nullptr && !VIDEOFindProgram()) {
    OUTPUTSay("--video needs %s, which is not on PATH (Debian's package ffmpeg)", VIDEO_PROGRAM);
    return 1;
  }
  if (options.out != nullptr && !OUTPUTCanMakeFolder(options.out)) return 1;
  if (!options.force) {
    if (int status = EarlierRun(options, false)) return status;
  }
  run.options = &options;
  INTERRUPTCatch();
  const bool audiofirst =
      options.audio != nullptr && (options.out == nullptr || FolderOfExists(options.audio));
  if (audiofirst && !OpenWav(options.audio)) return 1;
  if (options.out != nullptr) {
    run.levels = OUTPUTMakeFolder(options.out);
    if (run.levels < 0) {
      run.levels = 0;
      FinishRun(false);
      return 1;
    }
  }
  if (options.audio != nullptr && !audiofirst && !OpenWav(options.audio)) {
    FinishRun(false);
    return 1;
  }
  if (options.force && EarlierRun(options, true) != 0) {
    FinishRun(false);
    return 1;
  }
  const int status = RunFrames(options);
  if (INTERRUPTSignal() != 0) return FinishInterrupted(INTERRUPTSignal());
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
  RECOPTIONSFree(&options);
  return status;
}
