#include "formula/layout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velmora {

namespace {

using ze::json::Array;
using ze::json::Value;

// The tag of a value that is a node (a non-empty array led by a text).
const std::string* node_tag(const Value& v) {
    if (!v.is_array() || v.size() == 0 || !v.as_array()[0].is_string()) return nullptr;
    return &v.as_array()[0].as_string();
}

const Value* argument(const Value& node, size_t i) {
    const Array& a = node.as_array();
    return i < a.size() ? &a[i] : nullptr;
}

std::string_view text_argument(const Value& node, size_t i) {
    const Value* v = argument(node, i);
    return v != nullptr && v->is_string() ? std::string_view(v->as_string()) : std::string_view();
}

// A limit or script given as null counts as absent.
const Value* present(const Value* v) { return v != nullptr && !v->is_null() ? v : nullptr; }

const Value& null_value() {
    static const Value null;
    return null;
}

// The 19 binary operators that take no space when they open a row.
constexpr std::u32string_view binary_operators = U"+−·×÷±∓∩∪∖∧∨⊕⊗⊙∘∗∙⊔";

bool is_binary_operator(std::string_view text) {
    const std::vector<char32_t> cps = code_points(text);
    return cps.size() == 1 && binary_operators.find(cps[0]) != std::u32string_view::npos;
}

// An upright text of two or more letters: a function name or a word.
bool is_word(std::string_view text) {
    const std::vector<char32_t> cps = code_points(text);
    if (cps.size() < 2) return false;
    for (const char32_t c : cps)
        if (!is_alphabetic_char(c)) return false;
    return true;
}

// Classes after which a word keeps its distance.
bool is_atom_class(std::string_view cls) {
    return cls == "close" || cls == "^_" || cls == "^" || cls == "_" || cls == "a" || cls == "d" || cls == "f" ||
           cls == "g" || cls == "i" || cls == "k" || cls == "n" || cls == "q";
}

// `previous` is null at the start of a row.
bool unary_context(const std::string* previous) {
    if (previous == nullptr) return true;
    return *previous == "open" || *previous == "o" || *previous == "p" || *previous == "s";
}

// An operator's box. The minus sign is drawn as a rule on the axis rather
// than as its glyph: its single thin stroke, scaled down from the font's
// raster to a script in a condition line (about 11 points), is less than a
// pixel tall and may fall between pixel centres and vanish, where the
// stems of the letters and digits around it stay. A rule is at least one
// pixel thick at any size; the box keeps the glyph's width, so the spacing
// is the same.
MathBox layout_operator(const MathContext& ctx, std::string_view text, float size) {
    MathBox box = layout_text_run(ctx.fonts, text, FormulaFont::math, size, ctx.colour);
    if (text != "−") return box;
    box.items.clear();
    const float thickness = std::max(0.07f * size, 1.0f);
    const float axis = 0.3f * size;
    box.items.emplace_back(
        RectItem{{0.13f * box.width, -axis - thickness / 2.0f}, {0.87f * box.width, -axis + thickness / 2.0f}});
    return box;
}

}  // namespace

MathBox layout_math(const MathContext& ctx, const Value& node, const MathStyle& style) {
    const std::string* tag_ptr = node_tag(node);
    if (tag_ptr == nullptr) return MathBox{};
    const std::string_view tag = *tag_ptr;
    const std::string_view text = text_argument(node, 1);
    const float size = style.size;

    if (tag == "i") {
        MathBox box = layout_text_run(ctx.fonts, text, FormulaFont::math_it, size, ctx.colour);
        box.single_italic_letter = code_points(text).size() == 1;
        return box;
    }
    if (tag == "o") return layout_operator(ctx, text, size);
    if (tag == "n" || tag == "p" || tag == "r")
        return layout_text_run(ctx.fonts, text, FormulaFont::math, size, ctx.colour);
    if (tag == "k") return layout_text_run(ctx.fonts, text, FormulaFont::math_bf, size, ctx.colour);
    if (tag == "t") return layout_text_run(ctx.fonts, text, FormulaFont::prose, 0.94f * size, ctx.prose_colour);
    if (tag == "s") {
        MathBox box;
        const Value* em = argument(node, 1);
        if (em != nullptr && em->is_number()) {
            // A space too wide for a float is no space at all.
            const float width = static_cast<float>(em->as_double()) * size;
            if (std::isfinite(width)) box.width = width;
        }
        return box;
    }
    if (tag == "g") {
        const Value* row = argument(node, 1);
        if (row == nullptr || !row->is_array()) return MathBox{};
        return layout_row(ctx, row->as_array(), style);
    }
    const Value& arg1 = argument(node, 1) != nullptr ? *argument(node, 1) : null_value();
    const Value& arg2 = argument(node, 2) != nullptr ? *argument(node, 2) : null_value();
    if (tag == "^") return layout_scripts(ctx, arg1, nullptr, &arg2, style);
    if (tag == "_") return layout_scripts(ctx, arg1, &arg2, nullptr, style);
    if (tag == "^_") return layout_scripts(ctx, arg1, &arg2, argument(node, 3), style);
    if (tag == "a") return layout_accent(ctx, text, arg2, style);
    if (tag == "L") return layout_big_operator(ctx, text, present(argument(node, 2)), present(argument(node, 3)), style);
    if (tag == "d") {
        const Value* content = argument(node, 3);
        MathBox inner = content != nullptr ? layout_math(ctx, *content, style) : MathBox{};
        return layout_delimited(ctx, text, text_argument(node, 2), std::move(inner), size);
    }
    if (tag == "f") {
        const Value* flag = argument(node, 3);
        const bool bar = !(flag != nullptr && flag->as_int64() == std::optional<int64_t>(0));
        return layout_fraction(ctx, arg1, arg2, bar, style);
    }
    if (tag == "q") return layout_root(ctx, arg1, argument(node, 2), style);
    if (tag == "m") {
        const Value* align = argument(node, 4);
        const std::string_view alignment =
            align != nullptr && align->is_string() ? std::string_view(align->as_string()) : std::string_view("c");
        return layout_matrix(ctx, arg1, text_argument(node, 2), text_argument(node, 3), alignment, style);
    }
    return MathBox{};
}

MathBox layout_row(const MathContext& ctx, const Array& elements, const MathStyle& style) {
    const float size = style.size;
    const bool full_spacing = size >= 0.99f * style.base_size || style.display;
    float pen = 0.0f;
    MathBox row;
    std::string previous_class;  // the previous element's class, once there is one
    const std::string* previous = nullptr;

    for (size_t i = 0; i < elements.size(); ++i) {
        const Value& element = elements[i];
        const std::string* tag_ptr = node_tag(element);
        if (tag_ptr == nullptr) continue;  // no box, and the spacing context stays
        const std::string& tag = *tag_ptr;
        const std::string_view text = text_argument(element, 1);

        if (tag == "o") {
            float space = is_binary_operator(text) ? (unary_context(previous) ? 0.0f : 0.22f) : 0.28f;
            space *= size;
            if (!full_spacing) space *= 0.6f;
            pen += space;
            MathBox op = layout_operator(ctx, text, size);
            const float width = op.width;
            append_box(row, std::move(op), pen, 0.0f);
            pen += width + space;
            previous_class = "o";
            previous = &previous_class;
            continue;
        }
        const bool word = tag == "r" && is_word(text);
        if (word && previous != nullptr && is_atom_class(*previous)) pen += 0.2f * size;
        MathBox box = layout_math(ctx, element, style);
        const float width = box.width;
        append_box(row, std::move(box), pen, 0.0f);
        pen += width;
        if (tag == "p") pen += 0.17f * size;
        if (word && i + 1 < elements.size()) {
            const std::string* next = node_tag(elements[i + 1]);
            if (next != nullptr && is_atom_class(*next)) pen += 0.2f * size;
        }
        if (tag == "r" && (text == "(" || text == "[" || text == "{")) previous_class = "open";
        else if (tag == "r" && (text == ")" || text == "]" || text == "}")) previous_class = "close";
        else previous_class = tag;
        previous = &previous_class;
    }
    row.width = pen;
    return row;
}

Value group_node(Array elements) {
    Array node;
    node.reserve(2);
    node.push_back(Value::string("g"));
    node.push_back(Value::array(std::move(elements)));
    return Value::array(std::move(node));
}

}  // namespace velmora
