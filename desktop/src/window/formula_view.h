// Formulas on the capability page: the defining equation in its area, one
// line of the condition list, and the rich-text label of equation runs.
// All run inside an ImGui window, on the user-interface thread, and draw
// into the current window at the cursor.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include <imgui.h>

#include "core/data.h"
#include "formula/box.h"
#include "formula/display.h"
#include "window/fonts.h"

namespace velmora {

ImU32 imgui_colour(Rgba8 colour);

// Adds one shape per item to the draw list, every position moved by the
// origin (where the box's baseline starts). Text keeps the colour it was
// laid out with; `colour` fills rules, strokes, discs and rings.
void paint_math(ImDrawList& painter, const ImGuiFonts& fonts, ImVec2 origin, std::span<const MathItem> items,
                Rgba8 colour);

// Where the equation area put its formula in a frame, in screen points:
// the part of the area that shows (as wide as the area, as high as the
// lines) and each line's whole extent, wherever the area's scroll puts it.
// A line that reaches past the view can be scrolled into it: the area
// scrolls sideways by up to `scroll_max_x` and stands at `scroll_x`.
// Empty when the area shows equation runs instead.
struct ScreenRect {
    ImVec2 min, max;
};
struct FormulaAreaShown {
    ScreenRect view;
    std::vector<ScreenRect> lines;
    float smallest_size = 0.0f;  // of the lines' sizes
    float scroll_x = 0.0f;
    float scroll_max_x = 0.0f;
};

// The capability's equation across the available width: its formula tree
// when the tree passes the check, broken into lines and shrunk as needed,
// in a strip that scrolls sideways when a line is still too wide; otherwise
// its styled equation runs, wrapped.
FormulaAreaShown draw_main_formula(const CapData& cap, Rgba8 colour);

// One condition line: a bullet, then the condition's formula (a tree the
// check accepted) at 15.5 points, smaller when the row is too narrow, or,
// without one, the condition's text.
void draw_condition_formula(Rgba8 colour, Rgba8 bullet_colour, const ze::json::Value* node,
                            const ze::json::Value& condition);

// A checked formula tree inline at the cursor, in text style at `size`, its
// baseline `baseline` below the cursor so that it sits on the line of the
// text beside it; raised scripts may reach a little above the line.
void draw_inline_formula(const ze::json::Value& node, float size, Rgba8 colour, float baseline);

// One line of an inline formula (inline_formula_lines) at the cursor,
// drawn as draw_inline_formula draws a formula, within `room` points: a
// line still wider than that goes into a strip `room` wide that scrolls
// sideways (its id "##inline_line", unique under the caller's ID). Where
// the line lies, wherever the strip's scroll puts it, where the room
// starts, and the strip's scroll.
struct InlineLineShown {
    ScreenRect line;
    ScreenRect room;
    float scroll_x = 0.0f;
    float scroll_max_x = 0.0f;
};
InlineLineShown draw_inline_line(const FormulaLine& line, Rgba8 colour, float baseline, float room);

// A label of sections in several sizes and colours, wrapped at `wrap_width`.
void draw_rich_label(std::span<const RichSection> sections, float wrap_width);

}  // namespace velmora
