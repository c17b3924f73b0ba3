// The look of the window: the two colour sets, the toolkit style built from
// them, the text styles, and the small display helpers several panels share.
#pragma once

#include <string_view>

#include <imgui.h>

#include "formula/box.h"

namespace velmora {

// The ten colours of a theme, chosen from `dark` at the start of every frame.
struct Palette {
    Rgba8 background;    // the central panel
    Rgba8 panel;         // the top bar and the side panel
    Rgba8 surface;       // cards
    Rgba8 border;        // 1-point borders of panels and cards
    Rgba8 text;          // main text
    Rgba8 muted;         // secondary text
    Rgba8 accent;        // brand, links, the selection
    Rgba8 green;         // a solved answer
    Rgba8 red;           // notices and failures
    Rgba8 inverse_text;  // the other theme's text colour; also behind text fields
};

const Palette& palette_for(bool dark);

ImVec4 imgui_colour_vec(Rgba8 colour);

// The toolkit style of a theme at `scale` pixels per point: ImGui's own light
// or dark defaults with the program's colours, corners, spacing and text
// styles written over them. The same arguments always give the same style.
ImGuiStyle theme_style(bool dark, float scale);

// The spacing of the text-style table at `scale` pixels per point: items
// 8 x 7 apart, button padding 10 x 5, widgets at least 26 high.
void apply_text_styles(ImGuiStyle& style, float scale = 1.0f);

// Makes the theme current: the style above, and the fonts' sizes (body 14.5,
// monospace 14, headings 22 points) at `scale`. Needs the fonts installed.
void apply_theme(bool dark, float scale);

// The five text styles and their sizes in points.
enum class TextStyle { Heading, Body, Button, Small, Monospace };
float text_style_points(TextStyle style);

// Draws ImGui text in one font family at a size in points until the scope
// ends (ImGui 1.86 sizes text per window, not per call).
class FontScope {
public:
    FontScope(std::string_view family, float points);
    FontScope(TextStyle style);
    ~FontScope();
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    float saved_scale_ = 1.0f;
};

// The pixels per point the current theme was applied at.
float ui_scale();

// A caption above a section: the text upper-cased, in "bold" at 11.5 points,
// on one line: cut with "…" where the column is narrower (the whole text on
// hover). Returns the text as shown.
std::string section_caption(Rgba8 colour, std::string_view text);

}  // namespace velmora
