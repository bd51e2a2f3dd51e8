/*
 * Picks a back end table from a fixed list, by name or by the environment, and starts the platform
 * with the environment's choice.
 */
#include "platform/runmode.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/backend.h"
#include "platform/picture.h"
#include "platform/platform.h"
#include "platform/target.h"
#include "platform/vtime.h"

namespace {

const RUNMODE modes[] = {
    {"own", vorn::platform::OwnBackEnd()},
    {"vtime", &VTIMEBACKEND},
    {"picture", &PICTUREBACKEND},
};

// The answer of the first RUNMODEAsked, kept for the others.
uint8_t asked = 0;
const BACKEND *answer = nullptr;

const BACKEND *FromEnvironment(void) {
  const char *file = std::getenv("VORN_PICTURE");
  if (file == nullptr || file[0] == '\0') return vorn::platform::OwnBackEnd();
  if (!PICTUREPrepare(file, std::getenv("VORN_PICTURE_FRAMES"), std::getenv("VORN_PICTURE_KEYS")))
    return nullptr;
  return &PICTUREBACKEND;
}

} // namespace

const RUNMODE *RUNMODEList(int32_t *count) {
  if (count != nullptr) *count = static_cast<int32_t>(std::size(modes));
  return modes;
}

const BACKEND *RUNMODEFind(const char *name) {
  for (const RUNMODE &mode : modes) {
    // The null test comes first because strcmp needs a real string.
    if (name != nullptr && std::strcmp(mode.name, name) == 0) return mode.table;
  }
  return nullptr;
}

const BACKEND *RUNMODEAsked(void) {
  // A flag of its own, since null is also an answer to keep: a wrong setting stays refused.
  if (!asked) {
    answer = FromEnvironment();
    asked = 1;
  }
  return answer;
}

uint8_t RUNMODEStart(void) {
  const BACKEND *mode = RUNMODEAsked();
  // Null must stop here: PLATFORMStart would take it for the target's own back end and start that.
  return mode != nullptr && PLATFORMStart(mode) ? 1 : 0;
}
