// The scenes of examples/ as a person sees them: each one photographed off-screen after a fixed
// number of frames (VORN_PICTURE, platform/picture.h) with keys pressed at given frames, and
// what the pictures show: the committed pictures, the keys acting, the end on ESC and on a
// quit request, and the answers to bad arguments.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "program/assets.h"
#include "raster/img.h"
#include "raster/img_draw.h"
#include "tests/support/child_process.h"
#include "tests/support/failing_writes.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

// A line of examples/scenes.txt, the one list of the scenes.
struct SceneLine {
  std::string name;
  int32_t frames = 0;
  std::string keys;  // the picture's, "F:KEY ..."
  std::string shows; // what the scene shows
  std::string about; // its keys, as its --help says them
};

std::string Trimmed(const std::string &text) {
  const size_t from = text.find_first_not_of(' '), to = text.find_last_not_of(' ');
  return from == std::string::npos ? "" : text.substr(from, to - from + 1);
}

// The scenes as the list gives them, in its order.
const std::vector<SceneLine> &SceneList() {
  static const std::vector<SceneLine> scenes = [] {
    std::vector<SceneLine> list;
    std::ifstream table(std::string(VORN_SOURCE_DIR) + "/examples/scenes.txt");
    for (std::string line; std::getline(table, line);) {
      if (line.empty() || line[0] == '#') continue;
      SceneLine scene;
      std::istringstream parts(line);
      std::string run;
      std::getline(parts, run, '|');
      std::getline(parts, scene.shows, '|');
      std::getline(parts, scene.about, '|');
      scene.shows = Trimmed(scene.shows);
      scene.about = Trimmed(scene.about);
      std::istringstream fields(run);
      fields >> scene.name >> scene.frames;
      for (std::string key; fields >> key;) scene.keys += (scene.keys.empty() ? "" : " ") + key;
      list.push_back(scene);
    }
    return list;
  }();
  return scenes;
}
// Far more than a scene's few hundred frames take, even sanitized on a loaded machine.
constexpr int kDeadline = 120;

struct ImgFree {
  void operator()(IMG *image) const { IMGFree(&image); }
};
using Image = std::unique_ptr<IMG, ImgFree>;

std::string Scene(const std::string &name) {
  return std::string(VORN_EXAMPLES_DIR) + "/" + name;
}

// The W x H region at X, Y of IMAGE as a new image.
Image Crop(const IMG *image, int32_t x, int32_t y, int32_t w, int32_t h) {
  Image part(IMGNew());
  IMGResize(part.get(), w, h);
  IMGBlitOpaque(image, part.get(), x, y, 0, 0, w, h);
  return part;
}

bool SameRegion(const IMG *a, const IMG *b, int32_t x, int32_t y, int32_t w, int32_t h) {
  return IMGEqual(Crop(a, x, y, w, h).get(), Crop(b, x, y, w, h).get()) == 1;
}

// Whether the console cell at COLUMN, ROW shows the font's glyph CODE.
bool CellShows(const IMG *picture, int32_t column, int32_t row, uint8_t code) {
  static const Image font(IMGParsePNM(ASSETSFontImage, sizeof ASSETSFontImage));
  const int32_t k = code * 8;
  return IMGEqual(Crop(picture, column * 8, row * 8, 8, 8).get(),
                  Crop(font.get(), k % 256, k / 256 * 8, 8, 8).get());
}

// How many of the 32 x 32 console cells show glyph CODE.
int32_t CellsShowing(const IMG *picture, uint8_t code) {
  int32_t count = 0;
  for (int32_t cell = 0; cell < 32 * 32; cell++)
    count += CellShows(picture, cell % 32, cell / 32, code) ? 1 : 0;
  return count;
}

class Scenes : public ::testing::Test {
protected:
  // NAME's picture after FRAMES frames with KEYS ("F:KEY ..."), run with ARGS; null (and a
  // failure) unless the scene ended with status 0 and wrote it.
  Image Photo(const std::string &name, int32_t frames, const std::string &keys,
              const std::vector<std::string> &args = {}) {
    const std::string file = (dir / (name + ".ppm")).string();
    std::vector<std::string> command = {Scene(name)};
    command.insert(command.end(), args.begin(), args.end());
    const ProcessRun run =
        RunProcess(command,
                   {"VORN_PICTURE=" + file, "VORN_PICTURE_FRAMES=" + std::to_string(frames),
                    "VORN_PICTURE_KEYS=" + keys},
                   kDeadline);
    EXPECT_TRUE(run.ended) << name << " did not end within " << kDeadline << " s";
    EXPECT_EQ(run.status, 0) << name << " said: " << run.said;
    Image picture(run.status == 0 ? IMGLoadPNM(file.c_str()) : nullptr);
    EXPECT_NE(picture, nullptr) << name << " wrote no picture";
    fs::remove(file);
    return picture;
  }
  TempFolder folder{"scenes-test"};
  const fs::path dir = folder.path();
};

// Writes the committed picture dimmed with every pixel that differs in red, beside the new
// picture, where a person looks after a failed run; says where.
std::string WriteDifference(const std::string &name, const IMG *committed, const IMG *now) {
  fs::create_directories(VORN_DIFFERENCE_DIR);
  Image difference(IMGCopy(committed));
  int32_t count = 0;
  for (int32_t i = 0; i < committed->width * committed->height; i++) {
    const bool same = i < now->width * now->height && now->pixels[i] == committed->pixels[i];
    difference->pixels[i] = same ? (committed->pixels[i] >> 2) & 0x3F3F3F : 0xFF0000;
    count += same ? 0 : 1;
  }
  const std::string base = std::string(VORN_DIFFERENCE_DIR) + "/" + name;
  IMGSavePPM(difference.get(), (base + "-difference.ppm").c_str());
  IMGSavePPM(now, (base + "-now.ppm").c_str());
  return std::to_string(count) + " pixels differ; see " + base + "-difference.ppm and " + base + "-now.ppm";
}

TEST_F(Scenes, EachPictureIsTheCommittedOne) {
  ASSERT_FALSE(SceneList().empty()) << "examples/scenes.txt is missing or empty";
  std::set<std::string> pictures;
  for (const auto &entry : fs::directory_iterator(std::string(VORN_SOURCE_DIR) + "/docs/examples"))
    pictures.insert(entry.path().filename().string());
  for (const SceneLine &scene : SceneList()) {
    SCOPED_TRACE(scene.name);
    const std::string committed = std::string(VORN_SOURCE_DIR) + "/docs/examples/" + scene.name + ".png";
    const std::string converted = (dir / (scene.name + "-committed.ppm")).string();
    const ProcessRun convert = RunProcess({"convert", committed, "ppm:" + converted}, {}, 60);
    ASSERT_EQ(convert.status, 0) << "cannot read " << committed << ": " << convert.said;
    const Image expected(IMGLoadPNM(converted.c_str()));
    const Image now = Photo(scene.name, scene.frames, scene.keys);
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(now, nullptr);
    if (!IMGEqual(expected.get(), now.get()))
      ADD_FAILURE() << WriteDifference(scene.name, expected.get(), now.get());
    pictures.erase(scene.name + ".png");
  }
  EXPECT_TRUE(pictures.empty()) << "docs/examples/ holds a picture of no scene of the list: "
                                << *pictures.begin();
}

// ESC and the window's close button end a scene with status 0 in the frame they come: its last
// picture is the one of the frame before.
TEST_F(Scenes, EscAndAQuitRequestEndTheRunAtOnce) {
  for (const SceneLine &scene : SceneList()) {
    const char *name = scene.name.c_str();
    const Image before = Photo(name, 29, "");
    for (const char *end : {"30:escape", "30:quit"}) {
      SCOPED_TRACE(std::string(name) + " with " + end);
      const Image ended = Photo(name, 200, end);
      ASSERT_NE(ended, nullptr);
      EXPECT_TRUE(IMGEqual(before.get(), ended.get())) << "the run went on past frame 30";
    }
  }
}

TEST_F(Scenes, TheConsoleShowsWhatIsTyped) {
  const int32_t top = 11; // the first row below the code chart
  // Keys reach every frame of a picture run, the first and the last.
  const Image edges = Photo("console", 10, "1:f 10:l");
  ASSERT_NE(edges, nullptr);
  EXPECT_TRUE(CellShows(edges.get(), 0, top, 'f') && CellShows(edges.get(), 1, top, 'l'));
  const Image typed = Photo("console", 40, "10:a 13:b 16:backspace 19:c 22:return 25:d");
  ASSERT_NE(typed, nullptr);
  EXPECT_TRUE(CellShows(typed.get(), 0, top, 'a'));
  EXPECT_TRUE(CellShows(typed.get(), 1, top, 'c')) << "backspace takes back the b, and c comes in its place";
  EXPECT_TRUE(CellShows(typed.get(), 2, top, ' '));
  EXPECT_TRUE(CellShows(typed.get(), 0, top + 1, 'd')) << "return starts the next row";
  // Keys of one frame after another, listed in any order: each frame's poll sees the press
  // that came last, after the release of the key before.
  const Image quick = Photo("console", 40, "12:z 11:y 10:x");
  ASSERT_NE(quick, nullptr);
  EXPECT_TRUE(CellShows(quick.get(), 0, top, 'x') && CellShows(quick.get(), 1, top, 'y') &&
              CellShows(quick.get(), 2, top, 'z'));
  // Every code has its cell in the chart: code c at column c mod 32 of row 2 + c / 32.
  for (int32_t code : {0, 12, int32_t('A'), int32_t('z'), 200, 255}) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(CellShows(typed.get(), code % 32, 2 + code / 32, static_cast<uint8_t>(code)));
  }
}

// The console types what the keyboard gives: Shift and h is "H", Shift alone types nothing
// (its code, 48, is a 0's), Caps Lock makes letters capitals until it is pressed again.
TEST_F(Scenes, TheConsoleTypesWhatShiftAndCapsLockGive) {
  const int32_t top = 11;
  const Image typed = Photo(
      "console", 60, "10:shift 10:h 13:i 16:shift 18:shift 18:1 20:capslock 22:a 24:1 26:capslock 28:a");
  ASSERT_NE(typed, nullptr);
  std::string shown;
  for (int32_t column = 0; column < 8; column++) {
    for (int32_t code = 32; code < 127; code++) {
      if (CellShows(typed.get(), column, top, static_cast<uint8_t>(code))) shown += static_cast<char>(code);
    }
  }
  EXPECT_EQ(shown, "Hi!A1a_ ");
}

TEST_F(Scenes, TrailsComeAndGoWithTheKeys) {
  // The trails' characters are the pictures 0, 5, 10, ...: one per trail, in the order made.
  const Image two = Photo("trails", 30, "");
  const Image three = Photo("trails", 30, "5:a");
  const Image one = Photo("trails", 30, "5:d");
  ASSERT_TRUE(two && three && one);
  EXPECT_GT(CellsShowing(two.get(), 0), 0);
  EXPECT_GT(CellsShowing(two.get(), 5), 0);
  EXPECT_EQ(CellsShowing(two.get(), 10), 0);
  EXPECT_GT(CellsShowing(three.get(), 10), 0) << "a adds a third trail";
  EXPECT_GT(CellsShowing(one.get(), 0), 0);
  EXPECT_EQ(CellsShowing(one.get(), 5), 0) << "d removes the newest trail";
}

// Keys that stop the motion leave two later pictures alike; without them the pictures differ.
TEST_F(Scenes, KeysStopAndChangeTheMotion) {
  struct Case {
    const char *scene;
    const char *stop; // keys that stop the motion at the start
  } cases[] = {{"scroller", "2:0"}, {"drawing", "2:space"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.scene);
    const Image moving30 = Photo(c.scene, 30, ""), moving50 = Photo(c.scene, 50, "");
    const Image still30 = Photo(c.scene, 30, c.stop), still50 = Photo(c.scene, 50, c.stop);
    ASSERT_TRUE(moving30 && moving50 && still30 && still50);
    EXPECT_FALSE(IMGEqual(moving30.get(), moving50.get()));
    EXPECT_TRUE(IMGEqual(still30.get(), still50.get()));
  }
  // A second space sets the drawing going again.
  const Image again30 = Photo("drawing", 30, "2:space 4:space"),
              again50 = Photo("drawing", 50, "2:space 4:space");
  ASSERT_TRUE(again30 && again50);
  EXPECT_FALSE(IMGEqual(again30.get(), again50.get())) << "the second space left the motion stopped";
  // The sine scene's key 3 changes the figure's vertical speed; the curves above stay as they are.
  const Image two = Photo("sine", 60, ""), three = Photo("sine", 60, "2:3");
  ASSERT_TRUE(two && three);
  EXPECT_TRUE(SameRegion(two.get(), three.get(), 0, 0, 256, 112));
  EXPECT_FALSE(SameRegion(two.get(), three.get(), 0, 128, 256, 128));
}

// A key just past what a scene takes, or one its state refuses, leaves every picture as it is.
TEST_F(Scenes, KeysBeyondWhatASceneTakesChangeNothing) {
  const std::string six = "2:a 4:a 6:a 8:a 10:a 12:a"; // two trails and six more: the most
  struct Case {
    const char *scene, *why;
    std::string without, with;
  } cases[] = {
      {"scroller", "5 is no speed", "", "2:5"},
      {"sine", "0 is no speed", "", "2:0"},
      {"console", "backspace at the start of a row", "", "5:backspace"},
      {"trails", "a ninth trail", six, six + " 14:a"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.scene) + ": " + c.why);
    const Image without = Photo(c.scene, 20, c.without), with = Photo(c.scene, 20, c.with);
    ASSERT_TRUE(without && with);
    EXPECT_TRUE(IMGEqual(without.get(), with.get()));
  }
}

TEST_F(Scenes, TheKeysSceneDrawsThePeriodAskedFor) {
  // The grey line lies 1 pixel per 500 us of the period above the bars' foot, row 250.
  const Image slow = Photo("keys", 20, ""), fast = Photo("keys", 20, "2:6"),
              back = Photo("keys", 20, "2:6 5:5");
  ASSERT_TRUE(slow && fast && back);
  EXPECT_EQ(IMGGetPixel(slow.get(), 0, 250 - 40000 / 500), 0x808080u);
  EXPECT_EQ(IMGGetPixel(fast.get(), 0, 250 - 20000 / 500), 0x808080u);
  EXPECT_EQ(IMGGetPixel(back.get(), 0, 250 - 40000 / 500), 0x808080u);
}

TEST_F(Scenes, TheMusicPlaysTheSoundsGiven) {
  // A silent sound makes a silent loop: a flat line on row 128. The built-in sounds make a
  // loop that reaches above and below it.
  const std::string silent = (dir / "silent.raw").string();
  std::ofstream(silent, std::ios::binary) << std::string(4000, '\0');
  const Image quiet = Photo("music", 5, "", {silent});
  const Image builtin = Photo("music", 5, "");
  ASSERT_TRUE(quiet && builtin);
  auto wave = [](const IMG *picture, bool middle) {
    int32_t count = 0;
    for (int32_t y = 24; y < 232; y++)
      for (int32_t x = 0; x < 256; x++)
        count += (y == 128) == middle && IMGGetPixel(picture, x, y) == 0x40C0FFu;
    return count;
  };
  EXPECT_GT(wave(quiet.get(), true), 200);
  EXPECT_EQ(wave(quiet.get(), false), 0);
  EXPECT_GT(wave(builtin.get(), false), 256);
}

// A picture run that cannot be made says why on one line, with status 1, and leaves no file.
TEST_F(Scenes, PictureSettingsThatCannotBeFollowedAreNamed) {
  const std::string file = (dir / "x.ppm").string();
  struct Case {
    std::vector<std::string> env;
    std::string says;
  } cases[] = {
      {{"VORN_PICTURE_FRAMES=0"},
       "keys: cannot start SDL: VORN_PICTURE_FRAMES is '0', not a whole number from 1"},
      {{"VORN_PICTURE_FRAMES=12x"}, "VORN_PICTURE_FRAMES is '12x'"},
      {{"VORN_PICTURE_FRAMES=1000001"}, "VORN_PICTURE_FRAMES is '1000001'"},
      {{"VORN_PICTURE_FRAMES=10", "VORN_PICTURE_KEYS=11:a"}, "VORN_PICTURE_KEYS: '11:a' is no FRAME:KEY"},
      {{"VORN_PICTURE_KEYS=5:a 0:b"}, "VORN_PICTURE_KEYS: '0:b'"},
      {{"VORN_PICTURE_KEYS=5:A"}, "VORN_PICTURE_KEYS: '5:A'"},
      {{"VORN_PICTURE_KEYS=5:tab"}, "VORN_PICTURE_KEYS: '5:tab'"},
      {{"VORN_PICTURE_KEYS=5"}, "VORN_PICTURE_KEYS: '5'"},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.says);
    c.env.push_back("VORN_PICTURE=" + file);
    const ProcessRun run = RunProcess({Scene("keys")}, c.env, kDeadline);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.said.find(c.says), std::string::npos) << run.said;
    EXPECT_EQ(run.said.find('\n'), run.said.size() - 1) << "one line: " << run.said;
    EXPECT_FALSE(fs::exists(file));
  }
  const std::string nowhere = (dir / "missing" / "x.ppm").string();
  const ProcessRun run =
      RunProcess({Scene("keys")}, {"VORN_PICTURE=" + nowhere, "VORN_PICTURE_FRAMES=3"}, kDeadline);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.said, "VORN_PICTURE: cannot write " + nowhere + ": No such file or directory\n");
}

// With no display to reach and no picture asked for, each scene says so on one line that begins
// with its own name, and ends with status 1: it never runs unseen. SDL then falls back to its
// off-screen driver, whose EGL driver leaks and is unloaded before a sanitized build's leak
// check: that check is off for these runs, whose line is what is checked.
TEST_F(Scenes, WithoutADisplayEachSaysSoOnOneLine) {
  const char *lsan = std::getenv("LSAN_OPTIONS");
  const std::string quiet = "LSAN_OPTIONS=" + std::string(lsan != nullptr ? lsan : "") + ":detect_leaks=0";
  for (const SceneLine &scene : SceneList()) {
    const char *name = scene.name.c_str();
    SCOPED_TRACE(name);
    const ProcessRun run =
        RunProcess({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", "-u",
                    "VORN_PICTURE", "SDL_AUDIODRIVER=dummy", quiet, Scene(name)},
                   {}, kDeadline);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.said, std::string(name) + ": cannot open a 256x256 window: no DISPLAY set\n");
  }
}

// A picture whose write fails is said and leaves nothing: no cut picture, an old picture as it
// was; a name that is no regular file the run may write stays as it was.
TEST_F(Scenes, AFailedPictureRemovesOnlyWhatItsWriteLeft) {
  const std::string file = (dir / "x.ppm").string(), folder = (dir / "folder").string();
  fs::create_directory(folder);
  // The picture is 256 x 256 x 3 bytes: under a limit of 100 its write fails after the 100th.
  const std::string command = "VORN_PICTURE_FRAMES=3 VORN_PICTURE=";
  const LimitedRun cut = CommandWithFileSizeLimit(100, command + file + " " + Scene("keys"));
  EXPECT_EQ(cut.result, 1);
  EXPECT_EQ(cut.printed, "VORN_PICTURE: cannot write " + file + ": File too large\n");
  EXPECT_FALSE(fs::exists(file)) << "the cut picture was left";
  const std::string old = (dir / "old.ppm").string();
  std::ofstream(old, std::ios::binary) << "P5\n1 1\n255\n\x07";
  const LimitedRun over = CommandWithFileSizeLimit(100, command + old + " " + Scene("keys"));
  EXPECT_EQ(over.result, 1);
  EXPECT_EQ(ReadText(old), "P5\n1 1\n255\n\x07") << "the old picture was spoilt";
  EXPECT_EQ(FolderNames(dir), (std::vector<std::string>{"folder", "old.ppm"}));
  const LimitedRun named =
      CommandWithFileSizeLimit(uint64_t(1) << 30, command + folder + " " + Scene("keys"));
  EXPECT_EQ(named.result, 1);
  EXPECT_EQ(named.printed, "VORN_PICTURE: cannot write " + folder + ": Is a directory\n");
  EXPECT_TRUE(fs::is_directory(folder)) << "the folder named was removed";
}

TEST_F(Scenes, BadArgumentsGetOneLineAndStatus2) {
  const std::string missing = (dir / "missing.raw").string();
  struct Case {
    std::string scene;
    std::vector<std::string> args;
    std::string starts; // the start of the one line
  } cases[] = {
      {"console", {"x"}, "console: takes no arguments, not 'x'"},
      {"trails", {"-v"}, "trails: takes no arguments"},
      {"drawing", {"a", "b"}, "drawing: takes no arguments"},
      {"sine", {"1"}, "sine: takes no arguments"},
      {"keys", {"--fps"}, "keys: takes no arguments"},
      {"scroller", {"one", "two"}, "scroller: takes one TEXT"},
      {"scroller", {""}, "scroller: takes one TEXT, not empty"},
      {"music", {"--loud"}, "music: no option --loud"},
      {"music", {missing}, "music: cannot read " + missing},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.scene);
    std::vector<std::string> command = {Scene(c.scene)};
    command.insert(command.end(), c.args.begin(), c.args.end());
    const ProcessRun run = RunProcess(command, {}, kDeadline);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.said.rfind(c.starts, 0), 0u) << run.said;
    EXPECT_EQ(run.said.find('\n'), run.said.size() - 1) << "one line: " << run.said;
  }
  for (const SceneLine &scene : SceneList()) {
    const char *name = scene.name.c_str();
    SCOPED_TRACE(name);
    const ProcessRun help = RunProcess({Scene(name), "--help"}, {}, kDeadline);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.said, "");
  }
}

// --help and -h: the usage, what the scene shows and its keys, as the list says them.
TEST_F(Scenes, HelpSaysWhatEachShowsAndItsKeys) {
  for (const SceneLine &scene : SceneList()) {
    for (const char *asked : {"--help", "-h"}) {
      SCOPED_TRACE(scene.name + " " + asked);
      // Standard output onto standard error, which the run keeps.
      const ProcessRun help =
          RunProcess({"/bin/sh", "-c", Scene(scene.name) + " " + asked + " 1>&2"}, {}, kDeadline);
      EXPECT_EQ(help.status, 0);
      EXPECT_EQ(help.said.rfind("usage: " + scene.name, 0), 0u) << help.said;
      const size_t usage = help.said.find('\n') + 1;
      EXPECT_EQ(help.said.substr(usage), "Shows " + scene.shows + ".\nKeys: " + scene.about +
                                             ".\nESC or the window's close button ends it.\n");
    }
  }
}

// The scroller takes option-like words as options: an unknown one is refused, and "--" ends them
// so that a text may begin with '-'.
TEST_F(Scenes, TheScrollerReadsOptionsBeforeItsText) {
  const ProcessRun bogus = RunProcess({Scene("scroller"), "--bogus"}, {}, kDeadline);
  EXPECT_EQ(bogus.status, 2);
  EXPECT_EQ(bogus.said, "scroller: unknown option '--bogus' (usage: scroller [--] [TEXT])\n");
  const ProcessRun twice = RunProcess({Scene("scroller"), "--", "-a", "-b"}, {}, kDeadline);
  EXPECT_EQ(twice.status, 2);
  EXPECT_EQ(twice.said.rfind("scroller: takes one TEXT", 0), 0u) << twice.said;
  const Image dashed = Photo("scroller", 80, "", {"--", "--bogus"});
  const Image plain = Photo("scroller", 80, "", {"xxbogus"});
  ASSERT_NE(dashed, nullptr);
  ASSERT_NE(plain, nullptr);
  // The texts differ in their first two letters only, which scroll in at the right.
  EXPECT_FALSE(IMGEqual(dashed.get(), plain.get())) << "-- was taken as the text";
}

// The list is the one the gallery and the README show, in the same order.
TEST(SceneList, TheGalleryAndTheReadmeShowTheListedScenes) {
  std::string listed, gallery, readme;
  for (const SceneLine &scene : SceneList()) listed += scene.name + ": " + scene.shows + "\n";
  const std::string json = ReadText(std::string(VORN_SOURCE_DIR) + "/web/gallery/examples.json");
  const std::regex entry("\"name\": \"([a-z0-9]+)\",\\s*\"shows\": \"([^\"]*)\"");
  for (std::sregex_iterator at(json.begin(), json.end(), entry), end; at != end; ++at)
    gallery += (*at)[1].str() + ": " + (*at)[2].str() + "\n";
  EXPECT_EQ(gallery, listed);
  // The README's table of the scenes: a row per scene, its picture and its source.
  listed.clear();
  for (const SceneLine &scene : SceneList())
    listed += scene.name + " docs/examples/" + scene.name + ".png " + scene.name + ".cpp\n";
  const std::string text = ReadText(std::string(VORN_SOURCE_DIR) + "/README.md");
  const std::regex row("\\| !\\[([a-z0-9]+)\\]\\(([^)]*)\\) \\| `([^`]*)` \\|");
  for (std::sregex_iterator at(text.begin(), text.end(), row), end; at != end; ++at)
    readme += (*at)[1].str() + " " + (*at)[2].str() + " " + (*at)[3].str() + "\n";
  EXPECT_EQ(readme, listed);
}

} // namespace
