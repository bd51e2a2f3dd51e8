// A page has no quit request to catch: the browser's SDL never makes one (its event filter
// is also of another, later form that does nothing there).
#include <cstdint>

#include "platform/quit.h"

void QUITWatch(void) {}

uint8_t QUITRequested(void) {
  return 0;
}
