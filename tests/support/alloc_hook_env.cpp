// Arms the allocation hook (alloc_hook.h) from the environment before main runs, so that a
// program built with the hook can be run by a test as a child process with its K-th allocation
// refused: VORN_REFUSE_ALLOCATION=K (K >= 1) refuses the K-th allocation after start-up and
// every later one. Without the variable nothing is refused.
#include <cstdlib>

#include "tests/support/alloc_hook.h"

namespace {

struct ArmFromEnvironment {
  ArmFromEnvironment() {
    const char *k = std::getenv("VORN_REFUSE_ALLOCATION");
    if (k != nullptr && std::atoll(k) > 0) vorn::alloc_hook::Arm(static_cast<uint64_t>(std::atoll(k)), true);
  }
} arm;

} // namespace
