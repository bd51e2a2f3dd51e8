// Private to platform/: the traces of the keyboard and sound modules. On entry an operation
// prints its name and an underscore ("SDLKBDNew_"), on every return an underscore and its name
// ("_SDLKBDNew"); a failure prints a line beginning with "ERR" before it returns. ENABLED is the
// module's build-time switch; while it is false every trace compiles to nothing.
#pragma once

#include <cstdio>

namespace vorn::platform {

// Prints the entry line when made and the return line when it goes out of scope, by any path.
template <bool enabled>
struct Trace {
  const char *name;
  explicit Trace(const char *operation) : name(operation) {
    if constexpr (enabled) std::printf("%s_\n", name);
  }
  ~Trace() {
    if constexpr (enabled) std::printf("_%s\n", name);
  }
  Trace(const Trace &) = delete;
  Trace &operator=(const Trace &) = delete;
};

// Prints one trace line as it stands.
template <bool enabled>
void TraceLine(const char *line) {
  if constexpr (enabled) std::printf("%s", line);
}

} // namespace vorn::platform
