#include "figures/graph.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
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

// Names stay on their nodes' fill: the nodes grow (to 22 with up to 16
// nodes, to 14 above), past that the names shrink down to 10 pixels, and
// past that the nodes grow again.
TEST(GraphFigure, NamesFitTheirNodes) {
    FigurePack pack;
    struct Row {
        std::string edges;
        std::string radius;
    } rows[] = {
        {"A-B, A-C, B-D", "r=\"13\""},
        {"1000-2000, 2000-3000, 3000-1000", "r=\"21\""},
        {"MWMW-WMWM, WMWM-ab", "r=\"23\""},
        {"Berlin-Paris, Paris-Rome", "r=\"24\""},
        {path_edges(30, false), "r=\"14\"/><text class=\"zep-nt\" x=\"300.0\" y=\"59.6\" text-anchor=\"middle\" "
                                "style=\"font-size:10.5px\">N0</text>"},
    };
    for (const Row& row : rows) {
        const std::optional<Figure> g =
            graph_of(build(pack, "graph_walk", fmt::format(R"({{"edges": "{}", "source": "{}"}})", row.edges,
                                                           row.edges.substr(0, row.edges.find('-')))));
        ASSERT_TRUE(g) << row.edges;
        size_t nodes = 0;
        EXPECT_EQ(names_off_their_nodes(g->svg, nodes), std::vector<std::string>{}) << row.edges;
        EXPECT_GE(nodes, 3u) << row.edges;
        EXPECT_NE(g->svg.find(row.radius), std::string::npos) << row.edges;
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
    // E, "count" (same value) does not; "hubs" [A] fills A.
    EXPECT_EQ(g->caption,
              "The 4 edges as given, drawn with the nodes on a circle. Filled: nodes named by the answer (E, A). "
              "Under each node: its degree. Your inputs: edges = A-B, A-C, A-D, D-E.");
    EXPECT_EQ(count_of(g->svg, "class=\"zep-d\""), 2u);
    EXPECT_EQ(count_of(g->svg, "<text class=\"zep-vt\""), 5u);
    EXPECT_NE(g->svg.find("r=\"13\"/><text class=\"zep-nt\" x=\"300.0\" y=\"60.5\" text-anchor=\"middle\">A</text>"
                          "<text class=\"zep-vt\" x=\"300.0\" y=\"84.0\" text-anchor=\"middle\">3</text>"),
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
    // Names of three characters grow the nodes from 13 (9 above 16 nodes)
    // to 16.5 (14).
    std::string star16, star17, star32, star33;
    for (int i = 1; i < 33; ++i) {
        const std::string e = (i > 1 ? ", " : "") + std::string("h-v") + std::to_string(i);
        if (i < 16) star16 += e;
        if (i < 17) star17 += e;
        if (i < 32) star32 += e;
        star33 += e;
    }
    const Row rows[] = {
        {path_edges(60, false), true, "14"},
        {path_edges(61, false), false, ""},
        {star16, true, "16.5"},
        {star17, true, "14"},
        {star32, true, "14"},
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
    EXPECT_TRUE(tree->caption.starts_with("The 3 edges as given, drawn with the nodes on a circle.")) << tree->caption;
    // One item that is no pair spoils the whole list.
    EXPECT_FALSE(graph_of(build(pack, "tree_code", R"({"pairs": "1 2, 3, 2 4"})")));
    // 61 pairs: the first 60 are drawn.
    std::string pairs;
    for (int i = 0; i < 61; ++i) pairs += (i ? ", " : "") + std::to_string(i % 20) + " " + std::to_string(i % 20 + 1);
    const std::optional<Figure> long_tree = graph_of(build(pack, "tree_code", "{\"pairs\": \"" + pairs + "\"}"));
    ASSERT_TRUE(long_tree);
    EXPECT_EQ(count_of(long_tree->svg, "<line class=\"zep-k\""), 60u);
}

// Names of up to 12 characters are drawn whole, shrinking to 10 pixels and
// then growing their nodes; a longer one shows its first 11 characters and
// "…" (more where two names would read the same), and the caption gives it
// whole.
TEST(GraphFigure, NamesUpToTwelveCharactersAreDrawnWhole) {
    struct Row {
        std::string edges;
        std::vector<std::string> drawn;  // as the nodes show them
        std::string caption;             // a piece of the caption, empty for none
        std::string radius;
    };
    const Row rows[] = {
        {"Berlin-Paris, Paris-Rome", {"Berlin", "Paris", "Rome"}, "Ringed: nodes named in the inputs (Berlin).",
         "r=\"24\""},
        {"Christchurch-Wellington", {"Christchurch", "Wellington"}, "", "r=\"45.5\""},
        {"WMWMWMWMWMWM-a", {"WMWMWMWMWMWM", "a"}, "", "r=\"65\""},
        {"Constantinople-Rome, Rome-Alexandroupoli",
         {"Constantino\u2026", "Rome", "Alexandroup\u2026"},
         "Names shortened on the drawing: Constantinople, Alexandroupoli.",
         "r=\"47\""},
        // Two names that their first 11 characters do not tell apart show
        // more of themselves.
        {"abcdefghijklm-abcdefghijkln", {"abcdefghijklm", "abcdefghijkln"}, "", "r=\"50.5\""},
        {"Constantinople-Constantinopel, Constantinople-Rome", {"Constantinople", "Constantinopel", "Rome"}, "",
         "r=\"52.5\""},
        {"Alexandroupolis-Alexandroupoli, Alexandroupoli-Rome", {"Alexandroupolis", "Alexandroupoli", "Rome"}, "",
         "r=\"56.5\""},
        {"Thessalonikiaaaa-Thessalonikibbbb, Thessalonikiaaaa-Rome",
         {"Thessalonikia\u2026", "Thessalonikib\u2026", "Rome"},
         "Names shortened on the drawing: Thessalonikiaaaa, Thessalonikibbbb.",
         "r=\"54.5\""},
    };
    for (const Row& row : rows) {
        FigurePack pack;
        const std::string source = row.edges.substr(0, row.edges.find('-'));
        const std::optional<Figure> g = graph_of(
            build(pack, "graph_walk", fmt::format(R"({{"edges": "{}", "source": "{}"}})", row.edges, source)));
        ASSERT_TRUE(g) << row.edges;
        for (const std::string& name : row.drawn)
            EXPECT_NE(g->svg.find(">" + name + "</text>"), std::string::npos) << name << " in " << g->svg;
        EXPECT_EQ(drawn_nodes(g->svg).size(), row.drawn.size()) << g->svg;
        if (!row.caption.empty()) {
            EXPECT_NE(g->caption.find(row.caption), std::string::npos) << g->caption;
        } else {
            EXPECT_EQ(g->caption.find("shortened"), std::string::npos) << g->caption;
        }
        size_t nodes = 0;
        EXPECT_EQ(names_off_their_nodes(g->svg, nodes), std::vector<std::string>{}) << row.edges;
        EXPECT_NE(g->svg.find(row.radius), std::string::npos) << row.edges << ": " << g->svg;
        // No name is drawn below the readable minimum.
        for (size_t at = g->svg.find("font-size:"); at != std::string::npos; at = g->svg.find("font-size:", at + 1))
            EXPECT_GE(std::stod(g->svg.substr(at + 10)), 10.0) << g->svg.substr(at, 20);
        // Grown nodes stay inside the figure, below the answer line.
        for (const auto& [name, n] : drawn_nodes(g->svg)) {
            EXPECT_GE(n.y - n.r, 26.0) << name;
            EXPECT_LE(n.y + n.r, 340.0) << name;
            EXPECT_GE(n.x - n.r, 0.0) << name;
            EXPECT_LE(n.x + n.r, 520.0) << name;
        }
    }
}

// Only a node whose own name needs more room than the usual size grows:
// the short names keep the usual node.
TEST(GraphFigure, OnlyTheLongNamedNodeGrows) {
    FigurePack pack;
    const std::optional<Figure> g = graph_of(build(pack, "graph_walk", R"({"edges": "WMWMWMWMWMWM-a, a-b, b-c"})"));
    ASSERT_TRUE(g);
    const std::map<std::string, DrawnNode> nodes = drawn_nodes(g->svg);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_DOUBLE_EQ(nodes.at("WMWMWMWMWMWM").r, 65.0);
    for (const char* short_name : {"a", "b", "c"}) EXPECT_DOUBLE_EQ(nodes.at(short_name).r, 22.0) << short_name;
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
    // A node name that is no row index leaves the circle.
    const std::optional<Figure> named = graph_of(build(pack, "graph_stats", R"({"edges": "0-1, 1-a", "coords": "[[0, 0], [1, 0]]"})"));
    ASSERT_TRUE(named);
    EXPECT_NE(named->caption.find("with the nodes on a circle"), std::string::npos);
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
