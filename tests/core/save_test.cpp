#include "core/save.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/reason.h"
#include "tests/support/failing_writes.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

uint8_t WriteText(std::FILE *file, void *context) {
  const std::string &text = *static_cast<const std::string *>(context);
  return std::fwrite(text.data(), 1, text.size(), file) == text.size() ? 1 : 0;
}

struct SaveTest : ::testing::Test {
  TempFolder folder{"save-test"};
  const fs::path dir = folder.path();
  std::string text = "the new file\n";
  uint8_t Save(const fs::path &name) { return SAVEFile(name.c_str(), WriteText, &text); }
  void Put(const fs::path &name, const std::string &bytes) { std::ofstream(name, std::ios::binary) << bytes; }
  static uid_t Owner(const fs::path &name) {
    struct stat status;
    return ::stat(name.c_str(), &status) == 0 ? status.st_uid : 0;
  }
  static mode_t Mode(const fs::path &name) {
    struct stat status;
    return ::lstat(name.c_str(), &status) == 0 ? status.st_mode : 0;
  }
};

// The file is replaced whole, keeps its permissions, and nothing else is left in the folder; a
// new name gets the permissions a new file gets.
TEST_F(SaveTest, ARegularFileIsReplacedWholeKeepingItsPermissions) {
  const fs::path name = dir / "kept.txt";
  Put(name, "old\n");
  ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
  ASSERT_EQ(Save(name), 1);
  EXPECT_EQ(ReadText(name), text);
  EXPECT_EQ(Mode(name) & 07777, 0640u);
  EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"kept.txt"});

  // A name as long as a folder takes: the temporary's name beside it must still fit.
  const std::string longest(255, 'n');
  ASSERT_EQ(Save(dir / longest), 1) << REASONText();
  EXPECT_EQ(ReadText(dir / longest), text);
  fs::remove(dir / longest);

  const mode_t mask = ::umask(022);
  ASSERT_EQ(Save(dir / "new.txt"), 1);
  ::umask(mask);
  EXPECT_EQ(Mode(dir / "new.txt") & 07777, 0644u);
  EXPECT_EQ(ReadText(dir / "new.txt"), text);
}

// A link stays a link and its target (existing or not yet) takes the bytes.
TEST_F(SaveTest, ASymbolicLinkIsWrittenThrough) {
  fs::create_directory(dir / "real");
  Put(dir / "real" / "target.txt", "old\n");
  fs::create_symlink("real/target.txt", dir / "link.txt");
  fs::create_symlink("real/later.txt", dir / "dangling.txt");
  for (const char *link : {"link.txt", "dangling.txt"}) {
    SCOPED_TRACE(link);
    ASSERT_EQ(Save(dir / link), 1) << REASONText();
    EXPECT_TRUE(S_ISLNK(Mode(dir / link)));
    EXPECT_EQ(ReadText(dir / link), text);
  }
  EXPECT_EQ(FolderNames(dir / "real"), (std::vector<std::string>{"later.txt", "target.txt"}));
  EXPECT_EQ(FolderNames(dir), (std::vector<std::string>{"dangling.txt", "link.txt", "real"}));
}

// A character device and a FIFO are written directly and stay what they were, also when the
// write fails (a full device).
TEST_F(SaveTest, WhatIsNoRegularFileIsWrittenDirectlyAndNeverRemoved) {
  ASSERT_EQ(Save("/dev/null"), 1) << REASONText();
  EXPECT_TRUE(S_ISCHR(Mode("/dev/null")));
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(Save("/dev/full"), 0);
    EXPECT_EQ(std::string(REASONText()), "/dev/full: No space left on device");
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_TRUE(S_ISCHR(Mode("/dev/full")));
  }
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A reader that never blocks is there first, so the save's open does not wait for one.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(Save(fifo), 1) << REASONText();
  char got[64] = {};
  const ssize_t n = ::read(reader, got, sizeof got);
  ::close(reader);
  EXPECT_EQ(std::string(got, n > 0 ? size_t(n) : 0), text);
  EXPECT_TRUE(S_ISFIFO(Mode(fifo)));
  EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"fifo"});
}

// What cannot be saved changes nothing and says why.
TEST_F(SaveTest, RefusalsChangeNothingAndSayWhy) {
  Put(dir / "old.txt", "old\n");
  fs::create_directory(dir / "folder");
  const struct {
    fs::path name;
    std::string reason;
    int error;
  } cases[] = {
      {dir / "missing" / "out.txt",
       (dir / "missing" / "out.txt").string() +
           ": cannot make a temporary file beside it: No such file or directory",
       ENOENT},
      {dir / "folder", (dir / "folder").string() + ": Is a directory", EISDIR},
      {dir / "old.txt" / "out.txt", (dir / "old.txt" / "out.txt").string() + ": Not a directory", ENOTDIR},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Save(c.name), 0);
    EXPECT_EQ(std::string(REASONText()), c.reason);
    EXPECT_EQ(errno, c.error);
  }
  EXPECT_EQ(SAVEFile(nullptr, WriteText, &text), 0);
  EXPECT_EQ(std::string(REASONText()), "SAVEFile: no file name");
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(ReadText(dir / "old.txt"), "old\n");
  EXPECT_EQ(FolderNames(dir), (std::vector<std::string>{"folder", "old.txt"}));
}

// A writer that gives up leaves the old file; so does a folder that may not be written, and a
// read-only file stays as it is. The system lets root past permissions, so as root these run in
// a child process of another user.
TEST_F(SaveTest, AFailedSaveLeavesTheOldFile) {
  const fs::path name = dir / "old.txt";
  Put(name, "old\n");
  auto refuse = [](std::FILE *, void *) -> uint8_t { return 0; };
  EXPECT_EQ(SAVEFile(name.c_str(), refuse, nullptr), 0);
  EXPECT_EQ(std::string(REASONText()), name.string() + ": a write failed");

  // Readable and, for the first save, writable by everyone; the folder by its owner alone.
  ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  LimitedRun run = WithFileSizeLimit(UINT64_MAX / 2, [&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 2;
    const bool mine = ::geteuid() == Owner(dir);
    if (mine && ::chmod(dir.c_str(), 0555) != 0) return 3;
    std::printf("%d %s\n", Save(name), REASONText());
    if (mine) ::chmod(dir.c_str(), 0755);
    if (mine && ::chmod(name.c_str(), 0444) != 0) return 3;
    if (!mine) ::chmod(name.c_str(), 0444); // not ours: the permission says no already
    return 0;
  });
  ASSERT_EQ(run.result, 0);
  EXPECT_EQ(run.printed,
            "0 " + name.string() + ": cannot make a temporary file beside it: Permission denied\n");
  ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
  run = WithFileSizeLimit(UINT64_MAX / 2, [&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 2;
    std::printf("%d %s\n", Save(name), REASONText());
    return 0;
  });
  ASSERT_EQ(run.result, 0);
  EXPECT_EQ(run.printed, "0 " + name.string() + ": Permission denied\n");
  EXPECT_EQ(ReadText(name), "old\n");
  EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"old.txt"});
}

TEST(ReasonTest, KeepsTheLastFailureUntilCleared) {
  REASONSetSystem(ENOENT, "%s", "a.txt");
  EXPECT_EQ(std::string(REASONText()), "a.txt: No such file or directory");
  EXPECT_EQ(errno, ENOENT);
  REASONSet("b.txt: %d bytes", 3);
  EXPECT_EQ(std::string(REASONText()), "b.txt: 3 bytes");
  EXPECT_EQ(errno, 0);
  REASONSetSystem(0, "c.txt: nothing from the system");
  EXPECT_EQ(std::string(REASONText()), "c.txt: nothing from the system");
  const std::string longer(2 * REASON_SIZE, 'x');
  REASONSetSystem(ENOSPC, "%s", longer.c_str());
  EXPECT_EQ(std::string(REASONText()), longer.substr(0, REASON_SIZE - 1));
  REASONClear();
  EXPECT_EQ(std::string(REASONText()), "");
}

} // namespace
