#include "core/save.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

void Fail(int error, const char *name) {
  if (error == 0) {
    REASONSet("%s: a write failed", name);
  } else {
    REASONSetSystem(error, "%s", name);
  }
}

char *Own(const std::string &text) {
  return ::strdup(text.c_str());
}

void Release(SAVEFILE *save) {
  std::free(save->name);
  std::free(save->temporary);
  std::free(save->target);
  std::free(save);
}

// A record for NAME writing into FILE (the temporary TEMPORARY renamed to TARGET, or directly
// when TEMPORARY is empty); null when it cannot be allocated.
SAVEFILE *Make(const char *name, std::FILE *file, const std::string &temporary, const std::string &target) {
  auto *save = static_cast<SAVEFILE *>(std::calloc(1, sizeof(SAVEFILE)));
  if (save == nullptr) return nullptr;
  save->file = file;
  save->name = ::strdup(name);
  save->target = Own(target);
  save->temporary = temporary.empty() ? nullptr : Own(temporary);
  if (save->name == nullptr || save->target == nullptr ||
      (!temporary.empty() && save->temporary == nullptr)) {
    Release(save);
    return nullptr;
  }
  return save;
}

// Gives up a save that could not be recorded: the stream closed, the temporary removed.
SAVEFILE *Abandon(const char *name, std::FILE *file, const std::string &temporary) {
  std::fclose(file);
  if (!temporary.empty()) ::unlink(temporary.c_str());
  REASONSetSystem(ENOMEM, "%s", name);
  return nullptr;
}

} // namespace

SAVEFILE *SAVEOpen(const char *name) {
  if (name == nullptr) {
    REASONSet("SAVEFile: no file name");
    return nullptr;
  }
  std::string target;
  if (!Resolve(name, target)) return nullptr;
  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) {
    Fail(errno, name);
    return nullptr;
  }
  if (exists && S_ISDIR(old.st_mode)) {
    Fail(EISDIR, name);
    return nullptr;
  }
  if (exists && !S_ISREG(old.st_mode)) {
    // A device, a FIFO, a terminal: written as it is, never replaced or removed.
    std::FILE *file = std::fopen(name, "wb");
    if (file == nullptr) {
      Fail(errno, name);
      return nullptr;
    }
    SAVEFILE *save = Make(name, file, "", target);
    return save != nullptr ? save : Abandon(name, file, "");
  }
  // A file its owner made read-only stays protected, as it was when it was opened for writing.
  if (exists && ::access(target.c_str(), W_OK) != 0) {
    Fail(errno, name);
    return nullptr;
  }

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
    return nullptr;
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
    Fail(error, name);
    return nullptr;
  }
  SAVEFILE *save = Make(name, file, temporary, target);
  return save != nullptr ? save : Abandon(name, file, temporary);
}

uint8_t SAVEClose(SAVEFILE **save, uint8_t written) {
  if (save == nullptr || *save == nullptr) {
    REASONSet("SAVEClose: no save");
    return 0;
  }
  SAVEFILE *s = *save;
  *save = nullptr;
  int error = written ? 0 : errno;
  uint8_t ok = written;
  if (ok) {
    errno = 0;
    ok = std::fflush(s->file) == 0 && !std::ferror(s->file);
    if (!ok) error = errno;
  }
  errno = 0;
  if (std::fclose(s->file) != 0 && ok) {
    ok = 0;
    error = errno;
  }
  if (ok && s->temporary != nullptr && ::rename(s->temporary, s->target) != 0) {
    ok = 0;
    error = errno;
  }
  if (!ok) {
    if (s->temporary != nullptr) ::unlink(s->temporary);
    Fail(error, s->name);
  }
  Release(s);
  return ok;
}

uint8_t SAVEFile(const char *name, SAVEWriter write, void *context) {
  if (write == nullptr) {
    REASONSet("SAVEFile: no writer");
    return 0;
  }
  SAVEFILE *save = SAVEOpen(name);
  if (save == nullptr) return 0;
  errno = 0;
  const uint8_t written = write(save->file, context);
  return SAVEClose(&save, written);
}
