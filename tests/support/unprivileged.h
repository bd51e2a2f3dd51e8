// A part of a test that needs permissions to bind, run so that they do also when the suite runs
// as root (as CI does): there, in a child process that keeps root's user id (so it still owns
// and reaches every file the test made) but gives up every capability, the ones that let root
// pass over permission bits among them, also for the programs it starts. Elsewhere the part runs
// in the test's own process.
//
//   TEST_F(Output, WhatMayNotBeWrittenIsRefused) {
//     AsUnprivileged([&] { EXPECT_EQ(OUTPUTSaveBytes("x", 1, locked.c_str()), 0); });
//   }
//
// The child's failed expectations are printed as any others are and fail the test through its
// exit status. A machine that will not let the child give up its capabilities skips the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Gives up every capability of this process and of whatever it starts from here on: the
// bounding set (which an exec of root would fill the rest from) and the sets it holds. True
// when done.
inline bool DropCapabilities(void) {
  for (int cap = 0; prctl(PR_CAPBSET_READ, cap) >= 0; cap++) {
    if (prctl(PR_CAPBSET_DROP, cap) != 0) return false;
  }
  __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
  return syscall(SYS_capset, &header, none) == 0;
}

template <typename Part>
void AsUnprivileged(Part part) {
  if (geteuid() != 0) {
    part();
    return;
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!DropCapabilities()) {
      std::fflush(nullptr);
      _exit(77);
    }
    part();
    std::fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged part ended by signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) == 77)
    GTEST_SKIP() << "this machine does not let a child give up root's capabilities";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged part failed (its failures are printed above)";
}
