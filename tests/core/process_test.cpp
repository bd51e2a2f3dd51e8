// PROCESS: what a program started with its standard descriptors closed finds once it has
// called PROCESSOpenStandard, checked in a child process that closes them first.
#include "core/process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs CHECK in a child whose descriptors in CLOSE (a bit per descriptor 0 to 2) are closed;
// CHECK returns 0 when all is well or the number of the first thing wrong. That number, or -1
// when the child did not end normally.
template <typename Check>
int InChild(int close, Check check) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    for (int fd = 0; fd < 3; fd++) {
      if (close & (1 << fd)) ::close(fd);
    }
    _exit(check());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(Process, ClosedStandardDescriptorsAreOpenedOnDevNull) {
  for (int close = 0; close < 8; close++) {
    SCOPED_TRACE("closed: " + std::to_string(close));
    const int wrong = InChild(close, [close] {
      if (!PROCESSOpenStandard()) return 1;
      struct stat null, info;
      if (stat("/dev/null", &null) != 0) return 2;
      for (int fd = 0; fd < 3; fd++) {
        const bool was = (close & (1 << fd)) != 0;
        if (PROCESSWasClosed(fd) != (was ? 1 : 0)) return 10 + fd;
        if (fstat(fd, &info) != 0) return 20 + fd;
        if (was && info.st_rdev != null.st_rdev) return 30 + fd;
        // Opened the way it is used: 0 for reading, 1 and 2 for writing.
        const int mode = fcntl(fd, F_GETFL) & O_ACCMODE;
        if (was && mode != (fd == 0 ? O_RDONLY : O_WRONLY)) return 40 + fd;
      }
      // The next file is not one of them.
      const int file = open("/dev/null", O_RDONLY);
      if (file < 3) return 50;
      // An answer meant for a standard output that was closed is a failure, not a write into
      // /dev/null; an open one takes it.
      errno = 0;
      const uint8_t put = PROCESSPut(stdout, "answer\n");
      if ((close & 2) != 0 && (put != 0 || errno != EBADF)) return 60;
      if ((close & 2) == 0 && put != 1) return 61;
      return 0;
    });
    EXPECT_EQ(wrong, 0);
  }
}

TEST(Process, AnAnswerThatCannotBeWrittenIsSaidOnStandardError) {
  // Standard output on a full device: status 1; on a pipe: 0.
  int said[2];
  ASSERT_EQ(pipe(said), 0);
  const int status = InChild(0, [&said] {
    const int full = open("/dev/full", O_WRONLY);
    if (full < 0 || dup2(full, 1) != 1 || dup2(said[1], 2) != 2) return 99;
    return PROCESSAnswer("prog", "usage: prog\n");
  });
  ::close(said[1]);
  char text[256] = "";
  const ssize_t n = read(said[0], text, sizeof text - 1);
  ::close(said[0]);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(std::string(text, n > 0 ? static_cast<size_t>(n) : 0),
            "prog: cannot write to standard output: No space left on device\n");
  EXPECT_EQ(PROCESSPut(nullptr, "x"), 0);
}

} // namespace
