// The build's generators: an output they cannot finish is removed, so the next build cannot take
// a file cut short for a finished one.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/failing_writes.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

TEST(Generators, AnOutputCutShortIsRemovedAndSaid) {
  TempFolder folder{"generators-test"};
  const fs::path dir = folder.path();
  const std::string sources = VORN_ASSETS_SOURCE;
  struct Case {
    std::string command; // writes OUT
    std::string said;    // how the failure begins, before OUT
  } cases[] = {
      {std::string(VORN_GENSINTABLE) + " OUT", "gensintable: cannot write "},
      {std::string(VORN_GENASSETS) + " text " + sources + "/scrolltext.txt OUT", ""},
      {std::string(VORN_GENASSETS) + " sounds " + sources + "/sounds.txt OUT", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.command);
    const std::string out = (dir / "out.inc").string();
    std::string command = c.command;
    command.replace(command.find("OUT"), 3, out);
    ASSERT_EQ(CommandWithFileSizeLimit(uint64_t(1) << 30, command).result, 0);
    const uint64_t size = fs::file_size(out);
    fs::remove(out);
    for (const uint64_t limit : {uint64_t(0), size / 2, size - 1}) {
      SCOPED_TRACE("limit " + std::to_string(limit));
      const LimitedRun run = CommandWithFileSizeLimit(limit, command);
      EXPECT_EQ(run.result, 1);
      const std::string expected =
          c.said.empty() ? out + ": cannot write: File too large\n" : c.said + out + ": File too large\n";
      EXPECT_EQ(run.printed, expected);
      EXPECT_FALSE(fs::exists(out));
    }
  }
}

} // namespace
