#include "window/fonts.h"

#include <cfloat>
#include <cstring>
#include <optional>
#include <vector>

#include "core/resources.h"
#include "formula/box.h"
#include "framework/documents.h"

namespace velmora {

namespace {

// The size the glyphs are rasterised at; text is drawn scaled from it,
// between 11.5 and 26 points. Twofold horizontal oversampling keeps small
// sizes crisp without tripling the atlas as ImGui's default would.
constexpr float raster_size = 26.0f;
constexpr int oversample_h = 2;

struct FamilyChain {
    const char* name;
    std::vector<std::string_view> faces;  // embedded font names, first face first
};

std::vector<FamilyChain> family_chains() {
    return {
        {"sans", {"sans"}},
        {"bold", {"bold", "sans"}},
        {"mono", {"mono", "sans"}},
        {"math", {"serif", "sans"}},
        {"math-it", {"serif-it", "serif", "sans"}},
        {"math-bf", {"serif-bf", "serif", "sans"}},
    };
}

// Adds every code point of UTF-8 text (malformed bytes are skipped).
void add_text_code_points(ImFontGlyphRangesBuilder& builder, std::string_view text) {
    for (const char32_t c : code_points(text))
        if (c != U'\uFFFD' && c <= 0xFFFF) builder.AddChar(static_cast<ImWchar>(c));
}

ImVector<ImWchar> build_ranges() {
    static const ImWchar fixed[] = {
        0x0020, 0x00FF,  // Basic Latin, Latin-1
        0x0100, 0x024F,  // Latin Extended-A and -B
        0x02B0, 0x02FF,  // Spacing modifier letters (ʰ ʲ ʳ ˡ ˢ ˣ of figure exponents)
        0x0370, 0x03FF,  // Greek
        0x0400, 0x04FF,  // Cyrillic
        0x1D2C, 0x1D6A,  // Modifier letters (ᵃ ᵇ ᵉ ᵐ ᵏ of figure exponents)
        0x1D9C, 0x1DBF,  // ᶜ ᶠ ᶻ
        0x2000, 0x206F,  // General punctuation
        0x2070, 0x209F,  // Superscripts and subscripts
        0x20A0, 0x20BF,  // Currency
        0x2100, 0x214F,  // Letterlike symbols (ℓ ℕ ℤ)
        0x2190, 0x21FF,  // Arrows
        0x2200, 0x22FF,  // Mathematical operators
        0x2300, 0x23FF,  // Miscellaneous technical (⌊ ⌋ ⌈ ⌉)
        0x25A0, 0x25FF,  // Geometric shapes
        0x2600, 0x2600,  // ☀ (light theme)
        0x263E, 0x263E,  // ☾ (dark theme)
        0x27C0, 0x27FF,  // Miscellaneous mathematical symbols A, supplemental arrows (⟨ ⟩ ⟶)
        0x2980, 0x29FF,  // Miscellaneous mathematical symbols B
        0x2A00, 0x2AFF,  // Supplemental mathematical operators
        0xFFFD, 0xFFFD,  // the replacement character
        0,
    };
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(fixed);
    add_text_code_points(builder, dm::model_pack_json());
    add_text_code_points(builder, dm::capability_data_json());
    add_text_code_points(builder, dm::catalogue_json());
    ImVector<ImWchar> ranges;
    builder.BuildRanges(&ranges);
    return ranges;
}

}  // namespace

std::span<const ImWchar> font_glyph_ranges() {
    // Built once; the atlas keeps pointing at it for every rebuild.
    static const ImVector<ImWchar> ranges = build_ranges();
    return {ranges.Data, static_cast<size_t>(ranges.Size)};
}

void install_fonts(ImGuiIO& io) {
    ImFontAtlas& atlas = *io.Fonts;
    atlas.Clear();
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    const ImWchar* ranges = font_glyph_ranges().data();
    for (const FamilyChain& chain : family_chains()) {
        bool first = true;
        for (const std::string_view face : chain.faces) {
            const std::optional<Bytes> data = find_font(face);
            if (!data) continue;
            ImFontConfig config;
            config.FontDataOwnedByAtlas = false;  // embedded in the program
            config.MergeMode = !first;            // later faces only fill what the earlier lack
            config.OversampleH = oversample_h;
            config.OversampleV = 1;
            std::strncpy(config.Name, chain.name, sizeof(config.Name) - 1);
            // ImGui reads the font data but takes it as void*.
            atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(data->data()), static_cast<int>(data->size()),
                                       raster_size, &config, ranges);
            first = false;
        }
    }
}

void build_font_atlas(ImGuiIO& io) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

ImFont* family_font(std::string_view family) {
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    for (ImFont* font : atlas.Fonts)
        if (font->ConfigData != nullptr && family == font->ConfigData->Name) return font;
    return ImGui::GetIO().FontDefault != nullptr ? ImGui::GetIO().FontDefault
                                                 : (atlas.Fonts.Size > 0 ? atlas.Fonts[0] : nullptr);
}

ImGuiFonts::ImGuiFonts()
    : fonts_{family_font("sans"), family_font("math"), family_font("math-it"), family_font("math-bf")} {}

TextExtent ImGuiFonts::measure(FormulaFont family, std::string_view text, float size) const {
    const ImFont* f = font(family);
    if (f == nullptr || f->FontSize <= 0.0f) return TextExtent{};
    const ImVec2 extent = f->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    // ImGui places each glyph relative to the font's ascent, in every
    // merged face alike, so the ascent is the baseline of the first row.
    return TextExtent{extent.x, f->Ascent * size / f->FontSize};
}

}  // namespace velmora
