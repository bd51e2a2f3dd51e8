// vorn4019-record run as a child process, checked against the demo's own frames run here by
// the headless driver, and against what the virtual clock and the modelled sound device say
// the sound must be: buffer b of 4096 frames is served at b x 4096 / 44100 s, the first one
// when the device opens, while frames at 25 per second end at 40, 80, 120, ... ms.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "audio/sample.h"
#include "core/txt.h"
#include "program/assets.h"
#include "program/program.h"
#include "raster/bytemap.h"
#include "raster/img.h"
#include "tests/support/failing_writes.h"
#include "tests/tools/wav_header.h"
#include "tools/headless/headless.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path &name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
std::string ReadText(const fs::path &name) {
  const std::vector<uint8_t> bytes = ReadBytes(name);
  return std::string(bytes.begin(), bytes.end());
}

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
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "vorn4019-record-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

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

  fs::path dir;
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
      {10000, "--frames 10 --every 999999 --out " + out + " --audio " + out + "/sound.wav",
       out + "/sound.wav"},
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
    execl(VORN_RECORD_PROGRAM, VORN_RECORD_PROGRAM, "--frames", "1000", "--every", "999999", "--out",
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
  ASSERT_EQ(Record("--frames 20 --every 999999 --out " + Path("out")), 0) << err;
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
    const std::string keys = c.keys[0] != 0 ? std::string(" --keys ") + c.keys : "";
    ASSERT_EQ(Record("--frames " + std::to_string(c.frames) + " --every 999999 --out " + Path("out") + keys +
                     " --audio " + Path("sound.wav")),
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
  // ESC in frame 5 ends the process in that frame's key handling, with status 0; what was
  // written is what a run of just 5 frames writes.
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
