/*
 * Checks three things beneath SDL: the text that names an unreachable display, the prints of the
 * sound and Wayland libraries, and the X11 watch when the display is not X11. Results are read
 * from outside the module: bytes in a caller's buffer, output that Stderr catches on file
 * descriptor 2, and the error handler Xlib hands back. Nothing here undoes the quieting, so the
 * loud probe has to run before the first NATIVEQuiet.
 */
#include "platform/native.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "tests/support/scoped_env.h"

namespace {

// What RUN wrote on file descriptor 2, where the libraries beneath SDL print.
std::string Stderr(const std::function<void()> &run) {
  std::fflush(stderr);
  FILE *capture = std::tmpfile();
  if (capture == nullptr) return "(cannot capture standard error)";
  // The duplicate keeps the real standard error open while descriptor 2 points at the temporary
  // file; without it there would be nothing to put back.
  const int saved = dup(STDERR_FILENO);
  dup2(fileno(capture), STDERR_FILENO);
  run();
  // Text still buffered must leave while descriptor 2 is the capture file, or it would appear on
  // the real standard error.
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string text;
  // Both descriptors share one file offset, which the writes left at the end, so reading has to
  // start over.
  std::rewind(capture);
  for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture)) text += static_cast<char>(c);
  std::fclose(capture);
  return text;
}

TEST(NativeNoDisplay, NamesTheMissingDisplayFromTheEnvironment) {
  struct Case {
    const char *x11;
    const char *wayland;
    const char *expected;
  };
  // An empty variable counts as unset, and DISPLAY is named ahead of WAYLAND_DISPLAY when both are
  // set, as in the fourth row.
  const Case cases[] = {
      {nullptr, nullptr, "no DISPLAY set"},
      {"", "", "no DISPLAY set"},
      {":99", nullptr, "cannot connect to display :99"},
      {"remote:12.0", "wayland-1", "cannot connect to display remote:12.0"},
      {nullptr, "wayland-5", "cannot connect to the Wayland display wayland-5"},
      {"", "wayland-5", "cannot connect to the Wayland display wayland-5"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("DISPLAY=") + (c.x11 != nullptr ? c.x11 : "(unset)") +
                 " WAYLAND_DISPLAY=" + (c.wayland != nullptr ? c.wayland : "(unset)"));
    ScopedEnv x11("DISPLAY", c.x11);
    ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
    char text[160];
    // With no zero byte left in the buffer, the terminator can only come from the call.
    std::memset(text, 'x', sizeof text);
    NATIVENoDisplay(text, sizeof text);
    EXPECT_STREQ(text, c.expected);
  }
}

TEST(NativeNoDisplay, CutsToTheRoomGivenAndRefusesNone) {
  ScopedEnv x11("DISPLAY", ":99");
  char text[8];
  std::memset(text, 'x', sizeof text);
  NATIVENoDisplay(text, sizeof text);
  // Eight bytes hold seven characters, the space being the seventh, and the terminator.
  EXPECT_STREQ(text, "cannot ");
  std::memset(text, 'x', sizeof text);
  NATIVENoDisplay(text, 1);
  EXPECT_STREQ(text, "");
  std::memset(text, 'x', sizeof text);
  NATIVENoDisplay(text, 0);
  NATIVENoDisplay(text, -5);
  // Compared by length, since a buffer left untouched has no terminator.
  EXPECT_EQ(std::string(text, sizeof text), std::string(sizeof text, 'x'));
  NATIVENoDisplay(nullptr, 160);
}

// The libraries' own failures as SDL's probes meet them: opening a sound device that does not
// exist, connecting to Wayland without a runtime folder. Each prints a line of its own until
// the module quiets it.
TEST(NativeQuiet, SendsTheSoundAndWaylandLibrariesPrintsNowhere) {
  void *alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  void *wayland = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr || wayland == nullptr)
    GTEST_SKIP() << "ALSA or the Wayland client library is not installed";
  using PcmOpen = int (*)(void **pcm, const char *name, int stream, int mode);
  using Connect = void *(*)(const char *name);
  auto pcm_open = reinterpret_cast<PcmOpen>(dlsym(alsa, "snd_pcm_open"));
  auto connect = reinterpret_cast<Connect>(dlsym(wayland, "wl_display_connect"));
  ASSERT_NE(pcm_open, nullptr);
  ASSERT_NE(connect, nullptr);
  // With these unset, libwayland has no inherited socket to use and no folder to look in, so the
  // connection fails on a desktop too.
  ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  ScopedEnv display("WAYLAND_DISPLAY", nullptr);
  ScopedEnv socket("WAYLAND_SOCKET", nullptr);
  const auto probe = [&] {
    void *pcm = nullptr;
    EXPECT_LT(pcm_open(&pcm, "vorn-no-such-device", 0, 0), 0);
    EXPECT_EQ(connect(nullptr), nullptr);
  };

  // The loud run proves that the probe prints and that the capture sees it; otherwise the empty
  // strings below would prove nothing.
  const std::string before = Stderr(probe);
  EXPECT_NE(before.find("ALSA lib"), std::string::npos) << before;
  EXPECT_NE(before.find("XDG_RUNTIME_DIR"), std::string::npos) << before;

  EXPECT_EQ(NATIVEQuiet(), 2);
  EXPECT_EQ(Stderr(probe), "");
  // A repeated call gives the same result and does not bring the prints back.
  EXPECT_EQ(NATIVEQuiet(), 2);
  EXPECT_EQ(Stderr(probe), "");
}

// Xlib's I/O error handler, as the process has it now; the probe handler takes its place for
// a moment only.
using IOErrorHandler = int (*)(void *);
int ProbeHandler(void *) {
  return 0;
}
IOErrorHandler CurrentIOErrorHandler(void) {
  // RTLD_NOLOAD finds the library only if the process has it already, so asking does not load it.
  void *x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (x11 == nullptr) return nullptr;
  auto set = reinterpret_cast<IOErrorHandler (*)(IOErrorHandler)>(dlsym(x11, "XSetIOErrorHandler"));
  if (set == nullptr) return nullptr;
  // Xlib tells the current handler only as the return value of setting another.
  IOErrorHandler current = set(ProbeHandler);
  set(current);
  return current;
}

TEST(NativeWatchX11, LeavesADisplayThatIsNotX11AsItIs) {
  ASSERT_NE(SDL_SetVideoMode(64, 64, 0, 0), nullptr) << SDL_GetError();
  char driver[32] = "";
  ASSERT_NE(SDL_VideoDriverName(driver, sizeof driver), nullptr);
  ASSERT_STRNE(driver, "x11");
  IOErrorHandler before = CurrentIOErrorHandler();
  EXPECT_EQ(NATIVEWatchX11("VORN4019"), 0);
  EXPECT_EQ(NATIVEWatchX11(nullptr), 0);
  // Compared before the skip: without libX11 both values are null, and the check still holds.
  EXPECT_EQ(CurrentIOErrorHandler(), before);
  if (before == nullptr) GTEST_SKIP() << "libX11 is not in the process";
  // Still Xlib's own handler, not one of this module's.
  Dl_info where;
  // dladdr tells which loaded library contains the handler's address.
  ASSERT_NE(dladdr(reinterpret_cast<void *>(before), &where), 0);
  EXPECT_NE(std::strstr(where.dli_fname, "libX11"), nullptr) << where.dli_fname;
}

} // namespace
