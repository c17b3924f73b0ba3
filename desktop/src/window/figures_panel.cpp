#include "window/figures_panel.h"

#include <algorithm>
#include <string>
#include <vector>

#include <imgui.h>

#include "core/compute.h"
#include "core/reading_order.h"
#include "figures/axes.h"
#include "window/cards.h"

namespace velmora {

namespace {

// A title wraps onto as many lines as it takes.
constexpr size_t kTitleLines = static_cast<size_t>(-1);

}  // namespace

ImVec2 figure_shown_size(float available, uint32_t width, uint32_t height, float scale) {
    if (width == 0 || height == 0) return ImVec2(0.0f, 0.0f);
    const float natural = 0.5f * static_cast<float>(width) * 1.6f * scale;
    // Never narrower than the width a figure's texts are sized for: below
    // it they would be drawn under 8 pixels.
    const float least = std::min(natural, static_cast<float>(ze::kSmallestShownWidth) * scale);
    const float shown_width = std::max(std::min(available, natural), least);
    return ImVec2(shown_width, shown_width * static_cast<float>(height) / static_cast<float>(width));
}

bool title_line_cut(std::string_view line, std::string_view title) {
    return line.ends_with("\xE2\x80\xA6") && title.find(line) == std::string_view::npos;
}

void figure_card_ui(const ShownFigure& shown, const Palette& palette) {
    {
        const FontScope title("bold", 15.0f);
        // The title whole, on as many lines as it takes: two titles of one
        // page differ near their ends ("... as the first number varies").
        const std::vector<std::string> lines =
            wrap_to_lines(cut_for_display(shown.figure.title), ImGui::GetContentRegionAvail().x, kTitleLines);
        ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(palette.text));
        for (const std::string& line : lines) {
            const std::string drawn = reading_order(line);
            ImGui::TextUnformatted(drawn.data(), drawn.data() + drawn.size());
            const bool cut = title_line_cut(line, shown.figure.title);
            record_card_text(line, 1.0f, cut);
            // A word wider than the whole line was cut: the title whole on hover.
            if (cut && ImGui::IsItemHovered()) text_tooltip(shown.figure.title);
        }
        ImGui::PopStyleColor();
    }
    if (!shown.texture) {
        coloured_label(palette.red, "This figure could not be drawn.");
    } else {
        const float available = ImGui::GetContentRegionAvail().x;
        const ImVec2 size = figure_shown_size(available, shown.texture->width(), shown.texture->height(), ui_scale());
        // A figure a little wider than the card's text column reaches into
        // the card's margin, as far as the half of it that is still drawn
        // (the smallest window's column is a dozen pixels narrower than the
        // width the figure's texts are sized for).
        const float reach = ImGui::GetWindowContentRegionMin().x / 2.0f;
        if (size.x <= available + 2.0f * reach + 0.5f) {
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (available - size.x) / 2.0f);
            ImGui::Image(shown.texture->id(), size);
        } else {
            // A card narrower than that (the side panel dragged wide in a
            // small window) shows the figure in a strip that scrolls across.
            ImGui::BeginChild("##figure_strip", ImVec2(available, size.y + ImGui::GetStyle().ScrollbarSize), false,
                              ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
            ImGui::Image(shown.texture->id(), size);
            ImGui::EndChild();
        }
    }
    if (!shown.figure.caption.empty()) {
        small_label(palette.muted, shown.figure.caption);
        record_card_text(shown.figure.caption, 1.0f, cut_for_display(shown.figure.caption) != shown.figure.caption);
    }
}

void figure_section_ui(const CapabilityPage& page, const Palette& palette, float width) {
    // While the figures are drawn again for a new theme, nothing shows.
    if (redrawing_figures(page)) return;
    if (page.figures.empty()) {
        if (!page.result || !page.result->solved || page.busy || page.figures_coming) return;
        small_label(palette.muted, figures_available() ? "No figure is drawn for these inputs."
                                                       : "Figures are not available in this build.");
        return;
    }
    section_caption(palette.muted, "Figures for these inputs");
    // The column's width, not the window's: the column is centred, so the
    // window reaches past its right edge.
    const size_t columns = width >= 900.0f * ui_scale() ? 2 : 1;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float card_width = (width - spacing * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    for (size_t i = 0; i < page.figures.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (i % columns != 0) ImGui::SameLine();
        begin_frame("##figure", card_style(palette), card_width);
        const CardTextRecord record("figure " + std::to_string(i + 1));
        figure_card_ui(page.figures[i], palette);
        end_frame();
        ImGui::PopID();
        if (i % columns == columns - 1 || i + 1 == page.figures.size()) space(8.0f);
    }
}

}  // namespace velmora
