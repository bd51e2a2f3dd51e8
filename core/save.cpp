#include "core/save.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/reason.h"

namespace {

// Links followed before a name is taken for a loop, as the system's own limit does.
constexpr int kMostLinks = 40;
// Temporary names tried before giving up on a folder.
constexpr int kMostTries = 100;

std::atomic<uint32_t> made{0};

std::string FolderOf(const std::string &path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string &path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where NAME's bytes go: NAME itself, or the file at the end of its chain of symbolic links
// (which need not exist yet). False, with the reason, for a loop or an unreadable link.
bool Resolve(const char *name, std::string &target) {
  target = name;
  for (int links = 0; links < kMostLinks; links++) {
    struct stat status;
    if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
    char link[4096];
    const ssize_t length = ::readlink(target.c_str(), link, sizeof link - 1);
    if (length < 0) {
      REASONSetSystem(errno, "%s", name);
      return false;
    }
    link[length] = '\0';
    target = link[0] == '/' ? std::string(link) : FolderOf(target) + "/" + link;
  }
  REASONSetSystem(ELOOP, "%s", name);
  return false;
}

// Runs WRITE over FILE and closes it; 0 with ERROR the system's code (0 when it gave none)
// when a write or the close failed.
uint8_t WriteAndClose(std::FILE *file, SAVEWriter write, void *context, int &error) {
  errno = 0;
  uint8_t ok = write(file, context);
  if (ok) ok = std::fflush(file) == 0 && !std::ferror(file);
  error = ok ? 0 : errno;
  errno = 0;
  if (std::fclose(file) != 0 && ok) {
    ok = 0;
    error = errno;
  }
  return ok;
}

uint8_t Fail(int error, const char *name) {
  if (error == 0) {
    REASONSet("%s: a write failed", name);
  } else {
    REASONSetSystem(error, "%s", name);
  }
  return 0;
}

// Writes a name that is no regular file straight into it, never removing it.
uint8_t SaveDirectly(const char *name, SAVEWriter write, void *context) {
  std::FILE *file = std::fopen(name, "wb");
  if (file == nullptr) return Fail(errno, name);
  int error = 0;
  return WriteAndClose(file, write, context, error) ? 1 : Fail(error, name);
}

} // namespace

uint8_t SAVEFile(const char *name, SAVEWriter write, void *context) {
  if (name == nullptr || write == nullptr) {
    REASONSet("SAVEFile: %s", name == nullptr ? "no file name" : "no writer");
    return 0;
  }
  std::string target;
  if (!Resolve(name, target)) return 0;
  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return Fail(errno, name);
  if (exists && S_ISDIR(old.st_mode)) return Fail(EISDIR, name);
  if (exists && !S_ISREG(old.st_mode)) return SaveDirectly(name, write, context);
  // A file its owner made read-only stays protected, as it was when it was opened for writing.
  if (exists && ::access(target.c_str(), W_OK) != 0) return Fail(errno, name);

  // The temporary is made with the permissions a new file gets, so that the umask applies.
  const std::string folder = FolderOf(target);
  std::string temporary;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < kMostTries; tries++) {
    temporary = folder + "/." + BaseOf(target) + "." + std::to_string(::getpid()) + "-" +
                std::to_string(made.fetch_add(1)) + ".tmp";
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    REASONSetSystem(errno, "%s: cannot make a temporary file beside it", name);
    return 0;
  }
  if (exists) {
    // The owner may be out of reach (not root); the permissions are not.
    [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);
    ::fchmod(fd, old.st_mode & 07777);
  }
  std::FILE *file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    return Fail(error, name);
  }
  int error = 0;
  if (!WriteAndClose(file, write, context, error)) {
    ::unlink(temporary.c_str());
    return Fail(error, name);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    error = errno;
    ::unlink(temporary.c_str());
    return Fail(error, name);
  }
  return 1;
}
