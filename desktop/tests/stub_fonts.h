// A text measure of fixed advances, so formula layout runs without a window
// and every width in a test is plain arithmetic: each character is half an
// em wide, and the baseline lies 0.8 em below the block's top.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formula/box.h"
#include "formula/layout.h"
#include "json/json.h"

namespace velmora::test {

inline constexpr float stub_advance = 0.5f;  // em per character
inline constexpr float stub_baseline = 0.8f;  // em below the top

class StubFonts final : public TextMeasure {
public:
    TextExtent measure(FormulaFont, std::string_view text, float size) const override {
        return {stub_advance * size * static_cast<float>(code_points(text).size()), stub_baseline * size};
    }
};

// The width the stub gives a text at a size.
inline float stub_width(std::string_view text, float size) {
    return stub_advance * size * static_cast<float>(code_points(text).size());
}

inline ze::json::Value node(std::string_view json) {
    ze::json::Result r = ze::json::parse(json);
    if (!r.ok()) throw std::runtime_error("bad test tree: " + std::string(json));
    return std::move(r.value);
}

inline constexpr Rgba8 white{255, 255, 255, 255};
inline constexpr Rgba8 grey{128, 128, 128, 255};

// Lays a node out with the stub at (size, base size, display).
inline MathBox lay(std::string_view json, float size, bool display = false, float base_size = 0.0f) {
    static const StubFonts fonts;
    const MathContext ctx{fonts, white, grey};
    return layout_math(ctx, node(json), MathStyle{size, base_size > 0.0f ? base_size : size, display});
}

// The text items of a box, in drawing order.
inline std::vector<TextItem> texts(const MathBox& box) {
    std::vector<TextItem> out;
    for (const MathItem& item : box.items)
        if (const auto* t = std::get_if<TextItem>(&item)) out.push_back(*t);
    return out;
}

// The first text item with this text; a failed test when there is none.
inline TextItem text_item(const MathBox& box, std::string_view text) {
    for (const TextItem& t : texts(box))
        if (t.text == text) return t;
    throw std::runtime_error("no text item " + std::string(text));
}

// Items of one kind.
template <class T>
std::vector<T> items_of(const MathBox& box) {
    std::vector<T> out;
    for (const MathItem& item : box.items)
        if (const auto* t = std::get_if<T>(&item)) out.push_back(*t);
    return out;
}

}  // namespace velmora::test
