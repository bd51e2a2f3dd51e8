#include "core/txt.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int32_t TXTMaxLineLength(const char *text) {
  if (text == nullptr) return 0;
  int32_t best = 0;
  int32_t run = 0;
  for (; *text != '\0'; text++) {
    if (*text == '\n') {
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
  if (name == nullptr) return -1;
  FILE *file = std::fopen(name, "rb");
  if (file == nullptr) return -1;
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  std::fclose(file);
  if (size < 0 || size > INT32_MAX - 1) return -1; // the read buffer needs size + 1 bytes
  return static_cast<int32_t>(size);
}

char *TXTFileRead(const char *name) {
  int32_t size = TXTFileSize(name);
  if (size < 0) return nullptr;
  auto *buffer = static_cast<char *>(std::calloc(static_cast<size_t>(size) + 1, 1));
  if (buffer == nullptr) return nullptr;
  FILE *file = std::fopen(name, "rb");
  if (file == nullptr) {
    std::free(buffer);
    return nullptr;
  }
  // A file that shrank since it was measured leaves the rest of the buffer zero.
  std::fread(buffer, 1, static_cast<size_t>(size), file);
  std::fclose(file);
  return buffer;
}

uint8_t TXTFileWrite(const char *text, const char *name) {
  if (text == nullptr || name == nullptr) return 0;
  FILE *file = std::fopen(name, "wb");
  if (file == nullptr) return 0;
  const size_t size = static_cast<size_t>(TXTLength(text));
  const bool written = std::fwrite(text, 1, size, file) == size;
  // The close writes what the stream still buffers, so its failure is a failed write too.
  const bool closed = std::fclose(file) == 0;
  return written && closed ? 1 : 0;
}
