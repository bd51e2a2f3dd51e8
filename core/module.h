// Conventions every module of the library follows, in one place.
//
// Each module with an error print keeps a one-byte debug flag (0 at start, set by nothing in
// the library; a program may set it to see refusals) and reports a refusal with one fixed line
// on standard output, only while its flag is set:
//
//   uint8_t ARRAYdebug = 0;
//   void ARRAYError(void) { MODULEReport(ARRAYdebug, "ARRAY error\n"); }
//
// Each module also carries a static identification record in its source file: five
// space-padded 8-character texts back to back (module name, date YYYYMMDD, author, toolchain
// tag, kind). Nothing reads it; it names the module inside the built binary:
//
//   MODULE_ID("ARRAY   ", "20261222");
//
// Threading: the report is a plain printf, made on the thread of the refused call.
#pragma once

#include <cstdint>
#include <cstdio>

// The author and toolchain tag of every identification record.
#define MODULE_AUTHOR "VORN    "
#define MODULE_TOOLCHAIN "GNU C++ "

// Defines the module's identification record `moduleid` (file-local); NAME8 and DATE8 are
// 8-character texts.
#define MODULE_ID(NAME8, DATE8)                                                                              \
  [[maybe_unused]] static const char moduleid[] = NAME8 DATE8 MODULE_AUTHOR MODULE_TOOLCHAIN "CODE    ";     \
  static_assert(sizeof moduleid == 5 * 8 + 1, "identification fields are 8 characters each")

// Prints LINE on standard output when FLAG is non-zero: the body of every module's error print.
inline void MODULEReport(uint8_t flag, const char *line) {
  if (flag) std::printf("%s", line);
}
