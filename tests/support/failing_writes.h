// Writes that fail from a chosen byte on, for the tests of every writer: a file-size limit for
// the writers that open a file by name, a stream of memory for those that write to the caller's
// stream. Neither needs a mount or root.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// What a body run under a file-size limit gave: its result (0 to 255, or -1 when the child did
// not end normally) and what it printed on standard output.
struct LimitedRun {
  int result = -1;
  std::string printed;
};

// Runs BODY (returning 0 to 255) in a child process whose files cannot grow beyond LIMIT bytes.
// SIGXFSZ is ignored there, so a write beyond the limit fails with EFBIG instead of ending the
// child, as on a full disk. The child's standard output goes through a pipe, which the limit
// does not touch.
template <typename Body>
LimitedRun WithFileSizeLimit(uint64_t limit, Body body) {
  LimitedRun run;
  int out[2];
  if (::pipe(out) != 0) return run;
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    ::dup2(out[1], STDOUT_FILENO);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit size = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    int result = ::setrlimit(RLIMIT_FSIZE, &size) == 0 ? body() : 255;
    std::fflush(stdout);
    ::_exit(result);
  }
  ::close(out[1]);
  char chunk[256];
  for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;) run.printed.append(chunk, size_t(n));
  ::close(out[0]);
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
    run.result = WEXITSTATUS(status);
  return run;
}

// A memory stream (fopencookie) that takes the first LIMIT bytes written to it and fails every
// write from there on, as a full disk does; what it took is in `bytes`.
struct FailingSink {
  size_t limit;
  std::vector<uint8_t> bytes;

  static ssize_t Write(void *cookie, const char *data, size_t size) {
    auto *sink = static_cast<FailingSink *>(cookie);
    size_t room = sink->limit - sink->bytes.size();
    size_t take = size < room ? size : room;
    sink->bytes.insert(sink->bytes.end(), data, data + take);
    return take == 0 && size > 0 ? -1 : static_cast<ssize_t>(take);
  }

  // A new write-only stream into this sink; the caller closes it with std::fclose.
  std::FILE *Open() {
    cookie_io_functions_t functions = {nullptr, Write, nullptr, nullptr};
    return ::fopencookie(this, "wb", functions);
  }
};

// Runs the shell command COMMAND under a file-size limit of LIMIT bytes, as above: its standard
// error is what `printed` holds, its standard input and output are /dev/null, and `result` is
// its exit status.
inline LimitedRun CommandWithFileSizeLimit(uint64_t limit, const std::string &command) {
  return WithFileSizeLimit(limit, [&command] {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(STDOUT_FILENO, STDERR_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDIN_FILENO);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
    return 127;
  });
}

// Runs BODY under a file-size limit as WithFileSizeLimit does, with what it prints on standard
// error in `printed` instead.
template <typename Body>
LimitedRun WithFileSizeLimitSayingOnStderr(uint64_t limit, Body body) {
  return WithFileSizeLimit(limit, [&body] {
    ::dup2(STDOUT_FILENO, STDERR_FILENO);
    return body();
  });
}
