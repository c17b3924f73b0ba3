// The panel bodies as the window shell draws them: the brand, the question
// box, About and the theme switch in the top bar; the search box in the side
// panel; the open page's title, state and answer in the page area. They keep
// to what the shell needs and are the base the full pages build on.
#include "window/panels.h"

#include <string>

#include <imgui.h>

#include "core/app_info.h"
#include "window/imgui_text.h"

namespace velmora {

namespace {

void coloured_text(Rgba8 colour, std::string_view text) {
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(colour));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
}

}  // namespace

void top_bar_ui(App& app, const Palette& palette) {
    {
        const FontScope font("bold", 17.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(palette.accent));
        if (ImGui::Selectable("Velmora", false, 0, ImGui::CalcTextSize("Velmora"))) {
            app.page = AppPage{};
            app.question_reading.reset();
        }
        ImGui::PopStyleColor();
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Home");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(std::max(120.0f, ImGui::GetContentRegionAvail().x - 160.0f * ui_scale()));
    if (ImGui::InputTextWithHint("##question", "Ask in words", &app.question_text,
                                 ImGuiInputTextFlags_EnterReturnsTrue))
        submit_question(app);
    ImGui::SameLine();
    if (ImGui::Button("About")) app.about_open = true;
    ImGui::SameLine();
    if (ImGui::Button(app.dark ? "\xE2\x98\x80" : "\xE2\x98\xBE")) switch_theme(app);  // ☀ / ☾
}

void search_panel_ui(App& app, const Palette& palette) {
    if (app.focus_search) {
        ImGui::SetKeyboardFocusHere();
        app.focus_search = false;
    }
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::InputTextWithHint("##search", "Search this model  (Ctrl+K)", &app.search_text);
    (void)palette;
}

void page_area_ui(App& app, const Palette& palette) {
    if (app.scroll_to_top) {
        ImGui::SetScrollY(0.0f);
        app.scroll_to_top = false;
    }
    CapabilityPage* page = capability_page(app);
    if (page == nullptr) {
        const IndexModel* own = find_index_model(catalogue_index(), model_id);
        const FontScope font(TextStyle::Heading);
        coloured_text(palette.text, own != nullptr ? own->display : std::string(model_id));
        return;
    }
    {
        const FontScope font(TextStyle::Heading);
        coloured_text(palette.text, page->title);
    }
    if (!page->topic.empty()) coloured_text(palette.muted, page->topic);
    if (ImGui::Button("Compute")) start_compute_job(app);
    page = capability_page(app);
    if (page->busy) coloured_text(palette.muted, "Computing\xE2\x80\xA6");
    if (page->result) {
        const ComputeResult& result = *page->result;
        coloured_text(result.solved ? palette.green : palette.red, result.code);
        if (!result.message.empty()) coloured_text(palette.text, result.message);
        for (const ResultRow& row : result.rows)
            ImGui::Text("%s = %s %s", row.symbol.c_str(), row.value_text.c_str(), row.unit.c_str());
    }
}

void about_ui(App& app, const Palette& palette) {
    (void)app;
    ImGui::PushTextWrapPos(0.0f);
    coloured_text(palette.accent, window_title());
    coloured_text(palette.muted,
                  "Keyboard: Ctrl+K search \xC2\xB7 Enter compute \xC2\xB7 \xE2\x86\x91 \xE2\x86\x93 choose a search "
                  "result \xC2\xB7 Esc clear the search");
    ImGui::PopTextWrapPos();
}

}  // namespace velmora
