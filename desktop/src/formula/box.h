// Laid-out formulas: boxes of drawing items around a baseline.
//
// Coordinates are points; a box's origin is the left end of its baseline,
// x grows to the right and y downwards, so everything above the baseline
// has a negative y:
//
//        ascent  ┌──────────┐ y = -ascent
//                │   x²     │
//     origin ────┼──────────┼──── baseline, y = 0
//        descent └──────────┘ y = +descent
//                 ◄─ width ─►
//
// Text runs are measured through TextMeasure, so the layout needs no
// window: the desktop measures with its ImGui fonts, tests with a stub of
// fixed advances. Everything else (scripts, fractions, roots, limits,
// stretched delimiters, rules, accents) is plain arithmetic on the sizes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora {

// The font families a formula asks for. `prose` is the user interface's
// proportional family; the three others are the serif faces, each falling
// back to the proportional family for characters the serif faces lack.
enum class FormulaFont : uint8_t { prose, math, math_it, math_bf };

// "prose", "math", "math-it", "math-bf".
std::string_view family_name(FormulaFont font);

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

struct TextExtent {
    float width = 0.0f;
    float baseline = 0.0f;  // the first glyph's baseline below the block's top
};

// Measures one run of text in one font at one size, on one line.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual TextExtent measure(FormulaFont font, std::string_view text, float size) const = 0;
};

struct Point {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const Point&, const Point&) = default;
};

// A run of text: painted with the same font, size and colour it was
// measured with, its block's top-left corner at `top_left`.
struct TextItem {
    FormulaFont font = FormulaFont::math;
    float size = 0.0f;
    Rgba8 colour;
    std::string text;
    Point top_left;
};
struct RectItem {  // filled, square corners
    Point min, max;
};
struct PolylineItem {  // open, at least two points
    std::vector<Point> points;
    float stroke = 0.0f;
};
struct DiscItem {  // a filled circle
    Point centre;
    float radius = 0.0f;
};
struct RingItem {  // a circle outline
    Point centre;
    float radius = 0.0f;
    float stroke = 0.0f;
};
using MathItem = std::variant<TextItem, RectItem, PolylineItem, DiscItem, RingItem>;

// Owned by whoever laid it out; moved into the box of the construct that
// holds it, never copied.
struct MathBox {
    std::vector<MathItem> items;  // in drawing order
    float width = 0.0f;           // the next box in a row starts here
    float ascent = 0.0f;          // layout extents, not ink bounds
    float descent = 0.0f;
    // Set only on the box of an identifier of one character: accents,
    // primes and superscripts then sit further right, over the slant.
    bool single_italic_letter = false;

    MathBox() = default;
    MathBox(MathBox&&) = default;
    MathBox& operator=(MathBox&&) = default;
    MathBox(const MathBox&) = delete;
    MathBox& operator=(const MathBox&) = delete;
};

struct MathStyle {
    float size = 0.0f;       // font size at this level
    float base_size = 0.0f;  // the size at the formula's top, through the whole tree
    bool display = false;    // a formula on its own: full-size fraction parts, limits above and below
};

// Borrowed for one layout call.
struct MathContext {
    const TextMeasure& fonts;
    Rgba8 colour;         // every text run but prose
    Rgba8 prose_colour;   // "t" nodes
};

// Moves every item of `moved` into `receiver`, shifted by (dx, dy), and
// widens the receiver's ascent and descent to cover it. Width and the
// italic flag stay the caller's to set.
void append_box(MathBox& receiver, MathBox&& moved, float dx, float dy);

// The size of scripts, limits and fraction parts: 0.71 of the size, but
// never below half the base size.
float script_size(const MathStyle& style);

// One run of text sitting on the box's baseline. Its ascent and descent
// are fixed fractions of the size chosen by the characters it holds, so
// that rows of mixed runs line up the same way whatever the font.
MathBox layout_text_run(const TextMeasure& fonts, std::string_view text, FormulaFont font, float size,
                        Rgba8 colour);

// The code points of UTF-8 text; malformed bytes count as U+FFFD.
std::vector<char32_t> code_points(std::string_view text);

// Unicode Uppercase and Alphabetic, by ICU.
bool is_uppercase_char(char32_t c);
bool is_alphabetic_char(char32_t c);

}  // namespace velmora
