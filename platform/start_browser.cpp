// A web page's start: the page's back end (its loop is the browser's, its delay a wait); there
// are no libraries beneath the browser's SDL to quiet.
#include "platform/backend.h"
#include "platform/backend_browser.h"
#include "platform/start.h"

namespace vorn::platform {

const BACKEND *OwnBackEnd(void) {
  return &BACKENDBROWSER;
}

void QuietBeneath(void) {}

} // namespace vorn::platform
