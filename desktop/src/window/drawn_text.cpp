#include "window/drawn_text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "base/utf8.h"

namespace velmora {

namespace {

// A glyph as drawn: its left edge, the top of its line and the size of
// the font it was drawn at.
struct DrawnGlyph {
    float x, line_top, size;
    char32_t c;
};

// A glyph of the atlas: its character, where its art lies above the
// baseline, and the size of its font.
struct GlyphArt {
    char32_t c;
    float y0, y1, font_size;
};
using ArtMap = std::map<std::pair<float, float>, GlyphArt>;

// Each glyph of the atlas's fonts by the top-left corner of its art.
ArtMap glyphs_by_art(const ImFontAtlas& atlas) {
    ArtMap out;
    for (const ImFont* font : atlas.Fonts)
        for (const ImFontGlyph& glyph : font->Glyphs)
            if (glyph.Visible && glyph.Y1 > glyph.Y0)
                out.emplace(std::make_pair(glyph.U0, glyph.V0),
                            GlyphArt{glyph.Codepoint, glyph.Y0, glyph.Y1, font->FontSize});
    return out;
}

void collect(const ImDrawList& list, const ImTextureID font_texture, const ArtMap& art, const ImRect& clip,
             std::vector<DrawnGlyph>& out) {
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        if (cmd.UserCallback != nullptr || cmd.TextureId != font_texture) continue;
        // A glyph is two triangles over four vertices (a, a+1, a+2, a,
        // a+2, a+3), its first vertex the top left of its art; other shapes
        // of the command take any number of triangles.
        const auto index = [&](unsigned int k) { return list.IdxBuffer[static_cast<int>(cmd.IdxOffset + k)]; };
        for (unsigned int i = 0; i + 5 < cmd.ElemCount; i += 3) {
            const ImDrawIdx a = index(i);
            if (index(i + 1) != a + 1 || index(i + 2) != a + 2 || index(i + 3) != a || index(i + 4) != a + 2 ||
                index(i + 5) != a + 3)
                continue;
            const ImDrawVert& v0 = list.VtxBuffer[static_cast<int>(cmd.VtxOffset + a)];
            const ImDrawVert& v2 = list.VtxBuffer[static_cast<int>(cmd.VtxOffset + a + 2)];
            const auto found = art.find(std::make_pair(v0.uv.x, v0.uv.y));
            if (found == art.end()) continue;
            const ImVec2 centre((v0.pos.x + v2.pos.x) / 2.0f, (v0.pos.y + v2.pos.y) / 2.0f);
            const ImRect cmd_clip(cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w);
            if (!clip.Contains(centre) || !cmd_clip.Contains(centre)) continue;
            const GlyphArt& glyph = found->second;
            const float scale = (v2.pos.y - v0.pos.y) / (glyph.y1 - glyph.y0);
            out.push_back(DrawnGlyph{v0.pos.x, v0.pos.y - glyph.y0 * scale, glyph.font_size * scale, glyph.c});
            i += 3;
        }
    }
}

std::vector<std::string> lines_of(std::vector<DrawnGlyph> glyphs) {
    // Lines by the tops of the glyphs' lines, a third of the font's size
    // apart at least; each line left to right.
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const DrawnGlyph& a, const DrawnGlyph& b) { return a.line_top < b.line_top; });
    std::vector<std::vector<DrawnGlyph>> lines;
    float first_top = 0.0f;
    for (const DrawnGlyph& glyph : glyphs) {
        if (lines.empty() || glyph.line_top - first_top > glyph.size / 3.0f) {
            lines.emplace_back();
            first_top = glyph.line_top;
        }
        lines.back().push_back(glyph);
    }
    std::vector<std::string> out;
    for (std::vector<DrawnGlyph>& line : lines) {
        std::stable_sort(line.begin(), line.end(), [](const DrawnGlyph& a, const DrawnGlyph& b) { return a.x < b.x; });
        std::string text;
        for (const DrawnGlyph& glyph : line) ze::append_utf8(text, static_cast<uint32_t>(glyph.c));
        out.push_back(std::move(text));
    }
    return out;
}

}  // namespace

std::vector<std::string> drawn_lines(const ImDrawList& list, const ImFontAtlas& atlas, const ImRect& clip) {
    std::vector<DrawnGlyph> glyphs;
    collect(list, atlas.TexID, glyphs_by_art(atlas), clip, glyphs);
    return lines_of(std::move(glyphs));
}

std::vector<std::string> drawn_lines(const ImDrawData& data, const ImFontAtlas& atlas, const ImRect& clip) {
    const auto art = glyphs_by_art(atlas);
    std::vector<DrawnGlyph> glyphs;
    for (int i = 0; i < data.CmdListsCount; ++i) collect(*data.CmdLists[i], atlas.TexID, art, clip, glyphs);
    return lines_of(std::move(glyphs));
}

}  // namespace velmora
