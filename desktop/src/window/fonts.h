// The program's fonts in Dear ImGui, and formula text measured with them.
//
// Each family is one ImFont: its first face, with the faces it falls back
// to merged behind it in chain order, so a character takes the first face
// of the chain that has it:
//
//     "sans"     DejaVu Sans (the proportional family, ImGui's default font)
//     "bold"     Sans Bold → Sans
//     "mono"     Sans Mono → Sans
//     "math"     Serif → Sans
//     "math-it"  Serif Italic → Serif → Sans
//     "math-bf"  Serif Bold → Serif → Sans
//
// DejaVu Serif lacks ≢ ⋃ ∮ ∯ ℓ ☾; they come from Sans. The window and the
// self-test's headless context set their fonts up the same way.
#pragma once

#include <span>
#include <string_view>

#include <imgui.h>

#include "formula/box.h"

namespace velmora {

// The families, in atlas order: the first is ImGui's default font.
inline constexpr std::string_view font_family_names[] = {"sans", "bold", "mono", "math", "math-it", "math-bf"};

// Replaces the atlas's fonts by the program's families. The embedded font
// data stays ours (the atlas does not free it). The atlas is built on its
// next use: by the renderer's first frame, or by build_font_atlas.
void install_fonts(ImGuiIO& io);

// Builds the atlas's RGBA texture data without a GPU, as the headless
// context needs before its first frame.
void build_font_atlas(ImGuiIO& io);

// The current context's font of a family, or its default font when no
// family has that name (the fonts were not installed).
ImFont* family_font(std::string_view family);

// The code points the atlas rasterises: Latin, Greek, Cyrillic, general
// punctuation, arrows, mathematical operators and symbols, and every code
// point of the embedded documents. Zero-terminated pairs of ImWchar.
std::span<const ImWchar> font_glyph_ranges();

// Formula text measured (and painted) with the current context's families:
// "prose" is "sans", the others keep their names. Build it inside a frame,
// once the atlas is built.
class ImGuiFonts final : public TextMeasure {
public:
    ImGuiFonts();
    ImFont* font(FormulaFont family) const { return fonts_[static_cast<size_t>(family)]; }
    TextExtent measure(FormulaFont family, std::string_view text, float size) const override;

private:
    ImFont* fonts_[4];
};

}  // namespace velmora
