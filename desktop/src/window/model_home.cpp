/*
 * Draws a model's home page from the catalogue index. model_home_ui looks the model up, draws the
 * header frame, works out the card width from the column count and lays the topic cards in rows. A
 * clicked link comes back from topic_card_ui as a capability key and is acted on after the last
 * card, so one frame shows one page.
 */
#include "window/model_home.h"

#include <cmath>

#include <fmt/format.h>
#include <imgui.h>

#include "window/cards.h"

namespace velmora {

size_t capability_count(const IndexModel& model) {
    size_t count = 0;
    for (const IndexTopic& topic : model.topics) count += topic.caps.size();
    return count;
}

// 800 points give floor(2.22) = 2 columns. Anything under 720 gives 1, even zero, so the result
// can be divided by.
int topic_columns(float width_points) {
    const float columns = std::floor(width_points / 360.0f);
    return columns >= 3.0f ? 3 : columns >= 2.0f ? 2 : 1;
}

void model_home_header_ui(const IndexModel& model, const Palette& palette) {
    section_caption(palette.muted, model.field);
    {
        const FontScope title("bold", 26.0f);
        ImGui::TextUnformatted(model.display.c_str());
    }
    coloured_label(palette.muted, model.summary);
    const FontScope small(TextStyle::Small);
    coloured_label(palette.accent, fmt::format("{} capabilities in {} topics \xC2\xB7 version {}",
                                               capability_count(model), model.topics.size(), model.version));
}

std::optional<std::string> topic_card_ui(const IndexTopic& topic, const Palette& palette) {
    {
        const FontScope title("bold", 15.0f);
        ImGui::TextUnformatted(topic.name.c_str());
    }
    space(2.0f);
    std::optional<std::string> clicked;
    for (const IndexCap& cap : topic.caps) {
        // The key as id keeps links with equal display text apart.
        ImGui::PushID(cap.key.c_str());
        if (link_button(cap.display.c_str(), palette.accent)) clicked = cap.key;
        ImGui::PopID();
    }
    return clicked;
}

void model_home_ui(App& app, const Palette& palette, std::string_view model_id, float width) {
    const IndexModel* model = find_index_model(catalogue_index(), model_id);
    if (model == nullptr) return;
    begin_frame("##model_header", card_style(palette), width);
    model_home_header_ui(*model, palette);
    end_frame();
    space(10.0f);
    const int columns = topic_columns(width / ui_scale());
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // The gaps come off first: 1000 pixels, 3 columns and a spacing of 8 give (1000 - 16) / 3 =
    // 328 each.
    const float card_width = (width - spacing * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    std::optional<std::string> clicked;
    for (size_t i = 0; i < model->topics.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (i % static_cast<size_t>(columns) != 0) ImGui::SameLine();
        begin_frame("##topic", card_style(palette), card_width);
        if (std::optional<std::string> key = topic_card_ui(model->topics[i], palette)) clicked = std::move(key);
        end_frame();
        ImGui::PopID();
        // The gap follows a full row or the last card: with 3 columns and 5 topics, indexes 2 and
        // 4.
        if ((i + 1) % static_cast<size_t>(columns) == 0 || i + 1 == model->topics.size()) space(6.0f);
    }
    if (clicked) open_capability(app, model_id, *clicked, true);
}

}  // namespace velmora
