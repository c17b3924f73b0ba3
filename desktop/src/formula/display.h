// What the capability page shows of a formula, decided without a window:
// the lines of the defining equation, the size of a condition line, and the
// styled equation runs shown where a capability has no usable formula.
// The window paints what these return (window/formula_view.h).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/data.h"
#include "formula/box.h"
#include "json/json.h"

namespace velmora {

// Sizes in points.
inline constexpr float equation_size = 21.0f;
inline constexpr float equation_min_scale = 0.7f;  // a line never shrinks below 14.7
inline constexpr float condition_size = 15.5f;
inline constexpr float condition_min_size = 11.625f;
inline constexpr float run_size = 20.0f;         // equation runs of style 0
inline constexpr float small_run_size = 13.2f;   // styles 1 (raised) and 2 (lowered)
inline constexpr float min_area_width = 80.0f;   // no area is taken as narrower

// A checked tree laid out on its own (display style) at `size`, in one
// colour for formula and prose.
MathBox typeset_formula(const TextMeasure& fonts, const ze::json::Value& node, float size, Rgba8 colour);

struct FormulaLine {
    MathBox box;
    float size = 0.0f;  // the size the line was set at
};

// The defining equation in an area `available` wide (under 80 taken as 80).
// A formula that does not fit is broken at its group's wide spaces (1 em
// or more), and the pieces are filled into lines joined by one-em spaces.
// A piece still too wide for a line is broken where a reader would break
// it: after its commas and semicolons; then, unless it fits at 90 %,
// before its arrows (⇔, ⇒, →), else before its other relations (=, ≡, ≤,
// ...), else before its binary operators (+, −, ∧, ...), else at the blanks
// of its texts; inside brackets only when nothing outside breaks and it
// does not fit at 70 %. The line after a break starts with no space, and a
// short head is not left alone before a piece broken finer. A line with no
// break left shrinks, to 70 % at most; one still too wide is left to the
// area to scroll.
//     h = gˣ mod p, c₁ = gᵏ mod p, c₂ = mhᵏ mod p   in 330 points:
//     h = gˣ mod p, c₁ = gᵏ mod p,
//     c₂ = mhᵏ mod p
std::vector<FormulaLine> main_formula_lines(const TextMeasure& fonts, const ze::json::Value& tree, float available,
                                            Rgba8 colour);

// The pieces a formula may be broken into: the elements of its top group
// between spaces of 0.99 em or more (those spaces dropped); the tree itself
// when it is no group.
std::vector<ze::json::Value> formula_chunks(const ze::json::Value& tree);

// A condition formula in text style at 15.5, or smaller (down to 11.625)
// when it is wider than the area (under 80 taken as 80).
FormulaLine condition_formula_line(const TextMeasure& fonts, const ze::json::Value& node, float available,
                                   Rgba8 colour);

// A formula inside a line of text (the "Assumes:" line of an answer): text
// style at `size`, in one colour.
MathBox inline_formula(const TextMeasure& fonts, const ze::json::Value& node, float size, Rgba8 colour);

// An inline formula as lines of at most `room` points, as a line of prose
// wraps: the formula whole when it fits; else, outside any brackets (also
// those its texts open, "consistent (" ... ")"), broken between its clauses
// and words (after a semicolon, after a comma with a relation on each side,
// at a blank of a text that no operator touches) and filled greedily; a
// piece still too wide is broken after its other commas and blanks (inside
// a list, "x, k, m"), then before its relations and arrows, then before its
// binary operators; a parenthesis of prose, last, between the words of its
// texts. A line with no break left shrinks, to 70 % at most;
// one still too wide is left to the caller to scroll.
//     inputs accepted: 3 ≤ p ≤ 10¹⁵, 2 ≤ g ≤ 10¹⁵, 1 ≤ x, k, m ≤ 10¹⁵
//   in 300 points:
//     inputs accepted: 3 ≤ p ≤ 10¹⁵, 2 ≤ g ≤ 10¹⁵,
//     1 ≤ x, k, m ≤ 10¹⁵
std::vector<FormulaLine> inline_formula_lines(const TextMeasure& fonts, const ze::json::Value& node, float size,
                                              float room, Rgba8 colour);

// ---------------------------------------------------------------------------
// Rich text: runs of text in several sizes on shared lines, wrapped.

enum class VerticalAlign : uint8_t { top, centre, bottom };

struct RichSection {
    std::string text;
    FormulaFont font = FormulaFont::prose;
    float size = 0.0f;
    Rgba8 colour;
    VerticalAlign align = VerticalAlign::centre;
};

// One placed piece of a section: its block's top-left corner relative to
// the label's top-left.
struct RichPiece {
    size_t section = 0;
    std::string text;
    Point top_left;
    float width = 0.0f;
};

struct RichLayout {
    std::vector<RichPiece> pieces;
    float width = 0.0f;
    float height = 0.0f;
};

// Lays the sections out left to right, breaking lines after blanks when a
// word would pass `wrap_width`. A line is as high as its largest section;
// each section sits at the line's top, centre or bottom.
RichLayout layout_rich_text(const TextMeasure& fonts, std::span<const RichSection> sections, float wrap_width);

// The equation runs as sections: style 1 small and raised, style 2 small
// and lowered, anything else at full size and centred.
std::vector<RichSection> equation_run_sections(const std::vector<EqRun>& runs, Rgba8 colour);

}  // namespace velmora
