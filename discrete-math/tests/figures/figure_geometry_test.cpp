// Where the texts of a figure fall: over the figures of every worked example
// and of requests with long names, big numbers and many bars, no two texts
// overlap, none leaves the 520 x 340 canvas, and no label ends in "..."
// where its whole text would fit in its place. Each text's box comes from
// its position, anchor, rotation, font size and the width estimate of the
// embedded faces (text_boxes_support.h).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "figures/driver.h"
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
Drawn drawn(const std::string& key, const ze::RequestInputs& inputs) {
    ze::FigureRequest request;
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

ze::RequestInputs typed(const std::vector<std::pair<std::string, std::string>>& in) {
    ze::RequestInputs out;
    for (const auto& [name, text] : in) out.emplace_back(name, ze::InputValue::text(text));
    return out;
}

bool ends_cut(const std::string& text) { return text.size() > 3 && text.compare(text.size() - 3, 3, "...") == 0; }

// The faults of the figures of one request, one line each; none when every
// text keeps clear of the others and of the edges, and is cut only when
// its whole text would not fit where it stands.
std::vector<std::string> geometry_faults(const Drawn& d) {
    std::vector<std::string> faults;
    for (const ze::Figure& f : d.figures) {
        const std::vector<ze::testing::TextBox> boxes = ze::testing::svg_text_boxes(f.svg);
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (!ze::testing::inside_canvas(boxes[i].corners))
                faults.push_back(f.slug + ": off the canvas: " + boxes[i].markup);
            for (size_t j = i + 1; j < boxes.size(); ++j)
                if (ze::testing::boxes_overlap(boxes[i].corners, boxes[j].corners))
                    faults.push_back(f.slug + ": overlap: " + boxes[i].markup + " / " + boxes[j].markup);
        }
        // A cut label whose whole text, drawn in its place, would stay on
        // the canvas and clear of every other text: cut although it fits.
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
                for (size_t j = 0; j < boxes.size() && fits; ++j)
                    fits = j == i || !ze::testing::boxes_overlap(box, boxes[j].corners);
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
};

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
        // Two negative bars of 15 digits side by side.
        {"extended_gcd", {{"a", "1000000000000000"}, {"b", "46"}}, {"-108\u2009695\u2009652\u2009173\u2009913"}},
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
    for (const Row& row : rows) {
        const Drawn d = drawn(row.key, typed(row.inputs));
        const std::string what = row.key + " " + row.inputs.front().second.substr(0, 24);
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
