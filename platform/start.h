// Private to platform/: what PLATFORMStart does differently in each build, chosen by the file
// that the build compiles (start_desktop.cpp or start_browser.cpp), since the other build has
// neither the back end nor the libraries in question.
#pragma once

struct BACKEND;

namespace vorn::platform {

// The back end of a program that names none: SDL's on the desktop, the page's in a browser.
const BACKEND *OwnBackEnd(void);
// Keeps the libraries beneath SDL quiet: NATIVEQuiet on the desktop; a page has none.
void QuietBeneath(void);

} // namespace vorn::platform
