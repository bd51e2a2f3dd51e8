/*
 * Formats each failure into a fixed per-thread buffer that the next one overwrites; REASONText
 * returns that buffer itself, not a copy.
 */
#include "core/reason.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

thread_local char text[REASON_SIZE];

// Writes FORMAT's text, then ": " and the words for CODE when CODE is not 0.
void Record(int code, const char *format, va_list arguments) {
  int used = std::vsnprintf(text, sizeof text, format, arguments);
  if (used < 0) used = 0;
  // vsnprintf returns the uncut length, so 512 or more means the buffer is full and the system's
  // words are left out.
  if (code != 0 && static_cast<size_t>(used) < sizeof text)
    std::snprintf(text + used, sizeof text - static_cast<size_t>(used), ": %s", std::strerror(code));
  // Set last, because the formatting calls may change errno.
  errno = code;
}

} // namespace

const char *REASONText(void) {
  return text;
}

void REASONClear(void) {
  text[0] = '\0';
}

void REASONSet(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Record(0, format, arguments);
  va_end(arguments);
}

void REASONSetSystem(int code, const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Record(code, format, arguments);
  va_end(arguments);
}
