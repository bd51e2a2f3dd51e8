#include "tools/record/output.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "raster/bytemap.h"
#include "raster/img.h"
#include "tools/record/wav.h"

const char OUTPUT_PROGRAM[] = "vorn4019-record";

namespace {

namespace fs = std::filesystem;

void (*before)(void) = nullptr;

// Keeps the file that WRITTEN says was written whole; else removes it and says why, with ERROR
// the errno value the writer left.
uint8_t Finish(uint8_t written, int error, const char *name) {
  return written ? 1 : OUTPUTFail(name, error);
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

uint8_t OUTPUTFail(const char *name, int error) {
  Say(name, error);
  // A folder of that name (the open failed on it) is not this run's to remove.
  struct stat info;
  if (stat(name, &info) == 0 && S_ISREG(info.st_mode)) std::remove(name);
  return 0;
}

uint8_t OUTPUTSavePPM(const IMG *image, const char *name) {
  if (!OUTPUTWritable(name)) return 0;
  errno = 0;
  const uint8_t written = IMGSavePPM(image, name);
  return Finish(written, errno, name);
}

uint8_t OUTPUTSavePGM(const BYTEMAP *map, const char *name) {
  if (!OUTPUTWritable(name)) return 0;
  errno = 0;
  const uint8_t written = BYTEMAPSavePGM(map, name);
  return Finish(written, errno, name);
}

uint8_t OUTPUTSaveBytes(const void *data, size_t size, const char *name) {
  if (!OUTPUTWritable(name)) return 0;
  errno = 0;
  std::FILE *file = std::fopen(name, "wb");
  if (file == nullptr) return OUTPUTFail(name, errno);
  uint8_t written = std::fwrite(data, 1, size, file) == size;
  int error = errno;
  if (std::fclose(file) != 0) {
    if (written) error = errno;
    written = 0;
  }
  return Finish(written, error, name);
}

uint8_t OUTPUTSaveWAV(const SAMPLE *sample, const char *name) {
  if (!OUTPUTWritable(name)) return 0;
  errno = 0;
  const uint8_t written = WAVSaveSAMPLE(sample, name);
  return Finish(written, errno, name);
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

void OUTPUTUnmakeFolder(const char *dir, int32_t levels) {
  fs::path folder = Folder(dir);
  for (int32_t i = 0; i < levels && !folder.empty(); i++) {
    std::error_code error;
    if (!fs::is_directory(folder, error) || !fs::is_empty(folder, error)) return;
    fs::remove(folder, error);
    folder = folder.parent_path();
  }
}
