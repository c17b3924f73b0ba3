#include "figures/axes.h"
#include "figures/charts.h"
#include "figures/texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <regex>
#include <thread>

#include "base/numtext.h"
#include "figure_support.h"
#include "figures/chart_frame_support.h"
#include "figures/text_boxes_support.h"
#include "figures/frame.h"
#include "figures/truthdraw.h"

namespace ze {
namespace {

size_t count_of(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// A body inside a frame parses as XML.
void expect_body_well_formed(const std::string& body) {
    std::vector<Figure> figures;
    svg_frame("", "t", figures, FigureContent{"t", body, "c"});
    EXPECT_EQ(figtest::svg_well_formed(figures[0].svg), "") << body;
}

// The width of a marker label of `chars` letters as drawn.
double label_of(size_t chars) { return marker_label_width(std::string(chars, 'x')); }

PlotAxis whole(PlotAxis a) {
    a.whole = true;
    return a;
}

TEST(PlotAxes, Ticks) {
    struct Row {
        PlotAxis axis;
        std::vector<double> ticks;
    } rows[] = {
        {x_axis(0, 10), {0, 2, 4, 6, 8, 10}},
        {x_axis(0, 1), {0, 0.2, 0.4, 0.6000000000000001, 0.8, 1}},
        {x_axis(-1, 1), {-1, -0.5, 0, 0.5, 1}},
        {x_axis(3, 3), {3}},
        {x_axis(1, 1000, true), {1, 10, 100, 1000}},
        {x_axis(1, 1e6, true), {1, 100, 10000, 1e6}},
        {x_axis(2, 8, true), {4}},
        // An axis of whole numbers only: whole ticks, at least 1 apart.
        {whole(x_axis(1.8, 3.6)), {2, 3}},
        {whole(y_axis(-1.12, 1.12)), {-1, 0, 1}},
        {whole(y_axis(348511.94, 348513.06)), {348512, 348513}},
        {whole(x_axis(0, 10)), {0, 2, 4, 6, 8, 10}},
        {whole(x_axis(0.05, 5e6, true)), {1, 100, 10000, 1e6}},
        {whole(x_axis(2, 3, true)), {2}},
    };
    for (const Row& r : rows) {
        const std::vector<double> t = nice_ticks(r.axis);
        EXPECT_EQ(t.size(), r.ticks.size()) << r.axis.lo << ".." << r.axis.hi;
        if (t.size() != r.ticks.size()) continue;
        for (size_t i = 0; i < t.size(); ++i) EXPECT_DOUBLE_EQ(t[i], r.ticks[i]);
    }
    // Accumulated steps near zero are exactly zero, never -0 or 1e-17.
    for (double t : nice_ticks(x_axis(-0.3, 0.3))) EXPECT_FALSE(t != 0 && std::fabs(t) < 1e-12) << t;
    std::string body;
    draw_axes(body, x_axis(-0.3, 0.3), std::nullopt, "", "", "");
    EXPECT_NE(body.find(">0</text>"), std::string::npos);
    EXPECT_EQ(body.find("e-17"), std::string::npos);
}

TEST(PlotAxes, AxesFrameAndLabels) {
    std::string body;
    draw_axes(body, std::nullopt, std::nullopt, "", "", "");
    EXPECT_EQ(body, "<rect class=\"zep-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>");
    body.clear();
    draw_axes(body, x_axis(0, 10), y_axis(0, 1), std::string(58, 'a') + " " + std::string(11, 'b'), "y", "n = 5");
    // The x tick "0" at the plot's left end stands 2 units clear of the y
    // tick "0" beside it: its row a unit lower than 298.
    EXPECT_TRUE(body.starts_with("<line class=\"zep-g\" x1=\"96.0\" y1=\"44\" x2=\"96.0\" y2=\"278\"/><text class=\"zep-t\" "
                                 "x=\"96.0\" y=\"299\" text-anchor=\"middle\">0</text>"))
        << body.substr(0, 200);
    EXPECT_NE(body.find("<line class=\"zep-g\" x1=\"96\" y1=\"278.0\" x2=\"504\" y2=\"278.0\"/><text class=\"zep-t\" "
                        "x=\"90\" y=\"283.0\" text-anchor=\"end\">0</text>"),
              std::string::npos);
    // 70 characters are too wide for the figure even at the least size: cut
    // to the room at that size, never to a count of characters.
    const std::string long_title = std::string(58, 'a') + " " + std::string(11, 'b');
    EXPECT_NE(body.find(" style=\"font-size:12.3px\">" + fit_text(long_title, 436, kLeastTextSize, TextFace::Bold) +
                        "</text>"),
              std::string::npos)
        << body;
    EXPECT_GT(fit_text(long_title, 436, kLeastTextSize, TextFace::Bold).size(), 40u);
    EXPECT_NE(body.find("transform=\"translate(16,161.0) rotate(-90)\""), std::string::npos);
    EXPECT_TRUE(body.ends_with("<text class=\"zep-mt\" x=\"96\" y=\"20\">n = 5</text>"));
    // A title wider than the room right of its centre at 300 is set smaller,
    // by its width in the bold face, rather than clipped by the figure's edge.
    // An index counts at the size it is drawn, lowered.
    for (const auto& [title, size] : std::vector<std::pair<std::string, double>>{
             {"The second number in the moduli mᵢ (each at least 1)", 14.4},
             {std::string(47, 'a'), 13.7},
             {std::string(40, 'a'), 15}}) {
        body.clear();
        draw_axes(body, x_axis(0, 10), y_axis(0, 1), title, "y", "");
        const std::string style = size < 15 ? " style=\"font-size:" + fixed_text(size, 1) + "px\">" : ">";
        EXPECT_NE(body.find("text-anchor=\"middle\"" + style + text_markup(title, size) + "</text>"), std::string::npos)
            << body;
    }
    // The turned y title has the figure's height but 20 at each end: a
    // meaning of 34 characters stays whole ("...", by a count, cut it).
    body.clear();
    draw_axes(body, std::nullopt, y_axis(0, 1), "", "The repeating block (it ends with 2a₀)", "");
    EXPECT_NE(body.find("style=\"font-size:13.9px\">The repeating block (it ends with 2a<tspan baseline-shift=\"-2.8\" "
                        "style=\"font-size:12.3px\">0</tspan>)</text>"),
              std::string::npos)
        << body;
    // A y title that one line cannot hold even at 11 px takes two, parted
    // at a blank outside brackets where the longer line is shortest, both
    // whole; the tick labels then start right of the second line. Only what
    // two lines cannot hold is cut.
    body.clear();
    draw_axes(body, std::nullopt, y_axis(0, 1e9), "", "Smallest non-negative solution (none when there is no solution)", "");
    EXPECT_EQ(count_of(body, "rotate(-90)"), 2u) << body;
    EXPECT_NE(body.find("translate(12,161.0) rotate(-90)\" text-anchor=\"middle\">Smallest non-negative solution</text>"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("translate(29.25,161.0) rotate(-90)\" text-anchor=\"middle\">(none when there is no solution)</text>"),
              std::string::npos)
        << body;
    // The tick labels of seven characters end at x 90 and start past the
    // second line's descent and a gap (x 35.85): set smaller, the exponent
    // raised at the least size.
    EXPECT_NE(body.find("text-anchor=\"end\" style=\"font-size:13.6px\">2 × 10<tspan baseline-shift=\"5.4\" "
                        "style=\"font-family:system-ui,sans-serif;font-size:12.3px\">8</tspan></text>"),
              std::string::npos)
        << body;
    EXPECT_EQ(body.find("..."), std::string::npos) << body;
    for (const std::string& words : {std::string(400, 'w'), std::string(200, 'w') + " " + std::string(200, 'w')}) {
        body.clear();
        draw_axes(body, std::nullopt, y_axis(0, 1), "", words, "");
        EXPECT_EQ(count_of(body, "rotate(-90)"), 1u);
        EXPECT_NE(body.find("...</text>"), std::string::npos);
    }
}

TEST(PlotAxes, PolylinePath) {
    const PlotAxis x = x_axis(0, 1), y = y_axis(0, 1);
    EXPECT_EQ(polyline_path({std::make_pair(0.0, 0.0), std::make_pair(1.0, 1.0)}, x, y), "M96.0,278.0 L504.0,44.0");
    EXPECT_EQ(polyline_path({std::nullopt}, x, y), "");
    EXPECT_EQ(polyline_path({std::make_pair(0.0, 0.0), std::nullopt, std::make_pair(1.0, 1.0)}, x, y),
              "M96.0,278.0 M504.0,44.0");
    // Opposite signs far apart start a new subpath; close together they join.
    const PlotAxis wide = y_axis(-1, 1);      // 1 and -1 lie 234 px apart
    const PlotAxis narrow = y_axis(-2.34, 2.34);  // 100 px apart
    EXPECT_EQ(polyline_path({std::make_pair(0.0, 1.0), std::make_pair(1.0, -1.0)}, x, wide), "M96.0,44.0 M504.0,278.0");
    EXPECT_EQ(polyline_path({std::make_pair(0.0, 1.0), std::make_pair(1.0, -1.0)}, x, narrow),
              "M96.0,111.0 L504.0,211.0");
}

TEST(PlotAxes, Legend) {
    std::string body;
    draw_legend(body, {{"a", "zep-b"}, {"bb", "zep-b2"}, {"", "zep-b3"}, {"c", "zep-b4"}, {"d", "zep-b"}, {"e", "zep-b2"}});
    EXPECT_EQ(count_of(body, "<rect"), 4u);
    EXPECT_EQ(body.find(">a</text>"), std::string::npos);
    // "e" is 8 units wide in the 13 px sans: 504 - 8 - 22.
    EXPECT_TRUE(body.starts_with("<rect class=\"zep-b2\" x=\"474.0\" y=\"28\" width=\"12\" height=\"10\"/><text "
                                 "class=\"zep-lt\" x=\"490.0\" y=\"37\">e</text>"));
    // Four long names share the plot's width: none runs past the figure's
    // left edge, and each is cut only to its share.
    body.clear();
    const std::string long_name = "the number of spanning trees of the graph";
    draw_legend(body, {{long_name + " a", "zep-b"}, {long_name + " b", "zep-b2"}, {long_name + " c", "zep-b3"},
                       {long_name + " d", "zep-b4"}});
    const size_t first_x = body.find(" x=\"") + 4;
    EXPECT_GE(std::stod(body.substr(first_x)), 96.0) << body;
    // They part only at their ends, so each shows its end.
    EXPECT_EQ(count_of(body, ">..</text>"), 0u);
    for (const char* end : {"graph a</text>", "graph b</text>", "graph c</text>", "graph d</text>"})
        EXPECT_NE(body.find(end), std::string::npos) << body;
}

// Category and value labels of bars never run into each other or off the
// figure: labels too wide for their slots take two rows, value labels too
// wide to stand level are turned, and every number stays whole.
TEST(BarChart, LabelsStackedTurnedAndWhole) {
    const std::vector<std::string> twelve = {"abcdefghijkl", "klmnopqrstuv", "mnopqrstuvwx", "wxyzabcdefgh",
                                             "yzabcdefghij"};
    const std::string stacked = bar_chart_body(twelve, {BarSeries{"", {1.0, 1.0, 2.0, 2.0, 3.0}}}, {}, "Entry", "", "");
    for (const std::string& name : twelve) EXPECT_NE(stacked.find(">" + name + "</text>"), std::string::npos) << name;
    EXPECT_EQ(count_of(stacked, " y=\"296\" text-anchor=\"middle\">"), 3u);
    EXPECT_EQ(count_of(stacked, " y=\"311\" text-anchor=\"middle\">"), 2u);
    EXPECT_NE(stacked.find("<text class=\"zep-l\" x=\"300.0\" y=\"331\""), std::string::npos);
    // Short labels keep one row and the title its place.
    const std::string level = bar_chart_body({"a", "b"}, {BarSeries{"", {1.0, 2.0}}}, {}, "Entry", "", "");
    EXPECT_EQ(count_of(level, " y=\"298\" text-anchor=\"middle\">"), 2u);
    EXPECT_NE(level.find(" y=\"326\" text-anchor=\"middle\">Entry<"), std::string::npos);
    // One bar in the whole plot: its long name whole.
    EXPECT_NE(bar_chart_body({"cyclomatic_number"}, {BarSeries{"", {66.0}}}, {}, "", "", "").find(">cyclomatic_number<"),
              std::string::npos);

    // Eight divisors up to 115 611 187 070: the four long ones turned, all
    // the labels turned alike, and none cut.
    const std::vector<double> divisors = {1, 2, 5, 10, 11561118707, 23122237414, 57805593535, 115611187070};
    BarSeries d{"", {}};
    for (const double x : divisors) d.values.emplace_back(x);
    const std::string turned = bar_chart_body({"1", "2", "3", "4", "5", "6", "7", "8"}, {d}, {}, "", "", "");
    EXPECT_EQ(count_of(turned, "rotate(-90)\" text-anchor="), 8u);
    EXPECT_NE(turned.find(">115\u2009611\u2009187\u2009070</text>"), std::string::npos);
    // Labels that fit level stay level.
    const std::string plain = bar_chart_body({"a", "b"}, {BarSeries{"", {3.0, 4.0}}}, {}, "", "", "");
    EXPECT_EQ(plain.find("rotate(-90)\" text-anchor=\"st"), std::string::npos);
    EXPECT_NE(plain.find("<text class=\"zep-bt\" x="), std::string::npos);
    // A long negative value hangs inside its bar, in the text class of fills.
    const std::string negative =
        bar_chart_body({"gcd", "y", "y_min"}, {BarSeries{"", {2.0, -108695652173913.0, -108695652173913.0}}}, {}, "", "", "");
    EXPECT_EQ(count_of(negative, "<text class=\"zep-ct\" transform="), 2u);
}

TEST(BarChart, Edges) {
    EXPECT_EQ(bar_chart_body({}, {{"s", {1.0}}}, {}, "", "", ""), "");
    EXPECT_EQ(bar_chart_body({"a"}, {{"s", {std::nullopt}}}, {}, "", "", ""), "");

    const std::string zeros = bar_chart_body({"a", "b"}, {{"", {0.0, 0.0}}}, {}, "", "", "");
    EXPECT_NE(zeros.find("height=\"0.5\""), std::string::npos);  // axis -1.12 .. 1.12
    EXPECT_NE(zeros.find(">-1</text>"), std::string::npos);

    const std::string one = bar_chart_body({"a"}, {{"", {5.0}}}, {}, "", "", "");
    EXPECT_NE(one.find("<rect class=\"zep-b\" x=\"270.0\" "), std::string::npos);
    EXPECT_NE(one.find("width=\"59.0\""), std::string::npos);

    const std::string log = bar_chart_body({"a", "b"}, {{"", {1.0, 100000.0}}}, {}, "", "", "");
    EXPECT_NE(log.find(">10</text>"), std::string::npos);  // a log grid: a tick per decade
    const std::string linear = bar_chart_body({"a", "b"}, {{"", {1.0, 10000.0}}}, {}, "", "", "");
    EXPECT_NE(linear.find(">0</text>"), std::string::npos);
    EXPECT_EQ(linear.find(">10</text>"), std::string::npos);

    // Highlights with one series: accent for the highlighted bar, grey otherwise.
    const std::string hl = bar_chart_body({"a", "b"}, {{"", {1.0, 2.0}}}, {1}, "", "", "");
    EXPECT_EQ(count_of(hl, "class=\"zep-b4\""), 1u);
    EXPECT_EQ(count_of(hl, "class=\"zep-b\""), 1u);
    const std::string two = bar_chart_body({"a", "b"}, {{"x", {1.0, 2.0}}, {"y", {3.0, 4.0}}}, {1}, "", "", "");
    EXPECT_EQ(count_of(two, "class=\"zep-b2\""), 3u);  // two bars and the legend swatch

    // Value labels while k x n <= 16; category labels thin out past 14 categories.
    std::vector<std::string> cats(15, "cat");
    const std::string many = bar_chart_body(cats, {{"", std::vector<std::optional<double>>(15, 1.0)}}, {}, "", "", "");
    EXPECT_EQ(count_of(many, "class=\"zep-bt\""), 15u);
    EXPECT_EQ(count_of(many, ">cat</text>"), 8u);
    std::vector<std::string> cats17(17, "c");
    const std::string more = bar_chart_body(cats17, {{"", std::vector<std::optional<double>>(17, 1.0)}}, {}, "", "", "");
    EXPECT_EQ(count_of(more, "class=\"zep-bt\""), 0u);
    const std::string neg = bar_chart_body({"a", "b"}, {{"", {-2.0, 4.0}}}, {}, "", "", "");
    expect_body_well_formed(neg);

    // Whole values: whole ticks only, written as whole numbers are.
    const std::string counts = bar_chart_body({"a", "b"}, {{"", {1.0, 2.0}}}, {}, "", "", "");
    EXPECT_EQ(counts.find(".5</text>"), std::string::npos);
    EXPECT_NE(counts.find(">2</text>"), std::string::npos);
    // Two different names under two different labels.
    const std::string named =
        bar_chart_body({"divisible_by_any", "divisible_by_none"}, {{"", {543.0, 457.0}}}, {}, "", "", "");
    EXPECT_NE(named.find(">divisible_by_any</text>"), std::string::npos) << named;
    EXPECT_NE(named.find(">divisible_by_none</text>"), std::string::npos) << named;
}

TEST(LineChart, Edges) {
    const std::string empty = line_chart_body({}, {}, 0, 10, "x", "y", std::nullopt, "", "", false, false);
    EXPECT_EQ(empty.find("<clipPath"), std::string::npos);
    const std::string marker_only =
        line_chart_body({}, {}, 0, 10, "x", "y", std::make_pair(5.0, std::nan("")), "m", "", false, false);
    EXPECT_NE(marker_only.find("<line class=\"zep-k\" x1=\"300.0\" y1=\"44\" x2=\"300.0\" y2=\"278\"/>"), std::string::npos);

    LineSeries twelve{"s", {}}, thirteen{"t", {}};
    for (int i = 0; i < 12; ++i) twelve.points.push_back(std::make_pair(double(i), double(i)));
    thirteen.points = twelve.points;
    thirteen.points.push_back(std::make_pair(12.0, 12.0));
    EXPECT_EQ(count_of(line_chart_body({twelve}, {}, 0, 12, "", "", std::nullopt, "", "", false, false), "<circle"), 12u);
    EXPECT_EQ(count_of(line_chart_body({thirteen}, {}, 0, 12, "", "", std::nullopt, "", "", false, false), "<circle"), 0u);

    std::vector<BandSample> bands;
    for (const char* t : {"A", "A", "B", "B", "A"}) bands.push_back({double(bands.size()), std::string(t)});
    const std::string banded = line_chart_body({twelve}, bands, 0, 4, "", "", std::make_pair(11.0, 11.0),
                                               "your input", "note", false, false);
    EXPECT_EQ(count_of(banded, "height=\"234\"/>"), 3u + 2u);  // three bands, the clip and the frame
    EXPECT_EQ(count_of(banded, "<text class=\"zep-lt\" x=\"120.0\""), 2u);
    // The marker lies right of the plot: its label stays inside it.
    EXPECT_NE(banded.find("text-anchor=\"middle\">your input</text>"), std::string::npos);
    EXPECT_NE(banded.find("<clipPath id=\"CLIPID\">"), std::string::npos);
    expect_body_well_formed(banded);
    // Whole steps and whole answers: whole ticks on both axes.
    const LineSeries steps{"s", {std::make_pair(0.0, 2.0), std::make_pair(1.0, 2.0), std::make_pair(2.0, 3.0)}};
    const std::string whole_steps =
        line_chart_body({steps}, {}, 0, 2, "", "", std::make_pair(1.0, 2.0), "m", "", true, false);
    for (const char* part : {".2</text>", ".5</text>", ".4</text>"})
        EXPECT_EQ(whole_steps.find(part), std::string::npos) << part << " in " << whole_steps;
    EXPECT_NE(whole_steps.find("text-anchor=\"middle\">1</text>"), std::string::npos);
    EXPECT_NE(whole_steps.find("text-anchor=\"end\">3</text>"), std::string::npos);
    // Counts near 348 512 tick whole numbers, grouped as whole numbers are.
    const LineSeries counts{"c", {std::make_pair(4999980.0, 348512.0), std::make_pair(4999990.0, 348512.0),
                                  std::make_pair(5000000.0, 348513.0)}};
    const std::string large = line_chart_body({counts}, {}, 4999980, 5000000, "", "", std::nullopt, "", "", true, false);
    EXPECT_NE(large.find("text-anchor=\"end\">348\u2009513</text>"), std::string::npos) << large;
    EXPECT_EQ(large.find(">348512."), std::string::npos) << large;
    // A non-whole answer keeps its fine ticks.
    const LineSeries halves{"h", {std::make_pair(0.0, 2.0), std::make_pair(1.0, 2.5), std::make_pair(2.0, 3.0)}};
    EXPECT_NE(line_chart_body({halves}, {}, 0, 2, "", "", std::nullopt, "", "", true, false).find(".2</text>"),
              std::string::npos);
}

// Either every point of a line has its dot or none has: a discrete line of
// 64 points has 64, one of 65 or 76 (a repeating block of √48475) none,
// where the dots used to stop at the 64th while the line ran on. A sweep
// dots every point whatever its length, and lists the x of each dot. A
// value beyond the y axis (a 1000 among values of 0 to 6) gets no dot: the
// caption names it instead.
TEST(LineChart, DotsEveryPointOrNone) {
    const auto line_of = [](int n, bool outlier) {
        LineSeries s{"s", {}};
        for (int i = 0; i < n; ++i) s.points.push_back(std::make_pair(double(i), double(i % 7)));
        if (outlier) s.points[5]->second = 1000;
        return s;
    };
    struct Row {
        int n;
        bool discrete;
        LineDots dots;
        bool outlier;
        size_t expected;
    } rows[] = {
        {64, true, LineDots::Sparse, false, 64},  {65, true, LineDots::Sparse, false, 0},
        {76, true, LineDots::Sparse, false, 0},   {100, true, LineDots::Sparse, false, 0},
        {12, false, LineDots::Sparse, false, 12}, {13, false, LineDots::Sparse, false, 0},
        {13, false, LineDots::Every, false, 13},  {100, true, LineDots::Every, false, 100},
        {41, false, LineDots::Every, true, 40},   {41, true, LineDots::Sparse, true, 40},
    };
    for (const Row& r : rows) {
        std::vector<double> dotted;
        const std::string body = line_chart_body({line_of(r.n, r.outlier)}, {}, 0, r.n - 1, "", "", std::nullopt, "",
                                                 "", r.discrete, false, r.dots, &dotted);
        EXPECT_EQ(count_of(body, "<circle"), r.expected) << r.n << (r.discrete ? " discrete" : "");
        ASSERT_EQ(dotted.size(), r.expected) << r.n;
        if (r.outlier) {
            EXPECT_EQ(std::find(dotted.begin(), dotted.end(), 5.0), dotted.end());
        }
    }
}

bool inside_plot(const LabelBox& b) { return b.left >= 96 && b.right <= 504 && b.top >= 44 && b.bottom <= 278; }

// Without lines nearby the label goes where it always went: right of the
// marker, else left, else centred; above it, or below it near the top.
// A line through that place, or the plot's edge, moves it to the next
// place that is inside the plot and clear of the lines.
// The band legend takes the corner the lines cross least: a line along the
// bottom of the left half and the top of the right half leaves the upper
// left corner clear, and the legend's words are not drawn over the line.
TEST(LineChart, BandLegendKeepsOffTheLines) {
    LineSeries low_then_high{"s", {}};
    for (int i = 0; i <= 10; ++i) low_then_high.points.push_back(std::make_pair(double(i), i <= 5 ? 0.0 : 10.0));
    std::vector<BandSample> bands;
    for (int i = 0; i <= 10; ++i) bands.push_back({double(i), std::string(i % 2 ? "abundant" : "deficient")});
    const std::string body =
        line_chart_body({low_then_high}, bands, 0, 10, "", "", std::nullopt, "", "", true, false);
    EXPECT_NE(body.find("<text class=\"zep-lt\" x=\"120.0\" y=\"62.0\">"), std::string::npos) << body;
    // With no line anywhere near, the lower left corner stays first.
    const std::string quiet = line_chart_body({}, bands, 0, 10, "", "", std::nullopt, "", "", true, false);
    EXPECT_NE(quiet.find("<text class=\"zep-lt\" x=\"120.0\" y=\"270.0\">"), std::string::npos) << quiet;
}

TEST(LineChart, MarkerLabelPlaces) {
    struct Row {
        double mx, my;
        size_t chars;
        double x, y;
        const char* anchor;
    } rows[] = {
        {200, 150, 10, 210, 140, "start"},
        {480, 150, 10, 470, 140, "end"},
        {300, 150, 40, 300, 137, "middle"},
        {200, 60, 10, 210, 82, "start"},
        // Next to the bottom: above; next to the top with a long label: below.
        {200, 276, 10, 210, 266, "start"},
        {300, 50, 40, 300, 72, "middle"},
    };
    for (const Row& r : rows) {
        const LabelPlace p = place_marker_label(r.mx, r.my, label_of(r.chars), {});
        EXPECT_EQ(p.x, r.x) << r.mx << ", " << r.my;
        EXPECT_EQ(p.y, r.y) << r.mx << ", " << r.my;
        EXPECT_EQ(p.anchor, r.anchor) << r.mx << ", " << r.my;
        EXPECT_TRUE(inside_plot(marker_label_box(p, label_of(r.chars)))) << r.mx << ", " << r.my;
    }
    // A rising line through the marker crosses the box above and to the
    // right; the label takes the first place clear of it.
    const std::vector<std::vector<std::pair<double, double>>> rising = {{{100, 270}, {200, 150}, {500, 50}}};
    const LabelPlace moved = place_marker_label(200, 150, label_of(20), rising);
    const LabelBox box = marker_label_box(moved, label_of(20));
    EXPECT_TRUE(inside_plot(box));
    EXPECT_FALSE(moved.anchor == "start" && moved.y == 140);
    EXPECT_TRUE(box.right < 200 - 5 || box.top > 150 + 5 || box.bottom < 150 - 5) << moved.anchor << " " << moved.y;
    // A line zigzagging over the upper part of the plot leaves no place
    // near the marker clear: the label goes below it, which it does not
    // reach.
    std::vector<std::pair<double, double>> zigzag;
    for (int i = 0; i <= 40; ++i) zigzag.emplace_back(96.0 + 10.2 * i, i % 2 == 0 ? 50.0 : 240.0);
    const LabelPlace low = place_marker_label(300, 150, label_of(20), {zigzag});
    EXPECT_GE(marker_label_box(low, label_of(20)).top, 243.0);
    EXPECT_TRUE(inside_plot(marker_label_box(low, label_of(20))));
    // A long label on a marker off the plot still stays inside the plot.
    EXPECT_TRUE(inside_plot(marker_label_box(place_marker_label(1218, 60, label_of(30), {}), label_of(30))));
}

// Whether a drawn line (its 2.6-unit stroke and 3-unit dots) touches the box.
bool line_touches(const std::vector<std::pair<double, double>>& line, const LabelBox& box) {
    const LabelBox wide{box.left - 3, box.top - 3, box.right + 3, box.bottom + 3};
    for (size_t i = 0; i + 1 < line.size(); ++i)
        for (int k = 0; k <= 200; ++k) {
            const double x = line[i].first + (line[i + 1].first - line[i].first) * k / 200.0;
            const double y = line[i].second + (line[i + 1].second - line[i].second) * k / 200.0;
            if (x > wide.left && x < wide.right && y > wide.top && y < wide.bottom) return true;
        }
    return false;
}

// The marker's label crosses neither the marker nor the lines wherever the
// plot, or the strip above it, has a place for it: a sawtooth over the
// whole plot (a power modulo m along its exponent), a wave that leaves a
// gap far from the marker, a marker at the top under the answer line.
TEST(LineChart, MarkerLabelKeepsOffMarkerAndLines) {
    std::vector<std::pair<double, double>> saw, wave;
    for (int i = 0; i <= 40; ++i) saw.emplace_back(106.0 + 9.7 * i, i % 3 == 0 ? 270.0 : i % 3 == 1 ? 215.0 : 56.0);
    for (int i = 0; i <= 40; ++i) wave.emplace_back(96.0 + 10.2 * i, i < 28 ? (i % 2 == 0 ? 50.0 : 270.0) : 270.0);
    struct Row {
        std::vector<std::pair<double, double>> line;
        double mx, my;
        size_t chars;
    };
    const Row rows[] = {
        {saw, 300.0, 56.0, 30},
        {saw, 300.0, 215.0, 30},
        {wave, 300.0, 50.0, 22},
        {wave, 460.0, 270.0, 22},
        {{}, 300.0, 46.0, 40},
    };
    for (const Row& r : rows) {
        const LabelPlace p = place_marker_label(r.mx, r.my, label_of(r.chars), {r.line});
        const LabelBox box = marker_label_box(p, label_of(r.chars));
        EXPECT_FALSE(line_touches(r.line, box)) << r.mx << ", " << r.my << ": " << p.x << ", " << p.y;
        const double dx = std::max({box.left - r.mx, 0.0, r.mx - box.right});
        const double dy = std::max({box.top - r.my, 0.0, r.my - box.bottom});
        EXPECT_GE(std::hypot(dx, dy), 7.0) << r.mx << ", " << r.my << ": over the marker";
        EXPECT_GE(box.top, 26.0);  // below the answer line
        EXPECT_LE(box.bottom, 278.0);
    }
    // With a legend of two series in the strip, the label stays in the plot.
    const std::string body = line_chart_body({LineSeries{"a", {}}, LineSeries{"b", {}}}, {}, 0, 10, "", "",
                                             std::pair{5.0, 1.0}, "the answer at x = 5", "", false, false);
    EXPECT_NE(body.find("the answer at x = 5"), std::string::npos);
}

// A marker at the top of a line that zigzags over the whole plot, its text
// too long for the strip beside the marker (as "λ = 3 747 982 572 at n =
// 3 747 982 573" over Carmichael's λ): the answer alone labels it, clear
// of the lines; with no shorter text the long one stays.
TEST(LineChart, ShortMarkerTextWhereTheLongOneHasNoClearPlace) {
    LineSeries zigzag{"λ", {}};
    for (int i = 0; i <= 40; ++i) zigzag.points.push_back(std::make_pair(double(i), i == 20 ? 4e9 : i % 2 ? 1e5 : 1e9));
    const std::string long_text = "λ = 4 × 10⁹ at n = 3 747 982 573";
    std::vector<std::pair<double, double>> line;  // in pixels, from the path drawn
    const auto drawn_label = [&](std::string_view short_text) {
        const std::string body = line_chart_body({zigzag}, {}, 0, 40, "", "", std::make_pair(20.0, 4e9), long_text,
                                                 "", true, false, LineDots::Every, nullptr, short_text);
        const size_t d = body.find("d=\"M");
        line.clear();
        for (size_t k = d + 3; k < body.size() && body[k] != '"'; ++k) {
            if (body[k] != 'M' && body[k] != 'L') continue;
            char* end = nullptr;
            const double x = std::strtod(body.c_str() + k + 1, &end);
            line.emplace_back(x, std::strtod(end + 1, nullptr));
        }
        std::vector<testing::TextBox> labels;
        for (testing::TextBox& b : testing::svg_text_boxes(body))
            if (b.markup.starts_with("<text class=\"zep-mt\"")) labels.push_back(std::move(b));
        EXPECT_EQ(labels.size(), 1u) << body;
        return labels.empty() ? testing::TextBox{} : labels.front();
    };
    EXPECT_EQ(drawn_label("").text, long_text) << drawn_label("").markup;
    const testing::TextBox shorter = drawn_label("λ = 4 × 10⁹");
    EXPECT_EQ(shorter.text, "λ = 4 × 10⁹") << shorter.markup;
    EXPECT_GT(line.size(), 40u);
    const auto [left, top] = shorter.corners[0];
    const auto [right, bottom] = shorter.corners[2];
    EXPECT_FALSE(line_touches(line, LabelBox{left, top, right, bottom})) << shorter.markup;
}

// Category labels in two rows are whole where the row has room for them,
// standing off their slot's centre but still spanning it; a row with no
// room cuts its long labels all to one width.
TEST(BarChart, CategoryLabelsWholeWhereTheRowHasRoom) {
    const std::vector<std::string> cities = {"Aberdeen", "Barcelona", "Copenhagen", "Düsseldorf", "Edinburgh",
                                             "Frankfurt", "Göteborg",  "Helsinki",   "Innsbruck",  "Jyväskylä",
                                             "Kraków",   "Ljubljana"};
    struct Row {
        size_t n;
        bool whole;
    };
    for (const Row& row : {Row{9, true}, Row{11, true}, Row{12, false}}) {
        const std::vector<std::string> names(cities.begin(), cities.begin() + static_cast<std::ptrdiff_t>(row.n));
        BarSeries s{"", {}};
        for (size_t i = 0; i < row.n; ++i) s.values.emplace_back(static_cast<double>(i % 4 + 1));
        const std::string body = bar_chart_body(names, {s}, {}, "", "", "");
        std::vector<testing::TextBox> labels;
        for (testing::TextBox& b : testing::svg_text_boxes(body))
            if (b.markup.find(" y=\"296\"") != std::string::npos || b.markup.find(" y=\"311\"") != std::string::npos)
                labels.push_back(std::move(b));
        ASSERT_EQ(labels.size(), row.n) << body;
        size_t cut = 0;
        double cut_width = -1;
        for (size_t i = 0; i < labels.size(); ++i) {
            const double centre = 96 + (static_cast<double>(i) + 0.5) * 408.0 / static_cast<double>(row.n);
            EXPECT_LT(labels[i].corners[0].first, centre) << labels[i].markup;
            EXPECT_GT(labels[i].corners[1].first, centre) << labels[i].markup;
            EXPECT_TRUE(testing::inside_canvas(labels[i].corners)) << labels[i].markup;
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(testing::boxes_overlap(labels[i].corners, labels[j].corners))
                    << labels[i].markup << " / " << labels[j].markup;
            if (labels[i].text == names[i]) continue;
            ++cut;
            const double width = labels[i].corners[1].first - labels[i].corners[0].first;
            EXPECT_TRUE(cut_width < 0 || std::fabs(width - cut_width) < 0.01) << labels[i].markup;
            cut_width = width;
        }
        EXPECT_EQ(cut == 0, row.whole) << body;
    }
}

// A value label never runs into the tick labels of the value axis: the
// partial quotients -142 857 143, 6, 1, 3758, ... keep the long negative
// label right of "-1.5 × 10⁸".
TEST(BarChart, ValueLabelsClearOfTickLabels) {
    const std::vector<std::vector<double>> rows = {
        {-142857143, 6, 1, 3758, 1, 1, 5, 1, 1, 5},
        {569405299322434, 1},
        {-108695652173913, 2},
    };
    for (const std::vector<double>& values : rows) {
        BarSeries s{"", {}};
        std::vector<std::string> names;
        for (size_t i = 0; i < values.size(); ++i) {
            s.values.emplace_back(values[i]);
            names.push_back(std::to_string(i + 1));
        }
        const std::vector<testing::TextBox> boxes = testing::svg_text_boxes(bar_chart_body(names, {s}, {}, "", "", ""));
        size_t value_labels = 0;
        for (const testing::TextBox& v : boxes) {
            if (v.markup.find("zep-bt") == std::string::npos && v.markup.find("zep-ct") == std::string::npos) continue;
            ++value_labels;
            for (const testing::TextBox& t : boxes) {
                if (t.markup.find("zep-t\"") != std::string::npos) {
                    EXPECT_FALSE(testing::boxes_overlap(v.corners, t.corners)) << v.markup << " / " << t.markup;
                }
            }
        }
        EXPECT_EQ(value_labels, values.size());
    }
}

TEST(CellGrid, MatrixReaderAndGrid) {
    auto js = [](const std::string& t) { return json::parse(t).value; };
    EXPECT_TRUE(matrix_from_json(js("[[1]]")));
    EXPECT_FALSE(matrix_from_json(js("[[1, 2], [3]]")));
    EXPECT_FALSE(matrix_from_json(js("[[1, \"2\"]]")));
    EXPECT_FALSE(matrix_from_json(js("[[1e999]]")));
    EXPECT_FALSE(matrix_from_json(js("[]")));
    std::string row41 = "[";
    for (int i = 0; i < 41; ++i) row41 += (i ? ",1" : "1");
    row41 += "]";
    EXPECT_FALSE(matrix_from_json(js("[" + row41 + "]")));

    const Matrix m = {{1, -2, 3, 0}, {4, 5, 6, 7}, {8, 9, 10, -12}};
    const std::string body = cell_grid_body(m, {"1", "2", "3"}, {"1", "2", "3", "4"}, "");
    EXPECT_NE(body.find("<rect class=\"zep-hp\" x=\"167.0\" y=\"52.0\" width=\"69.0\" height=\"69.0\" "),
              std::string::npos);
    EXPECT_NE(body.find("font-size=\"14\">1</text>"), std::string::npos);
    EXPECT_NE(body.find("fill-opacity=\"0.90\""), std::string::npos);
    // Row and column labels say their size in a style attribute: the
    // class's 13 px would win over a font-size attribute.
    EXPECT_NE(body.find("style=\"font-size:13px\">3</text>"), std::string::npos);
    // Values as wide as -3 162 277 are set smaller, each whole inside its
    // 70-unit cell; 31 622 741 would be under the least size, and the cells show
    // their shades alone.
    const std::string eight = cell_grid_body({{-3162277, 1}, {-3162279, 1}}, {"1", "2"}, {"1", "2"}, "");
    const size_t at = eight.find("font-size=\"");
    ASSERT_NE(at, std::string::npos);
    const double size = std::stod(eight.substr(at + 11));
    EXPECT_LT(size, 14.0);
    EXPECT_GE(size, kLeastTextSize);
    EXPECT_LE(text_width("-3\u2009162\u2009277", size, TextFace::Sans), 66.0) << eight;
    EXPECT_NE(eight.find(">-3\u2009162\u2009277</text>"), std::string::npos);
    const std::string ten = cell_grid_body({{31622741, 1}, {31622743, 1}}, {"1", "2"}, {"1", "2"}, "");
    EXPECT_EQ(ten.find("31\u2009622\u2009741"), std::string::npos);
    EXPECT_EQ(ten.find("font-size=\""), std::string::npos);
    EXPECT_EQ(count_of(body, "zep-hn"), 2u);

    const Matrix zeros = {{0, -0.0}};
    const std::string z = cell_grid_body(zeros, {}, {}, "");
    EXPECT_EQ(count_of(z, "zep-hp"), 2u);
    EXPECT_EQ(count_of(z, "fill-opacity=\"0.12\""), 2u);

    Matrix big(40, std::vector<double>(40, 1.0));
    std::vector<std::string> labels;
    for (int i = 0; i < 40; ++i) labels.push_back("abc" + std::to_string(i));
    const std::string b = cell_grid_body(big, labels, labels, "");
    EXPECT_EQ(count_of(b, "<text class=\"zep-ht\""), 0u);
    EXPECT_EQ(count_of(b, "text-anchor=\"end\""), 14u);  // rows 0, 3, ..., 39
    EXPECT_NE(b.find(">..</text>"), std::string::npos);  // column labels cut to 2 characters
    const Matrix twelve(12, std::vector<double>(12, 1.0)), thirteen(12, std::vector<double>(13, 1.0));
    EXPECT_EQ(count_of(cell_grid_body(twelve, {}, {}, ""), "zep-ht"), 144u);
    EXPECT_EQ(count_of(cell_grid_body(thirteen, {}, {}, ""), "zep-ht"), 0u);
    expect_body_well_formed(body);
}

TEST(TruthDrawing, TableAndMap) {
    std::string table;
    truth_table_svg(table, {"p", "q"}, {{"f", {0.0, 1.0, std::nan("")}}}, true, 1, "note");
    EXPECT_EQ(count_of(table, "class=\"zep-b4\""), 1u);
    EXPECT_EQ(count_of(table, "class=\"zep-b\""), 2u);  // 1 and NaN are true
    EXPECT_EQ(count_of(table, ">-</text>"), 1u);        // the fourth row is past the column's end
    // Values in cells are written in the cell text class, readable on the fills.
    EXPECT_EQ(count_of(table, "<text class=\"zep-ct\""), 3u);
    EXPECT_EQ(count_of(table, "zep-k"), 1u);
    std::string plain;
    truth_table_svg(plain, {"p", "q"}, {{"f", {0.0}}}, false, 0, "");
    EXPECT_EQ(count_of(plain, "zep-k"), 0u);

    std::string four;
    truth_table_svg(four, {"a", "b", "c", "d"}, {{"a_long_header_name", {}}}, false, 0, "");
    EXPECT_NE(four.find("font-size=\"12.705882352941176\""), std::string::npos);
    // A column of 72 holds 10 characters at 9 px: this one widens to its
    // header, whole at 13 px, while the table fits the canvas.
    EXPECT_NE(four.find(">a_long_header_name</text>"), std::string::npos);
    EXPECT_EQ(four.find("font-size:"), std::string::npos);
    // Six long names do not fit at the least size: the widest columns share the room
    // left, their names cut there and still told apart; the short one whole.
    std::string six;
    const std::string name(40, 'n');
    truth_table_svg(six, {"a" + name, "b" + name, "c" + name, "p"}, {{"d" + name, {}}, {"e" + name, {}}}, false, 0, "");
    EXPECT_NE(six.find(">p</text>"), std::string::npos);
    EXPECT_EQ(count_of(six, "...</text>"), 5u);
    EXPECT_NE(six.find("style=\"font-size:12.3px\""), std::string::npos);

    std::string map5;
    std::vector<std::optional<double>> values(32);
    for (size_t i = 0; i < 30; ++i) values[i] = double(i % 2);
    karnaugh_map_svg(map5, {"a", "b", "c", "d", "e"}, values, true, 31, "");
    EXPECT_EQ(count_of(map5, "width=\"45.5\" height=\"45.5\""), 32u);  // cells of 47.5
    EXPECT_EQ(count_of(map5, "class=\"zep-f\""), 2u);
    EXPECT_EQ(count_of(map5, "zep-k"), 1u);
    EXPECT_NE(map5.find(">c d e</text>"), std::string::npos);
    std::string map1;
    karnaugh_map_svg(map1, {"p"}, {1.0, 0.0}, false, 0, "");
    EXPECT_NE(map1.find("text-anchor=\"end\"></text>"), std::string::npos);  // the empty row label
    expect_body_well_formed(table);
    expect_body_well_formed(map5);
}

// A category name far wider than the figure is cut to the room the row
// has, without trying every width from its own down: a name of 20,000
// characters is drawn as quickly as one of twenty.
TEST(BarChart, NameFarWiderThanTheFigureIsCutAtOnce) {
    const std::vector<std::string> names = {std::string(20000, 'x'), "Aberdeen", std::string(20000, 'y'), "Kraków"};
    BarSeries s{"", {1.0, 2.0, 3.0, 4.0}};
    const auto start = std::chrono::steady_clock::now();
    const std::string body = bar_chart_body(names, {s}, {}, "", "", "");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 5.0) << "a few milliseconds are usual";
    size_t labels = 0;
    for (const testing::TextBox& b : testing::svg_text_boxes(body)) {
        if (b.markup.find(" y=\"296\"") == std::string::npos && b.markup.find(" y=\"311\"") == std::string::npos)
            continue;
        ++labels;
        EXPECT_TRUE(testing::inside_canvas(b.corners)) << b.markup.substr(0, 120);
    }
    EXPECT_EQ(labels, names.size());
}

// Category labels over every label length from 1 to 60 characters and one
// of 2000 (in part), and every count of bars from 1 to 32, under no y title, a
// title that reaches down to the labels ("Number of edges from the
// source") and one of two lines, on a linear axis and on a logarithmic one
// whose lowest tick label stands at the plot's bottom edge: every
// category label stays on the canvas and clear of every other text (the
// y title, the tick labels, the value labels and the other category
// labels), and the labels that are cut are all cut to one room.
TEST(BarChart, CategoryLabelsClearOfTheAxisTextsAtEveryLengthAndCount) {
    const std::vector<std::string> titles = {
        "", "Number of edges from the source",
        "Number of edges from the source vertex to each reached vertex of the graph, as found by the search"};
    std::vector<size_t> lengths;
    for (size_t length = 1; length <= 60; ++length) lengths.push_back(length);
    lengths.push_back(2000);
    struct Chart {
        const std::string* title;
        bool log;
        size_t length, n;
    };
    std::vector<Chart> charts;
    for (const std::string& title : titles)
        for (const bool log : {false, true})
            for (const size_t length : lengths)
                for (size_t n = 1; n <= 32; ++n) {
                    // Beside the title that reaches the labels on the
                    // linear axis every length, elsewhere every third; the
                    // longest, which takes a while a chart, at the counts
                    // where the labels thin out or part into rows.
                    if ((title != titles[1] || log) && (length % 3 != 0 || length > 60)) continue;
                    if (length > 60 && n > 4 && n % 7 != 0 && n != 15 && n != 32) continue;
                    charts.push_back({&title, log, length, n});
                }
    // The charts are drawn on every core; each keeps its own faults, and
    // the report lists the first faulty ones in the order above.
    std::vector<std::vector<std::string>> faults_of(charts.size());
    const auto check = [&](size_t c) {
        const auto& [title_ptr, log, length, n] = charts[c];
        const std::string& title = *title_ptr;
        std::vector<std::string> names;
        BarSeries s{"", {}};
        for (size_t i = 0; i < n; ++i) {
            // A word cut or repeated to length, the bar's number
            // at its end; at its start in the longest, whose
            // names part long before the room runs out.
            const std::string number = std::to_string(i);
            std::u32string word;
            while (word.size() + number.size() < length) word += U"Wrocław"[word.size() % 7];
            names.push_back(length <= number.size() ? std::string(1, static_cast<char>('A' + i % 26))
                            : length > 60           ? number + utf8_text(word)
                                                    : utf8_text(word) + number);
            // 13 and 1 300 000 give the log axis 10 to 1.69 x 10^6, "10" at its foot.
            s.values.emplace_back(log ? (i % 2 == 0 ? 13.0 : 1300000.0) : static_cast<double>(i % 4 + 1));
        }
        const std::string body = bar_chart_body(names, {s}, {}, "", title, "");
        const std::vector<testing::TextBox> boxes = testing::svg_text_boxes(body);
        std::vector<std::string>& faults = faults_of[c];
        double cut_width = -1;
        size_t labels = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const testing::TextBox& label = boxes[i];
            const std::string y = testing::attribute(label.markup, "y").value_or("");
            if (!label.markup.starts_with("<text class=\"zep-t\"") || (y != "296" && y != "298" && y != "311"))
                continue;
            ++labels;
            if (!testing::inside_canvas(label.corners)) faults.push_back("off the canvas: " + label.markup);
            for (size_t j = 0; j < boxes.size(); ++j)
                if (j != i && testing::boxes_overlap(label.corners, boxes[j].corners))
                    faults.push_back("over: " + label.markup + " / " + boxes[j].markup);
            // Cut to one room: in the sans face two cuts to it differ by
            // less than the widest character (a 14 px em).
            if (label.text.ends_with("...")) {
                const double width = label.corners[1].first - label.corners[0].first;
                if (cut_width >= 0 && std::fabs(width - cut_width) >= 14.0)
                    faults.push_back("cut to another width: " + label.markup);
                if (cut_width < 0) cut_width = width;
            }
        }
        if (labels != (n + (n + 13) / 14 - 1) / ((n + 13) / 14)) faults.push_back("labels missing");
    };
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::max(std::thread::hardware_concurrency(), 4u); ++t)
        pool.emplace_back([&] {
            for (size_t c = next++; c < charts.size(); c = next++) check(c);
        });
    for (std::thread& t : pool) t.join();
    size_t faulty = 0;
    std::string report;
    for (size_t c = 0; c < charts.size(); ++c) {
        if (faults_of[c].empty()) continue;
        if (++faulty > 8) continue;
        const Chart& chart = charts[c];
        report += "\n" + std::to_string(chart.n) + " bars of " + std::to_string(chart.length) + " characters" +
                  (chart.log ? ", log axis" : "") + ", title \"" + chart.title->substr(0, 20) + "\":";
        for (const std::string& fault : faults_of[c]) report += "\n  " + fault.substr(0, 400);
    }
    EXPECT_EQ(faulty, 0u) << charts.size() << " charts" << report;
}

// Drawn lines and bars of every shape a seeded draw makes: one to three
// series of 1 to 400 points, values spread evenly, clustered with a few far
// ones on either side, across 8 or 300 decades, of one sign or both, some points
// missing, with and without a marker. Every value a line leaves off its
// plot is named by the sentences that the chart's own axis gives (each
// point placed at "x = ..."); every bar stands inside the plot.
TEST(ChartValues, EveryDrawnValueInsideThePlotOrNamed) {
    uint64_t state = 0x9E3779B97F4A7C15u;
    const auto next = [&] {  // splitmix64: the same draw on every platform
        uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    };
    const auto below = [&](uint64_t n) { return next() % n; };
    const auto unit = [&] { return static_cast<double>(next() >> 11) / 9007199254740992.0; };
    const auto value = [&](int shape) {
        switch (shape) {
        case 0: return std::floor(unit() * 100);                                // even
        case 1: return below(12) == 0 ? unit() * 5000 : 10 + unit() * 3;       // far ones above
        case 2: return below(12) == 0 ? -unit() * 5000 : 10 + unit() * 3;      // far ones below
        case 3: return std::pow(10.0, unit() * 8);                              // decades
        case 4: return std::pow(10.0, unit() * 300);                            // far more decades
        default: return below(9) == 0 ? (unit() - 0.5) * 1e4 : unit() - 0.5;  // both ways
        }
    };
    size_t named = 0, lines = 0;
    for (int draw = 0; draw < 600; ++draw) {
        const int shape = static_cast<int>(below(6));
        const size_t n = 1 + below(draw % 3 == 0 ? 400 : 60);
        std::vector<LineSeries> series(1 + below(3));
        std::vector<BarSeries> bars;
        std::vector<std::string> categories;
        for (size_t i = 0; i < n && i < 40; ++i) categories.push_back(std::to_string(i + 1));
        for (size_t k = 0; k < series.size(); ++k) {
            series[k].name = "s" + std::to_string(k + 1);
            BarSeries b{series[k].name, {}};
            for (size_t i = 0; i < n; ++i) {
                const bool missing = below(25) == 0;
                const double v = value(shape);
                series[k].points.push_back(missing ? PlotPoint() : PlotPoint(std::make_pair(double(i + 1), v)));
                if (i < 40) b.values.push_back(missing ? std::nullopt : std::optional<double>(v));
            }
            bars.push_back(std::move(b));
        }
        const PlotPoint marker =
            below(2) == 0 ? PlotPoint() : PlotPoint(std::make_pair(double(1 + below(n)), value(shape)));
        const std::string body = line_chart_body(series, {}, 1, double(n), "x", "y", marker, "you", "", true, false);
        std::string caption = "A chart.";
        if (const std::optional<PlotAxis> y = line_chart_y_axis(series, marker))
            caption += beyond_axis_sentences(series, *y, [](double x) { return "x = " + number_text(x); });
        const std::string where = "draw " + std::to_string(draw) + ", shape " + std::to_string(shape) + ", " +
                                  std::to_string(series.size()) + " series of " + std::to_string(n);
        EXPECT_EQ(figtest::off_frame_faults(body, caption), "") << where << ": " << caption;
        named += caption.find(" the axis: ") != std::string::npos;
        ++lines;
        const std::string bar_body = bar_chart_body(categories, bars, {}, "x", "y", "");
        EXPECT_EQ(figtest::off_frame_faults(bar_body, ""), "") << where << " (bars)";
        const std::optional<PlotAxis> axis = bar_chart_y_axis(categories.size(), bars);
        for (const BarSeries& b : bars)
            for (const std::optional<double>& v : b.values)
                EXPECT_TRUE(!v || (axis && *v >= axis->lo && *v <= axis->hi)) << where << ": bar " << v.value_or(0);
    }
    // The draw reaches the axis's cut: many charts leave values off it.
    EXPECT_GT(named, lines / 10) << named << " of " << lines;
}

// The sentences name every value beyond the axis, however many, each where
// the caller places it.
TEST(ChartValues, SentencesPlaceEachValue) {
    LineSeries period{"period", {}};
    const double entries[] = {1, 23, 2, 83, 1, 166};
    for (size_t i = 0; i < 6; ++i) period.points.push_back(std::make_pair(double(i + 1), entries[i]));
    const auto entry = [](double x) { return "entry " + number_text(x); };
    EXPECT_EQ(beyond_axis_sentences({period}, y_axis(0, 20), entry),
              " 3 values lie above the axis: 23 at entry 2, 83 at entry 4, 166 at entry 6.");
    EXPECT_EQ(beyond_axis_sentences({period}, y_axis(0, 20, true), entry), "");
    EXPECT_EQ(beyond_axis_sentences({period}, y_axis(1.5, 200), entry),
              " 2 values lie below the axis: 1 at entry 1, 1 at entry 5.");
    LineSeries many{"m", {}};
    for (int i = 1; i <= 9; ++i) many.points.push_back(std::make_pair(double(i), 100.0 + i));
    EXPECT_EQ(beyond_axis_sentences({many}, y_axis(0, 20), entry),
              " 9 values lie above the axis: 101 at entry 1, 102 at entry 2, 103 at entry 3, 104 at entry 4, 105 at "
              "entry 5, 106 at entry 6, 107 at entry 7, 108 at entry 8, 109 at entry 9.");
}

}  // namespace
}  // namespace ze

namespace ze {
namespace {

// Every text of a chart as drawn (its own size or its class's) is at least
// the least text size, inside the canvas and clear of every other text;
// a bar's value label that has no room is left off and named by the
// caption's sentence. Bar charts of 1 to 40 bars (value labels on up to
// 16) of 1- to 15-digit values, of one sign or both, beside one or two
// series; line charts whose values reach 10³⁰, far from 0 and close
// together (ticks that only their 11th digit tells apart) or spread over
// decades. Held where bar labels were set at 8.6 units or left off unsaid,
// and tick numbers reached 36 units past the canvas's left edge or over
// the axis title.
TEST(ChartTexts, BarsAndLinesOfEveryWidthReadOnTheCanvasApart) {
    std::mt19937_64 draw(20270108);
    const auto below = [&](uint64_t n) { return draw() % n; };
    size_t charts = 0, faulty = 0, left_off = 0;
    std::string report;
    const auto check = [&](const std::string& svg_body, const std::string& what) {
        std::vector<Figure> figures;
        svg_frame("", "t", figures, FigureContent{"t", svg_body, "c"});
        ++charts;
        for (const std::string& fault : testing::text_faults(figures[0].svg))
            if (faulty++ < 12) report += "\n  " + what + ": " + fault;
    };
    for (size_t n = 1; n <= 40; ++n)
        for (int digits = 1; digits <= 15; ++digits) {
            const size_t series_count = 1 + below(2);
            const int signs = static_cast<int>(below(3));  // 0 positive, 1 negative, 2 both
            std::vector<std::string> categories;
            std::vector<BarSeries> series(series_count);
            for (size_t i = 0; i < n; ++i) {
                categories.push_back(std::to_string(i + 1));
                for (BarSeries& s : series) {
                    // Mostly `digits` digits; now and then a value of 1 to
                    // 3 digits beside them (a short bar by a tall one).
                    const int d = below(4) == 0 ? 1 + static_cast<int>(below(3)) : digits;
                    double v = static_cast<double>(below(9) + 1);
                    for (int k = 1; k < d; ++k) v = 10 * v + static_cast<double>(below(10));
                    const bool negative = signs == 1 || (signs == 2 && below(2) == 0);
                    s.values.emplace_back(negative ? -v : v);
                }
            }
            for (size_t j = 0; j < series_count; ++j) series[j].name = "series " + std::to_string(j + 1);
            std::vector<UnlabelledBar> unlabelled;
            const std::string body = bar_chart_body(categories, series, {}, "Entry", "Value", "", &unlabelled);
            const std::string what = std::to_string(n) + " bars of " + std::to_string(digits) + " digits, " +
                                     std::to_string(series_count) + " series";
            check(body, what);
            if (n * series_count > kMostValueLabels) continue;
            // Each bar's value is drawn or named.
            left_off += unlabelled.size();
            for (size_t j = 0; j < series_count; ++j)
                for (size_t i = 0; i < n; ++i) {
                    const std::string text = number_text(*series[j].values[i]);
                    bool named = false;
                    for (const UnlabelledBar& u : unlabelled) named = named || (u.category == i && u.series == j);
                    EXPECT_TRUE(named || body.find(">" + xml_escape(text) + "</text>") != std::string::npos)
                        << what << ": the value " << text << " of bar " << i + 1 << " is neither drawn nor named";
                }
        }
    // Categories and values past 15 digits, written with a power of ten
    // ("1.5 × 10²⁰"): the exponents of category ticks, value labels and
    // value ticks drawn at the least size or more, clear of the rest.
    for (const size_t n : {1, 2, 3, 5, 8, 12, 16, 24, 40})
        for (int e = 16; e <= 30; e += 2) {
            std::vector<std::string> categories;
            BarSeries bars{"series 1", {}};
            for (size_t i = 0; i < n; ++i) {
                categories.push_back(number_text(std::pow(10.0, e) * static_cast<double>(i + 1) / 2));
                bars.values.emplace_back(std::pow(10.0, e) * static_cast<double>(1 + below(99)) / 10);
            }
            check(bar_chart_body(categories, {bars}, {}, "Entry", "Value", ""),
                  std::to_string(n) + " bars at 10^" + std::to_string(e));
        }
    for (int e = 0; e <= 30; ++e) {
        for (const int spread : {0, 1, 2, 3}) {
            // Far from 0 and close together (spread 0: the 11th digit),
            // near 0, or over decades.
            const double base = std::pow(10.0, e) * (1 + static_cast<double>(below(9)));
            LineSeries line{"y", {}};
            for (int i = 0; i < 20; ++i) {
                double v = base;
                if (spread == 0) v = base * (1 + 1e-10 * static_cast<double>(below(50)));
                else if (spread == 1) v = base * (1 + 1e-5 * static_cast<double>(below(50)));
                else if (spread == 2) v = base * static_cast<double>(below(50)) / 25.0;
                else v = std::pow(10.0, static_cast<double>(below(static_cast<uint64_t>(e) + 1)));
                if (below(5) == 0 && spread != 3) v = -v;
                line.points.emplace_back(std::make_pair(static_cast<double>(i), v));
            }
            for (const bool long_title : {false, true}) {
                const std::string title = long_title ? "The number of sequences with repetition" : "nᵏ";
                check(line_chart_body({line}, {}, 0, 19, "x", title, PlotPoint(), "", "", true, false),
                      "a line at 10^" + std::to_string(e) + ", spread " + std::to_string(spread) + ", title " + title);
            }
        }
    }
    // Indices of titles, category ticks, legends and a marker's label
    // ("Bₙ", "x₁", "Fₙ₋₁ = 55"): drawn lowered at the least size or more,
    // clear of the rest beneath them.
    for (const size_t n : {1, 3, 8, 16, 40}) {
        std::vector<std::string> categories;
        BarSeries first{"a₁", {}}, second{"aₙ₊₁", {}};
        for (size_t i = 0; i < n; ++i) {
            categories.push_back("x" + std::string(i % 2 == 0 ? "₁" : "ₙ₋₂₀"));
            first.values.emplace_back(static_cast<double>(1 + below(999)));
            second.values.emplace_back(static_cast<double>(1 + below(999)));
        }
        check(bar_chart_body(categories, {first, second}, {}, "kᵢ", "Cₙ", ""), std::to_string(n) + " bars of indices");
        LineSeries line{"Fₙ", {}}, other{"Lₙ", {}};
        for (size_t i = 0; i <= n; ++i) {
            line.points.emplace_back(std::make_pair(static_cast<double>(i), std::pow(1.6, static_cast<double>(i))));
            other.points.emplace_back(std::make_pair(static_cast<double>(i), std::pow(1.7, static_cast<double>(i))));
        }
        const PlotPoint marker = std::make_pair(static_cast<double>(n), std::pow(1.6, static_cast<double>(n)));
        for (const std::string y_title : {"Bₙ", "The Fibonacci number Fₙ₋₁ over the index i₀ and more words"})
            check(line_chart_body({line, other}, {}, 0, static_cast<double>(n), "x₁", y_title, marker, "Fₙ₋₁ = 55", "",
                                  true, false),
                  "lines to " + std::to_string(n) + ", title " + y_title);
    }
    RecordProperty("charts", static_cast<int>(charts));
    RecordProperty("value_labels_left_off", static_cast<int>(left_off));
    EXPECT_EQ(faulty, 0u) << "of " << charts << " charts:" << report;
}

}  // namespace
}  // namespace ze
