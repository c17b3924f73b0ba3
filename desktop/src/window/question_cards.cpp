#include "window/question_cards.h"

#include <fmt/format.h>
#include <imgui.h>

#include "ask/tokens.h"
#include "core/data.h"
#include "solver/pack.h"
#include "window/cards.h"
#include "window/text_box.h"

namespace velmora {

namespace {

void your_question(std::string_view question, const Palette& palette) {
    const FontScope italic("math-it", text_style_points(TextStyle::Body));
    coloured_label(palette.muted, fmt::format("Your question: {}", label_text(ze::trim_reader_space(question))));
}

// "Label:" then a link per hit, wrapping; the hit clicked, if any.
std::optional<ModelCapability> link_row(const char* label, const std::vector<SearchResult>& hits,
                                         std::string_view page_model_id, const Palette& palette) {
    std::optional<ModelCapability> picked;
    const FontScope small(TextStyle::Small);
    FlowRow row;
    row.next(ImGui::CalcTextSize(label).x);
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(palette.muted));
    ImGui::TextUnformatted(label);
    ImGui::PopStyleColor();
    for (size_t i = 0; i < hits.size(); ++i) {
        const SearchResult& hit = hits[i];
        const std::string text = hit.model_id == page_model_id
                                     ? hit.name
                                     : fmt::format("{} ({})", hit.name, hit.model_display);
        const std::string id = fmt::format("{}##link{}", text, i);
        row.next(ImGui::CalcTextSize(text.c_str()).x);
        if (link_button(id.c_str(), palette.accent)) picked = ModelCapability{hit.model_id, hit.key};
    }
    return picked;
}

}  // namespace

std::string read_inputs_text(const QuestionReading& reading) {
    // Each input is named as messages name it: "from_base" as its label,
    // "the source base".
    const ModelEntry* entry = find_model_entry(reading.head.model_id);
    const ze::Procedure* procedure = entry != nullptr ? entry->model().find_procedure(reading.head.key) : nullptr;
    const auto name_of = [&](const std::string& symbol) {
        if (procedure != nullptr)
            for (const ze::InputSpec& in : procedure->inputs)
                if (in.symbol == symbol) return ze::input_name(in);
        return symbol;
    };
    std::string text;
    for (const QuestionInput& input : reading.inputs) {
        if (!text.empty()) text += ", ";
        const std::string name = name_of(input.name);
        text += input.unit.empty() ? fmt::format("{} = {}", name, input.value)
                                   : fmt::format("{} = {} {}", name, input.value, input.unit);
    }
    return text;
}

std::optional<ModelCapability> unread_question_ui(std::string_view question, const QuestionNotice& notice,
                                                  const Palette& palette) {
    {
        const FontScope bold("bold", text_style_points(TextStyle::Body));
        ImGui::TextUnformatted("Not read");
    }
    your_question(question, palette);
    coloured_label(palette.red, notice.message);
    if (notice.suggestions.empty()) return std::nullopt;
    // Every suggestion names its model: "" matches no model id.
    return link_row("Closest capabilities:", notice.suggestions, "", palette);
}

std::optional<ModelCapability> question_reading_ui(std::string_view page_model_id, std::string_view page_key,
                                                   std::string_view page_name, const QuestionReading& reading,
                                                   bool own_reading, std::string_view question,
                                                   const Palette& palette) {
    {
        FlowRow row;
        const FontScope bold("bold", text_style_points(TextStyle::Body));
        row.next(ImGui::CalcTextSize("Read as:").x);
        ImGui::TextUnformatted("Read as:");
        const std::string name(page_name);
        row.next(ImGui::CalcTextSize(name.c_str()).x);
        ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(palette.accent));
        ImGui::TextUnformatted(name.c_str());
        ImGui::PopStyleColor();
        if (!own_reading) {
            const FontScope small(TextStyle::Small);
            row.next(ImGui::CalcTextSize(" (your choice)").x);
            ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(palette.muted));
            ImGui::TextUnformatted(" (your choice)");
            ImGui::PopStyleColor();
        }
    }
    your_question(question, palette);
    if (own_reading && !reading.has_answer) coloured_label(palette.red, reading.message);
    if (own_reading && !reading.inputs.empty())
        small_label(palette.muted, fmt::format("Read from the question: {}.", label_text(read_inputs_text(reading))));
    std::vector<SearchResult> others;
    const auto keep = [&](const SearchResult& hit) {
        if (!(hit.model_id == page_model_id && hit.key == page_key)) others.push_back(hit);
    };
    keep(reading.head);
    for (const SearchResult& alternative : reading.alternatives) keep(alternative);
    if (others.empty()) return std::nullopt;
    return link_row("Or read as:", others, page_model_id, palette);
}

}  // namespace velmora
