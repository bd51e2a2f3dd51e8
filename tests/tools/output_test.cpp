/*
 * Checks on real files how the recorder's output module writes, counts, removes and refuses.
 * Writers are run under a file size limit to make them fail at a chosen byte, and the message and
 * the folder are examined afterwards. The folder tests follow a fixed order: ask whether a folder
 * can be made, make it, then undo it with the number of levels the making reported. Throughout,
 * what a run did not create itself has to survive.
 */
#include "tools/record/output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/sample.h"
#include "raster/bytemap.h"
#include "raster/img.h"
#include "tests/support/failing_writes.h"
#include "tests/support/files.h"
#include "tests/support/unprivileged.h"

namespace {

namespace fs = std::filesystem;

// Googletest builds a new fixture object for each test, so no test sees files left by another.
class Output : public ::testing::Test {
protected:
  std::string Path(const std::string &name) const { return (dir / name).string(); }
  TempFolder folder{"output-test"};
  // Must stay below folder: members are initialised in the order they are declared, and this one
  // reads the other.
  const fs::path dir = folder.path();
};

// One writer of the module, by what it writes.
struct Writer {
  // Serves as the trace label and also as the file's extension, so the writers do not share a
  // name.
  const char *what;
  // Gives 1 for success and 0 for failure. The lambdas hold references to the test's local
  // objects, so they may run only before those are freed.
  std::function<uint8_t(const char *)> save;
};

// Saves once without a limit to learn the right bytes, then repeats the save with room for 0, 1, 2
// and more bytes up to the full size. This reaches failures in the header, in the data and at the
// last byte.
TEST_F(Output, AWriteThatFailsAtAnyByteIsSaidAndLeavesNoFile) {
  IMG *image = IMGNew();
  BYTEMAP *map = BYTEMAPNew();
  SAMPLE *sample = SAMPLENew();
  ASSERT_TRUE(image && map && sample);
  IMGResize(image, 5, 3);
  BYTEMAPResize(map, 5, 3);
  SAMPLESetLength(sample, 7);
  ASSERT_TRUE(image->pixels && map->pixels && sample->values);
  for (int32_t i = 0; i < 15; i++) {
    // The factor runs from 10 to 24, so the three colour bytes differ and none carries into the
    // next. The first pixel is 0x0A141E, whose top byte is again a line feed.
    image->pixels[i] = 0x010203u * static_cast<uint32_t>(i + 10);
    map->pixels[i] = static_cast<uint8_t>(i == 4 ? 10 : 200 - i); // a 10 in the raster looks like a line end
  }
  // Runs from -3000 to 3000 through zero, so both signs are written.
  for (int32_t i = 0; i < 7; i++) sample->values[i] = 1000 * i - 3000;
  const char text[] = "two lines\nof text\n";
  const Writer writers[] = {
      {"P6", [&](const char *name) { return OUTPUTSavePPM(image, name); }},
      {"P5", [&](const char *name) { return OUTPUTSavePGM(map, name); }},
      {"bytes", [&](const char *name) { return OUTPUTSaveBytes(text, sizeof text - 1, name); }},
      {"WAV", [&](const char *name) { return OUTPUTSaveWAV(sample, name); }},
      {"PNG", [&](const char *name) { return OUTPUTSavePNG(image, name); }},
      {"grey-PNG", [&](const char *name) { return OUTPUTSavePNGGrey(map, name); }},
  };
  for (const Writer &w : writers) {
    SCOPED_TRACE(w.what);
    const std::string name = Path(std::string("out.") + w.what);
    ASSERT_EQ(w.save(name.c_str()), 1);
    const std::vector<uint8_t> whole = ReadBytes(name);
    ASSERT_GT(whole.size(), 10u);
    // The complete file has to go, or the check that a failed save leaves none would find this
    // one.
    ASSERT_TRUE(fs::remove(name));
    // Writes fail from byte k on, for every k: only a limit past the last byte lets it through.
    for (uint64_t k = 0; k <= whole.size(); k++) {
      SCOPED_TRACE("limit " + std::to_string(k));
      // Turns the writer's 1 for success into the result 0, and its 0 into 1.
      const LimitedRun run = WithFileSizeLimitSayingOnStderr(k, [&] { return w.save(name.c_str()) ? 0 : 1; });
      if (k == whole.size()) {
        EXPECT_EQ(run.result, 0) << run.printed;
        EXPECT_EQ(run.printed, "");
        EXPECT_EQ(ReadBytes(name), whole);
      } else {
        EXPECT_EQ(run.result, 1);
        EXPECT_EQ(run.printed, "vorn4019-record: cannot write " + name + ": File too large\n");
        EXPECT_FALSE(fs::exists(name));
      }
    }
  }
  IMGFree(&image);
  BYTEMAPFree(&map);
  SAMPLEFree(&sample);
}

// No file is created here. A name counts with exactly six digits, in lower case, and with an
// ending that suits its prefix: ppm or png for frame, pgm or png for grid.
TEST(OutputNames, ARunsFilesAreKnownByTheirNamesAlone) {
  const struct {
    const char *name;
    uint8_t run;
  } cases[] = {
      {"frame-000001.ppm", 1},  {"frame-999999.png", 1},  {"grid-000042.pgm", 1},
      {"grid-000042.png", 1},   {"frame-000001.pgm", 0},  {"grid-000001.ppm", 0},
      {"frame-00001.ppm", 0},   {"frame-0000001.ppm", 0}, {"frame-00000a.ppm", 0},
      {"frame-000001.ppm~", 0}, {"Frame-000001.ppm", 0},  {"frame_000001.ppm", 0},
      {"sound.wav", 0},         {"frame-.ppm", 0},        {"", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OUTPUTIsRunFile(c.name), c.run);
  }
  EXPECT_EQ(OUTPUTIsRunFile(nullptr), 0);
}

TEST_F(Output, AnEarlierRunsFilesAreCountedAndRemovedAndNothingElse) {
  for (const char *name :
       {"frame-000002.ppm", "grid-000001.png", "frame-000001.ppm", "notes.txt", "frame-1.ppm"})
    std::ofstream(Path(name)) << name;
  // Has the name of a run's file but is a folder, so it must be neither counted nor removed.
  fs::create_directory(dir / "grid-000003.pgm");
  char first[32] = "";
  EXPECT_EQ(OUTPUTCountRunFiles(dir.c_str(), first, sizeof first), 3);
  // The lowest name is reported, not the one created first, which was frame-000002.ppm.
  EXPECT_STREQ(first, "frame-000001.ppm");
  EXPECT_EQ(OUTPUTRemoveRunFiles(dir.c_str()), 3);
  EXPECT_EQ(OUTPUTCountRunFiles(dir.c_str(), first, sizeof first), 0);
  EXPECT_TRUE(fs::exists(dir / "notes.txt"));
  EXPECT_TRUE(fs::exists(dir / "frame-1.ppm"));
  EXPECT_TRUE(fs::is_directory(dir / "grid-000003.pgm"));
  // A folder that does not exist counts as holding no files.
  EXPECT_EQ(OUTPUTCountRunFiles(Path("missing").c_str(), first, sizeof first), 0);
}

TEST_F(Output, AFileThatCannotBeOpenedIsSaidAndNothingIsRemoved) {
  fs::create_directory(dir / "folder");
  // Never given a size, because both saves have to fail at opening, before any pixel matters.
  IMG *image = IMGNew();
  ASSERT_NE(image, nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(OUTPUTSavePPM(image, Path("folder").c_str()), 0);
  EXPECT_EQ(OUTPUTSavePPM(image, Path("missing/x.ppm").c_str()), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "vorn4019-record: cannot write " + Path("folder") + ": Is a directory\n" +
                     "vorn4019-record: cannot write " + Path("missing/x.ppm") +
                     ": No such file or directory\n");
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  IMGFree(&image);
}

TEST_F(Output, FoldersAreCheckedBeforeAnythingIsMade) {
  std::ofstream(Path("plain")) << "a file";
  fs::create_directory(dir / "there");
  struct Case {
    const char *dir;
    uint8_t makeable;
    // The refused rows carry -1 only as a filler: the loop moves on before making anything for
    // them. A "." in the path adds no level, so there/./new2 counts 1.
    int32_t levels; // what OUTPUTMakeFolder then reports
    const char *reason;
  } cases[] = {
      {"there", 1, 0, ""},
      {"there/", 1, 0, ""},
      {"new", 1, 1, ""},
      {"new/deeper/still/", 1, 3, ""},
      {"there/./new2", 1, 1, ""},
      {"plain", 0, -1, "a file of that name is in the way"},
      {"plain/below", 0, -1, "plain is a file, not a folder"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.dir);
    const std::string folder = Path(c.dir);
    testing::internal::CaptureStderr();
    EXPECT_EQ(OUTPUTCanMakeFolder(folder.c_str()), c.makeable);
    const std::string err = testing::internal::GetCapturedStderr();
    // Asking must not create anything, not even the upper levels of new/deeper/still/.
    EXPECT_EQ(fs::exists(dir / "new"), false);
    if (!c.makeable) {
      EXPECT_EQ(err.rfind("vorn4019-record: cannot make the folder " + folder + ": ", 0), 0u) << err;
      EXPECT_NE(err.find(c.reason), std::string::npos) << err;
      continue;
    }
    EXPECT_EQ(err, "");
    EXPECT_EQ(OUTPUTMakeFolder(folder.c_str()), c.levels);
    EXPECT_TRUE(fs::is_directory(folder));
    // Removes only as many levels as were made: 3 for new/deeper/still/, and 0 for there, which
    // existed before and must remain.
    OUTPUTUnmakeFolder(folder.c_str(), c.levels);
    EXPECT_FALSE(fs::exists(dir / "new"));
    EXPECT_FALSE(fs::exists(dir / "there/new2"));
    EXPECT_TRUE(fs::is_directory(dir / "there"));
  }
  // A folder that holds something stays, and so do the ones above it.
  ASSERT_EQ(OUTPUTMakeFolder(Path("new/inner").c_str()), 2);
  std::ofstream(Path("new/inner/kept")) << "x";
  OUTPUTUnmakeFolder(Path("new/inner").c_str(), 2);
  EXPECT_TRUE(fs::exists(dir / "new/inner/kept"));
}

TEST_F(Output, WhatMayNotBeWrittenIsRefusedAndLeftAlone) {
  std::ofstream(Path("kept")) << "someone else's";
  fs::permissions(dir / "kept", fs::perms::owner_read);
  fs::create_directory(dir / "locked");
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  // Permission bits do not hold back a privileged user, so the refusals can be seen only without
  // those rights.
  AsUnprivileged([&] {
    testing::internal::CaptureStderr();
    EXPECT_EQ(OUTPUTSaveBytes("new", 3, Path("kept").c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "vorn4019-record: cannot write " + Path("kept") + ": Permission denied\n");
    // A refused opening must neither empty the file nor remove it.
    const std::vector<uint8_t> kept = ReadBytes(dir / "kept");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "someone else's");
    testing::internal::CaptureStderr();
    // A folder that already exists is refused too when nothing can be written in it.
    EXPECT_EQ(OUTPUTCanMakeFolder(Path("locked").c_str()), 0);
    EXPECT_EQ(OUTPUTCanMakeFolder(Path("locked/new").c_str()), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Permission denied"), std::string::npos) << err;
  });
  fs::permissions(dir / "locked", fs::perms::owner_all);
}

} // namespace
