/*
 * Tests the road from a figure's SVG text to its pixels, first the pieces and then the whole. The
 * pieces are number text, the bounding of coordinates, the dark greys, the byte order and alpha of
 * pixels, the side lengths and the font files. The whole-figure tests mostly wrap a small body
 * with figure_svg, pass it to rasterize_figure and read the RGBA bytes back through pixel and
 * ink_columns. The font table installs the fonts before it asks for a face; the drawing tests call
 * rasterize_figure with no set-up of their own. The last tests compare threaded with serial
 * drawing and look for ink outside the canvas.
 */
#include "core/rasterize.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "core/compute.h"
#include "core/font_config.h"
#include "framework/lib.h"
#include "figures/frame.h"

namespace velmora {
namespace {

// A figure document as the engine frames it, around `body`.
std::string figure_svg(std::string_view body) {
    // The viewBox and the size agree, so at scale 1 one SVG unit is one pixel and tests can use
    // the same numbers for both. The body goes in as markup, unescaped, and takes its colours and
    // fonts from the sheet through its class names.
    return fmt::format(
        "<svg class=\"zep\" viewBox=\"0 0 520 340\" xmlns=\"http://www.w3.org/2000/svg\" "
        "font-family=\"system-ui, sans-serif\" font-size=\"12\" width=\"520\" height=\"340\"><style>{}</style>{}</svg>",
        ze::figure_style_sheet(), body);
}

// The channels are widened from bytes to int, so that EXPECT_NEAR can subtract them and a failure
// prints numbers rather than characters.
struct Rgba {
    int r, g, b, a;
};
Rgba pixel(const FigureImage& image, uint32_t x, uint32_t y) {
    // Rows follow each other from the top with four bytes a pixel and no padding: (260, 170) in an
    // image 520 wide starts at (170 * 520 + 260) * 4 = 354640. Nothing checks the range, so x and
    // y must lie inside the image.
    const size_t at = (static_cast<size_t>(y) * image.width + x) * 4;
    return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

// The columns that hold any ink, as [first, last]; none for a blank image.
std::optional<std::pair<uint32_t, uint32_t>> ink_columns(const FigureImage& image) {
    std::optional<std::pair<uint32_t, uint32_t>> span;
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x)
            if (pixel(image, x, y).a != 0) {
                // The first pixel with ink sets both ends. The scan goes row by row, so a lower
                // row may still start further left, which is why both ends are updated for each
                // pixel.
                if (!span) span = std::make_pair(x, x);
                span->first = std::min(span->first, x);
                span->second = std::max(span->second, x);
            }
    return span;
}

TEST(TwoDecimalText, Table) {
    // Two decimals are rounded first, then trailing zeros and a bare point are dropped: 100.004
    // gives "100.00" and then "100". The sign survives a rounding to zero, hence "-0". The double
    // nearest 0.105 lies just below it, so it rounds down to "0.10" and shows as "0.1".
    const std::pair<double, const char*> rows[] = {
        {12.5, "12.5"}, {3.0, "3"},       {100.004, "100"}, {0.001, "0"},   {-0.004, "-0"},
        {9.04, "9.04"}, {4520.0, "4520"}, {-100000, "-100000"}, {0.105, "0.1"}, {1e6, "1000000"},
    };
    for (const auto& [x, text] : rows) EXPECT_EQ(two_decimal_text(x), text) << x;
}

// The fixture was made by two_decimal_fixture.py with python3's '%.2f' on
// random doubles (fixed seed), stripped of trailing zeros and point.
TEST(TwoDecimalText, MatchesPythonOnRandomDoubles) {
    FILE* file = std::fopen(VELMORA_TEST_FIXTURES "/two_decimal.txt", "r");
    ASSERT_NE(file, nullptr);
    // fgets takes at most 255 characters at a time, so a fixture row has to fit with its newline.
    // The tail of a longer one would be read as a row of its own and stop at the tab check.
    char line[256];
    size_t rows = 0;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        std::string_view text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
        const size_t tab = text.find('\t');
        ASSERT_NE(tab, std::string_view::npos);
        // A row is the bit pattern of the double in hexadecimal, a tab and the expected text.
        // Copying the bits gives exactly the double the fixture was made from, with no decimal
        // parsing in between.
        const uint64_t bits = std::stoull(std::string(text.substr(0, tab)), nullptr, 16);
        double x = 0;
        std::memcpy(&x, &bits, sizeof x);
        EXPECT_EQ(two_decimal_text(x), text.substr(tab + 1)) << text;
        ++rows;
    }
    std::fclose(file);
    // A cut or empty fixture would otherwise pass without comparing anything.
    EXPECT_GE(rows, 1000u);
}

// Two limits show in the rows. Absolute path lines are clipped to a window whose x runs from -4000
// to 4520, keeping their slope: the line from 0,0 to 5000,10 meets x = 4520 at y = 10 * 4520 /
// 5000 = 9.04. Relative commands, point lists and attributes such as x, y and width are only
// clamped to plus or minus 100000. A path wholly outside becomes "M0,0", and 1e999, too large for
// a double, becomes 0.
TEST(BoundFigureCoordinates, Table) {
    struct Row {
        const char* in;
        const char* out;
    };
    const Row rows[] = {
        {"<path d=\"M0,0 L5000,10\"/>", "<path d=\"M0,0 L4520,9.04\"/>"},
        {"<path d=\"M-5000,170 L5000,170\"/>", "<path d=\"M-4000,170 L4520,170\"/>"},
        {"<path d=\"M5000,5000 L6000,6000\"/>", "<path d=\"M0,0\"/>"},
        {"<path d=\"M0 0 l 200000 0\"/>", "<path d=\"M0 0 l 100000 0\"/>"},
        // Inside plus or minus 3000 the path stays byte for byte, whatever its commands.
        {"<path d=\"M 1.50,2 C 3 4 5 6 7 8 Z\"/>", "<path d=\"M 1.50,2 C 3 4 5 6 7 8 Z\"/>"},
        {"<path d=\"M0,0 L10,10 5000\"/>", "<path d=\"M0,0 L10,10 5000\"/>"},  // odd count: numbers clamped, none above
        {"<path d=\"\"/>", "<path d=\"\"/>"},
        // A move of several pairs draws lines after the first.
        {"<path d=\"M0,0 5000,0\"/>", "<path d=\"M0,0 L4520,0\"/>"},
        // Re-entering the window moves first.
        {"<path d=\"M0,0 L5000,0 L5000,10 L0,10\"/>", "<path d=\"M0,0 L4520,0 M4520,10 L0,10\"/>"},
        {"<rect x=\"123456\" y=\"-2e6\" width=\"1e999\" height=\"12em\"/>",
         "<rect x=\"100000\" y=\"-100000\" width=\"0\" height=\"12em\"/>"},
        {"<rect x=\"123456.7\" stroke-width=\"123456\"/>", "<rect x=\"100000\" stroke-width=\"123456\"/>"},
        {"<rect\nx=\"123456\" y=\"5\"/>", "<rect\nx=\"123456\" y=\"5\"/>"},
        {"<polyline points=\"0,0 200000,-300000 1e-5,4\"/>", "<polyline points=\"0,0 100000,-100000 1e-5,4\"/>"},
        {"<text x=\"5\">x=\"999999\"</text>", "<text x=\"5\">x=\"999999\"</text>"},
        {"<rect x=\"100%\" y=\"7", "<rect x=\"100%\" y=\"7"},  // no closing quote: the rest unchanged
    };
    for (const Row& row : rows) EXPECT_EQ(bound_figure_coordinates(row.in), row.out) << row.in;
}

TEST(DarkRecolour, StyleSheetAndAttributesOnly) {
    // The same grey stands in the sheet, in attributes and in the words of a text, where it must
    // stay. Colours with two more digits for alpha keep them: "#8a879440" becomes "#a19eac40".
    const std::string svg =
        "<svg><style>.a{fill:#85828f}.g{stroke:#8a879455}</style><rect fill=\"#8a879440\" stroke=\"#7f7c8a\"/>"
        "<text class=\"a\">colour #85828f is grey</text></svg>";
    EXPECT_EQ(dark_recolour(svg),
              "<svg><style>.a{fill:#b4b1bf}.g{stroke:#a19eac55}</style><rect fill=\"#a19eac40\" stroke=\"#b9b6c4\"/>"
              "<text class=\"a\">colour #85828f is grey</text></svg>");
    // The engine's own sheet changes in all three greys.
    const std::string dark = dark_recolour(figure_svg(""));
    // The search is for the six digits alone, so it would also find a grey left behind with an
    // alpha suffix.
    EXPECT_EQ(dark.find("#85828f"), std::string::npos);
    EXPECT_EQ(dark.find("#7f7c8a"), std::string::npos);
    EXPECT_EQ(dark.find("#8a8794"), std::string::npos);
    EXPECT_NE(dark.find("#a19eac40"), std::string::npos);
}

TEST(Unpremultiply, Pixels) {
    // cairo's words as bytes on this little-endian machine: B, G, R, A.
    std::vector<uint8_t> pixels = {0, 0, 64, 128, 0, 0, 0, 0, 10, 20, 30, 255, 255, 255, 255, 1, 1, 1, 1, 3};
    unpremultiply_bgra(pixels);
    // Each colour is multiplied by 255 / alpha, rounded, and moved to R, G, B, A order. Red 64 at
    // alpha 128 gives 127.5 and so 128; 1 at alpha 3 gives 85. Alpha 0 stays all zero with no
    // division, alpha 255 only changes the order, and 255 at alpha 1 is held at 255.
    const std::vector<uint8_t> expected = {64 * 2, 0, 0, 128, 0, 0, 0, 0, 30, 20, 10, 255, 255, 255, 255, 1,
                                           85, 85, 85, 3};
    EXPECT_EQ(pixels, expected);
}

TEST(FigurePixelSide, Table) {
    // A side is the length times the scale, held between 1 and 4096. So 0.2 * 2 = 0.4 and the
    // negative length both give 1, and 1e30 * 1e30, which overflows a float to infinity, still
    // gives 4096.
    EXPECT_EQ(figure_pixel_side(520.0f, 2.0f), 1040u);
    EXPECT_EQ(figure_pixel_side(340.0f, 1.0f), 340u);
    EXPECT_EQ(figure_pixel_side(10000.0f, 1.0f), 4096u);
    EXPECT_EQ(figure_pixel_side(0.2f, 2.0f), 1u);
    EXPECT_EQ(figure_pixel_side(-5.0f, 2.0f), 1u);
    EXPECT_EQ(figure_pixel_side(1e30f, 1e30f), 4096u);
}

TEST(RasterizeFigure, SizesAndRefusals) {
    const std::optional<FigureImage> two = rasterize_figure(figure_svg(""), false, 2.0f);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->width, 1040u);
    EXPECT_EQ(two->height, 680u);
    EXPECT_EQ(two->rgba.size(), 1040u * 680u * 4u);
    EXPECT_EQ(pixel(*two, 5, 5).a, 0);  // nothing drawn: transparent black
    // Each side is held to its limit by itself: the width drops from 10000 to 4096 while the
    // height stays 10, so the proportions are not kept.
    const std::optional<FigureImage> wide = rasterize_figure(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10000\" height=\"10\" viewBox=\"0 0 10000 10\"/>", false,
        1.0f);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width, 4096u);
    EXPECT_EQ(wide->height, 10u);
    const std::optional<FigureImage> tiny = rasterize_figure(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0.2\" height=\"0.2\"/>", false, 2.0f);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->width, 1u);

    // Empty input, text that is not XML, a document cut inside a tag and a root other than svg
    // each give no image, rather than a blank one.
    EXPECT_FALSE(rasterize_figure("", false, 1.0f));
    EXPECT_FALSE(rasterize_figure("not xml at all", false, 1.0f));
    EXPECT_FALSE(rasterize_figure("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect", false, 1.0f));
    EXPECT_FALSE(rasterize_figure("<html><body/></html>", false, 1.0f));
}

TEST(RasterizeFigure, ColoursKeepTheirAlpha) {
    const std::optional<FigureImage> image =
        rasterize_figure(figure_svg("<rect class=\"zep-b\" x=\"0\" y=\"0\" width=\"520\" height=\"340\"/>"), false, 1.0f);
    ASSERT_TRUE(image);
    const Rgba p = pixel(*image, 260, 170);
    // The fill is 60 % opaque (153 / 255), and eight-bit premultiplied storage loses a little: red
    // 224 is held as 134, which comes back as 134 * 255 / 153 = 223.3. Hence the tolerance of 1.
    EXPECT_NEAR(p.r, 224, 1);
    EXPECT_NEAR(p.g, 48, 1);
    EXPECT_NEAR(p.b, 111, 1);
    EXPECT_NEAR(p.a, 153, 1);
}

TEST(RasterizeFigure, DarkThemeLightensTheGreys) {
    const std::string svg = figure_svg("<rect class=\"zep-d4\" x=\"0\" y=\"0\" width=\"520\" height=\"340\"/>");
    const std::optional<FigureImage> light = rasterize_figure(svg, false, 1.0f);
    const std::optional<FigureImage> dark = rasterize_figure(svg, true, 1.0f);
    ASSERT_TRUE(light && dark);
    const Rgba l = pixel(*light, 10, 10), d = pixel(*dark, 10, 10);
    // This fill is opaque, so nothing is lost to premultiplying and the colours can be compared
    // exactly.
    EXPECT_EQ((std::array<int, 4>{l.r, l.g, l.b, l.a}), (std::array<int, 4>{0x8a, 0x87, 0x94, 255}));
    EXPECT_EQ((std::array<int, 4>{d.r, d.g, d.b, d.a}), (std::array<int, 4>{0xa1, 0x9e, 0xac, 255}));
}

TEST(RasterizeFigure, SheetBeatsFontSizeAttributes) {
    // The sheet's 13px wins over a font-size attribute on "zep-bt" and
    // "zep-lt" texts, so both draw as wide as without the attribute.
    for (const char* cls : {"zep-bt", "zep-lt"}) {
        const auto width = [&](std::string_view attribute) {
            const std::optional<FigureImage> image = rasterize_figure(
                figure_svg(fmt::format("<text class=\"{}\" x=\"10\" y=\"100\"{}>MMMMMMMM</text>", cls, attribute)),
                false, 1.0f);
            // ASSERT_TRUE returns void and cannot stand in a lambda that returns a value, so a
            // failure is recorded here and the width falls back to 0.
            EXPECT_TRUE(image);
            const auto span = image ? ink_columns(*image) : std::nullopt;
            EXPECT_TRUE(span) << cls;
            return span ? span->second - span->first : 0u;
        };
        const uint32_t plain = width("");
        // Without this bound two blank drawings, both of width 0, would count as equal.
        EXPECT_GT(plain, 60u) << cls;
        EXPECT_EQ(width(" font-size=\"40\""), plain) << cls;
    }
}

TEST(FigureFonts, FamilyTable) {
    ASSERT_TRUE(install_figure_fonts());
    struct Row {
        const char* family;
        int weight;
        const char* face;
    };
    // A family that is not known, and even a serif one, falls back to DejaVu Sans. The monospace
    // names lead to DejaVu Sans Mono, and weight 600 already selects the bold face.
    const Row rows[] = {
        {"sans-serif", 400, "DejaVu Sans"},
        {"system-ui, sans-serif", 400, "DejaVu Sans"},
        {"serif", 400, "DejaVu Sans"},
        {"Times New Roman", 400, "DejaVu Sans"},
        {"no such family", 400, "DejaVu Sans"},
        {"monospace", 400, "DejaVu Sans Mono"},
        {"ui-monospace,Menlo,Consolas,monospace", 400, "DejaVu Sans Mono"},
        {"Menlo", 400, "DejaVu Sans Mono"},
        {"Consolas", 400, "DejaVu Sans Mono"},
        {"system-ui, sans-serif", 600, "DejaVu Sans Bold"},
        {"sans-serif", 700, "DejaVu Sans Bold"},
    };
    for (const Row& row : rows) EXPECT_EQ(figure_font_for(row.family, row.weight), row.face) << row.family;
}

TEST(FigureFonts, FilesArePutOnceAndKept) {
    char pattern[] = "/tmp/velmora-font-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // mkdtemp writes the final name into the pattern itself, so the copy has to be taken after the
    // call.
    const std::string dir = pattern;
    const unsigned char bytes[] = {1, 2, 3, 4};
    ASSERT_TRUE(put_font_file(dir, "a.ttf", Bytes(bytes)));
    struct stat first {};
    ASSERT_EQ(stat((dir + "/a.ttf").c_str(), &first), 0);
    EXPECT_EQ(first.st_size, 4);
    // The same bytes again leave the file alone; other bytes replace it.
    ASSERT_TRUE(put_font_file(dir, "a.ttf", Bytes(bytes)));
    struct stat again {};
    ASSERT_EQ(stat((dir + "/a.ttf").c_str(), &again), 0);
    // An unchanged inode shows that no new file was moved into the place of the old one.
    EXPECT_EQ(again.st_ino, first.st_ino);
    ASSERT_TRUE(put_font_file(dir, "a.ttf", Bytes(bytes, 2)));
    ASSERT_EQ(stat((dir + "/a.ttf").c_str(), &again), 0);
    EXPECT_EQ(again.st_size, 2);
    std::remove((dir + "/a.ttf").c_str());
    // rmdir removes only an empty directory, so the file has to go first.
    rmdir(dir.c_str());
}

TEST(RasterizeFigure, ThreadsMatchASerialRun) {
    std::vector<std::string> svgs;
    // The eight figures differ in class, position, text and theme, so a result mixed up between
    // threads would show. The path runs to x = 9000, past the 4520 where long lines are clipped,
    // so the drawings include one.
    for (int i = 0; i < 8; ++i)
        svgs.push_back(figure_svg(fmt::format(
            "<rect class=\"zep-b{}\" x=\"{}\" y=\"40\" width=\"200\" height=\"120\"/><path class=\"zep-c\" "
            "d=\"M0,0 L9000,{}\"/><text class=\"zep-t\" x=\"96\" y=\"300\">figure {} text</text>"
            "<text class=\"zep-l\" x=\"96\" y=\"320\">Label {}</text>",
            i % 3 == 0 ? "" : std::to_string(i % 3 + 1), 10 + i * 20, 100 + i * 10, i, i)));
    const auto dark = [](size_t i) { return i % 2 == 1; };
    std::vector<std::optional<FigureImage>> serial;
    for (size_t i = 0; i < svgs.size(); ++i) serial.push_back(rasterize_figure(svgs[i], dark(i), 2.0f));
    // The vector has its full size before a thread starts. Each thread writes only its own
    // element, so no lock is needed and no element moves.
    std::vector<std::optional<FigureImage>> parallel(svgs.size());
    {
        std::vector<std::thread> threads;
        // The index is captured by value, because the loop changes its own i while the threads
        // run.
        for (size_t i = 0; i < svgs.size(); ++i)
            threads.emplace_back([&, i] { parallel[i] = rasterize_figure(svgs[i], dark(i), 2.0f); });
        for (std::thread& t : threads) t.join();
    }
    for (size_t i = 0; i < svgs.size(); ++i) {
        ASSERT_TRUE(serial[i] && parallel[i]) << i;
        EXPECT_TRUE(serial[i]->rgba == parallel[i]->rgba) << i;
    }
}

// Network names written right to left (Arabic, Hebrew) and left to right,
// of every length from 1 to 64 characters, on a ring, a star and a path,
// drawn by the fonts: no ink reaches past the figure's canvas. Cut Arabic
// names reached about 2 units past the left edge: their letters were
// measured at the usual advance, which falls short of the wide ones
// ("س", "ب") in the forms their neighbours give them. The document is
// drawn with 40 units of room on every side, so that ink past the canvas
// shows.
const ze::Model& engine_model() { return dm::get_model(); }

TEST(RasterizeFigure, NamesInEveryDirectionOfWritingStayOnTheCanvas) {
    static const std::vector<std::vector<std::string>> scripts = {
        {"س", "ش", "ب", "ت", "ص", "ف", "م", "ل"},  // Arabic: the wide ones and more
        {"ا", "ع", "ج", "ه", "ي", "ق", "ك", "ن"},  // Arabic: narrower ones
        {"א", "ש", "מ", "ם", "צ", "ט", "ס", "ל"},  // Hebrew
        {"W", "M", "m", "w", "_", "a", "e", "o"}};
    // The seed is fixed and the standard defines the numbers of mt19937, so each run draws the
    // same names. The remainder is used in place of a standard distribution, whose results may
    // differ between libraries.
    std::mt19937 draw(20261217);
    const auto below = [&](size_t n) { return static_cast<size_t>(draw() % n); };
    size_t figures = 0;
    std::string faults;
    for (size_t length = 1; length <= 64; length += 3) {
        for (size_t shape = 0; shape < 3; ++shape) {
            // Lengths go up in steps of 3 and there are four scripts, so each shape meets every
            // script in turn: shape 0 takes scripts 1, 0, 3, 2 and so on.
            const std::vector<std::string>& letters = scripts[(length + shape) % scripts.size()];
            // From 3 to 12 nodes. With only two, the edge that closes the ring would repeat the
            // first one.
            const size_t n = 3 + below(10);
            std::vector<std::string> names;
            for (size_t i = 0; i < n; ++i) {
                std::string name;
                for (size_t k = 0; k < length; ++k) name += letters[below(letters.size())];
                // Random letters can repeat, above all at length 1, so the index is added to keep
                // the nodes distinct. A name is therefore one or two characters longer than
                // length.
                names.push_back(name + std::to_string(i));
            }
            std::string edges;
            for (size_t i = 1; i < n; ++i) {
                // Shape 0 links each node to the one before it and is closed into a ring below.
                // Shape 1 links all to node 0. Shape 2 links node i to (i - 1) / 2, a binary tree:
                // 1 and 2 hang from 0, 3 and 4 from 1.
                const size_t from = shape == 0 ? i - 1 : shape == 1 ? 0 : (i - 1) / 2;
                edges += (edges.empty() ? "" : ", ") + names[from] + "-" + names[i];
            }
            if (shape == 0) edges += ", " + names[n - 1] + "-" + names[0];
            const std::string request = fmt::format(R"({{"key": "graph_degrees", "inputs": {{"edges": "{}"}}}})", edges);
            for (const RenderedFigure& f : figures_for_request(&engine_model, request, false, 1.0f)) {
                std::string svg = f.svg;
                const std::string frame = "viewBox=\"0 0 520 340\"";
                const size_t at = svg.find(frame);
                ASSERT_NE(at, std::string::npos);
                // The box grows by 40 on each side, 520 + 80 = 600 and 340 + 80 = 420, and the
                // size grows with it, so a unit stays a pixel. The canvas now covers columns 40 to
                // 559 and rows 40 to 379.
                svg.replace(at, frame.size(), "viewBox=\"-40 -40 600 420\"");
                svg.replace(svg.find("width=\"520\""), 11, "width=\"600\"");
                svg.replace(svg.find("height=\"340\""), 12, "height=\"420\"");
                const std::optional<FigureImage> image = rasterize_figure(svg, false, 1.0f);
                ASSERT_TRUE(image);
                ++figures;
                // top starts below the last row and bottom at the first, so any ink replaces them.
                // A blank image would leave them meaningless, but the check on columns stops the
                // test before they are used.
                uint32_t top = image->height, bottom = 0;
                for (uint32_t y = 0; y < image->height; ++y)
                    for (uint32_t x = 0; x < image->width; ++x)
                        if (pixel(*image, x, y).a != 0) {
                            top = std::min(top, y);
                            bottom = std::max(bottom, y);
                        }
                const std::optional<std::pair<uint32_t, uint32_t>> columns = ink_columns(*image);
                ASSERT_TRUE(columns);
                // Pixels count from 0, so column 560 and row 380 are the first ones outside. Any
                // alpha above 0 counts as ink, even the faint edge of a letter.
                if (columns->first < 40 || columns->second >= 560 || top < 40 || bottom >= 380)
                    faults += fmt::format("\n  ink over x {} to {}, y {} to {} (canvas 40 to 560, 40 to 380): {}",
                                          columns->first, columns->second, top, bottom, edges.substr(0, 120));
            }
        }
    }
    // There are 22 lengths and 3 shapes, so 66 requests. The bound keeps the test from passing
    // when hardly any of them yields a figure.
    EXPECT_GT(figures, 60u);
    EXPECT_EQ(faults, "") << "of " << figures << " figures";
}

}  // namespace
}  // namespace velmora
