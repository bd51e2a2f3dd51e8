// vorn4019-record: the demo without a screen. It runs the demo's own set-up and frames
// (PROGRAMInit, PROGRAMFrame) through the headless driver (platform/headless.h): SDL's
// dummy video driver, with time made virtual and the sound device modelled as the platform's
// back end, and writes the pictures, character grids and sound of the run. Every run with the
// same arguments gives the same bytes. See RECOPTIONSUsage for the command line.
//
// Exit status: 0 done (also when the key list's esc ended the run), 1 a file could not be
// written, ffmpeg is missing or failed, or the scene could not be set up, 2 bad arguments
// (usage on standard error) or an output refused before anything is made (an --out holding an
// earlier run, outputs that would write over one another, a bad video name, an unseekable sound
// file), 128 + N ended by signal N (tools/record/interrupt.h) with every file left whole: the
// process then dies by SIGINT, SIGTERM or SIGHUP itself, and exits with 141 after SIGPIPE.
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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/sample.h"
#include "audio/wav.h"
#include "core/process.h"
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
  int32_t shown;             // the last frame the video holds a picture of (its last one completed)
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

// 1 when the sound goes to standard output (--audio -).
bool SoundToStandardOutput(const char *name) {
  return name != nullptr && std::strcmp(name, "-") == 0;
}

// Says that the sound could not be written, for the errno value ERROR. The failed save left
// nothing of it, and an old file of its name as it was. Returns false.
bool SoundFailed(const char *name, int error) {
  if (!SoundToStandardOutput(name)) return OUTPUTFail(name, error);
  OUTPUTSay("cannot write the sound to standard output: %s",
            error != 0 ? std::strerror(error) : "the write failed");
  return false;
}

// Opens the sound file, or standard output for "-" (checked seekable before); false after
// saying why.
bool OpenWav(const char *name) {
  errno = 0;
  if (SoundToStandardOutput(name)) {
    const int fd = dup(1);
    std::FILE *file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (file == nullptr && fd >= 0) close(fd);
    run.wav = WAVOpenStream(file);
  } else {
    if (!OUTPUTWritable(name)) return false;
    run.wav = WAVOpen(name);
  }
  if (run.wav == nullptr) return SoundFailed(name, errno);
  VTIMESetSink(ToSound, nullptr);
  return true;
}

// Closes the sound file and keeps it when KEEP says so (a run that failed before any picture
// takes back the WAV it wrote); a file that went wrong left nothing and an old file of its name
// as it was (core/save.h), and is said when it is the run's first failure (false then).
bool CloseWav(bool keep) {
  if (run.wav == nullptr) return true;
  if (run.video == nullptr) VTIMESetSink(nullptr, nullptr);
  const char *name = run.options->audio;
  const bool standard = SoundToStandardOutput(name);
  // Taken back by giving the save up, so that an old file of its name stays as it was.
  const bool takeback = !keep && !standard, broken = run.wav->failed != 0;
  if (takeback) run.wav->failed = 1;
  const uint8_t closed = WAVClose(&run.wav);
  const int error = errno;
  if (closed || (takeback && !broken)) return true;
  if (!run.failed) {
    SoundFailed(name, error);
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
  if (run.video != nullptr) {
    const int64_t before = run.video->pictures;
    const bool shown = VIDEOShow(run.video, ::frame, VTIMEMicroseconds() - run.start);
    // A picture begun is completed when the video ends, also when a signal cut it short.
    if (run.video->pictures > before) run.shown = frame;
    if (!shown) return INTERRUPTSignal() != 0 ? false : FinishVideo(false);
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

// "no frame", "frame 1" or "frames 1 to N".
std::string FramesUpTo(int32_t last) {
  if (last <= 0) return "no frame";
  return last == 1 ? "frame 1" : "frames 1 to " + std::to_string(last);
}

// Ends a run that a signal stopped: every file written whole stays, the WAV's header counts
// the sound written so far, the video ends on its last whole picture; one line names the
// signal and says how far the run got. The status for the signal, 128 + its number.
int FinishInterrupted(int signal) {
  INTERRUPTIgnore();
  const uint32_t sound = run.wav != nullptr ? run.wav->bytes : 0;
  const bool wav = run.wav != nullptr;
  const bool video = run.video != nullptr;
  ProgressEnd();
  CloseWav(true);
  FinishVideo(true);
  if (run.written == 0 && run.options->out != nullptr) OUTPUTUnmakeFolder(run.options->out, run.levels);
  std::vector<std::string> parts;
  if (run.options->out != nullptr) parts.push_back(FramesUpTo(run.whole));
  if (video) parts.push_back("the video of " + FramesUpTo(run.shown));
  if (wav) {
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.1f s of sound", sound / 2.0 / WAV_FREQUENCY);
    parts.push_back(seconds);
  }
  std::string whole;
  for (size_t i = 0; i < parts.size(); i++)
    whole += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  const bool one = parts.size() == 1 && (video || run.whole <= 1);
  OUTPUTSay("%s at frame %d of %d; %s %s whole", INTERRUPTName(signal), run.frame > 0 ? run.frame : 1,
            run.options->frames, whole.c_str(), one ? "is" : "are");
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

// The names --assets writes, for the refusal of a folder that holds one: font.ppm first.
std::vector<std::string> AssetNames(void) {
  std::vector<std::string> names = {"font.ppm"};
  for (int32_t i = 0; i < sampletable.count; i++) {
    for (const char *suffix : {".txt", ".wav"}) names.push_back("sample-" + std::to_string(i) + suffix);
  }
  names.push_back("scrolltext.txt");
  return names;
}

// --assets DIR: the folder is made only once it is known it can be, and taken back when not
// one file could be written into it. A folder that holds a file of the assets' names is
// refused (2) unless FORCE asks for them to be written over.
int Assets(const char *dir, bool force) {
  if (!OUTPUTCanMakeFolder(dir)) return 1;
  int32_t held = 0;
  std::string first;
  for (const std::string &name : AssetNames()) {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::path(dir) / name, error)) continue;
    if (held++ == 0) first = name;
  }
  if (held > 0 && !force) {
    OUTPUTSay(
        "%s holds %d file%s of the assets' names (%s%s); give --force to write over %s, or another folder",
        dir, held, held == 1 ? "" : "s", first.c_str(), held == 1 ? "" : " and more",
        held == 1 ? "it" : "them");
    return 2;
  }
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

// Where NAME leads, whether or not it exists yet: its symbolic links followed (a dangling one
// to where a write would create the file), "." and ".." taken out. Empty when it cannot be told.
std::filesystem::path Place(const char *name) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path path = fs::absolute(fs::path(name), error);
  for (int links = 0; !error && links < 40 && fs::is_symlink(path, error); links++) {
    const fs::path target = fs::read_symlink(path, error);
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  path = fs::weakly_canonical(path, error);
  return error ? fs::path() : path;
}

// 1 when A and B name the same place.
bool SamePlace(const std::filesystem::path &a, const std::filesystem::path &b) {
  return !a.empty() && !b.empty() && (a == b || a / "" == b / "");
}

// 1 when FILE is a name a run writes into the folder DIR (a frame or grid, PPM, PGM or PNG).
bool RunFileIn(const std::filesystem::path &file, const std::filesystem::path &dir) {
  return !file.empty() && OUTPUTIsRunFile(file.filename().c_str()) && SamePlace(file.parent_path(), dir);
}

// The file that standard output is, for --audio -, by the name the system gives it; empty for
// a pipe or a terminal, which are refused before.
std::filesystem::path StandardOutputPlace(void) {
  char name[PATH_MAX];
  const ssize_t n = readlink("/proc/self/fd/1", name, sizeof name - 1);
  if (n <= 0 || name[0] != '/') return {};
  name[n] = 0;
  return Place(name);
}

// The outputs that would write over one another: 2 after saying which, else 0.
int Clash(const RECOPTIONS &options) {
  namespace fs = std::filesystem;
  const fs::path out = options.out != nullptr ? Place(options.out) : fs::path();
  const fs::path audio = options.audio == nullptr               ? fs::path()
                         : SoundToStandardOutput(options.audio) ? StandardOutputPlace()
                                                                : Place(options.audio);
  const fs::path video = options.video != nullptr ? Place(options.video) : fs::path();
  const struct {
    bool clash;
    const char *name, *what;
  } cases[] = {{SamePlace(audio, out), options.audio, "--audio %s is the folder of --out"},
               {SamePlace(video, out), options.video, "--video %s is the folder of --out"},
               {SamePlace(video, audio), options.video, "--video %s is the file of --audio"},
               {RunFileIn(audio, out), options.audio, "--audio %s is a frame or grid name of --out"},
               {RunFileIn(video, out), options.video, "--video %s is a frame or grid name of --out"}};
  for (const auto &c : cases) {
    if (!c.clash) continue;
    char why[PATH_MAX + 64];
    std::snprintf(why, sizeof why, c.what, c.name);
    std::fprintf(stderr, "%s: %s: give each its own name\n", program, why);
    return 2;
  }
  return 0;
}

// The video's name: an ending that names a format made here, in a folder that is there and
// takes files, not a folder itself. 2 after saying what is wrong, else 0.
int CheckVideo(const char *name) {
  namespace fs = std::filesystem;
  if (name == nullptr) return 0;
  const fs::path folder = fs::path(name).has_parent_path() ? fs::path(name).parent_path() : fs::path(".");
  std::error_code error;
  const char *why = nullptr;
  if (VIDEOFormat(name) == nullptr) {
    OUTPUTSay("--video %s: the name must end in %s, which picks the format", name, VIDEO_FORMATS);
    return 2;
  }
  if (fs::is_directory(name, error)) {
    why = "it is a folder";
  } else if (!fs::is_directory(folder, error)) {
    OUTPUTSay("--video %s: the folder %s is not there", name, folder.c_str());
    return 2;
  } else if (access(folder.c_str(), W_OK | X_OK) != 0) {
    OUTPUTSay("--video %s: the folder %s takes no files: %s", name, folder.c_str(), std::strerror(errno));
    return 2;
  } else if (access(name, F_OK) == 0 && access(name, W_OK) != 0) {
    why = std::strerror(errno);
  }
  if (why == nullptr) return 0;
  OUTPUTSay("--video %s: cannot write it: %s", name, why);
  return 2;
}

// The sound's file must take a WAV, whose header is written last, once its size is known: a
// pipe, a terminal or a file opened for appending cannot. 2 after saying so, else 0.
int CheckAudio(const char *name) {
  if (name == nullptr) return 0;
  const char *why = nullptr;
  int fd = -1;
  if (SoundToStandardOutput(name)) {
    if (PROCESSWasClosed(1)) why = "standard output is closed";
    fd = 1;
  } else {
    struct stat info;
    if (stat(name, &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return 0;
    // A device may be seekable (/dev/null); a FIFO or a socket never is.
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) fd = open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY);
  }
  if (why == nullptr && (fd < 0 || lseek(fd, 0, SEEK_CUR) < 0))
    why = "a pipe or a terminal cannot take a WAV, whose header is written last";
  if (why == nullptr && (fcntl(fd, F_GETFL) & O_APPEND) != 0)
    why = "a file opened for appending (>>) cannot take a WAV, whose header is written last";
  if (fd > 2) close(fd);
  if (why == nullptr) return 0;
  OUTPUTSay("--audio %s: %s; give a file name%s", name, why,
            SoundToStandardOutput(name) ? ", or send standard output into a file with >" : "");
  return 2;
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
  if (int status = CheckVideo(options.video)) return status;
  if (int status = CheckAudio(options.audio)) return status;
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
      options.audio != nullptr &&
      (options.out == nullptr || SoundToStandardOutput(options.audio) || FolderOfExists(options.audio));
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
  // Before any file is opened: a closed standard error would otherwise be the first file, and
  // the progress lines would go into it.
  if (!PROCESSOpenStandard()) return 1;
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
    status = PROCESSAnswer(program, RECOPTIONSHelp);
  } else if (options->version) {
    status = PROCESSAnswer(program, RECOPTIONSVersion);
  } else if (options->assets != nullptr) {
    status = Assets(options->assets, options->force);
  } else {
    status = Record(*options);
  }
  RECOPTIONSFree(&options);
  // The files are finished: a signal that stopped the run now ends the process as its own.
  if (status == 128 + INTERRUPTSignal()) INTERRUPTEnd(INTERRUPTSignal());
  return status;
}
