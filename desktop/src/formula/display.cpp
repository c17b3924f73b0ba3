#include "formula/display.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

// The elements of a "g" node, or nullptr for any other value.
const Value* group_row(const Value& v) {
    if (!v.is_array() || v.size() < 2) return nullptr;
    const Array& a = v.as_array();
    return a[0].is_string() && a[0].as_string() == "g" && a[1].is_array() ? &a[1] : nullptr;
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
    std::vector<Value> chunks;
    const Value* row = group_row(tree);
    if (row == nullptr) {
        chunks.push_back(tree);
        return chunks;
    }
    Array chunk;
    for (const Value& element : row->as_array()) {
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

namespace {

// The text of an element of a row whose tag is `tag`, or nothing.
std::optional<std::string_view> text_of(const Value& element, std::string_view tag) {
    if (!element.is_array() || element.size() < 2) return std::nullopt;
    const Array& a = element.as_array();
    if (!a[0].is_string() || a[0].as_string() != tag || !a[1].is_string()) return std::nullopt;
    return std::string_view(a[1].as_string());
}

bool is_space(const Value& element) {
    return element.is_array() && element.size() >= 1 && element.as_array()[0].is_string() &&
           element.as_array()[0].as_string() == "s";
}

// Relations other than arrows.
bool is_relation(std::string_view op) {
    static constexpr std::string_view relations[] = {"=", "≠", "≡", "≢", "<", ">", "≤", "≥", "≈",
                                                     "∼", "∣", "∤", "∈", "∉", "⊆", "⊂", "⊇", "⊃"};
    return std::find(std::begin(relations), std::end(relations), op) != std::end(relations);
}

bool is_arrow(std::string_view op) {
    static constexpr std::string_view arrows[] = {"→", "←", "↔", "⇒", "⇐", "⇔", "⇝", "↦"};
    return std::find(std::begin(arrows), std::end(arrows), op) != std::end(arrows);
}

bool is_binary_operator(std::string_view op) {
    static constexpr std::string_view binary[] = {"+", "−", "·", "×", "÷", "±", "∓", "∩", "∪", "∖",
                                                  "∧", "∨", "⊕", "⊗", "⊙", "∘", "∗", "∙", "⊔"};
    return std::find(std::begin(binary), std::end(binary), op) != std::end(binary);
}

// Where a row too wide for its line may end a line, as a reader breaks a
// long displayed formula: after a comma or semicolon, else before an arrow
// between statements (⇔, ⇒, →), else before another relation, else before
// a binary operator, else at a blank inside a text
// ("every vertex once, consecutive vertices adjacent"); first outside any
// brackets drawn as glyphs of the row ("C(n + k − 1, k − 1)" is written
// "C", "(", ..., ")"), then one pair of brackets deep, and so on. Each
// level is tried only on the lines the ones before left too wide.
enum class BreakKind { comma, arrow, relation, binary, blank };
struct BreakLevel {
    BreakKind kind;
    int depth;  // of brackets around the break
};

// How far a part may shrink before it is broken past its commas.
constexpr float slight_shrink = 0.9f;

constexpr size_t whole_element = static_cast<size_t>(-1);

// A row as the line breaker sees it. A text with blanks is cut into its
// words, each keeping the blanks after it ("every ", "vertex ", "once, ");
// `text` names the element each word came from (whole_element for an
// element kept whole), so that the words one line keeps are joined again.
// `depth` holds, for each element, how many brackets are open after it.
struct BreakRow {
    Array elements;
    std::vector<size_t> text;
    std::vector<int> depth;
};

// +1 for an element that opens a bracket, -1 for one that closes it (also
// as the base of a script: "(−1)ᵏ" closes on ")ᵏ"), 0 for any other.
int bracket_step(const Value& element) {
    if (!element.is_array() || element.size() < 2 || !element.as_array()[0].is_string()) return 0;
    const Array& a = element.as_array();
    const std::string& tag = a[0].as_string();
    if (tag == "^" || tag == "_" || tag == "^_") return std::min(bracket_step(a[1]), 0);
    const auto glyph = text_of(element, "r");
    if (!glyph) return 0;
    static constexpr std::string_view opening[] = {"(", "[", "{", "⌊", "⌈", "⟨"};
    static constexpr std::string_view closing[] = {")", "]", "}", "⌋", "⌉", "⟩"};
    if (std::find(std::begin(opening), std::end(opening), *glyph) != std::end(opening)) return 1;
    if (std::find(std::begin(closing), std::end(closing), *glyph) != std::end(closing)) return -1;
    return 0;
}

bool is_blank_char(char c) { return c == ' '; }

// The brackets a text opens less those it closes: "consistent (" opens one.
int text_bracket_step(std::string_view text) {
    int step = 0;
    for (const char c : text) {
        if (c == '(' || c == '[' || c == '{') ++step;
        if (c == ')' || c == ']' || c == '}') --step;
    }
    return step;
}

// `text_brackets`: the brackets inside texts count too (a formula set in a
// line of prose, "the system is consistent (rᵢ ≡ rⱼ modulo ...)", keeps
// what its texts enclose together).
BreakRow break_row_of(const Array& row, bool text_brackets = false) {
    BreakRow out;
    int depth = 0;
    for (size_t i = 0; i < row.size(); ++i) {
        if (text_brackets) {
            std::optional<std::string_view> text = text_of(row[i], "t");
            if (!text) text = text_of(row[i], "r");
            if (text && text->size() > 1 && text->find(' ') != std::string_view::npos) {
                // Each word counts its own brackets, below.
                size_t start = 0;
                while (start < text->size()) {
                    size_t end = start;
                    while (end < text->size() && !is_blank_char((*text)[end])) ++end;
                    while (end < text->size() && is_blank_char((*text)[end])) ++end;
                    Array word = row[i].as_array();
                    word[1] = Value::string(std::string(text->substr(start, end - start)));
                    depth = std::max(depth + text_bracket_step(text->substr(start, end - start)), 0);
                    out.elements.push_back(Value::array(std::move(word)));
                    out.text.push_back(i);
                    out.depth.push_back(depth);
                    start = end;
                }
                continue;
            }
            if (text_of(row[i], "t")) {
                depth = std::max(depth + text_bracket_step(*text_of(row[i], "t")), 0);
                out.elements.push_back(row[i]);
                out.text.push_back(whole_element);
                out.depth.push_back(depth);
                continue;
            }
        }
        depth = std::max(depth + bracket_step(row[i]), 0);
        std::optional<std::string_view> words = text_of(row[i], "r");
        if (!words) words = text_of(row[i], "t");
        if (!words || words->find(' ') == std::string_view::npos) {
            out.elements.push_back(row[i]);
            out.text.push_back(whole_element);
            out.depth.push_back(depth);
            continue;
        }
        size_t start = 0;
        while (start < words->size()) {
            size_t end = start;
            while (end < words->size() && !is_blank_char((*words)[end])) ++end;
            while (end < words->size() && is_blank_char((*words)[end])) ++end;
            Array word = row[i].as_array();
            word[1] = Value::string(std::string(words->substr(start, end - start)));
            out.elements.push_back(Value::array(std::move(word)));
            out.text.push_back(i);
            out.depth.push_back(depth);
            start = end;
        }
    }
    return out;
}

// The text of a word of the row; empty for an element kept whole.
std::string_view word_at(const BreakRow& row, size_t i) {
    if (row.text[i] == whole_element) return {};
    return row.elements[i].as_array()[1].as_string();
}

// Whether a line may end just before element i of the row (0 < i < size).
bool breaks_before(const BreakRow& row, size_t i, BreakLevel level) {
    const Array& e = row.elements;
    if (row.depth[i - 1] != level.depth) return false;
    switch (level.kind) {
    case BreakKind::comma: {
        std::string_view before = word_at(row, i - 1);
        while (!before.empty() && is_blank_char(before.back())) before.remove_suffix(1);
        if (const auto punctuation = text_of(e[i - 1], "p")) before = *punctuation;
        return before.ends_with(",") || before.ends_with(";");
    }
    case BreakKind::arrow: {
        const auto op = text_of(e[i], "o");
        return op && is_arrow(*op);
    }
    case BreakKind::relation: {
        const auto op = text_of(e[i], "o");
        return op && is_relation(*op);
    }
    case BreakKind::binary: {
        const auto op = text_of(e[i], "o");
        return op && is_binary_operator(*op);
    }
    case BreakKind::blank:
        return word_at(row, i - 1).ends_with(" ") || word_at(row, i).starts_with(" ");
    }
    return false;
}

// Drops the blanks at one end of a text word; false when nothing is left.
bool trim_word(Value& word, bool front) {
    Array a = word.as_array();
    std::string text = a[1].as_string();
    if (front) text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    else text.erase(text.find_last_not_of(' ') + 1);  // npos + 1 is 0: all blanks go
    if (text.empty()) return false;
    a[1] = Value::string(std::move(text));
    word = Value::array(std::move(a));
    return true;
}

// The line from element `from` to `to`: the words of one text joined again,
// and no space or blank where a break left one at either edge.
Array line_of(const BreakRow& row, size_t from, size_t to) {
    while (from < to && is_space(row.elements[from])) ++from;
    while (to > from && is_space(row.elements[to - 1])) --to;
    Array line;
    size_t open_text = whole_element;  // the text whose word ends the line so far
    for (size_t i = from; i < to; ++i) {
        const size_t text = row.text[i];
        if (text != whole_element && text == open_text) {
            Array joined = line.back().as_array();
            joined[1] = Value::string(joined[1].as_string() + std::string(word_at(row, i)));
            line.back() = Value::array(std::move(joined));
            continue;
        }
        const bool starts_line = line.empty();
        line.push_back(row.elements[i]);
        open_text = text;
        if (text != whole_element && starts_line && !trim_word(line.back(), true)) {
            line.pop_back();
            open_text = whole_element;
        }
    }
    if (open_text != whole_element && !trim_word(line.back(), false)) line.pop_back();
    return line;
}

// Whether any of the levels breaks the row between `from` and `to`.
bool has_break(const BreakRow& row, size_t from, size_t to, std::span<const BreakLevel> levels) {
    for (const BreakLevel& level : levels)
        for (size_t i = from + 1; i < to; ++i)
            if (breaks_before(row, i, level)) return true;
    return false;
}

float row_width(const TextMeasure& fonts, const Array& row, Rgba8 colour) {
    return typeset_formula(fonts, group_node(row), equation_size, colour).width;
}

void break_line(const TextMeasure& fonts, const BreakRow& row, size_t from, size_t to,
                std::span<const BreakLevel> levels, float avail, Rgba8 colour, std::vector<Array>& lines);

// Adds the line from `from` to `to` when it fits; one too wide is broken at
// the levels given.
void place_line(const TextMeasure& fonts, const BreakRow& row, size_t from, size_t to,
                std::span<const BreakLevel> levels, float avail, Rgba8 colour, std::vector<Array>& lines) {
    Array line = line_of(row, from, to);
    if (line.empty()) return;
    if (row_width(fonts, line, colour) > avail) break_line(fonts, row, from, to, levels, avail, colour, lines);
    else lines.push_back(std::move(line));
}

// Adds the lines of a part of the row too wide for one: split at the breaks
// of the first level that has any and filled greedily (a line takes the
// longest run of pieces that fits), each line still too wide broken again
// at the finer levels. A part that fits at 90 % is broken only at its
// commas outside brackets, one that fits at 70 % nowhere inside brackets;
// with no break left it is one line, shrunk later.
void break_line(const TextMeasure& fonts, const BreakRow& row, size_t from, size_t to,
                std::span<const BreakLevel> levels, float avail, Rgba8 colour, std::vector<Array>& lines) {
    const float width = row_width(fonts, line_of(row, from, to), colour);
    for (size_t level = 0; level < levels.size(); ++level) {
        // Past its commas, a part a little too wide shrinks a little rather
        // than leave a word or two on a line of their own; and it breaks
        // inside brackets only where it does not fit even at 70 %.
        const BreakLevel& at = levels[level];
        if (at.depth == 0 && at.kind != BreakKind::comma && width * slight_shrink <= avail) break;
        if (at.depth > 0 && width * equation_min_scale <= avail) break;
        std::vector<size_t> ends;  // where each piece ends, the last at the part's end
        for (size_t i = from + 1; i < to; ++i)
            if (breaks_before(row, i, levels[level])) ends.push_back(i);
        if (ends.empty()) continue;
        ends.push_back(to);
        const std::span<const BreakLevel> finer = levels.subspan(level + 1);
        size_t start = from;  // the current line's first element
        size_t end = from;    // the end of its longest run of pieces that fits; `start` before its first piece
        for (const size_t candidate : ends) {
            if (end != start && row_width(fonts, line_of(row, start, candidate), colour) > avail) {
                // A short head before a piece that is broken finer anyway
                // ("aᵢ" before "= neighbour of the smallest leaf of ...")
                // is not left alone on its line: the two are broken
                // together at the finer breaks.
                if (row_width(fonts, line_of(row, start, end), colour) < avail / 3.0f &&
                    row_width(fonts, line_of(row, end, candidate), colour) * slight_shrink > avail &&
                    has_break(row, start, candidate, finer)) {
                    place_line(fonts, row, start, candidate, finer, avail, colour, lines);
                    start = end = candidate;
                    continue;
                }
                place_line(fonts, row, start, end, finer, avail, colour, lines);
                start = end;
            }
            end = candidate;
        }
        if (start != to) place_line(fonts, row, start, to, finer, avail, colour, lines);
        return;
    }
    lines.push_back(line_of(row, from, to));
}

}  // namespace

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

    // A line of one chunk too wide at full size is broken inside the chunk.
    std::vector<Array> broken;
    for (Array& elements : line_elements) {
        const Value* row = elements.size() == 1 ? group_row(elements[0]) : nullptr;
        if (row != nullptr && row_width(fonts, elements, colour) > avail) {
            const BreakRow pieces = break_row_of(row->as_array());
            std::vector<BreakLevel> levels;
            const int deepest = pieces.depth.empty() ? 0 : *std::max_element(pieces.depth.begin(), pieces.depth.end());
            for (int depth = 0; depth <= deepest; ++depth)
                for (const BreakKind kind : {BreakKind::comma, BreakKind::arrow, BreakKind::relation,
                                             BreakKind::binary, BreakKind::blank})
                    levels.push_back({kind, depth});
            break_line(fonts, pieces, 0, pieces.elements.size(), levels, avail, colour, broken);
        } else {
            broken.push_back(std::move(elements));
        }
    }

    for (Array& elements : broken) {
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

namespace {

// The breaks of an inline formula, coarsest first, all outside brackets:
// between its clauses or words (after a semicolon; after a comma with a
// relation on each side, "3 ≤ p ≤ 10¹⁵, 2 ≤ g", but not between the names
// of one bound, "1 ≤ a, b ≤ 10¹⁵"; at a blank of a text that
// no operator touches), then after any other comma or blank (inside a
// list, "1 ≤ x, k, m ≤ 10¹⁵"), before an arrow or relation, before a
// binary operator.
// Last, a parenthesis of prose that still does not fit ("(primitive roots
// also exist for 4, pᵏ and 2pᵏ, which ...)") breaks between two words of
// one of its texts.
enum class InlineBreak { clause, list, relation, binary, prose };

bool is_operator(const Value& element) { return text_of(element, "o").has_value(); }

// Whether element k is a relation or arrow.
bool is_relation_at(const BreakRow& row, size_t k) {
    const auto op = k < row.elements.size() ? text_of(row.elements[k], "o") : std::nullopt;
    return op && (is_relation(*op) || is_arrow(*op));
}

// Whether the row between `from` and `to` holds a relation or arrow.
bool holds_relation(const BreakRow& row, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
        if (is_relation_at(row, i)) return true;
    return false;
}

// Whether the comma that is element i - 1 joins two names that one bound
// holds, "1 ≤ a, b ≤ 10¹⁵": a relation, a name, the comma, a name and a
// relation. A break there would leave "1 ≤ a," at the end of a line, its
// upper bound on the next.
bool joins_bound_names(const BreakRow& row, size_t i) {
    const auto name = [&](size_t k) { return k < row.elements.size() && text_of(row.elements[k], "i").has_value(); };
    return i >= 3 && text_of(row.elements[i - 1], "p") == std::optional<std::string_view>(",") && name(i - 2) &&
           is_relation_at(row, i - 3) && name(i) && is_relation_at(row, i + 1);
}

// Whether the comma or semicolon that ends just before element i ends a
// clause: a semicolon does; a comma when the stretches before and after it,
// to the neighbouring commas or semicolons, each hold a relation, unless it
// joins the names of one bound.
bool ends_clause(const BreakRow& row, size_t i) {
    const auto mark = [&](size_t k) {
        std::string_view text = word_at(row, k);
        while (!text.empty() && is_blank_char(text.back())) text.remove_suffix(1);
        if (const auto punctuation = text_of(row.elements[k], "p")) text = *punctuation;
        return text.ends_with(",") ? ',' : text.ends_with(";") ? ';' : '\0';
    };
    if (mark(i - 1) == ';') return true;
    size_t before = i - 1;
    while (before > 0 && !(row.depth[before - 1] == 0 && mark(before - 1) != '\0')) --before;
    size_t after = i;
    while (after < row.elements.size() && !(row.depth[after] == 0 && mark(after) != '\0')) ++after;
    return holds_relation(row, before, i - 1) && holds_relation(row, i, after) && !joins_bound_names(row, i);
}

bool breaks_inline(const BreakRow& row, size_t i, InlineBreak kind) {
    const bool comma = breaks_before(row, i, {BreakKind::comma, 0});
    const bool blank = breaks_before(row, i, {BreakKind::blank, 0});
    switch (kind) {
    case InlineBreak::clause:
        return (comma && ends_clause(row, i)) ||
               (blank && !comma && !is_operator(row.elements[i - 1]) && !is_operator(row.elements[i]));
    case InlineBreak::list:
        return comma || blank;
    case InlineBreak::relation:
        return breaks_before(row, i, {BreakKind::arrow, 0}) || breaks_before(row, i, {BreakKind::relation, 0});
    case InlineBreak::binary:
        return breaks_before(row, i, {BreakKind::binary, 0});
    case InlineBreak::prose:
        return row.text[i] != whole_element && row.text[i] == row.text[i - 1] &&
               (word_at(row, i - 1).ends_with(" ") || word_at(row, i).starts_with(" "));
    }
    return false;
}

struct InlineFill {
    const TextMeasure& fonts;
    const BreakRow& row;
    float size;
    float room;
    Rgba8 colour;
    std::vector<Array>& lines;

    float width(const Array& line) const {
        const MathContext ctx{fonts, colour, colour};
        return layout_math(ctx, group_node(line), MathStyle{size, size, false}).width;
    }

    // The part from `from` to `to` as lines of at most `room`: filled
    // greedily at the coarsest breaks it has, a line still too wide broken
    // again at the finer ones; with no break left, one line.
    void fill(size_t from, size_t to, std::span<const InlineBreak> kinds) {
        Array whole = line_of(row, from, to);
        if (whole.empty()) return;
        if (kinds.empty() || width(whole) <= room) {
            lines.push_back(std::move(whole));
            return;
        }
        std::vector<size_t> ends;
        for (size_t i = from + 1; i < to; ++i)
            if (breaks_inline(row, i, kinds.front())) ends.push_back(i);
        const std::span<const InlineBreak> finer = kinds.subspan(1);
        if (ends.empty()) {
            fill(from, to, finer);
            return;
        }
        ends.push_back(to);
        size_t start = from, end = from;
        for (const size_t candidate : ends) {
            if (end != start && width(line_of(row, start, candidate)) > room) {
                fill(start, end, finer);
                start = end;
            }
            end = candidate;
        }
        fill(start, to, finer);
    }
};

}  // namespace

std::vector<FormulaLine> inline_formula_lines(const TextMeasure& fonts, const Value& node, float size, float room,
                                              Rgba8 colour) {
    const float avail = std::max(room, 1.0f);
    std::vector<Value> trees;
    const Value* row = group_row(node);
    if (row == nullptr || inline_formula(fonts, node, size, colour).width <= avail) {
        trees.push_back(node);
    } else {
        const BreakRow pieces = break_row_of(row->as_array(), true);
        std::vector<Array> lines;
        static constexpr InlineBreak kinds[] = {InlineBreak::clause, InlineBreak::list, InlineBreak::relation,
                                                InlineBreak::binary, InlineBreak::prose};
        InlineFill{fonts, pieces, size, avail, colour, lines}.fill(0, pieces.elements.size(), kinds);
        for (Array& elements : lines) trees.push_back(group_node(std::move(elements)));
    }
    std::vector<FormulaLine> out;
    for (const Value& tree : trees) {
        MathBox box = inline_formula(fonts, tree, size, colour);
        float line_size = size;
        if (box.width > avail) {
            line_size = size * std::max(avail / box.width, equation_min_scale);
            box = inline_formula(fonts, tree, line_size, colour);
        }
        out.push_back({std::move(box), line_size});
    }
    return out;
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
