// GENSOURCE: what the asset generators share: a source read as numbered lines and split into
// words and numbers, the one failure path, and an output written whole or not at all.
//
// Failure: a generator speaks to the person running the build. GENFail prints
// "WHERE: MESSAGE" on standard error and ends the process with status 1; every check of a
// source goes through it, so a bad source never yields an output.
//
// Ownership: everything is returned by value. Threading: none.
#pragma once

#include <string>
#include <vector>

struct GENLINE {
  int number;       // 1-based line number in the source
  std::string text; // the line without its line end
};

// Prints "WHERE: MESSAGE" on standard error and exits with status 1.
[[noreturn]] void GENFail(const std::string &where, const std::string &message);

// TEXT as lines: split at '\n', every '\r' dropped, a last line without its '\n' kept unless
// it is empty.
std::vector<GENLINE> GENLines(const std::string &text);
// The lines of the file PATH; GENFail (PATH: cannot read) when it cannot be opened.
std::vector<GENLINE> GENReadLines(const char *path);
// The words of TEXT, separated by spaces and tabs.
std::vector<std::string> GENWords(const std::string &text);
// True for a line to skip: blank, or a comment starting with '#' after any blanks.
bool GENSkipped(const std::string &text);
// What follows the directive WORD and one space on a line, kept exactly (empty when nothing).
std::string GENRest(const std::string &text, const char *word);
// "PATH:LINE", the place a failure names.
std::string GENWhere(const char *path, int line);
// WORD as a decimal whole number or a number; GENFail at WHERE when it is not all one.
long GENInteger(const std::string &word, const std::string &where);
double GENNumber(const std::string &word, const std::string &where);

// Writes BYTES to PATH whole. A file cut short must not stay (the build would take it for a
// finished output next time): on any failure of the writes or the close it is removed and
// GENFail says "PATH: cannot write: REASON".
void GENWriteFile(const char *path, const std::string &bytes);
// The first line of a fragment: generated, from which source (as named from the repository
// root when the path holds program/assets/), not to be edited.
std::string GENBanner(const char *source);
