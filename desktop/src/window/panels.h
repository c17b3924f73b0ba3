// The bodies of the window's panels, each drawn inside its panel on the
// user-interface thread. They read and change the App; actions with wider
// effect go through app.h (open_capability, start_compute_job,
// switch_theme, submit_question).
#pragma once

#include <string_view>

#include "window/app.h"
#include "window/theme.h"

namespace velmora {

// The question box's hint: "Ask in words, e.g. " and one of the model's own
// documented questions, which the question reader answers as written. A
// literal, so data() ends in a NUL for ImGui.
inline constexpr std::string_view kQuestionHint =
    "Ask in words, e.g. How many ways are there to choose 3 books from 10?";

void top_bar_ui(App& app, const Palette& palette);
void search_panel_ui(App& app, const Palette& palette);
void page_area_ui(App& app, const Palette& palette);
void about_ui(App& app, const Palette& palette);

}  // namespace velmora
