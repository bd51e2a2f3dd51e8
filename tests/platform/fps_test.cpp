#include "platform/fps.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/vtime.h"

namespace {

// The virtual clock, moved by hand; every sleep is recorded and moves it on by the
// milliseconds slept, as a real sleep would.
std::vector<uint32_t> slept;

void RecordedSleep(uint32_t milliseconds) {
  slept.push_back(milliseconds);
  VTIMESleep(milliseconds);
}

struct FpsTest : ::testing::Test {
  void SetUp() override {
    framecount = 0;
    fpsrate = 25;
    fps = 0;
    FPSstate = FPSSTATE{};
    VTIMEReset();
    slept.clear();
    BACKEND clock = VTIMEBACKEND;
    clock.delay = RecordedSleep;
    ASSERT_EQ(BACKENDInstall(&clock), 1);
  }
  void TearDown() override {
    BACKENDInstall(nullptr);
    VTIMEReset();
  }

  // One FPSCount whose interval since the previous one is exactly INTERVAL microseconds.
  void CountAfter(uint32_t interval) {
    VTIMESet(static_cast<uint32_t>(FPSstate.before + interval));
    FPSCount();
  }
};

TEST_F(FpsTest, FramePeriodFollowsTheRateAndARateBelowOneBecomesOne) {
  struct {
    int32_t rate, period, stored_rate;
  } cases[] = {{25, 40000, 25}, {50, 20000, 50},  {3, 333333, 3},
               {0, 1000000, 1}, {-7, 1000000, 1}, {1000001, 0, 1000001}};
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << "fpsrate " << c.rate);
    fpsrate = c.rate;
    FPSCount();
    EXPECT_EQ(FPSstate.frameperiod, c.period);
    EXPECT_EQ(fpsrate, c.stored_rate);
  }
  EXPECT_EQ(framecount, 6);
}

TEST_F(FpsTest, DelayIsARunningCorrectionThatNeverGoesNegative) {
  // Each step: the delay before, the measured interval at 25 frames per second, the delay
  // after FPSDelay and the sleep made (-1: none).
  struct {
    int32_t delay_before;
    uint32_t interval;
    int32_t delay_after;
    int64_t sleep_ms;
  } cases[] = {
      {0, 30000, 10000, 10},     // frames too fast: the spare time is added
      {10000, 40000, 10000, 10}, // steady state: kept
      {3000, 45000, 0, -1},      // too slow by more than the delay: clamped to 0, no sleep
      {5000, 41000, 4000, 4},    // too slow: shrinks by the excess
      {999, 40000, 999, 0},      // below a millisecond: sleeps 0 ms
      {1000, 40000, 1000, 1},    {0, 1000000, 0, -1}, // the first frame after a long set-up
      {0, 40000, 0, -1},                              // exactly on time with nothing to spare
  };
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << "delay " << c.delay_before << ", interval " << c.interval);
    FPSstate.delay = c.delay_before;
    slept.clear();
    CountAfter(c.interval);
    FPSDelay();
    EXPECT_EQ(FPSstate.delay, c.delay_after);
    if (c.sleep_ms < 0) {
      EXPECT_TRUE(slept.empty());
    } else {
      EXPECT_EQ(slept, std::vector<uint32_t>{static_cast<uint32_t>(c.sleep_ms)});
    }
  }
}

TEST_F(FpsTest, LoopWithThirtyMillisecondsOfWorkSettlesOnTheFramePeriod) {
  VTIMESet(1000000); // set-up took a second: the first interval covers it
  std::vector<int32_t> intervals, delays;
  for (int frame = 0; frame < 4; frame++) {
    FPSCount();
    FPSDelay();
    intervals.push_back(FPSstate.interval);
    delays.push_back(FPSstate.delay);
    VTIMEAdvance(30000); // the frame's work
  }
  EXPECT_EQ(intervals, (std::vector<int32_t>{1000000, 30000, 40000, 40000}));
  EXPECT_EQ(delays, (std::vector<int32_t>{0, 10000, 10000, 10000}));
  EXPECT_EQ(slept, (std::vector<uint32_t>{10, 10, 10}));
}

TEST_F(FpsTest, MeasuringWindowClosesAtExactlyOneSecond) {
  FPSCount(); // first frame at clock 0
  for (int i = 1; i <= 24; i++) CountAfter(40000);
  EXPECT_EQ(fps, 0);
  EXPECT_EQ(FPSstate.elapsed, 960000);
  CountAfter(40000);
  EXPECT_EQ(fps, 25);
  EXPECT_EQ(FPSstate.elapsed, 0);
  EXPECT_EQ(FPSstate.frames, 1);

  // One microsecond short of the second keeps the window open; the overshoot is dropped.
  for (int i = 1; i <= 24; i++) CountAfter(40000);
  CountAfter(39999);
  EXPECT_EQ(FPSstate.elapsed, 999999);
  EXPECT_EQ(fps, 25);
  CountAfter(60000); // closes the window of 26 frames
  EXPECT_EQ(fps, 26);
  EXPECT_EQ(FPSstate.elapsed, 0);
  CountAfter(20000);
  EXPECT_EQ(FPSstate.elapsed, 20000);
  EXPECT_EQ(framecount, 53);
}

TEST_F(FpsTest, IntervalIsRightAcrossTheClockWrap) {
  struct {
    uint32_t before, now;
    int32_t interval;
  } cases[] = {
      {0xFFFFFFFFu - 19999u, 20000u, 40000},
      {0xFFFFFFFFu, 0u, 1},
      {40000u, 0u, -40000}, // a clock that went back reads as negative, not as 71 minutes
  };
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " -> " << c.now);
    FPSstate.before = c.before;
    VTIMESet(c.now);
    FPSCount();
    EXPECT_EQ(FPSstate.interval, c.interval);
    EXPECT_EQ(FPSstate.before, c.now);
  }
}

TEST_F(FpsTest, ExtremeIntervalsKeepDelayInRange) {
  struct {
    int32_t delay_before;
    uint32_t before, now;
    int32_t interval, delay_after;
  } cases[] = {
      {INT32_MAX - 10, 0u, 0u, 0, INT32_MAX},         // the spare time saturates the delay
      {0, 0x80000000u, 0u, INT32_MIN, INT32_MAX},     // a clock that jumped back by 2^31
      {5000, 0u, 0x7FFFFFFFu, INT32_MAX, 0},          // the longest forward interval
      {INT32_MAX, 0u, 0x7FFFFFFFu, INT32_MAX, 40000}, // both at their limits
  };
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << "delay " << c.delay_before << ", " << c.before << " -> " << c.now);
    FPSstate.delay = c.delay_before;
    FPSstate.before = c.before;
    VTIMESet(c.now);
    FPSCount();
    FPSDelay();
    EXPECT_EQ(FPSstate.interval, c.interval);
    EXPECT_EQ(FPSstate.delay, c.delay_after);
  }
}

TEST_F(FpsTest, FrameCounterWrapsAndARateChangeActsAtTheNextCount) {
  framecount = INT32_MAX;
  FPSCount();
  EXPECT_EQ(framecount, INT32_MIN);
  fpsrate = 50;
  EXPECT_EQ(FPSstate.frameperiod, 40000);
  FPSCount();
  EXPECT_EQ(FPSstate.frameperiod, 20000);
}

TEST(FpsTicks, IsSdlsMillisecondClockInMicroseconds) {
  uint32_t before = SDL_GetTicks();
  uint32_t ticks = FPSTicks();
  uint32_t after = SDL_GetTicks();
  EXPECT_EQ(ticks % 1000u, 0u);
  EXPECT_GE(ticks, before * 1000u);
  EXPECT_LE(ticks, after * 1000u);
}

} // namespace
