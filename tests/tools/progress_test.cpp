#include "tools/record/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A stream into memory, read back as text.
class Stream {
public:
  Stream() : file(open_memstream(&data, &size)) {}
  ~Stream() {
    if (file != nullptr) std::fclose(file);
    std::free(data);
  }
  std::string Text() {
    std::fflush(file);
    return std::string(data, size);
  }
  FILE *file;

private:
  char *data = nullptr;
  size_t size = 0;
};

TEST(Progress, TextSaysHowFarHowFastAndHowLong) {
  struct Case {
    int32_t frame, frames;
    uint64_t elapsed;
    const char *text;
  } cases[] = {
      {1, 10, 0, "frame 1 of 10 (10%)"},
      {50, 200, 2500000, "frame 50 of 200 (25%), 20 frames per second, 8 s left"},
      // Too young to say how long it has left, or at its end.
      {50, 200, 500000, "frame 50 of 200 (25%), 100 frames per second"},
      {1, 3, 1, "frame 1 of 3 (33%), 1000000 frames per second"},
      {50, 200, 999999, "frame 50 of 200 (25%), 50 frames per second"},
      {50, 200, 1000000, "frame 50 of 200 (25%), 50 frames per second, 3 s left"},
      {200, 200, 5000000, "frame 200 of 200 (100%), 40 frames per second"},
      // At 3700 frames per second a few thousand frames are 1 s or less: what is left shows as it is.
      {3700, 7400, 1000000, "frame 3700 of 7400 (50%), 3700 frames per second, 1 s left"},
      {3700, 37000, 1000000, "frame 3700 of 37000 (10%), 3700 frames per second, 9 s left"},
      {10, 1000, 1000000, "frame 10 of 1000 (1%), 10 frames per second, 1 min 39 s left"},
      {100, 999999, 1000000, "frame 100 of 999999 (0%), 100 frames per second, 2 h 46 min left"},
      {3, 7, 2000000, "frame 3 of 7 (42%), 1 frames per second, 3 s left"},           // 8/3 s, rounded up
      {3, 100, 2000000, "frame 3 of 100 (3%), 1 frames per second, 1 min 05 s left"}, // 64.7 s
  };
  for (const Case &c : cases) {
    char text[160];
    PROGRESSText(text, sizeof text, c.frame, c.frames, c.elapsed);
    EXPECT_STREQ(text, c.text);
  }
}

// The frames after which a log gets its lines.
std::vector<int32_t> LoggedFrames(int32_t frames) {
  Stream stream;
  PROGRESS progress;
  PROGRESSStart(&progress, frames, 0, 1000);
  std::vector<int32_t> logged;
  for (int32_t f = 1; f <= frames; f++) {
    const size_t before = stream.Text().size();
    PROGRESSFrame(&progress, f, 1000 + 40000u * static_cast<uint64_t>(f), stream.file);
    const std::string text = stream.Text();
    if (text.size() == before) continue;
    logged.push_back(f);
    const std::string line = text.substr(before);
    EXPECT_EQ(line.rfind("vorn4019-record: frame " + std::to_string(f) + " of " + std::to_string(frames), 0),
              0u)
        << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    EXPECT_EQ(line.find('\r'), std::string::npos) << line;
  }
  const size_t before = stream.Text().size();
  PROGRESSEnd(&progress, 1000 + 40000u * static_cast<uint64_t>(frames), stream.file);
  EXPECT_EQ(stream.Text().size(), before) << "the end of a logged run adds nothing";
  return logged;
}

TEST(Progress, ALogGetsALineAtEveryTenthOfTheRun) {
  EXPECT_EQ(LoggedFrames(20), (std::vector<int32_t>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
  EXPECT_EQ(LoggedFrames(25), (std::vector<int32_t>{3, 5, 8, 10, 13, 15, 18, 20, 23, 25}));
  EXPECT_EQ(LoggedFrames(3), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(LoggedFrames(1), (std::vector<int32_t>{1}));
  EXPECT_EQ(LoggedFrames(999).size(), 10u);
}

TEST(Progress, ATerminalGetsOneLineRewrittenInPlace) {
  Stream stream;
  PROGRESS progress;
  const uint64_t start = 5000000;
  PROGRESSStart(&progress, 100, 1, start);
  // Frames every 30 ms: the line is written once 200 ms have passed since the last writing.
  std::vector<int32_t> shown;
  for (int32_t f = 1; f <= 100; f++) {
    const size_t before = stream.Text().size();
    PROGRESSFrame(&progress, f, start + 30000u * static_cast<uint64_t>(f), stream.file);
    if (stream.Text().size() != before) shown.push_back(f);
  }
  EXPECT_EQ(shown, (std::vector<int32_t>{7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77, 84, 91, 98}));
  PROGRESSEnd(&progress, start + 3000000, stream.file);
  const std::string text = stream.Text();
  // Every writing starts with a carriage return; only the end adds a line feed.
  EXPECT_EQ(text.find('\n'), text.size() - 1);
  EXPECT_EQ(text.rfind("\rvorn4019-record: frame 7 of 100 (7%), ", 0), 0u) << text;
  const size_t last = text.rfind('\r');
  EXPECT_EQ(text.substr(last), "\rvorn4019-record: frame 100 of 100 (100%), 33 frames per second        \n")
      << "the last line, shorter than those with the time left, covers their ends with blanks";
  // A shorter line covers the longer one before it with blanks.
  size_t writings = 0, width = 0;
  for (size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at + 1)) {
    const size_t end = std::min(text.find('\r', at + 1), text.size() - 1);
    EXPECT_GE(end - at, width);
    width = std::max(width, end - at);
    writings++;
  }
  EXPECT_EQ(writings, 15u);
}

TEST(Progress, ALineThatMustGiveWayIsEndedAsItStands) {
  Stream stream;
  PROGRESS progress;
  PROGRESSStart(&progress, 10, 1, 0);
  PROGRESSBreak(&progress, stream.file);
  EXPECT_EQ(stream.Text(), "") << "nothing open, nothing to end";
  PROGRESSFrame(&progress, 4, 1300000, stream.file);
  PROGRESSBreak(&progress, stream.file);
  const std::string text = stream.Text();
  EXPECT_EQ(text, "\rvorn4019-record: frame 4 of 10 (40%), 3 frames per second, 2 s left\n");
  // What comes next (a failure said) starts on a line of its own; the end adds nothing more.
  PROGRESSEnd(&progress, 1400000, stream.file);
  EXPECT_EQ(stream.Text(), text);
}

TEST(Progress, AShortRunOnATerminalShowsNothing) {
  Stream stream;
  PROGRESS progress;
  PROGRESSStart(&progress, 5, 1, 0);
  for (int32_t f = 1; f <= 5; f++) PROGRESSFrame(&progress, f, 1000u * static_cast<uint64_t>(f), stream.file);
  PROGRESSEnd(&progress, 5000, stream.file);
  EXPECT_EQ(stream.Text(), "");
}

} // namespace
