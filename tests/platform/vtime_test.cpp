#include "platform/vtime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/sample.h"
#include "core/array.h"
#include "platform/sdlsnd.h"

namespace {

// What the device did: each callback's clock time, and each served buffer's bytes.
struct Log {
  std::vector<uint64_t> calls;
  std::vector<std::vector<uint8_t>> served;
};
Log logged;

// Writes the call's number into the first byte only, so a buffer that was not set to silence
// would still show the previous call's pattern behind it.
void MarkFirstByte(void *userdata, uint8_t *stream, int32_t len) {
  ASSERT_EQ(userdata, &logged);
  ASSERT_GT(len, 0);
  logged.calls.push_back(VTIMENow());
  if (logged.calls.size() == 1) std::memset(stream, 0x55, static_cast<size_t>(len));
  stream[0] = static_cast<uint8_t>(logged.calls.size());
}

void Keep(void *context, const uint8_t *data, int32_t bytes) {
  static_cast<Log *>(context)->served.emplace_back(data, data + bytes);
}

class VirtualDevice : public ::testing::Test {
protected:
  void SetUp() override {
    VTIMEReset();
    logged = {};
    VTIMESetSink(Keep, &logged);
  }
  void TearDown() override { VTIMEReset(); }
};

TEST(VirtualTime, BuffersDueAreCountedExactlyInIntegers) {
  // Buffer b of 4096 frames at 44100 per second is due at b x 92.879... ms.
  struct Case {
    uint64_t ms;
    int64_t due;
  } cases[] = {
      {0, 1},
      {92, 1},
      {93, 2},
      {185, 2},
      {186, 3},
      // 40960 ms is the first time a buffer is due on the very millisecond: 441 x 4096 x 1000
      // equals 40960 x 44100. One millisecond earlier it is not.
      {40959, 441},
      {40960, 442},
      {3600000, 38760}, // an hour
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ms);
    EXPECT_EQ(VTIMEBuffersDue(c.ms, 44100, 4096), c.due);
  }
  EXPECT_EQ(VTIMEBuffersDue(1000, 1000, 10), 101);
  EXPECT_EQ(VTIMEBuffersDue(1000, 0, 4096), 0);
  EXPECT_EQ(VTIMEBuffersDue(1000, 44100, 0), 0);
}

TEST_F(VirtualDevice, ClockMovesOnlyBySleeping) {
  EXPECT_EQ(VTIMENow(), 0u);
  VTIMESleep(40);
  VTIMESleep(0);
  VTIMESleep(3);
  EXPECT_EQ(VTIMENow(), 43u);
}

// Work and a clock set by hand move time without serving: the device catches up in the next
// sleep, buffer by buffer, as a device's thread waits until the program yields.
TEST_F(VirtualDevice, WorkMovesTheClockInMicrosecondsAndTheNextSleepServes) {
  VTIMEAdvance(1500);
  EXPECT_EQ(VTIMEMicroseconds(), 1500u);
  EXPECT_EQ(VTIMENow(), 1u) << "milliseconds, rounded down";
  ASSERT_EQ(VTIMEOpen(44100, 4096, MarkFirstByte, &logged), 0);
  VTIMEPause(0);
  EXPECT_EQ(logged.calls.size(), 1u);
  VTIMEAdvance(200000); // buffers 1 and 2 fall due at 94.4 and 187.3 ms
  EXPECT_EQ(logged.calls.size(), 1u);
  VTIMESleep(0);
  EXPECT_EQ(logged.calls, (std::vector<uint64_t>{1, 201, 201}));
  // Set back before the opening: nothing more is due until the clock passes what was served.
  VTIMESet(0);
  VTIMESleep(150);
  EXPECT_EQ(logged.calls.size(), 3u);
  VTIMESet(280000);
  VTIMESleep(1); // 281.5 ms after the opening: buffer 3 is due at 278.1
  EXPECT_EQ(logged.calls, (std::vector<uint64_t>{1, 201, 201, 281}));
}

// The back end's clock: each reading first passes the work set per reading, in microseconds.
TEST_F(VirtualDevice, EachReadingThroughTheBackEndPassesTheWorkPerReading) {
  EXPECT_EQ(VTIMEBACKEND.ticks(), 0u);
  VTIMESetWork(2000);
  EXPECT_EQ(VTIMEBACKEND.ticks(), 2000u);
  EXPECT_EQ(VTIMEBACKEND.ticks(), 4000u);
  EXPECT_EQ(VTIMEMicroseconds(), 4000u) << "reading directly passes no work";
  VTIMEBACKEND.delay(3);
  EXPECT_EQ(VTIMEBACKEND.ticks(), 9000u);
  VTIMEReset();
  EXPECT_EQ(VTIMEBACKEND.ticks(), 0u) << "the reset clears the work too";
}

TEST_F(VirtualDevice, ServesEachBufferWhenTheClockReachesIt) {
  ASSERT_EQ(VTIMEOpen(44100, 4096, MarkFirstByte, &logged), 0);
  EXPECT_TRUE(logged.calls.empty()) << "a new device is paused";
  VTIMEPause(0);
  EXPECT_EQ(logged.calls, (std::vector<uint64_t>{0})) << "buffer 0 is due at the opening";
  VTIMESleep(40);
  VTIMESleep(40);
  EXPECT_EQ(logged.calls.size(), 1u) << "buffer 1 is due at 92.88 ms";
  VTIMESleep(40);
  EXPECT_EQ(logged.calls, (std::vector<uint64_t>{0, 120}));
  // One long sleep passes several buffers; each is served in turn.
  VTIMESleep(1000);
  EXPECT_EQ(logged.calls.size(), 13u);
  EXPECT_EQ(VTIMEBuffersServed(), 13);
  ASSERT_EQ(logged.served.size(), 13u);
  for (size_t b = 0; b < logged.served.size(); b++) {
    SCOPED_TRACE(b);
    const std::vector<uint8_t> &buffer = logged.served[b];
    ASSERT_EQ(buffer.size(), 8192u);
    EXPECT_EQ(buffer[0], b + 1);
    // The first call filled its buffer; every later one starts from silence.
    size_t pattern = 0;
    for (size_t i = 1; i < buffer.size(); i++) pattern += buffer[i] == (b == 0 ? 0x55 : 0);
    EXPECT_EQ(pattern, buffer.size() - 1);
  }
}

// The device sees the clock in whole milliseconds, rounded down: buffer 1, due at 92.88 ms, is
// served neither at 92.5 ms (which rounds to 93) nor at 92.9 ms (past its exact time), only once
// the clock reaches 93 ms.
TEST_F(VirtualDevice, ServesOnlyWhenWholeMillisecondsReachTheBuffer) {
  ASSERT_EQ(VTIMEOpen(44100, 4096, MarkFirstByte, &logged), 0);
  VTIMEPause(0);
  struct Case {
    uint64_t at; // microseconds after the opening
    int64_t served;
  } cases[] = {{92500, 1}, {92900, 1}, {93000, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.at << " us");
    VTIMESet(c.at);
    VTIMESleep(0);
    EXPECT_EQ(VTIMEBuffersServed(), c.served);
  }
}

TEST_F(VirtualDevice, PausedDevicePlaysSilenceWithoutCallingBack) {
  ASSERT_EQ(VTIMEOpen(44100, 4096, MarkFirstByte, &logged), 0);
  VTIMESleep(100); // buffers 0 and 1, paused
  EXPECT_TRUE(logged.calls.empty());
  ASSERT_EQ(logged.served.size(), 2u);
  EXPECT_EQ(logged.served[1], std::vector<uint8_t>(8192, 0));
  VTIMEPause(0);
  EXPECT_TRUE(logged.calls.empty()) << "nothing new was due";
  VTIMESleep(100);
  EXPECT_EQ(logged.calls, (std::vector<uint64_t>{200}));
  VTIMEPause(1);
  VTIMESleep(100);
  EXPECT_EQ(logged.calls.size(), 1u);
  EXPECT_EQ(logged.served.size(), 4u);
}

TEST_F(VirtualDevice, OneDeviceAtATimeAndNothingAfterClosing) {
  EXPECT_EQ(VTIMEOpen(44100, 4096, nullptr, &logged), -1);
  EXPECT_EQ(VTIMEOpen(0, 4096, MarkFirstByte, &logged), -1);
  EXPECT_EQ(VTIMEOpen(44100, 0, MarkFirstByte, &logged), -1);
  ASSERT_EQ(VTIMEOpen(44100, 4096, MarkFirstByte, &logged), 0);
  EXPECT_EQ(VTIMEOpen(44100, 4096, MarkFirstByte, &logged), -1);
  VTIMEPause(0);
  VTIMEClose();
  VTIMESleep(1000);
  EXPECT_EQ(logged.calls.size(), 1u);
  // Opened again later, its buffers count from the new opening.
  ASSERT_EQ(VTIMEOpen(44100, 4096, MarkFirstByte, &logged), 0);
  VTIMEPause(0);
  VTIMESleep(92);
  EXPECT_EQ(logged.calls, (std::vector<uint64_t>{0, 1000}));
  VTIMESleep(1);
  EXPECT_EQ(logged.calls, (std::vector<uint64_t>{0, 1000, 1093}));
}

// The sound output's own callback on the modelled device, as the renderer runs it: a queued
// sound plays from the first buffer on and ends in silence inside its last buffer.
TEST_F(VirtualDevice, SoundOutputCallbackFillsTheServedBuffers) {
  SDLSND snd = {};
  snd.queue = ARRAYNew();
  SAMPLE *sample = SAMPLENew();
  SAMPLESetLength(sample, 5000);
  for (int32_t i = 0; i < 5000; i++) sample->values[i] = i + 1;
  SDLSNDPlaySAMPLE(&snd, sample);
  ASSERT_EQ(VTIMEOpen(44100, 4096, SDLSNDCallback, &snd), 0);
  VTIMEPause(0);
  VTIMESleep(200);
  ASSERT_EQ(logged.served.size(), 3u);
  std::vector<int32_t> played;
  for (const std::vector<uint8_t> &buffer : logged.served) {
    for (size_t i = 0; i < buffer.size(); i += 2)
      played.push_back(static_cast<int16_t>(buffer[i] | (buffer[i + 1] << 8)));
  }
  size_t wrong = 0;
  for (size_t i = 0; i < played.size(); i++)
    wrong += played[i] != (i < 5000 ? static_cast<int32_t>(i) + 1 : 0);
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(snd.queue->count, 0);
  VTIMEClose();
  SAMPLEFree(&sample);
  ARRAYFree(&snd.queue);
}

} // namespace
