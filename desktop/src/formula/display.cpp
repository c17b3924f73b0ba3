#include "formula/display.h"

#include <algorithm>
#include <utility>

#include "formula/layout.h"

namespace velmora {

namespace {

using ze::json::Array;
using ze::json::Value;

// An "s" node of at least 0.99 em: where a long equation may break.
bool is_wide_space(const Value& v) {
    if (!v.is_array() || v.size() < 2) return false;
    const Array& a = v.as_array();
    return a[0].is_string() && a[0].as_string() == "s" && a[1].is_number() && a[1].as_double() >= 0.99;
}

Value space_node(double em) {
    Array node;
    node.push_back(Value::string("s"));
    node.push_back(Value::from_double(em));
    return Value::array(std::move(node));
}

// One word of rich text: fragments of one or more sections up to and
// including the blanks after it.
struct Fragment {
    size_t section = 0;
    std::string text;
    float width = 0.0f;
};
struct Word {
    std::vector<Fragment> fragments;
    float width = 0.0f;        // with its trailing blanks
    float ink_width = 0.0f;    // without them: what must fit on the line
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::vector<Word> split_words(const TextMeasure& fonts, std::span<const RichSection> sections) {
    std::vector<Word> words;
    Word current;
    bool in_blanks = false;
    const auto close_word = [&] {
        if (!current.fragments.empty()) words.push_back(std::move(current));
        current = Word{};
        in_blanks = false;
    };
    for (size_t s = 0; s < sections.size(); ++s) {
        const RichSection& section = sections[s];
        const std::string& text = section.text;
        size_t start = 0;
        while (start < text.size()) {
            if (in_blanks && !is_blank(text[start])) close_word();  // the blanks ended the word
            // A fragment runs to the end of the section or to the end of a run of blanks.
            size_t end = start;
            bool blanks = in_blanks;
            while (end < text.size()) {
                if (blanks && !is_blank(text[end])) break;
                if (is_blank(text[end])) blanks = true;
                ++end;
            }
            const std::string_view piece(text.data() + start, end - start);
            Fragment fragment{s, std::string(piece), fonts.measure(section.font, piece, section.size).width};
            size_t ink_end = piece.size();
            while (ink_end > 0 && is_blank(piece[ink_end - 1])) --ink_end;
            const float ink = ink_end == piece.size()
                                  ? fragment.width
                                  : fonts.measure(section.font, piece.substr(0, ink_end), section.size).width;
            if (ink_end > 0) current.ink_width = current.width + ink;
            current.width += fragment.width;
            current.fragments.push_back(std::move(fragment));
            in_blanks = blanks;
            start = end;
        }
    }
    close_word();
    return words;
}

}  // namespace

MathBox typeset_formula(const TextMeasure& fonts, const Value& node, float size, Rgba8 colour) {
    const MathContext ctx{fonts, colour, colour};
    return layout_math(ctx, node, MathStyle{size, size, true});
}

std::vector<Value> formula_chunks(const Value& tree) {
    const bool group = tree.is_array() && tree.size() >= 2 && tree.as_array()[0].is_string() &&
                       tree.as_array()[0].as_string() == "g" && tree.as_array()[1].is_array();
    std::vector<Value> chunks;
    if (!group) {
        chunks.push_back(tree);
        return chunks;
    }
    Array chunk;
    for (const Value& element : tree.as_array()[1].as_array()) {
        if (is_wide_space(element) && !chunk.empty()) {
            chunks.push_back(group_node(std::move(chunk)));
            chunk = Array{};
            continue;
        }
        chunk.push_back(element);
    }
    if (!chunk.empty()) chunks.push_back(group_node(std::move(chunk)));
    return chunks;
}

std::vector<FormulaLine> main_formula_lines(const TextMeasure& fonts, const Value& tree, float available,
                                            Rgba8 colour) {
    const float avail = std::max(available, min_area_width);
    const float F = equation_size;
    std::vector<FormulaLine> lines;
    MathBox whole = typeset_formula(fonts, tree, F, colour);
    if (whole.width <= avail) {
        lines.push_back({std::move(whole), F});
        return lines;
    }

    // Fill the chunks into lines greedily, one em between two chunks.
    std::vector<Array> line_elements;
    Array current;
    float sum = 0.0f;
    for (Value& chunk : formula_chunks(tree)) {
        const float width = typeset_formula(fonts, chunk, F, colour).width;
        if (!current.empty() && F + sum + width > avail) {
            line_elements.push_back(std::move(current));
            current = Array{};
            sum = 0.0f;
        }
        if (!current.empty()) {
            current.push_back(space_node(1.0));
            sum += F;
        }
        current.push_back(std::move(chunk));
        sum += width;
    }
    line_elements.push_back(std::move(current));

    for (Array& elements : line_elements) {
        const Value line = group_node(std::move(elements));
        MathBox box = typeset_formula(fonts, line, F, colour);
        float size = F;
        if (box.width > avail) {
            size = F * std::max(avail / box.width, equation_min_scale);
            box = typeset_formula(fonts, line, size, colour);
        }
        lines.push_back({std::move(box), size});
    }
    return lines;
}

FormulaLine condition_formula_line(const TextMeasure& fonts, const Value& node, float available, Rgba8 colour) {
    const float avail = std::max(available, min_area_width);
    const MathContext ctx{fonts, colour, colour};
    MathBox box = layout_math(ctx, node, MathStyle{condition_size, condition_size, false});
    float size = condition_size;
    if (box.width > avail) {
        size = std::max(condition_size * avail / box.width, condition_min_size);
        box = layout_math(ctx, node, MathStyle{size, size, false});
    }
    return {std::move(box), size};
}

MathBox inline_formula(const TextMeasure& fonts, const Value& node, float size, Rgba8 colour) {
    const MathContext ctx{fonts, colour, colour};
    return layout_math(ctx, node, MathStyle{size, size, false});
}

RichLayout layout_rich_text(const TextMeasure& fonts, std::span<const RichSection> sections, float wrap_width) {
    RichLayout layout;
    std::vector<std::vector<RichPiece>> lines(1);
    float x = 0.0f;
    for (Word& word : split_words(fonts, sections)) {
        if (!lines.back().empty() && x + word.ink_width > wrap_width) {
            lines.emplace_back();
            x = 0.0f;
        }
        for (Fragment& fragment : word.fragments) {
            std::vector<RichPiece>& line = lines.back();
            // Neighbouring fragments of one section are one piece.
            if (!line.empty() && line.back().section == fragment.section) {
                line.back().text += fragment.text;
                line.back().width += fragment.width;
            } else {
                line.push_back(RichPiece{fragment.section, std::move(fragment.text), Point{x, 0.0f}, fragment.width});
            }
            x += fragment.width;
            layout.width = std::max(layout.width, x);
        }
    }
    float top = 0.0f;
    for (std::vector<RichPiece>& line : lines) {
        float height = 0.0f;
        for (const RichPiece& piece : line) height = std::max(height, sections[piece.section].size);
        for (RichPiece& piece : line) {
            const RichSection& section = sections[piece.section];
            const float slack = height - section.size;
            const float dy = section.align == VerticalAlign::top      ? 0.0f
                             : section.align == VerticalAlign::bottom ? slack
                                                                      : slack / 2.0f;
            piece.top_left.y = top + dy;
            layout.pieces.push_back(std::move(piece));
        }
        top += height;
    }
    layout.height = top;
    return layout;
}

std::vector<RichSection> equation_run_sections(const std::vector<EqRun>& runs, Rgba8 colour) {
    std::vector<RichSection> sections;
    sections.reserve(runs.size());
    for (const EqRun& run : runs) {
        RichSection section{run.text, FormulaFont::prose, run_size, colour, VerticalAlign::centre};
        if (run.style == 1) {
            section.size = small_run_size;
            section.align = VerticalAlign::top;
        } else if (run.style == 2) {
            section.size = small_run_size;
            section.align = VerticalAlign::bottom;
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

}  // namespace velmora
