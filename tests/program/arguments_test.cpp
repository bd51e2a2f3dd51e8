// The demo's command line: what it answers, where, with which status, and that the demo itself,
// run without a display, answers --help, --version and a bad argument without trying a window.
#include "program/arguments.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "tests/support/failing_writes.h"

namespace {

// A stream into memory, read back as text.
struct Memory {
  char *data = nullptr;
  size_t size = 0;
  std::FILE *file = open_memstream(&data, &size);
  std::string Text() {
    std::fflush(file);
    return std::string(data, size);
  }
  ~Memory() {
    std::fclose(file);
    std::free(data);
  }
};

TEST(DemoArguments, HelpVersionAndAnythingElse) {
  const struct {
    std::vector<const char *> args;
    uint8_t run;
    int status;
    std::string out, err;
  } cases[] = {
      {{"vorn4019"}, 1, 0, "", ""},
      {{"vorn4019", "--help"}, 0, 0, PROGRAMHelp, ""},
      {{"vorn4019", "-h"}, 0, 0, PROGRAMHelp, ""},
      {{"vorn4019", "--version"}, 0, 0, "vorn4019 1.0.0\n", ""},
      {{"vorn4019", "--bogus"},
       0,
       2,
       "",
       "VORN4019: unknown argument '--bogus'; vorn4019 takes --help or --version only\n"},
      {{"vorn4019", ""},
       0,
       2,
       "",
       "VORN4019: unknown argument ''; vorn4019 takes --help or --version only\n"},
      {{"vorn4019", "--help", "x"},
       0,
       2,
       "",
       "VORN4019: unknown argument 'x'; vorn4019 takes --help or --version only\n"},
      {{"vorn4019", "--versions"},
       0,
       2,
       "",
       "VORN4019: unknown argument '--versions'; vorn4019 takes --help or --version only\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "no argument");
    Memory out, err;
    int status = -1;
    EXPECT_EQ(PROGRAMArguments(static_cast<int>(c.args.size()), c.args.data(), out.file, err.file, &status),
              c.run);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(out.Text(), c.out);
    EXPECT_EQ(err.Text(), c.err);
  }
  const std::string help = PROGRAMHelp;
  EXPECT_EQ(help.rfind("usage: vorn4019 [--help | --version]\n", 0), 0u);
  for (const char *part : {"ESC", "q, w, e", "space", "5, 6", "SDL12COMPAT_WINDOW_SCALING",
                           "SDL12COMPAT_SCALE_METHOD", "Exit status: 0", "1 the window", "2 an argument"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
}

// The demo run by the shell without a display, given 30 s to end (status 124 when it did not):
// its status and what it printed on each stream. ENVIRONMENT adds VAR=value words to its
// environment.
struct Answer {
  int status = -1;
  std::string out, err;
};
Answer RunDemo(const std::string &args, const std::string &environment = "") {
  const std::string dir = ::testing::TempDir();
  const std::string out = dir + "demo-out.txt", err = dir + "demo-err.txt";
  const std::string command =
      "timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " + environment +
      " " + std::string(VORN_DEMO) + " " + args + " </dev/null >" + out + " 2>" + err;
  Answer answer;
  const int raw = std::system(command.c_str());
  if (raw != -1 && WIFEXITED(raw)) answer.status = WEXITSTATUS(raw);
  for (auto [name, text] : {std::pair{out, &answer.out}, std::pair{err, &answer.err}}) {
    std::FILE *f = std::fopen(name.c_str(), "rb");
    char chunk[4096];
    for (size_t n; f != nullptr && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text->append(chunk, n);
    if (f != nullptr) std::fclose(f);
    std::remove(name.c_str());
  }
  return answer;
}

TEST(DemoArguments, TheDemoAnswersWithoutADisplay) {
  const Answer help = RunDemo("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, PROGRAMHelp);
  EXPECT_EQ(help.err, "");
  const Answer version = RunDemo("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vorn4019 1.0.0\n");
  const Answer bad = RunDemo("--bogus");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "VORN4019: unknown argument '--bogus'; vorn4019 takes --help or --version only\n");
  // Without arguments it goes on to the window, which it cannot open here. Reaching no display,
  // SDL falls back to its off-screen driver, whose EGL driver leaks and is unloaded before a
  // sanitized build's leak check: that check is off for this run, whose line is what is checked.
  const char *lsan = std::getenv("LSAN_OPTIONS");
  const Answer none =
      RunDemo("", "LSAN_OPTIONS='" + std::string(lsan != nullptr ? lsan : "") + ":detect_leaks=0'");
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "VORN4019: cannot open a 256x256 window: no DISPLAY set\n");
  // A picture run asked in the environment is not the demo's: it still never runs unseen.
  const std::string picture = ::testing::TempDir() + "demo-picture.ppm";
  const Answer asked = RunDemo("", "VORN_PICTURE=" + picture + " LSAN_OPTIONS='" +
                                       std::string(lsan != nullptr ? lsan : "") + ":detect_leaks=0'");
  EXPECT_EQ(asked.status, 1);
  EXPECT_EQ(asked.err, "VORN4019: cannot open a 256x256 window: no DISPLAY set\n");
  EXPECT_NE(std::remove(picture.c_str()), 0) << "a picture was written";
}

TEST(DemoArguments, AnAnswerThatCannotBeWrittenIsStatusOne) {
  // Into a stream that takes nothing: the status and the line say so, nothing else is said.
  for (const char *ask : {"--help", "--version"}) {
    SCOPED_TRACE(ask);
    FailingSink sink{0, {}};
    std::FILE *full = sink.Open();
    Memory err;
    const char *args[] = {"vorn4019", ask};
    int status = -1;
    EXPECT_EQ(PROGRAMArguments(2, args, full, err.file, &status), 0);
    std::fclose(full);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.Text().rfind("VORN4019: cannot write to standard output: ", 0), 0u) << err.Text();
    EXPECT_EQ(err.Text().find('\n'), err.Text().size() - 1) << err.Text();
  }
  // The demo itself, into a full device and into a standard output closed at its start.
  for (const char *into : {">/dev/full", ">&-"}) {
    SCOPED_TRACE(into);
    const std::string err = ::testing::TempDir() + "demo-full-err.txt";
    const std::string command = "timeout 30 " + std::string(VORN_DEMO) + " --help " + into + " 2>" + err;
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    std::FILE *f = std::fopen(err.c_str(), "rb");
    char line[160] = "";
    if (f != nullptr) {
      if (std::fgets(line, sizeof line, f) == nullptr) line[0] = 0;
      std::fclose(f);
    }
    std::remove(err.c_str());
    EXPECT_EQ(std::string(line), std::string("VORN4019: cannot write to standard output: ") +
                                     (into[1] == '/' ? "No space left on device" : "Bad file descriptor") +
                                     "\n");
  }
}

} // namespace
