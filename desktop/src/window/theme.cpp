#include "window/theme.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui_internal.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "window/cards.h"
#include "window/fonts.h"

namespace velmora {

namespace {

constexpr Rgba8 rgb(uint32_t hex) {
    return Rgba8{static_cast<uint8_t>(hex >> 16), static_cast<uint8_t>(hex >> 8), static_cast<uint8_t>(hex), 255};
}

constexpr Palette light_palette{rgb(0xf5f4f8), rgb(0xeeecf3), rgb(0xffffff), rgb(0xe0dee8), rgb(0x1d1b26),
                                rgb(0x6b6878), rgb(0xe0306f), rgb(0x128a5e), rgb(0xb43a2a), rgb(0xfaf9fc)};
constexpr Palette dark_palette{rgb(0x121117), rgb(0x17161d), rgb(0x1d1c25), rgb(0x302e3b), rgb(0xe8e6ef),
                               rgb(0xa09dac), rgb(0xff5c93), rgb(0x3dd69b), rgb(0xff8a7a), rgb(0x14131a)};

ImVec4 hex_colour(uint32_t hex) { return imgui_colour_vec(rgb(hex)); }

// The accent at a fraction of full opacity, as a straight (unmultiplied)
// colour: ImGui blends straight alpha. The alpha is the premultiplied
// channel rule's: fraction * 255 + 0.5, truncated (64 light, 115 dark).
ImVec4 accent_at(Rgba8 accent, float fraction) {
    const float alpha = std::floor(std::clamp(255.0f * fraction + 0.5f, 0.0f, 255.0f));
    ImVec4 colour = imgui_colour_vec(accent);
    colour.w = alpha / 255.0f;
    return colour;
}

// Pixels per point of the theme last applied; FontScope sizes text with it.
float current_scale = 1.0f;

}  // namespace

const Palette& palette_for(bool dark) { return dark ? dark_palette : light_palette; }

ImVec4 imgui_colour_vec(Rgba8 colour) {
    return ImVec4(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
}

float text_style_points(TextStyle style) {
    switch (style) {
    case TextStyle::Heading: return 22.0f;
    case TextStyle::Body: return 14.5f;
    case TextStyle::Button: return 14.0f;
    case TextStyle::Small: return 12.0f;
    case TextStyle::Monospace: return 14.0f;
    }
    return 14.5f;
}

void apply_text_styles(ImGuiStyle& style, float scale) {
    style.ItemSpacing = ImVec2(8.0f * scale, 7.0f * scale);
    // ImGui has one padding for every framed widget and no minimum height:
    // the vertical padding grows so that a widget with body text is 26 high.
    const float min_height = 26.0f;
    style.FramePadding =
        ImVec2(10.0f * scale, std::max(5.0f, (min_height - text_style_points(TextStyle::Body)) / 2.0f) * scale);
}

// The visuals of the two themes as ImGui 1.86 can hold them. It has no
// window or popup shadows, no widget expansion on hover, no resize-corner
// size or clip margin, no hyperlink, code-background, warning or error
// colours and a one-pixel text cursor that blinks at its own rate; those
// entries of the look have no counterpart here. The widget states map to
// ImGui's button colours (inactive, hovered, active); text fields sit on the
// `inverse_text` fill.
ImGuiStyle theme_style(bool dark, float scale) {
    ImGuiStyle style;
    if (dark) ImGui::StyleColorsDark(&style);
    else ImGui::StyleColorsLight(&style);
    // ImGui's own sizes scale (and round down); the program's are set after,
    // exactly, in points times the scale.
    style.ScaleAllSizes(scale);
    const Palette& p = palette_for(dark);
    ImVec4* c = style.Colors;

    // Window (the About window and popups) and panels.
    style.WindowRounding = 10.0f * scale;
    style.WindowBorderSize = 1.0f * scale;
    style.PopupRounding = 6.0f * scale;
    style.PopupBorderSize = 1.0f * scale;
    style.ChildRounding = 0.0f;
    style.FrameRounding = 6.0f * scale;  // the inactive, hovered and active widget corners
    style.GrabRounding = 6.0f * scale;
    style.ScrollbarRounding = 6.0f * scale;
    style.TabRounding = 6.0f * scale;
    style.FrameBorderSize = 1.0f * scale;
    c[ImGuiCol_Text] = imgui_colour_vec(p.text);
    c[ImGuiCol_TextDisabled] = imgui_colour_vec(p.muted);
    c[ImGuiCol_WindowBg] = imgui_colour_vec(p.surface);
    c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_PopupBg] = imgui_colour_vec(p.surface);
    c[ImGuiCol_Border] = hex_colour(dark ? 0x3c3c3c : 0xbebebe);
    c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_TitleBg] = imgui_colour_vec(p.panel);
    c[ImGuiCol_TitleBgActive] = imgui_colour_vec(p.panel);
    c[ImGuiCol_TitleBgCollapsed] = imgui_colour_vec(p.panel);
    c[ImGuiCol_MenuBarBg] = imgui_colour_vec(p.panel);
    c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);

    // Widgets: text fields on the extreme background, buttons in the
    // inactive fill, hovered and pressed states as the table gives them.
    const ImVec4 inactive = hex_colour(dark ? 0x3c3c3c : 0xe6e6e6);
    const ImVec4 hovered = hex_colour(dark ? 0x464646 : 0xdcdcdc);
    const ImVec4 active = hex_colour(dark ? 0x373737 : 0xa5a5a5);
    c[ImGuiCol_FrameBg] = imgui_colour_vec(p.inverse_text);
    c[ImGuiCol_FrameBgHovered] = imgui_colour_vec(p.inverse_text);
    c[ImGuiCol_FrameBgActive] = imgui_colour_vec(p.inverse_text);
    c[ImGuiCol_Button] = inactive;
    c[ImGuiCol_ButtonHovered] = hovered;
    c[ImGuiCol_ButtonActive] = active;
    c[ImGuiCol_Header] = accent_at(p.accent, dark ? 0.45f : 0.25f);
    c[ImGuiCol_HeaderHovered] = hovered;
    c[ImGuiCol_HeaderActive] = active;
    c[ImGuiCol_ScrollbarGrab] = inactive;
    c[ImGuiCol_ScrollbarGrabHovered] = hovered;
    c[ImGuiCol_ScrollbarGrabActive] = active;
    c[ImGuiCol_CheckMark] = imgui_colour_vec(p.accent);
    c[ImGuiCol_SliderGrab] = inactive;
    c[ImGuiCol_SliderGrabActive] = active;
    c[ImGuiCol_Separator] = imgui_colour_vec(p.border);
    c[ImGuiCol_SeparatorHovered] = hovered;
    c[ImGuiCol_SeparatorActive] = active;
    c[ImGuiCol_ResizeGrip] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_TextSelectedBg] = accent_at(p.accent, dark ? 0.45f : 0.25f);
    c[ImGuiCol_NavHighlight] = imgui_colour_vec(p.accent);
    c[ImGuiCol_DragDropTarget] = imgui_colour_vec(p.accent);

    apply_text_styles(style, scale);
    return style;
}

void apply_theme(bool dark, float scale) {
    current_scale = scale > 0.0f && std::isfinite(scale) ? scale : 1.0f;
    ImGui::GetStyle() = theme_style(dark, current_scale);
    ImGuiIO& io = ImGui::GetIO();
    // Fonts are rasterised once at one size; widgets draw them scaled. The
    // sizes are known once the atlas is built (the renderer then uploads
    // the built atlas as it is).
    if (!io.Fonts->IsBuilt()) io.Fonts->Build();
    const auto size_font = [](std::string_view family, float points) {
        ImFont* font = family_font(family);
        if (font != nullptr && font->FontSize > 0.0f) font->Scale = points * current_scale / font->FontSize;
        return font;
    };
    io.FontDefault = size_font("sans", text_style_points(TextStyle::Body));
    size_font("mono", text_style_points(TextStyle::Monospace));
    size_font("bold", text_style_points(TextStyle::Heading));
}

float ui_scale() { return current_scale; }

FontScope::FontScope(std::string_view family, float points) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    saved_scale_ = window->FontWindowScale;
    ImFont* font = family_font(family);
    ImGui::PushFont(font);
    const float parent = window->ParentWindow != nullptr ? window->ParentWindow->FontWindowScale : 1.0f;
    const float base = font->FontSize * font->Scale * ImGui::GetIO().FontGlobalScale * parent;
    ImGui::SetWindowFontScale(base > 0.0f ? points * current_scale / base : 1.0f);
}

FontScope::FontScope(TextStyle style)
    : FontScope(style == TextStyle::Heading     ? "bold"
                : style == TextStyle::Monospace ? "mono"
                                                : "sans",
                text_style_points(style)) {}

FontScope::~FontScope() {
    ImGui::SetWindowFontScale(saved_scale_);
    ImGui::PopFont();
}

std::string section_caption(Rgba8 colour, std::string_view text) {
    std::string upper;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toUpper(icu::Locale::getRoot())
        .toUTF8String(upper);
    const FontScope font("bold", 11.5f);
    return fitted_label(colour, upper, std::max(0.0f, ImGui::GetContentRegionAvail().x));
}

}  // namespace velmora
