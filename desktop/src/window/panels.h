// The bodies of the window's panels, each drawn inside its panel on the
// user-interface thread. They read and change the App; actions with wider
// effect go through app.h (open_capability, start_compute_job,
// switch_theme, submit_question).
#pragma once

#include "window/app.h"
#include "window/theme.h"

namespace velmora {

void top_bar_ui(App& app, const Palette& palette);
void search_panel_ui(App& app, const Palette& palette);
void page_area_ui(App& app, const Palette& palette);
void about_ui(App& app, const Palette& palette);

}  // namespace velmora
