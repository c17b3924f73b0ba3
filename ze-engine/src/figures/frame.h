// The figure frame: a builder's content becomes one self-contained SVG
// document of 520 x 340 units with the figures' one style sheet.
//
// The first content of a request for "affine_cipher" gets the element id
// "zer-affine-cipher-1" and the slug "affine-cipher-live-1"; its clip path
// id "CLIPID" becomes "zer-affine-cipher-1-k", so figures shown on one page
// never share an id. A request holds at most four figures.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ze {

// What a figure builder returns: plain title and caption (not escaped) and
// an SVG fragment drawn in the 520 x 340 space.
struct FigureContent {
    std::string title;
    std::string body;
    std::string caption;
};

struct Figure {
    std::string slug;
    std::string title;
    std::string svg;
    std::string caption;  // the content's caption and the input note
};

inline constexpr size_t kMaxFigures = 4;

// The style sheet every figure document embeds.
std::string_view figure_style_sheet();

// Numbers and wraps `content` and appends it to `figures`; none, or any
// content once four figures exist, is dropped.
void svg_frame(std::string_view input_note, std::string_view figure_key, std::vector<Figure>& figures,
               std::optional<FigureContent> content);

}  // namespace ze
