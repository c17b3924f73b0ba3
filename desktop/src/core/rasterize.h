// Figure rasterising: an engine figure (a self-contained SVG document of
// 520 x 340 units with one style sheet) becomes straight RGBA pixels.
//
// Before librsvg reads the text, the coordinates are bounded so that no
// plotted value can make the drawing slow: shape attributes are clamped to
// a magnitude of 100000 and long straight paths are cut to a window 4000
// units around the figure. In the dark theme three greys are lightened.
//
// Fonts come only from our embedded DejaVu Sans, Sans Bold and Sans Mono:
// they are written once to the program's font cache directory and a
// fontconfig configuration holding only them is made current before the
// first figure, so no system font ever changes a figure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Straight (not premultiplied) RGBA pixels, rows top to bottom.
struct FigureImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;  // 4 * width * height bytes
};

// Bounds on the drawing.
inline constexpr double kFigureNumberClamp = 100000.0;
inline constexpr double kFigurePathClipThreshold = 3000.0;
inline constexpr uint32_t kFigurePixelLimit = 4096;

// The figure's pixels at `scale` pixels per SVG unit, in the dark or light
// theme; none for an empty text, text that is not XML or a document that is
// not SVG. Safe to call from several threads at once.
std::optional<FigureImage> rasterize_figure(std::string_view svg, bool dark, float scale);

// The steps of rasterize_figure, for tests.

// The text with its shape attributes' numbers clamped and long M/L paths
// clipped: "M0,0 L5000,10" -> "M0,0 L4520,9.04".
std::string bound_figure_coordinates(std::string_view svg);
// One attribute value with every number beyond 100000 replaced by
// +-100000 (or 0 when infinite): "123456" -> "100000"; "12em" stays.
std::string clamp_attribute_numbers(std::string_view value);
void clamp_number_token(std::string_view token, std::string& out);
// A path of absolute M and L commands as its visible part inside the window.
std::string clip_path_data(const std::vector<std::pair<char, std::vector<double>>>& commands);
// At most two decimals, trailing zeros dropped: 12.5, 3, 100, 0, -0.
std::string two_decimal_text(double x);
// The dark theme's colours (three greys lightened, the dark text of
// truth-table cells made light), replaced in the style sheet and in
// attribute values only (a text that mentions a colour keeps it).
std::string dark_recolour(std::string_view svg);
// Premultiplied BGRA (cairo's pixels on a little-endian machine) to
// straight RGBA, in place.
void unpremultiply_bgra(std::vector<uint8_t>& pixels);
// The pixel count along one side for a document length at a scale: at
// least 1, at most 4096.
uint32_t figure_pixel_side(float length, float scale);

// The fontconfig family a figure family and weight resolve to in our own
// configuration ("monospace" -> "DejaVu Sans Mono"); empty when no font
// matches. Installs the configuration if that has not happened yet.
std::string figure_font_for(std::string_view family, int css_weight);

}  // namespace velmora
