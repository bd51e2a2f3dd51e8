// GENFONT: the font generator. Turns the font source (program/assets/font.txt) into the font
// sheet, a 256 x 80 P6 image of 320 cells of 8 x 8 pixels, and the sheet into the fragment
// that program/assets.cpp compiles in.
//
// The source, line by line (blank lines and '#' comments skipped):
//
//   notice TEXT            the image's comment line, exactly 94 characters
//   colour KEY R G B NAME  palette key KEY (one character); no black (the blits' transparent
//                          value), no colour twice; key '.' is the paper
//   cell N NAME            cell N (0 to 319), followed by 8 rows of 8 palette keys
//   mark N KEY "TEXT"      TEXT drawn from cell N on, one cell per character in the shapes of
//                          the character cells (32 to 126) and the colour of KEY
//
// Cells not drawn are paper. Every fault of the source goes to GENFail, naming its line.
// Threading: none.
#pragma once

#include <string>
#include <vector>

#include "tools/assets/source.h"

// The sheet's bytes, P6 header included (61550 bytes), from the lines of the source SOURCE.
std::string GENFontImage(const std::vector<GENLINE> &lines, const char *source);
// The fragment: the banner, then the image's bytes in decimal, 24 to a line.
std::string GENFontFragment(const std::string &image, const char *source);
