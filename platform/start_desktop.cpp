// The desktop's start: SDL's own back end, and the sound and display libraries beneath SDL
// (ALSA, Wayland) kept from printing the probes that fail on a machine without them.
#include "platform/backend.h"
#include "platform/native.h"
#include "platform/start.h"

namespace vorn::platform {

const BACKEND *OwnBackEnd(void) {
  return &BACKENDSDL;
}

void QuietBeneath(void) {
  NATIVEQuiet();
}

} // namespace vorn::platform
