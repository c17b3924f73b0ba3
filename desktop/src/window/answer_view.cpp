#include "window/answer_view.h"

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "formula/display.h"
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
// fit the rest of the line starts the next one. A piece wider than a whole
// line wraps: a text between its words, its bounds held together
// (bounds_held), a formula as inline_formula_lines
// breaks it, each of its lines on a line of its own (shrunk, or scrolling
// sideways, where it has no break left).
void assumptions_ui(const std::vector<AssumptionPiece>& pieces, Rgba8 colour) {
    bool any_formula = false;
    for (const AssumptionPiece& piece : pieces) any_formula = any_formula || piece.formula != nullptr;
    if (!any_formula) {
        std::string joined;
        for (const AssumptionPiece& piece : pieces) joined += (joined.empty() ? "" : "; ") + piece.text;
        small_label(colour, bounds_held("Assumes: " + joined));
        record_card_text("Assumes: " + joined);
        return;
    }
    const FontScope font(TextStyle::Small);
    const float size = text_style_points(TextStyle::Small) + 1.0f;
    const ImGuiFonts fonts;
    // Where the small text's baseline lies below the top of its line.
    const float baseline = ImGui::GetFontSize() * ImGui::GetFont()->Ascent / ImGui::GetFont()->FontSize;
    // A whole line of the card.
    const float line_room = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(colour));
    ImGui::TextUnformatted("Assumes:");
    record_card_text("Assumes:");
    const float gap = ImGui::CalcTextSize(" ").x;
    for (size_t i = 0; i < pieces.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        const std::string separator = i + 1 < pieces.size() ? ";" : "";
        const float separator_width = ImGui::CalcTextSize(separator.c_str()).x;
        if (pieces[i].formula != nullptr) {
            const std::vector<FormulaLine> lines =
                inline_formula_lines(fonts, *pieces[i].formula, size, line_room - separator_width, colour);
            if (lines.size() == 1 && lines[0].size == size) {
                ImGui::SameLine(0.0f, gap);
                if (ImGui::GetContentRegionAvail().x < lines[0].box.width + separator_width) ImGui::NewLine();
            }
            // Otherwise the previous item ended its line: the lines start below it.
            for (size_t k = 0; k < lines.size(); ++k) {
                ImGui::PushID(static_cast<int>(k));
                const float room = std::max(ImGui::GetContentRegionAvail().x - separator_width, 1.0f);
                const InlineLineShown shown = draw_inline_line(lines[k], colour, baseline, room);
                ImGui::PopID();
                const ImRect& work = ImGui::GetCurrentWindow()->WorkRect;
                CardTextShown record;
                record.text = lines.size() == 1 ? pieces[i].text
                                                : pieces[i].text + " (line " + std::to_string(k + 1) + ")";
                record.min = shown.line.min;
                record.max = shown.line.max;
                record.room_min = ImVec2(shown.room.min.x, work.Min.y);
                record.room_max = ImVec2(std::min(shown.room.max.x + separator_width, work.Max.x), work.Max.y);
                record.scale = lines[k].size / size;
                record.scroll_x = shown.scroll_x;
                record.scroll_max_x = shown.scroll_max_x;
                record_card_text(std::move(record));
            }
            if (!separator.empty()) {
                ImGui::SameLine(0.0f, 0.0f);
                ImGui::TextUnformatted(separator.c_str());
            }
        } else {
            const std::string text = pieces[i].text + separator;
            const std::string drawn = bounds_held(text);
            ImGui::SameLine(0.0f, gap);
            if (ImGui::GetContentRegionAvail().x < ImGui::CalcTextSize(drawn.c_str()).x) ImGui::NewLine();
            ImGui::PushTextWrapPos(0.0f);
            draw_label(drawn);
            ImGui::PopTextWrapPos();
            record_card_text(text);
        }
        ImGui::PopID();
    }
    ImGui::PopStyleColor();
}

}  // namespace

namespace {

// The symbol and " = " in mono at `points`, recorded at `scale` of 17.
// The value follows on the same line when `value_beside`, else under it
// (no blank after "=" then).
void tile_symbol(const ResultRow& row, const Palette& palette, float points, bool value_beside) {
    const FontScope mono("mono", points);
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const std::string equals = value_beside ? " = " : " =";
    const std::string text = row.symbol + equals;
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(palette.accent));
    if (ImGui::CalcTextSize(text.c_str()).x > ImGui::GetContentRegionAvail().x) {
        // Wider than the tile even shrunk: wrapped, " =" with it.
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
    } else {
        ImGui::TextUnformatted(row.symbol.c_str());
        ImGui::PopStyleColor();
        ImGui::SameLine(0.0f, 0.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(palette.muted));
        ImGui::TextUnformatted(equals.c_str());
        ImGui::PopStyleColor();
    }
    CardTextShown symbol;
    symbol.text = text;
    symbol.min = start;
    symbol.max = ImGui::GetItemRectMax();
    const ImRect& work = ImGui::GetCurrentWindow()->WorkRect;
    symbol.room_min = work.Min;
    symbol.room_max = work.Max;
    symbol.scale = points / 17.0f;
    record_card_text(std::move(symbol));
}

// The value in bold at `points` (19, or down to 70 % of it in a narrow
// tile), wrapped at `wrap` (a window position, 0 for the content region's
// edge), and its unit after it.
void tile_value(const ResultRow& row, const Palette& palette, float wrap, float points = 19.0f) {
    ImGui::BeginGroup();
    ImGui::PushTextWrapPos(wrap);
    {
        const FontScope bold("bold", points);
        ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(palette.text));
        const std::string value = shown_value(row.value_text);
        draw_label(value);
        ImGui::PopStyleColor();
        record_card_text(value, points / 19.0f, value.size() != row.value_text.size());
    }
    if (ImGui::IsItemHovered()) value_tooltip(row.raw_text);
    if (!row.unit.empty()) {
        ImGui::SameLine(0.0f, 0.0f);
        const FontScope unit("sans", 16.0f);
        const std::string text = " " + row.unit;
        ImGui::TextUnformatted(text.c_str());
        record_card_text(text);
    }
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
}

void copy_button(const ResultRow& row) {
    if (ImGui::SmallButton("Copy")) ImGui::SetClipboardText(copy_text(row).c_str());
    record_card_text("Copy");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Copy every digit");
}

}  // namespace

void result_row_ui(const ResultRow& row, const Palette& palette) {
    const float s = ui_scale();
    const float copy_width = ImGui::CalcTextSize("Copy").x + 2.0f * ImGui::GetStyle().FramePadding.x;
    const float start_x = ImGui::GetCursorPosX();
    const float room = ImGui::GetContentRegionAvail().x;
    const float right = start_x + room;
    float symbol_width = 0.0f, value_width = 0.0f;  // the value's widest word
    {
        const FontScope mono("mono", 17.0f);
        symbol_width = ImGui::CalcTextSize((row.symbol + " = ").c_str()).x;
    }
    {
        // The widest piece of the value that its label never breaks (a
        // word, a number whole): a piece wider than the line breaks inside.
        const FontScope bold("bold", 19.0f);
        value_width = widest_unbroken(shown_value(row.value_text));
    }
    // The value beside its symbol, wrapped in the column left of Copy,
    // while that column holds each word of the value whole.
    const float column = right - copy_width - 60.0f * s - (start_x + symbol_width);
    if (column >= std::max(value_width, 1.0f)) {
        tile_symbol(row, palette, 17.0f, true);
        ImGui::SameLine(0.0f, 0.0f);
        tile_value(row, palette, right - copy_width - 60.0f * s);
        ImGui::SameLine(right - copy_width);
        copy_button(row);
    } else {
        // A narrow tile: the symbol with Copy at its right (the symbol
        // shrunk to 70 % at most to make room, and wrapped past that), the
        // value on the lines under it across the tile; Copy under the value
        // where it does not fit beside the symbol.
        const float gap = ImGui::GetStyle().ItemSpacing.x;
        const float symbol_room = room - copy_width - gap;
        float alone = 0.0f;  // the symbol and " =" at 17 points
        {
            const FontScope mono("mono", 17.0f);
            alone = ImGui::CalcTextSize((row.symbol + " =").c_str()).x;
        }
        const float points = 17.0f * std::clamp(symbol_room / std::max(alone, 1.0f), 0.7f, 1.0f);
        const bool copy_beside = alone * points / 17.0f <= symbol_room;
        tile_symbol(row, palette, points, false);
        if (copy_beside) {
            ImGui::SameLine(right - copy_width);
            copy_button(row);
        }
        // A number wider than the whole tile (the side panel dragged wide)
        // is shrunk to 70 % at most to keep it on one line (a pixel spare
        // for the line's rounding); past that it breaks at a blank inside
        // it, and only then where the line is full.
        const float value_points = 19.0f * std::clamp((room - 1.0f) / std::max(value_width, 1.0f), 0.7f, 1.0f);
        tile_value(row, palette, 0.0f, value_points);
        if (!copy_beside) copy_button(row);
    }
    if (!row.meaning.empty()) {
        const std::string meaning = tile_meaning(row);
        small_label(palette.muted, meaning);
        record_card_text(meaning);
    }
}

void answer_ui(const ComputeResult& result, const Palette& palette, const CapData* cap) {
    const std::string_view heading = answer_heading(result.code, result.message);
    styled_label("bold", 17.0f, result.solved ? palette.green : palette.red, heading);
    record_card_text(heading);
    if (!result.solved) {
        // The engine's message may quote a whole input (a pasted megabyte);
        // the label cuts it like a long value.
        coloured_label(palette.text, result.message);
        record_card_text(result.message, 1.0f, cut_for_display(result.message) != result.message);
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
    if (!result.headline.empty()) {
        const std::string headline = meaning_text(result.headline);
        small_label(palette.muted, headline);
        record_card_text(headline);
    }
    if (!result.assumptions.empty()) assumptions_ui(assumption_pieces(result.assumptions, cap), palette.muted);
    const std::string elapsed = elapsed_line(result.elapsed_ms);
    small_label(palette.muted, elapsed);
    record_card_text(elapsed);
}

void explanation_ui(std::string_view explanation) {
    ImGui::PushTextWrapPos(0.0f);
    {
        const FontScope heading("bold", 17.0f);
        ImGui::TextUnformatted("What this means");  // in the default text colour
        record_card_text("What this means");
    }
    const std::string shown = shown_explanation(explanation);
    draw_label(shown);
    ImGui::PopTextWrapPos();
    record_card_text(shown, 1.0f, shown.size() != explanation.size());
}

}  // namespace velmora
