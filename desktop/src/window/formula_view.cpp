#include "window/formula_view.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "mathnode/math_node.h"
#include "window/cards.h"

namespace velmora {

namespace {

ImVec2 at(ImVec2 origin, Point p) { return ImVec2(origin.x + p.x, origin.y + p.y); }

// Reserves a rectangle in the window's layout (no interaction) and says
// where it went and whether any of it is visible.
struct Allocated {
    ImVec2 min, max;
    bool visible = false;
};
Allocated allocate(float width, float height) {
    ImGui::Dummy(ImVec2(std::max(width, 0.0f), std::max(height, 0.0f)));
    return {ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), ImGui::IsItemVisible()};
}

// Paints a box with its baseline at `baseline_y` below the rectangle's top,
// clipped to the window and to the rectangle grown by 2 on every side.
void paint_in(const Allocated& rect, const ImGuiFonts& fonts, const MathBox& box, float baseline_y, Rgba8 colour) {
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    painter.PushClipRect(ImVec2(rect.min.x - 2.0f, rect.min.y - 2.0f), ImVec2(rect.max.x + 2.0f, rect.max.y + 2.0f),
                         true);
    paint_math(painter, fonts, ImVec2(rect.min.x, rect.min.y + baseline_y), box.items, colour);
    painter.PopClipRect();
}

}  // namespace

ImU32 imgui_colour(Rgba8 c) { return IM_COL32(c.r, c.g, c.b, c.a); }

void paint_math(ImDrawList& painter, const ImGuiFonts& fonts, ImVec2 origin, std::span<const MathItem> items,
                Rgba8 colour) {
    const ImU32 fill = imgui_colour(colour);
    std::vector<ImVec2> points;
    for (const MathItem& item : items) {
        std::visit(
            [&](const auto& it) {
                using T = std::decay_t<decltype(it)>;
                if constexpr (std::is_same_v<T, TextItem>) {
                    painter.AddText(fonts.font(it.font), it.size, at(origin, it.top_left), imgui_colour(it.colour),
                                    it.text.data(), it.text.data() + it.text.size());
                } else if constexpr (std::is_same_v<T, RectItem>) {
                    painter.AddRectFilled(at(origin, it.min), at(origin, it.max), fill, 0.0f);
                } else if constexpr (std::is_same_v<T, PolylineItem>) {
                    if (!(it.stroke > 0.0f) || it.points.size() < 2) return;
                    points.clear();
                    for (const Point& p : it.points) points.push_back(at(origin, p));
                    painter.AddPolyline(points.data(), static_cast<int>(points.size()), fill, ImDrawFlags_None,
                                        it.stroke);
                } else if constexpr (std::is_same_v<T, DiscItem>) {
                    painter.AddCircleFilled(at(origin, it.centre), it.radius, fill);
                } else {
                    if (it.stroke > 0.0f) painter.AddCircle(at(origin, it.centre), it.radius, fill, 0, it.stroke);
                }
            },
            item);
    }
}

FormulaAreaShown draw_main_formula(const CapData& cap, Rgba8 colour) {
    FormulaAreaShown shown;
    const float available = ImGui::GetContentRegionAvail().x;
    if (cap.math && !ze::check_math_node(*cap.math)) {
        const ImGuiFonts fonts;
        const std::vector<FormulaLine> lines = main_formula_lines(fonts, *cap.math, available, colour);
        const float spacing = ImGui::GetStyle().ItemSpacing.y;
        float widest = 0.0f, height = 0.0f;
        shown.smallest_size = equation_size;
        for (const FormulaLine& line : lines) {
            widest = std::max(widest, line.box.width);
            height += (height > 0.0f ? spacing : 0.0f) + line.box.ascent + line.box.descent + 4.0f;
            shown.smallest_size = std::min(shown.smallest_size, line.size);
        }
        // A line too wide even at its smallest size is not cut: the lines
        // go into a strip that scrolls sideways, its bar under them. The
        // lines are laid out for at least 80 points, but the strip is as
        // wide as what the area shows, so that its scroll reaches all. (A
        // line shrunk to fit may pass the area by a rounding error.)
        const float room = std::max(available, 1.0f);
        const bool scrolls = widest > room + 0.5f;
        if (scrolls) {
            ImGui::PushID(cap.name.c_str());  // each formula keeps its own scroll
            // ImGui measures the scroll range in whole pixels: the last
            // fraction of the widest line stays within it.
            ImGui::SetNextWindowContentSize(ImVec2(std::ceil(widest) + 1.0f, height));
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
            ImGui::BeginChild("##formula_lines", ImVec2(room, height + ImGui::GetStyle().ScrollbarSize), false,
                              ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoBackground);
            ImGui::PopStyleVar();
            shown.scroll_x = ImGui::GetScrollX();
            shown.scroll_max_x = ImGui::GetScrollMaxX();
        }
        const ImVec2 start = ImGui::GetCursorScreenPos();
        shown.view = {ImVec2(start.x + shown.scroll_x, start.y),
                      ImVec2(start.x + shown.scroll_x + room, start.y + height)};
        for (const FormulaLine& line : lines) {
            const MathBox& box = line.box;
            const Allocated rect =
                allocate(scrolls ? box.width : std::min(box.width, room), box.ascent + box.descent + 4.0f);
            shown.lines.push_back({rect.min, ImVec2(rect.min.x + box.width, rect.max.y)});
            if (rect.visible) paint_in(rect, fonts, box, 2.0f + box.ascent, colour);
        }
        if (scrolls) {
            ImGui::EndChild();
            ImGui::PopID();
        }
        return shown;
    }
    const std::vector<RichSection> sections = equation_run_sections(cap.eq, colour);
    draw_rich_label(sections, available);
    return shown;
}

void draw_condition_formula(Rgba8 colour, Rgba8 bullet_colour, const ze::json::Value* node,
                            const ze::json::Value& condition) {
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(imgui_colour(bullet_colour)), "%s", "•");
    ImGui::SameLine();
    const float available = ImGui::GetContentRegionAvail().x;
    if (node != nullptr) {
        const ImGuiFonts fonts;
        const FormulaLine line = condition_formula_line(fonts, *node, available, colour);
        const MathBox& box = line.box;
        // A formula too wide even at its smallest size gives way to the
        // condition's text, which wraps.
        if (box.width <= std::max(available, min_area_width) || !condition.is_string()) {
            const Allocated rect = allocate(std::min(box.width, std::max(available, min_area_width)),
                                            box.ascent + box.descent + 2.0f);
            if (rect.visible) paint_in(rect, fonts, box, 1.0f + box.ascent, colour);
            return;
        }
    }
    // The text wraps at the row's end, its bounds held together; its
    // further lines start under its first, right of the bullet.
    const std::string text = bounds_held(condition.is_string() ? condition.as_string() : ze::json::write(condition));
    ImGui::PushTextWrapPos(0.0f);
    draw_label(text);
    ImGui::PopTextWrapPos();
}

namespace {

// An inline box at the cursor, its baseline `baseline` below it; raised
// scripts may reach a little above the line.
Allocated draw_inline_box(const ImGuiFonts& fonts, const MathBox& box, Rgba8 colour, float baseline) {
    const Allocated rect = allocate(box.width, baseline + box.descent + 1.0f);
    if (!rect.visible) return rect;
    const float above = std::max(0.0f, box.ascent + 1.0f - baseline);
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    painter.PushClipRect(ImVec2(rect.min.x - 2.0f, rect.min.y - 2.0f - above), ImVec2(rect.max.x + 2.0f, rect.max.y + 2.0f),
                         true);
    paint_math(painter, fonts, ImVec2(rect.min.x, rect.min.y + baseline), box.items, colour);
    painter.PopClipRect();
    return rect;
}

}  // namespace

void draw_inline_formula(const ze::json::Value& node, float size, Rgba8 colour, float baseline) {
    const ImGuiFonts fonts;
    const MathBox box = inline_formula(fonts, node, size, colour);
    draw_inline_box(fonts, box, colour, baseline);
}

InlineLineShown draw_inline_line(const FormulaLine& line, Rgba8 colour, float baseline, float room) {
    const ImGuiFonts fonts;
    const MathBox& box = line.box;
    InlineLineShown shown;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    shown.room = {start, ImVec2(start.x + room, start.y)};
    // A line too wide even shrunk is not cut: it goes into a strip as wide
    // as the room that scrolls sideways, its bar under it. (A line shrunk
    // to fit may pass the room by a rounding error.)
    const bool scrolls = box.width > room + 0.5f;
    if (scrolls) {
        const float height = baseline + box.descent + 1.0f;
        // ImGui measures the scroll range in whole pixels: the last
        // fraction of the line stays within it.
        ImGui::SetNextWindowContentSize(ImVec2(std::ceil(box.width) + 1.0f, height));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
        ImGui::BeginChild("##inline_line", ImVec2(std::max(room, 1.0f), height + ImGui::GetStyle().ScrollbarSize),
                          false, ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoBackground);
        ImGui::PopStyleVar();
        shown.scroll_x = ImGui::GetScrollX();
        shown.scroll_max_x = ImGui::GetScrollMaxX();
    }
    const Allocated rect = draw_inline_box(fonts, box, colour, baseline);
    shown.line = {rect.min, ImVec2(rect.min.x + box.width, rect.max.y)};
    if (scrolls) ImGui::EndChild();
    shown.room.max.y = std::max(shown.room.max.y, shown.line.max.y);
    return shown;
}

void draw_rich_label(std::span<const RichSection> sections, float wrap_width) {
    const ImGuiFonts fonts;
    const RichLayout layout = layout_rich_text(fonts, sections, wrap_width);
    const Allocated rect = allocate(layout.width, layout.height);
    if (!rect.visible) return;
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    for (const RichPiece& piece : layout.pieces) {
        const RichSection& section = sections[piece.section];
        painter.AddText(fonts.font(section.font), section.size,
                        ImVec2(rect.min.x + piece.top_left.x, rect.min.y + piece.top_left.y),
                        imgui_colour(section.colour), piece.text.data(), piece.text.data() + piece.text.size());
    }
}

}  // namespace velmora
