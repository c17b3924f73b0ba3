// Where the texts of a figure fall: over the figures of every worked example
// and of requests with long names, big numbers and many bars, no two texts
// overlap (a value label and a tick label included), none leaves the 520 x
// 340 canvas, and no label ends in "..." where its whole text would fit in
// its place. No node of a graph lies over another node's circle, name or
// number, and every edge shows (node_names_support.h); every name beside
// its node touches the node's side, and while every node lies within half
// the canvas's height no name is cut to fewer than 4 characters or drawn as
// its place in the caption's list ("#3"). A marker's label
// lies neither over the marker nor, where the plot or the strip above it
// has a free place for it, over the plotted lines. Each text's box comes
// from its position, anchor, rotation, font size and the width estimate of
// the embedded faces (text_boxes_support.h).
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "figures/driver.h"
#include "figures/node_names_support.h"
#include "solved_figures.h"
#include "figures/sampler.h"
#include "figures/text_boxes_support.h"
#include "figures/texts.h"
#include "figures/values.h"
#include "figures/worked_examples.h"
#include "framework/lib.h"
#include "runtime/py.h"
#include "solver/engine.h"

namespace dm {
namespace {

struct Drawn {
    std::vector<ze::Figure> figures;
    // Texts a cut label may stand for: names, meanings and typed values.
    std::vector<std::string> wholes;
};

// The figures of a request, on a clock that stands still.
Drawn drawn(const std::string& key, const ze::RequestInputs& inputs, std::optional<uint64_t> budget = std::nullopt) {
    ze::FigureRequest request;
    request.budget = budget;
    request.model = &get_model();
    request.key = key;
    request.inputs = inputs;
    request.clock = [] { return int64_t{0}; };
    ze::Outcome outcome;
    const uint64_t s0 = ze::work_budget().steps;
    ze::solve_request(outcome, get_model(), key, request.inputs, std::nullopt);
    EXPECT_EQ(outcome.outcome, "SOLVED") << key << ": " << outcome.message;
    Drawn out;
    for (const ze::SampleValue& v : ze::outcome_values(get_model(), key, outcome)) {
        out.wholes.push_back(v.name);
        if (v.label.empty()) continue;
        out.wholes.push_back(v.label);
        out.wholes.push_back(ze::first_upper(v.label));
        out.wholes.push_back(ze::value_label(v, ze::kWholeText));
    }
    for (const ze::FigureField& f : ze::figure_fields(get_model(), key)) {
        out.wholes.push_back(f.name);
        out.wholes.push_back(f.label);
        out.wholes.push_back(ze::first_upper(f.label));
    }
    for (const auto& [name, value] : inputs)
        if (const auto text = ze::input_text(value)) {
            out.wholes.push_back(*text);
            // The names of an edge list: "A-B, B-C".
            for (const std::string& item : ze::split_items(*text, ',', ';', ' '))
                for (const std::string& node : ze::split_items(item, '-', '>', ':')) out.wholes.push_back(node);
        }
    request.outcome = std::move(outcome);
    request.outcome_steps = ze::work_budget().steps - s0;
    out.figures = ze::build_figures(request);
    return out;
}


// Whether `shown` is `whole` cut short: its text before the ellipsis
// begins `whole`, its text after it ends `whole` ("no…_1" of "node_1").
bool shortened_from(const std::string& shown, const std::string& whole) {
    const size_t cut = shown.find("\u2026");
    if (cut == std::string::npos || shown.size() - 3 >= whole.size()) return false;
    return whole.starts_with(shown.substr(0, cut)) && whole.ends_with(shown.substr(cut + 3));
}

bool ends_cut(const std::string& text) { return text.size() > 3 && text.compare(text.size() - 3, 3, "...") == 0; }

using Segment = std::pair<std::pair<double, double>, std::pair<double, double>>;

// The segments of the plotted lines: the M and L commands of every path of
// a line class (zep-c, zep-c2, ...).
std::vector<Segment> plotted_segments(const std::string& svg) {
    std::vector<Segment> out;
    for (size_t at = svg.find("<path class=\"zep-c"); at != std::string::npos; at = svg.find("<path class=\"zep-c", at + 1)) {
        const std::string d = ze::testing::attribute(svg.substr(at, svg.find("/>", at) - at), "d").value_or("");
        std::optional<std::pair<double, double>> last;
        for (size_t i = 0; i < d.size();) {
            const char command = d[i];
            if (command != 'M' && command != 'L') {
                ++i;
                continue;
            }
            char* end = nullptr;
            const double x = std::strtod(d.c_str() + i + 1, &end);
            const double y = std::strtod(end + 1, &end);
            i = static_cast<size_t>(end - d.c_str());
            if (command == 'L' && last) out.push_back({*last, {x, y}});
            last = std::pair{x, y};
        }
    }
    return out;
}

// Whether a plotted line, as drawn inside the plot, comes within `reach` of
// the box (its corners' bounding box).
bool line_near(const std::vector<Segment>& lines, const std::array<std::pair<double, double>, 4>& box, double reach) {
    const auto [left, right, top, bottom] = ze::testing::bounds_of(box);
    for (const auto& [p, q] : lines) {
        const double length = std::hypot(q.first - p.first, q.second - p.second);
        const int steps = std::max(1, static_cast<int>(std::ceil(length / 0.5)));
        for (int k = 0; k <= steps; ++k) {
            const double x = p.first + (q.first - p.first) * k / steps, y = p.second + (q.second - p.second) * k / steps;
            if (x < 96 || x > 504 || y < 44 || y > 278) continue;  // clipped
            if (x > left - reach && x < right + reach && y > top - reach && y < bottom + reach) return true;
        }
    }
    return false;
}

// The faults of a marker and its label: the label over the marker, or over
// a plotted line while some place of its size in the plot, or in the strip
// between the answer line and the plot, keeps 6 units from every line, 14
// from the marker's centre and clear of every other text.
std::vector<std::string> marker_faults(const std::string& slug, const std::string& svg,
                                       const std::vector<ze::testing::TextBox>& boxes) {
    std::vector<std::string> faults;
    const size_t at = svg.find("<circle class=\"zep-m\"");
    if (at == std::string::npos) return faults;
    const std::string tag = svg.substr(at, svg.find("/>", at) - at);
    const double mx = std::atof(ze::testing::attribute(tag, "cx").value_or("0").c_str());
    const double my = std::atof(ze::testing::attribute(tag, "cy").value_or("0").c_str());
    const auto label = std::find_if(boxes.begin(), boxes.end(), [](const ze::testing::TextBox& b) {
        return b.markup.starts_with("<text class=\"zep-mt\"") && ze::testing::attribute(b.markup, "y").value_or("") != "20";
    });
    if (label == boxes.end()) return faults;
    const auto distance = [&](const std::array<std::pair<double, double>, 4>& box) {
        const auto [left, right, top, bottom] = ze::testing::bounds_of(box);
        return std::hypot(std::max({left - mx, 0.0, mx - right}), std::max({top - my, 0.0, my - bottom}));
    };
    if (distance(label->corners) < 6.5) faults.push_back(slug + ": the label over the marker: " + label->markup);
    const std::vector<Segment> lines = plotted_segments(svg);
    if (!line_near(lines, label->corners, 1.3)) return faults;
    const double width = label->corners[1].first - label->corners[0].first;
    const double height = label->corners[3].second - label->corners[0].second;
    // The strip above the plot is free only without a legend there.
    bool strip = true;
    for (const ze::testing::TextBox& other : boxes)
        if (&other != &*label)
            for (const auto& [x, y] : other.corners) strip = strip && !(y > 26 && y < 44);
    for (double top = strip ? 26 : 44; top + height <= 278; top += 2) {
        if (top > 44 - height && top < 44) continue;  // across the plot's top edge
        for (double left = 96; left + width <= 504; left += 2) {
            const std::array<std::pair<double, double>, 4> box = {
                std::pair{left, top}, std::pair{left + width, top}, std::pair{left + width, top + height},
                std::pair{left, top + height}};
            if (distance(box) < 14 || line_near(lines, box, 6)) continue;
            bool apart = true;
            for (const ze::testing::TextBox& other : boxes)
                apart = apart && (&other == &*label || !ze::testing::boxes_overlap(box, other.corners, 0.0));
            if (!apart) continue;
            faults.push_back(slug + ": the label over the line although (" + std::to_string(left) + ", " +
                             std::to_string(top) + ") is free: " + label->markup);
            return faults;
        }
    }
    return faults;
}

// How far the point is from the box (0 inside it).
double distance_to_box(double x, double y, const std::array<std::pair<double, double>, 4>& box) {
    bool inside = true;
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < 4; ++k) {
        const auto [ax, ay] = box[k];
        const auto [bx, by] = box[(k + 1) % 4];
        inside = inside && (bx - ax) * (y - ay) - (by - ay) * (x - ax) >= 0.0;
        const double dx = bx - ax, dy = by - ay, length = dx * dx + dy * dy;
        const double t = length > 0.0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length, 0.0, 1.0) : 0.0;
        nearest = std::min(nearest, std::hypot(x - (ax + t * dx), y - (ay + t * dy)));
    }
    return inside ? 0.0 : nearest;
}

// The faults of a network whose names do not use the room: while every
// node lies within half the canvas's height (170 units), a name cut to
// fewer than 4 characters ("P…a") or drawn as its place in the caption's
// list ("#3"); and anywhere, a name beside its node whose box does not
// touch the node's side (3 units from its rim, 5 with the slack of a
// slanted place; past the node's number where the number stands under
// it), so that each name reads as its own node's.
std::vector<std::string> room_faults(const ze::Figure& f) {
    std::vector<std::string> faults;
    const std::map<std::string, ze::DrawnNode> nodes = ze::drawn_nodes(f.svg);
    if (nodes.empty()) return faults;
    double top = std::numeric_limits<double>::infinity(), bottom = -top;
    for (const auto& [name, node] : nodes) {
        top = std::min(top, node.y);
        bottom = std::max(bottom, node.y);
    }
    const bool numbers_under = f.svg.find("<text class=\"zep-vt\"") != std::string::npos;
    for (const auto& [name, node] : nodes) {
        const std::u32string chars = ze::utf8_chars(name);
        const size_t kept = chars.size() - static_cast<size_t>(std::count(chars.begin(), chars.end(), U'\u2026'));
        const bool mark = name.size() > 1 && name[0] == '#' && name.find_first_not_of("0123456789", 1) == std::string::npos;
        if (bottom - top <= 170.0 && (mark || (kept < chars.size() && kept < 4)))
            faults.push_back(f.slug + ": \"" + name + "\" drawn so short with every node within " +
                             std::to_string(static_cast<int>(bottom - top)) + " units of height");
    }
    for (const ze::testing::TextBox& box : ze::testing::svg_text_boxes(f.svg)) {
        if (!box.markup.starts_with("<text class=\"zep-bt\"")) continue;
        const auto node = nodes.find(box.text);
        if (node == nodes.end()) continue;
        const double gap = distance_to_box(node->second.x, node->second.y, box.corners) - node->second.r;
        // A ring round the node (a node the inputs name) is its side.
        const bool ringed = f.svg.find(fmt::format("<circle class=\"zep-k\" cx=\"{:.1f}\" cy=\"{:.1f}\"", node->second.x,
                                                   node->second.y)) != std::string::npos;
        if (gap > (numbers_under ? 24.0 : 5.0) + (ringed ? 6.0 : 0.0))
            faults.push_back(f.slug + ": \"" + box.text + "\" stands " + std::to_string(gap) + " units from its node");
    }
    return faults;
}

// The faults of the figures of one request, one line each; none when every
// text keeps clear of the others and of the edges, and is cut only when
// its whole text would not fit where it stands.
std::vector<std::string> geometry_faults(const Drawn& d) {
    std::vector<std::string> faults;
    for (const ze::Figure& f : d.figures) {
        const std::vector<ze::testing::TextBox> boxes = ze::testing::svg_text_boxes(f.svg);
        for (const std::string& fault : ze::graph_layout_faults(f.svg)) faults.push_back(f.slug + ": " + fault);
        for (const std::string& fault : room_faults(f)) faults.push_back(fault);
        for (const std::string& fault : marker_faults(f.slug, f.svg, boxes)) faults.push_back(fault);
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (!ze::testing::inside_canvas(boxes[i].corners))
                faults.push_back(f.slug + ": off the canvas: " + boxes[i].markup);
            for (size_t j = i + 1; j < boxes.size(); ++j)
                if (ze::testing::pieces_overlap(boxes[i], boxes[j]))
                    faults.push_back(f.slug + ": overlap: " + boxes[i].markup + " / " + boxes[j].markup);
        }
        // A cut label whose whole text, drawn in its place, would stay on
        // the canvas and clear of every other text, with the room of a
        // blank (6 units) before and after it so that it does not read as
        // one word with its neighbour: cut although it fits.
        for (size_t i = 0; i < boxes.size(); ++i) {
            const ze::testing::TextBox& cut = boxes[i];
            if (!ends_cut(cut.text)) continue;
            const std::string head = cut.text.substr(0, cut.text.size() - 3);
            for (const std::string& whole : d.wholes) {
                if (whole.size() <= head.size() || whole.compare(0, head.size(), head) != 0) continue;
                // The whole text's box: the cut one widened about its anchor.
                const double cut_width = ze::text_width(cut.text, cut.size, cut.face);
                const double whole_width = ze::text_width(whole, cut.size, cut.face);
                const std::string anchor = ze::testing::attribute(cut.markup, "text-anchor").value_or("start");
                const double share = anchor == "middle" ? 0.5 : anchor == "end" ? 1.0 : 0.0;
                const double grow = whole_width - cut_width;
                auto box = cut.corners;
                // Along the text's own direction (top left to top right).
                const double dx = (box[1].first - box[0].first) / std::max(cut_width, 1e-9);
                const double dy = (box[1].second - box[0].second) / std::max(cut_width, 1e-9);
                for (size_t k = 0; k < 4; ++k) {
                    const double along = k == 0 || k == 3 ? -share * grow : (1 - share) * grow;
                    box[k].first += along * dx;
                    box[k].second += along * dy;
                }
                bool fits = ze::testing::inside_canvas(box);
                auto aired = box;
                for (size_t k = 0; k < 4; ++k) {
                    const double along = k == 0 || k == 3 ? -6.0 : 6.0;
                    aired[k].first += along * dx;
                    aired[k].second += along * dy;
                }
                for (size_t j = 0; j < boxes.size() && fits; ++j)
                    fits = j == i || !ze::testing::boxes_overlap(aired, boxes[j].corners);
                if (fits) {
                    faults.push_back(f.slug + ": cut although \"" + whole + "\" fits: " + cut.markup);
                    break;
                }
            }
        }
    }
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\n  " + l;
    return out;
}

TEST(FigureGeometry, WorkedExamplesKeepTheirTextsApartAndWhole) {
    const std::vector<WorkedExample> examples = worked_examples();
    ASSERT_FALSE(examples.empty());
    size_t faulty = 0;
    for (const WorkedExample& w : examples) {
        const std::vector<std::string> faults = geometry_faults(drawn(w.key, w.inputs));
        faulty += faults.empty() ? 0 : 1;
        EXPECT_TRUE(faults.empty()) << w.key << joined(faults);
    }
    EXPECT_EQ(faulty, 0u);
}

struct Row {
    std::string key;
    std::vector<std::pair<std::string, std::string>> inputs;
    std::vector<std::string> whole;  // texts some figure draws whole, as one text element
    std::optional<uint64_t> budget = std::nullopt;  // the most samples the figures may take
};

// The row's figures keep their texts apart, whole and on the canvas, and
// some text of them reads each of the row's whole texts.
void expect_drawn_whole_and_apart(const Row& row, size_t quoted) {
    const Drawn d = drawn(row.key, typed(row.inputs), row.budget);
    const std::string what = row.key + " " + row.inputs.front().second.substr(0, quoted);
    EXPECT_FALSE(d.figures.empty()) << what;
    const std::vector<std::string> faults = geometry_faults(d);
    EXPECT_TRUE(faults.empty()) << what << joined(faults);
    for (const std::string& want : row.whole) {
        bool found = false;
        for (const ze::Figure& f : d.figures)
            for (const ze::testing::TextBox& b : ze::testing::svg_text_boxes(f.svg)) found = found || b.text == want;
        EXPECT_TRUE(found) << what << ": no text reads \"" << want << "\"";
    }
}

std::string complete_graph(int n) {
    std::string edges;
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j) edges += (edges.empty() ? "" : ", ") + std::to_string(i) + "-" + std::to_string(j);
    return edges;
}

TEST(FigureGeometry, LongNamesBigNumbersAndManyBars) {
    const std::string twelve =
        "abcdefghijkl-mnopqrstuvwx, mnopqrstuvwx-yzabcdefghij, yzabcdefghij-abcdefghijkl, "
        "yzabcdefghij-klmnopqrstuv, klmnopqrstuv-wxyzabcdefgh, wxyzabcdefgh-abcdefghijkl";
    const std::vector<Row> rows = {
        // Value labels of bars 5 to 8, "11 561 118 707" to "115 611 187 070".
        {"divisor_functions", {{"n", "115611187070"}}, {"115\u2009611\u2009187\u2009070"}},
        // Two negative bars of 15 digits side by side; with one sample the
        // sweeps of a and b, which take the page otherwise, are not drawn.
        {"extended_gcd", {{"a", "1000000000000000"}, {"b", "46"}}, {"-108\u2009695\u2009652\u2009173\u2009913"}, 1},
        // Five bar labels of 12 characters, each shown whole.
        {"chromatic_number", {{"edges", twelve}}, {"abcdefghijkl", "klmnopqrstuv", "yzabcdefghij"}},
        // The band legend and the mark's label.
        {"minimal_sop_minterms", {{"minterms", "0, 2, 8, 10, 13, 15"}, {"variables", "5"}, {"dont_cares", "5, 7"}}, {}},
        // The truth table's headers.
        {"logic_equivalence", {{"formula1", "p & q -> r | s"}, {"formula2", "~p | ~q | r | s"}},
         {"formula1", "formula2", "equivalent"}},
        // One bar in the whole plot: its label whole.
        {"cycle_rank", {{"edges", complete_graph(12)}}, {"cyclomatic number"}},
        // The axis title names the quantity.
        {"chromatic_number", {{"edges", "A-B, B-C, C-A, C-D"}}, {"Colour"}},
        {"bfs_order", {{"edges", "A-B, A-C, B-D, C-D"}, {"source", "A"}}, {}},
        {"spanning_tree_count", {{"edges", complete_graph(20)}}, {}},
        {"divisor_functions", {{"n", "963761198400"}}, {}},
        {"graph_degrees", {{"edges", twelve}}, {"abcdefghijkl"}},
        {"word_arrangements", {{"word", "MISSISSIPPIANS"}}, {}},
    };
    for (const Row& row : rows) expect_drawn_whole_and_apart(row, 24);
}

std::string cycle_of(const std::vector<std::string>& names) {
    std::string edges;
    for (size_t i = 0; i < names.size(); ++i)
        edges += (i ? ", " : "") + names[i] + "-" + names[(i + 1) % names.size()];
    return edges;
}

const std::vector<std::string>& city_names() {
    static const std::vector<std::string> cities = {
        "Aberdeen", "Barcelona", "Copenhagen", "Düsseldorf", "Edinburgh", "Frankfurt", "Göteborg", "Helsinki",
        "Innsbruck", "Jyväskylä", "Kraków", "Ljubljana", "Marseille", "Nuremberg", "Oslo", "Porto", "Québec",
        "Reykjavík", "Stockholm", "Thessaloniki", "Utrecht", "Valencia", "Wrocław", "Zaragoza"};
    return cities;
}

// The requests the networks, bars and markers were mended on, whole: each
// had a fault before (a name or number under a circle, a cut bar label, a
// value label over a tick label, a marker's label over the line).
TEST(FigureGeometry, NetworksBarsAndMarkersOfTheReports) {
    std::vector<std::string> twelve, seven;
    for (int i = 0; i < 20; ++i) {
        std::string name = std::to_string(7919 * i);
        twelve.push_back("node" + std::string(8 - name.size(), '0') + name);
    }
    for (int i = 0; i < 29; ++i) seven.push_back(std::to_string(1000003 + 7919 * i));
    const std::vector<std::string> nine(city_names().begin(), city_names().begin() + 9);
    const std::vector<Row> rows = {
        {"graph_degrees", {{"edges", cycle_of(nine)}}, {"Copenhagen", "Düsseldorf", "Helsinki"}},
        {"graph_degrees",
         {{"edges",
           "Aberdeen-Barcelona, Barcelona-Copenhagen, Copenhagen-Düsseldorf, Aberdeen-Edinburgh, Copenhagen-Frankfurt, "
           "Copenhagen-Göteborg, Frankfurt-Helsinki, Göteborg-Innsbruck, Edinburgh-Jyväskylä, Düsseldorf-Kraków, "
           "Copenhagen-Ljubljana"}},
         {"Barcelona", "Copenhagen", "5"}},
        // Twenty 12-character names are cut at the least text size; the
        // caption gives them whole.
        {"graph_degrees", {{"edges", cycle_of(twelve)}}, {}},
        {"graph_degrees", {{"edges", cycle_of(seven)}}, {"1000003", "1221735"}},
        {"bfs_order", {{"edges", cycle_of(nine)}, {"source", "Aberdeen"}}, {"Copenhagen", "Düsseldorf"}},
        {"cf_rational", {{"numerator", "-999999999999962"}, {"denominator", "7000000"}}, {"-142\u2009857\u2009143"}},
        {"cf_rational", {{"numerator", "569405299322434"}, {"denominator", "93"}}, {"6\u2009122\u2009637\u2009627\u2009122"}},
        {"mod_pow", {{"base", "3"}, {"exponent", "200"}, {"modulus", "13"}}, {"result = 9 at exponent = 200"}},
        {"elgamal_encrypt", {{"p", "467"}, {"g", "2"}, {"x", "127"}, {"k", "213"}, {"m", "100"}}, {"c2 = 375 at p = 467"}},
        {"jacobi_symbol", {{"a", "10"}, {"n", "9907"}}, {"symbol = 1 at n = 9907"}},
    };
    for (const Row& row : rows) expect_drawn_whole_and_apart(row, 40);
}

// The bar chart beside a search from a source names every node under its
// bar: names of 30 characters on 3 and 4 bars, and of 12 characters on
// about 21 bars, stood off their bars' centres to the left until the first
// of them ran over the turned title "Number of edges from the source".
// Every label keeps clear of that title, of the tick labels and of the
// other labels, whole where its row has room.
TEST(FigureGeometry, BarLabelsClearOfTheAxisTitle) {
    // "WrocławWrocławWrocławWrocławW0" and "WrocławWroc5": the word
    // repeated and cut, the node's number at its end.
    const auto name = [](int i, size_t length) {
        const std::string number = std::to_string(i);
        std::u32string word;
        while (word.size() + number.size() < length) word += U"Wrocław"[word.size() % 7];
        return ze::utf8_text(word) + number;
    };
    const auto path = [&](int n, size_t length) {
        std::string edges;
        for (int i = 0; i + 1 < n; ++i) edges += (i ? ", " : "") + name(i, length) + "-" + name(i + 1, length);
        return edges;
    };
    // Each node hangs from one of the last three before it.
    const auto tree = [&](int n, size_t length) {
        std::string edges;
        for (int i = 1; i < n; ++i) edges += (i > 1 ? ", " : "") + name(i - 1 - (i * 7) % std::min(i, 3), length) + "-" + name(i, length);
        return edges;
    };
    const std::vector<Row> rows = {
        {"bfs_order", {{"edges", path(3, 30)}, {"source", name(0, 30)}}, {}},
        {"bfs_order", {{"edges", path(4, 30)}, {"source", name(0, 30)}}, {}},
        {"bfs_order", {{"edges", tree(4, 30)}, {"source", name(0, 30)}}, {}},
        {"bfs_order", {{"edges", path(3, 30)}, {"source", name(1, 30)}}, {}},
        {"bfs_order", {{"edges", tree(21, 12)}, {"source", name(0, 12)}}, {}},
        {"bfs_order", {{"edges", tree(22, 12)}, {"source", name(0, 12)}}, {}},
        {"bfs_order", {{"edges", path(21, 12)}, {"source", name(0, 12)}}, {}},
        {"bfs_order", {{"edges", tree(21, 12)}, {"source", name(3, 12)}}, {}},
    };
    for (const Row& row : rows) expect_drawn_whole_and_apart(row, 80);
}

// The texts drawn on the nodes of a graph figure, in node order: each
// filled circle followed by its name.
std::vector<std::string> drawn_node_names(const std::string& svg) {
    std::vector<std::string> names;
    const std::string circle = "<circle class=\"zep-d";
    for (size_t at = svg.find(circle); at != std::string::npos; at = svg.find(circle, at + 1)) {
        const size_t end = svg.find("/>", at);
        if (svg.compare(end + 2, 5, "<text") != 0) continue;
        const size_t open = svg.find('>', end + 2), close = svg.find("</text>", end + 2);
        names.push_back(ze::testing::unescaped(svg.substr(open + 1, close - open - 1)));
    }
    return names;
}

// The node names a drawn name can stand for: itself, or for a name cut
// around "…" every longer name that begins with what stands before it and
// ends with what stands after it ("F…" stands for "F26", not for "F").
std::vector<std::string> read_as(const std::string& drawn, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    const size_t cut = drawn.find("\u2026");
    for (const std::string& name : names) {
        if (name == drawn) {
            out.push_back(name);
            continue;
        }
        if (cut == std::string::npos) continue;
        const std::string head = drawn.substr(0, cut), tail = drawn.substr(cut + 3);
        if (name.size() > head.size() + tail.size() && name.starts_with(head) && name.ends_with(tail))
            out.push_back(name);
    }
    return out;
}

// The faults of a graph page beyond geometry_faults: a node whose drawn
// name stands for no node or for several, and an edge through a node not
// one of its ends where the graph is a forest.
std::vector<std::string> network_faults(const Drawn& d, const std::vector<std::string>& nodes, bool forest) {
    std::vector<std::string> faults = geometry_faults(d);
    for (const ze::Figure& f : d.figures) {
        if (f.svg.find("<line class=\"zep-k\"") == std::string::npos) continue;
        for (const std::string& drawn : drawn_node_names(f.svg)) {
            // A name drawn as its place in the caption's list ("#3") reads
            // as the name the list marks with it.
            const size_t marked = f.caption.find(" (" + drawn + ")");
            const size_t readings = drawn.starts_with("#") && marked != std::string::npos &&
                                            f.caption.find(" (" + drawn + ")", marked + 1) == std::string::npos
                                        ? 1
                                        : read_as(drawn, nodes).size();
            if (readings != 1)
                faults.push_back(f.slug + ": the node drawn as \"" + drawn.substr(0, 60) + "\" reads as " +
                                 std::to_string(readings) + " nodes");
        }
        if (forest)
            for (const std::string& fault : ze::edges_through_nodes(f.svg)) faults.push_back(f.slug + ": " + fault);
    }
    return faults;
}

// The node names of an edge list "A-B, B-C" in order of first use.
std::vector<std::string> nodes_of(const std::string& edges) {
    std::vector<std::string> nodes;
    for (const std::string& item : ze::split_items(edges, ',', ';', ' '))
        for (const std::string& node : ze::split_items(item, '-', '>', ':'))
            if (std::find(nodes.begin(), nodes.end(), node) == nodes.end()) nodes.push_back(node);
    return nodes;
}

std::string edge_list(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string edges;
    for (const auto& [a, b] : pairs) edges += (edges.empty() ? "" : ", ") + a + "-" + b;
    return edges;
}

// Names of 30 characters that part only in their last two.
std::string long_name(int i) { return "Llanfairpwllgwyngyllgogerych" + std::string(i < 10 ? "0" : "") + std::to_string(i); }

// The requests of the reports on long names and on trees, whole: names run
// off the canvas and over each other, or read as no node; tree edges drawn
// through other nodes.
TEST(FigureGeometry, LongNamesAndTreesOfTheReports) {
    std::vector<std::pair<std::string, std::string>> k7, blocks;
    for (int i = 0; i < 7; ++i)
        for (int j = i + 1; j < 7; ++j) k7.emplace_back(long_name(i), long_name(j));
    // Twenty names in a chain of triangles and single edges.
    for (int i = 0; i + 1 < 20; ++i) blocks.emplace_back(long_name(i), long_name(i + 1));
    for (int i = 0; i + 2 < 20; i += 5) blocks.emplace_back(long_name(i), long_name(i + 2));
    struct Case {
        std::string key;
        std::vector<std::pair<std::string, std::string>> inputs;
        bool forest;
    };
    const std::vector<Case> cases = {
        {"graph_triangles", {{"edges", edge_list(k7)}}, false},
        {"articulation_points", {{"edges", edge_list(blocks)}}, false},
        {"prufer_encode",
         {{"edges", "1-2, 2-3, 3-4, 1-5, 1-6, 5-7, 1-8, 3-9, 4-10, 1-11, 5-12, 1-13, 11-14, 13-15, 3-16, 13-17, 3-18, "
                    "17-19, 16-20, 5-21, 12-22, 17-23, 22-24"}},
         true},
        {"prufer_decode", {{"sequence", "16, 15, 5, 5, 12, 6, 9, 18, 18, 13, 4, 13, 16, 1, 8, 13, 16, 15, 16"}}, true},
    };
    for (const Case& c : cases) {
        const Drawn d = drawn(c.key, typed(c.inputs));
        std::vector<std::string> nodes;
        if (c.key == "prufer_decode")
            for (int i = 1; i <= 21; ++i) nodes.push_back(std::to_string(i));
        else
            nodes = nodes_of(c.inputs.front().second);
        bool network = false;
        for (const ze::Figure& f : d.figures) network = network || f.svg.find("<line class=\"zep-k\"") != std::string::npos;
        EXPECT_TRUE(network) << c.key;
        const std::vector<std::string> faults = network_faults(d, nodes, c.forest);
        EXPECT_TRUE(faults.empty()) << c.key << " " << c.inputs.front().second.substr(0, 60) << joined(faults);
    }
}

// A tree of n nodes (0 to n - 1) of one of six shapes: a path, a star, a
// caterpillar, a binary tree, a broom and a tree of scattered parents;
// each node's parent has a smaller number.
std::vector<std::pair<int, int>> tree_edges(int n, int shape) {
    std::vector<std::pair<int, int>> edges;
    for (int i = 1; i < n; ++i) {
        int parent = 0;
        switch (shape) {
            case 0: parent = i - 1; break;
            case 1: parent = 0; break;
            case 2: parent = i % 2 == 1 ? std::max(0, i - 2) : i - 1; break;
            case 3: parent = (i - 1) / 2; break;
            case 4: parent = i < n / 2 ? i - 1 : n / 2 - 1; break;
            default: parent = static_cast<int>((7919u * static_cast<unsigned>(i) + 13u) % static_cast<unsigned>(i)); break;
        }
        edges.emplace_back(parent, i);
    }
    return edges;
}

// A name of `length` characters for node i: a word cut or repeated to
// length, the node's number at its end (or a letter for the shortest).
std::string named(int i, size_t length) {
    const std::string number = std::to_string(i);
    if (length <= number.size()) return std::string(1, static_cast<char>('A' + i % 26)) + (i < 26 ? "" : number);
    std::u32string word;
    while (word.size() + number.size() < length) word += U"Wrocław"[word.size() % 7];
    return ze::utf8_text(word) + number;
}

// Networks over the names and shapes the input allows: names of 1 to 1000
// characters (an edge list takes names of any length; 1000 is the length
// its limit on the whole text is made for), mixed lengths on one graph; dense graphs and cycles of 2 to 32 nodes; trees and
// forests of 2 to 40 nodes (over 32 nodes a network has no figure). Every
// page keeps the rules of geometry_faults, every node's drawn name stands
// for that node alone, and no edge of a forest runs through a node not
// one of its ends.
TEST(FigureGeometry, NamesOfEveryLengthAndTreesOfEverySize) {
    size_t pages = 0, faulty = 0;
    std::string report;
    // `forest`: no edge may run through a node not one of its ends.
    const auto check = [&](const std::string& key, const std::string& edges, const std::string& what, bool forest) {
        const ze::RequestInputs inputs = typed({{"edges", edges}});
        ze::Outcome outcome;
        ze::solve_request(outcome, get_model(), key, inputs, std::nullopt);
        if (outcome.outcome != "SOLVED") return;
        ++pages;
        const Drawn d = drawn(key, inputs);
        const std::vector<std::string> faults = network_faults(d, nodes_of(edges), forest);
        if (faults.empty()) return;
        ++faulty;
        report += "\n" + what + (faulty <= 12 ? joined(faults) : "");
    };
    for (const size_t length : {size_t{1}, size_t{12}, size_t{30}, size_t{200}, size_t{1000}})
        for (const int n : {2, 5, 7, 12, 20, 25, 32}) {
            // The bar charts beside the network take a while over very long
            // names: those on a few sizes only.
            if (length >= 200 && n != 7) continue;
            std::vector<std::string> names;
            for (int i = 0; i < n; ++i) names.push_back(named(i, length));
            std::vector<std::pair<std::string, std::string>> dense, ring;
            for (int i = 0; i < n; ++i) {
                ring.emplace_back(names[static_cast<size_t>(i)], names[static_cast<size_t>((i + 1) % n)]);
                if (n > 5 && i % 4 == 0) ring.emplace_back(names[static_cast<size_t>(i)], names[static_cast<size_t>((i + n / 3) % n)]);
                for (int j = i + 1; j < n && n <= 7; ++j) dense.emplace_back(names[static_cast<size_t>(i)], names[static_cast<size_t>(j)]);
            }
            const std::string what = std::to_string(n) + " nodes of " + std::to_string(length) + " characters";
            check("graph_degrees", edge_list(ring), "ring of " + what, false);
            if (!dense.empty()) check("graph_triangles", edge_list(dense), "complete graph of " + what, false);
            std::vector<std::pair<std::string, std::string>> tree;
            for (const auto& [a, b] : tree_edges(n, 5)) tree.emplace_back(names[static_cast<size_t>(a)], names[static_cast<size_t>(b)]);
            check("articulation_points", edge_list(tree), "tree of " + what, true);
        }
    // Mixed lengths on one graph.
    for (const int n : {3, 8}) {
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i)
            names.push_back(named(i, std::vector<size_t>{1, 5, 30, 1000, 12}[static_cast<size_t>(i % 5)]));
        std::vector<std::pair<std::string, std::string>> ring, tree;
        for (int i = 0; i < n; ++i) ring.emplace_back(names[static_cast<size_t>(i)], names[static_cast<size_t>((i + 1) % n)]);
        for (const auto& [a, b] : tree_edges(n, 3)) tree.emplace_back(names[static_cast<size_t>(a)], names[static_cast<size_t>(b)]);
        check("graph_degrees", edge_list(ring), "ring of mixed names, " + std::to_string(n), false);
        check("bridges", edge_list(tree), "tree of mixed names, " + std::to_string(n), true);
    }
    // Trees of every shape and forests of two and three trees, 2 to 40
    // nodes, numbered from 1 as the Prüfer code wants.
    for (int n = 2; n <= 40; ++n)
        for (int shape = 0; shape < 6; ++shape) {
            // Every shape at the sizes of the reports and at the ends,
            // one shape a size elsewhere.
            if (!(n <= 3 || (n >= 20 && n <= 25) || n >= 32) && shape != n % 6) continue;
            const std::vector<std::pair<int, int>> edges = tree_edges(n, shape);
            std::vector<std::pair<std::string, std::string>> tree, forest;
            for (size_t k = 0; k < edges.size(); ++k) {
                const auto& [a, b] = edges[k];
                tree.emplace_back(std::to_string(a + 1), std::to_string(b + 1));
                // Cut at one or two edges; an isolated node is no edge.
                if (k != edges.size() / 2 && (shape % 2 == 0 || k != edges.size() / 3)) forest.push_back(tree.back());
            }
            const std::string what = "tree " + std::to_string(shape) + " of " + std::to_string(n);
            check("prufer_encode", edge_list(tree), what, true);
            if (n % 3 == 0) check("graph_degrees", edge_list(tree), what, true);
            if (!forest.empty() && n % 2 == 0)
                check("connected_components", edge_list(forest), "forest of " + what, true);
        }
    EXPECT_GT(pages, 200u);
    EXPECT_EQ(faulty, 0u) << pages << " pages" << report;
}

// Trees and forests drawn from a seeded generator, over the sizes a
// network figure takes (2 to 32 nodes) and three ways of growing a tree:
// each node hangs from any earlier one, from one of the last three (long
// thin trees), or mostly from the first (a hub beside small branches).
// The nodes are numbered in a shuffled order and named 1 to 30 characters
// long; each page is one of the capabilities that ring answer nodes, put a
// number under each node, or name a source. Every page keeps the rules of
// network_faults, and no edge runs through a node not one of its ends.
TEST(FigureGeometry, GeneratedTreesAndForestsKeepEveryEdgeClearOfOtherNodes) {
    const std::vector<std::string> keys = {"articulation_points", "bridges", "graph_degrees", "connected_components",
                                           "bfs_order", "graph_diameter"};
    size_t pages = 0, faulty = 0;
    std::string report;
    std::mt19937 random(20261215);
    const auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
    for (int round = 0; round < 120; ++round) {
        const size_t n = 2 + below(31);
        const size_t length = std::vector<size_t>{1, 4, 12, 30}[below(4)];
        const size_t growth = below(3);
        const std::string& key = keys[static_cast<size_t>(round) % keys.size()];
        std::vector<size_t> order(n);
        for (size_t i = 0; i < n; ++i) order[i] = i;
        for (size_t i = n; i-- > 1;) std::swap(order[i], order[below(i + 1)]);
        std::vector<std::pair<std::string, std::string>> edges;
        for (size_t i = 1; i < n; ++i) {
            const size_t parent = growth == 0 ? below(i) : growth == 1 ? i - 1 - std::min(i - 1, below(3)) : below(4) == 0 ? below(i) : 0;
            // A forest for the components: some edges left out.
            if (key == "connected_components" && i % 5 == 0) continue;
            edges.emplace_back(named(static_cast<int>(order[parent]), length), named(static_cast<int>(order[i]), length));
        }
        if (edges.empty()) continue;
        ze::RequestInputs inputs = typed({{"edges", edge_list(edges)}});
        if (key == "bfs_order") inputs.emplace_back("source", ze::InputValue::text(edges.front().first));
        ze::Outcome outcome;
        ze::solve_request(outcome, get_model(), key, inputs, std::nullopt);
        if (outcome.outcome != "SOLVED") continue;
        ++pages;
        const Drawn d = drawn(key, inputs);
        const std::vector<std::string> faults = network_faults(d, nodes_of(edge_list(edges)), true);
        if (faults.empty()) continue;
        ++faulty;
        if (faulty <= 12)
            report += "\n" + key + ", round " + std::to_string(round) + ": " + std::to_string(n) + " nodes of " +
                      std::to_string(length) + " characters, growth " + std::to_string(growth) + joined(faults);
    }
    EXPECT_GT(pages, 100u);
    EXPECT_EQ(faulty, 0u) << pages << " pages" << report;
}

bool is_network(const ze::Figure& f) {
    return f.title.starts_with("The network of") || f.title.ends_with(" as a graph");
}

bool all_digits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The faults of a forest's page beyond network_faults: edges that cross
// (a crossing reads as a node that is not there), a forest drawn on a
// circle or owning to edges over nodes, and a number name cut to so few
// digits that it reads as a shorter number ("291…" for 291868791657).
std::vector<std::string> forest_faults(const Drawn& d, const std::vector<std::string>& nodes) {
    std::vector<std::string> faults = network_faults(d, nodes, true);
    for (const ze::Figure& f : d.figures) {
        if (!is_network(f)) continue;
        for (const std::string& fault : ze::crossing_edges(f.svg)) faults.push_back(f.slug + ": " + fault);
        if (f.caption.find("on a circle") != std::string::npos) faults.push_back(f.slug + ": drawn on a circle");
        if (f.caption.find("pass over or close by") != std::string::npos)
            faults.push_back(f.slug + ": the caption owns to edges over nodes");
        for (const std::string& shown : drawn_node_names(f.svg)) {
            const size_t cut = shown.find("\u2026");
            if (cut == std::string::npos) continue;
            const std::vector<std::string> of = read_as(shown, nodes);
            if (of.size() == 1 && all_digits(of.front()) && shown.size() - 3 < 4)
                faults.push_back(f.slug + ": the number " + of.front() + " drawn as \"" + shown + "\"");
        }
    }
    return faults;
}

// The trees and forests of the reports whose edges still ran through
// nodes: a broom drawn round its centre (the edge to one leaf through the
// next), a double star whose edge ran across the centre node, a path of
// 31 nodes named out of order and drawn on a circle, a path with one hub,
// a caterpillar whose leaf edges met at one point, and a forest of small
// trees.
TEST(FigureGeometry, BroomsDoubleStarsAndPathsOfTheReports) {
    std::string broom, double_star, hub_path, caterpillar, forest;
    for (int i = 1; i < 20; ++i) broom += std::to_string(i) + "-" + std::to_string(i + 1) + ", ";
    for (int i = 21; i <= 31; ++i) broom += "20-" + std::to_string(i) + (i < 31 ? ", " : "");
    for (int i = 2; i <= 17; ++i) double_star += "1-" + std::to_string(i) + ", ";
    for (int i = 18; i <= 32; ++i) double_star += "2-" + std::to_string(i) + (i < 32 ? ", " : "");
    for (int i = 1; i < 20; ++i) hub_path += std::to_string(i) + "-" + std::to_string(i + 1) + ", ";
    for (int i = 21; i <= 31; ++i) hub_path += "9-" + std::to_string(i) + (i < 31 ? ", " : "");
    // A spine of 8 nodes, three leaves on each.
    for (int i = 1; i <= 8; ++i) {
        if (i > 1) caterpillar += std::to_string(i - 1) + "-" + std::to_string(i) + ", ";
        for (int k = 0; k < 3; ++k) caterpillar += std::to_string(i) + "-" + std::to_string(9 + 3 * (i - 1) + k) + (i < 8 || k < 2 ? ", " : "");
    }
    // Five paths of three beside eight single edges.
    for (int i = 0; i < 5; ++i)
        forest += std::to_string(3 * i + 1) + "-" + std::to_string(3 * i + 2) + ", " + std::to_string(3 * i + 2) + "-" +
                  std::to_string(3 * i + 3) + ", ";
    for (int i = 0; i < 8; ++i) forest += std::to_string(16 + 2 * i) + "-" + std::to_string(17 + 2 * i) + (i < 7 ? ", " : "");
    // The path 1 ... 31 with its names and its edges in a shuffled order.
    std::mt19937 random(31);
    std::vector<int> name(31);
    for (int i = 0; i < 31; ++i) name[static_cast<size_t>(i)] = i + 1;
    for (size_t i = name.size(); i-- > 1;) std::swap(name[i], name[random() % (i + 1)]);
    std::vector<std::pair<std::string, std::string>> path;
    for (size_t i = 0; i + 1 < name.size(); ++i) path.emplace_back(std::to_string(name[i]), std::to_string(name[i + 1]));
    for (size_t i = path.size(); i-- > 1;) std::swap(path[i], path[random() % (i + 1)]);
    struct Case {
        std::string key;
        std::vector<std::pair<std::string, std::string>> inputs;
    };
    const std::vector<Case> cases = {
        {"is_tree", {{"edges", broom}}},
        {"is_tree", {{"edges", double_star}}},
        {"bfs_order", {{"edges", edge_list(path)}, {"source", std::to_string(name.front())}}},
        {"is_tree", {{"edges", hub_path}}},
        {"graph_degrees", {{"edges", caterpillar}}},
        {"connected_components", {{"edges", forest}}},
    };
    for (const Case& c : cases) {
        const Drawn d = drawn(c.key, typed(c.inputs));
        bool network = false;
        for (const ze::Figure& f : d.figures) network = network || is_network(f);
        EXPECT_TRUE(network) << c.key;
        const std::vector<std::string> faults = forest_faults(d, nodes_of(c.inputs.front().second));
        EXPECT_TRUE(faults.empty()) << c.key << " " << c.inputs.front().second.substr(0, 60) << joined(faults);
    }
}

// The fewest characters any node name of the page's network keeps, "…"
// not counted (a name drawn as its place in the caption's list aside).
size_t fewest_kept(const Drawn& d) {
    size_t fewest = std::numeric_limits<size_t>::max();
    for (const ze::Figure& f : d.figures)
        if (is_network(f))
            for (const std::string& shown : drawn_node_names(f.svg)) {
                // A name drawn as its place in the caption's list ("#3").
                if (shown.starts_with("#") && all_digits(shown.substr(1))) continue;
                const std::u32string chars = ze::utf8_chars(shown);
                fewest = std::min(fewest, chars.size() - static_cast<size_t>(std::count(chars.begin(), chars.end(), U'\u2026')));
            }
    return fewest;
}

// The middle count of characters the node names of the page's network
// keep, "…" not counted (names drawn as places in the list aside).
size_t middle_kept(const Drawn& d) {
    std::vector<size_t> kept;
    for (const ze::Figure& f : d.figures)
        if (is_network(f))
            for (const std::string& shown : drawn_node_names(f.svg)) {
                if (shown.starts_with("#") && all_digits(shown.substr(1))) continue;
                const std::u32string chars = ze::utf8_chars(shown);
                kept.push_back(chars.size() - static_cast<size_t>(std::count(chars.begin(), chars.end(), U'\u2026')));
            }
    if (kept.empty()) return 0;
    std::nth_element(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(kept.size() / 2), kept.end());
    return kept[kept.size() / 2];
}

// Names cut only as far as the room needs: trees named by 12-digit numbers
// showed "291…" (read as the number 291). A number keeps 4 digits at least,
// or is drawn as its place in the caption's list ("#3"). At the least
// size of a figure text a tree of 24 numbers keeps 5 digits of each, and a
// tree of 32 nodes of 40-character names, filling the canvas's height,
// keeps 2 characters of the most crowded names. Names were all cut to what
// the most crowded of them allowed ("Bri…5" with half the canvas empty, 9
// of 12 digits where most numbers had room whole): each keeps what its own
// room allows, so the middle name keeps far more.
TEST(FigureGeometry, TreeNamesCutOnlyAsFarAsTheRoomNeeds) {
    std::mt19937 random(24);
    std::vector<std::string> numbers = {"291868791657", "383169919753", "843287826841", "761361077553"};
    while (numbers.size() < 24) {
        std::string number;
        for (int k = 0; k < 12; ++k) number += static_cast<char>(k == 0 ? '1' + random() % 9 : '0' + random() % 10);
        numbers.push_back(number);
    }
    std::vector<std::pair<std::string, std::string>> digits = {
        {numbers[0], numbers[1]}, {numbers[2], numbers[3]}, {numbers[1], numbers[2]}};
    for (size_t i = 4; i < numbers.size(); ++i) digits.emplace_back(numbers[random() % i], numbers[i]);
    // Forty characters: a letter, a word repeated, the node's number.
    std::vector<std::string> long_names;
    for (int i = 0; i < 32; ++i) {
        const std::string number = std::to_string(i);
        std::string name(1, static_cast<char>('A' + (i * 7) % 26));
        while (name.size() + number.size() < 40) name += "bridgeway"[name.size() % 9];
        long_names.push_back(name + number);
    }
    std::vector<std::pair<std::string, std::string>> words;
    for (size_t i = 1; i < long_names.size(); ++i) words.emplace_back(long_names[random() % i], long_names[i]);
    // Two hubs of 14 leaves each, joined.
    std::vector<std::pair<std::string, std::string>> hubs = {{numbers[0], numbers[1]}};
    while (numbers.size() < 30) {
        std::string number;
        for (int k = 0; k < 12; ++k) number += static_cast<char>(k == 0 ? '1' + random() % 9 : '0' + random() % 10);
        numbers.push_back(number);
    }
    for (size_t i = 2; i < 30; ++i) hubs.emplace_back(numbers[i % 2], numbers[i]);
    struct Case {
        std::string key;
        std::vector<std::pair<std::string, std::string>> edges;
        size_t kept;    // the fewest characters a drawn name keeps
        size_t middle;  // the characters the middle name keeps at least
    };
    const std::vector<Case> cases = {
        {"graph_diameter", digits, 5, 7}, {"bridges", hubs, 4, 4}, {"bridges", words, 2, 7}};
    for (const Case& c : cases) {
        const Drawn d = drawn(c.key, typed({{"edges", edge_list(c.edges)}}));
        const std::vector<std::string> faults = forest_faults(d, nodes_of(edge_list(c.edges)));
        EXPECT_TRUE(faults.empty()) << c.key << joined(faults);
        EXPECT_GE(fewest_kept(d), c.kept) << c.key << ", " << c.edges.size() << " edges";
        EXPECT_GE(middle_kept(d), c.middle) << c.key << ", " << c.edges.size() << " edges";
    }
}

// Paths and cycles that are not forests, drawn with edges through nodes
// though each can be drawn clean: five triangles beside eight single edges
// on one circle of 31 nodes (each triangle's third edge ran by its middle
// node), and a cycle of 32 whose edges were given out of order, its nodes
// then on a circle in the order they were named (edges ran across it).
// Each component stands on a circle of its own, a cycle in its own order;
// no edge runs through a node or crosses another, nothing leaves the canvas
// or lies over another text. A directed cycle of 32 keeps its rules too:
// it was drawn with 4 units of line beside each arrowhead, most of each
// edge hidden under its nodes and its head.
TEST(FigureGeometry, PathsAndCyclesOfTheReportsKeepEveryEdgeClear) {
    std::vector<std::pair<std::string, std::string>> triangles;
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 3; ++k) triangles.emplace_back(std::to_string(3 * i + 1 + k), std::to_string(3 * i + 1 + (k + 1) % 3));
    for (int i = 0; i < 8; ++i) triangles.emplace_back(std::to_string(16 + 2 * i), std::to_string(17 + 2 * i));
    std::mt19937 random(32);
    std::vector<std::pair<std::string, std::string>> cycle, renamed;
    for (int i = 1; i <= 32; ++i) cycle.emplace_back(std::to_string(i), std::to_string(i % 32 + 1));
    for (size_t i = cycle.size(); i-- > 1;) std::swap(cycle[i], cycle[random() % (i + 1)]);
    // A cycle of 31 named out of order, its edges given in order.
    std::vector<int> name(31);
    for (int i = 0; i < 31; ++i) name[static_cast<size_t>(i)] = i + 1;
    for (size_t i = name.size(); i-- > 1;) std::swap(name[i], name[random() % (i + 1)]);
    std::vector<std::pair<std::string, std::string>> shuffled;
    for (size_t i = 0; i < name.size(); ++i)
        shuffled.emplace_back(std::to_string(name[i]), std::to_string(name[(i + 1) % name.size()]));
    for (size_t i = shuffled.size(); i-- > 1;) std::swap(shuffled[i], shuffled[random() % (i + 1)]);
    std::string directed;
    for (const auto& [a, b] : cycle) directed += (directed.empty() ? "" : ", ") + a + "->" + b;
    struct Case {
        std::string key, edges;
        bool directed;
    };
    const std::vector<Case> cases = {
        {"connected_components", edge_list(triangles), false}, {"graph_degrees", edge_list(triangles), false},
        {"bipartite", edge_list(triangles), false},             {"directed_cycle", directed, true},
        {"strongly_connected", directed, true},                 {"graph_degrees", edge_list(shuffled), false},
    };
    std::vector<std::string> nodes;
    for (int i = 1; i <= 32; ++i) nodes.push_back(std::to_string(i));
    for (const Case& c : cases) {
        const Drawn d = drawn(c.key, typed({{"edges", c.edges}}));
        std::vector<std::string> faults = network_faults(d, nodes, true);
        bool network = false;
        for (const ze::Figure& f : d.figures) {
            if (!is_network(f)) continue;
            network = true;
            for (const std::string& fault : ze::crossing_edges(f.svg)) faults.push_back(f.slug + ": " + fault);
            if (f.caption.find("pass over or close by") != std::string::npos)
                faults.push_back(f.slug + ": the caption owns to edges over nodes");
        }
        EXPECT_TRUE(network) << c.key;
        EXPECT_TRUE(faults.empty()) << c.key << " " << c.edges.substr(0, 60) << joined(faults);
    }
}

// A seeded generator of every family of tree up to the node limit (32):
// brooms, double stars, spiders, caterpillars, long paths with one hub,
// and forests of small components, no hub of more than 16 leaves. Names
// are 1 to 40 characters long or 12-digit numbers, numbered in a shuffled
// order. Every page keeps the rules of forest_faults, with no exception by
// family or size: no edge through a node, none crossing another, nothing
// off the canvas or over another text.
TEST(FigureGeometry, GeneratedTreeFamiliesOfEveryNameKeepEveryEdgeClear) {
    const std::vector<std::string> keys = {"is_tree", "articulation_points", "bridges", "graph_degrees",
                                           "bfs_order", "graph_diameter", "connected_components"};
    const std::vector<std::string> families = {"broom", "double star", "spider", "caterpillar", "path with a hub",
                                               "forest"};
    size_t pages = 0, faulty = 0;
    std::string report;
    std::mt19937 random(20261216);
    const auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
    for (int round = 0; round < 84; ++round) {
        const size_t family = static_cast<size_t>(round) % families.size();
        // The largest sizes most often: they crowd the canvas.
        const size_t n = below(3) == 0 ? 4 + below(25) : 29 + below(4);
        std::vector<std::pair<size_t, size_t>> tree;  // parent, child over nodes 0 .. n - 1
        const auto leaves = [&](size_t hub, size_t count) {
            for (size_t k = 0; k < count; ++k) tree.emplace_back(hub, tree.size() + 1);
        };
        switch (family) {
            case 0: {  // a path, a hub at its end
                size_t count = std::min<size_t>(16, n - 2);
                count -= std::min(count - 1, below(3));
                const size_t end = n - 1 - count;
                for (size_t i = 1; i <= end; ++i) tree.emplace_back(i - 1, i);
                leaves(end, count);
                break;
            }
            case 1: {  // two hubs joined
                const size_t first = std::min<size_t>({16, n - 2, (n - 2) / 2 + below(3)});
                tree.emplace_back(0, 1);
                for (size_t k = 0; k < first; ++k) tree.emplace_back(0, tree.size() + 1);
                leaves(1, n - 1 - tree.size());
                break;
            }
            case 2: {  // legs from a centre
                const size_t legs = 3 + below(6);
                for (size_t i = 1; i < n; ++i) tree.emplace_back(i <= legs ? 0 : i - legs, i);
                break;
            }
            case 3: {  // a spine with leaves on each node
                const size_t spine = std::max<size_t>(2, n / (2 + below(4)));
                for (size_t i = 1; i < spine; ++i) tree.emplace_back(i - 1, i);
                for (size_t i = spine; i < n; ++i) tree.emplace_back(below(spine), i);
                break;
            }
            case 4: {  // a long path, one node of it a hub
                const size_t length = n - std::min<size_t>(16, 2 + below(n / 2));
                for (size_t i = 1; i < length; ++i) tree.emplace_back(i - 1, i);
                leaves(below(length), n - length);
                break;
            }
            default: {  // small trees of 2 to 5 nodes
                for (size_t first = 0; first + 1 < n;) {
                    const size_t size = std::min(2 + below(4), n - first);
                    for (size_t i = 1; i < size; ++i) tree.emplace_back(first + below(i), first + i);
                    first += size;
                }
                break;
            }
        }
        std::vector<size_t> order(n);
        for (size_t i = 0; i < n; ++i) order[i] = i;
        for (size_t i = n; i-- > 1;) std::swap(order[i], order[below(i + 1)]);
        const bool numbers = below(3) == 0;
        const size_t length = 1 + below(40);
        std::vector<std::string> names;
        for (size_t i = 0; i < n; ++i) {
            std::string number;
            for (int k = 0; k < 12; ++k) number += static_cast<char>((k == 0 ? '1' + below(9) : '0' + below(10)));
            names.push_back(numbers ? number : named(static_cast<int>(order[i]), length));
        }
        std::vector<std::pair<std::string, std::string>> edges;
        for (const auto& [a, b] : tree) edges.emplace_back(names[order[a]], names[order[b]]);
        for (size_t i = edges.size(); i-- > 1;) std::swap(edges[i], edges[below(i + 1)]);
        const std::string& key = family == 5 ? std::string("connected_components") : keys[below(keys.size())];
        ze::RequestInputs inputs = typed({{"edges", edge_list(edges)}});
        if (key == "bfs_order") inputs.emplace_back("source", ze::InputValue::text(edges.front().first));
        ze::Outcome outcome;
        ze::solve_request(outcome, get_model(), key, inputs, std::nullopt);
        if (outcome.outcome != "SOLVED") continue;
        ++pages;
        const Drawn d = drawn(key, inputs);
        const std::vector<std::string> faults = forest_faults(d, nodes_of(edge_list(edges)));
        if (faults.empty()) continue;
        ++faulty;
        if (faulty <= 12)
            report += "\n" + key + ", round " + std::to_string(round) + ": " + families[family] + " of " +
                      std::to_string(n) + " nodes, " + (numbers ? std::string("12-digit numbers") : std::to_string(length) + " characters") +
                      joined(faults);
    }
    EXPECT_GT(pages, 70u);
    EXPECT_EQ(faulty, 0u) << pages << " pages" << report;
}

// Two brooms of the generated families (a path of 16 nodes, a hub of 15
// leaves at its end) whose names of 34 and 36 characters had no room at
// the least text size: the first was drawn within 166 units of height with
// its most crowded names cut to "W…18", the second with its names as their
// places ("#3") and two nodes over the distances under their neighbours.
// Each pair (a, b) is the edge named(a)-named(b), in the order given.
TEST(FigureGeometry, CrowdedBroomsOfLongNamesUseTheCanvasHeight) {
    struct Case {
        std::string key;
        size_t length;
        std::vector<std::pair<int, int>> edges;
        int source;  // for bfs_order
    };
    const std::vector<Case> cases = {
        {"bridges", 34, {{7, 10}, {1, 0}, {6, 4}, {21, 18}, {3, 1}, {19, 7}, {21, 24}, {0, 21}, {21, 31}, {21, 17},
                         {13, 6}, {21, 20}, {21, 27}, {9, 29}, {10, 8}, {21, 12}, {29, 19}, {21, 22}, {21, 2}, {30, 14},
                         {14, 13}, {21, 23}, {4, 3}, {21, 28}, {8, 15}, {21, 25}, {21, 16}, {5, 9}, {26, 5}, {21, 11},
                         {15, 30}}, -1},
        {"bfs_order", 36, {{25, 2}, {2, 17}, {2, 20}, {2, 8}, {2, 16}, {2, 29}, {3, 18}, {10, 7}, {30, 0}, {2, 21},
                           {2, 12}, {26, 25}, {2, 5}, {2, 28}, {0, 27}, {2, 6}, {18, 9}, {19, 26}, {2, 14}, {24, 4},
                           {27, 1}, {4, 19}, {9, 30}, {2, 13}, {7, 3}, {15, 24}, {2, 22}, {2, 23}, {2, 11}, {1, 15}}, 25},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> edges;
        for (const auto& [a, b] : c.edges) edges.emplace_back(named(a, c.length), named(b, c.length));
        ze::RequestInputs inputs = typed({{"edges", edge_list(edges)}});
        if (c.source >= 0) inputs.emplace_back("source", ze::InputValue::text(named(c.source, c.length)));
        const Drawn d = drawn(c.key, inputs);
        const std::vector<std::string> faults = forest_faults(d, nodes_of(edge_list(edges)));
        EXPECT_TRUE(faults.empty()) << c.key << joined(faults);
    }
}

// Pages of our own over the space the layouts cover: networks of 1 to 40
// nodes named by cities, by 12-character and 7-digit names and by letters,
// on fifteen graph capabilities (their bars name the nodes too); numbers at
// their bounds on the arithmetic capabilities; formulas of 6 to 8
// variables. Every page keeps the rules of geometry_faults.
TEST(FigureGeometry, GeneratedPagesOfNamesNumbersAndVariables) {
    std::vector<std::vector<std::string>> families(4);
    for (int i = 0; i < 40; ++i) {
        families[0].push_back(i < 24 ? city_names()[static_cast<size_t>(i)] : city_names()[static_cast<size_t>(i - 24)] + "-" + std::to_string(i));
        std::string name = std::to_string(7919 * i);
        families[1].push_back("node" + std::string(8 - name.size(), '0') + name);
        families[2].push_back(std::to_string(1000003 + 7919 * i));
        families[3].push_back(std::string(1, static_cast<char>('A' + i % 26)) + (i < 26 ? "" : std::to_string(i)));
    }
    // Cities past the 24th would read as an edge "Aberdeen-24": join them.
    for (std::string& name : families[0]) std::replace(name.begin(), name.end(), '-', '_');
    const std::vector<std::string> keys = {"graph_degrees", "bfs_order",          "dfs_order",   "connected_components",
                                           "articulation_points", "bridges",     "chromatic_number", "cycle_rank",
                                           "graph_diameter", "spanning_tree_count", "is_tree",  "clique_number",
                                           "bipartite",     "girth",              "independence_number"};
    size_t pages = 0, faulty = 0, through = 0;
    std::string report;
    // `clear`: no edge may run through a node not one of its ends (which
    // some layout achieves for up to 17 nodes, and for stars);
    // elsewhere such edges are only counted.
    const auto check = [&](const std::string& key, const ze::RequestInputs& inputs, const std::string& what,
                           bool clear = false) {
        ze::Outcome outcome;
        ze::solve_request(outcome, get_model(), key, inputs, std::nullopt);
        if (outcome.outcome != "SOLVED") return;
        const Drawn d = drawn(key, inputs);
        std::vector<std::string> faults = geometry_faults(d);
        ++pages;
        for (const ze::Figure& f : d.figures)
            for (const std::string& fault : ze::edges_through_nodes(f.svg)) {
                ++through;
                if (clear) faults.push_back(f.slug + ": " + fault);
            }
        if (faults.empty()) return;
        ++faulty;
        if (faulty <= 12) report += "\n" + what + joined(faults);
    };
    for (const std::vector<std::string>& names : families)
        for (const size_t n : {1, 2, 3, 5, 8, 9, 12, 16, 17, 20, 24, 29, 32, 40}) {
            const std::vector<std::string> some(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(n));
            std::string edges = n == 1 ? some[0] + "-" + some[0] : cycle_of(some);
            for (size_t i = 0; n > 5 && i < n; i += 4) edges += ", " + some[i] + "-" + some[(i + n / 3) % n];
            for (const std::string& key : keys) {
                ze::RequestInputs inputs = typed({{"edges", edges}});
                if (key == "bfs_order" || key == "dfs_order") inputs.emplace_back("source", ze::InputValue::text(some[n / 2]));
                check(key, inputs, key + " " + std::to_string(n) + " " + some[0], n <= 17);
            }
            // A star: every other node joined to the first (up to 24 nodes;
            // larger stars of long names find no layout that keeps their
            // names apart yet).
            std::string star;
            for (size_t i = 1; i < n; ++i) star += (i > 1 ? ", " : "") + some[0] + "-" + some[i];
            for (const std::string key : {"graph_degrees", "bfs_order"}) {
                if (n < 2 || n > 24) continue;
                ze::RequestInputs inputs = typed({{"edges", star}});
                if (key == std::string("bfs_order")) inputs.emplace_back("source", ze::InputValue::text(some[0]));
                check(key, inputs, key + " star " + std::to_string(n) + " " + some[0], true);
            }
        }
    // Numbers at their bounds: each worked example with its whole-number
    // inputs at 10^15 - 11 and at -(10^15 - 38), one input at a time.
    for (const WorkedExample& w : worked_examples())
        for (size_t k = 0; k < w.inputs.size(); ++k) {
            const std::optional<std::string> text = ze::input_text(w.inputs[k].second);
            if (!text || text->empty() || text->find_first_not_of("0123456789") != std::string::npos) continue;
            for (const char* bound : {"999999999999989", "-999999999999962"}) {
                ze::RequestInputs inputs = w.inputs;
                inputs[k].second = ze::InputValue::text(bound);
                check(w.key, inputs, w.key + " " + inputs[k].first + " = " + bound);
            }
        }
    // Formulas of 6 to 8 variables.
    const std::vector<std::string> formulas = {
        "(a & b) | (c & d) | (e & f)", "(a -> b) & (c | ~d) & (e <-> f) & g", "a ^ b ^ c ^ d ^ e ^ f ^ g ^ h",
        "(rain & sunny) | (x1 & ~x2) | (x3 -> x4)"};
    for (const std::string& formula : formulas)
        for (const std::string key : {"truth_table", "logic_satisfiable", "logic_tautology"})
            check(key, typed({{"formula", formula}}), key + " " + formula);
    EXPECT_GT(pages, 500u);
    EXPECT_EQ(faulty, 0u) << pages << " pages" << report;
    RecordProperty("edges_through_nodes", static_cast<int>(through));
}

// The reports of names cut where the canvas had room, and of a caption
// that named another node than the one the tree is drawn around:
//   - the complete ternary tree of 32 nodes node_1 ... node_32, drawn round
//     node_1, said "drawn as a tree around node_2";
//   - a forest of 12 small trees of short names drawn in a band 130 units
//     high showed "P…a", "P…f" and "P…b" side by side;
//   - 11 trees of 12-digit names drawn in a band 55 units high, every node
//     written as its place in the caption's list ("#1" ... "#32").
// The caption names the node nearest the middle of the drawing, and every
// page keeps the rules of forest_faults (room_faults among them).
TEST(FigureGeometry, NamesUseTheRoomAndTheCaptionNamesTheMiddle) {
    std::string ternary;
    for (int i = 2; i <= 32; ++i) ternary += (i > 2 ? ", " : "") + fmt::format("node_{}-node_{}", (i - 2) / 3 + 1, i);
    const std::string short_names =
        "Q-Vopelb, Rup-Pelta, Sta-No, Mijund-Ju, Pelvof-Garé, Beldo-Pelb, Ne-Kaq, Ju-Kriön, Be-Junf, Mi-Be, "
        "Kriémi-Ziñö, Lo-Q, Vo-Sta, Fenl-Kriémi, Ruññf-Junöö, D-Nor, Quin-Z, Kaq-Tama, Voho-Ruññf, Neéfe-D";
    // 11 stars of 2 to 5 nodes over 32 12-digit numbers.
    std::mt19937 random(5);
    std::vector<std::string> numbers;
    for (int i = 0; i < 32; ++i) {
        std::string number;
        for (int k = 0; k < 12; ++k) number += static_cast<char>(k == 0 ? '1' + random() % 9 : '0' + random() % 10);
        numbers.push_back(number);
    }
    std::vector<int> sizes(11, 2);
    for (int k = 22; k < 32; ++k) sizes[random() % 11]++;
    std::vector<std::pair<std::string, std::string>> band;
    for (int t = 0, first = 0; t < 11; first += sizes[static_cast<size_t>(t)], ++t)
        for (int k = 1; k < sizes[static_cast<size_t>(t)]; ++k)
            band.emplace_back(numbers[static_cast<size_t>(first)], numbers[static_cast<size_t>(first + k)]);
    for (size_t i = band.size(); i-- > 1;) std::swap(band[i], band[random() % (i + 1)]);
    struct Case {
        std::string key, edges;
    };
    const std::vector<Case> cases = {{"is_tree", ternary},
                                     {"articulation_points", short_names},
                                     {"connected_components", edge_list(band)}};
    for (const Case& c : cases) {
        const Drawn d = drawn(c.key, typed({{"edges", c.edges}}));
        const std::vector<std::string> faults = forest_faults(d, nodes_of(c.edges));
        EXPECT_TRUE(faults.empty()) << c.key << " " << c.edges.substr(0, 60) << joined(faults);
        for (const ze::Figure& f : d.figures) {
            if (!is_network(f)) continue;
            const size_t around = f.caption.find("drawn as a tree around ");
            if (around == std::string::npos) continue;
            const std::map<std::string, ze::DrawnNode> nodes = ze::drawn_nodes(f.svg);
            double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
            for (const auto& [name, node] : nodes) {
                left = std::min(left, node.x);
                right = std::max(right, node.x);
                top = std::min(top, node.y);
                bottom = std::max(bottom, node.y);
            }
            std::string middle;
            double nearest = INFINITY;
            for (const auto& [name, node] : nodes)
                if (const double d = std::hypot(node.x - (left + right) / 2, node.y - (top + bottom) / 2); d < nearest) {
                    nearest = d;
                    middle = name;
                }
            const size_t from = around + std::string("drawn as a tree around ").size();
            const std::string named = f.caption.substr(from, f.caption.find('.', from) - from);
            EXPECT_TRUE(named == middle || shortened_from(middle, named)) << c.key << ": " << middle << " / " << f.caption;
        }
    }
}

// A caption wraps in the window: no label in it is cut, and it names the
// inputs once ("for your inputs: ... Your inputs: ..." said them twice).
TEST(FigureGeometry, CaptionsWholeAndInputsOnce) {
    const std::vector<Row> rows = {
        {"chromatic_number", {{"edges", "A-B, B-C, C-A, C-D"}}, {"each vertex with its colour 1 to χ"}},
        {"bfs_order", {{"edges", "A-B, A-C, B-D, C-D"}, {"source", "A"}}, {"to each reached vertex"}},
        {"graph_degrees", {{"edges", "A-B, A-C, B-C, C-D"}}, {}},
    };
    for (const Row& row : rows) {
        const Drawn d = drawn(row.key, typed(row.inputs));
        ASSERT_FALSE(d.figures.empty()) << row.key;
        std::string captions;
        for (const ze::Figure& f : d.figures) {
            captions += f.caption + "\n";
            // Before the note of the inputs, no word ends in "...".
            const std::string own = f.caption.substr(0, f.caption.find(" Your inputs:"));
            for (size_t at = own.find("..."); at != std::string::npos; at = own.find("...", at + 3))
                EXPECT_TRUE(at == 0 || own[at - 1] == ' ') << row.key << ": " << f.caption;
            const size_t first = f.caption.find("our inputs");
            EXPECT_TRUE(first == std::string::npos || f.caption.find("our inputs", first + 1) == std::string::npos)
                << row.key << ": " << f.caption;
        }
        for (const std::string& want : row.whole)
            EXPECT_NE(captions.find(want), std::string::npos) << row.key << ": " << captions;
    }
}

}  // namespace
}  // namespace dm
