// The figures of a capability page's answer: a card per figure with its
// title, image and caption, two side by side from 900 points.
#pragma once

#include <string_view>

#include "window/app.h"
#include "window/theme.h"

namespace velmora {

// The size a figure image of w x h pixels (drawn at two pixels per unit) is
// shown at in a column `available` wide: 1.6 x its own size in points, at
// most the column's width, in proportion; but never narrower than 340
// points, the width its texts are sized for (a narrower column scrolls it).
// Pixels in, pixels out.
ImVec2 figure_shown_size(float available, uint32_t width, uint32_t height, float scale);

// Whether a line of a figure's title as wrapped is cut: fit_to_width put
// "…" in place of the rest of a word wider than the line, on whichever
// line it stands. Such a line shows the whole title on hover.
bool title_line_cut(std::string_view line, std::string_view title);

// The figure section across the page's column, `width` pixels wide.
void figure_section_ui(const CapabilityPage& page, const Palette& palette, float width);
void figure_card_ui(const ShownFigure& figure, const Palette& palette);

}  // namespace velmora
