// A program run as a person runs it, for the tests of programs: its arguments, a few settings
// added to the environment, and a deadline by which it must have ended (it is killed after).
//
//   ProcessRun run = RunProcess({"build/examples/keys"}, {"VORN_PICTURE=keys.ppm"}, 60);
//   EXPECT_TRUE(run.ended); EXPECT_EQ(run.status, 0);
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

struct ProcessRun {
  bool ended = false; // it ended by itself before the deadline
  int status = -1;    // its exit status, 0 to 255; -1 when a signal ended it or it was killed
  std::string said;   // what it wrote on standard error
};

inline ProcessRun RunProcess(const std::vector<std::string> &args, const std::vector<std::string> &env,
                             int seconds) {
  ProcessRun run;
  // What it says goes to a file of its own, read once it has ended.
  std::string said = (std::filesystem::temp_directory_path() / "vorn4019-process-stderr.XXXXXX").string();
  const int saidfd = ::mkstemp(said.data());
  if (saidfd < 0 || args.empty()) return run;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(saidfd, STDERR_FILENO);
    for (const std::string &setting : env) ::putenv(::strdup(setting.c_str()));
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data()); // a bare name is looked up on PATH
    ::_exit(127);
  }
  // The end is what is awaited: looked for every few milliseconds until the deadline.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  bool killed = child <= 0;
  while (!killed && ::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      killed = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!killed) {
    run.ended = true;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  char chunk[256];
  ::lseek(saidfd, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(saidfd, chunk, sizeof chunk)) > 0;) run.said.append(chunk, size_t(n));
  ::close(saidfd);
  ::unlink(said.c_str());
  return run;
}
