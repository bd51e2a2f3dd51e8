// PROCESS: what every program of the project does first, and how it answers --help and
// --version, so that each behaves as a Unix tool whatever its standard streams are.
//
// A program started with descriptor 0, 1 or 2 closed (`2>&-`) would have its first opened file
// take that number, and its prints (progress, errors) would then land in that file.
// PROCESSOpenStandard opens /dev/null on each of them that is closed, before the program opens
// anything else, and remembers which were closed: an answer meant for a standard output that
// was closed is then a failure, not a write into /dev/null.
//
// Usage:
//
//   int main(int argc, char **argv) {
//     if (!PROCESSOpenStandard()) return 1; // before any file is opened
//     if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return PROCESSAnswer("prog", "usage: prog\n");
//     return 0;
//   }
//
// Ownership: the texts are borrowed for the call. Threading: main thread, at the start.
#pragma once

#include <cstdint>
#include <cstdio>

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (0 for reading, 1 and 2 for
// writing). 1 when all three are open afterwards; 0 when /dev/null could not be opened.
uint8_t PROCESSOpenStandard(void);
// 1 when descriptor FD (0, 1 or 2) was closed when PROCESSOpenStandard ran, else 0.
uint8_t PROCESSWasClosed(int32_t fd);
// Writes TEXT to STREAM and flushes it. 1 when every byte went out; 0 otherwise, with errno
// saying why (EBADF for standard output or error that was closed at the start).
uint8_t PROCESSPut(std::FILE *stream, const char *text);
// Writes TEXT (the help or the version) on standard output. The exit status for it: 0 when
// written whole, else 1 after one line on standard error, "PROGRAM: cannot write to standard
// output: REASON".
int PROCESSAnswer(const char *program, const char *text);
