// The command line the examples share, as the usual Unix tools read it: options come before the
// file names, "--" ends them (so a file name may begin with '-'), --help or -h prints the usage
// and what the program does, and an unknown option is one line and status 2 before anything is
// read or written. The scenes answer --help and -h with what they show and their keys, from the
// one list of the scenes (examples/scenes.txt), which the build hands each one as VORN_SCENE_SHOWS
// and VORN_SCENE_KEYS.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "core/process.h"

struct EXAMPLEARGS {
  const char *program; // the name the lines begin with
  const char *usage;   // the usage line(s), ending in a newline
  const char *help;    // what --help adds after the usage
  int first;           // set by ExampleOptions: the first argument after the options
  bool ended;          // set by ExampleOptions: "--" ended the options
};

// Reads the options at the start of ARGV. -1 to go on (args->first set); else the exit status:
// 0 after --help (1 when standard output did not take it), 2 after an unknown option.
inline int ExampleOptions(int argc, char **argv, EXAMPLEARGS *args) {
  int i = 1;
  args->ended = false;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] != 0; i++) {
    if (std::strcmp(argv[i], "--") == 0) {
      args->ended = true;
      i++;
      break;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      const std::string text = std::string(args->usage) + args->help;
      return PROCESSAnswer(args->program, text.c_str());
    }
    std::fprintf(stderr, "%s: unknown option '%s'\n%s", args->program, argv[i], args->usage);
    return 2;
  }
  args->first = i;
  return -1;
}

// 2 after saying so when NAME is "-", which the usual tools take for standard input or output,
// in a program that reads and writes named files only: WHAT is the name's place ("OUT"). A
// file called "-" is ./-.
inline int ExampleNoDash(const EXAMPLEARGS &args, const char *name, const char *what) {
  if (std::strcmp(name, "-") != 0) return 0;
  std::fprintf(stderr,
               "%s: '-' as %s: %s reads and writes named files only, not standard input or output (./- is a "
               "file called -)\n%s",
               args.program, what, args.program, args.usage);
  return 2;
}

// 2 after saying so when NAME, in the place of a file name, looks like an option and no "--"
// came before it: options go first. 0 when it may be taken as a file name.
inline int ExampleFileName(const EXAMPLEARGS &args, const char *name) {
  if (args.ended || name[0] != '-' || name[1] == 0) return 0;
  std::fprintf(stderr,
               "%s: '%s' looks like an option: options go before the file names, and -- before a name "
               "that begins with '-'\n%s",
               args.program, name, args.usage);
  return 2;
}

// What a scene's --help says after its usage.
#define EXAMPLE_SCENE_HELP                                                                                   \
  "Shows " VORN_SCENE_SHOWS ".\nKeys: " VORN_SCENE_KEYS ".\nESC or the window's close button ends it.\n"

// A scene's answer to --help or -h as its only argument: USAGE and HELP (EXAMPLE_SCENE_HELP) on
// standard output, with PROCESSAnswer's status (0, or 1 when standard output did not take it).
// -1 when ARGV asks for something else, for the scene to read.
inline int ExampleSceneHelp(int argc, char **argv, const char *program, const char *usage, const char *help) {
  if (argc != 2 || (std::strcmp(argv[1], "--help") != 0 && std::strcmp(argv[1], "-h") != 0)) return -1;
  return PROCESSAnswer(program, (std::string(usage) + help).c_str());
}

// The start of a scene that takes no arguments: the standard descriptors made safe before
// anything is opened, then --help or -h answered with the usage and HELP (EXAMPLE_SCENE_HELP),
// and any other argument refused with one line. -1 to go on and open the scene; else the exit
// status (0 or 1 after the help, 1 when the descriptors cannot be made safe, 2 after an
// argument).
inline int ExampleSceneStart(int argc, char **argv, const char *program, const char *help) {
  if (!PROCESSOpenStandard()) return 1;
  const std::string usage = std::string("usage: ") + program + "\n";
  if (const int answered = ExampleSceneHelp(argc, argv, program, usage.c_str(), help); answered >= 0)
    return answered;
  if (argc > 1) {
    std::fprintf(stderr, "%s: takes no arguments, not '%s' (usage: %s)\n", program, argv[1], program);
    return 2;
  }
  return -1;
}
