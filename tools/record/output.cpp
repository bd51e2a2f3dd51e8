#include "tools/record/output.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "audio/wav.h"
#include "core/save.h"
#include "raster/bytemap.h"
#include "raster/img.h"
#include "tools/record/interrupt.h"
#include "tools/record/pngfile.h"

const char OUTPUT_PROGRAM[] = "vorn4019-record";

namespace {

namespace fs = std::filesystem;

void (*before)(void) = nullptr;

// Keeps the file that WRITTEN says was written whole; else says why, with ERROR the errno value
// the writer left. The library's writers leave nothing of a failed file, and an old file whole.
uint8_t Finish(uint8_t written, int error, const char *name) {
  return written ? 1 : OUTPUTFail(name, error);
}

// Writes WHAT to NAME with one of the library's writers, which leaves errno saying why it failed.
template <typename Thing>
uint8_t SaveWith(uint8_t (*writer)(const Thing *, const char *), const Thing *what, const char *name) {
  if (!OUTPUTWritable(name)) return 0;
  errno = 0;
  const uint8_t written = writer(what, name);
  return Finish(written, errno, name);
}

// DIR without a trailing separator, so that its parent is the folder above it. Dots stay, as
// the system reads them ("a/../b" needs a folder a).
fs::path Folder(const char *dir) {
  fs::path path = dir;
  while (!path.has_filename() && path.has_parent_path() && path != path.root_path())
    path = path.parent_path();
  return path;
}

uint8_t RefuseFolder(const char *dir, const char *reason) {
  if (before != nullptr) before();
  std::fprintf(stderr, "%s: cannot make the folder %s: %s\n", OUTPUT_PROGRAM, dir, reason);
  return 0;
}

uint8_t Say(const char *name, int error) {
  if (before != nullptr) before();
  std::fprintf(stderr, "%s: cannot write %s: %s\n", OUTPUT_PROGRAM, name,
               error != 0 ? std::strerror(error) : "the write failed");
  return 0;
}

} // namespace

void OUTPUTBeforeSaying(void (*hook)(void)) {
  before = hook;
}

uint8_t OUTPUTWritable(const char *name) {
  if (name == nullptr) return 0;
  if (access(name, F_OK) != 0 || access(name, W_OK) == 0) return 1;
  return Say(name, errno);
}

void OUTPUTSay(const char *format, ...) {
  if (before != nullptr) before();
  std::fprintf(stderr, "%s: ", OUTPUT_PROGRAM);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
}

uint8_t OUTPUTFail(const char *name, int error) {
  // The broken pipe this write got is its failure; the signal that came with it asks nothing.
  if (error == EPIPE) INTERRUPTForget(SIGPIPE);
  // A write that a signal cut short is the run's end, which the run says itself.
  if (error != EINTR || INTERRUPTSignal() == 0) Say(name, error);
  // Nothing to remove: every file is saved through a temporary beside it (core/save.h), so a
  // failed one left nothing, and an old file of its name is as it was.
  return 0;
}

uint8_t OUTPUTSavePPM(const IMG *image, const char *name) {
  return SaveWith(IMGSavePPM, image, name);
}

uint8_t OUTPUTSavePGM(const BYTEMAP *map, const char *name) {
  return SaveWith(BYTEMAPSavePGM, map, name);
}

uint8_t OUTPUTSavePNG(const IMG *image, const char *name) {
  return SaveWith(PNGFILESaveIMG, image, name);
}

uint8_t OUTPUTSavePNGGrey(const BYTEMAP *map, const char *name) {
  return SaveWith(PNGFILESaveBYTEMAP, map, name);
}

uint8_t OUTPUTSaveBytes(const void *data, size_t size, const char *name) {
  if (!OUTPUTWritable(name)) return 0;
  struct Bytes {
    const void *data;
    size_t size;
    static uint8_t Write(std::FILE *file, void *context) {
      const auto *bytes = static_cast<const Bytes *>(context);
      return std::fwrite(bytes->data, 1, bytes->size, file) == bytes->size ? 1 : 0;
    }
  } bytes = {data, size};
  errno = 0;
  const uint8_t written = SAVEFile(name, Bytes::Write, &bytes);
  return Finish(written, errno, name);
}

uint8_t OUTPUTSaveWAV(const SAMPLE *sample, const char *name) {
  return SaveWith(WAVSaveSAMPLE, sample, name);
}

uint8_t OUTPUTCanMakeFolder(const char *dir) {
  const fs::path folder = Folder(dir);
  std::error_code error;
  fs::path existing = folder;
  while (!existing.empty() && !fs::exists(existing, error)) {
    if (error) return RefuseFolder(dir, error.message().c_str());
    existing = existing.parent_path();
  }
  if (existing.empty()) existing = ".";
  if (!fs::is_directory(existing, error)) {
    return RefuseFolder(dir, existing == folder ? "a file of that name is in the way"
                                                : (existing.string() + " is a file, not a folder").c_str());
  }
  if (access(existing.c_str(), W_OK | X_OK) != 0) {
    const std::string reason =
        existing == folder ? std::strerror(errno) : existing.string() + ": " + std::strerror(errno);
    return RefuseFolder(dir, reason.c_str());
  }
  return 1;
}

int32_t OUTPUTMakeFolder(const char *dir) {
  const fs::path folder = Folder(dir);
  std::error_code error;
  int32_t levels = 0;
  for (fs::path p = folder; !p.empty() && !fs::exists(p, error); p = p.parent_path()) levels++;
  fs::create_directories(folder, error);
  if (!error && fs::is_directory(folder, error)) return levels;
  RefuseFolder(dir, error ? error.message().c_str() : "a file of that name is in the way");
  OUTPUTUnmakeFolder(dir, levels);
  return -1;
}

uint8_t OUTPUTIsRunFile(const char *name) {
  if (name == nullptr) return 0;
  const bool frame = std::strncmp(name, "frame-", 6) == 0;
  if (!frame && std::strncmp(name, "grid-", 5) != 0) return 0;
  const char *digits = name + (frame ? 6 : 5);
  for (int i = 0; i < 6; i++) {
    if (digits[i] < '0' || digits[i] > '9') return 0;
  }
  const char *suffix = digits + 6;
  return std::strcmp(suffix, ".png") == 0 || std::strcmp(suffix, frame ? ".ppm" : ".pgm") == 0;
}

namespace {

// The plain files of a run's names in DIR, sorted; empty when DIR cannot be listed.
std::vector<fs::path> RunFiles(const char *dir) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::directory_iterator e(Folder(dir), error), end; !error && e != end; e.increment(error)) {
    if (e->is_regular_file(error) && OUTPUTIsRunFile(e->path().filename().c_str()))
      files.push_back(e->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

} // namespace

int32_t OUTPUTCountRunFiles(const char *dir, char *first, int32_t size) {
  const std::vector<fs::path> files = RunFiles(dir);
  if (!files.empty() && first != nullptr && size > 0)
    std::snprintf(first, static_cast<size_t>(size), "%s", files[0].filename().c_str());
  return static_cast<int32_t>(files.size());
}

int32_t OUTPUTRemoveRunFiles(const char *dir) {
  int32_t removed = 0;
  for (const fs::path &file : RunFiles(dir)) {
    if (std::remove(file.c_str()) != 0) {
      OUTPUTSay("cannot remove %s: %s", file.c_str(), std::strerror(errno));
      return -1;
    }
    removed++;
  }
  return removed;
}

void OUTPUTUnmakeFolder(const char *dir, int32_t levels) {
  fs::path folder = Folder(dir);
  for (int32_t i = 0; i < levels && !folder.empty(); i++) {
    std::error_code error;
    if (!fs::is_directory(folder, error) || !fs::is_empty(folder, error)) return;
    fs::remove(folder, error);
    folder = folder.parent_path();
  }
}
