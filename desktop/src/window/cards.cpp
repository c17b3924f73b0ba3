#include "window/cards.h"

#include <vector>

#include <imgui_internal.h>

#include "solver/coerce.h"

namespace velmora {

namespace {

struct OpenFrame {
    ImGuiID id;
    float margin_y;
};
std::vector<OpenFrame> open_frames;

}  // namespace

FrameStyle card_style(const Palette& palette) {
    return FrameStyle{palette.surface, palette.border, ImVec2(16.0f, 16.0f), 10.0f};
}

void begin_frame(const char* id, const FrameStyle& style, float width) {
    const float s = ui_scale();
    const ImGuiID key = ImGui::GetID(id);
    const float height = ImGui::GetStateStorage()->GetFloat(key, 2.0f * style.margin.y * s + 1.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(style.margin.x * s, style.margin.y * s));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, style.radius * s);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, style.stroke ? 1.0f * s : 0.0f);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, imgui_colour_vec(style.fill));
    ImGui::PushStyleColor(ImGuiCol_Border, imgui_colour_vec(style.stroke.value_or(style.fill)));
    ImGui::BeginChild(key, ImVec2(width, height), style.stroke.has_value(),
                      ImGuiWindowFlags_AlwaysUseWindowPadding | ImGuiWindowFlags_NoScrollbar |
                          ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(3);
    open_frames.push_back(OpenFrame{key, style.margin.y * s});
}

void end_frame() {
    const OpenFrame frame = open_frames.back();
    open_frames.pop_back();
    // The cursor stands one item spacing below the last item.
    const float height = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + frame.margin_y;
    ImGui::EndChild();
    ImGui::GetStateStorage()->SetFloat(frame.id, height);
}

void space(float points) { ImGui::Dummy(ImVec2(0.0f, points * ui_scale())); }

std::string cut_for_display(std::string_view text, size_t limit) {
    size_t i = 0, count = 0;
    while (i < text.size() && count < limit) {
        ze::next_utf8_char(text, i);
        ++count;
    }
    if (i >= text.size()) return std::string(text);
    return std::string(text.substr(0, i)) + " \xE2\x80\xA6";
}

void coloured_label(Rgba8 colour, std::string_view text) {
    const std::string shown = cut_for_display(text);
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(colour));
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

void styled_label(std::string_view family, float points, Rgba8 colour, std::string_view text) {
    const FontScope font(family, points);
    coloured_label(colour, text);
}

void small_label(Rgba8 colour, std::string_view text) {
    const FontScope font(TextStyle::Small);
    coloured_label(colour, text);
}

}  // namespace velmora

namespace velmora {

bool link_button(const char* id_and_text, Rgba8 colour) {
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(colour));
    ImGui::PushStyleColor(ImGuiCol_Header, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, ImVec4(0, 0, 0, 0));
    const char* shown_end = ImGui::FindRenderedTextEnd(id_and_text);
    const ImVec2 size = ImGui::CalcTextSize(id_and_text, shown_end);
    const bool clicked = ImGui::Selectable(id_and_text, false, 0, size);
    if (ImGui::IsItemHovered()) {
        const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, max.y), max, ImGui::GetColorU32(ImGuiCol_Text));
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    ImGui::PopStyleColor(4);
    return clicked;
}

void FlowRow::next(float width) {
    if (!first_) {
        const float right_edge = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
        const float after_last = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x;
        if (after_last + width <= right_edge) ImGui::SameLine();
    }
    first_ = false;
}

}  // namespace velmora
