/*
 * Runs lists of words through RECOPTIONSParse and compares the options, or the reason for a
 * refusal, with what a table row expects. Parse builds the argument array and hands back either
 * options, which the test releases with RECOPTIONSFree, or null and a reason. Accepted lines and
 * their defaults come first, then the help and version answers, which win over rules that would
 * otherwise refuse the line, and last the refusals. The limits are pinned from both sides: a
 * largest value in an accepted row has its neighbour one higher among the refused ones.
 */
#include "tools/record/options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Parses WORDS as the arguments after the program's name; the reason lands in *REASON.
RECOPTIONS *Parse(const std::vector<std::string> &words, std::string *reason = nullptr) {
  // The array holds pointers into WORDS and copies no text, so they are good only while the
  // caller's vector lives. The table tests keep their rows alive until the options are freed; the
  // help test passes a temporary and afterwards reads plain numbers only.
  std::vector<const char *> argv = {"vorn4019-record"};
  for (const std::string &w : words) argv.push_back(w.c_str());
  // Starts empty, so a parse that writes no message yields an empty reason and not leftover bytes.
  char message[256] = "";
  RECOPTIONS *options = RECOPTIONSParse(static_cast<int>(argv.size()), argv.data(), message, sizeof message);
  if (reason != nullptr) *reason = message;
  return options;
}

// Writes the list in its stored order without sorting it, so comparing the text also checks that
// the parser put the keys in frame order. Each pair ends with a blank, the last one too: "20:space
// 10:escape" must give "10:27 20:32 ", and no keys give "".
std::string Keys(const RECOPTIONS *options) {
  std::string list;
  for (int32_t i = 0; i < options->keycount; i++)
    list += std::to_string(options->keys[i].frame) + ":" + std::to_string(options->keys[i].symbol) + " ";
  return list;
}

// Covers both spellings of a value, "--out d" and "--out=d", and the defaults. In a key list a
// single digit means the character on the key, so 7:1 gives 49, while longer numbers are codes:
// 10:27 gives 27, and 12:07 gives 7 because the leading zero makes it a code.
TEST(RecordOptions, AcceptedCommandLines) {
  struct Case {
    std::vector<std::string> words;
    // Without --every the step is 1; with --assets alone both numbers stay 0, as no frames are
    // asked for.
    int32_t frames, every;
    uint8_t grid;
    // Null stands for an option that was not given. EXPECT_STREQ takes two nulls as equal but
    // tells null from an empty string, so the difference is checked too.
    const char *out, *audio, *assets;
    std::string keys; // frame:symbol pairs in frame order
  } cases[] = {
      {{"--frames", "1", "--out", "d"}, 1, 1, 0, "d", nullptr, nullptr, ""},
      {{"--out=d", "--frames=999999", "--every=3", "--grid"}, 999999, 3, 1, "d", nullptr, nullptr, ""},
      {{"--frames", "20", "--out", "d", "--audio", "s.wav", "--every", "20"},
       20,
       20,
       0,
       "d",
       "s.wav",
       nullptr,
       ""},
      // Items in any order come out in frame order; names, digits and key codes.
      {{"--frames", "50", "--out", "d", "--keys", "9:esc,2:space,4:q,5:w,6:e,7:1,8:6,3:0,10:27,11:283,12:07"},
       50,
       1,
       0,
       "d",
       nullptr,
       nullptr,
       "2:32 3:48 4:113 5:119 6:101 7:49 8:54 9:27 10:27 11:283 12:7 "},
      {{"--frames", "5", "--out", "d", "--keys", "5:322"}, 5, 1, 0, "d", nullptr, nullptr, "5:322 "},
      // The last frame may be the one kept: file 1 holds it.
      {{"--frames", "5", "--out", "d", "--every", "5"}, 5, 5, 0, "d", nullptr, nullptr, ""},
      // The picture run's spelling of the same list.
      {{"--frames", "30", "--out", "d", "--keys", "20:space 10:escape"},
       30,
       1,
       0,
       "d",
       nullptr,
       nullptr,
       "10:27 20:32 "},
      {{"--assets", "a"}, 0, 0, 0, nullptr, nullptr, "a", ""},
  };
  for (const Case &c : cases) {
    std::string reason;
    RECOPTIONS *options = Parse(c.words, &reason);
    SCOPED_TRACE(c.words.size() > 1 ? c.words[0] + " " + c.words[1] : c.words[0]);
    // Has to stop the test here, since the lines below read through the pointer.
    ASSERT_NE(options, nullptr) << reason;
    EXPECT_EQ(options->frames, c.frames);
    EXPECT_EQ(options->every, c.every);
    EXPECT_EQ(options->grid, c.grid);
    EXPECT_EQ(options->help, 0);
    EXPECT_STREQ(options->out, c.out);
    EXPECT_STREQ(options->audio, c.audio);
    EXPECT_STREQ(options->assets, c.assets);
    EXPECT_EQ(Keys(options), c.keys);
    // Takes the address of the pointer so that it can clear it; the next check relies on that.
    RECOPTIONSFree(&options);
    EXPECT_EQ(options, nullptr);
  }
}

// Shows that --out and --video can stand alone or together, and that naming ppm gives the same
// result as naming no format.
TEST(RecordOptions, FormatForceVideoAndScale) {
  struct Case {
    std::vector<std::string> words;
    uint8_t png, force;
    const char *out, *video;
    // 2 when --scale is absent, even if no video is asked for, but 0 on an --assets line.
    int32_t scale;
  } cases[] = {
      {{"--frames", "5", "--out", "d"}, 0, 0, "d", nullptr, 2},
      {{"--frames", "5", "--out", "d", "--format", "png", "--force"}, 1, 1, "d", nullptr, 2},
      {{"--frames", "5", "--out", "d", "--format=ppm"}, 0, 0, "d", nullptr, 2},
      {{"--frames", "5", "--video", "v.webm"}, 0, 0, nullptr, "v.webm", 2},
      {{"--frames", "5", "--video", "v.mp4", "--scale", "16", "--out", "d"}, 0, 0, "d", "v.mp4", 16},
      {{"--frames", "5", "--video=v.mp4", "--scale=1"}, 0, 0, nullptr, "v.mp4", 1},
      // The assets may write over files of their names.
      {{"--assets", "a", "--force"}, 0, 1, nullptr, nullptr, 0},
  };
  for (const Case &c : cases) {
    // The whole line is joined for the trace because many rows begin with the same words and
    // differ only further on.
    std::string joined;
    for (const std::string &w : c.words) joined += w + " ";
    SCOPED_TRACE(joined);
    std::string reason;
    RECOPTIONS *options = Parse(c.words, &reason);
    ASSERT_NE(options, nullptr) << reason;
    EXPECT_EQ(options->png, c.png);
    EXPECT_EQ(options->force, c.force);
    EXPECT_STREQ(options->out, c.out);
    EXPECT_STREQ(options->video, c.video);
    EXPECT_EQ(options->scale, c.scale);
    RECOPTIONSFree(&options);
  }
}

// --assets together with --frames is refused elsewhere in these tests, so this line gets its
// options only because --help is answered ahead of that rule.
TEST(RecordOptions, HelpIsAnsweredWhateverElseIsGiven) {
  RECOPTIONS *options = Parse({"--assets", "a", "--help", "--frames", "3"});
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->help, 1);
  EXPECT_EQ(options->version, 0);
  RECOPTIONSFree(&options);
}

// The second row has no --out and would be refused without --version. When both answers are asked
// for, help wins although --version comes first, and the version flag stays 0.
TEST(RecordOptions, VersionIsAnsweredUnlessHelpIsAskedFor) {
  struct Case {
    std::vector<std::string> words;
    uint8_t help, version;
  } cases[] = {
      {{"--version"}, 0, 1},
      {{"--frames", "3", "--version", "--grid"}, 0, 1},
      {{"--version", "--help"}, 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.words[0]);
    RECOPTIONS *options = Parse(c.words);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->help, c.help);
    EXPECT_EQ(options->version, c.version);
    EXPECT_EQ(options->out, nullptr);
    // The second row does contain --grid, after --version, yet the flag must stay 0: a version
    // answer carries no other option along.
    EXPECT_EQ(options->grid, 0);
    RECOPTIONSFree(&options);
  }
  EXPECT_EQ(std::string(RECOPTIONSVersion), "vorn4019-record 1.0.0\n");
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the help has the usage as its prefix.
  EXPECT_EQ(std::string(RECOPTIONSHelp).rfind(RECOPTIONSUsage, 0), 0u) << "the help begins with the usage";
}

// Rows sit just past the limits: 1000000 frames where 999999 is accepted, --every 6 for 5 frames,
// key code 323 where 322 is accepted. The twenty-digit number does not fit in 64 bits and must get
// the same range message, not wrap round to a valid count. In "3:q," the trailing comma leaves an
// empty item, and "4:q,2:w,4:e" repeats a frame with another item in between.
TEST(RecordOptions, RefusedCommandLinesSayWhy) {
  struct Case {
    std::vector<std::string> words;
    const char *reason; // a part of the one-line reason
  } cases[] = {
      {{}, "--frames N is required"},
      {{"--out", "d"}, "--frames N is required"},
      {{"--frames", "5"}, "--out DIR is required"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "5", "--out", ""}, "--out needs a value"},
      {{"--frames", "0", "--out", "d"}, "not '0'"},
      {{"--frames", "-3", "--out", "d"}, "not '-3'"},
      {{"--frames", "12x", "--out", "d"}, "not '12x'"},
      {{"--frames", "1000000", "--out", "d"}, "from 1 to 999999"},
      {{"--frames", "99999999999999999999", "--out", "d"}, "from 1 to 999999"},
      {{"--frames", "5", "--out", "d", "--every", "0"}, "--every needs a whole number"},
      {{"--frames", "5", "--out", "d", "--every", "6"},
       "--every 6 is more than --frames 5: no frame would be written"},
      {{"--frames", "5", "--frames", "6", "--out", "d"}, "--frames is given twice"},
      {{"--frames", "5", "--out", "d", "--grid", "--grid"}, "--grid is given twice"},
      {{"--frames", "5", "--out", "d", "--bogus"}, "unknown argument '--bogus'"},
      {{"--frames", "5", "--out", "d", "out2"}, "unknown argument 'out2'"},
      {{"--frames", "5", "--out", "d", "--framesx", "3"}, "unknown argument '--framesx'"},
      {{"--frames", "5", "--out", "d", "--keys", "3"}, "'3' is not FRAME:KEY"},
      {{"--frames", "5", "--out", "d", "--keys", "3:q,"}, "'' is not FRAME:KEY"},
      {{"--frames", "5", "--out", "d", "--keys", "0:q"}, "'0:q' needs a frame from 1"},
      {{"--frames", "5", "--out", "d", "--keys", ":q"}, "':q' needs a frame from 1"},
      {{"--frames", "5", "--out", "d", "--keys", "3:x"}, "'3:x' names no key"},
      {{"--frames", "5", "--out", "d", "--keys", "2:q 3:quit"}, "'quit' names no key"},
      {{"--frames", "5", "--out", "d", "--keys", "3:ESC"}, "'3:ESC' names no key"},
      {{"--frames", "5", "--out", "d", "--keys", "3:"}, "'3:' names no key"},
      {{"--frames", "5", "--out", "d", "--keys", "3:00"}, "'3:00' names no key"},
      {{"--frames", "5", "--out", "d", "--keys", "3:323"}, "'3:323' names no key"},
      {{"--frames", "5", "--out", "d", "--keys", "3:averyveryverylongname"}, "names no key"},
      {{"--frames", "5", "--out", "d", "--keys", "4:q,2:w,4:e"}, "frame 4 has two keys"},
      {{"--frames", "5", "--out", "d", "--keys", "2:q,6:w"}, "frame 6 is past the last frame, 5"},
      {{"--assets", "a", "--grid"}, "it takes no other option"},
      {{"--assets", "a", "--video", "v.mp4"}, "it takes no other option"},
      {{"--frames", "5", "--out", "d", "--format", "gif"}, "--format is ppm or png, not 'gif'"},
      {{"--frames", "5", "--out", "d", "--format", "PNG"}, "--format is ppm or png, not 'PNG'"},
      {{"--frames", "5", "--out", "d", "--force", "--force"}, "--force is given twice"},
      {{"--frames", "5", "--video", "v.mp4", "--every", "2"}, "--every shapes the files of --out DIR"},
      {{"--frames", "5", "--video", "v.mp4", "--grid"}, "--grid shapes the files of --out DIR"},
      {{"--frames", "5", "--video", "v.mp4", "--format", "png"}, "--format shapes the files of --out DIR"},
      {{"--frames", "5", "--video", "v.mp4", "--force"}, "--force shapes the files of --out DIR"},
      {{"--frames", "5", "--out", "d", "--scale", "2"}, "--scale enlarges the pictures of --video FILE"},
      {{"--frames", "5", "--video", "v.mp4", "--scale", "0"}, "--scale needs a whole number from 1 to 16"},
      {{"--frames", "5", "--video", "v.mp4", "--scale", "17"}, "not '17'"},
      {{"--frames", "5", "--video", "v.mp4", "--video", "w.mp4"}, "--video is given twice"},
      {{"--frames", "5", "--assets", "a"}, "it takes no other option"},
  };
  for (const Case &c : cases) {
    std::string joined;
    for (const std::string &w : c.words) joined += w + " ";
    SCOPED_TRACE(joined);
    std::string reason;
    RECOPTIONS *options = Parse(c.words, &reason);
    // Only noted, not fatal, so a row that is wrongly accepted still shows its reason and the
    // remaining rows run.
    EXPECT_EQ(options, nullptr);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << "reason: " << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << "reason: " << reason;
    // The pointer is null when the row passes, so RECOPTIONSFree must accept that; otherwise this
    // releases the options of a line that should have been refused.
    RECOPTIONSFree(&options);
  }
}

} // namespace
