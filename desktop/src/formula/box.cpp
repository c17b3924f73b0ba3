/*
 * Turns runs of text into boxes set on a baseline and merges finished boxes into bigger ones by
 * moving their drawing items. layout_text_run decodes the text with code_points, takes width and
 * baseline from the font measure, and picks ascent and descent from the characters alone.
 * append_box carries such a box into its parent, so an item reaches its final coordinates through
 * a chain of shifts, one for each level of nesting. The functions share no mutable state; a box
 * just has to be complete before it is appended.
 */
#include "formula/box.h"

#include <unicode/uchar.h>

#include <cmath>
#include <type_traits>
#include <utility>

namespace velmora {

namespace {

void shift(Point& p, float dx, float dy) {
    p.x += dx;
    p.y += dy;
}

// Characters that reach up to the cap height (besides capitals and digits)
// and those that reach below the baseline.
constexpr std::u32string_view tall_chars = U"bdfhklt()[]{}|/∑∏∫√‖⌊⌋⌈⌉ℓ∂";
constexpr std::u32string_view deep_chars = U"gjpqyβγζημξρφχψ()[]{}|/,;∫⌊⌋";

bool reaches_up(char32_t c) {
    return (c >= '0' && c <= '9') || is_uppercase_char(c) || tall_chars.find(c) != std::u32string_view::npos;
}

}  // namespace

std::string_view family_name(FormulaFont font) {
    switch (font) {
    case FormulaFont::prose: return "prose";
    case FormulaFont::math: return "math";
    case FormulaFont::math_it: return "math-it";
    case FormulaFont::math_bf: return "math-bf";
    }
    return "math";
}

std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length; 0 marks a stray continuation byte or a lead
        // byte of 0xF8 and above.
        const size_t len = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
        if (len == 0 || i + len > text.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask strips the length bits from the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        char32_t c = len == 1 ? b0 : b0 & (0x7F >> len);
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (b & 0x3F);
        }
        out.push_back(ok ? c : U'\uFFFD');
        // A broken sequence gives up a single byte, so what follows is decoded afresh: E2 41 42
        // yields U+FFFD, A, B.
        i += ok ? len : 1;
    }
    return out;
}

bool is_uppercase_char(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z';
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE) != 0;
}

bool is_alphabetic_char(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0;
}

void append_box(MathBox& receiver, MathBox&& moved, float dx, float dy) {
    for (MathItem& item : moved.items) {
        std::visit(
            [&](auto& it) {
                using T = std::decay_t<decltype(it)>;
                if constexpr (std::is_same_v<T, TextItem>) shift(it.top_left, dx, dy);
                else if constexpr (std::is_same_v<T, RectItem>) {
                    shift(it.min, dx, dy);
                    shift(it.max, dx, dy);
                } else if constexpr (std::is_same_v<T, PolylineItem>) {
                    for (Point& p : it.points) shift(p, dx, dy);
                } else {
                    shift(it.centre, dx, dy);
                }
            },
            item);
        receiver.items.push_back(std::move(item));
    }
    // Just the items go; the source's width, ascent and descent stay readable.
    moved.items.clear();
    // A NaN candidate compares false and leaves the old extent.
    const float ascent = moved.ascent - dy;
    const float descent = moved.descent + dy;
    if (ascent > receiver.ascent) receiver.ascent = ascent;
    if (descent > receiver.descent) receiver.descent = descent;
}

float script_size(const MathStyle& style) {
    // With a base size of 20, nested levels run 20, 14.2, about 10.08, and then stay at 10, the
    // floor.
    const float scaled = 0.71f * style.size;
    const float floor = 0.5f * style.base_size;
    // A NaN floor would fail the comparison below and be returned itself.
    if (std::isnan(floor)) return scaled;
    return scaled > floor ? scaled : floor;
}

MathBox layout_text_run(const TextMeasure& fonts, std::string_view text, FormulaFont font, float size,
                        Rgba8 colour) {
    const TextExtent extent = fonts.measure(font, text, size);
    // An empty block has no glyph to take a baseline from.
    const float baseline = text.empty() ? 0.93f * size : extent.baseline;
    bool up = false;
    bool down = false;
    for (const char32_t c : code_points(text)) {
        up = up || reaches_up(c);
        down = down || deep_chars.find(c) != std::u32string_view::npos;
    }
    MathBox box;
    // The block's top goes one baseline distance above y = 0, which puts the glyphs' baseline on
    // the box's own.
    box.items.emplace_back(TextItem{font, size, colour, std::string(text), Point{0.0f, -baseline}});
    box.width = extent.width;
    box.ascent = (up ? 0.74f : 0.54f) * size;
    box.descent = (down ? 0.22f : 0.02f) * size;
    return box;
}

}  // namespace velmora
