#include "window/answer_view.h"

#include <vector>

#include <fmt/format.h>
#include <imgui.h>

#include "json/json.h"
#include "mathnode/math_node.h"
#include "solver/coerce.h"
#include "window/cards.h"
#include "window/fonts.h"
#include "window/formula_view.h"
#include "window/text_box.h"

namespace velmora {

std::string_view answer_heading(std::string_view code) {
    if (code == "SOLVED") return "Answer";
    if (code == "NO_SOLUTION") return "No admissible answer";
    if (code == "UNRECOGNIZED_FORMAT") return "Not understood";
    if (code == "AMBIGUOUS") return "More than one reading";
    if (code == "OUT_OF_SCOPE") return "Outside this model";
    if (code == "MISSING_INPUT") return "A value is missing";
    if (code == "INVALID_INPUT") return "An input cannot be used";
    return "Not computed";
}

namespace {

// The refusals of valid inputs whose problem has no solution: the engine
// reports them as unusable inputs, but nothing in the input is wrong.
constexpr std::string_view kNoSolutionStatements[] = {
    "the congruences are inconsistent: no integer satisfies all of them",  // crt
    "no exponent x satisfies ",                                            // discrete_log
    "the graph has a directed cycle, so no topological order exists",      // topological_sort
};

}  // namespace

std::string_view answer_heading(std::string_view code, std::string_view message) {
    if (code == "INVALID_INPUT")
        for (std::string_view statement : kNoSolutionStatements)
            if (message.find(statement) != std::string_view::npos) return "No solution";
    return answer_heading(code);
}

namespace {

constexpr size_t kShownValueChars = 1500;
constexpr size_t kShownExplanationChars = 4000;

// `text` as cut_for_display(text, limit) shows it; a text of at most
// `limit` bytes has no more characters than that and stays as it is.
void keep_as_shown(std::string& text, size_t limit) {
    if (text.size() > limit) text = cut_for_display(text, limit);
}

}  // namespace

ComputeResult page_result(ComputeResult result, const CapabilityForm& form, std::string_view request_text) {
    for (ResultRow& row : result.rows) keep_as_shown(row.value_text, kShownValueChars);
    if (result.explanation) keep_as_shown(*result.explanation, kShownExplanationChars);
    if (result.code != "NEEDS_INPUT") return result;
    const ze::json::Result read = ze::json::parse(request_text);
    if (!read.ok() || !read.value.is_object()) return result;
    const ze::json::Value* inputs = read.value.find("inputs");
    if (inputs == nullptr || !inputs->is_object()) return result;
    std::vector<std::string> labels;
    for (const FormField& field : form.fields) {
        if (!field.required || (form.target && *form.target == field.symbol)) continue;
        if (inputs->find(field.symbol) != nullptr) continue;
        labels.push_back("\xE2\x80\x9C" + (field.meaning.empty() ? field.symbol : meaning_text(field.meaning)) +
                         "\xE2\x80\x9D");
    }
    if (labels.empty()) return result;
    std::string named = labels.front();
    for (size_t i = 1; i < labels.size(); ++i) named += (i + 1 == labels.size() ? " and " : ", ") + labels[i];
    result.code = "MISSING_INPUT";
    result.message = fmt::format("Fill in {}, then press Compute.", named);
    return result;
}

std::string elapsed_line(double t) {
    std::string shown;
    if (t < 1.0) shown = fmt::format("{:.2f} ms", t);
    else if (t < 100.0) shown = fmt::format("{:.1f} ms", t);
    else shown = fmt::format("{:.0f} ms", t);
    return fmt::format("Computed in {} on this computer.", shown);
}

std::string shown_value(std::string_view value_text) {
    return label_text(cut_for_display(value_text, kShownValueChars));
}

std::string shown_explanation(std::string_view explanation) {
    return label_text(cut_for_display(explanation, kShownExplanationChars));
}

// Copy still gives every digit of a value the tooltip cuts.
void value_tooltip(std::string_view raw_text) { text_tooltip(raw_text); }

std::string tile_meaning(const ResultRow& row) { return meaning_text(row.meaning); }

std::string copy_text(const ResultRow& row) {
    return row.unit.empty() ? row.raw_text : row.raw_text + " " + row.unit;
}

std::vector<AssumptionPiece> assumption_pieces(const std::vector<std::string>& assumptions, const CapData* cap) {
    std::vector<AssumptionPiece> pieces;
    for (const std::string& text : assumptions) {
        AssumptionPiece piece{text, nullptr};
        for (size_t i = 0; cap != nullptr && i < cap->conditions.size() && i < cap->cond_math.size(); ++i) {
            const std::optional<ze::json::Value>& math = cap->cond_math[i];
            if (!cap->conditions[i].is_string() || cap->conditions[i].as_string() != text) continue;
            if (math && !math->is_null() && !ze::check_math_node(*math)) piece.formula = &*math;
            break;
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

namespace {

// "Assumes: " and the assumptions joined by "; ", a formula typeset at
// the size of the small text and a text as it reads; a piece that does not
// fit the rest of the line starts the next one.
void assumptions_ui(const std::vector<AssumptionPiece>& pieces, Rgba8 colour) {
    bool any_formula = false;
    for (const AssumptionPiece& piece : pieces) any_formula = any_formula || piece.formula != nullptr;
    if (!any_formula) {
        std::string joined;
        for (const AssumptionPiece& piece : pieces) joined += (joined.empty() ? "" : "; ") + piece.text;
        small_label(colour, "Assumes: " + joined);
        return;
    }
    const FontScope font(TextStyle::Small);
    const float size = text_style_points(TextStyle::Small) + 1.0f;
    const ImGuiFonts fonts;
    // Where the small text's baseline lies below the top of its line.
    const float baseline = ImGui::GetFontSize() * ImGui::GetFont()->Ascent / ImGui::GetFont()->FontSize;
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(colour));
    ImGui::TextUnformatted("Assumes:");
    const float gap = ImGui::CalcTextSize(" ").x;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string separator = i + 1 < pieces.size() ? ";" : "";
        const float width = (pieces[i].formula != nullptr ? inline_formula(fonts, *pieces[i].formula, size, colour).width
                                                          : ImGui::CalcTextSize(pieces[i].text.c_str()).x) +
                            ImGui::CalcTextSize(separator.c_str()).x;
        ImGui::SameLine(0.0f, gap);
        if (ImGui::GetContentRegionAvail().x < width) ImGui::NewLine();
        if (pieces[i].formula != nullptr) {
            draw_inline_formula(*pieces[i].formula, size, colour, baseline);
            if (!separator.empty()) {
                ImGui::SameLine(0.0f, 0.0f);
                ImGui::TextUnformatted(separator.c_str());
            }
        } else {
            const std::string text = pieces[i].text + separator;
            ImGui::PushTextWrapPos(0.0f);
            ImGui::TextUnformatted(text.data(), text.data() + text.size());
            ImGui::PopTextWrapPos();
        }
    }
    ImGui::PopStyleColor();
}

}  // namespace

void result_row_ui(const ResultRow& row, const Palette& palette) {
    const float s = ui_scale();
    const float copy_width = ImGui::CalcTextSize("Copy").x + 2.0f * ImGui::GetStyle().FramePadding.x;
    const float start_x = ImGui::GetCursorPosX();
    const float right = start_x + ImGui::GetContentRegionAvail().x;
    {
        const FontScope mono("mono", 17.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(palette.accent));
        ImGui::TextUnformatted(row.symbol.c_str());
        ImGui::PopStyleColor();
        ImGui::SameLine(0.0f, 0.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(palette.muted));
        ImGui::TextUnformatted(" = ");
        ImGui::PopStyleColor();
    }
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::BeginGroup();
    ImGui::PushTextWrapPos(right - copy_width - 60.0f * s);
    {
        const FontScope bold("bold", 19.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(palette.text));
        const std::string value = shown_value(row.value_text);
        ImGui::TextUnformatted(value.data(), value.data() + value.size());
        ImGui::PopStyleColor();
    }
    if (ImGui::IsItemHovered()) value_tooltip(row.raw_text);
    if (!row.unit.empty()) {
        ImGui::SameLine(0.0f, 0.0f);
        const FontScope unit("sans", 16.0f);
        const std::string text = " " + row.unit;
        ImGui::TextUnformatted(text.c_str());
    }
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    ImGui::SameLine(right - copy_width);
    if (ImGui::SmallButton("Copy")) ImGui::SetClipboardText(copy_text(row).c_str());
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Copy every digit");
    if (!row.meaning.empty()) small_label(palette.muted, tile_meaning(row));
}

void answer_ui(const ComputeResult& result, const Palette& palette, const CapData* cap) {
    styled_label("bold", 17.0f, result.solved ? palette.green : palette.red, answer_heading(result.code, result.message));
    if (!result.solved) {
        // The engine's message may quote a whole input (a pasted megabyte);
        // the label cuts it like a long value.
        coloured_label(palette.text, result.message);
        return;
    }
    const float width = ImGui::GetContentRegionAvail().x;
    for (size_t i = 0; i < result.rows.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        begin_frame("##tile", FrameStyle{palette.inverse_text, std::nullopt, ImVec2(12.0f, 8.0f), 8.0f}, width);
        result_row_ui(result.rows[i], palette);
        end_frame();
        ImGui::PopID();
        space(2.0f);
    }
    if (!result.headline.empty()) small_label(palette.muted, meaning_text(result.headline));
    if (!result.assumptions.empty()) assumptions_ui(assumption_pieces(result.assumptions, cap), palette.muted);
    small_label(palette.muted, elapsed_line(result.elapsed_ms));
}

void explanation_ui(std::string_view explanation) {
    {
        const FontScope heading("bold", 17.0f);
        ImGui::TextUnformatted("What this means");  // in the default text colour
    }
    const std::string shown = shown_explanation(explanation);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
    ImGui::PopTextWrapPos();
}

}  // namespace velmora
