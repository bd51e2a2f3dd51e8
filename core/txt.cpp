/*
 * Measures texts in memory and moves whole files to and from zero-terminated strings. Reading
 * measures the file first, then opens it again to fill a buffer of that size, which the caller
 * frees. Writing goes through SAVEFile with WriteText as its callback, and the file functions
 * leave a reason when they return failure.
 */
#include "core/txt.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/reason.h"
#include "core/save.h"

int32_t TXTMaxLineLength(const char *text) {
  if (text == nullptr) return 0;
  int32_t best = 0;
  int32_t run = 0;
  for (; *text != '\0'; text++) {
    if (*text == '\n') {
      // Runs are compared only at a newline, so "abc\nde\n" gives 3 and a text without a newline
      // gives 0.
      if (run > best) best = run;
      run = 0;
    } else {
      run++;
    }
  }
  return best;
}

int32_t TXTLineCount(const char *text) {
  if (text == nullptr) return 0;
  // Counts newlines plus one: "" gives 1 and "a\nb\n" gives 3.
  int32_t lines = 1;
  for (; *text != '\0'; text++) {
    if (*text == '\n') lines++;
  }
  return lines;
}

int32_t TXTLength(const char *text) {
  if (text == nullptr) return 0;
  int32_t length = 0;
  while (text[length] != '\0') length++;
  return length;
}

int32_t TXTFileSize(const char *name) {
  if (name == nullptr) {
    REASONSet("TXTFileSize: no file name");
    return -1;
  }
  FILE *file = std::fopen(name, "rb");
  if (file == nullptr) {
    REASONSetSystem(errno, "%s", name);
    return -1;
  }
  long size = -1;
  int error = 0;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  // Kept now, since fclose may change errno before the reason is recorded.
  if (size < 0) error = errno;
  std::fclose(file);
  if (size < 0) {
    REASONSetSystem(error, "%s: cannot find its size", name);
    return -1;
  }
  if (size > INT32_MAX - 1) { // the read buffer needs size + 1 bytes
    REASONSet("%s: %ld bytes are more than the 2147483646 a text may have", name, size);
    return -1;
  }
  return static_cast<int32_t>(size);
}

char *TXTFileRead(const char *name) {
  int32_t size = TXTFileSize(name);
  // TXTFileSize has already recorded the reason.
  if (size < 0) return nullptr;
  // The extra zeroed byte terminates the text, even for an empty file.
  auto *buffer = static_cast<char *>(std::calloc(static_cast<size_t>(size) + 1, 1));
  if (buffer == nullptr) {
    REASONSetSystem(ENOMEM, "%s: cannot hold its %d bytes", name, size);
    return nullptr;
  }
  FILE *file = std::fopen(name, "rb");
  if (file == nullptr) {
    REASONSetSystem(errno, "%s", name);
    std::free(buffer);
    return nullptr;
  }
  // A file that shrank since it was measured leaves the rest of the buffer zero.
  std::fread(buffer, 1, static_cast<size_t>(size), file);
  std::fclose(file);
  return buffer;
}

namespace {

uint8_t WriteText(std::FILE *file, void *context) {
  const char *text = static_cast<const char *>(context);
  const size_t size = static_cast<size_t>(TXTLength(text));
  // The terminating zero is not written; an empty text writes 0 of 0 bytes and counts as success.
  return std::fwrite(text, 1, size, file) == size ? 1 : 0;
}

} // namespace

uint8_t TXTFileWrite(const char *text, const char *name) {
  if (text == nullptr || name == nullptr) {
    REASONSet("TXTFileWrite: %s", text == nullptr ? "no text" : "no file name");
    return 0;
  }
  // The cast only fits the callback's void pointer; WriteText never modifies the text.
  return SAVEFile(name, WriteText, const_cast<char *>(text));
}
