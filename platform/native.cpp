#include "platform/native.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/module.h"

namespace {

MODULE_ID("NATIVE  ", "20261224");

// Xlib's types as this module sees them: a connection is only passed back to Xlib.
using IOErrorHandler = int (*)(void *connection);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler handler);
using DisplayString = char *(*)(void *connection);
// ALSA's and the Wayland client library's print hooks.
using AlsaErrorHandler = void (*)(const char *file, int line, const char *function, int error,
                                  const char *format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);
using WaylandLogHandler = void (*)(const char *format, va_list arguments);
using SetWaylandLogHandler = void (*)(WaylandLogHandler handler);

// What the I/O error handler writes, made beforehand: it must not allocate or format.
char lostprefix[64] = "";
// The display's name when Xlib cannot tell it (DISPLAY as it was when the watch began).
char lostfallback[128] = "";
DisplayString displaystring = nullptr;

// Appends the text FROM to TEXT (SIZE bytes) at *LENGTH, cutting it to fit.
void Append(char *text, size_t size, size_t *length, const char *from) {
  while (*from != '\0' && *length + 1 < size) text[(*length)++] = *from++;
  text[*length] = '\0';
}

// Copies FROM into TEXT (SIZE bytes), cut to fit.
void Copy(char *text, size_t size, const char *from) {
  size_t length = 0;
  Append(text, size, &length, from);
}

// Xlib calls this when the connection broke; it must not return (Xlib would end the process
// itself). Only async-signal-safe calls: one write of the whole line, then _exit, which runs
// none of the at-exit handlers that would wait on the dead connection.
int LostConnection(void *connection) {
  const char *name = connection != nullptr && displaystring != nullptr ? displaystring(connection) : nullptr;
  if (name == nullptr || *name == '\0') name = lostfallback;
  char line[256];
  size_t length = 0;
  Append(line, sizeof line, &length, lostprefix);
  Append(line, sizeof line - 1, &length, name);
  line[length++] = '\n';
  size_t written = 0;
  while (written < length) {
    ssize_t n = write(STDERR_FILENO, line + written, length - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  _exit(1);
}

void SilentAlsa(const char *, int, const char *, int, const char *, ...) {}
void SilentWayland(const char *, va_list) {}

// The symbol NAME of the library SONAME, loading the library when LOAD and it is not in the
// process yet; the handle is kept for good. Null when either is missing.
void *Find(const char *soname, const char *name, bool load) {
  void *library = dlopen(soname, RTLD_NOW | RTLD_LOCAL | (load ? 0 : RTLD_NOLOAD));
  return library != nullptr ? dlsym(library, name) : nullptr;
}

} // namespace

uint8_t NATIVEWatchX11(const char *name) {
  if (name == nullptr) return 0;
  char driver[32] = "";
  if (SDL_VideoDriverName(driver, sizeof driver) == nullptr || std::strcmp(driver, "x11") != 0) return 0;
  // Never load libX11 here: the one to watch is the one SDL's X11 driver already uses.
  auto set = reinterpret_cast<SetIOErrorHandler>(Find("libX11.so.6", "XSetIOErrorHandler", false));
  if (set == nullptr) return 0;
  displaystring = reinterpret_cast<DisplayString>(Find("libX11.so.6", "XDisplayString", false));
  size_t length = 0;
  Append(lostprefix, sizeof lostprefix, &length, name);
  Append(lostprefix, sizeof lostprefix, &length, ": lost the connection to the display ");
  const char *environment = std::getenv("DISPLAY");
  Copy(lostfallback, sizeof lostfallback, environment != nullptr ? environment : "");
  set(LostConnection);
  return 1;
}

int32_t NATIVEQuiet(void) {
  int32_t quieted = 0;
  auto alsa =
      reinterpret_cast<SetAlsaErrorHandler>(Find("libasound.so.2", "snd_lib_error_set_handler", true));
  if (alsa != nullptr && alsa(SilentAlsa) == 0) quieted++;
  auto wayland = reinterpret_cast<SetWaylandLogHandler>(
      Find("libwayland-client.so.0", "wl_log_set_handler_client", true));
  if (wayland != nullptr) {
    wayland(SilentWayland);
    quieted++;
  }
  return quieted;
}

void NATIVENoDisplay(char *text, int32_t size) {
  if (text == nullptr || size < 1) return;
  const char *x11 = std::getenv("DISPLAY");
  const char *wayland = std::getenv("WAYLAND_DISPLAY");
  size_t length = 0;
  const auto room = static_cast<size_t>(size);
  text[0] = '\0';
  if (x11 != nullptr && *x11 != '\0') {
    Append(text, room, &length, "cannot connect to display ");
    Append(text, room, &length, x11);
  } else if (wayland != nullptr && *wayland != '\0') {
    Append(text, room, &length, "cannot connect to the Wayland display ");
    Append(text, room, &length, wayland);
  } else {
    Append(text, room, &length, "no DISPLAY set");
  }
}
