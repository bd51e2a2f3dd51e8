// TXT: free functions for zero-terminated texts and whole files.
//
// Texts are zero-terminated byte strings; a line ends at a newline (10). File names go
// unchanged to the C library's fopen, in binary mode ("rb", "wb": no newline translation).
// No state, no record, no error print. A null text counts as 0 (every count below gives 0);
// a file that cannot be opened gives -1 from TXTFileSize, null from TXTFileRead and 0 from
// TXTFileWrite, and each failure of the file operations leaves its reason (core/reason.h).
//
// Usage:
//
//   if (!TXTFileWrite("two\nlines\n", "notes.txt")) std::fprintf(stderr, "%s\n", REASONText());
//   char *text = TXTFileRead("notes.txt");
//   std::printf("%d lines, the longest %d\n", TXTLineCount(text), TXTMaxLineLength(text));
//   std::free(text);
//
// Threading: reentrant.
#pragma once

#include <cstdint>

#include "core/reason.h"

// The length of the longest line ended by a newline; characters after the last newline are
// not measured, so a text without a newline gives 0.
int32_t TXTMaxLineLength(const char *text);
// The number of newlines plus 1 (the empty text gives 1).
int32_t TXTLineCount(const char *text);
// The number of characters before the terminating zero.
int32_t TXTLength(const char *text);
// The size of the file in bytes; -1 when it cannot be opened or is larger than 2^31 - 2 bytes
// (TXTFileRead needs one byte more than the size).
int32_t TXTFileSize(const char *name);
// The whole file in a new zero-terminated buffer the caller frees with std::free; null when
// the file cannot be read or the buffer cannot be allocated.
char *TXTFileRead(const char *name);
// Writes TEXT's TXTLength characters, without the zero, as the file NAME, through a temporary
// beside it (core/save.h). 1 when every byte was written and the file is in place; 0 for a null
// argument, a file that cannot be made, or a write that failed (a disk full, a file-size limit),
// in which case the old file is as it was and no part of the text is left anywhere.
uint8_t TXTFileWrite(const char *text, const char *name);
