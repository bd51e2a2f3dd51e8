/*
 * Turns the argument list into a checked record, or into a one-line reason for refusing it. The
 * parse first collects the options' raw texts, then checks them in a fixed order: help and
 * version, assets, frames, outputs, format, scale, step and at last the keys, whose frames are
 * measured against the frame count. A refusal goes through Refuse, which writes the reason and
 * releases the half-built record. The key list is read by the KEYLIST functions, then sorted here
 * by frame so that doubles and the largest frame are easy to find. The help text is put together
 * at compile time.
 */
#include "tools/record/options.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "program/keys.h"

// VORN_VERSION, the project's version, comes from the build.
const char RECOPTIONSVersion[] = "vorn4019-record " VORN_VERSION "\n";

// A macro and not only an array, because the help text joins these lines to its own by literal
// concatenation, which an array cannot do.
#define VORN_RECORD_USAGE                                                                                    \
  "usage: vorn4019-record --frames N --out DIR [--every K] [--grid] [--format ppm|png] [--force]\n"          \
  "                       [--audio FILE] [--video FILE [--scale N]] [--keys LIST]\n"                         \
  "       vorn4019-record --frames N --video FILE [--scale N] [--audio FILE] [--keys LIST]\n"                \
  "       vorn4019-record --assets DIR\n"                                                                    \
  "       vorn4019-record --help | --version\n"

const char RECOPTIONSUsage[] = VORN_RECORD_USAGE;

namespace {

// Holds a literal %06d for the ffmpeg command, so the finished text has to be printed as a plain
// string, not passed as a printf format.
constexpr char kHelpHead[] = VORN_RECORD_USAGE
    "Runs the demo's frames on a virtual clock, without a window or a sound device, and writes\n"
    "what the window would have shown and the speaker played. The same arguments give the same\n"
    "bytes.\n"
    "\n"
    "  --frames N      run N frames, 1 to 999999 (at 25 frames per second, 40 ms each)\n"
    "  --out DIR       the folder for the pictures; made when missing\n"
    "  --every K       write frames K, 2K, 3K, ... only (default 1: every frame, at most N),\n"
    "                  numbered 1, 2, 3, ...: file n holds frame n x K\n"
    "  --grid          also write the character grids\n"
    "  --format F      ppm (default) or png, for the pictures and grids\n"
    "  --force         DIR may hold frames or grids of an earlier run: remove them first\n"
    "  --audio FILE    also write the sound; - for standard output when it is a file (a\n"
    "                  WAV's header is written last: no pipe or terminal)\n"
    "  --video FILE    also make a video of every frame with the sound, through ffmpeg\n"
    "                  (found on PATH); the name's ending picks the format: .mp4 is H.264\n"
    "                  and AAC, .webm VP9 and Opus\n"
    "  --scale N       the video's pictures N times as large, 1 to 16 (default 2); an odd N\n"
    "                  gives 4:4:4 colour, which many players (Firefox, Safari, hardware\n"
    "                  decoders) do not play: 4:2:0 would smear the colours there\n"
    "  --keys LIST     press keys: FRAME:KEY,..., one key per frame; a key changes the picture\n"
    "                  from the next frame on (the demo applies a frame's key at its end)\n"
    "  --assets DIR    write the built-in assets into DIR instead of running; with --force\n"
    "                  over files of their names there\n"
    "  --help          this text\n"
    "  --version       the version\n"
    "\n"
    "Files written:\n"
    "  DIR/frame-NNNNNN.ppm  the 256 x 256 picture of frame NNNNNN (P6; 1-based, six digits);\n"
    "                        .png with --format png (8-bit RGB)\n"
    "  DIR/grid-NNNNNN.pgm   with --grid: that frame's 32 x 32 character codes (P5); .png\n"
    "                        with --format png (8-bit grey)\n"
    "  FILE                  with --audio: the sound as a WAV (PCM, 44100 Hz, mono, 16-bit).\n"
    "                        It holds whole buffers of 4096 values (92.9 ms) as the sound\n"
    "                        device asks for them, so it runs up to 92.9 ms past the end of\n"
    "                        the last frame; the video's sound ends with its last picture\n"
    "  with --assets DIR:    font.ppm, sample-0.txt to sample-5.txt, sample-0.wav to\n"
    "                        sample-5.wav, scrolltext.txt\n"
    "A run never mixes with an earlier one: when DIR holds frame or grid files, the run is\n"
    "refused unless --force is given. To make the video of --video from the files of --out\n"
    "yourself, for N frames and --scale 2:\n"
    "  ffmpeg -framerate 25 -i DIR/frame-%06d.ppm -i FILE -vf scale=512:512:flags=neighbor \\\n"
    "         -pix_fmt yuv420p -t SECONDS video.mp4\n"
    "with SECONDS N / 25, which ends the sound with the pictures; at an odd scale\n"
    "-pix_fmt yuv444p -crf 18 in place of -pix_fmt yuv420p; -framerate 25/K for --every K\n"
    "(its sound then no longer fits the pictures).\n"
    "\n"
    "Keys (KEY in --keys) and what they do in the demo:\n";

constexpr char kHelpTail[] =
    "  NN...     a key code of two or more digits, 01 to 322 (27 is esc)\n"
    "\n"
    "Progress goes to standard error: one line updated in place on a terminal, otherwise a\n"
    "line at every tenth of the run. A file that cannot be written ends the run: it is\n"
    "removed and one line says why. An interrupt, a terminate or hang-up signal, or a\n"
    "standard error that closes ends the run as well: the frame being written is finished\n"
    "or removed, the WAV and the video are closed with what they hold, one line says how far\n"
    "the run got, and the run then ends by that signal itself (a shell's loop stops there).\n"
    "Exit status: 0 done (also when esc ended the run), 1 a file could not be written, ffmpeg\n"
    "failed or is missing, the scene could not be set up or this text could not be written,\n"
    "2 bad arguments or an output refused before the run (a folder holding an earlier run,\n"
    "outputs that would write over one another, a video name without .mp4 or .webm or in no\n"
    "folder, a sound file that cannot be seeked), 128 + N ended by signal N (130 Ctrl-C,\n"
    "143 SIGTERM, 129 SIGHUP, 141 SIGPIPE).\n";

// The demo's keys (program/keys.h) as the list names them, in the recorder's words.
constexpr PROGRAMKEYNOTE kHelpNotes[] = {
    {"esc", "ends the run once its frame is written", nullptr},
    {"5 6", nullptr, " (a video runs at 50 when the list has a 6)"},
    {"2", nullptr, "; other digits do nothing"},
};
constexpr int32_t kHelpNoteCount = sizeof kHelpNotes / sizeof kHelpNotes[0];
constexpr int32_t kHelpWidth = 10;

// The first of two passes: with a null buffer the call only gives the length, and 1 is added for
// the closing zero. Both passes must get the same arguments, or the text would no longer match the
// array sized for it.
constexpr int32_t kHelpSize =
    PROGRAMHelpWrite(nullptr, kHelpHead, kHelpWidth, 1, kHelpNotes, kHelpNoteCount, kHelpTail) + 1;
// The second pass fills the array inside a constant expression, so the help exists before the
// program starts and RECOPTIONSHelp can point into it for the whole run.
constexpr PROGRAMTEXT<kHelpSize> kHelp = [] {
  PROGRAMTEXT<kHelpSize> help{};
  PROGRAMHelpWrite(help.text, kHelpHead, kHelpWidth, 1, kHelpNotes, kHelpNoteCount, kHelpTail);
  return help;
}();

} // namespace

const char *const RECOPTIONSHelp = kHelp.text;

namespace {

// Formats the reason of a refusal into the caller's buffer; returns null for the parse.
RECOPTIONS *Refuse(RECOPTIONS *options, char *message, int32_t size, const char *format, ...) {
  if (message != nullptr && size > 0) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, static_cast<size_t>(size), format, args);
    va_end(args);
  }
  // Releases the record with whatever key list it already holds, so a check in the parse can
  // refuse with a single return. OPTIONS may be null here, as when the record itself could not be
  // allocated.
  RECOPTIONSFree(&options);
  return nullptr;
}

// A whole number of decimal digits from 1 to MAX, or 0 when TEXT (which ends at END, or at its
// zero when END is null) is anything else.
int32_t Number(const char *text, const char *end, int32_t max) {
  if (end == nullptr) end = text + std::strlen(text);
  // An empty text has no digit to reject in the loop, so it is turned away here.
  if (text == end) return 0;
  int64_t value = 0;
  for (const char *c = text; c < end; c++) {
    if (*c < '0' || *c > '9') return 0;
    value = value * 10 + (*c - '0');
    // Tested after each digit, so the value never exceeds MAX before the next multiplication and a
    // text of any length cannot overflow. With MAX 16, "17" goes 1, then 17, and gives 0; "016"
    // gives 16. A plain "0" also gives 0, which callers read as a refusal.
    if (value > max) return 0;
  }
  return static_cast<int32_t>(value);
}

// The single characters --keys takes: the digits and the trails' letters; the rest of the
// keyboard does nothing in the demo, so a letter there is more likely a slip.
constexpr char kKeyCharacters[] = "0123456789qwe";

// Order for qsort by frame alone: -1, 0 or 1 from two comparisons. Two keys on one frame compare
// equal and so end up side by side.
int CompareKeys(const void *a, const void *b) {
  const int32_t fa = static_cast<const RECKEY *>(a)->frame;
  const int32_t fb = static_cast<const RECKEY *>(b)->frame;
  return (fa > fb) - (fa < fb);
}

// Parses LIST into options->keys; on failure writes the reason and returns 0.
uint8_t ParseKeys(RECOPTIONS *options, const char *list, char *message, int32_t size) {
  // The item count is both the size of the array and the limit handed to KEYLISTParse below, so
  // the two must stay the same number.
  const int32_t items = KEYLISTCount(list);
  // Asks for at least one entry, since calloc may return null for a size of zero and that would be
  // taken for lack of memory. The array belongs to the record at once, so a later failure here
  // needs no cleanup: the caller's Refuse frees it.
  options->keys =
      static_cast<RECKEY *>(std::calloc(static_cast<size_t>(items > 0 ? items : 1), sizeof(RECKEY)));
  if (options->keys == nullptr) {
    std::snprintf(message, static_cast<size_t>(size), "--keys: out of memory");
    return 0;
  }
  KEYLISTFAULT fault{};
  const int32_t count =
      KEYLISTParse(list, RECOPTIONS_MAX_FRAMES, kKeyCharacters, options->keys, items, &fault);
  // The faulty item is a stretch inside the list with no zero of its own, so the messages print it
  // with this length through %.*s.
  const int length = static_cast<int>(fault.length);
  if (count < 0 && fault.reason == KEYLIST_NOT_FRAME_KEY) {
    std::snprintf(message, static_cast<size_t>(size), "--keys: '%.*s' is not FRAME:KEY", length, fault.item);
    return 0;
  }
  if (count < 0 && fault.reason == KEYLIST_BAD_FRAME) {
    std::snprintf(message, static_cast<size_t>(size), "--keys: '%.*s' needs a frame from 1 to %d", length,
                  fault.item, RECOPTIONS_MAX_FRAMES);
    return 0;
  }
  // Runs only over a list that parsed, and stops at the first quit key because setting the fault
  // ends the condition. The 4 is the length of "quit", which the message below uses to print it.
  for (int32_t i = 0; i < count && fault.item == nullptr; i++) {
    // The demo has no window to close: its quit is ESC, so the list says esc.
    if (options->keys[i].symbol == KEYLIST_QUIT) fault = {KEYLIST_NO_KEY, "quit", 4};
  }
  // Takes the quit key from the loop above and every parse fault other than the two handled before
  // it, so a new fault reason would get this wording unless it has its own case.
  if (count < 0 || fault.item != nullptr) {
    std::snprintf(message, static_cast<size_t>(size),
                  "--keys: '%.*s' names no key (esc, space, a digit, q, w, e, or a key code 01 to %d)",
                  static_cast<int>(fault.length), fault.item, RECKEY_MAX_SYMBOL);
    return 0;
  }
  options->keycount = count;
  // Puts the keys in frame order whatever order the user typed. qsort may swap equal entries,
  // which does not matter, as two keys on one frame are refused next.
  std::qsort(options->keys, static_cast<size_t>(count), sizeof(RECKEY), CompareKeys);
  // Once sorted, equal frames are neighbours, so one pass finds them: "5:q,9:w,5:e" becomes 5, 5,
  // 9 and is refused at the second entry.
  for (int32_t i = 1; i < count; i++) {
    if (options->keys[i].frame == options->keys[i - 1].frame) {
      std::snprintf(message, static_cast<size_t>(size),
                    "--keys: frame %d has two keys; the keyboard gives one key per frame",
                    options->keys[i].frame);
      return 0;
    }
  }
  return 1;
}

} // namespace

int32_t RECKEYSymbol(const char *key) {
  if (key == nullptr) return 0;
  const int32_t symbol = KEYLISTSymbol(key, static_cast<int32_t>(std::strlen(key)), kKeyCharacters);
  return symbol > 0 ? symbol : 0;
}

// Works on pointers into ARGV: the numeric options, the keys and the format stay as texts in
// locals until their check, while folders and file names go straight into the record. calloc
// leaves each field at 0 or null, which the checks below read as "not given".
RECOPTIONS *RECOPTIONSParse(int argc, const char *const argv[], char *message, int32_t size) {
  auto *options = static_cast<RECOPTIONS *>(std::calloc(1, sizeof(RECOPTIONS)));
  if (options == nullptr) return Refuse(nullptr, message, size, "out of memory");
  const char *frames = nullptr;
  const char *every = nullptr;
  const char *keys = nullptr;
  const char *format = nullptr;
  const char *scale = nullptr;
  for (int i = 1; i < argc; i++) {
    const char *arg = argv[i];
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      // Only noted: the loop goes on, so an unknown, doubled or valueless option on the same line
      // is still refused.
      options->help = 1;
      continue;
    }
    if (std::strcmp(arg, "--version") == 0) {
      options->version = 1;
      continue;
    }
    if (std::strcmp(arg, "--grid") == 0) {
      if (options->grid) return Refuse(options, message, size, "--grid is given twice");
      options->grid = 1;
      continue;
    }
    if (std::strcmp(arg, "--force") == 0) {
      if (options->force) return Refuse(options, message, size, "--force is given twice");
      options->force = 1;
      continue;
    }
    static const char *const valued[] = {"--frames", "--out",    "--every", "--audio", "--keys",
                                         "--assets", "--format", "--video", "--scale"};
    // Matches the names above entry by entry, so a new option needs its place in both lists at the
    // same position.
    const char **slots[] = {&frames,          &options->out, &every,          &options->audio, &keys,
                            &options->assets, &format,       &options->video, &scale};
    constexpr int kValued = sizeof valued / sizeof valued[0];
    int which = -1;
    const char *value = nullptr;
    for (int v = 0; v < kValued; v++) {
      const size_t n = std::strlen(valued[v]);
      // A matching start is not enough: the next character must be the end, for "--out DIR", or
      // '=', for "--out=DIR". "--outer" passes this line but fits neither, so it is reported as
      // unknown.
      if (std::strncmp(arg, valued[v], n) != 0) continue;
      if (arg[n] == 0) {
        which = v;
        if (i + 1 >= argc) return Refuse(options, message, size, "%s needs a value", valued[v]);
        // Takes the next argument as it stands, even one that begins with a dash; that is how
        // "--audio -" gets its value. Moving i on keeps the loop from reading the value as an
        // option.
        value = argv[++i];
      } else if (arg[n] == '=') {
        which = v;
        value = arg + n + 1;
      }
    }
    if (which < 0) return Refuse(options, message, size, "unknown argument '%s'", arg);
    // A filled slot is the record of an earlier use, so no separate flags are needed.
    if (*slots[which] != nullptr) return Refuse(options, message, size, "%s is given twice", valued[which]);
    // Refuses "--out=" as well as an empty argument, so from here on a slot that is not null holds
    // at least one character.
    if (value[0] == 0) return Refuse(options, message, size, "%s needs a value", valued[which]);
    *slots[which] = value;
  }
  if (options->help || options->version) {
    options->help = options->help ? 1 : 0;
    // At least one of the two was given, so without help it must be version. With both, help wins
    // and the caller sees just one request.
    options->version = options->help ? 0 : 1;
    options->out = options->audio = options->assets = options->video = nullptr;
    options->grid = options->force = 0;
    return options;
  }
  if (options->assets != nullptr) {
    if (frames || every || keys || options->out || options->audio || options->grid || format || scale ||
        options->video)
      return Refuse(options, message, size,
                    "--assets writes the built-in assets instead of running; "
                    "it takes no other option but --force");
    return options;
  }
  if (frames == nullptr) return Refuse(options, message, size, "--frames N is required");
  // 0 can stand for failure because the allowed range begins at 1.
  options->frames = Number(frames, nullptr, RECOPTIONS_MAX_FRAMES);
  if (options->frames == 0)
    return Refuse(options, message, size, "--frames needs a whole number from 1 to %d, not '%s'",
                  RECOPTIONS_MAX_FRAMES, frames);
  if (options->out == nullptr && options->video == nullptr)
    return Refuse(options, message, size, "--out DIR is required (or --video FILE, or both)");
  if (options->out == nullptr) {
    // Names the first of the four options that was given. The last choice, "--force", is only a
    // fallback and is right because the message is used just when the test below finds one of
    // them.
    const char *shaping = every ? "--every" : options->grid ? "--grid" : format ? "--format" : "--force";
    if (every || options->grid || format || options->force)
      return Refuse(options, message, size,
                    "%s shapes the files of --out DIR, which is not given; the video "
                    "holds every frame",
                    shaping);
  }
  if (format != nullptr) {
    if (std::strcmp(format, "png") != 0 && std::strcmp(format, "ppm") != 0)
      return Refuse(options, message, size, "--format is ppm or png, not '%s'", format);
    options->png = std::strcmp(format, "png") == 0;
  }
  // The default is set after the early returns, so a record for help, version or assets keeps 0
  // here.
  options->scale = 2;
  if (scale != nullptr) {
    if (options->video == nullptr)
      return Refuse(options, message, size,
                    "--scale enlarges the pictures of --video FILE, which is not given");
    options->scale = Number(scale, nullptr, RECOPTIONS_MAX_SCALE);
    if (options->scale == 0)
      return Refuse(options, message, size, "--scale needs a whole number from 1 to %d, not '%s'",
                    RECOPTIONS_MAX_SCALE, scale);
  }
  options->every = 1;
  if (every != nullptr) {
    options->every = Number(every, nullptr, RECOPTIONS_MAX_FRAMES);
    if (options->every == 0)
      return Refuse(options, message, size, "--every needs a whole number from 1 to %d, not '%s'",
                    RECOPTIONS_MAX_FRAMES, every);
  }
  // Stands outside the block above but cannot refuse the default, since 1 is never more than a
  // valid frame count. With 10 frames, a step of 10 gives one picture and 11 gives none, as its
  // first frame would be 11.
  if (options->every > options->frames)
    return Refuse(options, message, size, "--every %d is more than --frames %d: no frame would be written",
                  options->every, options->frames);
  if (keys != nullptr) {
    char reason[160];
    // The reason is built in a buffer of its own, then copied by Refuse, which accepts a null or
    // empty MESSAGE where ParseKeys would not.
    if (!ParseKeys(options, keys, reason, sizeof reason)) return Refuse(options, message, size, "%s", reason);
    // The list is sorted, so its last key has the largest frame and checking that one covers them
    // all.
    const RECKEY &last = options->keys[options->keycount - 1];
    if (last.frame > options->frames)
      return Refuse(options, message, size, "--keys: frame %d is past the last frame, %d", last.frame,
                    options->frames);
  }
  return options;
}

void RECOPTIONSFree(RECOPTIONS **options) {
  if (options == nullptr || *options == nullptr) return;
  // The key list goes first, as its pointer lives in the record. It is null when no keys were
  // given, which free accepts. The other texts point into the arguments and are not freed.
  std::free((*options)->keys);
  std::free(*options);
  *options = nullptr;
}
