// Texts written on filled shapes of a figure must read against their fill
// in both themes: a contrast ratio of at least 4.5:1 (WCAG AA), computed
// from the figure style sheet as each theme draws it (the dark theme's
// recolouring applied) over the card the figure sits on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "core/rasterize.h"
#include "figures/frame.h"
#include "window/theme.h"

namespace velmora {
namespace {

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;  // 0..255 channels, alpha 0..1
};

int hex_digit(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// The fill of a class in a sheet: "#rrggbb" or "#rrggbbaa".
std::optional<Colour> class_fill(std::string_view sheet, std::string_view cls) {
    const std::string key = "." + std::string(cls) + "{";
    const size_t rule = sheet.find(key);
    if (rule == std::string_view::npos) return std::nullopt;
    const size_t fill = sheet.find("fill:#", rule);
    if (fill == std::string_view::npos || fill > sheet.find('}', rule)) return std::nullopt;
    const std::string_view hex = sheet.substr(fill + 6, 8);
    const auto byte = [&](size_t i) { return 16 * hex_digit(hex[i]) + hex_digit(hex[i + 1]); };
    Colour c{static_cast<double>(byte(0)), static_cast<double>(byte(2)), static_cast<double>(byte(4)), 1.0};
    const bool alpha = hex.size() == 8 && std::isxdigit(static_cast<unsigned char>(hex[6])) &&
                       std::isxdigit(static_cast<unsigned char>(hex[7]));
    if (alpha) c.a = byte(6) / 255.0;
    return c;
}

Colour over(const Colour& top, Rgba8 under) {
    return Colour{top.a * top.r + (1 - top.a) * under.r, top.a * top.g + (1 - top.a) * under.g,
                  top.a * top.b + (1 - top.a) * under.b, 1.0};
}

double luminance(const Colour& c) {
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(const Colour& a, const Colour& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(FigureContrast, TextsOnFillsReadInBothThemes) {
    struct Pair {
        const char* text;
        const char* fill;
    } pairs[] = {
        {"zep-nt", "zep-d4"},  // a node's name on a plain node
        {"zep-nt", "zep-d"},   // on a node the answer names
        {"zep-ct", "zep-b"},   // a truth-table cell that is true
        {"zep-ct", "zep-b4"},  // and one that is false
    };
    for (const bool dark : {false, true}) {
        const std::string light_sheet(ze::figure_style_sheet());
        const std::string sheet = dark ? dark_recolour("<style>" + light_sheet + "</style>") : light_sheet;
        const Rgba8 card = palette_for(dark).surface;
        for (const Pair& p : pairs) {
            const std::optional<Colour> text = class_fill(sheet, p.text);
            const std::optional<Colour> fill = class_fill(sheet, p.fill);
            ASSERT_TRUE(text && fill) << p.text << " " << p.fill;
            const double ratio = contrast(over(*text, card), over(*fill, card));
            EXPECT_GE(ratio, 4.5) << p.text << " on " << p.fill << (dark ? " (dark)" : " (light)");
        }
    }
}

// The band legend stands over the shaded bands and the narrow samples'
// marks (a band's colour at half strength); its grey words were hard to read
// there in the dark theme. On its ground they read about as well as the
// figure's texts on the bare card, over every band colour, in both themes.
TEST(FigureContrast, BandLegendReadsOverEveryBand) {
    const char* bands[] = {"zep-s", "zep-s2", "zep-s3", "zep-s4"};
    const char* marks[] = {"zep-d", "zep-d2", "zep-d3", "zep-d4"};
    for (const bool dark : {false, true}) {
        const std::string light_sheet(ze::figure_style_sheet());
        const std::string sheet = dark ? dark_recolour("<style>" + light_sheet + "</style>") : light_sheet;
        const Rgba8 card = palette_for(dark).surface;
        const std::optional<Colour> text = class_fill(sheet, "zep-lt");
        const std::optional<Colour> ground = class_fill(sheet, "zep-lg");
        ASSERT_TRUE(text && ground) << (dark ? "dark" : "light");
        Colour on_ground = *ground;
        const size_t opacity = sheet.find("fill-opacity:", sheet.find(".zep-lg{"));
        ASSERT_NE(opacity, std::string::npos);
        on_ground.a = std::stod(sheet.substr(opacity + 13));
        const double on_card = contrast(over(*text, card), over(Colour{0, 0, 0, 0}, card));
        for (size_t k = 0; k < 4; ++k) {
            std::optional<Colour> mark = class_fill(sheet, marks[k]);
            ASSERT_TRUE(mark && class_fill(sheet, bands[k]));
            mark->a = 0.5;
            for (const Colour& under : {*class_fill(sheet, bands[k]), *mark}) {
                const Colour shaded = over(under, card);
                const Rgba8 below{static_cast<uint8_t>(std::lround(shaded.r)), static_cast<uint8_t>(std::lround(shaded.g)),
                                  static_cast<uint8_t>(std::lround(shaded.b)), 255};
                const Colour behind = over(on_ground, below);
                EXPECT_GE(contrast(over(*text, card), behind), 0.9 * on_card)
                    << "over " << bands[k] << (under.a == 0.5 ? " (a narrow mark)" : "") << (dark ? " (dark)" : " (light)");
            }
        }
    }
}

// The colours that were readable stay: only the two text classes are new.
TEST(FigureContrast, EveryOtherColourIsKept) {
    const std::string_view sheet = ze::figure_style_sheet();
    const std::string_view kept = sheet.substr(0, sheet.find(".zep-nt{"));
    EXPECT_EQ(kept.size(), 1030u);
    EXPECT_TRUE(kept.ends_with(".zep-ht{fill:#7f7c8a}"));
    EXPECT_NE(kept.find(".zep-bt{fill:#7f7c8a;font-size:13px;font-weight:600}"), std::string_view::npos);
    EXPECT_NE(kept.find(".zep-d4{fill:#8a8794}"), std::string_view::npos);
    EXPECT_NE(kept.find(".zep-b{fill:#e0306f99}"), std::string_view::npos);
}

}  // namespace
}  // namespace velmora
