// vorn4019-record run as a child process, checked against the demo's own frames run here by
// the headless driver, and against what the virtual clock and the modelled sound device say
// the sound must be: buffer b of 4096 frames is served at b x 4096 / 44100 s, the first one
// when the device opens, while frames at 25 per second end at 40, 80, 120, ... ms.
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "audio/sample.h"
#include "core/txt.h"
#include "platform/headless.h"
#include "program/assets.h"
#include "program/program.h"
#include "raster/bytemap.h"
#include "raster/img.h"
#include "tests/support/child_process.h"
#include "tests/support/failing_writes.h"
#include "tests/support/files.h"
#include "tests/support/unprivileged.h"
#include "tests/support/wav_header.h"

namespace {

namespace fs = std::filesystem;

// Every file under DIR by its name relative to DIR, with its bytes.
std::map<std::string, std::vector<uint8_t>> Files(const fs::path &dir) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const fs::directory_entry &e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = ReadBytes(e.path());
  }
  return files;
}
std::vector<std::string> Names(const std::map<std::string, std::vector<uint8_t>> &files) {
  std::vector<std::string> names;
  for (const auto &f : files) names.push_back(f.first);
  return names;
}

// A character grid as text, two characters a cell: a printable code and a space, or '#' and
// the hex digit of a trail's pictogram code (0 to 12).
std::string GridPicture(const uint8_t *cells, int32_t width, int32_t height) {
  std::string picture;
  for (int32_t y = 0; y < height; y++) {
    for (int32_t x = 0; x < width; x++) {
      const uint8_t c = cells[x + y * width];
      if (c >= 32 && c <= 126) {
        picture += static_cast<char>(c);
        picture += ' ';
      } else {
        picture += c < 16 ? '#' : '?';
        picture += c < 16 ? "0123456789abcdef"[c] : '?';
      }
    }
    picture += '\n';
  }
  return picture;
}

// "" when the images are alike, else how many pixels differ and the first that does.
std::string PixelDifference(const std::vector<uint32_t> &expected, const IMG *image) {
  if (image == nullptr) return "no image";
  if (image->width != 256 || image->height != 256) return "not 256 x 256";
  if (expected.size() != 256u * 256u) return "nothing to compare with";
  int32_t differ = 0, first = -1;
  for (int32_t i = 0; i < 256 * 256; i++) {
    if (image->pixels[i] == expected[i]) continue;
    if (first < 0) first = i;
    differ++;
  }
  if (differ == 0) return "";
  char what[160];
  std::snprintf(what, sizeof what, "%d pixels differ, the first at (%d, %d): 0x%06X, expected 0x%06X", differ,
                first % 256, first / 256, image->pixels[first], expected[first]);
  return what;
}

// The keys of the comparison run: what the renderer is told, and what is pushed here.
struct Press {
  int32_t frame;
  SDLKey symbol;
  const char *name;
};
const Press presses[] = {{3, SDLK_q, "q"},  {5, SDLK_1, "1"},  {8, SDLK_e, "e"},  {9, SDLK_1, "1"},
                         {12, SDLK_3, "3"}, {14, SDLK_2, "2"}, {16, SDLK_w, "w"}, {17, SDLK_6, "6"}};
constexpr int32_t kHeadlessFrames = 20;
constexpr int32_t kHeadlessEvery = 5;

std::string PressList(void) {
  std::string list;
  for (const Press &p : presses) {
    // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on "," + std::string&&.
    if (!list.empty()) list += ',';
    list += std::to_string(p.frame) + ":" + p.name;
  }
  return list;
}

// The demo's frames run in this process, as the window's loop runs them.
struct Headless {
  std::vector<std::vector<uint32_t>> pictures; // frames 5, 10, 15, 20
  std::vector<std::string> grids;              // their grids, as GridPicture
  std::vector<int32_t> music;                  // the music output after the first frame
};

// Keeps the pictures, grids and first music output of the frames run.
uint8_t Keep(void *context, int32_t f) {
  Headless &run = *static_cast<Headless *>(context);
  PROGRAMFrame();
  if (f == 1) run.music.assign(music->output->values, music->output->values + music->output->length);
  if (f % kHeadlessEvery == 0) {
    run.pictures.emplace_back(frame->pixels, frame->pixels + frame->width * frame->height);
    run.grids.push_back(GridPicture(grid->pixels, grid->width, grid->height));
  }
  return 1;
}

void RunHeadless(Headless &run) {
  ASSERT_EQ(HEADLESSStart(), 1) << SDL_GetError();
  ASSERT_EQ(PROGRAMInit(), 1);
  std::vector<HEADLESSKEY> keys;
  for (const Press &p : presses) keys.push_back({p.frame, p.symbol, 1});
  ASSERT_EQ(HEADLESSRun(kHeadlessFrames, keys.data(), static_cast<int32_t>(keys.size()), Keep, &run),
            kHeadlessFrames)
      << SDL_GetError();
}

// Run once per process: the scene is set up once, as in the demo.
const Headless &HeadlessRun(void) {
  static Headless run;
  static bool ran = false;
  if (!ran) {
    ran = true;
    RunHeadless(run);
  }
  return run;
}

class RecordRun : public ::testing::Test {
protected:
  // Runs the renderer with ARGS (words for the shell, paths under dir); returns its exit
  // status and leaves its standard error in err.
  int Record(const std::string &args) {
    const fs::path errors = dir / "stderr.txt";
    const fs::path output = dir / "stdout.txt";
    const std::string command = std::string(VORN_RECORD_PROGRAM) + " " + args + " </dev/null >" +
                                output.string() + " 2>" + errors.string();
    const int raw = std::system(command.c_str());
    err = ReadText(errors);
    out = ReadText(output);
    fs::remove(errors);
    fs::remove(output);
    if (raw == -1 || !WIFEXITED(raw)) return -1;
    return WEXITSTATUS(raw);
  }
  std::string Path(const std::string &name) const { return (dir / name).string(); }

  TempFolder folder{"record-test"};
  const fs::path dir = folder.path();
  std::string err;
  std::string out;
};

TEST_F(RecordRun, BadArgumentsFailWithUsageAndWriteNothing) {
  const std::string out = " --out " + Path("out");
  const std::string cases[] = {
      "",
      "--frames 5",
      "--frames 0" + out,
      "--frames 1000000" + out,
      "--frames 5 --every 0" + out,
      "--frames 5 --keys 6:q" + out,
      "--frames 5 --keys 2:x" + out,
      "--frames 5 --keys 2:q,2:w" + out,
      "--frames 5 --bogus" + out,
      "--frames 5 --assets" + out,
      "--frames 5 --audio" + out,
  };
  for (const std::string &args : cases) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Record(args), 2);
    EXPECT_EQ(err.rfind("vorn4019-record: ", 0), 0u) << err;
    EXPECT_NE(err.find("\nusage: vorn4019-record --frames N --out DIR"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
}

TEST_F(RecordRun, HelpAndVersionAnswerOnStandardOutput) {
  ASSERT_EQ(Record("--help"), 0) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(out.rfind("usage: vorn4019-record --frames N --out DIR", 0), 0u) << out;
  for (const char *part : {"frame-NNNNNN.ppm", "grid-NNNNNN.pgm", "WAV", "font.ppm", "scrolltext.txt", "esc",
                           "space", "q, w, e", "5, 6", "--version"}) {
    EXPECT_NE(out.find(part), std::string::npos) << part;
  }
  ASSERT_EQ(Record("--version"), 0) << err;
  EXPECT_EQ(out, "vorn4019-record 1.0.0\n");
  EXPECT_EQ(err, "");
}

TEST_F(RecordRun, FilesThatCannotBeWrittenFailWithStatusOneAndMakeNothing) {
  std::ofstream(Path("plain")) << "a file, not a folder";
  EXPECT_EQ(Record("--frames 2 --out " + Path("plain")), 1);
  EXPECT_EQ(err, "vorn4019-record: cannot make the folder " + Path("plain") +
                     ": a file of that name is in the way\n");
  // The sound file cannot be made: the folder for the pictures is not made either.
  EXPECT_EQ(Record("--frames 2 --out " + Path("out/deeper") + " --audio " + Path("missing/sound.wav")), 1);
  EXPECT_EQ(err,
            "vorn4019-record: cannot write " + Path("missing/sound.wav") + ": No such file or directory\n");
  EXPECT_FALSE(fs::exists(dir / "out"));
  // The folder cannot be made: the sound file is not begun.
  EXPECT_EQ(Record("--frames 2 --out " + Path("plain/below") + " --audio " + Path("sound.wav")), 1);
  EXPECT_NE(err.find("cannot make the folder " + Path("plain/below")), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dir / "sound.wav"));
  // A sound file in a folder still to be made is found once --out has made it.
  EXPECT_EQ(Record("--frames 2 --out " + Path("out") + " --audio " + Path("out/missing/sound.wav")), 1);
  EXPECT_NE(err.find("cannot write " + Path("out/missing/sound.wav")), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dir / "out"));
  EXPECT_EQ(Record("--assets " + Path("plain/assets")), 1);
  EXPECT_NE(err.find("cannot make the folder " + Path("plain/assets")), std::string::npos) << err;
  EXPECT_EQ(Files(dir).size(), 1u);
}

// The last line of TEXT, without its line feed.
std::string LastLine(const std::string &text) {
  std::string line = text;
  if (!line.empty() && line.back() == '\n') line.pop_back();
  const size_t start = line.rfind('\n');
  return start == std::string::npos ? line : line.substr(start + 1);
}

// The renderer run with its files limited to LIMIT bytes.
LimitedRun RecordLimited(uint64_t limit, const std::string &args) {
  return CommandWithFileSizeLimit(limit, std::string(VORN_RECORD_PROGRAM) + " " + args);
}

TEST_F(RecordRun, AWriteThatFailsStopsTheRunSaysWhyAndLeavesNoPartialFile) {
  constexpr uint64_t kFrameSize = 26 + 3 * 256 * 256; // "P6\n# VORN4019\n256 256\n255\n" and the raster
  const std::string out = Path("out");
  struct Case {
    uint64_t limit;
    std::string args;
    std::string failing; // the file said and removed
  } cases[] = {
      // The first picture fails at its first byte, in its header, in its raster, at its last byte.
      {0, "--frames 3 --out " + out, out + "/frame-000001.ppm"},
      {20, "--frames 3 --out " + out + " --grid", out + "/frame-000001.ppm"},
      {100000, "--frames 3 --out " + out + " --audio " + out + "/sound.wav", out + "/frame-000001.ppm"},
      {kFrameSize - 1, "--frames 3 --out " + out, out + "/frame-000001.ppm"},
      // The sound file outgrows the limit in frame 3, when its second buffer is served.
      {10000, "--frames 10 --every 10 --out " + out + " --audio " + out + "/sound.wav", out + "/sound.wav"},
      // ESC ends the run inside frame 2, whose picture is then written on the way out.
      {100000, "--frames 5 --every 2 --keys 2:esc --out " + out, out + "/frame-000001.ppm"},
      // The assets: the font image fails.
      {1000, "--assets " + out, out + "/font.ppm"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.limit) + ": " + c.args);
    const LimitedRun run = RecordLimited(c.limit, c.args);
    EXPECT_EQ(run.result, 1) << run.printed;
    EXPECT_EQ(LastLine(run.printed), "vorn4019-record: cannot write " + c.failing + ": File too large");
    EXPECT_EQ(run.printed.find("cannot write", run.printed.find("cannot write") + 1), std::string::npos)
        << run.printed;
    // Nothing was written whole, so nothing is left: not the file, nor the folder made for it.
    EXPECT_FALSE(fs::exists(dir / "out")) << ::testing::PrintToString(Names(Files(dir)));
    fs::remove_all(dir / "out");
  }
  // A limit of one whole picture: it is written and the run goes on.
  const LimitedRun whole = RecordLimited(kFrameSize, "--frames 2 --out " + out);
  EXPECT_EQ(whole.result, 0) << whole.printed;
}

TEST_F(RecordRun, FilesWrittenWholeBeforeAFailureStayAsTheyAre) {
  // Assets are written font first, then each sound's text and WAV: with the limit at the font
  // image's size, a later, larger file is the first to fail, and those before it are whole.
  ASSERT_EQ(Record("--assets " + Path("whole")), 0) << err;
  const auto whole = Files(dir / "whole");
  const uint64_t limit = whole.at("font.ppm").size();
  const std::vector<std::string> order = {"font.ppm",     "sample-0.txt",  "sample-0.wav", "sample-1.txt",
                                          "sample-1.wav", "sample-2.txt",  "sample-2.wav", "sample-3.txt",
                                          "sample-3.wav", "sample-4.txt",  "sample-4.wav", "sample-5.txt",
                                          "sample-5.wav", "scrolltext.txt"};
  size_t failing = 0;
  while (failing < order.size() && whole.at(order[failing]).size() <= limit) failing++;
  ASSERT_LT(failing, order.size()) << "no asset is larger than the font image";
  const LimitedRun run = RecordLimited(limit, "--assets " + Path("cut"));
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.printed,
            "vorn4019-record: cannot write " + Path("cut/" + order[failing]) + ": File too large\n");
  const auto cut = Files(dir / "cut");
  EXPECT_EQ(Names(cut), std::vector<std::string>(order.begin(), order.begin() + static_cast<long>(failing)));
  for (const auto &[name, bytes] : cut) EXPECT_TRUE(bytes == whole.at(name)) << name;

  // A sound file that fails after a picture was written: the picture stays, the sound goes. It
  // passes 200,000 bytes with its 25th buffer, served at 2.229 s, in frame 56.
  const std::string out = Path("frames");
  const LimitedRun sound =
      RecordLimited(200000, "--frames 100 --every 50 --out " + out + " --audio " + out + "/sound.wav");
  EXPECT_EQ(sound.result, 1);
  EXPECT_EQ(LastLine(sound.printed), "vorn4019-record: cannot write " + out + "/sound.wav: File too large");
  // Frame 50 is the first kept with --every 50: file 1.
  EXPECT_EQ(Names(Files(dir / "frames")), (std::vector<std::string>{"frame-000001.ppm"}));
}

TEST_F(RecordRun, ProgressOnATerminalIsOneLineRewrittenInPlace) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  const std::string out = Path("out");
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Standard error on the terminal, kept raw so that its bytes arrive as written.
    const int slave = open(terminal.c_str(), O_RDWR | O_NOCTTY);
    const int null = open("/dev/null", O_RDWR);
    termios mode;
    if (slave < 0 || null < 0 || tcgetattr(slave, &mode) != 0) _exit(125);
    cfmakeraw(&mode);
    tcsetattr(slave, TCSANOW, &mode);
    dup2(null, 0);
    dup2(null, 1);
    dup2(slave, 2);
    execl(VORN_RECORD_PROGRAM, VORN_RECORD_PROGRAM, "--frames", "1000", "--every", "1000", "--out",
          out.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(master, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  close(master);
  int raw = 0;
  ASSERT_EQ(waitpid(child, &raw, 0), child);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0) << text;
  // A run this short on a fast machine may show nothing; one of half a second must show itself.
  if (took < std::chrono::milliseconds(500) && text.empty())
    GTEST_SKIP() << "the run ended before its first report";
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text[0], '\r') << text;
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line, ended once: " << text;
  const size_t last = text.rfind('\r');
  EXPECT_EQ(text.substr(last).rfind("\rvorn4019-record: frame 1000 of 1000 (100%), ", 0), 0u) << text;
  // A run this short says nothing of time left: its last line ends at the rate (and the blanks
  // that cover a longer line before it).
  const size_t rate = text.rfind(" frames per second");
  ASSERT_NE(rate, std::string::npos) << text;
  EXPECT_EQ(text.find_first_not_of(' ', rate + 18), text.size() - 1) << text;
}

TEST_F(RecordRun, ProgressInALogIsALineAtEveryTenth) {
  ASSERT_EQ(Record("--frames 20 --every 20 --out " + Path("out")), 0) << err;
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = err.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(err.substr(at, end - at));
  ASSERT_EQ(lines.size(), 10u) << err;
  for (size_t i = 0; i < lines.size(); i++) {
    const std::string start = "vorn4019-record: frame " + std::to_string(2 * (i + 1)) + " of 20 (" +
                              std::to_string(10 * (i + 1)) + "%), ";
    EXPECT_EQ(lines[i].rfind(start, 0), 0u) << lines[i];
    EXPECT_NE(lines[i].find(" frames per second"), std::string::npos) << lines[i];
  }
}

TEST_F(RecordRun, SameArgumentsGiveTheSameBytes) {
  // Space reseeds the trails' characters from the clock, 6 and 5 change the pacing and with
  // it when the sound buffers fall due: all of it must come out the same.
  for (const char *run : {"first", "second"}) {
    const std::string out = Path(run);
    ASSERT_EQ(Record("--frames 60 --every 7 --grid --out " + out + " --audio " + out + "/sound.wav" +
                     " --keys 4:space,9:6,15:q,20:space,33:5"),
              0)
        << err;
  }
  const auto first = Files(dir / "first");
  const auto second = Files(dir / "second");
  ASSERT_EQ(first.size(), 8u + 8u + 1u) << ::testing::PrintToString(Names(first));
  EXPECT_EQ(Names(first), Names(second));
  for (const auto &[name, bytes] : first) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(second.count(name) && second.at(name) == bytes);
  }
}

TEST_F(RecordRun, PicturesAndGridsAreTheHeadlessFrames) {
  const std::string out = Path("out");
  ASSERT_EQ(Record("--frames " + std::to_string(kHeadlessFrames) + " --every " +
                   std::to_string(kHeadlessEvery) + " --grid --out " + out + " --keys " + PressList()),
            0)
      << err;
  const Headless &headless = HeadlessRun();
  ASSERT_EQ(headless.pictures.size(), 4u);
  for (int32_t k = 0; k < 4; k++) {
    const int32_t f = (k + 1) * kHeadlessEvery;
    SCOPED_TRACE("frame " + std::to_string(f));
    // The files of --every K are numbered 1, 2, 3, ...: file k + 1 holds frame (k + 1) x K.
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.ppm", k + 1);
    IMG *picture = IMGLoadPNM(Path("out/" + std::string(name)).c_str());
    EXPECT_EQ(PixelDifference(headless.pictures[k], picture), "");
    IMGFree(&picture);
    std::snprintf(name, sizeof name, "grid-%06d.pgm", k + 1);
    BYTEMAP *cells = BYTEMAPLoadPNM(Path("out/" + std::string(name)).c_str());
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(GridPicture(cells->pixels, cells->width, cells->height), headless.grids[k]);
    BYTEMAPFree(&cells);
  }
  // Only the frames asked for.
  EXPECT_EQ(Files(dir / "out").size(), 8u);
}

TEST_F(RecordRun, SoundIsSilenceThenTheMusicOutputOverAndOver) {
  // 90 frames end at 3600 ms; buffers 0 to 38 are due by then. Buffer 0 is served when the
  // device opens, before anything is queued, so it is silent; the first frame queues the music
  // output, which plays from buffer 1 on, copy after copy, unchanged until its 300th step.
  ASSERT_EQ(Record("--frames 90 --every 90 --out " + Path("out") + " --audio " + Path("sound.wav")), 0)
      << err;
  const std::vector<uint8_t> bytes = ReadBytes(dir / "sound.wav");
  const uint32_t data = 39u * 4096u * 2u;
  ASSERT_EQ(bytes.size(), 44u + data);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 44), Header(data));
  const std::vector<int16_t> frames = Frames(bytes);
  const std::vector<int32_t> &music = HeadlessRun().music;
  ASSERT_EQ(music.size(), 75852u);
  size_t wrong = 0, first = 0;
  for (size_t i = 0; i < frames.size(); i++) {
    const int16_t expected = i < 4096 ? 0 : static_cast<int16_t>(music[(i - 4096) % music.size()] & 0xFFFF);
    if (frames[i] != expected && wrong++ == 0) first = i;
  }
  EXPECT_EQ(wrong, 0u) << "first at frame " << first;
  // The music is not silence where this looks.
  size_t audible = 0;
  for (size_t i = 4096; i < frames.size(); i++) audible += frames[i] != 0;
  EXPECT_GT(audible, 1000u);
}

TEST_F(RecordRun, SoundLengthFollowsTheVirtualClock) {
  struct Case {
    int32_t frames;
    const char *keys;
    uint32_t buffers;
  } cases[] = {
      {1, "", 1},         // 40 ms
      {2, "", 1},         // 80 ms
      {3, "", 2},         // 120 ms: buffer 1 fell due at 92.9 ms
      {10, "", 5},        // 400 ms
      {10, "1:6", 3},     // 40 + 9 x 20 = 220 ms
      {10, "1:6,5:5", 4}, // 40 + 4 x 20 + 5 x 40 = 320 ms
      {25, "", 11},       // 1000 ms
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames, keys " + c.keys);
    fs::remove_all(dir / "out");
    const std::string keys = c.keys[0] != 0 ? std::string(" --keys ") + c.keys : "";
    ASSERT_EQ(Record("--frames " + std::to_string(c.frames) + " --every " + std::to_string(c.frames) +
                     " --out " + Path("out") + keys + " --audio " + Path("sound.wav")),
              0)
        << err;
    const std::vector<uint8_t> bytes = ReadBytes(dir / "sound.wav");
    const uint32_t data = c.buffers * 4096u * 2u;
    EXPECT_EQ(bytes.size(), 44u + data);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::min<size_t>(44, bytes.size())),
              Header(data));
  }
}

TEST_F(RecordRun, EscEndsTheRunAfterWritingItsFrame) {
  // ESC in frame 5 ends the run in that frame's key handling, with status 0; what was written
  // is what a run of just 5 frames writes.
  ASSERT_EQ(Record("--frames 5 --grid --out " + Path("five") + " --audio " + Path("five/sound.wav")), 0)
      << err;
  const auto five = Files(dir / "five");
  ASSERT_EQ(five.size(), 11u);
  for (const char *key : {"esc", "27", "283"}) { // 283, F2, has the low byte 27
    SCOPED_TRACE(key);
    const std::string out = Path(std::string("esc-") + key);
    ASSERT_EQ(Record("--frames 10 --grid --out " + out + " --audio " + out + "/sound.wav --keys 5:" + key), 0)
        << err;
    const auto ended = Files(out);
    EXPECT_EQ(Names(ended), Names(five));
    EXPECT_TRUE(ended == five);
  }
}

TEST_F(RecordRun, AssetsAreTheBuiltInOnes) {
  ASSERT_EQ(Record("--assets " + Path("assets")), 0) << err;
  const auto files = Files(dir / "assets");
  EXPECT_EQ(Names(files), (std::vector<std::string>{
                              "font.ppm", "sample-0.txt", "sample-0.wav", "sample-1.txt", "sample-1.wav",
                              "sample-2.txt", "sample-2.wav", "sample-3.txt", "sample-3.wav", "sample-4.txt",
                              "sample-4.wav", "sample-5.txt", "sample-5.wav", "scrolltext.txt"}));
  EXPECT_TRUE(files.at("font.ppm") == std::vector<uint8_t>(fontimage, fontimage + FONTIMAGE_SIZE));
  const std::vector<uint8_t> &text = files.at("scrolltext.txt");
  EXPECT_EQ(std::string(text.begin(), text.end()), std::string(scrolltext));
  EXPECT_EQ(text.size(), 2043u);
  for (int32_t i = 0; i < SAMPLETABLE_COUNT; i++) {
    SCOPED_TRACE("sample " + std::to_string(i));
    const SAMPLE &record = sampletable.records[i];
    const std::string name = "sample-" + std::to_string(i);
    SAMPLE *read = SAMPLEFromASCII(ReadText(dir / "assets" / (name + ".txt")).c_str());
    EXPECT_EQ(SAMPLEEqual(read, &record), 1);
    SAMPLEFree(&read);
    const std::vector<uint8_t> &wav = files.at(name + ".wav");
    ASSERT_EQ(wav.size(), 44u + 2u * static_cast<uint32_t>(record.length));
    EXPECT_EQ(std::vector<uint8_t>(wav.begin(), wav.begin() + 44), Header(2u * record.length));
    const std::vector<int16_t> frames = Frames(wav);
    int32_t wrong = 0;
    for (int32_t k = 0; k < record.length; k++) wrong += frames[k] != record.values[k];
    EXPECT_EQ(wrong, 0);
  }
}

} // namespace

namespace {

constexpr uint64_t kPpmSize = 26 + 3 * 256 * 256; // "P6\n# VORN4019\n256 256\n255\n" and the raster

// The frames Python's wave module reads in NAME, or -1 when it refuses the file: a reader
// other than ours, for the header a stopped run leaves.
long PythonWaveFrames(const fs::path &name) {
  const std::string command = "python3 -c \"import wave,sys; print(wave.open(sys.argv[1]).getnframes())\" '" +
                              name.string() + "' 2>/dev/null";
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  long frames = -1;
  if (std::fscanf(pipe, "%ld", &frames) != 1) frames = -1;
  return pclose(pipe) == 0 ? frames : -1;
}

// "" when the WAV at NAME is whole: its header counts exactly the bytes after it, for our
// reader and for Python's. Else what is wrong.
std::string WavWhole(const fs::path &name) {
  const std::vector<uint8_t> bytes = ReadBytes(name);
  if (bytes.size() < 44) return "shorter than its header";
  const uint32_t data = static_cast<uint32_t>(bytes.size() - 44);
  if (std::vector<uint8_t>(bytes.begin(), bytes.begin() + 44) != Header(data))
    return "the header does not count its " + std::to_string(data) + " bytes";
  const long frames = PythonWaveFrames(name);
  if (frames != static_cast<long>(data / 2))
    return "Python's wave reads " + std::to_string(frames) + " frames";
  return "";
}

// "" when every picture and grid under DIR is whole: its exact size, and a full frame to our reader.
std::string PicturesWhole(const fs::path &dir) {
  for (const fs::directory_entry &e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name.size() < 4) continue;
    const std::string suffix = name.substr(name.size() - 4);
    if (suffix == ".ppm") {
      IMG *image = IMGLoadPNM(e.path().c_str());
      const bool whole = image != nullptr && image->width == 256 && image->height == 256 &&
                         fs::file_size(e.path()) == kPpmSize;
      IMGFree(&image);
      if (!whole) return name + " is not a whole frame";
    } else if (suffix == ".pgm" && fs::file_size(e.path()) != 13 + 32 * 32) {
      return name + " is not a whole grid";
    }
  }
  return "";
}

class RecordSignal : public RecordRun {
protected:
  // Starts the renderer with ARGS; its standard error goes to err.txt.
  void Start(const std::vector<std::string> &args) {
    std::vector<std::string> all = {VORN_RECORD_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    ASSERT_TRUE(child.Start(all, "", Path("err.txt")));
  }
  // Waits for the child to end; leaves its standard error in err.
  int End() {
    const int status = child.Wait(60);
    err = ReadText(dir / "err.txt");
    fs::remove(dir / "err.txt");
    return status;
  }
  ChildProcess child;
};

// How the last line of a run stopped by SIGNAL names it.
std::string Stopped(int signal) {
  const std::map<int, std::string> names = {{SIGINT, "interrupted by Ctrl-C"},
                                            {SIGTERM, "terminated"},
                                            {SIGHUP, "hung up"},
                                            {SIGPIPE, "stopped by a broken pipe"}};
  return names.at(signal);
}

// Bytes waiting in the pipe or FIFO open at FD.
int Waiting(int fd) {
  int n = 0;
  return ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

TEST_F(RecordSignal, EachSignalInAFrameBeingWrittenLeavesOnlyWholeFiles) {
  // A FIFO in the place of a picture is a writer that stops taking bytes: the run blocks inside
  // that picture's write until the signal comes. Frame 1 or frame 2 is cut there.
  const struct {
    int signal;
    int32_t cut; // the frame whose picture is the FIFO
  } cases[] = {{SIGINT, 1}, {SIGTERM, 1}, {SIGHUP, 2}, {SIGPIPE, 2}, {SIGINT, 2}, {SIGTERM, 2}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + ", frame " + std::to_string(c.cut));
    const fs::path out = dir / "out";
    fs::remove_all(out);
    fs::create_directories(out);
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.ppm", c.cut);
    ASSERT_EQ(mkfifo((out / name).c_str(), 0644), 0);
    const int reader = open((out / name).c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Start({"--frames", "50", "--grid", "--out", out.string(), "--audio", (out / "sound.wav").string()});
    int capacity = fcntl(reader, F_GETPIPE_SZ);
    // The writer is held once the FIFO is full.
    EXPECT_TRUE(child.WaitUntil([&] { return Waiting(reader) >= capacity; }, 30)) << "the FIFO never filled";
    kill(child.pid, c.signal);
    const int status = End();
    close(reader);
    EXPECT_EQ(status, 128 + c.signal) << err;
    // Ended by the signal itself once the files are finished; a broken pipe only stops the run.
    EXPECT_EQ(child.Signalled(), c.signal != SIGPIPE);
    const std::string whole = c.cut == 1 ? "no frame" : "frame 1";
    EXPECT_EQ(LastLine(err), "vorn4019-record: " + Stopped(c.signal) + " at frame " + std::to_string(c.cut) +
                                 " of 50; " + whole + " and 0.1 s of sound are whole");
    // Frame 1's picture and grid, the FIFO left as it was, and the sound of the first buffer.
    std::vector<std::string> names = {name, "sound.wav"};
    if (c.cut == 2) names = {"frame-000001.ppm", name, "grid-000001.pgm", "sound.wav"};
    std::sort(names.begin(), names.end());
    std::vector<std::string> left;
    for (const auto &e : fs::directory_iterator(out)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, names);
    EXPECT_EQ(PicturesWhole(out), "");
    EXPECT_EQ(WavWhole(out / "sound.wav"), "");
    EXPECT_EQ(fs::file_size(out / "sound.wav"), 44u + 4096u * 2u);
  }
}

TEST_F(RecordSignal, EachSignalMidRunKeepsTheFramesAndTheSoundSoFar) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    SCOPED_TRACE(strsignal(signal));
    const fs::path out = dir / "out";
    fs::remove_all(out);
    Start({"--frames", "999999", "--every", "3", "--grid", "--out", out.string(), "--audio",
           (out / "sound.wav").string()});
    // Well into the run: 30 pictures, frame 90, 3.6 s (the sound is written into a temporary
    // beside its name until the run ends, so its size is not to be seen under that name).
    EXPECT_TRUE(child.WaitUntil([&] { return fs::exists(out / "frame-000030.ppm"); }, 60));
    kill(child.pid, signal);
    EXPECT_EQ(End(), 128 + signal) << err;
    const std::string line = LastLine(err);
    const std::string named = "vorn4019-record: " + Stopped(signal) + " at frame ";
    ASSERT_EQ(line.rfind(named, 0), 0u) << line;
    int frame = 0, last = 0;
    double seconds = 0;
    ASSERT_EQ(std::sscanf(line.c_str() + named.size(), "%d of 999999; frames 1 to %d and %lf", &frame, &last,
                          &seconds),
              3)
        << line;
    EXPECT_TRUE(last == frame || last == frame - 1) << line;
    EXPECT_NE(line.find(" s of sound are whole"), std::string::npos) << line;
    EXPECT_EQ(WavWhole(out / "sound.wav"), "");
    EXPECT_NEAR(seconds, (fs::file_size(out / "sound.wav") - 44) / 2.0 / 44100, 0.05) << line;
    EXPECT_EQ(PicturesWhole(out), "");
    // Every third frame up to the last whole one, with its grid: numbered 1 to last / 3.
    EXPECT_EQ(Files(out).size(), 2u * static_cast<size_t>(last / 3) + 1u);
  }
}

TEST_F(RecordSignal, AStandardErrorThatClosesEndsTheRunAsSIGPIPEWithWholeFiles) {
  // Standard error into a pipe whose reader is gone: the first progress line breaks it.
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const fs::path out = dir / "out";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(pipe[0]);
    dup2(pipe[1], 2);
    execl(VORN_RECORD_PROGRAM, VORN_RECORD_PROGRAM, "--frames", "2000", "--out", out.c_str(), "--audio",
          (out / "sound.wav").c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  close(pipe[1]);
  close(pipe[0]);
  child.pid = pid;
  const int status = child.Wait(60);
  EXPECT_EQ(status, 128 + SIGPIPE);
  EXPECT_FALSE(child.Signalled()) << "the broken pipe killed it";
  EXPECT_EQ(WavWhole(out / "sound.wav"), "");
  EXPECT_EQ(PicturesWhole(out), "");
  // The first tenth's line, at frame 200, is where it learns of the closed pipe.
  EXPECT_TRUE(fs::exists(out / "frame-000200.ppm"));
  // The signal came with frame 200's line: frame 201 runs, but its files are not begun.
  EXPECT_FALSE(fs::exists(out / "frame-000201.ppm"));
  EXPECT_FALSE(fs::exists(out / "frame-000202.ppm"));
}

TEST_F(RecordRun, AFolderHoldingAnEarlierRunIsRefusedUnlessForced) {
  const std::string out = Path("out");
  ASSERT_EQ(Record("--frames 6 --grid --out " + out), 0) << err;
  std::ofstream(Path("out/notes.txt")) << "mine";
  std::ofstream(Path("out/frame-1.ppm")) << "not a name of the renderer's";
  fs::create_directory(dir / "out" / "grid-000009.pgm"); // a folder, not an earlier run's file
  const auto before = Files(dir / "out");
  for (const std::string &args : {"--frames 2 --out " + out, "--frames 2 --format png --out " + out}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Record(args), 2);
    EXPECT_EQ(err,
              "vorn4019-record: " + out +
                  " holds 12 files of an earlier run (frame-000001.ppm and more); give --force to remove "
                  "them first, or another --out\n");
    EXPECT_TRUE(Files(dir / "out") == before);
  }
  // Forced: only the renderer's own names go, then the new run's files come.
  ASSERT_EQ(Record("--frames 2 --force --out " + out), 0) << err;
  EXPECT_EQ(Names(Files(dir / "out")),
            (std::vector<std::string>{"frame-000001.ppm", "frame-000002.ppm", "frame-1.ppm", "notes.txt"}));
  EXPECT_TRUE(fs::is_directory(dir / "out" / "grid-000009.pgm"));
  EXPECT_EQ(Record("--frames 1 --every 1 --out " + out), 2);
  EXPECT_NE(err.find("holds 2 files of an earlier run"), std::string::npos) << err;
  fs::remove(dir / "out" / "frame-000002.ppm");
  EXPECT_EQ(Record("--frames 1 --out " + out), 2);
  EXPECT_EQ(err,
            "vorn4019-record: " + out +
                " holds 1 file of an earlier run (frame-000001.ppm); give --force to remove it first, or "
                "another --out\n");
}

TEST_F(RecordRun, OutputsThatWouldWriteOverOneAnotherAreRefused) {
  const std::string d = Path("d");
  const struct {
    std::string args, line;
  } cases[] = {
      {"--frames 2 --out " + d + " --audio " + d, "--audio " + d + " is the folder of --out"},
      {"--frames 2 --out " + d + "/ --audio " + d, "--audio " + d + " is the folder of --out"},
      {"--frames 2 --out " + d + " --video " + d + "/../d", "--video " + d + "/../d is the folder of --out"},
      {"--frames 2 --video " + d + ".mp4 --audio " + d + ".mp4",
       "--video " + d + ".mp4 is the file of --audio"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Record(c.args), 2);
    EXPECT_EQ(err, "vorn4019-record: " + c.line + ": give each its own name\n");
    EXPECT_EQ(Files(dir).size(), 0u);
    EXPECT_FALSE(fs::exists(d));
  }
  // An existing folder as the sound file is a file that cannot be written.
  fs::create_directory(dir / "folder");
  EXPECT_EQ(Record("--frames 2 --out " + d + " --audio " + Path("folder")), 1);
  EXPECT_EQ(err, "vorn4019-record: cannot write " + Path("folder") + ": Is a directory\n");
  EXPECT_FALSE(fs::exists(d));
}

TEST_F(RecordRun, AFrameThatCannotBeWrittenKeepsTheFramesAndSoundBeforeIt) {
  // A folder in the place of frame 2: frame 1 and the sound of the run so far stay whole.
  const fs::path out = dir / "out";
  fs::create_directories(out / "frame-000002.ppm");
  EXPECT_EQ(Record("--frames 5 --out " + out.string() + " --audio " + (out / "sound.wav").string()), 1);
  EXPECT_EQ(LastLine(err),
            "vorn4019-record: cannot write " + (out / "frame-000002.ppm").string() + ": Is a directory");
  EXPECT_EQ(Names(Files(out)), (std::vector<std::string>{"frame-000001.ppm", "sound.wav"}));
  EXPECT_EQ(PicturesWhole(out), "");
  EXPECT_EQ(WavWhole(out / "sound.wav"), "");
  EXPECT_EQ(fs::file_size(out / "sound.wav"), 44u + 4096u * 2u) << "the sound of frames 1 and 2, one buffer";
  EXPECT_TRUE(fs::is_directory(out / "frame-000002.ppm"));
}

} // namespace

namespace {

// PNG_NAME decoded by libpng into 0x00RRGGBB pixels (GREY: into grey values, one per pixel);
// empty when it cannot be read.
std::vector<uint32_t> DecodeWithLibpng(const fs::path &name, bool grey, int32_t *width) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, name.c_str())) return {};
  image.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
  *width = static_cast<int32_t>(image.width);
  std::vector<uint32_t> pixels;
  for (size_t i = 0; i < bytes.size(); i += grey ? 1 : 3)
    pixels.push_back(grey ? bytes[i]
                          : (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2]);
  return pixels;
}

// PNG_NAME decoded by ImageMagick into netpbm, read by the project's reader.
std::vector<uint32_t> DecodeWithImageMagick(const fs::path &name, bool grey) {
  const fs::path pnm = name.string() + (grey ? ".pgm" : ".ppm");
  const std::string command = "convert '" + name.string() + "' '" + pnm.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return {};
  std::vector<uint32_t> pixels;
  if (grey) {
    BYTEMAP *map = BYTEMAPLoadPNM(pnm.c_str());
    if (map != nullptr) pixels.assign(map->pixels, map->pixels + map->width * map->height);
    BYTEMAPFree(&map);
  } else {
    IMG *image = IMGLoadPNM(pnm.c_str());
    if (image != nullptr) pixels.assign(image->pixels, image->pixels + image->width * image->height);
    IMGFree(&image);
  }
  fs::remove(pnm);
  return pixels;
}

TEST_F(RecordRun, PngFramesAndGridsHoldThePixelsOfThePpmOnes) {
  const std::string keys = " --keys 3:space,7:q";
  ASSERT_EQ(Record("--frames 12 --every 4 --grid --out " + Path("ppm") + keys), 0) << err;
  ASSERT_EQ(Record("--frames 12 --every 4 --grid --format png --out " + Path("png") + keys), 0) << err;
  EXPECT_EQ(Names(Files(dir / "png")),
            (std::vector<std::string>{"frame-000001.png", "frame-000002.png", "frame-000003.png",
                                      "grid-000001.png", "grid-000002.png", "grid-000003.png"}));
  for (int32_t n = 1; n <= 3; n++) {
    char stem[16];
    std::snprintf(stem, sizeof stem, "%06d", n);
    SCOPED_TRACE(stem);
    IMG *picture = IMGLoadPNM(Path("ppm/frame-" + std::string(stem) + ".ppm").c_str());
    BYTEMAP *cells = BYTEMAPLoadPNM(Path("ppm/grid-" + std::string(stem) + ".pgm").c_str());
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(cells, nullptr);
    const std::vector<uint32_t> frame(picture->pixels, picture->pixels + 256 * 256);
    const std::vector<uint32_t> grid(cells->pixels, cells->pixels + 32 * 32);
    IMGFree(&picture);
    BYTEMAPFree(&cells);
    const fs::path png = dir / "png" / ("frame-" + std::string(stem) + ".png");
    const fs::path gridpng = dir / "png" / ("grid-" + std::string(stem) + ".png");
    int32_t width = 0;
    EXPECT_TRUE(DecodeWithLibpng(png, false, &width) == frame);
    EXPECT_EQ(width, 256);
    EXPECT_TRUE(DecodeWithLibpng(gridpng, true, &width) == grid);
    EXPECT_EQ(width, 32);
    EXPECT_TRUE(DecodeWithImageMagick(png, false) == frame);
    EXPECT_TRUE(DecodeWithImageMagick(gridpng, true) == grid);
    // 8-bit RGB and 8-bit grey: the colour type in the header.
    EXPECT_EQ(ReadBytes(png)[25], 2);
    EXPECT_EQ(ReadBytes(gridpng)[25], 0);
  }
}

// What the shell COMMAND prints on its standard output, whole ("" when it cannot be run).
std::string CommandOutput(const std::string &command) {
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string text;
  char chunk[512];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, n);
  pclose(pipe);
  return text;
}

// What ffprobe says of a video: "KEY=VALUE" lines of its streams and format.
std::string Probe(const fs::path &video) {
  const std::string command =
      "ffprobe -v error -count_frames -show_entries stream=codec_type,codec_name,width,height,nb_read_frames "
      "-show_entries format=duration -of default=noprint_wrappers=1 '" +
      video.string() + "' 2>&1";
  return CommandOutput(command);
}

// The value of KEY in the INDEX-th stream (0: the first) of a Probe text, or "".
std::string Field(const std::string &probe, const std::string &key, int index = 0) {
  size_t at = 0;
  for (int i = 0; i <= index; i++) {
    at = probe.find(key + "=", i == 0 ? 0 : at + 1);
    if (at == std::string::npos) return "";
  }
  const size_t start = at + key.size() + 1;
  return probe.substr(start, probe.find('\n', start) - start);
}

bool HaveFfmpeg(void) {
  return std::system("ffmpeg -version >/dev/null 2>&1 && ffprobe -version >/dev/null 2>&1") == 0;
}

TEST_F(RecordRun, VideoHoldsEveryFrameAndTheSoundAtTheDemosRate) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed (./test.sh installs it)";
  const struct {
    std::string name, args;
    const char *video, *audio;
    int32_t side, pictures;
    double seconds;
  } cases[] = {
      {"intro.mp4", "--frames 50", "h264", "aac", 512, 50, 2.0},
      {"intro.webm", "--frames 30 --scale 3", "vp9", "opus", 768, 30, 1.2},
      // From frame 11 on at 50 per second: a video at 50, frames 1 to 10 shown twice each.
      {"fast.mp4", "--frames 30 --scale 1 --keys 10:6", "h264", "aac", 256, 40, 0.8},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Record(c.args + " --video " + Path(c.name)), 0) << err;
    const std::string probe = Probe(dir / c.name);
    EXPECT_EQ(Field(probe, "codec_type", 0), "video") << probe;
    EXPECT_EQ(Field(probe, "codec_name", 0), c.video) << probe;
    EXPECT_EQ(Field(probe, "width"), std::to_string(c.side)) << probe;
    EXPECT_EQ(Field(probe, "height"), std::to_string(c.side)) << probe;
    EXPECT_EQ(Field(probe, "nb_read_frames", 0), std::to_string(c.pictures)) << probe;
    EXPECT_EQ(Field(probe, "codec_type", 1), "audio") << probe;
    EXPECT_EQ(Field(probe, "codec_name", 1), c.audio) << probe;
    const double duration = std::atof(Field(probe, "duration").c_str());
    EXPECT_NEAR(duration, c.seconds, 1.0 / (c.pictures / c.seconds)) << probe;
  }
}

TEST_F(RecordRun, AVideoWithoutFfmpegOrThatFfmpegCannotMakeFailsWithItsReason) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed (./test.sh installs it)";
  // Without ffmpeg on PATH nothing is begun: not the folder, not the sound file.
  const std::string saved = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  setenv("PATH", (dir / "nowhere").c_str(), 1);
  const int missing = Record("--frames 5 --out " + Path("out") + " --audio " + Path("sound.wav") +
                             " --video " + Path("v.mp4"));
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(missing, 1);
  EXPECT_EQ(err, "vorn4019-record: --video needs ffmpeg, which is not on PATH (Debian's package ffmpeg)\n");
  EXPECT_EQ(Files(dir).size(), 0u);
  EXPECT_FALSE(fs::exists(dir / "out"));
  // A file called ffmpeg that may not be run is not the program.
  fs::create_directory(dir / "plain");
  std::ofstream(Path("plain/ffmpeg")) << "#!/bin/sh\nexit 0\n";
  fs::permissions(dir / "plain/ffmpeg", fs::perms::owner_read | fs::perms::owner_write);
  setenv("PATH", (dir / "plain").c_str(), 1);
  const int unrunnable = Record("--frames 5 --video " + Path("v.mp4"));
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(unrunnable, 1);
  EXPECT_EQ(err, "vorn4019-record: --video needs ffmpeg, which is not on PATH (Debian's package ffmpeg)\n");
  EXPECT_FALSE(fs::exists(dir / "v.mp4"));
  // An ffmpeg that fails once started: its last line, and the partial video removed.
  fs::create_directory(dir / "failing");
  std::ofstream(Path("failing/ffmpeg"))
      << "#!/bin/sh\necho 'the encoder broke' >&2\n: > \"$(eval echo \\${$#})\"\nexit 1\n";
  fs::permissions(dir / "failing/ffmpeg", fs::perms::owner_all);
  setenv("PATH", (Path("failing") + ":" + saved).c_str(), 1);
  const int failed = Record("--frames 20 --video " + Path("v.mp4"));
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(LastLine(err), "vorn4019-record: ffmpeg could not make " + Path("v.mp4") + ": the encoder broke");
  EXPECT_FALSE(fs::exists(dir / "v.mp4"));
}

TEST_F(RecordRun, ABadVideoNameIsRefusedBeforeAnythingIsMade) {
  fs::create_directory(dir / "folder.mp4");
  const std::string rest = " --out " + Path("out") + " --audio " + Path("out/sound.wav");
  const struct {
    std::string video, line;
  } cases[] = {
      {Path("v.xyz"),
       "the name must end in .mp4 (H.264 and AAC) or .webm (VP9 and Opus), which picks the format"},
      {Path("v"),
       "the name must end in .mp4 (H.264 and AAC) or .webm (VP9 and Opus), which picks the format"},
      {Path("mp4"),
       "the name must end in .mp4 (H.264 and AAC) or .webm (VP9 and Opus), which picks the format"},
      {Path("missing/v.mp4"), "the folder " + Path("missing") + " is not there"},
      {Path("folder.mp4"), "cannot write it: it is a folder"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.video);
    EXPECT_EQ(Record("--frames 20" + rest + " --video " + c.video), 2);
    EXPECT_EQ(err, "vorn4019-record: --video " + c.video + ": " + c.line + "\n");
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
  // Nothing was left to stand in the way of the corrected command.
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed (./test.sh installs it)";
  ASSERT_EQ(Record("--frames 5" + rest + " --video " + Path("V.MP4")), 0) << err;
  EXPECT_EQ(Names(Files(dir / "out")),
            (std::vector<std::string>{"frame-000001.ppm", "frame-000002.ppm", "frame-000003.ppm",
                                      "frame-000004.ppm", "frame-000005.ppm", "sound.wav"}));
  EXPECT_GT(fs::file_size(dir / "V.MP4"), 0u);
}

TEST_F(RecordRun, AVideoInAFolderThatTakesNoFilesIsRefused) {
  fs::create_directory(dir / "locked");
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  AsUnprivileged([&] {
    EXPECT_EQ(Record("--frames 5 --video " + Path("locked/v.mp4")), 2);
    EXPECT_EQ(err, "vorn4019-record: --video " + Path("locked/v.mp4") + ": the folder " + Path("locked") +
                       " takes no files: Permission denied\n");
  });
  fs::permissions(dir / "locked", fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty(dir / "locked"));
}

TEST_F(RecordRun, AVideoNameThatBeginsWithADashIsAFileNotAnOption) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed (./test.sh installs it)";
  const std::string command = "cd " + dir.string() + " && " + VORN_RECORD_PROGRAM +
                              " --frames 3 --video -dash.mp4 </dev/null >/dev/null 2>" + Path("err.txt");
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadText(dir / "err.txt");
  EXPECT_GT(fs::file_size(dir / "-dash.mp4"), 0u);
}

TEST_F(RecordRun, OutputsThatAreAFileOfTheRunsFolderAreRefused) {
  const std::string d = Path("d");
  fs::create_symlink(dir / "d" / "frame-000003.png", dir / "link.wav"); // dangling until the run makes it
  const struct {
    std::string args, line;
  } cases[] = {
      {"--frames 3 --out " + d + " --audio " + d + "/frame-000001.ppm",
       "--audio " + d + "/frame-000001.ppm is a frame or grid name of --out"},
      {"--frames 4 --every 2 --grid --out " + d + " --audio " + d + "/grid-000002.pgm",
       "--audio " + d + "/grid-000002.pgm is a frame or grid name of --out"},
      {"--frames 3 --out " + d + "/ --audio " + d + "/../d/./frame-000002.ppm",
       "--audio " + d + "/../d/./frame-000002.ppm is a frame or grid name of --out"},
      {"--frames 3 --format png --out " + d + " --audio " + Path("link.wav"),
       "--audio " + Path("link.wav") + " is a frame or grid name of --out"},
      {"--frames 3 --out " + d + " --video " + d + "/frame-000002.ppm",
       "--video " + d + "/frame-000002.ppm is a frame or grid name of --out"},
      {"--frames 3 --out " + d + " --video " + Path("same.mp4") + " --audio " + dir.string() + "/./same.mp4",
       "--video " + Path("same.mp4") + " is the file of --audio"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Record(c.args), 2);
    EXPECT_EQ(err, "vorn4019-record: " + c.line + ": give each its own name\n");
    EXPECT_FALSE(fs::exists(dir / "d"));
    EXPECT_EQ(Files(dir).size(), 0u);
  }
  // A name of the same form elsewhere is a file like any other.
  EXPECT_EQ(Record("--frames 2 --out " + d + " --audio " + Path("frame-000001.ppm")), 0) << err;
  EXPECT_EQ(WavWhole(dir / "frame-000001.ppm"), "");
}

TEST_F(RecordRun, SoundIntoStandardOutputOnlyWhereItCanBeSeeked) {
  // Into a file: the same WAV as --audio FILE gives.
  ASSERT_EQ(Record("--frames 10 --out " + Path("named") + " --audio " + Path("named.wav")), 0) << err;
  const std::string command = std::string(VORN_RECORD_PROGRAM) + " --frames 10 --out " + Path("std") +
                              " --audio - </dev/null >" + Path("std.wav") + " 2>" + Path("err.txt");
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(dir / "err.txt");
  EXPECT_EQ(ReadBytes(dir / "std.wav"), ReadBytes(dir / "named.wav"));
  EXPECT_FALSE(fs::exists(dir / "-"));
  // A pipe, by either name, a FIFO and a file opened for appending: refused before anything is made.
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
  std::ofstream(Path("kept.wav")) << "kept";
  const struct {
    std::string shell, line;
  } cases[] = {
      {"--audio - | cat >/dev/null", "--audio -: a pipe or a terminal cannot take a WAV, whose header is "
                                     "written last; give a file name, or "
                                     "send standard output into a file with >"},
      {"--audio /dev/stdout | cat >/dev/null", "--audio /dev/stdout: a pipe or a terminal cannot take a WAV, "
                                               "whose header is written last; give a file "
                                               "name"},
      {"--audio " + Path("fifo"),
       "--audio " + Path("fifo") +
           ": a pipe or a terminal cannot take a WAV, whose header is written last; "
           "give a file name"},
      {"--audio - >>" + Path("kept.wav"), "--audio -: a file opened for appending (>>) cannot take a WAV, "
                                          "whose header is written last; give a file "
                                          "name, or send standard output into a file with >"},
      {"--audio - >&-",
       "--audio -: standard output is closed; give a file name, or send standard output into a "
       "file with >"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.shell);
    const std::string run = "sh -c '" + std::string(VORN_RECORD_PROGRAM) + " --frames 3 --out " +
                            Path("out") + " " + c.shell + "; echo $? >" + Path("status.txt") + "' 2>" +
                            Path("err.txt");
    std::system(run.c_str());
    EXPECT_EQ(ReadText(dir / "status.txt"), c.shell.find("| cat") == std::string::npos ? "2\n" : "0\n");
    EXPECT_EQ(ReadText(dir / "err.txt"), "vorn4019-record: " + c.line + "\n");
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
  EXPECT_EQ(ReadText(dir / "kept.wav"), "kept");
}

TEST_F(RecordRun, DescriptorsClosedAtTheStartTakeNoFileOfTheRun) {
  // Standard error closed, and output and input with it: the WAV and the frames are those of a
  // run with them open, and no progress line went into them (the first file opened would have
  // had the lowest number closed).
  ASSERT_EQ(Record("--frames 20 --grid --out " + Path("open") + " --audio " + Path("open/sound.wav")), 0)
      << err;
  const auto open = Files(dir / "open");
  ASSERT_EQ(open.size(), 41u);
  for (const char *closed : {"2>&-", ">&- 2>&-", "<&- >&- 2>&-"}) {
    SCOPED_TRACE(closed);
    fs::remove_all(dir / "closed");
    const std::string command = std::string(VORN_RECORD_PROGRAM) + " --frames 20 --grid --out " +
                                Path("closed") + " --audio " + Path("closed/sound.wav") +
                                " </dev/null >/dev/null " + closed;
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(Files(dir / "closed") == open);
  }
}
TEST_F(RecordRun, AssetsGoOnlyIntoAFolderWithoutThemUnlessForced) {
  ASSERT_EQ(Record("--assets " + Path("assets")), 0) << err;
  std::ofstream(Path("assets/sample-3.wav")) << "changed";
  std::ofstream(Path("assets/notes.txt")) << "mine";
  EXPECT_EQ(Record("--assets " + Path("assets")), 2);
  EXPECT_EQ(err,
            "vorn4019-record: " + Path("assets") +
                " holds 14 files of the assets' names (font.ppm and more); give --force to write over them, "
                "or another folder\n");
  EXPECT_EQ(ReadText(dir / "assets/sample-3.wav"), "changed");
  fs::create_directory(dir / "one");
  std::ofstream(Path("one/scrolltext.txt")) << "mine";
  EXPECT_EQ(Record("--assets " + Path("one")), 2);
  EXPECT_EQ(err, "vorn4019-record: " + Path("one") +
                     " holds 1 file of the assets' names (scrolltext.txt); give --force to write over it, or "
                     "another folder\n");
  ASSERT_EQ(Record("--force --assets " + Path("assets")), 0) << err;
  ASSERT_EQ(Record("--assets " + Path("fresh")), 0) << err;
  auto forced = Files(dir / "assets");
  EXPECT_EQ(forced.at("notes.txt"), std::vector<uint8_t>({'m', 'i', 'n', 'e'}));
  forced.erase("notes.txt");
  EXPECT_TRUE(forced == Files(dir / "fresh"));
}

TEST_F(RecordRun, HelpAndVersionThatCannotBeWrittenEndWithStatusOne) {
  const std::string programs[] = {VORN_RECORD_PROGRAM, VORN_GENASSETS, VORN_GENSINTABLE};
  for (const std::string &program : programs) {
    const std::string name = fs::path(program).filename().string();
    const std::vector<std::string> asks = name == "vorn4019-record"
                                              ? std::vector<std::string>{"--help", "--version"}
                                              : std::vector<std::string>{"--help"};
    for (const std::string &ask : asks) {
      for (const char *into : {">/dev/full", ">&-"}) {
        SCOPED_TRACE(name + " " + ask + " " + into);
        const std::string command = program + " " + ask + " " + into + " 2>" + Path("err.txt");
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 1);
        EXPECT_EQ(ReadText(dir / "err.txt"),
                  name + ": cannot write to standard output: " +
                      (into[1] == '/' ? "No space left on device" : "Bad file descriptor") + "\n");
      }
      const std::string command = program + " " + ask + " >" + Path("out.txt");
      EXPECT_EQ(std::system(command.c_str()), 0);
      EXPECT_EQ(ReadText(dir / "out.txt").rfind(ask == "--help" ? "usage: " + name : name + " 1.0.0\n", 0),
                0u);
    }
  }
}

TEST_F(RecordSignal, AFrameWhoseReaderGoesIsAFailedWriteNotASignal) {
  // A FIFO in the place of frame 1, its reader gone while the writer waits on it: the write
  // fails with a broken pipe, which is said, and the run ends with status 1 by itself.
  const fs::path out = dir / "out";
  fs::create_directories(out);
  ASSERT_EQ(mkfifo((out / "frame-000001.ppm").c_str(), 0644), 0);
  // Not inherited by the run, which would then hold a reader of its own FIFO.
  const int reader = open((out / "frame-000001.ppm").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  Start({"--frames", "5", "--out", out.string()});
  const int capacity = fcntl(reader, F_GETPIPE_SZ);
  EXPECT_TRUE(child.WaitUntil([&] { return Waiting(reader) >= capacity; }, 30)) << "the FIFO never filled";
  close(reader);
  EXPECT_EQ(End(), 1) << err;
  EXPECT_FALSE(child.Signalled());
  EXPECT_EQ(LastLine(err),
            "vorn4019-record: cannot write " + (out / "frame-000001.ppm").string() + ": Broken pipe");
}

TEST_F(RecordSignal, CtrlCEndsAShellLoopOfRuns) {
  // Ctrl-C reaches the whole foreground process group: the shell and the run. Bash goes on with
  // its loop unless the run it waited for was ended by the signal (a run that exits with 130
  // has, to bash, dealt with the Ctrl-C itself).
  const std::string loop = "for i in 1 2 3; do " + std::string(VORN_RECORD_PROGRAM) +
                           " --frames 999999 --every 1000 --out " + Path("run") + "$i 2>/dev/null; done";
  std::fflush(nullptr);
  const pid_t shell = fork();
  ASSERT_GE(shell, 0);
  if (shell == 0) {
    setpgid(0, 0);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    execlp("bash", "bash", "-c", loop.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  setpgid(shell, shell);
  child.pid = shell;
  // Well into the first run: frame 1000 written.
  EXPECT_TRUE(child.WaitUntil([&] { return fs::exists(dir / "run1" / "frame-000001.ppm"); }, 60));
  ASSERT_EQ(kill(-shell, SIGINT), 0);
  EXPECT_EQ(child.Wait(60), 128 + SIGINT);
  kill(-shell, SIGKILL); // a run the loop went on to, when it did
  EXPECT_FALSE(fs::exists(dir / "run2")) << "the loop went on to its second run";
}

TEST_F(RecordSignal, AnInterruptedVideoHoldsTheFramesTheLineCounts) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed (./test.sh installs it)";
  const fs::path video = dir / "v.mp4";
  Start({"--frames", "999999", "--scale", "1", "--video", video.string()});
  // ffmpeg has written a part of it.
  EXPECT_TRUE(child.WaitUntil(
      [&] {
        std::error_code e;
        return fs::file_size(video, e) > 50000 && !e;
      },
      60));
  kill(child.pid, SIGTERM);
  EXPECT_EQ(End(), 128 + SIGTERM) << err;
  int frame = 0, shown = 0;
  const std::string line = LastLine(err);
  ASSERT_EQ(std::sscanf(line.c_str(),
                        "vorn4019-record: terminated at frame %d of 999999; the video of frames 1 to %d",
                        &frame, &shown),
            2)
      << line;
  EXPECT_NE(line.find(" is whole"), std::string::npos) << line;
  EXPECT_TRUE(shown == frame || shown == frame - 1) << line;
  EXPECT_EQ(Field(Probe(video), "nb_read_frames", 0), std::to_string(shown)) << line;
}

TEST_F(RecordRun, ASoundFileThatTakesNothingEndsTheRunAndLeavesNoVideo) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed (./test.sh installs it)";
  // /dev/full fails the sound's first buffer, before a picture: the run fails, and the video,
  // which ffmpeg made without a picture, is removed with it.
  EXPECT_EQ(Record("--frames 5 --audio /dev/full --video " + Path("v.mp4")), 1);
  EXPECT_EQ(err, "vorn4019-record: cannot write /dev/full: No space left on device\n");
  EXPECT_FALSE(fs::exists(dir / "v.mp4"));
  EXPECT_TRUE(fs::exists("/dev/full"));
}

// The PSNR in dB of VIDEO, SCALE times the pictures of DIR/frame-%06d.ppm, against them enlarged
// nearest-neighbour, by ffmpeg's psnr filter; -1 when it cannot be measured.
double Psnr(const fs::path &frames, const fs::path &video, int32_t scale) {
  const std::string s = std::to_string(scale);
  const std::string command =
      "ffmpeg -nostdin -framerate 25 -i '" + (frames / "frame-%06d.ppm").string() + "' -i '" +
      video.string() + "' -lavfi '[0:v]scale=iw*" + s + ":ih*" + s +
      ":flags=neighbor,format=rgb24[ref];[1:v]format=rgb24[got];[got][ref]psnr' -f null - "
      "2>&1";
  const std::string text = CommandOutput(command);
  const size_t at = text.find(" average:");
  return at == std::string::npos ? -1 : std::atof(text.c_str() + at + 9);
}

TEST_F(RecordRun, EveryVideoIsTheSameBytesEveryRunAndKeepsTheFramesColours) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed (./test.sh installs it)";
  const std::string keys = " --keys 3:space,7:q";
  ASSERT_EQ(Record("--frames 12 --out " + Path("frames") + keys), 0) << err;
  for (const char *format : {"mp4", "webm"}) {
    for (int32_t scale : {1, 2, 3}) {
      const std::string name = "s" + std::to_string(scale) + "." + format;
      SCOPED_TRACE(name);
      for (const char *run : {"a-", "b-"})
        ASSERT_EQ(
            Record("--frames 12 --scale " + std::to_string(scale) + keys + " --video " + Path(run + name)), 0)
            << err;
      const std::vector<uint8_t> first = ReadBytes(dir / ("a-" + name));
      EXPECT_GT(first.size(), 1000u);
      EXPECT_TRUE(first == ReadBytes(dir / ("b-" + name))) << "two runs gave different bytes";
      const double psnr = Psnr(dir / "frames", dir / ("a-" + name), scale);
      EXPECT_GE(psnr, 35.0);
      std::printf("%s: PSNR %.2f dB\n", name.c_str(), psnr);
    }
  }
}

} // namespace
