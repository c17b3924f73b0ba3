#include "figures/graph.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../figure_support.h"
#include "node_names_support.h"

namespace ze {
namespace {

using figtest::build;
using figtest::expect_well_formed;
using figtest::FigurePack;

// A copy: the figure lists of these tests are temporaries.
std::optional<Figure> graph_of(const std::vector<Figure>& figures) {
    for (const Figure& f : figures)
        if (f.title.starts_with("The network of") || f.title.starts_with("The computed")) return f;
    return std::nullopt;
}

size_t count_of(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// `n` edges over at most 30 nodes: a cycle N0..N29, then chords N(i)-N(i+2),
// each weighted i + 2 when asked.
std::string path_edges(size_t n, bool weighted) {
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        const size_t step = i < 30 ? 1 : 2;
        text += (i ? ", " : "") + std::string("N") + std::to_string(i % 30) + "-N" + std::to_string((i + step) % 30) +
                (weighted ? " " + std::to_string(i + 2) : "");
    }
    return text;
}

// Names stay on their nodes' fill while the nodes need grow only to 22
// (14 above 16 nodes) and the names shrink only to 12 px for them; longer
// names go beside small nodes, at 13 px.
TEST(GraphFigure, NamesFitTheirNodes) {
    FigurePack pack;
    struct Row {
        std::string edges;
        std::string radius;  // "" for names beside their nodes
    } rows[] = {
        {"A-B, A-C, B-D", "r=\"13\""},
        {"1000-2000, 2000-3000, 3000-1000", "r=\"21\""},
        {"MWMW-WMWM, WMWM-ab", ""},
        {"Berlin-Paris, Paris-Rome", ""},
        {path_edges(30, false), ""},
    };
    for (const Row& row : rows) {
        const std::optional<Figure> g =
            graph_of(build(pack, "graph_walk", fmt::format(R"({{"edges": "{}", "source": "{}"}})", row.edges,
                                                           row.edges.substr(0, row.edges.find('-')))));
        ASSERT_TRUE(g) << row.edges;
        size_t inside = 0;
        EXPECT_EQ(names_off_their_nodes(g->svg, inside), std::vector<std::string>{}) << row.edges;
        EXPECT_EQ(graph_layout_faults(g->svg), std::vector<std::string>{}) << row.edges;
        const size_t nodes = drawn_nodes(g->svg).size();
        EXPECT_GE(nodes, 3u) << row.edges;
        if (row.radius.empty()) {
            EXPECT_EQ(inside, 0u) << row.edges;
            EXPECT_EQ(count_of(g->svg, "r=\"8\"/><text class=\"zep-bt\""), nodes) << g->svg;
            EXPECT_EQ(g->svg.find("style=\"font-size"), std::string::npos) << row.edges;
        } else {
            EXPECT_EQ(inside, nodes) << row.edges;
            EXPECT_NE(g->svg.find(row.radius), std::string::npos) << row.edges;
        }
    }
}

TEST(GraphFigure, BreadthFirstExample) {
    FigurePack pack;
    const std::vector<Figure> figures =
        build(pack, "graph_walk", R"({"edges": "A-B, A-C, B-D, C-D, D-E", "source": "A"})");
    const std::optional<Figure> g = graph_of(figures);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->title, "The network of edges (5 nodes, 5 edges)");
    EXPECT_TRUE(g->caption.starts_with(
        "The 5 edges as given, drawn with the nodes on a circle. Ringed: nodes named in the inputs (A)."))
        << g->caption;
    // The first node at the top, ringed; the order names every node, so
    // nothing is filled.
    EXPECT_NE(g->svg.find("<circle class=\"zep-k\" cx=\"300.0\" cy=\"56.0\" r=\"18.0\"/>"), std::string::npos);
    EXPECT_NE(g->svg.find("<circle class=\"zep-d4\" cx=\"300.0\" cy=\"56.0\" r=\"13\"/>"), std::string::npos);
    EXPECT_EQ(count_of(g->svg, "class=\"zep-d\""), 0u);
    EXPECT_EQ(count_of(g->svg, "<line class=\"zep-k\""), 5u);
    expect_well_formed(figures);
}

TEST(GraphFigure, RingsOnlyWhatNamesNodes) {
    struct Row {
        const char* source;
        const char* ringed;  // the caption's list, empty for none
    };
    const Row rows[] = {{"A; C", "A, C"}, {"A, Z", ""}, {"A C A", "A, C"}, {"A B C D E", ""}};
    for (const Row& row : rows) {
        FigurePack pack;
        const std::string inputs =
            std::string(R"({"edges": "A-B, A-C, B-D, C-D, D-E", "source": ")") + row.source + "\"}";
        const std::optional<Figure> g = graph_of(build(pack, "graph_walk", inputs));
        ASSERT_TRUE(g) << row.source;
        const std::string ringed = std::string(" Ringed: nodes named in the inputs (") + row.ringed + ").";
        EXPECT_EQ(g->caption.find(ringed) != std::string::npos, *row.ringed != '\0') << row.source << ": " << g->caption;
        if (*row.ringed == '\0') {
            EXPECT_EQ(g->caption.find("Ringed"), std::string::npos) << g->caption;
        }
    }
}

TEST(GraphFigure, AnswerFillsAndWritesPerNodeValues) {
    FigurePack pack;
    const std::optional<Figure> g = graph_of(build(pack, "graph_stats", R"({"edges": "A-B, A-C, A-D, D-E"})"));
    ASSERT_TRUE(g);
    // degree [3, 1, 1, 2, 1] is written under the nodes; "farthest" E fills
    // E, "count" (same value) does not; "hubs" [A] fills A. A tree is drawn
    // as a tree, never on a circle.
    EXPECT_EQ(g->caption,
              "The 4 edges as given, drawn as a tree hanging from A. Filled: nodes named by the answer (E, A). "
              "Under each node: its degree. Your inputs: edges = A-B, A-C, A-D, D-E.");
    EXPECT_EQ(count_of(g->svg, "class=\"zep-d\""), 2u);
    EXPECT_EQ(count_of(g->svg, "<text class=\"zep-vt\""), 5u);
    EXPECT_NE(g->svg.find("r=\"13\"/><text class=\"zep-nt\" x=\"260.0\" y=\"52.5\" text-anchor=\"middle\">A</text>"
                          "<text class=\"zep-vt\" x=\"260.0\" y=\"76.0\" text-anchor=\"middle\">3</text>"),
              std::string::npos)
        << g->svg;
}

TEST(GraphFigure, NumberedNodesAreNamedNotWritten) {
    FigurePack pack;
    // Degrees 1, 2, 2, 2, 1 all name nodes "1".."5": neither written nor
    // filled (the list is as long as the node list).
    const std::optional<Figure> g = graph_of(build(pack, "graph_stats", R"({"edges": "1-2, 2-3, 3-4, 4-5"})"));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->caption.find("Under each node"), std::string::npos) << g->caption;
    // "hubs" [2, 3, 4] fills three nodes; "farthest" 5 one more.
    EXPECT_NE(g->caption.find("Filled: nodes named by the answer (5, 2, 3, 4)."), std::string::npos) << g->caption;
}

TEST(GraphFigure, EdgeAndNodeLimits) {
    struct Row {
        std::string edges;
        bool drawn;
        std::string radius;
    };
    // Names of three characters grow the nodes from 13 to 16.5; 17 nodes
    // and more leave them no room on the circle, and the names go beside
    // small nodes.
    std::string star16, star17, star32, star33;
    for (int i = 1; i < 33; ++i) {
        const std::string e = (i > 1 ? ", " : "") + std::string("h-v") + std::to_string(i);
        if (i < 16) star16 += e;
        if (i < 17) star17 += e;
        if (i < 32) star32 += e;
        star33 += e;
    }
    const Row rows[] = {
        {path_edges(60, false), true, "8"},
        {path_edges(61, false), false, ""},
        {star16, true, "16.5"},
        {star17, true, "8"},
        {star32, true, "8"},
        {star33, false, ""},
    };
    for (const Row& row : rows) {
        FigurePack pack;
        const std::optional<Figure> g = graph_of(build(pack, "graph_walk", "{\"edges\": \"" + row.edges + "\"}"));
        EXPECT_EQ(g.has_value(), row.drawn) << row.edges;
        if (g && row.drawn) {
            EXPECT_NE(g->svg.find("r=\"" + row.radius + "\"/>"), std::string::npos) << row.edges;
        }
    }
}

TEST(GraphFigure, WeightsUpToThirtyEdges) {
    FigurePack pack;
    const std::optional<Figure> thirty = graph_of(build(pack, "graph_walk", "{\"edges\": \"" + path_edges(30, true) + "\"}"));
    ASSERT_TRUE(thirty);
    EXPECT_EQ(count_of(thirty->svg, "<text class=\"zep-vt\""), 30u);
    EXPECT_NE(thirty->caption.find("The 30 edges as given (weights written on them), drawn"), std::string::npos);
    const std::optional<Figure> more = graph_of(build(pack, "graph_walk", "{\"edges\": \"" + path_edges(31, true) + "\"}"));
    ASSERT_TRUE(more);
    EXPECT_EQ(count_of(more->svg, "<text class=\"zep-vt\""), 0u);
    EXPECT_TRUE(more->caption.starts_with("The 31 edges as given, drawn with the nodes on a circle.")) << more->caption;
}

TEST(GraphFigure, EdgesFromTheAnswer) {
    FigurePack pack;
    const std::optional<Figure> tree = graph_of(build(pack, "tree_code", R"({"pairs": "1 2, 2 3, 2 4"})"));
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->title, "The computed edges as a graph");
    // A star: its hub at the centre of the others, never on a circle.
    EXPECT_TRUE(tree->caption.starts_with("The 3 edges as given, drawn with 2 at the centre and the other nodes around it."))
        << tree->caption;
    // One item that is no pair spoils the whole list.
    EXPECT_FALSE(graph_of(build(pack, "tree_code", R"({"pairs": "1 2, 3, 2 4"})")));
    // 61 pairs: the first 60 are drawn.
    std::string pairs;
    for (int i = 0; i < 61; ++i) pairs += (i ? ", " : "") + std::to_string(i % 20) + " " + std::to_string(i % 20 + 1);
    const std::optional<Figure> long_tree = graph_of(build(pack, "tree_code", "{\"pairs\": \"" + pairs + "\"}"));
    ASSERT_TRUE(long_tree);
    EXPECT_EQ(count_of(long_tree->svg, "<line class=\"zep-k\""), 60u);
}

// A name is drawn whole wherever there is room for it, however long: the
// 12-character names as the 13- and 16-character ones, beside their nodes.
// Two names alike up to their last character are both whole.
TEST(GraphFigure, NamesAreDrawnWholeWhereTheyFit) {
    const std::vector<std::string> rows = {
        "Berlin-Paris, Paris-Rome",
        "Christchurch-Wellington",
        "WMWMWMWMWMWM-a, a-b, b-c",
        "Constantinople-Rome, Rome-Alexandroupoli",
        "abcdefghijklm-abcdefghijkln",
        "Constantinople-Constantinopel, Constantinople-Rome",
        "Thessalonikiaaaa-Thessalonikibbbb, Thessalonikiaaaa-Rome",
    };
    for (const std::string& edges : rows) {
        FigurePack pack;
        const std::string source = edges.substr(0, edges.find('-'));
        const std::optional<Figure> g =
            graph_of(build(pack, "graph_walk", fmt::format(R"({{"edges": "{}", "source": "{}"}})", edges, source)));
        ASSERT_TRUE(g) << edges;
        const std::map<std::string, DrawnNode> nodes = drawn_nodes(g->svg);
        for (const std::string& item : figtest::split_on(edges, ", "))
            for (const std::string& name : figtest::split_on(item, "-")) EXPECT_EQ(nodes.count(name), 1u) << name << " in " << edges;
        EXPECT_EQ(g->caption.find("shortened"), std::string::npos) << g->caption;
        EXPECT_EQ(graph_layout_faults(g->svg), std::vector<std::string>{}) << edges;
        for (const testing::TextBox& box : testing::svg_text_boxes(g->svg))
            EXPECT_TRUE(testing::inside_canvas(box.corners)) << box.markup;
    }
}

// No node lies over another node's circle, name or number, every edge
// shows between its ends, and every text stays on the canvas and clear of
// the others: on circles of long city names with their degrees under them,
// of 20 and 29 names of 12 characters and 7 digits, of 32 nodes, on a
// directed graph and on given coordinates.
// A name with a character the figure's font lacks is drawn as the page
// writes it, with the character's escape: two emoji names are two names,
// never two alike boxes. (A typed edge list takes no symbol in a name; a
// JSON list of edges gives its names as they are.)
TEST(GraphFigure, NamesWithCharactersTheFontLacksAreWrittenAsEscapes) {
    FigurePack pack;
    const std::optional<Figure> g = graph_of(build(
        pack, "graph_walk", R"({"edges": [["\ud83d\ude42", "A"], ["\ud83d\udc0d", "B"], ["A", "B"]], "source": "A"})"));
    ASSERT_TRUE(g);
    const std::map<std::string, DrawnNode> nodes = drawn_nodes(g->svg);
    for (const char* name : {"\\U0001f642", "\\U0001f40d", "A", "B"}) EXPECT_EQ(nodes.count(name), 1u) << name;
    for (const testing::TextBox& box : testing::svg_text_boxes(g->svg))
        EXPECT_EQ(box.text.find('\xF0'), std::string::npos) << "drawn as itself: " << box.markup;
    EXPECT_EQ(graph_layout_faults(g->svg), std::vector<std::string>{});
}

TEST(GraphFigure, NoNodeCoversAnother) {
    const std::vector<std::string> cities = {"Aberdeen", "Barcelona", "Copenhagen", "Düsseldorf", "Edinburgh",
                                             "Frankfurt", "Göteborg",  "Helsinki",   "Innsbruck",  "Jyväskylä",
                                             "Kraków",   "Ljubljana"};
    const auto cycle = [](const std::vector<std::string>& names) {
        std::string edges;
        for (size_t i = 0; i < names.size(); ++i) edges += (i ? ", " : "") + names[i] + "-" + names[(i + 1) % names.size()];
        return edges;
    };
    std::vector<std::string> long_names, digits, small;
    for (int i = 0; i < 20; ++i) long_names.push_back(fmt::format("node{:08}", 7919 * i));
    for (int i = 0; i < 29; ++i) digits.push_back(std::to_string(1000003 + 7919 * i));
    for (int i = 0; i < 32; ++i) small.push_back("v" + std::to_string(i));
    std::string chords = cycle(digits);
    for (size_t i = 0; i < digits.size(); i += 3) chords += ", " + digits[i] + "-" + digits[(i + 7) % digits.size()];
    struct Row {
        std::string key;
        std::string inputs;
    };
    const std::vector<Row> rows = {
        {"graph_stats", fmt::format(R"({{"edges": "{}"}})", cycle(std::vector<std::string>(cities.begin(), cities.begin() + 9)))},
        {"graph_stats", R"({"edges": "Aberdeen-Barcelona, Barcelona-Copenhagen, Copenhagen-Düsseldorf, Aberdeen-Edinburgh, )"
                        R"(Copenhagen-Frankfurt, Copenhagen-Göteborg, Frankfurt-Helsinki, Göteborg-Innsbruck, )"
                        R"(Edinburgh-Jyväskylä, Düsseldorf-Kraków, Copenhagen-Ljubljana"})"},
        {"graph_stats", fmt::format(R"({{"edges": "{}"}})", cycle(long_names))},
        {"graph_stats", fmt::format(R"({{"edges": "{}"}})", chords)},
        {"graph_walk", fmt::format(R"({{"edges": "{}", "source": "v0"}})", cycle(small))},
        {"graph_walk", fmt::format(R"({{"edges": "{}", "source": "Helsinki"}})", cycle(cities))},
        {"digraph_walk", R"({"edges": "Aberdeen->Barcelona, Barcelona->Copenhagen, Copenhagen->Aberdeen, Copenhagen->Düsseldorf"})"},
        {"graph_stats", R"({"edges": "0-1, 1-2, 2-3, 3-0", "coords": "[[0, 0], [1, 0], [1, 1], [0, 1]]"})"},
        {"graph_walk", R"({"edges": "A-A"})"},
    };
    for (const Row& row : rows) {
        FigurePack pack;
        const std::optional<Figure> g = graph_of(build(pack, row.key, row.inputs));
        ASSERT_TRUE(g) << row.inputs;
        EXPECT_EQ(graph_layout_faults(g->svg), std::vector<std::string>{}) << row.inputs;
        const std::vector<testing::TextBox> boxes = testing::svg_text_boxes(g->svg);
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(testing::inside_canvas(boxes[i].corners)) << boxes[i].markup;
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(testing::boxes_overlap(boxes[i].corners, boxes[j].corners))
                    << boxes[i].markup << " / " << boxes[j].markup;
        }
        // Every name at the least size of a figure text. Every name whole,
        // but the ring of twenty 12-character names: at that size they are
        // cut, and the caption gives them whole.
        if (row.inputs.find("node00000000") == std::string::npos) {
            EXPECT_EQ(g->caption.find("shortened"), std::string::npos) << row.inputs << ": " << g->caption;
        }
        for (size_t at = g->svg.find("font-size:"); at != std::string::npos; at = g->svg.find("font-size:", at + 1))
            EXPECT_GE(std::stod(g->svg.substr(at + 10)), kLeastTextSize) << g->svg.substr(at, 20);
    }
}

// No edge runs through (or grazes) the circle of a node that is not one of
// its ends, where a student would read an adjacency that is not there:
// stars of 24 and 12 cities and of 16 short names, whose spokes from a hub
// on the ring ran through its neighbours, a cycle and a tree of cities.
TEST(GraphFigure, NoEdgeThroughANodeNotItsEnd) {
    const std::vector<std::string> cities = {
        "Aberdeen", "Barcelona", "Copenhagen", "Düsseldorf", "Edinburgh", "Frankfurt", "Göteborg", "Helsinki",
        "Innsbruck", "Jyväskylä", "Kraków", "Ljubljana", "Marseille", "Nuremberg", "Oslo", "Prague",
        "Quimper", "Rotterdam", "Stockholm", "Tallinn", "Uppsala", "Valencia", "Warsaw", "Zaragoza"};
    const auto star = [](const std::vector<std::string>& names, size_t n) {
        std::string edges;
        for (size_t i = 1; i < n; ++i) edges += (i > 1 ? ", " : "") + names[0] + "-" + names[i];
        return edges;
    };
    std::vector<std::string> short_names;
    for (int i = 0; i < 16; ++i) short_names.push_back(i ? "v" + std::to_string(i) : "h");
    std::string cycle;
    for (size_t i = 0; i < 9; ++i) cycle += (i ? ", " : "") + cities[i] + "-" + cities[(i + 1) % 9];
    // Each row with how its caption says the nodes are drawn: a hub moved
    // to the centre is named there; a tree is drawn as a tree, never on a
    // circle.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {star(cities, 24), "drawn with Aberdeen at the centre and the other nodes around it."},
        {star(cities, 12), "drawn as a tree lying on its side from Aberdeen."},
        {star(short_names, 16), "drawn with h at the centre and the other nodes around it."},
        {cycle, "drawn with the nodes on a circle."},
        {"Aberdeen-Barcelona, Barcelona-Copenhagen, Copenhagen-Düsseldorf, Aberdeen-Edinburgh, Copenhagen-Frankfurt, "
         "Copenhagen-Göteborg, Frankfurt-Helsinki, Göteborg-Innsbruck, Edinburgh-Jyväskylä, Düsseldorf-Kraków, "
         "Copenhagen-Ljubljana",
         "drawn as a tree around Barcelona."},
    };
    for (const auto& [edges, drawn] : rows) {
        FigurePack pack;
        const std::string source = edges.substr(0, edges.find('-'));
        const std::optional<Figure> g =
            graph_of(build(pack, "graph_walk", fmt::format(R"({{"edges": "{}", "source": "{}"}})", edges, source)));
        ASSERT_TRUE(g) << edges;
        EXPECT_EQ(edges_through_nodes(g->svg), std::vector<std::string>{}) << edges;
        EXPECT_EQ(graph_layout_faults(g->svg), std::vector<std::string>{}) << edges;
        EXPECT_EQ(g->caption.find("shortened"), std::string::npos) << g->caption;
        EXPECT_NE(g->caption.find(drawn), std::string::npos) << g->caption;
        for (const testing::TextBox& box : testing::svg_text_boxes(g->svg))
            EXPECT_TRUE(testing::inside_canvas(box.corners)) << box.markup;
    }
}

// Names are cut only where no layout has room for them whole, all in the
// same way: each name longer than some k shows its first k - 1 characters
// and "…" (two that would read the same show more); where no cut keeps
// the names clear of each other, each is drawn as its place in the
// caption's list ("#1"). The caption gives every name whole, and no two
// texts overlap.
TEST(GraphFigure, NamesCutAllAlikeOnlyWithoutRoom) {
    std::string edges;
    std::vector<std::string> names;
    for (int i = 0; i < 32; ++i) names.push_back(fmt::format("station_number_{:02}_of_the_line", i));
    for (size_t i = 0; i < names.size(); ++i) edges += (i ? ", " : "") + names[i] + "-" + names[(i + 1) % names.size()];
    FigurePack pack;
    const std::optional<Figure> g = graph_of(build(pack, "graph_walk", fmt::format(R"({{"edges": "{}"}})", edges)));
    ASSERT_TRUE(g);
    EXPECT_EQ(graph_layout_faults(g->svg), std::vector<std::string>{});
    const std::vector<testing::TextBox> boxes = testing::svg_text_boxes(g->svg);
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(testing::boxes_overlap(boxes[i].corners, boxes[j].corners)) << boxes[i].markup << " / " << boxes[j].markup;
    const std::map<std::string, DrawnNode> nodes = drawn_nodes(g->svg);
    ASSERT_EQ(nodes.size(), names.size());
    // "station_number_0…" and "station_number_1…" would not tell the
    // stations apart: each shows its own number, at the end of its first
    // characters or at the start of its last ones ("st…00_of_the_line"),
    // or its place in the list.
    const bool marks = nodes.begin()->first.starts_with("#");
    for (const auto& [shown, node] : nodes) {
        if (marks) {
            EXPECT_NE(g->caption.find(" (" + shown + ")"), std::string::npos) << shown;
            continue;
        }
        EXPECT_NE(shown.find("\u2026"), std::string::npos) << shown;
        EXPECT_EQ(shown.size(), nodes.begin()->first.size()) << shown;
    }
    for (const std::string& name : names) EXPECT_NE(g->caption.find(name), std::string::npos) << name;
    EXPECT_NE(g->caption.find("Names shortened on the drawing: station_number_00_of_the_line"), std::string::npos)
        << g->caption;
}

// Forests of 6 to 14 small trees (2 to 5 nodes, each hanging from its
// first) named by 12-digit numbers, 6-character words, 40-character or
// 64-character names, from a seeded draw: each name the drawing cuts, or
// draws as its place in the list ("#3", which it does only where no cut of
// 4 characters or more finds a place), is listed in the caption whole, so
// that it can be looked up (one longer than the 40 characters a caption
// gives whole exactly as drawn); a place in the list with the place it
// marks. A 64-character name was listed cut to 40 its own way ("…_har…1"
// of one drawn "…besid…1"), neither whole nor as drawn.
TEST(GraphFigure, CaptionKeepsEveryNameTheDrawingCuts) {
    std::mt19937 random(89);
    const auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
    size_t cut_pages = 0;
    for (int round = 0; round < 16; ++round) {
        const size_t trees = 6 + below(9), kind = static_cast<size_t>(round) % 4;
        std::vector<size_t> sizes(trees, 2);
        for (size_t k = 2 * trees; k < 32 && k < 3 * trees + below(trees); ++k) ++sizes[below(trees)];
        std::vector<std::string> names;
        std::string edges;
        for (const size_t size : sizes) {
            const size_t first = names.size();
            for (size_t k = 0; k < size; ++k) {
                std::string name;
                if (kind == 0)
                    for (int d = 0; d < 12; ++d) name += static_cast<char>(d == 0 ? '1' + below(9) : '0' + below(10));
                else if (kind == 3)
                    name = fmt::format("{}_besides_the_harbour_{:0>3}", std::string(40, "Pelvofgarebeldokriemizinoquintamavoho"[below(37)]),
                                       names.size());
                else
                    name = fmt::format("{}{:0>{}}", kind == 1 ? "Pel" : "Pelvofgarebeldokriemizinoquintamavoho", names.size(), 3);
                names.push_back(name);
                if (k > 0) edges += (edges.empty() ? "" : ", ") + names[first] + "-" + name;
            }
        }
        FigurePack pack;
        const std::optional<Figure> g = graph_of(build(pack, "graph_walk", fmt::format(R"({{"edges": "{}"}})", edges)));
        ASSERT_TRUE(g) << edges;
        const std::map<std::string, DrawnNode> nodes = drawn_nodes(g->svg);
        ASSERT_EQ(nodes.size(), names.size()) << edges;
        bool cut = false;
        for (const auto& [shown, node] : nodes) {
            if (std::find(names.begin(), names.end(), shown) != names.end()) continue;
            cut = true;
            // The name it stands for: the one that begins with what stands
            // before its "…" (a place in the list: the one listed with it).
            const size_t dots = shown.find("\u2026");
            if (dots == std::string::npos) {
                EXPECT_TRUE(shown.starts_with("#")) << shown;
                EXPECT_EQ(count_of(g->caption, " (" + shown + ")"), 1u) << shown << ": " << g->caption;
                continue;
            }
            std::vector<std::string> of;
            for (const std::string& name : names)
                if (name.starts_with(shown.substr(0, dots)) && name.ends_with(shown.substr(dots + 3))) of.push_back(name);
            ASSERT_EQ(of.size(), 1u) << shown;
            EXPECT_NE(g->caption.find("Names shortened on the drawing:"), std::string::npos) << g->caption;
            const bool whole = utf8_chars(of.front()).size() <= kCaptionNameChars;
            EXPECT_NE(g->caption.find(whole ? of.front() : shown), std::string::npos) << shown << ": " << g->caption;
            // Never a cut of the caption's own.
            EXPECT_EQ(g->caption.find(of.front().substr(0, kCaptionNameChars - 1) + "\u2026"), std::string::npos)
                << shown << ": " << g->caption;
        }
        cut_pages += cut ? 1 : 0;
    }
    EXPECT_GT(cut_pages, 0u);
}

// A caption's lists of names are bounded: 24 names of 20 000 characters
// made a caption of nearly a million. Each list writes a long name cut to
// 40 characters around a "…", told apart from the others as the drawing
// tells them apart; the page's text of the inputs gives them whole.
TEST(GraphFigure, CaptionListsOfLongNamesAreBounded) {
    std::vector<std::string> names;
    for (int i = 0; i < 24; ++i) names.push_back(fmt::format("{:02}", i) + std::string(19996, 'x') + fmt::format("{:02}", i));
    std::string edges;
    for (size_t i = 1; i < names.size(); ++i) edges += (i > 1 ? ", " : "") + names[(i - 1) / 2] + "-" + names[i];
    FigurePack pack;
    const std::optional<Figure> g = graph_of(
        build(pack, "graph_walk", fmt::format(R"({{"edges": "{}", "source": "{}"}})", edges, names[3])));
    ASSERT_TRUE(g);
    EXPECT_LT(g->caption.size(), 24u * 60u + 600u) << g->caption.substr(0, 300);
    // Ringed, shortened and the root of the tree: each name the drawing
    // cuts exactly as drawn (a cut of the caption's own, its first 39
    // characters and "…", read as neither the name nor what the figure
    // shows).
    const std::map<std::string, DrawnNode> nodes = drawn_nodes(g->svg);
    ASSERT_EQ(nodes.size(), names.size());
    for (const auto& [shown, node] : nodes) {
        EXPECT_LT(shown.size(), 200u) << shown.substr(0, 40);
        EXPECT_NE(g->caption.find(shown), std::string::npos) << shown;
        if (shown.starts_with("03")) {
            EXPECT_NE(g->caption.find("Ringed: nodes named in the inputs (" + shown + ")."), std::string::npos)
                << g->caption.substr(0, 2000);
        }
    }
    for (const std::string& name : names)
        EXPECT_EQ(g->caption.find(name.substr(0, 39) + "\u2026"), std::string::npos) << name.substr(0, 4);
}

// Directed edges end in an arrowhead on their head's rim; both edges of a
// 2-cycle stay visible side by side; undirected graphs have none.
TEST(GraphFigure, DirectedEdgesEndInArrowheads) {
    using Edges = std::vector<std::pair<std::string, std::string>>;
    struct Row {
        std::string key;
        std::string inputs;
        Edges arrows;  // the directed edges, none for an undirected graph
    };
    const Row rows[] = {
        {"digraph_walk", R"({"edges": "wake->dress, dress->eat, wake->shower, shower->dress"})",
         {{"wake", "dress"}, {"dress", "eat"}, {"wake", "shower"}, {"shower", "dress"}}},
        {"digraph_walk", R"({"edges": "A->B, B->A, B->C"})", {{"A", "B"}, {"B", "A"}, {"B", "C"}}},
        {"either_walk", R"({"edges": "1-2, 2-3", "directed": true})", {{"1", "2"}, {"2", "3"}}},
        {"either_walk", R"({"edges": "1-2, 2-3", "directed": "yes"})", {{"1", "2"}, {"2", "3"}}},
        {"either_walk", R"({"edges": "1-2, 2-3", "directed": false})", {}},
        {"either_walk", R"({"edges": "1-2, 2-3"})", {}},
        {"graph_walk", R"({"edges": "A-B, B-A, B-C"})", {}},
        {"tree_code", R"({"pairs": "1 2, 2 3, 2 4"})", {}},
    };
    for (const Row& row : rows) {
        FigurePack pack;
        const std::vector<Figure> figures = build(pack, row.key, row.inputs);
        const std::optional<Figure> g = graph_of(figures);
        ASSERT_TRUE(g) << row.inputs;
        EXPECT_EQ(arrowhead_faults(g->svg, row.arrows), std::vector<std::string>{}) << row.inputs << "\n" << g->svg;
        if (row.arrows.empty()) {
            EXPECT_EQ(g->svg.find("<polygon"), std::string::npos) << row.inputs;
        }
        expect_well_formed(figures);
    }
    // The 2-cycle A->B, B->A: two lines that do not lie on each other.
    FigurePack pack;
    const std::optional<Figure> g = graph_of(build(pack, "digraph_walk", R"({"edges": "A->B, B->A"})"));
    ASSERT_TRUE(g);
    std::vector<std::string> lines;
    for (size_t at = g->svg.find("<line"); at != std::string::npos; at = g->svg.find("<line", at + 1))
        lines.push_back(g->svg.substr(at, g->svg.find("/>", at) - at));
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<std::pair<double, double>> tips = {drawn_arrowheads(g->svg).at(0).at(0),
                                                         drawn_arrowheads(g->svg).at(1).at(0)};
    const std::map<std::string, DrawnNode> nodes = drawn_nodes(g->svg);
    // Each tip stands off the line between the centres by the same distance,
    // on opposite sides.
    const auto side = [&](std::pair<double, double> p) {
        const DrawnNode &a = nodes.at("A"), &b = nodes.at("B");
        return ((b.x - a.x) * (p.second - a.y) - (b.y - a.y) * (p.first - a.x)) / std::hypot(b.x - a.x, b.y - a.y);
    };
    EXPECT_GT(std::fabs(side(tips[0])), 4.0);
    EXPECT_NEAR(side(tips[0]), -side(tips[1]), 0.2);
}

TEST(GraphFigure, GivenCoordinates) {
    FigurePack pack;
    const std::optional<Figure> g =
        graph_of(build(pack, "graph_stats", R"({"edges": "0-1, 1-2", "coords": "[[0, 0], [1, 0], [1, 1]]"})"));
    ASSERT_TRUE(g);
    EXPECT_NE(g->caption.find("drawn at the given coordinates."), std::string::npos) << g->caption;
    // The window is centred: x 0..1 and y 0..1 in a 1.16 high, 2.022 wide window.
    const GraphWindow w = graph_window({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_DOUBLE_EQ(w.y_low, 0.5 - 0.58);
    EXPECT_DOUBLE_EQ(w.y_high, 0.5 + 0.58);
    EXPECT_DOUBLE_EQ(w.x_high - w.x_low, 2 * 0.58 * 408.0 / 234.0);
    // A node name that is no row index leaves the coordinates: the path is
    // drawn as a tree.
    const std::optional<Figure> named = graph_of(build(pack, "graph_stats", R"({"edges": "0-1, 1-a", "coords": "[[0, 0], [1, 0]]"})"));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->caption.find("at the given coordinates"), std::string::npos);
    EXPECT_NE(named->caption.find("drawn as a tree"), std::string::npos) << named->caption;
}

TEST(GraphFigure, OnePointWindowWidensByATenth) {
    const GraphWindow w = graph_window({{2, 3}, {2, 3}, {2, 3}});
    EXPECT_DOUBLE_EQ(w.x_low, 1.8);
    EXPECT_DOUBLE_EQ(w.x_high, 2.2);
    EXPECT_DOUBLE_EQ(w.y_low, 2.7);
    EXPECT_DOUBLE_EQ(w.y_high, 3.3);
    // A lone point at the origin keeps a tiny window around it: every
    // position stays finite.
    const GraphWindow zero = graph_window({{0, 0}});
    EXPECT_LT(zero.x_low, 0.0);
    EXPECT_GT(zero.y_high, 0.0);
}

TEST(GraphFigure, CirclePositions) {
    const auto [x0, y0] = circle_position(0, 5);
    EXPECT_EQ(fmt::format("{:.1f},{:.1f}", x0, y0), "300.0,56.0");
    const auto [x1, y1] = circle_position(1, 4);  // clockwise on screen
    EXPECT_DOUBLE_EQ(x1, 436.25);
    EXPECT_DOUBLE_EQ(y1, 165.0);
}

TEST(GraphFigure, BadEdgesGiveNoFigure) {
    FigurePack pack;
    EXPECT_FALSE(graph_of(build(pack, "graph_walk", R"({"edges": "A-", "source": "A"})")));
}

}  // namespace
}  // namespace ze
