// The self-test's services as the program runs them: those of the
// window-free core, and the formula check in a headless ImGui context set
// up with the program's fonts.
#pragma once

#include <functional>

#include "core/selftest.h"

namespace velmora {

SelftestServices desktop_selftest_services();

// Creates a headless ImGui context (no window, no GPU), installs the fonts,
// builds the atlas, and runs `body` inside one frame with a check that lays
// formulas out with that context's fonts. The context is gone afterwards,
// and whichever context was current before is current again.
void with_headless_typesetter(const std::function<void(const TypesetCheck&)>& body);

}  // namespace velmora
