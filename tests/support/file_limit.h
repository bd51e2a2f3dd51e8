// Runs code or a program in a child process whose files cannot grow past a given size, so that
// its writes start failing at a chosen byte: the way a full disk fails them, without a mount.
// SIGXFSZ is ignored in the child, so a write past the limit fails with EFBIG ("File too large")
// instead of ending the process.
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

struct LimitedRun {
  int status;      // the child's exit status; -1 when it did not exit normally
  std::string err; // what it wrote on standard error
};

// Runs BODY in a child whose files may hold at most LIMIT bytes; BODY's result is the child's
// exit status. Standard input and output are /dev/null, standard error is collected.
inline LimitedRun RunWithFileLimit(uint64_t limit, const std::function<int()> &body) {
  LimitedRun run = {-1, ""};
  int pipes[2];
  if (pipe(pipes) != 0) return run;
  const pid_t child = fork();
  if (child < 0) {
    close(pipes[0]);
    close(pipes[1]);
    return run;
  }
  if (child == 0) {
    close(pipes[0]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(pipes[1], 2);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit size = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(125);
    const int status = body();
    std::fflush(nullptr);
    _exit(status);
  }
  close(pipes[1]);
  char buffer[4096];
  ssize_t got;
  while ((got = read(pipes[0], buffer, sizeof buffer)) > 0) run.err.append(buffer, static_cast<size_t>(got));
  close(pipes[0]);
  int raw = 0;
  if (waitpid(child, &raw, 0) == child && WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  return run;
}

// Runs the shell command COMMAND the same way.
inline LimitedRun RunCommandWithFileLimit(uint64_t limit, const std::string &command) {
  return RunWithFileLimit(limit, [&command] {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
    return 127;
  });
}

// The last line of TEXT, without its line feed.
inline std::string LastLine(const std::string &text) {
  std::string line = text;
  if (!line.empty() && line.back() == '\n') line.pop_back();
  const size_t start = line.rfind('\n');
  return start == std::string::npos ? line : line.substr(start + 1);
}
