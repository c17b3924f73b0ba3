// Every capability's worked example through the figure generator: at most
// four figures, each a well-formed SVG document, and with a clock that does
// not move the same set twice.
#include <libxml/parser.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "figures/driver.h"
#include "figures/node_names_support.h"
#include "figures/text_boxes_support.h"
#include "figures/texts.h"
#include "figures/worked_examples.h"
#include "framework/documents.h"
#include "framework/lib.h"
#include "json/json.h"
#include "runtime/py.h"
#include "runtime/pyjson.h"
#include "solver/coerce.h"
#include "solver/engine.h"

namespace dm {
namespace {

// The figure request of a worked example: its inputs, its outcome and the
// work steps the solve took, on a clock that stands still.
ze::FigureRequest solved_request(const WorkedExample& w) {
    ze::FigureRequest request;
    request.model = &get_model();
    request.key = w.key;
    request.inputs = w.inputs;
    request.clock = [] { return int64_t{0}; };
    ze::Outcome outcome;
    const uint64_t s0 = ze::work_budget().steps;
    ze::solve_request(outcome, get_model(), w.key, w.inputs, std::nullopt);
    request.outcome = std::move(outcome);
    request.outcome_steps = ze::work_budget().steps - s0;
    return request;
}

bool well_formed(const std::string& svg) {
    xmlDocPtr doc = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "figure.svg", "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) return false;
    xmlFreeDoc(doc);
    return true;
}

TEST(WorkedExampleFigures, WellFormedAndRepeatable) {
    const std::vector<WorkedExample> examples = worked_examples();
    ASSERT_FALSE(examples.empty());
    size_t with_figures = 0;
    for (const WorkedExample& w : examples) {
        const ze::FigureRequest request = solved_request(w);
        ASSERT_EQ(request.outcome->outcome, "SOLVED") << w.key << ": " << request.outcome->message;

        const std::vector<ze::Figure> first = ze::build_figures(request);
        const std::vector<ze::Figure> second = ze::build_figures(request);
        EXPECT_LE(first.size(), 4u) << w.key;
        ASSERT_EQ(first.size(), second.size()) << w.key;
        for (size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(first[i].slug, second[i].slug) << w.key;
            EXPECT_EQ(first[i].svg, second[i].svg) << w.key;
            EXPECT_EQ(first[i].caption, second[i].caption) << w.key;
            EXPECT_TRUE(well_formed(first[i].svg)) << w.key << " " << first[i].slug << "\n" << first[i].svg;
        }
        with_figures += first.empty() ? 0 : 1;
    }
    // Answers of numbers get figures already; a lone truth value waits for
    // the sweeps.
    EXPECT_GE(with_figures, examples.size() / 2);
}

// The texts a reader sees of a figure: its title, its caption and the
// content of every <text> element (a raised exponent in its superscript
// form, "10²³").
std::vector<std::string> shown_texts(const ze::Figure& f) {
    std::vector<std::string> out{f.title, f.caption};
    for (size_t at = f.svg.find("<text"); at != std::string::npos; at = f.svg.find("<text", at + 1)) {
        const size_t open = f.svg.find('>', at), close = f.svg.find("</text>", at);
        if (open == std::string::npos || close == std::string::npos) break;
        out.push_back(ze::testing::text_as_read(f.svg.substr(open + 1, close - open - 1)));
    }
    return out;
}

// No figure of a worked example shows programming notation: an output's
// meaning such as "c = m^e mod n" or "floor(sqrt(d))" reaches a title, an
// axis or a caption as mathematics ("mᵉ", "⌊√d⌋").
TEST(WorkedExampleFigures, NoNotationReachesTheText) {
    size_t texts = 0;
    for (const WorkedExample& w : worked_examples()) {
        const ze::FigureRequest request = solved_request(w);
        for (const ze::Figure& f : ze::build_figures(request)) {
            for (const std::string& text : shown_texts(f)) {
                ++texts;
                // The caption ends with the inputs as typed, which are the user's own.
                const std::string shown = text.substr(0, text == f.caption ? text.rfind(" Your inputs: ") : text.npos);
                for (const char* piece : {"^", "<=", ">=", "!=", "*", "sqrt(", "floor(", "phi("})
                    EXPECT_EQ(shown.find(piece), std::string::npos) << w.key << ": " << shown;
            }
        }
    }
    EXPECT_GT(texts, 500u);
}

// Every node name of the graph worked examples lies on its node's fill.
TEST(WorkedExampleFigures, NodeNamesFitTheirNodes) {
    size_t nodes = 0;
    for (const WorkedExample& w : worked_examples()) {
        const ze::FigureRequest request = solved_request(w);
        for (const ze::Figure& f : ze::build_figures(request))
            EXPECT_EQ(ze::names_off_their_nodes(f.svg, nodes), std::vector<std::string>{}) << w.key << ": " << f.title;
    }
    EXPECT_GT(nodes, 50u);
}

// The figures of one capability's worked example.
std::vector<ze::Figure> figures_of(std::string_view key) {
    for (const WorkedExample& w : worked_examples()) {
        if (w.key != key) continue;
        const ze::FigureRequest request = solved_request(w);
        EXPECT_EQ(request.outcome->outcome, "SOLVED") << w.key << ": " << request.outcome->message;
        return ze::build_figures(request);
    }
    ADD_FAILURE() << "no worked example for " << key;
    return {};
}

const ze::Figure* figure_titled(const std::vector<ze::Figure>& figures, std::string_view start) {
    for (const ze::Figure& f : figures)
        if (f.title.starts_with(start)) return &f;
    return nullptr;
}

// The numbers of every `name="..."` attribute of the elements that open
// with `element` ("<text class=\"zep-mt\"" and the like), in order.
std::vector<double> attribute_numbers(const std::string& svg, const std::string& element, const std::string& name) {
    std::vector<double> out;
    for (size_t at = svg.find(element); at != std::string::npos; at = svg.find(element, at + 1)) {
        const size_t end = svg.find('>', at);
        const size_t a = svg.find(" " + name + "=\"", at);
        if (a == std::string::npos || a > end) continue;
        out.push_back(std::stod(svg.substr(a + name.size() + 3)));
    }
    return out;
}

// gcd(84, 36) swept over the first number: an entry of a list of integers
// steps over integers, every step has an answer, and the caption claims no
// value "admits no answer".
TEST(WorkedExampleFigures, GcdSweepStepsOverIntegers) {
    const std::vector<ze::Figure> figures = figures_of("gcd_lcm");
    const ze::Figure* sweep = nullptr;
    for (const ze::Figure& f : figures)
        if (f.title.find(" as ") != std::string::npos && f.title.find(" varies") != std::string::npos) sweep = &f;
    ASSERT_NE(sweep, nullptr) << (figures.empty() ? std::string("no figure") : figures[0].title);
    EXPECT_EQ(sweep->caption.find("no answer"), std::string::npos) << sweep->caption;
    EXPECT_NE(sweep->caption.find("every other input as you entered it"), std::string::npos) << sweep->caption;
    // The second number, 36, steps over the integers 16 to 56, two apart:
    // 21 answered points, none left out.
    EXPECT_NE(sweep->caption.find(" runs from 16 to 56, every other input as you entered it (21 points)."),
              std::string::npos)
        << sweep->caption;
}

// truth_table draws the truth table of its formula: the rows of p and q in
// order and the formula's value on each, p -> q being false only on (1, 0).
TEST(WorkedExampleFigures, TruthTableDrawsItsRows) {
    const std::vector<ze::Figure> figures = figures_of("truth_table");
    const ze::Figure* table = figure_titled(figures, "Truth table of formula over p, q");
    ASSERT_NE(table, nullptr);
    EXPECT_NE(table->caption.find("(4 rows)"), std::string::npos) << table->caption;
    EXPECT_NE(table->caption.find("Column values: the formula's value in that row; 3 of 4 rows make it true."),
              std::string::npos)
        << table->caption;
    // The cells in row order: true, true, false, true.
    std::string cells;
    const std::string svg = table->svg;
    for (size_t at = svg.find("<rect class=\"zep-b"); at != std::string::npos; at = svg.find("<rect class=\"zep-b", at + 1))
        cells += svg.compare(at, 20, "<rect class=\"zep-b4\"") == 0 ? '0' : '1';
    EXPECT_EQ(cells, "1101");
}

// The edges (tail, head) a request gives its capability's edges input.
std::vector<std::pair<std::string, std::string>> request_edges(const WorkedExample& w) {
    std::vector<std::pair<std::string, std::string>> edges;
    const ze::Procedure* p = get_model().find_procedure(w.key);
    for (const auto& [name, value] : w.inputs)
        for (const ze::InputSpec& spec : p->inputs) {
            if (spec.symbol != name || spec.type != "edges") continue;
            const ze::CoerceAnswer answer = ze::coerce_input(spec, value);
            if (answer.value && answer.value->kind() == ze::CoercedKind::Edges)
                for (const ze::Edge& e : answer.value->as_edges()) edges.emplace_back(e.first, e.second);
        }
    return edges;
}

// The graph figure of every graph worked example, of the topological sort of
// a morning and of searches asked to follow the edges' direction: each
// directed edge ends in one arrowhead on its head node's rim; undirected
// graphs have none; names of up to 12 characters are drawn whole.
TEST(WorkedExampleFigures, DirectedGraphsDrawOneArrowheadPerEdge) {
    const std::vector<std::string> directed = {"directed_cycle", "strongly_connected", "topological_sort"};
    struct Request {
        WorkedExample w;
        bool directed;
    };
    std::vector<Request> requests;
    for (WorkedExample& w : worked_examples()) {
        const bool one_way = std::find(directed.begin(), directed.end(), w.key) != directed.end();
        if (!request_edges(w).empty()) requests.push_back({std::move(w), one_way});
    }
    EXPECT_GE(requests.size(), 23u);
    const auto text = [](const char* t) { return ze::InputValue::text(t); };
    requests.push_back({{"topological_sort", {{"edges", text("wake->dress, dress->eat, wake->shower, shower->dress")}}},
                        true});
    requests.push_back({{"bfs_order", {{"edges", text("A-B, A-C, B-D, C-D, D-E")}, {"source", text("A")},
                                       {"directed", ze::InputValue::boolean(true)}}},
                        true});
    requests.push_back({{"walks_count", {{"edges", text("A-B, B-A, B-C, C-A")}, {"source", text("A")},
                                         {"target", text("C")}, {"length", text("3")},
                                         {"directed", text("true")}}},
                        true});
    requests.push_back({{"strongly_connected", {{"edges", text("breakfast-lunch, lunch-breakfast, lunch-dinner12")}}},
                        true});
    size_t arrows = 0;
    for (const Request& r : requests) {
        const ze::FigureRequest request = solved_request(r.w);
        ASSERT_EQ(request.outcome->outcome, "SOLVED") << r.w.key << ": " << request.outcome->message;
        const std::vector<ze::Figure> figures = ze::build_figures(request);
        const ze::Figure* graph = figure_titled(figures, "The network of");
        ASSERT_NE(graph, nullptr) << r.w.key;
        const auto edges = request_edges(r.w);
        const std::vector<std::pair<std::string, std::string>> none;
        EXPECT_EQ(ze::arrowhead_faults(graph->svg, r.directed ? edges : none), std::vector<std::string>{})
            << r.w.key << ": " << graph->svg;
        if (r.directed) arrows += edges.size();
        // Every node is drawn under its whole name.
        const std::map<std::string, ze::DrawnNode> nodes = ze::drawn_nodes(graph->svg);
        for (const auto& [tail, head] : edges) {
            EXPECT_TRUE(nodes.contains(tail)) << r.w.key << ": " << tail;
            EXPECT_TRUE(nodes.contains(head)) << r.w.key << ": " << head;
        }
    }
    EXPECT_GE(arrows, 20u);
}

// An answer whose meaning opens with an article titles its figure as English.
TEST(WorkedExampleFigures, ComputedTitlesReadAsEnglish) {
    for (const ze::Figure& f : figures_of("chromatic_number")) {
        EXPECT_EQ(f.title.find("The computed a "), std::string::npos) << f.title;
        EXPECT_EQ(f.title.find("The computed an "), std::string::npos) << f.title;
        EXPECT_EQ(f.title.find("The computed the "), std::string::npos) << f.title;
    }
    EXPECT_NE(figure_titled(figures_of("chromatic_number"), "An optimal colouring"), nullptr);
}

// A meaning that opens with a symbol keeps its case in a title: the
// modular inverse is "a⁻¹ mod m", never "A⁻¹ mod m".
TEST(WorkedExampleFigures, TitlesKeepTheCaseOfASymbol) {
    const std::vector<ze::Figure> figures = figures_of("mod_inverse");
    ASSERT_FALSE(figures.empty());
    size_t symbol_titles = 0;
    for (const ze::Figure& f : figures) {
        EXPECT_EQ(f.title.find("A⁻¹"), std::string::npos) << f.title;
        if (f.title.find("a⁻¹ mod m") != std::string::npos) ++symbol_titles;
    }
    EXPECT_GT(symbol_titles, 0u);
}

// The marker labels of the RSA sweeps stay inside the plot (96..504 by
// 44..278), their boxes estimated at 9 units a character, 12 above the
// baseline and 4 below.
TEST(WorkedExampleFigures, SweepMarkerLabelsStayInsideThePlot) {
    size_t labels = 0;
    for (const ze::Figure& f : figures_of("rsa_encrypt")) {
        const std::string element = "<text class=\"zep-mt\" x=";
        const std::vector<double> xs = attribute_numbers(f.svg, element, "x");
        const std::vector<double> ys = attribute_numbers(f.svg, element, "y");
        for (size_t at = f.svg.find(element), i = 0; at != std::string::npos; at = f.svg.find(element, at + 1), ++i) {
            if (f.svg.compare(at, element.size() + 3, element + "\"96") == 0) continue;  // the answer line on top
            const size_t open = f.svg.find('>', at), close = f.svg.find("</text>", at);
            const std::string anchor_key = "text-anchor=\"";
            const size_t a = f.svg.find(anchor_key, at) + anchor_key.size();
            const std::string anchor = f.svg.substr(a, f.svg.find('"', a) - a);
            const size_t chars = ze::utf8_chars(ze::testing::text_as_read(f.svg.substr(open + 1, close - open - 1))).size();
            const double w = 9.0 * static_cast<double>(chars);
            const double left = anchor == "start" ? xs[i] : anchor == "end" ? xs[i] - w : xs[i] - w / 2;
            EXPECT_GE(left, 96.0) << f.title;
            EXPECT_LE(left + w, 504.0) << f.title;
            EXPECT_GE(ys[i] - 12, 44.0) << f.title;
            EXPECT_LE(ys[i] + 4, 278.0) << f.title;
            // Off the curve: no point of its path lies inside the label box.
            const std::string path_key = "<path class=\"zep-c\" d=\"";
            const size_t path = f.svg.find(path_key);
            ASSERT_NE(path, std::string::npos) << f.title;
            std::istringstream points(f.svg.substr(path + path_key.size(),
                                                   f.svg.find('"', path + path_key.size()) - path - path_key.size()));
            for (std::string piece; points >> piece;) {
                const double px = std::stod(piece.substr(1)), py = std::stod(piece.substr(piece.find(',') + 1));
                EXPECT_FALSE(px > left && px < left + w && py > ys[i] - 12 && py < ys[i] + 4) << f.title << " " << piece;
            }
            ++labels;
        }
    }
    EXPECT_GE(labels, 1u);
}

// The longest list among an outcome's values.
size_t longest_list(const ze::Outcome& outcome) {
    size_t longest = 0;
    for (const ze::OutputRow& row : outcome.values)
        if (row.value.is_array()) longest = std::max(longest, row.value.size());
    return longest;
}

void expect_same_figures(const std::vector<ze::Figure>& got, const std::vector<ze::Figure>& want,
                         std::string_view what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].slug, want[i].slug) << what;
        EXPECT_EQ(got[i].title, want[i].title) << what;
        EXPECT_EQ(got[i].caption, want[i].caption) << what;
        EXPECT_EQ(got[i].svg, want[i].svg) << what << " " << got[i].slug;
    }
}

// A sample keeps only the first entries of each list it answers with; the
// figures read no further, so with a clock that stands still every figure
// set is the one drawn from samples that keep whole lists: every worked
// example, and inputs whose answers and neighbours' answers are lists of
// hundreds of entries.
TEST(WorkedExampleFigures, SamplesCutToTheirFirstEntriesDrawAsWholeOnes) {
    std::vector<WorkedExample> cases = worked_examples();
    ASSERT_FALSE(cases.empty());
    const size_t worked = cases.size();
    auto text = [](const char* t) { return ze::InputValue::text(t); };
    const WorkedExample long_lists[] = {
        {"cf_sqrt", {{"d", text("1000003")}}},  // a period of 458 terms
        {"cf_sqrt", {{"d", text("4999")}}},     // 152 terms
        // 103,210 terms: the figures free this base on a thread of its own.
        {"cf_sqrt", {{"d", text("3000000019")}}},
        // Consecutive Fibonacci numbers: 72 terms, nearly all of them 1.
        {"cf_rational", {{"numerator", text("806515533049393")}, {"denominator", text("498454011879264")}}},
        {"prufer_decode",
         {{"sequence", text("3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, "
                            "26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, "
                            "48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, "
                            "70, 71")}}},
        {"divisor_functions", {{"n", text("720720")}}},
    };
    for (const WorkedExample& w : long_lists) cases.push_back(w);
    for (size_t i = 0; i < cases.size(); ++i) {
        const WorkedExample& w = cases[i];
        ze::FigureRequest cut = solved_request(w);
        ASSERT_EQ(cut.outcome->outcome, "SOLVED") << w.key << ": " << cut.outcome->message;
        if (i >= worked) {
            EXPECT_GT(longest_list(*cut.outcome), ze::kSampleListEntries) << w.key << ": no long list to cut";
        }
        ze::FigureRequest whole = cut;
        whole.sample_list_entries = std::numeric_limits<size_t>::max();
        const std::vector<ze::Figure> figures = ze::build_figures(std::move(cut));
        if (i >= worked) {
            EXPECT_FALSE(figures.empty()) << w.key;
        }
        expect_same_figures(figures, ze::build_figures(std::move(whole)), w.key);
    }
}

// The request's own first solve is the base of every figure and keeps its
// lists whole; every later sample keeps the first entries of each list,
// charges the work steps of the whole solve, and leaves the thread's rows
// whole again.
TEST(WorkedExampleFigures, OnlyLaterSamplesCutTheirLists) {
    const ze::RequestInputs inputs = {{"d", ze::InputValue::text("1000003")}};
    ze::Outcome plain;
    const uint64_t s0 = ze::work_budget().steps;
    ze::solve_request(plain, get_model(), "cf_sqrt", inputs, std::nullopt);
    const uint64_t plain_steps = ze::work_budget().steps - s0;
    const ze::json::Value* period = nullptr;
    for (const ze::OutputRow& row : plain.values)
        if (row.symbol == "period") period = &row.value;
    ASSERT_NE(period, nullptr);
    ASSERT_EQ(period->size(), 458u);

    ze::FigureSampler sampler =
        ze::make_sampler(get_model(), "cf_sqrt", std::nullopt, std::nullopt, std::nullopt, [] { return int64_t{0}; });
    for (const size_t want : {size_t{458}, ze::kSampleListEntries, ze::kSampleListEntries}) {
        const uint64_t used = sampler.used_steps;
        const std::optional<std::vector<ze::SampleValue>> values = ze::sample_values(sampler, inputs);
        ASSERT_TRUE(values.has_value());
        EXPECT_EQ(ze::row_list_entries(), std::numeric_limits<size_t>::max());
        // The first solve sets the budget to its steps; later ones add theirs.
        EXPECT_EQ(sampler.used_steps - (want == 458 ? 0 : used), plain_steps);
        const ze::SampleValue* cut = nullptr;
        for (const ze::SampleValue& v : *values)
            if (v.name == "period") cut = &v;
        ASSERT_NE(cut, nullptr);
        ASSERT_EQ(cut->value.size(), want);
        for (size_t k = 0; k < want; ++k) EXPECT_EQ(cut->value.as_array()[k], period->as_array()[k]) << k;
        const ze::SampleValue* length = nullptr;
        for (const ze::SampleValue& v : *values)
            if (v.name == "period_length") length = &v;
        ASSERT_NE(length, nullptr);
        EXPECT_EQ(ze::json::write(length->value), "458");
    }
}

}  // namespace
}  // namespace dm
