#include "core/txt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/reason.h"
#include "tests/support/failing_writes.h"
#include "tests/support/files.h"

namespace {

TEST(TxtTest, CountsOfTexts) {
  // The line count is the number of newlines plus one, so a final newline adds an empty line. The
  // longest length considers just the lines that end in a newline: "ab\ncdef" gives 2, not 4, and
  // "abc" gives 0.
  struct Case {
    const char *text;
    int32_t longest, lines, length;
  } cases[] = {
      {"abc", 0, 1, 3}, {"ab\ncdef\n", 4, 3, 8}, {"ab\ncdef", 2, 2, 7},
      {"", 0, 1, 0},    {"\n\n", 0, 3, 2},       {"abcdef\nx\n", 6, 3, 9},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
    EXPECT_EQ(TXTMaxLineLength(c.text), c.longest);
    EXPECT_EQ(TXTLineCount(c.text), c.lines);
    EXPECT_EQ(TXTLength(c.text), c.length);
  }
  EXPECT_EQ(TXTMaxLineLength(nullptr), 0);
  EXPECT_EQ(TXTLineCount(nullptr), 0);
  EXPECT_EQ(TXTLength(nullptr), 0);
}

struct TxtFileTest : ::testing::Test {
  // Must stay declared before dir, which is initialised from it.
  TempFolder folder{"txt-test"};
  const std::filesystem::path dir = folder.path();
  std::string Path(const char *name) { return (dir / name).string(); }
};

TEST_F(TxtFileTest, WriteThenReadKeepsTheBytes) {
  std::string name = Path("text");
  const char *text = "line one\r\nline two\n";
  EXPECT_EQ(TXTFileWrite(text, name.c_str()), 1);
  // Ten bytes for the first line with its \r\n and nine for the second; a translated line ending
  // would change the sum.
  EXPECT_EQ(TXTFileSize(name.c_str()), 19);
  char *read = TXTFileRead(name.c_str());
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read, text);
  std::free(read);

  EXPECT_EQ(TXTFileWrite("", name.c_str()), 1); // truncates
  EXPECT_EQ(TXTFileSize(name.c_str()), 0);
  read = TXTFileRead(name.c_str());
  // An empty file gives an allocated empty string, so null is left to mean failure.
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read[0], '\0');
  std::free(read);
}

// A good file overwritten where no file can grow beyond K bytes, for every K up to a short
// text's length and around the C library's buffer sizes for a long one: 1 only when the whole
// text fit; otherwise the old file is as it was, no temporary is left beside it, and the reason
// says why.
TEST_F(TxtFileTest, WriteReportsAWriteThatFailsAtAnyByte) {
  const std::string shorttext = "first line\nsecond line\r\n";
  std::string longtext;
  for (int i = 0; longtext.size() < 70000; i++) longtext += "line " + std::to_string(i) + "\n";
  const struct {
    const std::string &text;
    std::vector<size_t> limits; // empty: every one
  } cases[] = {
      {shorttext, {}},
      {longtext, {0, 1, 4095, 4096, 4097, 32768, 65536, longtext.size() - 1, longtext.size()}},
  };
  const std::string name = Path("out");
  const std::string old = "the good file\n";
  for (const auto &c : cases) {
    std::vector<size_t> limits = c.limits;
    for (size_t k = 0; limits.empty() && k <= c.text.size(); k++) limits.push_back(k);
    if (c.limits.empty()) limits.push_back(c.text.size());
    for (size_t k : limits) {
      SCOPED_TRACE(testing::Message() << "writes fail from byte " << k << " of " << c.text.size());
      std::ofstream(name, std::ios::binary) << old;
      LimitedRun run = WithFileSizeLimit(k, [&] {
        REASONClear();
        const int result = TXTFileWrite(c.text.c_str(), name.c_str());
        std::printf("%s", REASONText());
        return result;
      });
      const bool fits = k >= c.text.size();
      EXPECT_EQ(run.result, fits ? 1 : 0);
      EXPECT_EQ(run.printed, fits ? "" : name + ": File too large");
      EXPECT_EQ(ReadText(name), fits ? c.text : old);
      EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"out"});
    }
  }
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_EQ(TXTFileWrite("text", "/dev/full"), 0); // the failure comes at the close
  }
}

TEST_F(TxtFileTest, AZeroByteInsideTheFileEndsTheText) {
  std::string name = Path("zero");
  // The length is passed explicitly because the literal contains a zero byte, where a plain string
  // would stop.
  std::ofstream(name, std::ios::binary).write("ab\0cd", 5);
  EXPECT_EQ(TXTFileSize(name.c_str()), 5);
  char *read = TXTFileRead(name.c_str());
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read, "ab");
  // The bytes behind the zero are loaded too, and the terminator follows all five, at index 5.
  EXPECT_EQ(read[3], 'c');
  EXPECT_EQ(read[5], '\0');
  std::free(read);
}

// Sizes near the 32-bit limit, as sparse files: the largest accepted is 2^31 - 2 (its read
// buffer holds one byte more); beyond it the size is refused, not cut to its low 32 bits.
TEST_F(TxtFileTest, SizesBeyondTheSignedRangeAreRefused) {
  // The last case keeps 5 in its low 32 bits, so a size that was cut would look like a valid small
  // file.
  const struct {
    uintmax_t bytes;
    int32_t size;
  } cases[] = {
      {2147483646u, 2147483646},
      {2147483647u, -1},
      {2147483648u, -1},
      {4294967296u + 5u, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.bytes << " bytes");
    std::string name = Path("sparse");
    std::ofstream(name, std::ios::binary).put('x');
    std::error_code error;
    std::filesystem::resize_file(name, c.bytes, error);
    // A file system may refuse such a size; that skips the rest of the test instead of failing it.
    if (error) GTEST_SKIP() << "no sparse file of this size here: " << error.message();
    EXPECT_EQ(TXTFileSize(name.c_str()), c.size);
    std::filesystem::remove(name);
  }
}

TEST_F(TxtFileTest, FilesThatCannotBeOpenedFailQuietly) {
  std::string missing = Path("missing");
  EXPECT_EQ(TXTFileSize(missing.c_str()), -1);
  EXPECT_EQ(TXTFileRead(missing.c_str()), nullptr);
  // The write does not create the missing parent folders.
  std::string in_missing_dir = Path("no/such/file");
  EXPECT_EQ(TXTFileWrite("text", in_missing_dir.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(in_missing_dir));
  EXPECT_EQ(TXTFileSize(nullptr), -1);
  EXPECT_EQ(TXTFileRead(nullptr), nullptr);
  // Null text is refused before the file is created, which the last check confirms.
  EXPECT_EQ(TXTFileWrite(nullptr, Path("null").c_str()), 0);
  EXPECT_EQ(TXTFileWrite("text", nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("null")));
}

} // namespace
