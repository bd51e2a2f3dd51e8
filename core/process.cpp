/*
 * Fills whichever standard descriptors are closed and keeps a file-wide record of them, which must
 * be made before PROCESSPut can refuse such a stream with EBADF.
 */
#include "core/process.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

uint8_t closed[3] = {0, 0, 0};

} // namespace

uint8_t PROCESSOpenStandard(void) {
  for (int fd = 0; fd < 3; fd++) {
    // Only EBADF means the descriptor is closed; after another fcntl error it is left alone.
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is taken: the descriptors below this one are open already.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened < 0) return 0;
    if (opened != fd) {
      const bool moved = dup2(opened, fd) == fd;
      close(opened);
      if (!moved) return 0;
    }
    closed[fd] = 1;
  }
  return 1;
}

uint8_t PROCESSWasClosed(int32_t fd) {
  return fd >= 0 && fd < 3 ? closed[fd] : 0;
}

uint8_t PROCESSPut(std::FILE *stream, const char *text) {
  if (stream == nullptr || text == nullptr) return 0;
  const int fd = fileno(stream);
  if (fd >= 0 && fd < 3 && closed[fd]) {
    errno = EBADF;
    return 0;
  }
  // Cleared so that a failure that sets no code can be told apart below and reported as EIO.
  errno = 0;
  const bool put = std::fputs(text, stream) >= 0;
  // Buffered bytes may fail only here, so a successful fputs alone proves nothing.
  const bool flushed = std::fflush(stream) == 0;
  if (put && flushed && !std::ferror(stream)) return 1;
  if (errno == 0) errno = EIO;
  return 0;
}

int PROCESSAnswer(const char *program, const char *text) {
  if (PROCESSPut(stdout, text)) return 0;
  std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program, std::strerror(errno));
  return 1;
}
