#include "platform/sdlsnd.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio/sample.h"
#include "core/array.h"
#include "core/reason.h"
#include "platform/backend.h"
#include "tests/support/samples.h"
#include "tests/support/scoped_env.h"

namespace {

constexpr int32_t kBufferBytes = 2 * SDLSND_BUFFER_FRAMES;
// What a buffer holds where the callback did not write: SDL hands it over silent, the tests
// hand it over filled with this byte so that "not written" can be told from "written 0".
constexpr uint8_t kUntouched = 0xAA;
constexpr int16_t kUntouchedFrame = static_cast<int16_t>(0xAAAA);

// Runs the callback over one buffer of LEN bytes handed over as kUntouched and returns its
// frames as signed 16-bit little-endian numbers (a last odd byte is not a frame).
std::vector<int16_t> Play(SDLSND *snd, int32_t len = kBufferBytes) {
  std::vector<uint8_t> bytes(static_cast<size_t>(len), kUntouched);
  SDLSNDCallback(snd, bytes.data(), len);
  std::vector<int16_t> frames;
  for (int32_t i = 0; i + 1 < len; i += 2) {
    frames.push_back(static_cast<int16_t>(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8))));
  }
  return frames;
}

// The values of SAMPLE from FROM on, COUNT of them, as the device plays them.
std::vector<int16_t> Expected(const SAMPLE *sample, int32_t from, int32_t count) {
  std::vector<int16_t> frames;
  for (int32_t i = from; i < from + count; i++)
    frames.push_back(static_cast<int16_t>(sample->values[i] & 0xFFFF));
  return frames;
}

// Frames [START, START + EXPECTED.size()) of ACTUAL against EXPECTED; names the first
// difference instead of printing thousands of numbers.
testing::AssertionResult FramesAre(const std::vector<int16_t> &actual, size_t start,
                                   const std::vector<int16_t> &expected) {
  if (start + expected.size() > actual.size()) return testing::AssertionFailure() << "buffer too short";
  for (size_t i = 0; i < expected.size(); i++) {
    if (actual[start + i] != expected[i]) {
      return testing::AssertionFailure()
             << "frame " << start + i << " is " << actual[start + i] << ", expected " << expected[i];
    }
  }
  return testing::AssertionSuccess();
}

std::vector<int16_t> Untouched(size_t count) {
  return std::vector<int16_t>(count, kUntouchedFrame);
}

// A sound object without a device: the callback is driven by hand, as an offline renderer would.
struct SdlsndTest : ::testing::Test, KeptSamples {
  SDLSND snd = {};
  void SetUp() override {
    snd.queue = ARRAYNew();
    ASSERT_NE(snd.queue, nullptr);
  }
  void TearDown() override {
    if (snd.queue != nullptr) ARRAYFree(&snd.queue);
  }
};

TEST_F(SdlsndTest, EmptyQueueWritesNothingAndConsumesNothing) {
  std::vector<int16_t> frames = Play(&snd);
  EXPECT_TRUE(FramesAre(frames, 0, Untouched(SDLSND_BUFFER_FRAMES)));
  EXPECT_EQ(snd.position, 0);
  ARRAYFree(&snd.queue); // a missing queue counts as empty
  frames = Play(&snd);
  EXPECT_TRUE(FramesAre(frames, 0, Untouched(SDLSND_BUFFER_FRAMES)));
}

TEST_F(SdlsndTest, SamplesPlayBackToBackAcrossBuffers) {
  SAMPLE *music = Keep(SampleOf(75852, [](int32_t i) { return (i % 30011) - 15000; }));
  SAMPLE *next = Keep(SampleOf(5000, [](int32_t i) { return 20000 - i; }));
  SDLSNDPlaySAMPLE(&snd, music);
  SDLSNDPlaySAMPLE(&snd, next);
  for (int32_t buffer = 0; buffer < 18; buffer++) {
    SCOPED_TRACE(testing::Message() << "buffer " << buffer);
    EXPECT_TRUE(FramesAre(Play(&snd), 0, Expected(music, buffer * 4096, 4096)));
    ASSERT_EQ(snd.queue->count, 2);
  }
  std::vector<int16_t> last = Play(&snd);
  EXPECT_TRUE(FramesAre(last, 0, Expected(music, 18 * 4096, 2124)));
  EXPECT_TRUE(FramesAre(last, 2124, Expected(next, 0, 4096 - 2124)));
  ASSERT_EQ(snd.queue->count, 1);
  EXPECT_EQ(ARRAYGet(snd.queue, 0), next);
  EXPECT_EQ(snd.position, 4096 - 2124);
  EXPECT_EQ(music->length, 75852); // played, not freed or changed

  // The last SAMPLE ends inside the buffer: the rest stays as handed over.
  last = Play(&snd);
  EXPECT_TRUE(FramesAre(last, 0, Expected(next, 1972, 3028)));
  EXPECT_TRUE(FramesAre(last, 3028, Untouched(4096 - 3028)));
  EXPECT_EQ(snd.queue->count, 0);
  EXPECT_EQ(snd.position, 0);

  // One queued later starts at its own value 0.
  SDLSNDPlaySAMPLE(&snd, next);
  EXPECT_TRUE(FramesAre(Play(&snd), 0, Expected(next, 0, 4096)));
}

TEST_F(SdlsndTest, SameSampleQueuedTwicePlaysTwiceWithChangesHeard) {
  SAMPLE *beep = Keep(SampleOf(3000, [](int32_t i) { return i; }));
  SDLSNDPlaySAMPLE(&snd, beep);
  SDLSNDPlaySAMPLE(&snd, beep);
  std::vector<int16_t> first = Play(&snd);
  EXPECT_TRUE(FramesAre(first, 0, Expected(beep, 0, 3000)));
  EXPECT_TRUE(FramesAre(first, 3000, Expected(beep, 0, 1096)));
  SAMPLESetValue(beep, -7, 1096); // changed before it is reached
  std::vector<int16_t> second = Play(&snd);
  EXPECT_EQ(second[0], -7);
  EXPECT_TRUE(FramesAre(second, 1, Expected(beep, 1097, 3000 - 1097)));
  EXPECT_TRUE(FramesAre(second, 3000 - 1096, Untouched(4096 - (3000 - 1096))));
  EXPECT_EQ(snd.queue->count, 0);
}

TEST_F(SdlsndTest, ValuesSendTheirLowTwoBytesLittleEndian) {
  const int32_t values[] = {32768, 65535, -1, 0x12345678, -32769, 70000, 32767, -32768};
  SAMPLE *wide = Keep(SampleOf(8, [&](int32_t i) { return values[i]; }));
  SDLSNDPlaySAMPLE(&snd, wide);
  std::vector<uint8_t> bytes(16, kUntouched);
  SDLSNDCallback(&snd, bytes.data(), 16);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0xFF, 0x7F, 0x70,
                                         0x11, 0xFF, 0x7F, 0x00, 0x80}));
}

TEST_F(SdlsndTest, EmptySampleCostsOneSilentFrame) {
  SAMPLE *empty = Keep(SAMPLENew());
  SAMPLE *tone = Keep(SampleOf(10, [](int32_t i) { return 100 + i; }));
  SDLSNDPlaySAMPLE(&snd, empty);
  SDLSNDPlaySAMPLE(&snd, tone);
  std::vector<int16_t> frames = Play(&snd, 24);
  EXPECT_EQ(frames,
            (std::vector<int16_t>{0, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, kUntouchedFrame}));
}

TEST_F(SdlsndTest, MuteWritesSilenceAndConsumesNothing) {
  SAMPLE *tone = Keep(SampleOf(10, [](int32_t i) { return 100 + i; }));
  SDLSNDPlaySAMPLE(&snd, tone);
  snd.mute = 1;
  // Every byte handed over is cleared, even one too short for a frame.
  for (int32_t len : {9, 1}) {
    SCOPED_TRACE(testing::Message() << "len " << len);
    std::vector<uint8_t> bytes(static_cast<size_t>(len), kUntouched);
    SDLSNDCallback(&snd, bytes.data(), len);
    EXPECT_EQ(bytes, std::vector<uint8_t>(static_cast<size_t>(len), 0));
    EXPECT_EQ(snd.position, 0);
  }
  snd.mute = 0;
  EXPECT_EQ(Play(&snd, 4), (std::vector<int16_t>{100, 101}));
}

TEST_F(SdlsndTest, NullHeadWritesSilenceAndConsumesNothing) {
  ARRAYPush(snd.queue, nullptr); // a slot that holds no SAMPLE
  for (int32_t len : {8, 1}) {
    SCOPED_TRACE(testing::Message() << "len " << len);
    std::vector<uint8_t> bytes(static_cast<size_t>(len), kUntouched);
    SDLSNDCallback(&snd, bytes.data(), len);
    EXPECT_EQ(bytes, std::vector<uint8_t>(static_cast<size_t>(len), 0));
    EXPECT_EQ(snd.queue->count, 1);
    EXPECT_EQ(snd.position, 0);
  }
  // Reached after a played SAMPLE: the rest of the buffer is silence, not a read through null.
  ARRAYRemove(snd.queue, 0);
  SAMPLE *tone = Keep(SampleOf(2, [](int32_t i) { return 100 + i; }));
  SDLSNDPlaySAMPLE(&snd, tone);
  ARRAYPush(snd.queue, nullptr);
  std::vector<uint8_t> bytes(7, kUntouched);
  SDLSNDCallback(&snd, bytes.data(), 7);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{100, 0, 101, 0, 0, 0, 0}));
  EXPECT_EQ(snd.queue->count, 1);
}

TEST_F(SdlsndTest, BadArgumentsChangeNothing) {
  SAMPLE *tone = Keep(SampleOf(10, [](int32_t i) { return 100 + i; }));
  SDLSNDPlaySAMPLE(&snd, tone);
  std::vector<uint8_t> bytes(8, kUntouched);
  testing::internal::CaptureStdout();
  SDLSNDCallback(nullptr, bytes.data(), 8);
  SDLSNDCallback(&snd, nullptr, 8);
  SDLSNDCallback(&snd, bytes.data(), 0);
  SDLSNDCallback(&snd, bytes.data(), -2);
  SDLSNDPlaySAMPLE(nullptr, tone);
  SDLSNDPlaySAMPLE(&snd, nullptr);
  SDLSNDFree(nullptr);
  SDLSND *none = nullptr;
  SDLSNDFree(&none);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); // traces are switched off
  EXPECT_EQ(bytes, std::vector<uint8_t>(8, kUntouched));
  EXPECT_EQ(snd.position, 0);
  EXPECT_EQ(snd.queue->count, 1);
  // An odd length plays whole frames only; the last byte is left alone.
  EXPECT_EQ(Play(&snd, 5), (std::vector<int16_t>{100, 101}));
  EXPECT_EQ(snd.position, 2);
}

TEST_F(SdlsndTest, PlaySampleAppendsInOrderAndMakesAMissingQueue) {
  SAMPLE *a = Keep(SAMPLENew());
  SAMPLE *b = Keep(SAMPLENew());
  ARRAYFree(&snd.queue);
  SDLSNDPlaySAMPLE(&snd, a);
  ASSERT_NE(snd.queue, nullptr);
  SDLSNDPlaySAMPLE(&snd, b);
  SDLSNDPlaySAMPLE(&snd, a);
  ASSERT_EQ(snd.queue->count, 3);
  EXPECT_EQ(ARRAYGet(snd.queue, 0), a);
  EXPECT_EQ(ARRAYGet(snd.queue, 1), b);
  EXPECT_EQ(ARRAYGet(snd.queue, 2), a);
}

// Reserving keeps what is queued and in which order, and afterwards queueing up to the
// reserved count moves nothing: the slots are the same.
TEST_F(SdlsndTest, ReserveMakesRoomWithoutTouchingTheQueue) {
  SAMPLE *a = Keep(SAMPLENew());
  SAMPLE *b = Keep(SAMPLENew());
  SDLSNDPlaySAMPLE(&snd, a);
  SDLSNDPlaySAMPLE(&snd, b);
  snd.position = 7;
  const struct {
    int32_t count;
    int32_t capacity; // at least this afterwards
  } cases[] = {{0, 2}, {2, 2}, {3, 4}, {4, 4}, {9, 16}, {5, 16}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(SDLSNDReserve(&snd, c.count), 1);
    EXPECT_GE(snd.queue->capacity, c.capacity);
    EXPECT_GE(snd.queue->capacity, c.count);
    ASSERT_EQ(snd.queue->count, 2);
    EXPECT_EQ(ARRAYGet(snd.queue, 0), a);
    EXPECT_EQ(ARRAYGet(snd.queue, 1), b);
    EXPECT_EQ(snd.position, 7);
  }
  void **const slots = snd.queue->items;
  for (int32_t i = 2; i < 16; i++) SDLSNDPlaySAMPLE(&snd, i % 2 ? a : b);
  EXPECT_EQ(snd.queue->items, slots) << "the queue grew although room was reserved";
  EXPECT_EQ(snd.queue->count, 16);

  ARRAYFree(&snd.queue);
  EXPECT_EQ(SDLSNDReserve(&snd, 4), 1);
  ASSERT_NE(snd.queue, nullptr) << "a missing queue is made";
  EXPECT_GE(snd.queue->capacity, 4);
  EXPECT_EQ(snd.queue->count, 0);
  EXPECT_EQ(SDLSNDReserve(nullptr, 4), 0);
}

TEST_F(SdlsndTest, PlaceholdersOfTheFamily) {
  SDLSND other = {};
  EXPECT_EQ(SDLSNDEqual(&snd, &other), 1);
  EXPECT_EQ(SDLSNDEqual(&snd, &snd), 1);
  EXPECT_EQ(SDLSNDEqual(&snd, nullptr), 0);
  EXPECT_EQ(SDLSNDEqual(nullptr, &snd), 0);
  ASSERT_NE(SDLSNDToASCII(&snd), nullptr);
  EXPECT_STREQ(SDLSNDToASCII(&snd), "");
  EXPECT_EQ(SDLSNDToASCII(nullptr), nullptr);
  EXPECT_EQ(SDLSNDFromASCII("SDLSND{}"), nullptr);
  EXPECT_EQ(SDLSNDFromASCII(nullptr), nullptr);
  EXPECT_EQ(SDLSNDCopy(&snd), nullptr);
  SDLSNDPlay(&snd);
  EXPECT_EQ(snd.queue->count, 0);
}

TEST(SdlsndDevice, NewOpensAPlayingDeviceAndFreeClosesIt) {
  SDLSND *snd = SDLSNDNew();
  ASSERT_NE(snd, nullptr);
  EXPECT_EQ(snd->frequency, 44100);
  EXPECT_EQ(snd->depth, 16);
  EXPECT_EQ(snd->sign, 's');
  EXPECT_EQ(snd->order, 'l');
  EXPECT_EQ(snd->mute, 0);
  ASSERT_NE(snd->queue, nullptr);
  SDL_LockAudio();
  EXPECT_EQ(snd->queue->count, 0);
  EXPECT_EQ(snd->position, 0);
  SDL_UnlockAudio();
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
  SDLSNDFree(&snd);
  EXPECT_EQ(snd, nullptr);
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
}

void Silent(void *, uint8_t *, int32_t) {}

// A device that cannot be opened gives no object and says why: SDL's words when its device
// refuses, the back end's name when a table of another kind does, and the open one when there is.
TEST(SdlsndDevice, ARefusedDeviceSaysWhy) {
  BACKEND refusing = BACKENDSDL;
  refusing.name = "refusing";
  refusing.openaudio = [](int32_t, int32_t, BACKENDCALLBACK, void *) { return -1; };
  BACKEND accepting = BACKENDSDL;
  accepting.name = "accepting";
  accepting.openaudio = [](int32_t, int32_t, BACKENDCALLBACK, void *) { return 0; };
  accepting.pauseaudio = [](int32_t) {};
  accepting.closeaudio = [] {};
  const struct {
    const BACKEND *table;
    uint8_t openfirst;
    const char *reason;
  } cases[] = {
      {&refusing, 0, "cannot open the sound device: the refusing back end refused it"},
      {&accepting, 1, "cannot open the sound device: it is open already"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.table->name);
    ASSERT_EQ(BACKENDInstall(c.table), 1);
    if (c.openfirst) {
      ASSERT_EQ(BACKENDOpenAudio(44100, 4096, Silent, nullptr), 0);
    }
    REASONClear();
    SDLSND *snd = SDLSNDNew();
    EXPECT_EQ(snd, nullptr);
    EXPECT_STREQ(REASONText(), c.reason);
    if (snd != nullptr) SDLSNDFree(&snd);
    BACKENDCloseAudio();
    ASSERT_EQ(BACKENDInstall(nullptr), 1);
  }
}

// SDL's own device, asked for a driver no machine has, gives SDL's words after the same start.
TEST(SdlsndDevice, SDLsRefusalGivesSDLsWords) {
  const ScopedEnv driver("SDL_AUDIODRIVER", "vorn-no-such-driver");
  REASONClear();
  SDLSND *snd = SDLSNDNew();
  EXPECT_EQ(snd, nullptr);
  const std::string reason = REASONText();
  const std::string head = "cannot open the sound device: ";
  EXPECT_EQ(reason.rfind(head, 0), 0u) << reason;
  EXPECT_GT(reason.size(), head.size() + 8) << reason;
  EXPECT_EQ(reason.find("back end refused"), std::string::npos) << reason;
  if (snd != nullptr) SDLSNDFree(&snd);
}

// The main thread queues SAMPLEs and rewrites queued ones, as the program's music does, while
// SDL's audio thread consumes them. Each queueing follows a sleep in which the callback may
// have run, with no lock taken by the test in between, so under ThreadSanitizer any access of
// the module's that is not under the device lock shows up as a race.
TEST(SdlsndThreads, MainThreadFeedsWhileTheAudioThreadPlays) {
  constexpr int32_t kPushes = 24;
  SDLSND *snd = SDLSNDNew();
  ASSERT_NE(snd, nullptr);
  KeptSamples kept; // freed after the device is closed below
  std::vector<SAMPLE *> sounds;
  for (int32_t k = 0; k < 3; k++)
    sounds.push_back(kept.Keep(SampleOf(3000, [k](int32_t i) { return k * 1000 + i; })));

  for (int32_t pushed = 0; pushed < kPushes; pushed++) {
    SDL_LockAudio();
    for (SAMPLE *sound : sounds) SAMPLESetValue(sound, pushed, 0); // a rebuild of a queued SAMPLE
    SDL_UnlockAudio();
    SDL_Delay(30);
    SDLSNDPlaySAMPLE(snd, sounds[static_cast<size_t>(pushed % 3)]);
  }
  // Bounded: the 72000 queued frames take under 2 s of device time; the limit only stops a
  // device that never plays from hanging the test.
  int32_t waiting = kPushes;
  const uint32_t give_up = SDL_GetTicks() + 20000;
  while (waiting > 0 && SDL_GetTicks() < give_up) {
    SDL_Delay(20);
    SDL_LockAudio();
    waiting = snd->queue->count;
    SDL_UnlockAudio();
  }
  EXPECT_EQ(waiting, 0) << "the audio thread did not drain the queue";
  SDLSNDFree(&snd);
  EXPECT_EQ(snd, nullptr);
}

} // namespace
