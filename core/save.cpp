#include "core/save.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/reason.h"

namespace {

// Links followed before a name is taken for a loop, as the system's own limit does.
constexpr int kMostLinks = 40;
// Temporary names tried before giving up on a folder.
constexpr int kMostTries = 100;
// The most of a file's own name a temporary's name repeats: with the dot and the tail, well
// within the 255 bytes a name may have.
constexpr size_t kLongestBase = 200;

std::atomic<uint32_t> made{0};

// Names are built in the C heap, never with an allocation that throws: a save that runs out
// of memory fails with its reason like any other.
char *Join(const char *first, size_t firstlength, const char *second) {
  const size_t size = firstlength + std::strlen(second) + 1;
  auto *text = static_cast<char *>(std::malloc(size));
  if (text == nullptr) return nullptr;
  std::memcpy(text, first, firstlength);
  std::memcpy(text + firstlength, second, size - firstlength);
  return text;
}

// The length of PATH's folder part with its slash ("a/b" gives 2, "b" 0).
size_t FolderLength(const char *path) {
  const char *slash = std::strrchr(path, '/');
  return slash == nullptr ? 0 : static_cast<size_t>(slash - path) + 1;
}

// Where NAME's bytes go, in a new string: NAME itself, or the file at the end of its chain of
// symbolic links (which need not exist yet). Null, with the reason, for a loop, an unreadable
// link or no memory.
char *Resolve(const char *name) {
  char *target = ::strdup(name);
  for (int links = 0; target != nullptr && links < kMostLinks; links++) {
    struct stat status;
    if (::lstat(target, &status) != 0 || !S_ISLNK(status.st_mode)) return target;
    char link[4096];
    const ssize_t length = ::readlink(target, link, sizeof link - 1);
    if (length < 0) {
      REASONSetSystem(errno, "%s", name);
      std::free(target);
      return nullptr;
    }
    link[length] = '\0';
    char *next = link[0] == '/' ? ::strdup(link) : Join(target, FolderLength(target), link);
    std::free(target);
    target = next;
  }
  REASONSetSystem(target == nullptr ? ENOMEM : ELOOP, "%s", name);
  std::free(target);
  return nullptr;
}

void Fail(int error, const char *name) {
  if (error == 0) {
    REASONSet("%s: a write failed", name);
  } else {
    REASONSetSystem(error, "%s", name);
  }
}

void Release(SAVEFILE *save) {
  std::free(save->name);
  std::free(save->temporary);
  std::free(save->target);
  std::free(save);
}

// A record for NAME writing into FILE: the temporary TEMPORARY renamed to TARGET, or TARGET
// itself when TEMPORARY is null. Takes both strings; null, everything released and the
// temporary removed, when it cannot be allocated.
SAVEFILE *Make(const char *name, std::FILE *file, char *temporary, char *target) {
  auto *save = static_cast<SAVEFILE *>(std::calloc(1, sizeof(SAVEFILE)));
  char *copy = ::strdup(name);
  if (save == nullptr || copy == nullptr) {
    std::fclose(file);
    if (temporary != nullptr) ::unlink(temporary);
    std::free(save);
    std::free(copy);
    std::free(temporary);
    std::free(target);
    REASONSetSystem(ENOMEM, "%s", name);
    return nullptr;
  }
  *save = SAVEFILE{file, copy, temporary, target};
  return save;
}

// A new temporary beside TARGET, made with the permissions a new file gets (so the umask
// applies): its descriptor, and its name in *TEMPORARY; -1 with errno when none can be made.
int MakeTemporary(const char *target, char **temporary) {
  const size_t folder = FolderLength(target);
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < kMostTries; tries++) {
    char tail[64];
    std::snprintf(tail, sizeof tail, ".%ld-%u.tmp", static_cast<long>(::getpid()), made.fetch_add(1));
    // FOLDER/.BASE.PID-N.tmp, BASE cut so that a name the folder takes still fits with the rest.
    char *base = Join(".", 1, target + folder);
    char *hidden = base == nullptr ? nullptr : Join(base, std::min(std::strlen(base), kLongestBase), tail);
    std::free(base);
    *temporary = hidden == nullptr ? nullptr : Join(target, folder, hidden);
    std::free(hidden);
    if (*temporary == nullptr) {
      errno = ENOMEM;
      return -1;
    }
    fd = ::open(*temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) break;
    const int error = errno;
    std::free(*temporary);
    *temporary = nullptr;
    errno = error;
    if (error != EEXIST) break;
  }
  return fd;
}

} // namespace

SAVEFILE *SAVEOpen(const char *name) {
  if (name == nullptr) {
    REASONSet("SAVEFile: no file name");
    return nullptr;
  }
  char *target = Resolve(name);
  if (target == nullptr) return nullptr;
  struct stat old;
  const bool exists = ::stat(target, &old) == 0;
  int refused = 0;
  if (!exists && errno != ENOENT) refused = errno;
  if (exists && S_ISDIR(old.st_mode)) refused = EISDIR;
  if (exists && S_ISREG(old.st_mode) && ::access(target, W_OK) != 0) {
    // A file its owner made read-only stays protected, as it was when it was opened for writing.
    refused = errno;
  }
  if (refused != 0) {
    std::free(target);
    Fail(refused, name);
    return nullptr;
  }
  if (exists && !S_ISREG(old.st_mode)) {
    // A device, a FIFO, a terminal: written as it is, never replaced or removed.
    std::FILE *file = std::fopen(name, "wb");
    if (file == nullptr) {
      std::free(target);
      Fail(errno, name);
      return nullptr;
    }
    return Make(name, file, nullptr, target);
  }
  char *temporary = nullptr;
  const int fd = MakeTemporary(target, &temporary);
  if (fd < 0) {
    std::free(target);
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
    ::unlink(temporary);
    std::free(temporary);
    std::free(target);
    Fail(error, name);
    return nullptr;
  }
  return Make(name, file, temporary, target);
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
