/*
 * Hands out spans over fonts, a licence text and an icon that are linked into the program as byte
 * arrays. The macro declares each array with its size, and the accessors pair the two without
 * copying, so the spans stay valid for the whole run.
 */
#include "core/resources.h"

#include <array>
#include <cstddef>

// One pair per ze_embed call in desktop/CMakeLists.txt.
#define VELMORA_EMBEDDED(sym)               \
    extern "C" const unsigned char sym[];   \
    extern "C" const std::size_t sym##_size;
// C linkage keeps these names unmangled, which lets them match the embedded symbols; a misspelt
// one fails at link time.
VELMORA_EMBEDDED(velmora_font_sans)
VELMORA_EMBEDDED(velmora_font_bold)
VELMORA_EMBEDDED(velmora_font_mono)
VELMORA_EMBEDDED(velmora_font_serif)
VELMORA_EMBEDDED(velmora_font_serif_italic)
VELMORA_EMBEDDED(velmora_font_serif_bold)
VELMORA_EMBEDDED(velmora_font_licence)
VELMORA_EMBEDDED(velmora_icon_png)
#undef VELMORA_EMBEDDED

namespace velmora {

std::span<const EmbeddedFont> embedded_fonts() {
    // A function-local table: the sizes are link-time data, but a namespace
    // scope table could still be read by another file's initialiser first.
    static const std::array<EmbeddedFont, 6> fonts{{
        {"sans", "DejaVuSans.ttf", {velmora_font_sans, velmora_font_sans_size}},
        {"bold", "DejaVuSans-Bold.ttf", {velmora_font_bold, velmora_font_bold_size}},
        {"mono", "DejaVuSansMono.ttf", {velmora_font_mono, velmora_font_mono_size}},
        {"serif", "DejaVuSerif.ttf", {velmora_font_serif, velmora_font_serif_size}},
        {"serif-it", "DejaVuSerif-Italic.ttf", {velmora_font_serif_italic, velmora_font_serif_italic_size}},
        {"serif-bf", "DejaVuSerif-Bold.ttf", {velmora_font_serif_bold, velmora_font_serif_bold_size}},
    }};
    return fonts;
}

// Matches the family name exactly and not the file name: "serif-it" is found,
// "DejaVuSerif-Italic.ttf" gives nullopt.
std::optional<Bytes> find_font(std::string_view family) {
    for (const EmbeddedFont& font : embedded_fonts())
        if (font.family == family) return font.data;
    return std::nullopt;
}

Bytes font_licence() { return {velmora_font_licence, velmora_font_licence_size}; }

Bytes icon_png() { return {velmora_icon_png, velmora_icon_png_size}; }

}  // namespace velmora
