#include "window/fonts.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <imgui_internal.h>

#include "base/font_chars.h"
#include "base/utf8.h"
#include "core/box_codes.h"
#include "core/resources.h"
#include "formula/box.h"
#include "framework/documents.h"
#include "window/text_box.h"

namespace velmora {

namespace {

// The size the glyphs are rasterised at; text is drawn scaled from it,
// between 11.5 and 26 points. Twofold horizontal oversampling keeps small
// sizes crisp without tripling the atlas as ImGui's default would.
constexpr float raster_size = 26.0f;
// What a character no face has is drawn as: ▯.
constexpr ImWchar placeholder_char = 0x25AF;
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

// Calls `each` with every code point of UTF-8 text above U+007F that
// ImGui can hold (up to U+FFFF); malformed bytes are skipped. ASCII, which
// every atlas holds, is passed over eight bytes at a time: a result of tens
// of megabytes of digits costs a few milliseconds.
template <class Each>
void for_each_wide_code_point(std::string_view text, Each each) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = p + text.size();
    while (p < end) {
        if (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
        if (length == 0 || end - p < length) {
            ++p;
            continue;
        }
        char32_t c = b & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
        bool ok = true;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) ok = false;
            c = c << 6 | (p[i] & 0x3F);
        }
        if (!ok) {
            ++p;
            continue;
        }
        if (c >= 0x80 && c <= 0xFFFF) each(c);
        p += length;
    }
}

// What the first frame needs: Latin-1, every code point of the embedded
// documents (names, formulas, meanings, explanation templates) and the
// symbols the program's own texts and formula layout draw. Every other
// character of the blocks below is added when a text needs it.
constexpr std::u16string_view program_symbols =
    u"\u00B7\u00D7\u00F7\u00B1\u00B2"           // · × ÷ ± ²
    u"\u02B0\u02B2\u02B3\u02E1\u02E2\u02E3"   // ʰ ʲ ʳ ˡ ˢ ˣ
    u"\u03B2\u03B3\u03B6\u03B7\u03BC\u03BE\u03C1\u03C6\u03C7\u03C8"  // Greek of the formula layout
    u"\u1D43\u1D47\u1D49\u1D4F\u1D50\u1D9C\u1DA0\u1DBB"  // ᵃ ᵇ ᵉ ᵏ ᵐ ᶜ ᶠ ᶻ
    u"\u2009\u2013\u2014\u2022\u2026\u201C\u201D\u2032\u2033\u2034\u2016"  // thin space – — • … “ ” ′ ″ ‴ ‖
    u"\u2070\u00B9\u00B3\u2074\u2075\u2076\u2077\u2078\u2079\u207A\u207B\u207C\u207D\u207E\u207F\u2071"
    u"\u2080\u2081\u2082\u2083\u2084\u2085\u2086\u2087\u2088\u2089\u208A\u208B\u208C"
    u"\u2090\u2091\u2092\u2093\u2095\u2096\u2097\u2098\u2099\u209A\u209B\u209C"
    u"\u1D62\u1D63\u1D64\u1D65\u1D48\u1D4D\u2071\u1D52\u1D56\u1D57\u1D58\u1D5B\u02B7\u02B8"
    u"\u2115\u2124\u2113"                         // ℕ ℤ ℓ
    u"\u2190\u2191\u2192\u2193\u27F6\u27E8\u27E9"  // ← ↑ → ↓ ⟶ ⟨ ⟩
    u"\u2202\u2213\u2216\u2217\u2218\u2219\u221A\u2227\u2228\u2229\u222A\u222B\u222C\u222D\u222E\u222F"
    u"\u2211\u220F\u2212\u2260\u2264\u2265\u2262\u22C3\u2294\u2295\u2297\u2299\u22C5"
    u"\u2308\u2309\u230A\u230B"                  // ⌈ ⌉ ⌊ ⌋
    u"\u25BA\u25C4\u2600\u263E\uFFFD"          // ► ◄ ☀ ☾ and the replacement character
    u"\u25AF";                                  // ▯ drawn for a character no face has

// The alphabets a letter brings whole, so typing a word of one rebuilds
// the atlas once; any other character comes alone.
struct Block {
    char32_t first, last;
};
constexpr Block whole_blocks[] = {
    {0x0100, 0x024F},  // Latin Extended-A and -B
    {0x0370, 0x03FF},  // Greek
    {0x0400, 0x04FF},  // Cyrillic
};

// One bit per code point of the Basic Multilingual Plane.
class CodePointSet {
public:
    bool has(char32_t c) const { return c <= 0xFFFF && (bits_[c >> 6] >> (c & 63) & 1) != 0; }
    void add(char32_t c) {
        if (c <= 0xFFFF) bits_[c >> 6] |= uint64_t{1} << (c & 63);
    }
    // As ImGui's zero-terminated pairs, in ascending order.
    ImVector<ImWchar> ranges() const {
        ImVector<ImWchar> out;
        for (char32_t c = 0; c <= 0xFFFF; ++c) {
            if (!has(c)) continue;
            char32_t last = c;
            while (last < 0xFFFF && has(last + 1)) ++last;
            out.push_back(static_cast<ImWchar>(c));
            out.push_back(static_cast<ImWchar>(last));
            c = last;
        }
        out.push_back(0);
        return out;
    }

private:
    std::vector<uint64_t> bits_ = std::vector<uint64_t>(0x10000 / 64, 0);
};

CodePointSet first_set() {
    CodePointSet set;
    for (char32_t c = 0x20; c <= 0xFF; ++c) set.add(c);
    for (const char16_t c : program_symbols) set.add(c);
    const auto add = [&](char32_t c) { set.add(c); };
    for_each_wide_code_point(dm::model_pack_json(), add);
    for_each_wide_code_point(dm::capability_data_json(), add);
    for_each_wide_code_point(dm::catalogue_json(), add);
    return set;
}

const CodePointSet& first_code_points() {
    static const CodePointSet set = first_set();
    return set;
}

// Where a built atlas holds the art of the text boxes' stand-ins (below):
// an empty box for each number of hex digits, four to six, and the digits.
struct CodeArt {
    int box_rects[3] = {-1, -1, -1};
    int digit_rects[16] = {};
    ImVec2 box_uv[3][2] = {};
    ImVec2 digit_uv[16][2] = {};
    bool painted = false;
};

// The code points of one atlas: those it was built with and those texts
// asked for since. The ranges it was last built with live here, as the
// atlas keeps pointing at them. Per atlas, as each headless context (the
// tests, the self-test) has its own; the window's is the only one that
// grows while frames are drawn.
struct AtlasGlyphs {
    CodePointSet built;
    CodePointSet asked;
    bool pending = false;
    ImVector<ImWchar> ranges;
    CodeArt art;
    size_t stand_ins_built = 0;  // the text boxes' stand-ins the fonts have glyphs for
};

std::mutex atlas_glyphs_lock;
std::map<const ImFontAtlas*, AtlasGlyphs>& atlas_glyphs() {
    static std::map<const ImFontAtlas*, AtlasGlyphs> all;
    return all;
}

void add_families(ImFontAtlas& atlas, const ImWchar* ranges) {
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
            ImFont* font = atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(data->data()),
                                                      static_cast<int>(data->size()), raster_size, &config, ranges);
            // A character no face has shows as a box, not as the
            // replacement character (which a text may hold for real).
            if (font != nullptr) font->FallbackChar = placeholder_char;
            first = false;
        }
    }
}

// A text box's stand-in for a character the toolkit cannot hold (see
// text_box.h) is drawn as that character's code point in hex digits, at
// least four, inside a thin box: "1F642" for an emoji, "000A" for a pasted
// line break. Digits of 3 x 5 cells, each cell 3 x 3 pixels of the atlas
// (text is drawn at about half the atlas's size).
//
// The atlas holds no glyph per stand-in: a window may give out thousands,
// far more than an atlas can pack. It holds the empty box once for each
// number of digits and the sixteen digits once; every stand-in's glyph is
// the box of its width, and the box's text is written into it with the
// digits as the text box is drawn (draw_stand_in_codes).
constexpr uint16_t hex_digit_cells[16] = {
    // Rows top to bottom, three bits each, the leftmost cell the highest bit.
    0b111'101'101'101'111, 0b010'110'010'010'111, 0b111'001'111'100'111, 0b111'001'111'001'111,
    0b101'101'111'001'001, 0b111'100'111'001'111, 0b111'100'111'101'111, 0b111'001'001'001'001,
    0b111'101'111'101'111, 0b111'101'111'001'111, 0b010'101'111'101'101, 0b110'101'110'101'110,
    0b111'100'100'100'111, 0b110'101'101'101'110, 0b111'100'111'100'111, 0b111'100'111'100'100,
};
constexpr int hex_cell = 3;                                   // pixels per cell
constexpr int hex_digit_width = 3 * hex_cell, hex_digit_height = 5 * hex_cell;
constexpr int hex_gap = 2, hex_border = 2, hex_padding = 2;   // pixels
constexpr int hex_box_height = 2 * (hex_border + hex_padding) + hex_digit_height;
// A code point has four to six hex digits (U+0000 to U+10FFFF).
constexpr size_t hex_fewest_digits = 4, hex_most_digits = 6;

std::string hex_digits(char32_t c) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char32_t v = c; v != 0 || out.size() < hex_fewest_digits; v >>= 4) out.insert(out.begin(), kHex[v & 0xF]);
    return out;
}

int hex_box_width(size_t digits) {
    return 2 * (hex_border + hex_padding) + static_cast<int>(digits) * (hex_digit_width + hex_gap) - hex_gap;
}

// The box sits on the baseline, as tall as a capital letter and a bit; the
// glyph advances two pixels either side of it.
float hex_box_top() {
    const float ascent = std::floor(raster_size * 0.928f / 1.164f + 0.5f);  // DejaVu Sans: ascent / (ascent + descent)
    return ascent + 2.0f - static_cast<float>(hex_box_height);
}
constexpr float hex_box_margin = 2.0f;

// Asks the atlas, before it is built, for the boxes and the digits.
void add_code_art(ImFontAtlas& atlas, CodeArt& art) {
    for (size_t n = hex_fewest_digits; n <= hex_most_digits; ++n)
        art.box_rects[n - hex_fewest_digits] = atlas.AddCustomRectRegular(hex_box_width(n), hex_box_height);
    for (int d = 0; d < 16; ++d) art.digit_rects[d] = atlas.AddCustomRectRegular(hex_digit_width, hex_digit_height);
}

// Paints the boxes and the digits into the built atlas's alpha texture and
// notes where they are; false when the atlas could not place them all.
bool paint_code_art(ImFontAtlas& atlas, CodeArt& art) {
    if (atlas.TexPixelsAlpha8 == nullptr) return false;
    for (const int rect : art.box_rects)
        if (!atlas.GetCustomRectByIndex(rect)->IsPacked()) return false;
    for (const int rect : art.digit_rects)
        if (!atlas.GetCustomRectByIndex(rect)->IsPacked()) return false;
    const auto setter = [&](const ImFontAtlasCustomRect& r) {
        return [&atlas, &r](int x, int y) {
            atlas.TexPixelsAlpha8[static_cast<size_t>(r.Y + y) * static_cast<size_t>(atlas.TexWidth) +
                                  static_cast<size_t>(r.X + x)] = 0xFF;
        };
    };
    for (size_t i = 0; i < std::size(art.box_rects); ++i) {
        const ImFontAtlasCustomRect& r = *atlas.GetCustomRectByIndex(art.box_rects[i]);
        const auto set = setter(r);
        for (int b = 0; b < hex_border; ++b) {
            for (int x = 0; x < r.Width; ++x) {
                set(x, b);
                set(x, r.Height - 1 - b);
            }
            for (int y = 0; y < r.Height; ++y) {
                set(b, y);
                set(r.Width - 1 - b, y);
            }
        }
        atlas.CalcCustomRectUV(&r, &art.box_uv[i][0], &art.box_uv[i][1]);
    }
    for (int d = 0; d < 16; ++d) {
        const ImFontAtlasCustomRect& r = *atlas.GetCustomRectByIndex(art.digit_rects[d]);
        const auto set = setter(r);
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if ((hex_digit_cells[d] >> ((4 - row) * 3 + (2 - col)) & 1) != 0)
                    for (int dy = 0; dy < hex_cell; ++dy)
                        for (int dx = 0; dx < hex_cell; ++dx) set(col * hex_cell + dx, row * hex_cell + dy);
        atlas.CalcCustomRectUV(&r, &art.digit_uv[d][0], &art.digit_uv[d][1]);
    }
    return true;
}

// Gives every font of the atlas a glyph for the stand-ins given out from
// `from` on: the box of its digits, empty. No pixel of the atlas changes.
void add_stand_in_glyphs(ImFontAtlas& atlas, const CodeArt& art, size_t from) {
    const std::vector<std::pair<ImWchar, char32_t>> stand_ins = box_stand_ins();
    if (from >= stand_ins.size()) return;
    const float top = hex_box_top();
    for (ImFont* font : atlas.Fonts) {
        // The lookup table's build appends a tab glyph after the last; it is
        // made again below, so the glyphs do not gather tabs.
        if (!font->Glyphs.empty() && font->Glyphs.back().Codepoint == '\t') font->Glyphs.pop_back();
        for (size_t i = from; i < stand_ins.size(); ++i) {
            const size_t digits = hex_digits(stand_ins[i].second).size();
            const auto width = static_cast<float>(hex_box_width(digits));
            const ImVec2* uv = art.box_uv[digits - hex_fewest_digits];
            font->AddGlyph(nullptr, stand_ins[i].first, hex_box_margin, top, hex_box_margin + width,
                           top + static_cast<float>(hex_box_height), uv[0].x, uv[0].y, uv[1].x, uv[1].y,
                           width + 2.0f * hex_box_margin);
        }
        font->BuildLookupTable();
    }
}

// Glyphs for the stand-ins given out since the atlas's fonts last had them
// (over its art; with atlas_glyphs_lock held).
void give_new_stand_ins_glyphs(ImFontAtlas& atlas, AtlasGlyphs& glyphs) {
    const size_t stand_ins = box_stand_in_count_now();
    if (!glyphs.art.painted || stand_ins <= glyphs.stand_ins_built) return;
    add_stand_in_glyphs(atlas, glyphs.art, glyphs.stand_ins_built);
    glyphs.stand_ins_built = stand_ins;
}

}  // namespace

std::span<const ImWchar> font_glyph_ranges() {
    // Built once; an atlas that never grows keeps pointing at it.
    static const ImVector<ImWchar> ranges = first_code_points().ranges();
    return {ranges.Data, static_cast<size_t>(ranges.Size)};
}

void install_fonts(ImGuiIO& io) {
    ImFontAtlas& atlas = *io.Fonts;
    atlas.Clear();
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    {
        const std::lock_guard<std::mutex> guard(atlas_glyphs_lock);
        AtlasGlyphs& glyphs = atlas_glyphs()[&atlas];
        glyphs.built = first_code_points();
        glyphs.asked = first_code_points();
        // Built by grow_font_atlas, which adds the stand-ins' art.
        glyphs.pending = true;
        glyphs.art = CodeArt{};
        glyphs.stand_ins_built = 0;
        // Emptied, not assigned: ImVector's assignment copies with memcpy
        // even from an empty vector, whose data pointer is null.
        glyphs.ranges.clear();
    }
    add_families(atlas, font_glyph_ranges().data());
}

void need_glyphs(std::string_view text) {
    if (ImGui::GetCurrentContext() == nullptr) return;
    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    const std::lock_guard<std::mutex> guard(atlas_glyphs_lock);
    const auto found = atlas_glyphs().find(atlas);
    if (found == atlas_glyphs().end()) return;  // not the program's fonts
    AtlasGlyphs& glyphs = found->second;
    for_each_wide_code_point(text, [&](char32_t c) {
        if (glyphs.asked.has(c)) return;
        // A character the faces lack is not asked for: it shows as the
        // placeholder, and a message writes it as its escape.
        if (!ze::font_draws_char(c)) return;
        for (const Block& block : whole_blocks)
            if (c >= block.first && c <= block.last)
                for (char32_t b = block.first; b <= block.last; ++b)
                    if (ze::font_draws_char(b)) glyphs.asked.add(b);
        glyphs.asked.add(c);
        glyphs.pending = true;
    });
}

bool grow_font_atlas(ImGuiIO& io) {
    ImFontAtlas& atlas = *io.Fonts;
    ImVector<ImWchar>* ranges = nullptr;
    {
        const std::lock_guard<std::mutex> guard(atlas_glyphs_lock);
        const auto found = atlas_glyphs().find(&atlas);
        if (found == atlas_glyphs().end()) return false;
        AtlasGlyphs& glyphs = found->second;
        if (!glyphs.pending) {
            // New stand-ins only: glyphs over the art already there, and
            // the texture stays as it is.
            give_new_stand_ins_glyphs(atlas, glyphs);
            return false;
        }
        glyphs.pending = false;
        glyphs.built = glyphs.asked;
        glyphs.ranges = glyphs.asked.ranges();
        ranges = &glyphs.ranges;
    }
    // The families are made anew: their sizes and the default font are
    // carried over by name.
    std::vector<std::pair<std::string, float>> scales;
    for (const ImFont* font : atlas.Fonts)
        if (font->ConfigData != nullptr) scales.emplace_back(font->ConfigData->Name, font->Scale);
    const std::string default_name =
        io.FontDefault != nullptr && io.FontDefault->ConfigData != nullptr ? io.FontDefault->ConfigData->Name : "";
    atlas.Clear();
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    add_families(atlas, ranges->Data);
    CodeArt art;
    add_code_art(atlas, art);
    atlas.Build();
    art.painted = paint_code_art(atlas, art);
    // Without its art (never seen: a few small rectangles always fit) a
    // stand-in shows as the placeholder of a character no face has.
    if (art.painted) add_stand_in_glyphs(atlas, art, 0);
    {
        const std::lock_guard<std::mutex> guard(atlas_glyphs_lock);
        AtlasGlyphs& glyphs = atlas_glyphs()[&atlas];
        glyphs.art = art;
        glyphs.stand_ins_built = art.painted ? box_stand_in_count_now() : 0;
    }
    for (const auto& [name, scale] : scales)
        if (ImFont* font = family_font(name); font != nullptr && name == font->ConfigData->Name) font->Scale = scale;
    io.FontDefault = default_name.empty() ? nullptr : family_font(default_name);
    return true;
}

void give_stand_ins_glyphs(ImGuiIO& io) {
    const std::lock_guard<std::mutex> guard(atlas_glyphs_lock);
    const auto found = atlas_glyphs().find(io.Fonts);
    if (found != atlas_glyphs().end() && !found->second.pending) give_new_stand_ins_glyphs(*io.Fonts, found->second);
}

void draw_stand_in_codes(ImDrawList& list, const ImFont& font, float size, ImVec2 pos, const ImVec4& clip,
                         std::string_view text, ImU32 colour, char32_t (*real)(ImWchar)) {
    if (font.FontSize <= 0.0f || font.ContainerAtlas == nullptr) return;
    CodeArt art;
    {
        const std::lock_guard<std::mutex> guard(atlas_glyphs_lock);
        const auto found = atlas_glyphs().find(font.ContainerAtlas);
        if (found == atlas_glyphs().end() || !found->second.art.painted) return;
        art = found->second.art;
    }
    const ImTextureID texture = font.ContainerAtlas->TexID;
    // As ImFont::RenderText lays a line out: from the floored position,
    // each glyph's advance scaled.
    const float scale = size / font.FontSize;
    float x = std::floor(pos.x);
    const float y = std::floor(pos.y);
    bool clipped = false;
    for (size_t i = 0; i < text.size() && x <= clip.z;) {
        const char32_t c = ze::next_utf8_char(text, i);
        // (Beyond U+FFFF is never in a box's text: the toolkit reads U+FFFD.)
        const ImFontGlyph* glyph = font.FindGlyph(static_cast<ImWchar>(c > 0xFFFF ? 0xFFFD : c));
        if (glyph == nullptr) continue;
        const float left = x + glyph->X0 * scale;
        x += glyph->AdvanceX * scale;
        if (c < box_stand_in_first || c > box_stand_in_last || glyph->Codepoint != c) continue;
        if (left > clip.z || x < clip.x) continue;
        if (!clipped) {
            list.PushClipRect(ImVec2(clip.x, clip.y), ImVec2(clip.z, clip.w), true);
            clipped = true;
        }
        const std::string digits = hex_digits(real(static_cast<ImWchar>(c)));
        const float top = y + (glyph->Y0 + static_cast<float>(hex_border + hex_padding)) * scale;
        float at = left + static_cast<float>(hex_border + hex_padding) * scale;
        for (const char d : digits) {
            const ImVec2* uv = art.digit_uv[d <= '9' ? d - '0' : d - 'A' + 10];
            list.AddImage(texture, ImVec2(at, top),
                          ImVec2(at + static_cast<float>(hex_digit_width) * scale,
                                 top + static_cast<float>(hex_digit_height) * scale),
                          uv[0], uv[1], colour);
            at += static_cast<float>(hex_digit_width + hex_gap) * scale;
        }
    }
    if (clipped) list.PopClipRect();
}

void need_typed_glyphs(const ImGuiIO& io) {
    for (const ImWchar c : io.InputQueueCharacters) {
        char utf8[5] = {};
        ImTextCharToUtf8(utf8, c);
        need_glyphs(utf8);
    }
}

void build_font_atlas(ImGuiIO& io) {
    grow_font_atlas(io);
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
