// What a frame drew as text, read back from its draw lists: each glyph's
// quad found by its place in the font atlas, the glyphs of one line put
// together left to right. Blanks draw nothing and so read as nothing. The
// tests and the smoke test read with it what a person sees, in the order
// the eye meets it.
#pragma once

#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

namespace velmora {

// The lines of text the draw list drew inside `clip` (screen pixels), top
// to bottom, each the UTF-8 text of its glyphs left to right without the
// blanks. Glyphs whose tops lie within a third of a line of each other are
// one line.
std::vector<std::string> drawn_lines(const ImDrawList& list, const ImFontAtlas& atlas, const ImRect& clip);

// The same over every list of a frame's draw data.
std::vector<std::string> drawn_lines(const ImDrawData& data, const ImFontAtlas& atlas, const ImRect& clip);

}  // namespace velmora
