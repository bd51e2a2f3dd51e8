// GENSCROLLTEXT: the scroll text generator. Joins the sections of the scroll text source
// (program/assets/scrolltext.txt) into the one line the scrollers carry, and writes it as a
// string literal for program/assets.cpp.
//
// The source: each line is a section; an indented line continues the section above it
// (joined with one space); "@lead N", "@gap N" and "@tail N" give the spaces before the first
// section, between the sections that follow (1 until set) and after the last. Blank lines and
// '#' comments are skipped. The text keeps to the codes 32 to 121. Every fault goes to GENFail.
// Threading: none.
#pragma once

#include <string>
#include <vector>

#include "tools/assets/source.h"

// The joined text of the source SOURCE.
std::string GENScrollText(const std::vector<GENLINE> &lines, const char *source);
// The fragment: the banner, then TEXT as string literals of 64 characters, one to a line, with
// '"' and '\' escaped.
std::string GENScrollTextFragment(const std::string &text, const char *source);
