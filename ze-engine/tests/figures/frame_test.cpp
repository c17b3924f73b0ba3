/*
 * Checks the step that wraps a drawn body into a finished SVG figure and appends it to the
 * caller's list. Each test passes a suffix for the caption, a key, the list and an optional
 * content to `svg_frame`, then reads the stored slug, title, caption and markup. The list is the
 * shared state: its length gives the next figure its number and decides whether there is room for
 * it. The style sheet embedded in the markup is pinned separately, by size and by its ends.
 */
#include "figures/frame.h"

#include <gtest/gtest.h>

#include "figure_support.h"
#include "figures/texts.h"

namespace ze {
namespace {

FigureContent content(std::string title, std::string body, std::string caption) {
    return FigureContent{std::move(title), std::move(body), std::move(caption)};
}

TEST(FigureFrame, StyleSheetIsFixed) {
    // The sizes fit together: the last three rules take 52 + 52 + 38 = 142 characters, and 1,030 +
    // 142 = 1,172. A change to any rule has to be carried into these numbers.
    const std::string_view sheet = figure_style_sheet();
    // Thirty rules of 1,030 characters, then the two texts written on fills
    // and the ground of a legend over shaded bands.
    EXPECT_EQ(sheet.size(), 1172u);
    EXPECT_TRUE(sheet.starts_with(".zep-g{stroke:#8a879455;stroke-width:1}.zep-f{"));
    EXPECT_EQ(sheet.find(".zep-nt{"), 1030u);
    EXPECT_TRUE(sheet.ends_with(".zep-nt{fill:#000000;font-size:13px;font-weight:600}"
                                ".zep-ct{fill:#1d1b26;font-size:13px;font-weight:600}"
                                ".zep-lg{fill:#ffffff;fill-opacity:0.9}"));
    EXPECT_NE(sheet.find(".zep-c2,.zep-c3,.zep-c4{fill:none;stroke-width:2.4;"), std::string_view::npos);
}

TEST(FigureFrame, NumbersIdsAndDocument) {
    std::vector<Figure> figures;
    // The suffix starts with a blank because it is joined straight onto the caption. Title and
    // caption go in unescaped; the body is already markup.
    svg_frame(" Your inputs: a = 5.", "affine-cipher", figures,
              content("a < b & c", "<clipPath id=\"CLIPID\"><rect/></clipPath><g clip-path=\"url(#CLIPID)\"></g>",
                      "It's one."));
    ASSERT_EQ(figures.size(), 1u);
    const Figure& f = figures[0];
    EXPECT_EQ(f.slug, "affine-cipher-live-1");
    EXPECT_EQ(f.title, "a < b & c");
    EXPECT_EQ(f.caption, "It's one. Your inputs: a = 5.");
    // Key and number go into each id, so that figures with different keys or numbers on one page
    // don't share a clip path or title.
    EXPECT_EQ(f.svg,
              "<svg class=\"zep\" viewBox=\"0 0 520 340\" role=\"img\" aria-labelledby=\"zer-affine-cipher-1-t\" "
              "aria-describedby=\"zer-affine-cipher-1-d\" xmlns=\"http://www.w3.org/2000/svg\" font-family=\"system-ui, "
              "sans-serif\" font-size=\"12\" width=\"520\" height=\"340\"><style>" +
                  std::string(figure_style_sheet()) +
                  "</style><title id=\"zer-affine-cipher-1-t\">a &lt; b &amp; c</title><desc "
                  "id=\"zer-affine-cipher-1-d\">It's one. Your inputs: a = 5.</desc><clipPath "
                  "id=\"zer-affine-cipher-1-k\"><rect/></clipPath><g clip-path=\"url(#zer-affine-cipher-1-k)\"></g></svg>");
    EXPECT_EQ(figtest::svg_well_formed(f.svg), "");
}

TEST(FigureFrame, NoneIsDroppedAndFourIsTheMost) {
    std::vector<Figure> figures;
    svg_frame("", "k", figures, std::nullopt);
    EXPECT_TRUE(figures.empty());
    // Six calls leave four figures: the last two add nothing and replace nothing.
    for (int i = 0; i < 6; ++i) svg_frame("", "k", figures, content("t", "", "c"));
    ASSERT_EQ(figures.size(), 4u);
    EXPECT_EQ(figures[1].slug, "k-live-2");
    EXPECT_EQ(figures[3].slug, "k-live-4");
    EXPECT_EQ(figures[3].caption, "c");
}

// A user's text that holds the placeholder is not an id: it stays as typed.
TEST(FigureFrame, PlaceholderInUserTextStaysAsTyped) {
    std::vector<Figure> figures;
    // Escaping leaves `url(#CLIPID)` as it is, since it holds no markup character, so that text
    // alone can't mark a real reference.
    const std::string typed = xml_escape("CLIPID and id=\"CLIPID\" and url(#CLIPID)");
    svg_frame(" Your inputs: message = CLIPID.", "k", figures,
              content("CLIPID", "<text>" + typed + "</text><g clip-path=\"url(#CLIPID)\"/>", "About CLIPID."));
    ASSERT_EQ(figures.size(), 1u);
    const std::string& svg = figures[0].svg;
    EXPECT_NE(svg.find("<text>" + typed + "</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<title id=\"zer-k-1-t\">CLIPID</title>"), std::string::npos);
    EXPECT_NE(svg.find("About CLIPID. Your inputs: message = CLIPID.</desc>"), std::string::npos);
    EXPECT_NE(svg.find("clip-path=\"url(#zer-k-1-k)\""), std::string::npos);
    EXPECT_EQ(figtest::svg_well_formed(svg), "");
}

TEST(FigureFrame, ForbiddenCharactersLeaveWellFormedSvg) {
    std::vector<Figure> figures;
    // XML 1.0 forbids these control characters even when escaped. The z also ends the hex escape,
    // which would swallow a hex digit.
    svg_frame(" Your inputs: message = a\x01z.", "k", figures,
              content("t\x01", "<text>" + xml_escape("a\x01z") + "</text>", "c\x02"));
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(figtest::svg_well_formed(figures[0].svg), "");
    EXPECT_EQ(figures[0].caption, "c\x02 Your inputs: message = a\x01z.");  // the texts keep what was typed
}

}  // namespace
}  // namespace ze
