// The demo's command line: it takes no options but --help and --version, which answer on
// standard output without opening a window; anything else is one line on standard error and
// status 2. The desktop entry asks this before SDL starts; the web page's entry has no command
// line and does not.
//
// Ownership: the arguments and streams are borrowed for the call. Threading: main thread.
#pragma once

#include <cstdint>
#include <cstdio>

// The --help text: usage, the keys (program/keys.h), the window's scaling through SDL, the exit
// statuses.
extern const char *const PROGRAMHelp;
// The --version line, "vorn4019 1.0.0\n" (the project's version).
extern const char PROGRAMVersion[];

// Reads ARGC arguments at ARGV (ARGV[0], the program, skipped). 1 when the demo is to run
// (none given); else 0 with *STATUS set: 0 after writing the help or the version to OUT, 1 when
// OUT did not take it all (a full disk, a standard output closed at the start; one line on ERR
// says why), 2 after saying on ERR which argument is not one.
uint8_t PROGRAMArguments(int argc, const char *const argv[], std::FILE *out, std::FILE *err, int *status);
