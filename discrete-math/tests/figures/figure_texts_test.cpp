// The numbers that figures write, checked on real requests: a whole number
// reads exactly (1 000 000 007, never "1e+09"), no text holds an "e+" or
// "e-" exponent, the tick labels of one axis all differ, and a sweep whose
// range would read as one value is not drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "figures/driver.h"
#include "figures/text_boxes_support.h"
#include "figures/texts.h"
#include "framework/lib.h"
#include "json/json.h"
#include "runtime/py.h"
#include "solver/engine.h"

namespace dm {
namespace {

// The figures of one request, given as (input, text) pairs, on a clock that
// stands still so that the sampler's time limit never cuts them short.
std::vector<ze::Figure> figures_of(const std::string& key, const std::vector<std::pair<std::string, std::string>>& in) {
    ze::FigureRequest request;
    request.model = &get_model();
    request.key = key;
    for (const auto& [name, text] : in) request.inputs.emplace_back(name, ze::InputValue::text(text));
    request.clock = [] { return int64_t{0}; };
    ze::Outcome outcome;
    const uint64_t s0 = ze::work_budget().steps;
    ze::solve_request(outcome, get_model(), key, request.inputs, std::nullopt);
    EXPECT_EQ(outcome.outcome, "SOLVED") << key << ": " << outcome.message;
    request.outcome = std::move(outcome);
    request.outcome_steps = ze::work_budget().steps - s0;
    return ze::build_figures(request);
}

// The content of every <text> element of an SVG as a reader reads it: a
// raised exponent in its superscript form, "1 × 10¹⁵". The escapes of the
// figure's texts stay.
std::vector<std::string> svg_texts(const std::string& svg, const std::string& element = "<text") {
    std::vector<std::string> out;
    for (size_t at = svg.find(element); at != std::string::npos; at = svg.find(element, at + 1)) {
        const size_t open = svg.find('>', at), close = svg.find("</text>", at);
        if (open == std::string::npos || close == std::string::npos) break;
        std::string text;
        for (const ze::testing::TextSpan& span : ze::testing::text_spans(svg.substr(open + 1, close - open - 1), 12.0))
            text += ze::testing::spans_text({{ze::xml_escape(span.text), span.size, span.rise, std::nullopt}});
        out.push_back(text);
    }
    return out;
}

// The labels of the x ticks (y = 298, centred) or of the y ticks (x = 90,
// right-aligned) of a plotted figure.
std::vector<std::string> tick_labels(const std::string& svg, bool x_axis) {
    std::vector<std::string> out;
    const std::string tag = "<text class=\"zep-t\" x=\"";
    for (size_t at = svg.find(tag); at != std::string::npos; at = svg.find(tag, at + 1)) {
        const size_t open = svg.find('>', at), close = svg.find("</text>", at);
        if (open == std::string::npos || close == std::string::npos) break;
        const std::string head = svg.substr(at, open - at);
        const bool on_x = ze::testing::on_x_tick_row(head);
        const bool on_y = head.find(" x=\"90\"") != std::string::npos;
        if (x_axis ? on_x : on_y) out.push_back(svg.substr(open + 1, close - open - 1));
    }
    return out;
}

size_t thin_space_bytes() { return std::string("\u2009").size(); }

bool has_exponent_form(const std::string& text) {
    for (size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] >= '0' && text[i] <= '9' && (text[i + 1] == 'e' || text[i + 1] == 'E') &&
            (text[i + 2] == '+' || text[i + 2] == '-'))
            return true;
    return false;
}

// The texts of every figure: titles, captions and the SVG's text elements.
std::vector<std::string> every_text(const std::vector<ze::Figure>& figures) {
    std::vector<std::string> out;
    for (const ze::Figure& f : figures) {
        out.push_back(f.title);
        out.push_back(f.caption);
        for (std::string& t : svg_texts(f.svg)) out.push_back(std::move(t));
    }
    return out;
}

// A whole number as the figures write it: groups of three parted by a thin
// space once it has more than 4 digits.
std::string grouped(uint64_t n) {
    const std::string digits = std::to_string(n);
    if (digits.size() <= 4) return digits;
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += "\u2009";
        out += digits[i];
    }
    return out;
}

// Checks every figure of a request: no exponent form in any text, the tick
// labels of each axis all different, and each text of `shown` in some text.
void expect_truthful_figures(const std::string& what, const std::vector<ze::Figure>& figures,
                             const std::vector<std::string>& shown) {
    EXPECT_FALSE(figures.empty()) << what;
    const std::vector<std::string> texts = every_text(figures);
    for (const std::string& t : texts) EXPECT_FALSE(has_exponent_form(t)) << what << ": " << t;
    for (const ze::Figure& f : figures)
        for (const bool x_axis : {true, false}) {
            const std::vector<std::string> ticks = tick_labels(f.svg, x_axis);
            for (size_t i = 0; i < ticks.size(); ++i)
                for (size_t j = i + 1; j < ticks.size(); ++j)
                    EXPECT_NE(ticks[i], ticks[j]) << what << ": " << f.title << (x_axis ? " (x axis)" : " (y axis)");
        }
    // An x tick label, centred on its tick in the 14 px sans, lies inside
    // the figure: none is clipped at an edge.
    for (const ze::Figure& f : figures) {
        const std::string tag = "<text class=\"zep-t\" x=\"";
        for (size_t at = f.svg.find(tag); at != std::string::npos; at = f.svg.find(tag, at + 1)) {
            const size_t open = f.svg.find('>', at);
            if (!ze::testing::on_x_tick_row(f.svg.substr(at, open - at))) continue;
            const double x = std::stod(f.svg.substr(at + tag.size()));
            const std::string label = ze::testing::text_as_read(f.svg.substr(open + 1, f.svg.find("</text>", open) - open - 1));
            const double half = ze::text_width(label, 14, ze::TextFace::Sans) / 2;
            EXPECT_GE(x - half, 0.0) << what << ": " << label;
            EXPECT_LE(x + half, 520.0) << what << ": " << label;
        }
    }
    // The answer line from x 96 ends inside the 520-wide figure (15 px
    // bold sans, or the smaller size it is set in).
    for (const ze::Figure& f : figures) {
        const std::string tag = "<text class=\"zep-mt\" x=\"96\" y=\"20\"";
        const size_t at = f.svg.find(tag);
        if (at == std::string::npos) continue;
        const size_t open = f.svg.find('>', at);
        const std::string head = f.svg.substr(at, open - at);
        const size_t fs = head.find("font-size:");
        const double size = fs == std::string::npos ? 15.0 : std::stod(head.substr(fs + 10));
        const std::string line = svg_texts(f.svg.substr(at)).front();
        EXPECT_LE(ze::text_width(line, size, ze::TextFace::Bold), 424.0) << what << ": " << line;
    }
    for (const std::string& want : shown) {
        bool found = false;
        for (const std::string& t : texts) found = found || t.find(want) != std::string::npos;
        EXPECT_TRUE(found) << what << ": no figure text holds \"" << want << "\"";
    }
}

struct Row {
    std::string key;
    std::vector<std::pair<std::string, std::string>> inputs;
    std::vector<std::string> shown;  // texts that some figure text must hold
};

// The complete graph on 20 vertices, as an edge list text: 20^18 spanning trees.
std::string complete_graph_20() {
    std::string edges;
    for (int i = 1; i <= 20; ++i)
        for (int j = i + 1; j <= 20; ++j) edges += (edges.empty() ? "" : ", ") + std::to_string(i) + "-" + std::to_string(j);
    return edges;
}

TEST(FigureTexts, WholeNumbersExactNoExponentDistinctTicks) {
    const std::string thin = "\u2009";  // between groups of three digits
    const std::vector<Row> rows = {
        // A prime of 10 digits is not shown as 1e+09, on the answer line,
        // the ticks, the caption or the marker.
        {"is_prime", {{"n", "1000000007"}},
         {"smallest prime factor = 1" + thin + "000" + thin + "000" + thin + "007",
          "your n = 1" + thin + "000" + thin + "000" + thin + "007"}},
        {"cf_sqrt", {{"d", "999999989179"}}, {"period length = 3" + thin + "560" + thin + "250"}},
        {"sequences_with_repetition", {{"n", "10"}, {"k", "4"}}, {"sequences = 10" + thin + "000"}},
        // 20^18 has 24 digits: stated whole, as the row gives it.
        {"spanning_tree_count", {{"edges", complete_graph_20()}},
         {"spanning trees = 262" + thin + "144" + thin + "000" + thin + "000" + thin + "000" + thin + "000" + thin +
          "000" + thin + "000"}},
        // One non-integer per figure kind, stated as the row gives it (bars
        // and sweep); a whole number of 32 digits is too long for a
        // statement's room: rounded, and said to be (sweep).
        {"derangements", {{"n", "5"}}, {"probability = 0.366667", "derangements = 44"}},
        {"derangements", {{"n", "30"}}, {"derangements \u2248 9.75811 × 10³¹", "probability = 0.367879"}},
    };
    for (const Row& row : rows) {
        const std::vector<ze::Figure> figures = figures_of(row.key, row.inputs);
        expect_truthful_figures(row.key + " " + row.inputs.front().second.substr(0, 20), figures, row.shown);
    }
}

// Whole numbers of 1 to 15 digits are written exactly, grouped by thin
// spaces from 5 digits on: the ends of a sweep around the user's n (up to
// 13 digits: a larger n's primality takes more work than the figures'
// samples may spend), and an answer of that many digits marked on a sweep.
TEST(FigureTexts, WholeNumbersOfOneToFifteenDigitsAtTheAxisEnds) {
    uint64_t n = 7;
    for (int digits = 1; digits <= 15; ++digits, n = n * 10 + 3) {
        const std::vector<ze::Figure> loads = figures_of("pigeonhole_max", {{"items", std::to_string(n)}, {"boxes", "1"}});
        expect_truthful_figures("pigeonhole_max " + std::to_string(n), loads, {"gives guaranteed = " + grouped(n) + "."});
        if (digits > 13) continue;
        const std::vector<ze::Figure> figures = figures_of("is_prime", {{"n", std::to_string(n)}});
        expect_truthful_figures("is_prime " + std::to_string(n), figures, {"your n = " + grouped(n)});
        // "n runs from A to B": both ends read back as whole numbers near n,
        // written as `grouped` writes them.
        bool swept = false;
        for (const ze::Figure& f : figures) {
            const size_t at = f.caption.find(" runs from ");
            const size_t to = f.caption.find(" to ", at);
            const size_t end = f.caption.find(", every other input", to);
            if (at == std::string::npos || to == std::string::npos || end == std::string::npos) continue;
            swept = true;
            for (const std::string& end_text : {f.caption.substr(at + 11, to - at - 11), f.caption.substr(to + 4, end - to - 4)}) {
                std::string plain;
                for (size_t k = 0; k < end_text.size(); ++k)
                    if (end_text.compare(k, thin_space_bytes(), "\u2009") == 0) k += thin_space_bytes() - 1;
                    else plain += end_text[k];
                ASSERT_FALSE(plain.empty()) << f.caption;
                ASSERT_EQ(plain.find_first_not_of("0123456789"), std::string::npos) << f.caption;
                const uint64_t v = std::stoull(plain);
                EXPECT_EQ(end_text, grouped(v)) << f.caption;
                EXPECT_LE(v, n + 40) << f.caption;
                EXPECT_GE(v + 40, n) << f.caption;
            }
        }
        EXPECT_TRUE(swept) << n;
    }
}

// A truth table's per-row column is the formula's value in that row,
// labelled by the formula, never a copy of the whole answer's name; with a
// formula that the answer opposes row by row (a contradiction's), the
// column still shows the formula's own value.
TEST(FigureTexts, TruthTableColumnIsTheFormulasValue) {
    struct Case {
        std::string key;
        std::string formula;
        std::string caption;     // the caption's column sentence
        std::string cells;       // the last column's cells, top to bottom
    };
    const Case cases[] = {
        {"logic_satisfiable", "(A | B) & (~A | C) & ~C",
         "Column formula: the formula's value in that row; 1 of 8 rows make it true.", "00100000"},
        {"logic_tautology", "(p -> q) | (q -> p)",
         "Column formula: the formula's value in that row; 4 of 4 rows make it true.", "1111"},
        {"logic_contradiction", "p | q", "Column formula: the formula's value in that row; 3 of 4 rows make it true.",
         "0111"},
        {"logic_contradiction", "p & ~p", "Column formula: the formula's value in that row; 0 of 2 rows make it true.",
         "00"},
    };
    for (const Case& c : cases) {
        const std::vector<ze::Figure> figures = figures_of(c.key, {{"formula", c.formula}});
        const ze::Figure* table = nullptr;
        for (const ze::Figure& f : figures)
            if (f.title.starts_with("Truth table of formula")) table = &f;
        ASSERT_NE(table, nullptr) << c.key << " " << c.formula;
        EXPECT_NE(table->caption.find(c.caption), std::string::npos) << c.key << " " << c.formula << "\n" << table->caption;
        // Headers: the variables, then the one column "formula".
        const std::vector<std::string> texts = svg_texts(table->svg);
        const size_t rows = c.cells.size();
        ASSERT_GE(texts.size(), 1 + rows);
        const auto header = std::find(texts.begin(), texts.end(), "formula");
        ASSERT_NE(header, texts.end()) << c.key;
        for (size_t i = 1; i < texts.size(); ++i) {  // after the answer line, which names the answer
            const std::string& t = texts[i];
            EXPECT_EQ(t.find("satisfi"), std::string::npos) << c.key << ": " << t;
            EXPECT_EQ(t.find("contrad"), std::string::npos) << c.key << ": " << t;
            EXPECT_EQ(t.find("tautol"), std::string::npos) << c.key << ": " << t;
        }
        // The cells run row by row: the variables' bits, then the column.
        const size_t n = static_cast<size_t>(header - texts.begin()) - 1;  // after the answer line
        const size_t first_cell = static_cast<size_t>(header - texts.begin()) + 1;
        ASSERT_EQ(texts.size() - first_cell, rows * (n + 1)) << c.key;
        std::string cells;
        for (size_t r = 0; r < rows; ++r) cells += texts[first_cell + r * (n + 1) + n];
        EXPECT_EQ(cells, c.cells) << c.key << " " << c.formula;
    }
}

}  // namespace
}  // namespace dm
