// A program run as a child process that a test can signal and wait for: its standard input is
// /dev/null, its standard output and error go to files the test names, settings may be added
// to its environment, and every wait has a deadline, so a child that hangs fails the test
// instead of holding it. RunProcess below runs one to its end, as a person runs a program:
//
//   ProcessRun run = RunProcess({"build/examples/keys"}, {"VORN_PICTURE=keys.ppm"}, 60);
//   EXPECT_TRUE(run.ended); EXPECT_EQ(run.status, 0);
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

struct ChildProcess {
  pid_t pid = -1;

  // Starts ARGS[0] (a bare name is looked up on PATH) with ARGS (once the child before it has
  // ended), standard output into OUT and standard error into ERR (files made or truncated; ""
  // for /dev/null), with the settings ENV ("NAME=value") added to its environment. False when
  // it could not be started.
  bool Start(const std::vector<std::string> &args, const std::string &out, const std::string &err,
             const std::vector<std::string> &env = {}) {
    if (args.empty()) return false;
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    ended = false;
    raw = 0;
    // What the test has buffered is written before the child could write it a second time.
    std::fflush(nullptr);
    pid = ::fork();
    if (pid == 0) {
      const int in = ::open("/dev/null", O_RDONLY);
      const int o = ::open(out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = ::open(err.empty() ? "/dev/null" : err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || o < 0 || e < 0) ::_exit(126);
      ::dup2(in, 0);
      ::dup2(o, 1);
      ::dup2(e, 2);
      for (const std::string &setting : env) ::putenv(::strdup(setting.c_str()));
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    return pid > 0;
  }

  // Waits until CONDITION holds or the child ends, for at most SECONDS. True when CONDITION
  // held; the child is left running.
  template <typename Condition>
  bool WaitUntil(Condition condition, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return true;
      int status;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        ended = true;
        raw = status;
        return condition();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  // Waits for the child to end, for at most SECONDS, then kills it. Its exit status (0 to
  // 255), 128 + N when signal N ended it, or -1 when it had to be killed.
  int Wait(double seconds) {
    if (!ended) WaitUntil([] { return false; }, seconds);
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &raw, 0);
      ended = true;
      return -1;
    }
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    return WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
  }

  // True when the child ended by a signal rather than by exiting.
  bool Signalled() const { return ended && WIFSIGNALED(raw); }

  ~ChildProcess() {
    if (pid > 0 && !ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &raw, 0);
    }
  }

private:
  bool ended = false;
  int raw = 0;
};

struct ProcessRun {
  bool ended = false; // it ended by itself before the deadline
  int status = -1;    // its exit status, 0 to 255; -1 when a signal ended it or it was killed
  std::string said;   // what it wrote on standard error
};

// Runs ARGS with the settings ENV added to its environment until it ends, for at most SECONDS
// (it is killed then), and keeps what it wrote on standard error.
inline ProcessRun RunProcess(const std::vector<std::string> &args, const std::vector<std::string> &env,
                             int seconds) {
  ProcessRun run;
  // What it says goes to a file of its own, read once it has ended.
  std::string said = (std::filesystem::temp_directory_path() / "vorn4019-process-stderr.XXXXXX").string();
  const int saidfd = ::mkstemp(said.data());
  if (saidfd < 0) return run;
  ::close(saidfd);
  ChildProcess child;
  if (child.Start(args, "", said, env)) {
    const int status = child.Wait(seconds);
    run.ended = status != -1;
    run.status = child.Signalled() ? -1 : status;
  }
  std::FILE *file = std::fopen(said.c_str(), "rb");
  char chunk[256];
  for (size_t n; file != nullptr && (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
    run.said.append(chunk, n);
  if (file != nullptr) std::fclose(file);
  ::unlink(said.c_str());
  return run;
}
