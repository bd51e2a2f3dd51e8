// The demo's own data: what it prints besides the built-in assets, and its identification.
#include "core/module.h"
#include "program/program.h"

// Three rows of six characters, each closed by a line feed.
const char logotext[] = "||||||\n|VORN|\n||||||\n";

const WAVETABLE xwavetable = {WAVETABLE_COUNT, {}};
const WAVETABLE ywavetable = {WAVETABLE_COUNT, {}};

// Five fields of 8 characters and a zero. The three literals take 24, which leaves 16 for the two
// macros together: longer ones fail to compile, shorter ones leave zeros at the end and shift
// "PROGRAM " forward.
const char programid[5 * 8 + 1] = "VORN4019"
                                  "20110501" MODULE_AUTHOR MODULE_TOOLCHAIN "PROGRAM ";

const char programwarranty[] = "\nUse as is, \nno warranty \nat all. \n";

const char programrights[] = "\nVORN4019 demo \nCopyright (C) 2011 \nVORN. \nAll rights reserved. \n";

// The adjacent literals join into one string. Lines are broken by hand, the longest being 30
// characters with its trailing space, so rewording means breaking them again.
const char programarticle[] = "\nArticle 19 of the Universal \n"
                              "Declaration of Human Rights \n"
                              "(United Nations, 1948) reads: \n"
                              "\"Everyone has the right to \n"
                              "freedom of opinion and \n"
                              "expression; this right \n"
                              "includes freedom to hold \n"
                              "opinions without \n"
                              "interference and to seek, \n"
                              "receive and impart \n"
                              "information and ideas \n"
                              "through any media and \n"
                              "regardless of frontiers.\" \n";
