/*
 * Exercises the WAV writer along its two routes: streaming through WAVOpen, WAVWrite and WAVClose,
 * and saving a whole SAMPLE with WAVSaveSAMPLE. The content tests read the finished file back and
 * look for a 44-byte header followed by little-endian 16-bit data. The failure tests check return
 * values, the handle's byte count and what remains on disk when a save is cut short.
 */
#include "audio/wav.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/sample.h"
#include "core/reason.h"
#include "tests/support/failing_writes.h"
#include "tests/support/files.h"
#include "tests/support/wav_header.h"

namespace {

class WavFile : public ::testing::Test {
protected:
  TempFolder folder{"wav-test"};
  // Built from folder, so it has to be declared after it: members are initialised in declaration
  // order.
  const std::string name = (folder.path() / "sound.wav").string();
};

TEST_F(WavFile, StreamedFramesGetTheirSizesInTheHeader) {
  WAV *wav = WAVOpen(name.c_str());
  ASSERT_NE(wav, nullptr);
  const uint8_t first[] = {0x01, 0x00, 0xFF, 0xFF};
  const uint8_t second[] = {0x00, 0x80};
  EXPECT_EQ(WAVWrite(wav, first, sizeof first), 1);
  EXPECT_EQ(WAVWrite(wav, second, sizeof second), 1);
  // A null buffer is accepted when the length is 0, and adds nothing to the size in the header.
  EXPECT_EQ(WAVWrite(wav, nullptr, 0), 1);
  EXPECT_EQ(WAVClose(&wav), 1);
  EXPECT_EQ(wav, nullptr);
  std::vector<uint8_t> expected = Header(6);
  expected.insert(expected.end(), {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80});
  EXPECT_EQ(ReadBytes(name), expected);
}

TEST_F(WavFile, SampleValuesKeepTheirLowTwoBytes) {
  // Values outside 16 bits are cut, not clamped: 32768 is stored as 00 80, which reads back as
  // -32768, and -32769 (0xFFFF7FFF) as FF 7F, which reads back as 32767.
  const int32_t values[] = {0, 1, -1, 32767, 32768, 65535, -32769, 0x12345678};
  SAMPLE *sample = SAMPLENew();
  SAMPLESetLength(sample, 8);
  for (int32_t i = 0; i < 8; i++) sample->values[i] = values[i];
  ASSERT_EQ(WAVSaveSAMPLE(sample, name.c_str()), 1);
  std::vector<uint8_t> expected = Header(16);
  expected.insert(expected.end(), {0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80, 0xFF, 0xFF,
                                   0xFF, 0x7F, 0x78, 0x56});
  EXPECT_EQ(ReadBytes(name), expected);
  SAMPLEFree(&sample);
}

TEST_F(WavFile, LongSampleIsWrittenWhole) {
  SAMPLE *sample = SAMPLENew();
  SAMPLESetLength(sample, 10000); // more than one run of the converter
  // Runs from -15000 to 14997, inside 16 bits, so the values must come back unchanged.
  for (int32_t i = 0; i < 10000; i++) sample->values[i] = i * 3 - 15000;
  ASSERT_EQ(WAVSaveSAMPLE(sample, name.c_str()), 1);
  const std::vector<uint8_t> bytes = ReadBytes(name);
  ASSERT_EQ(bytes.size(), 44u + 20000u);
  // Mismatches are counted so that a broken converter gives one failure, not thousands. The first
  // value is stored as 68 C5; joined to 0xC568, the cast to int16_t makes it -15000 again.
  int32_t wrong = 0;
  for (int32_t i = 0; i < 10000; i++)
    wrong += static_cast<int16_t>(bytes[44 + 2 * i] | (bytes[45 + 2 * i] << 8)) != i * 3 - 15000;
  EXPECT_EQ(wrong, 0);
  SAMPLEFree(&sample);
}

TEST_F(WavFile, RefusalsMarkTheFileFailed) {
  const uint8_t frame[] = {1, 2, 3, 4};
  struct Case {
    const char *what;
    uint32_t before; // data bytes counted before the write
    uint32_t bytes;
  } cases[] = {
      {"half a frame", 0, 3},
      {"past the 32-bit RIFF size", WAV_MAX_DATA - 2, 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WAV *wav = WAVOpen(name.c_str());
    ASSERT_NE(wav, nullptr);
    // Setting the count by hand reaches the size limit without writing gigabytes.
    wav->bytes = c.before;
    EXPECT_EQ(WAVWrite(wav, frame, c.bytes), 0);
    // These 2 bytes would fit by themselves, even from WAV_MAX_DATA - 2, so only the earlier
    // refusal can make this return 0.
    EXPECT_EQ(WAVWrite(wav, frame, 2), 0) << "nothing more after a refusal";
    EXPECT_EQ(wav->bytes, c.before);
    EXPECT_EQ(WAVClose(&wav), 0);
  }
  WAV *wav = WAVOpen(name.c_str());
  ASSERT_NE(wav, nullptr);
  // 4 more bytes land exactly on WAV_MAX_DATA, which is still allowed.
  wav->bytes = WAV_MAX_DATA - 4;
  EXPECT_EQ(WAVWrite(wav, frame, 4), 1) << "the last whole frames still fit";
  EXPECT_EQ(WAVClose(&wav), 1);
}

TEST_F(WavFile, NullArgumentsAndUnwritablePlaces) {
  EXPECT_EQ(WAVOpen(nullptr), nullptr);
  EXPECT_EQ(WAVOpen((::testing::TempDir() + "no-such-folder-here/x.wav").c_str()), nullptr);
  EXPECT_EQ(WAVWrite(nullptr, nullptr, 0), 0);
  EXPECT_EQ(WAVClose(nullptr), 0);
  WAV *none = nullptr;
  EXPECT_EQ(WAVClose(&none), 0);
  EXPECT_EQ(WAVSaveSAMPLE(nullptr, name.c_str()), 0);
}

// A good file overwritten where writes fail from byte K on: 0 and the reason unless the whole
// WAV fit, and then the old file is as it was, with no temporary beside it.
TEST_F(WavFile, AFailedWavLeavesTheOldFile) {
  SAMPLE *sample = SAMPLENew();
  SAMPLESetLength(sample, 5);
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  // The header plus five samples of 2 bytes, 54 in all; only the last round of the loop has room
  // for it.
  const size_t whole = 44 + 10;
  for (size_t k = 0; k <= whole; k++) {
    SCOPED_TRACE(testing::Message() << "writes fail from byte " << k);
    std::FILE *file = std::fopen(name.c_str(), "wb");
    std::fwrite(old.data(), 1, old.size(), file);
    std::fclose(file);
    LimitedRun run = WithFileSizeLimit(k, [&] {
      // Cleared first so that a successful save prints an empty reason; the text is handed back
      // through run.printed.
      REASONClear();
      const int result = WAVSaveSAMPLE(sample, name.c_str());
      std::printf("%s", REASONText());
      return result;
    });
    EXPECT_EQ(run.result, k >= whole ? 1 : 0);
    EXPECT_EQ(run.printed, k >= whole ? "" : name + ": File too large");
    const std::vector<uint8_t> bytes = ReadBytes(name);
    if (k >= whole) {
      EXPECT_EQ(bytes.size(), whole);
    } else {
      EXPECT_EQ(bytes, old);
    }
    EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"sound.wav"});
  }
  SAMPLEFree(&sample);
}

} // namespace
