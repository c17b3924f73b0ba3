// Laying out formula trees (see mathnode/math_node.h for their form) into
// boxes. Every entry point takes a tree that check_math_node accepted, or a
// value inside one; values that are no node lay out as empty boxes, and a
// text argument that is no text counts as the empty text. Layout never
// fails and keeps no state: a formula on screen is laid out every frame.
#pragma once

#include <string_view>

#include "formula/box.h"
#include "json/json.h"

namespace velmora {

// The box of any node, dispatched by its tag.
MathBox layout_math(const MathContext& ctx, const ze::json::Value& node, const MathStyle& style);

// A group's elements side by side. Operators get thin spaces on both sides
// (binary ones only after an operand), punctuation a small space after it,
// and upright words a space against neighbouring atoms:
//     a − b      0.22 em around the binary minus
//     −b         none: a minus that opens the row is unary
//     x = y      0.28 em around relations, arrows and words such as "mod"
// Operator spaces shrink to 0.6 in scripts; word and punctuation spaces do not.
MathBox layout_row(const MathContext& ctx, const ze::json::Array& elements, const MathStyle& style);

// ---------------------------------------------------------------------------
// The constructs. Lengths are fixed multiples of the style's size F; no font
// metric is read but the widths and baselines of text runs. Each clears the
// single-italic-letter flag on its result.

// Base with scripts (either may be null). A big-operator base takes them
// as its limits; a superscript that starts with ′, ″ or ‴ sets primes.
MathBox layout_scripts(const MathContext& ctx, const ze::json::Value& base, const ze::json::Value* subscript,
                       const ze::json::Value* superscript, const MathStyle& style);

MathBox layout_fraction(const MathContext& ctx, const ze::json::Value& numerator, const ze::json::Value& denominator,
                        bool bar, const MathStyle& style);

MathBox layout_root(const MathContext& ctx, const ze::json::Value& radicand, const ze::json::Value* index,
                    const MathStyle& style);

// ∑, ∏, ∫ and kin as enlarged glyphs centred on the axis; words such as
// "min" at text size. Limits (null for none) go above and below in display
// style and beside the sign in text style; integrals always beside, words
// always above and below.
MathBox layout_big_operator(const MathContext& ctx, std::string_view op, const ze::json::Value* lower,
                            const ze::json::Value* upper, const MathStyle& style);

// "hat", "bar", "vec", "dot", "ddot", "ring"; any other name a wave.
MathBox layout_accent(const MathContext& ctx, std::string_view name, const ze::json::Value& base,
                      const MathStyle& style);

// Content between delimiters (the empty text for none): glyphs around a
// single line, drawn strokes around anything taller than 1.15 em.
MathBox layout_delimited(const MathContext& ctx, std::string_view left, std::string_view right, MathBox&& content,
                         float size);

// A delimiter drawn at any height: "(" ")" "[" "]" "{" "}" "⌈" "⌉" "⌊" "⌋"
// "|" "‖" "⟨" "⟩". Any other text is a plain glyph, not stretched.
MathBox draw_delimiter(const MathContext& ctx, std::string_view text, float ascent, float descent, float size);

// Rows of cells with delimiters; alignment "l" (all left), "rl" (right and
// left alternating) or anything else (centred).
MathBox layout_matrix(const MathContext& ctx, const ze::json::Value& rows, std::string_view left,
                      std::string_view right, std::string_view alignment, const MathStyle& style);

// ["g", elements].
ze::json::Value group_node(ze::json::Array elements);

}  // namespace velmora
