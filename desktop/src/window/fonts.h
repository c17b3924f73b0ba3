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

// Replaces the atlas's fonts by the program's families, holding the code
// points of font_glyph_ranges. The embedded font data stays ours (the atlas
// does not free it). The atlas is built on its next use: by the renderer's
// first frame, or by build_font_atlas.
void install_fonts(ImGuiIO& io);

// Notes the characters of a text that the current context's atlas lacks
// (a typed or pasted character, a computed answer): grow_font_atlas adds
// them. A letter of Latin Extended, Greek or Cyrillic brings its whole
// block, any other character DejaVu Sans has comes alone; a character no
// face has is not asked for and is drawn as a box (▯), never as "�".
void need_glyphs(std::string_view text);

// need_glyphs for the characters typed since the last frame (those ImGui
// holds for the next frame).
void need_typed_glyphs(const ImGuiIO& io);

// Between frames: builds the atlas again with the characters asked for
// since it was built, true when it did (the renderer must then upload the
// font texture again); the families keep their names, sizes and the default
// font. Gives each stand-in the text boxes gave out (see text_box.h) a
// glyph: a thin box as wide as the character's code point in hex digits,
// drawn from art the atlas holds once, so that stand-ins never grow the
// texture; draw_stand_in_codes writes the digits into the box.
bool grow_font_atlas(ImGuiIO& io);

// Gives the stand-ins given out since the last frame their glyphs at once
// (when the atlas is built and waits for no rebuild): a paste is then laid
// out, scrolled and its cursor placed, with its glyphs' own widths in the
// frame it goes in.
void give_stand_ins_glyphs(ImGuiIO& io);

// Writes each stand-in's code point (`real` gives the character it stands
// for) in hex digits into its box, over a one-line text as ImFont::RenderText
// drew it with `font` at `size` from `pos`, clipped to `clip`: "1F642" for an
// emoji, "000A" for a line break. The digits are quads of the atlas's own.
void draw_stand_in_codes(ImDrawList& list, const ImFont& font, float size, ImVec2 pos, const ImVec4& clip,
                         std::string_view text, ImU32 colour, char32_t (*real)(ImWchar));

// Grows the atlas as needed and builds its RGBA texture data without a
// GPU, as the headless context needs before a frame.
void build_font_atlas(ImGuiIO& io);

// The current context's font of a family, or its default font when no
// family has that name (the fonts were not installed).
ImFont* family_font(std::string_view family);

// The code points an atlas starts with: Latin-1, every code point of the
// embedded documents and the symbols of the program's own texts and formula
// layout; what else a text needs is added on demand (need_glyphs).
// Zero-terminated pairs of ImWchar.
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
