// What a value box draws for the characters typed into it: a glyph of the
// program's faces, or a box (▯) for a character no face has; never the
// replacement character, which would read as a broken text. And the table
// the engine's messages go by (a character the font lacks is written as its
// escape) is the embedded face's own character map.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/font_chars.h"
#include "core/resources.h"
#include "formula/box.h"
#include "headless_ui.h"
#include "job_fakes.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace velmora {
namespace {

using test::HeadlessUi;
using test::ManualThreads;

// The texture corner of a font's glyph for `c`, when it has one of its own.
std::optional<ImVec2> glyph_uv(const ImFont& font, ImWchar c) {
    const ImFontGlyph* glyph = font.FindGlyphNoFallback(c);
    if (glyph == nullptr) return std::nullopt;
    return ImVec2(glyph->U0, glyph->V0);
}

// How many quads of the last frame were drawn with the texture corner `uv`.
int quads_with(ImVec2 uv) {
    int n = 0;
    const ImDrawData& data = *ImGui::GetDrawData();
    for (int i = 0; i < data.CmdListsCount; ++i)
        for (const ImDrawVert& v : data.CmdLists[i]->VtxBuffer)
            if (v.uv.x == uv.x && v.uv.y == uv.y) ++n;
    return n;
}

TEST(TextBoxGlyphs, TypedCharactersAreDrawnOrShownAsABoxNeverAsAReplacementMark) {
    struct Row {
        const char* what;
        const char* typed;
        bool placeholder;  // some character has no glyph in any face
    };
    const Row rows[] = {
        {"full-width digits", "\uff15\uff16\uff11", true},
        {"Arabic-Indic digits", "\u0665\u0666\u0661", false},
        {"a CJK character between digits", "5\u4e006", true},
        {"Hebrew letters", "\u05d0\u05d1", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HeadlessUi ui;
        ManualThreads threads;
        AppShell shell;
        shell.warm_up = false;
        shell.textures = std::make_shared<test::CountingTextures>();
        shell.services.start_thread = threads.starter();
        std::unique_ptr<App> app = ui.create({}, std::move(shell));
        open_capability(*app, "discrete_math", "mobius", false);
        for (int i = 0; i < 3; ++i) ui.frame(*app);
        capability_page(*app)->form.fields.at(0).value.clear();
        app->focus_input = capability_page(*app)->form.fields.at(0).symbol;
        for (int i = 0; i < 3; ++i) ui.frame(*app);
        ASSERT_NE(GImGui->ActiveId, 0u) << "the value box has the focus";
        ui.type(row.typed);
        for (int i = 0; i < 4; ++i) ui.frame(*app);
        ASSERT_EQ(capability_page(*app)->form.fields.at(0).value, row.typed);

        int replacement = 0, boxes = 0;
        for (const std::string_view family : font_family_names) {
            const ImFont& font = *family_font(family);
            if (const std::optional<ImVec2> uv = glyph_uv(font, 0xFFFD)) replacement += quads_with(*uv);
            if (const std::optional<ImVec2> uv = glyph_uv(font, 0x25AF)) boxes += quads_with(*uv);
        }
        EXPECT_EQ(replacement, 0) << "no character is drawn as \uFFFD";
        EXPECT_EQ(boxes > 0, row.placeholder) << "a character no face has is drawn as \u25AF";
        // A character a face has is in the atlas once typed.
        for (const char32_t c : code_points(row.typed)) {
            if (!ze::font_draws_char(c)) continue;
            EXPECT_NE(family_font("sans")->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
                << "U+" << std::hex << static_cast<unsigned>(c);
        }
    }
}

// The engine's table of the characters the window draws is DejaVu Sans's
// character map, as embedded, below U+10000 (ImGui holds nothing beyond).
TEST(TextBoxGlyphs, TheMessageCharacterTableIsTheEmbeddedSansMap) {
    const std::optional<Bytes> sans = find_font("sans");
    ASSERT_TRUE(sans);
    stbtt_fontinfo info;
    ASSERT_TRUE(stbtt_InitFont(&info, sans->data(), 0));
    int differ = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const bool mapped = c <= 0xFFFF && stbtt_FindGlyphIndex(&info, static_cast<int>(c)) != 0;
        if (mapped == ze::font_draws_char(c)) continue;
        if (++differ <= 10)
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << ": the face "
                          << (mapped ? "has" : "lacks") << " it";
    }
    EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace velmora
