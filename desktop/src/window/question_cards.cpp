#include "window/question_cards.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "ask/tokens.h"
#include "core/data.h"
#include "solver/pack.h"
#include "window/cards.h"
#include "window/text_box.h"

namespace velmora {

namespace {

void your_question(std::string_view question, const Palette& palette) {
    const FontScope italic("math-it", text_style_points(TextStyle::Body));
    const std::string text = fmt::format("Your question: {}", label_text(ze::trim_reader_space(question)));
    coloured_label(palette.muted, text);
    record_card_text(text, 1.0f, cut_for_display(text) != text);
}

// The title row: "Read as:" in bold, then the page's name in bold in the
// accent colour, its words filled into the lines greedily: beside "Read
// as:" as many as fit there (none when the first does not), the rest on the
// lines under it; a word wider than a whole line ends in "…" and shows the
// name whole in a tooltip. Then " (your choice)" when the page is not the
// reader's own.
void title_row(std::string_view page_name, bool own_reading, const Palette& palette) {
    FlowRow row;
    const FontScope bold("bold", text_style_points(TextStyle::Body));
    const float read_as = ImGui::CalcTextSize("Read as:").x;
    row.next(read_as);
    ImGui::TextUnformatted("Read as:");
    record_card_text("Read as:");
    const float line = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const float beside = line - read_as - ImGui::GetStyle().ItemSpacing.x;
    const auto width = [](const std::string& text) {
        return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
    };
    std::vector<std::string> words;
    for (size_t at = 0; at < page_name.size();) {
        const size_t blank = std::min(page_name.find(' ', at), page_name.size());
        if (blank > at) words.emplace_back(page_name.substr(at, blank - at));
        at = blank + 1;
    }
    struct Line {
        std::string text;
        bool cut = false;
    };
    std::vector<Line> lines;
    const bool starts_beside = !words.empty() && width(words.front()) <= beside;
    float room = starts_beside ? beside : line;
    std::string current;
    for (const std::string& word : words) {
        const std::string longer = current.empty() ? word : current + " " + word;
        if (width(longer) <= room) {
            current = longer;
            continue;
        }
        if (!current.empty()) lines.push_back({std::move(current), false});
        current.clear();
        room = line;
        if (width(word) <= room) current = word;
        else lines.push_back({fit_to_width(word, room), true});
    }
    if (!current.empty() || lines.empty()) lines.push_back({std::move(current), false});
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(palette.accent));
    for (size_t k = 0; k < lines.size(); ++k) {
        if (k == 0 && starts_beside) ImGui::SameLine();
        ImGui::TextUnformatted(lines[k].text.data(), lines[k].text.data() + lines[k].text.size());
        record_card_text(lines[k].text, 1.0f, lines[k].cut);
        if (lines[k].cut && ImGui::IsItemHovered()) text_tooltip(page_name);
    }
    ImGui::PopStyleColor();
    if (!own_reading) {
        const FontScope small(TextStyle::Small);
        row.next(ImGui::CalcTextSize(" (your choice)").x);
        ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(palette.muted));
        ImGui::TextUnformatted(" (your choice)");
        ImGui::PopStyleColor();
        record_card_text(" (your choice)");
    }
}

// Records the link just drawn, showing `shown` of `text`: where its text
// lies (a link's item reaches half an item spacing beyond its text on each
// side, the room it responds to).
void record_link(const std::string& text, const std::string& shown) {
    CardTextShown record;
    record.text = text;
    record.cut = shown != text;
    const float left = ImGui::GetItemRectMin().x + std::floor(ImGui::GetStyle().ItemSpacing.x * 0.5f);
    record.min = ImVec2(left, ImGui::GetItemRectMin().y);
    const float width = ImGui::CalcTextSize(shown.data(), shown.data() + shown.size()).x;
    record.max = ImVec2(left + width, ImGui::GetItemRectMax().y);
    const ImRect& work = ImGui::GetCurrentWindow()->WorkRect;
    record.room_min = work.Min;
    record.room_max = work.Max;
    record_card_text(std::move(record));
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
        // A link wider than the rest of the card ends in "…", as link_button
        // cuts it.
        const std::string shown = fit_to_width(text, std::max(1.0f, ImGui::GetContentRegionAvail().x));
        if (link_button(id.c_str(), palette.accent)) picked = ModelCapability{hit.model_id, hit.key};
        record_link(text, shown);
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
        // An input the reading still needs holds the question's text that
        // its field refuses: its box shows it, but nothing was read.
        if (std::find(reading.needs.begin(), reading.needs.end(), input.name) != reading.needs.end()) continue;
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
    title_row(page_name, own_reading, palette);
    your_question(question, palette);
    if (own_reading && !reading.has_answer) {
        coloured_label(palette.red, reading.message);
        record_card_text(reading.message, 1.0f, cut_for_display(reading.message) != reading.message);
    }
    if (const std::string inputs = own_reading ? read_inputs_text(reading) : std::string(); !inputs.empty()) {
        const std::string read = fmt::format("Read from the question: {}.", label_text(inputs));
        small_label(palette.muted, read);
        record_card_text(read, 1.0f, cut_for_display(read) != read);
    }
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
