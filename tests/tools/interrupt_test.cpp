// INTERRUPT: each caught signal is noted, the first one kept; a broken pipe the run's own write
// got is taken back; once ignored, a signal neither ends the process nor changes the note.
#include "tools/record/interrupt.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(Interrupt, TheFirstSignalCaughtIsNotedAndKept) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    SCOPED_TRACE(strsignal(signal));
    INTERRUPTCatch();
    EXPECT_EQ(INTERRUPTSignal(), 0);
    ASSERT_EQ(raise(signal), 0);
    EXPECT_EQ(INTERRUPTSignal(), signal);
    // A second one does not replace it.
    ASSERT_EQ(raise(signal == SIGINT ? SIGTERM : SIGINT), 0);
    EXPECT_EQ(INTERRUPTSignal(), signal);
  }
  INTERRUPTIgnore();
}

TEST(Interrupt, ABrokenPipeOfTheRunsOwnWriteIsTakenBack) {
  INTERRUPTCatch();
  ASSERT_EQ(raise(SIGPIPE), 0);
  INTERRUPTForget(SIGPIPE);
  EXPECT_EQ(INTERRUPTSignal(), 0);
  // Only the signal noted is forgotten.
  ASSERT_EQ(raise(SIGTERM), 0);
  INTERRUPTForget(SIGPIPE);
  EXPECT_EQ(INTERRUPTSignal(), SIGTERM);
  // Ignored from here on: the process lives and the note stays.
  INTERRUPTIgnore();
  ASSERT_EQ(raise(SIGINT), 0);
  ASSERT_EQ(raise(SIGPIPE), 0);
  EXPECT_EQ(INTERRUPTSignal(), SIGTERM);
  INTERRUPTCatch();
  EXPECT_EQ(INTERRUPTSignal(), 0) << "catching anew forgets the note";
  INTERRUPTIgnore();
}

} // namespace
