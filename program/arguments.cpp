/*
 * Settles what the command line asks for before the demo starts. The help text is assembled during
 * compilation from the shared key table, between a fixed head and tail, so at run time it is plain
 * constant text. One function then either lets the demo run or writes an answer and leaves an exit
 * status for its caller.
 */
#include "program/arguments.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/process.h"
#include "program/keys.h"

// VORN_VERSION, the project's version, comes from the build.
const char PROGRAMVersion[] = "vorn4019 " VORN_VERSION "\n";

namespace {

constexpr char kHelpHead[] =
    "usage: vorn4019 [--help | --version]\n"
    "Plays a real-time audiovisual intro in a 256 x 256 window titled VORN4019: a 32 x 32 text\n"
    "console with three bouncing line trails, two waved scroll texts and five logos on sine\n"
    "paths, with an endless random music loop. It reads no files.\n"
    "\n"
    "Keys:\n";

constexpr char kHelpTail[] =
    "\n"
    "The SDL beneath it scales the window: SDL12COMPAT_WINDOW_SCALING=N makes it N times as\n"
    "large, SDL12COMPAT_SCALE_METHOD=nearest keeps the pixels crisp, for example\n"
    "  SDL12COMPAT_WINDOW_SCALING=3 SDL12COMPAT_SCALE_METHOD=nearest vorn4019\n"
    "SDL_AUDIODRIVER=dummy runs it silently; without a sound card it runs silently anyway.\n"
    "\n"
    "Exit status: 0 ended by ESC, the close button, Ctrl-C or SIGTERM (and after --help or\n"
    "--version), 1 the window could not be opened (no display, an X server that does not answer,\n"
    "no memory), the display was lost under it, or the help or version could not be written,\n"
    "2 an argument other than these two.\n";

// The note finds its row by the names "esc"; a spelling that matches no row would silently drop
// these words. The null effect keeps the table's "ends the demo" before them.
constexpr PROGRAMKEYNOTE kHelpNotes[] = {
    {"esc", nullptr, " (so do the window's close button, Ctrl-C and SIGTERM)"}};
// Effects start after 13 characters: "q, w, e" takes 9 with its indent, then 4 spaces follow.
constexpr int32_t kHelpWidth = 11;

// A first pass with no buffer only counts; the 1 is for the closing zero, which the count leaves
// out. The filling pass below must get the same arguments, or size and text disagree.
constexpr int32_t kHelpSize =
    PROGRAMHelpWrite(nullptr, kHelpHead, kHelpWidth, 0, kHelpNotes, 1, kHelpTail) + 1;
constexpr PROGRAMTEXT<kHelpSize> kHelp = [] {
  PROGRAMTEXT<kHelpSize> help{};
  PROGRAMHelpWrite(help.text, kHelpHead, kHelpWidth, 0, kHelpNotes, 1, kHelpTail);
  return help;
}();

} // namespace

const char *const PROGRAMHelp = kHelp.text;

uint8_t PROGRAMArguments(int argc, const char *const argv[], std::FILE *out, std::FILE *err, int *status) {
  *status = 0;
  // Also covers an argc of 0, when argv[1] must not be read.
  if (argc < 2) return 1;
  const char *arg = argv[1];
  const bool help = std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
  if (argc == 2 && (help || std::strcmp(arg, "--version") == 0)) {
    if (!PROCESSPut(out, help ? PROGRAMHelp : PROGRAMVersion)) {
      std::fprintf(err, "VORN4019: cannot write to standard output: %s\n", std::strerror(errno));
      *status = 1;
    }
    return 0;
  }
  *status = 2;
  // Names the argument that is really in excess: "--help foo" complains of foo, not of --help.
  if (argc > 2 && (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "--version") == 0)) arg = argv[2];
  std::fprintf(err, "VORN4019: unknown argument '%s'; vorn4019 takes --help or --version only\n", arg);
  return 0;
}
