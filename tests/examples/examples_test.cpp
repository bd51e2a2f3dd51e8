// The examples as programs: what they say to bad arguments and odd files, and what they leave
// when their output cannot be written.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/failing_writes.h"
#include "tests/support/files.h"
#include "tests/support/unprivileged.h"

namespace {

namespace fs = std::filesystem;

// No file of the run is anywhere near this size.
constexpr uint64_t kNoLimit = uint64_t(1) << 30;

// googletest builds a new fixture object for each test, so a test starts with its own folder and
// input files and can't see what another test left. Commands go through Run, which returns the
// status and standard error in a LimitedRun and leaves standard output in out.
class Example : public ::testing::Test {
protected:
  // Two inputs shared by the tests: a plain 4 x 4 grey picture and four 16-bit values. The length
  // 8 is given because the fifth byte is zero, where a C string would end.
  // BadArgumentsAreNamedWithWhyAndTheUsage counts exactly these two entries in the folder, so a
  // file added here changes that count too.
  void SetUp() override {
    Write("grey.pgm", "P2\n4 4\n255\n1 2 3 4\n5 6 7 8\n9 10 11 12\n13 14 15 16\n");
    Write("sound.raw", std::string("\x34\x12\xff\xff\x00\x80\x07\x01", 8));
  }
  // Replaces a file of the same name. The stream is a temporary, closed at the end of the
  // statement, so the bytes are in the file before a program is started on it.
  void Write(const std::string &name, const std::string &bytes) {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // The result is pasted into shell commands without quotes, so neither the folder nor NAME may
  // hold spaces or other characters the shell treats specially.
  std::string Path(const std::string &name) const { return (dir / name).string(); }
  // Runs COMMAND (paths under dir) with files limited to LIMIT bytes; standard output lands in out.
  LimitedRun Run(const std::string &command, uint64_t limit = kNoLimit) {
    // The redirection is appended at the end, so it binds to the last program of a "cd ... &&
    // program" chain or of a pipeline. After such a cd it still lands in the right place only if
    // dir is an absolute path.
    const LimitedRun run = CommandWithFileSizeLimit(limit, command + " >" + Path("stdout.txt"));
    out = ReadText(dir / "stdout.txt");
    // Removed at once so that it doesn't count as something the program wrote when a test lists
    // the folder.
    fs::remove(dir / "stdout.txt");
    return run;
  }
  // Must stay declared before dir: members are initialized in declaration order, and dir is read
  // from this one.
  TempFolder folder{"examples-test"};
  const fs::path dir = folder.path();
  // Standard output of the latest Run, overwritten by the next. A command started directly through
  // CommandWithFileSizeLimit leaves it unchanged.
  std::string out;
};

// Usage errors end with status 2, unlike failures with files, which end with 1. The reason and the
// usage go to standard error, standard output stays empty, and the folder keeps just its two
// inputs.
TEST_F(Example, BadArgumentsAreNamedWithWhyAndTheUsage) {
  const std::string pnmturn = VORN_PNMTURN, fontbanner = VORN_FONTBANNER, pcmconvert = VORN_PCMCONVERT;
  const std::string in = Path("grey.pgm"), x = Path("x.ppm"), raw = Path("sound.raw");
  struct Case {
    std::string command;
    std::string first; // the first line on standard error; the usage follows it
  } cases[] = {
      {pnmturn, "pnmturn: needs IN and OUT"},
      {pnmturn + " " + in, "pnmturn: needs OUT after " + in},
      {pnmturn + " " + in + " " + x + " size 0 10", "pnmturn: size 0 10: the width must be 1 or more"},
      {pnmturn + " " + in + " " + x + " size 10 16385",
       "pnmturn: size 10 16385: the height must be 16384 or less"},
      {pnmturn + " " + in + " " + x + " size 10 ten",
       "pnmturn: size 10 ten: the height must be a whole number from 1 to 16384"},
      {pnmturn + " " + in + " " + x + " size 10", "pnmturn: size: needs WIDTH and HEIGHT"},
      {pnmturn + " " + in + " " + x + " turn 90 turn", "pnmturn: turn: needs DEGREES"},
      {pnmturn + " " + in + " " + x + " turn -3601",
       "pnmturn: turn -3601: the angle in degrees must be -3600 or more"},
      {pnmturn + " " + in + " " + x + " spin 3",
       "pnmturn: 'spin' is no step: turn DEGREES or size WIDTH HEIGHT"},
      {fontbanner, "fontbanner: needs OUT.ppm and at least one LINE"},
      {fontbanner + " " + x, "fontbanner: needs at least one LINE"},
      {fontbanner + " " + x + " '' ''", "fontbanner: every line is empty: nothing to draw"},
      {fontbanner + " " + x + " " + std::string(1025, 'a'),
       "fontbanner: line 1 has 1025 characters; 1024 is the most"},
      {pcmconvert + " " + raw + " s8",
       "pcmconvert: needs IN, its format, OUT and its format; not all are given"},
      {pcmconvert + " " + raw + " s12 " + raw + ".out s8",
       "pcmconvert: 's12' is no format to read: s8 u8 s16le s16be u16le u16be"},
      {pcmconvert + " " + raw + " u8 " + raw + ".out u8",
       "pcmconvert: 'u8' is no format to write: s8 s16le s16be s24le s24be s32le s32be"},
      // Options come first; an unknown one is refused before anything is read or written.
      {fontbanner + " --bogus " + x + " hi", "fontbanner: unknown option '--bogus'"},
      {fontbanner + " -x " + x + " hi", "fontbanner: unknown option '-x'"},
      {pnmturn + " --size " + in + " " + x, "pnmturn: unknown option '--size'"},
      {pcmconvert + " --bogus " + raw + " s16le " + raw + ".out s8", "pcmconvert: unknown option '--bogus'"},
      // An option after the file names is taken for one, not for a file: only "--" makes it a name.
      {fontbanner + " --bogus hi", "fontbanner: unknown option '--bogus'"},
      {pnmturn + " " + in + " --bogus",
       "pnmturn: '--bogus' looks like an option: options go before the file names, and -- before a name that "
       "begins with '-'"},
      {pnmturn + " " + in + " " + x + " --help",
       "pnmturn: '--help' is no step: turn DEGREES or size WIDTH HEIGHT"},
      {pcmconvert + " " + raw + " s16le -o s8",
       "pcmconvert: '-o' looks like an option: options go before the file names, and -- before a name that "
       "begins with '-'"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.command);
    const LimitedRun run = Run(c.command);
    EXPECT_EQ(run.result, 2);
    // The program's name is the part before the first colon: "pnmturn: size 0 10: the width..."
    // gives "pnmturn", which the usage line must then repeat.
    const std::string program = c.first.substr(0, c.first.find(':'));
    EXPECT_EQ(run.printed.substr(0, run.printed.find('\n')), c.first);
    // The leading newline in the search makes the usage start a line of its own, after the reason.
    EXPECT_NE(run.printed.find("\nusage: " + program + " "), std::string::npos) << run.printed;
    EXPECT_EQ(out, "");
    EXPECT_FALSE(fs::exists(x));
    EXPECT_FALSE(fs::exists(raw + ".out"));
    // The two entries are grey.pgm and sound.raw. Counting also catches a file left in the folder
    // under a name the checks above don't ask for, such as a temporary one.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "wrote a file";
  }
  // Help that was asked for is a success: status 0, with the usage on standard output and nothing
  // on standard error, the reverse of the cases above.
  for (const std::string &program : {pnmturn, fontbanner, pcmconvert}) {
    SCOPED_TRACE(program);
    const LimitedRun run = Run(program + " --help");
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.printed, "");
    // rfind with position 0 can match only at the start, so this is a prefix test. The expected
    // name is the last part of the program's path.
    EXPECT_EQ(out.rfind("usage: " + fs::path(program).filename().string() + " ", 0), 0u) << out;
  }
}

// Covers output names, an input line and a negative angle that begin with a dash. After "--" none
// of them may be taken for an option.
TEST_F(Example, DoubleDashEndsTheOptionsSoANameMayBeginWithADash) {
  const struct {
    std::string command, output;
  } cases[] = {
      {std::string(VORN_FONTBANNER) + " -- -banner.ppm -hi-", "-banner.ppm"},
      {std::string(VORN_PNMTURN) + " -- grey.pgm -turned.ppm turn -30", "-turned.ppm"},
      {std::string(VORN_PCMCONVERT) + " -- sound.raw s16le -sound.raw s8", "-sound.raw"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.command);
    // Run from inside the folder so that the names can be given bare. Path would put the folder in
    // front, and the argument would no longer begin with a dash.
    const LimitedRun run = Run("cd " + dir.string() + " && " + c.command);
    EXPECT_EQ(run.result, 0) << run.printed;
    EXPECT_EQ(run.printed, "");
    EXPECT_TRUE(fs::exists(dir / c.output));
  }
  // "P6\n# VORN4019\n32 8\n255\n" and four characters of one line.
  EXPECT_EQ(fs::file_size(dir / "-banner.ppm"), 23u + 32u * 8u * 3u);
}

// Standard error is compared whole here, so a failure with a file prints its one line and no
// usage. The warnings come with status 0, because the conversion still goes ahead.
TEST_F(Example, ErrorsNameThePathAndTheSystemsReason) {
  Write("odd.raw", std::string("\x01\x02\x03\x04\x05", 5));
  Write("one.raw", std::string("\x01", 1));
  const struct {
    std::string command;
    int result;
    std::string printed;
  } cases[] = {
      {std::string(VORN_PNMTURN) + " " + dir.string() + " " + Path("o.ppm"), 1,
       "pnmturn: " + dir.string() + ": Is a directory\n"},
      {std::string(VORN_PNMTURN) + " " + Path("none.pgm") + " " + Path("o.ppm"), 1,
       "pnmturn: " + Path("none.pgm") + ": No such file or directory\n"},
      {std::string(VORN_PCMCONVERT) + " " + dir.string() + " s16le " + Path("o.raw") + " s8", 1,
       "pcmconvert: " + dir.string() + ": Is a directory\n"},
      {std::string(VORN_PCMCONVERT) + " " + Path("none.raw") + " s16le " + Path("o.raw") + " s8", 1,
       "pcmconvert: " + Path("none.raw") + ": No such file or directory\n"},
      {std::string(VORN_FONTBANNER) + " " + dir.string() + " hi", 1,
       "fontbanner: cannot write " + dir.string() + ": Is a directory\n"},
      // A trailing partial value is dropped, and said; a whole one is not.
      {std::string(VORN_PCMCONVERT) + " " + Path("odd.raw") + " s16le " + Path("o.raw") + " s8", 0,
       "pcmconvert: warning: " + Path("odd.raw") +
           ": its 5 bytes end 1 byte into a 16-bit value, which is "
           "dropped\n"},
      {std::string(VORN_PCMCONVERT) + " " + Path("one.raw") + " s16le " + Path("o.raw") + " s8", 0,
       "pcmconvert: warning: " + Path("one.raw") +
           ": its 1 byte ends 1 byte into a 16-bit value, which is dropped\n"},
      {std::string(VORN_PCMCONVERT) + " " + Path("odd.raw") + " u8 " + Path("o.raw") + " s8", 0, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.command);
    const LimitedRun run = Run(c.command);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.printed, c.printed);
    // Output exists exactly when the status is 0. That includes one.raw, whose single byte holds
    // no whole 16-bit value: o.raw must still be made. In odd.raw, 5 bytes are two values and 1
    // byte over.
    EXPECT_EQ(fs::exists(dir / "o.raw"), c.result == 0);
    // Cleared so that the next case can't pass or fail on this one's output; removing a file that
    // isn't there is no error.
    fs::remove(dir / "o.raw");
    EXPECT_FALSE(fs::exists(dir / "o.ppm"));
  }
  // The folder itself was given as an output name above, and must not have been replaced by a
  // file.
  EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(Example, FontbannerWhoseMemoryRunsOutSaysSoAndWritesNothing) {
  // Its allocations refused from the k-th on, for every k until none is: each run either draws
  // the whole banner or says "out of memory" with status 1, never a smaller picture with 0.
  const struct {
    // Pasted unquoted, so the shell splits it at the space: "Hello, world!" becomes two arguments,
    // "Hello," and "world!", and hence two lines of six characters, 48 x 16 pixels.
    std::string lines;
    size_t bytes;
  } banners[] = {
      // "P6\n# VORN4019\n48 16\n255\n" and two lines of six characters.
      {"Hello, world!", 24u + 48u * 16u * 3u},
      // 16 x 8: as wide as a new image, so only its height tells a refused resize.
      {"ab", 23u + 16u * 8u * 3u},
  };
  for (const auto &b : banners) {
    SCOPED_TRACE(b.lines);
    // The previous banner's last run succeeded and left its picture here, which would break the
    // check that a refused run writes nothing.
    fs::remove(dir / "banner.ppm");
    // The ordinary program, with no allocation refused, makes the reference picture that a
    // successful run below must equal byte for byte.
    ASSERT_EQ(Run(std::string(VORN_FONTBANNER) + " " + Path("whole.ppm") + " " + b.lines).result, 0);
    const std::string whole = ReadText(dir / "whole.ppm");
    ASSERT_EQ(whole.size(), b.bytes);
    int refused = 0;
    // Each round moves the first refusal one allocation later. The first run with status 0 got
    // everything it asked for, so the loop ends there and refused holds the number of failed runs
    // before it.
    for (int k = 1; k <= 100; k++) {
      SCOPED_TRACE("allocation " + std::to_string(k));
      // An assignment in front of a command sets the variable in that command's environment only.
      // The program is VORN_FONTBANNER_REFUSING, not the one that drew the reference.
      const LimitedRun run = Run("VORN_REFUSE_ALLOCATION=" + std::to_string(k) + " " +
                                 VORN_FONTBANNER_REFUSING + " " + Path("banner.ppm") + " " + b.lines);
      if (run.result == 0) {
        EXPECT_EQ(ReadText(dir / "banner.ppm"), whole);
        break;
      }
      refused++;
      EXPECT_EQ(run.result, 1);
      // A refusal may also strike while the picture is being written; then the message names the
      // output, and the reason after it is left open.
      EXPECT_TRUE(run.printed == "fontbanner: out of memory\n" ||
                  run.printed.rfind("fontbanner: cannot write " + Path("banner.ppm") + ": ", 0) == 0)
          << run.printed;
      EXPECT_FALSE(fs::exists(dir / "banner.ppm"));
    }
    // Shows that refusals really took place: if the variable had no effect, the first run would
    // succeed and refused would be 0.
    EXPECT_GE(refused, 3) << "the font, the banner and its pixels are allocated";
  }
}

// The counterpart of the refusals in BadArgumentsAreNamedWithWhyAndTheUsage: 16384 is taken where
// 16385 is not, 3600 degrees either way where -3601 is not, and 1024 characters where 1025 are
// not. The turns are followed by a size step, so the expected dimensions don't depend on the
// turning.
TEST_F(Example, ArgumentsAtTheirLimitsAreTaken) {
  // The largest of each, and the smallest where it has one: every picture is made.
  const std::string pnmturn = std::string(VORN_PNMTURN) + " " + Path("grey.pgm") + " " + Path("o.ppm");
  std::string lines;
  // 1024 separate arguments of one character each: a banner one character wide and 1024 lines
  // high, 8 x 8192 pixels. The single argument of 1024 letters gives the same figures the other
  // way round.
  for (int i = 0; i < 1024; i++) lines += " x";
  const struct {
    std::string command;
    std::string size; // the picture's "W H" line
  } cases[] = {
      {pnmturn + " turn 3600 size 16 16", "16 16"},
      {pnmturn + " turn -3600 size 16 16", "16 16"},
      {pnmturn + " size 16384 1", "16384 1"},
      {pnmturn + " size 1 16384", "1 16384"},
      {std::string(VORN_FONTBANNER) + " " + Path("o.ppm") + lines, "8 8192"},
      {std::string(VORN_FONTBANNER) + " " + Path("o.ppm") + " " + std::string(1024, 'a'), "8192 8"},
  };
  for (const auto &c : cases) {
    // Cut short because the commands with 1024 lines or letters would swamp a failure message.
    SCOPED_TRACE(c.command.substr(0, 160));
    const LimitedRun run = Run(c.command);
    EXPECT_EQ(run.result, 0) << run.printed;
    EXPECT_EQ(run.printed, "");
    const std::string picture = ReadText(dir / "o.ppm");
    // Only the header is checked, as a prefix; the pixels are not compared.
    EXPECT_EQ(picture.rfind("P6\n# VORN4019\n" + c.size + "\n255\n", 0), 0u) << picture.substr(0, 40);
    fs::remove(dir / "o.ppm");
  }
  // The same 1024 lines and one more, which makes it a usage error with status 2.
  const LimitedRun many = Run(std::string(VORN_FONTBANNER) + " " + Path("o.ppm") + lines + " x");
  EXPECT_EQ(many.result, 2);
  EXPECT_EQ(many.printed.substr(0, many.printed.find('\n')), "fontbanner: more than 1024 lines");
}

// Widening puts zero bytes below the value: 0x1234 becomes 0x123400 in 24 bits. Narrowing to s8
// keeps the high byte: 0x1234 gives 0x12 and 0x0107 gives 0x01. Unsigned input is shifted to be
// centred on zero: the u8 byte 0x34 is 52 - 128 = -76, or 0xb4, written in s16le as 00 b4.
TEST_F(Example, PcmconvertKeepsTheLoudnessInEveryWidth) {
  // sound.raw: 0x1234, -1, -32768 and 0x0107 as s16le.
  const struct {
    std::string from, to;
    // Built with an explicit length, since most of these hold zero bytes that would end a C string
    // early. Keep the number in step with the bytes when changing a row.
    std::string bytes;
  } cases[] = {
      {"s16le", "s24le", std::string("\x00\x34\x12\x00\xff\xff\x00\x00\x80\x00\x07\x01", 12)},
      {"s16le", "s24be", std::string("\x12\x34\x00\xff\xff\x00\x80\x00\x00\x01\x07\x00", 12)},
      // The writer's 32-bit form has no -2147483648: -32768 comes out one above it.
      {"s16le", "s32le", std::string("\x00\x00\x34\x12\x00\x00\xff\xff\x01\x00\x00\x80\x00\x00\x07\x01", 16)},
      {"s16le", "s8", std::string("\x12\xff\x80\x01", 4)},
      {"s16be", "s16le", std::string("\x12\x34\xff\xff\x80\x00\x01\x07", 8)},
      {"u8", "s16le", std::string("\x00\xb4\x00\x92\x00\x7f\x00\x7f\x00\x80\x00\x00\x00\x87\x00\x81", 16)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.from + " to " + c.to);
    const LimitedRun run = Run(std::string(VORN_PCMCONVERT) + " " + Path("sound.raw") + " " + c.from + " " +
                               Path("o.raw") + " " + c.to);
    EXPECT_EQ(run.result, 0) << run.printed;
    EXPECT_EQ(ReadText(dir / "o.raw"), c.bytes);
  }
  // "-" is standard input and output; a file called "-" is never made.
  const LimitedRun piped = Run("cat " + Path("sound.raw") + " | " + VORN_PCMCONVERT + " - s16le - s24le");
  EXPECT_EQ(piped.result, 0) << piped.printed;
  // Relies on the first row being s16le to s24le, the conversion the pipe asks for; reordering the
  // table breaks this.
  EXPECT_EQ(out, cases[0].bytes);
  // Relative on purpose: this command ran without a cd, so a file called "-" would appear in the
  // test's own working directory, not in dir.
  EXPECT_FALSE(fs::exists("-"));
}

// A program that ignored the result of writing its help would end with 0 here. Both ways of losing
// standard output must be noticed and explained on standard error.
TEST_F(Example, HelpThatCannotBeWrittenEndsWithStatusOne) {
  for (const char *program : {"pnmturn", "fontbanner", "pcmconvert", "console", "scroller", "trails",
                              "drawing", "sine", "music", "keys"}) {
    const std::string path = std::string(VORN_EXAMPLES_DIR) + "/" + program;
    // /dev/full opens normally but refuses the data with "No space left on device"; ">&-" starts
    // the program with standard output closed, so writing meets "Bad file descriptor".
    for (const char *into : {">/dev/full", ">&-"}) {
      SCOPED_TRACE(std::string(program) + " --help " + into);
      // Not through Run, which appends a redirection of its own: the shell applies redirections
      // from left to right, so the last would win and the help would be written after all.
      const LimitedRun run = CommandWithFileSizeLimit(kNoLimit, path + " --help " + into);
      EXPECT_EQ(run.result, 1);
      // The second character tells the two apart: '/' in ">/dev/full", '&' in ">&-".
      EXPECT_EQ(run.printed, std::string(program) + ": cannot write to standard output: " +
                                 (into[1] == '/' ? "No space left on device" : "Bad file descriptor") + "\n");
    }
    SCOPED_TRACE(program);
    // The same request with a working standard output, so the failures above come from the
    // redirection and not from the option.
    const LimitedRun run = Run(path + " --help");
    EXPECT_EQ(run.result, 0) << run.printed;
    EXPECT_EQ(out.rfind(std::string("usage: ") + program, 0), 0u) << out;
  }
}

// pnmturn and fontbanner refuse a bare "-" as a usage error, with status 2, whereas pcmconvert
// takes it for standard input or output.
TEST_F(Example, ADashIsNeverAFileCalledDash) {
  const std::string dash =
      "'-' as OUT.ppm: fontbanner reads and writes named files only, not standard input or "
      "output (./- is a file called -)";
  const struct {
    std::string command, first;
  } cases[] = {
      {std::string(VORN_PNMTURN) + " - " + Path("o.ppm"),
       "pnmturn: '-' as IN: pnmturn reads and writes named files only, not standard input or output (./- is "
       "a "
       "file called -)"},
      {std::string(VORN_PNMTURN) + " " + Path("grey.pgm") + " -",
       "pnmturn: '-' as OUT: pnmturn reads and writes named files only, not standard input or output (./- is "
       "a "
       "file called -)"},
      // A lone dash is no option, without "--" as with it: it names standard output here.
      {std::string(VORN_FONTBANNER) + " - hi", "fontbanner: " + dash},
      {std::string(VORN_FONTBANNER) + " -- - hi", "fontbanner: " + dash},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.command);
    // Inside the folder, a program that wrongly took the dash for a file name would create it
    // where the check below looks.
    const LimitedRun run = Run("cd " + dir.string() + " && " + c.command);
    EXPECT_EQ(run.result, 2);
    EXPECT_EQ(run.printed.substr(0, run.printed.find('\n')), c.first);
    EXPECT_FALSE(fs::exists(dir / "-"));
    EXPECT_FALSE(fs::exists(dir / "o.ppm"));
  }
  // ./- is the file called "-".
  const LimitedRun named = Run("cd " + dir.string() + " && " + VORN_FONTBANNER + " ./- hi");
  EXPECT_EQ(named.result, 0) << named.printed;
  EXPECT_TRUE(fs::exists(dir / "-"));
}

// Each message is compared whole, with status 1 and no output file. Byte counts are the file's
// full length: huge.ppm has 3 + 12 + 4 = 19. Value counts are width x height, times three for
// colour: the 1 x 1 P3 needs 3. In P1 the digits need no spaces between them, so "101" and "1"
// make 4 of 6.
TEST_F(Example, PnmturnSaysWhyAFileCannotBeRead) {
  struct Case {
    const char *name;
    std::string bytes;
    std::string why; // after "pnmturn: FILE: "
  } cases[] = {
      {"text.txt", "hello\n", "not a netpbm image (P1 to P6)"},
      {"empty.pgm", "", "not a netpbm image (P1 to P6)"},
      {"header.ppm", "P6\n2 ", "the header is cut short: the file ends after 5 bytes"},
      {"magic.pgm", "P5", "the header is cut short: the file ends after 2 bytes"},
      {"zero.pgm", "P5\n0 3\n255\n", "the header says 0 x 3; a picture is at least 1 x 1"},
      {"huge.ppm", "P6\n99999 99999\n255\n",
       "the header says 99999 x 99999 but the file ends after 19 bytes"},
      {"plain.pgm", "P2\n2 2\n255\n1 2 3",
       "the header says 2 x 2 but the file ends after 16 bytes, with 3 of its 4 values"},
      {"bits.pbm", "P1\n3 2\n101\n1",
       "the header says 3 x 2 but the file ends after 12 bytes, with 4 of its 6 values"},
      {"colour.ppm", "P3\n1 1\n255\n9",
       "the header says 1 x 1 but the file ends after 12 bytes, with 1 of its 3 values"},
      {"one.pgm", "P2\n1 1\n255\n",
       "the header says 1 x 1 but the file ends after 11 bytes, with 0 of its 1 values"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.name, c.bytes);
    const LimitedRun run = Run(std::string(VORN_PNMTURN) + " " + Path(c.name) + " " + Path("out.ppm"));
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.printed, "pnmturn: " + Path(c.name) + ": " + c.why + "\n");
    EXPECT_FALSE(fs::exists(dir / "out.ppm"));
  }
}

// These files are odd but readable, so the status is 0 and a picture is written. A value equal to
// the maximum draws no warning, as 15 of 15 shows; in "16 2 200" two are above it and the first is
// quoted.
TEST_F(Example, PnmturnWarnsOfWhatTheReaderTakesAsItComes) {
  struct Case {
    const char *name;
    std::string bytes;
    // Empty for a file that must pass in silence. Shortfalls count packed bytes: a P4 row of 9
    // pixels takes 2 bytes, so 9 x 2 needs 4 and 3 leave it 1 short; 2 x 2 in P6 needs 12, so
    // "abc" is 9 short; at maximum 65535 a sample takes 2 bytes, so 2 x 1 needs 4.
    std::vector<std::string> warnings; // after "pnmturn: warning: FILE: "
  } cases[] = {
      {"plain.pgm", "P2\n2 1\n255\n1 2\n", {}},
      {"whole.ppm", "P6\n# a comment\n2 1\n255\nabcdef", {}},
      {"bits.pbm", std::string("P4\n9 2\n\0\0\0\0", 11), {}},
      {"fifteen.pgm",
       "P2\n2 1\n15\n1 2\n",
       {"the maximum value is 15, not 255; samples are taken as they are (not scaled)"}},
      {"at.pgm",
       "P2\n2 1\n15\n15 0\n",
       {"the maximum value is 15, not 255; samples are taken as they are (not scaled)"}},
      {"above.pgm",
       "P2\n3 1\n15\n16 2 200\n",
       {"the maximum value is 15, not 255; samples are taken as they are (not scaled)",
        "2 values are above the maximum 15 (the first is 16); taken as they are"}},
      {"above.ppm",
       "P3\n1 1\n255\n1 256 3\n",
       {"1 value is above the maximum 255 (the first is 256); taken as it is"}},
      {"short.ppm", "P6\n2 2 255\nabc", {"the raster is 9 bytes short of 2 x 2; the rest reads as white"}},
      {"short.pbm",
       std::string("P4\n9 2\n\0\0\0", 10),
       {"the raster is 1 byte short of 9 x 2; the rest reads as white"}},
      {"deep.pgm",
       "P5\n2 1\n65535\n\x12\x34",
       {"the maximum value is 65535, not 255; samples are taken as they are, so a 16-bit file comes out "
        "garbled",
        "the raster is 2 bytes short of 2 x 1; the rest reads as white"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.name, c.bytes);
    const LimitedRun run = Run(std::string(VORN_PNMTURN) + " " + Path(c.name) + " " + Path("out.ppm"));
    EXPECT_EQ(run.result, 0) << run.printed;
    std::string expected;
    for (const std::string &w : c.warnings) expected += "pnmturn: warning: " + Path(c.name) + ": " + w + "\n";
    // Equality with the joined lines fixes the order of the warnings as well as their text, and
    // lets no further line through.
    EXPECT_EQ(run.printed, expected);
    EXPECT_TRUE(fs::exists(dir / "out.ppm"));
  }
}

TEST_F(Example, AnOutputThatCannotBeWrittenIsSaidAndRemoved) {
  struct Case {
    // OUT stands for the output's path and is filled in below. Only the first "OUT" is replaced,
    // so the input path in front of it must not contain those letters.
    std::string command; // writes OUT
    std::string program;
  } cases[] = {
      {std::string(VORN_PNMTURN) + " " + Path("grey.pgm") + " OUT size 3 2", "pnmturn"},
      {std::string(VORN_FONTBANNER) + " OUT Hi !", "fontbanner"},
      {std::string(VORN_PCMCONVERT) + " " + Path("sound.raw") + " s16le OUT s24be", "pcmconvert"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.program);
    const std::string name = Path(c.program + ".out");
    std::string command = c.command;
    command.replace(command.find("OUT"), 3, name);
    // An unlimited run comes first, to learn the complete output and its length, which sets the
    // range of limits tried below.
    ASSERT_EQ(Run(command).result, 0);
    const std::string whole = ReadText(name);
    ASSERT_GT(whole.size(), 8u);
    // Removed so that a file found after a limited run can only have come from that run.
    fs::remove(name);
    // Writes fail from byte k on, for every k; only a limit past the last byte lets them through.
    for (uint64_t k = 0; k <= whole.size(); k++) {
      SCOPED_TRACE("limit " + std::to_string(k));
      const LimitedRun run = Run(command, k);
      // A limit equal to the length is enough. The pcmconvert output is 4 values of 3 bytes, 12 in
      // all: limits 0 to 11 must fail and 12 must succeed.
      if (k == whole.size()) {
        EXPECT_EQ(run.result, 0) << run.printed;
        EXPECT_EQ(ReadText(name), whole);
        continue;
      }
      EXPECT_EQ(run.result, 1);
      EXPECT_EQ(run.printed, c.program + ": cannot write " + name + ": File too large\n");
      EXPECT_FALSE(fs::exists(name));
    }
    // Over a good file, a write that fails halfway leaves it as it was.
    Write(c.program + ".out", "the good file");
    // For the 12 bytes of pcmconvert the limit is 6, so the failure comes after part of the output
    // could have been written.
    EXPECT_EQ(Run(command, whole.size() / 2).result, 1);
    EXPECT_EQ(ReadText(name), "the good file");
    fs::remove(name);
  }
}

// Replacing a file by renaming another over it needs write permission on the folder only, not on
// the file. Checking the content as well as the message ensures that a read-only file isn't
// replaced in that way.
TEST_F(Example, AnOutputThatMayNotBeWrittenIsLeftAlone) {
  Write("kept.ppm", "someone else's");
  // Sets the mode to exactly this, dropping the write bits; reading stays allowed so that the
  // content can be compared afterwards.
  fs::permissions(dir / "kept.ppm", fs::perms::owner_read);
  // Permission bits don't hold back the superuser, so under such an account the programs could
  // write the file after all; the commands therefore run inside this call.
  AsUnprivileged([&] {
    for (const std::string &command :
         {std::string(VORN_PNMTURN) + " " + Path("grey.pgm") + " " + Path("kept.ppm"),
          std::string(VORN_FONTBANNER) + " " + Path("kept.ppm") + " Hi"}) {
      SCOPED_TRACE(command);
      const LimitedRun run = Run(command);
      EXPECT_EQ(run.result, 1);
      // Searched for within standard error, not compared with the whole of it as in the tests
      // above.
      EXPECT_NE(run.printed.find("cannot write " + Path("kept.ppm") + ": Permission denied"),
                std::string::npos)
          << run.printed;
      EXPECT_EQ(ReadText(dir / "kept.ppm"), "someone else's");
    }
  });
}

} // namespace
