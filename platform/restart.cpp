/*
 * Keeps the last function named and calls it when asked.
 */
#include "platform/restart.h"

#include <cstdint>

namespace {

RESTARTFUNCTION named = nullptr;

} // namespace

void RESTARTWith(RESTARTFUNCTION restart) {
  named = restart;
}

uint8_t RESTARTRun(void) {
  return named != nullptr ? named() : 0;
}
