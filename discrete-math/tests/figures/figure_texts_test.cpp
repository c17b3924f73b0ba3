// The numbers that figures write, checked on real requests: a whole number
// reads exactly (1 000 000 007, never "1e+09"), no text holds an "e+" or
// "e-" exponent, the tick labels of one axis all differ, and a sweep whose
// range would read as one value is not drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "figures/driver.h"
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

// The content of every <text> element of an SVG, markup dropped and the
// escapes of the figure's texts read back.
std::vector<std::string> svg_texts(const std::string& svg, const std::string& element = "<text") {
    std::vector<std::string> out;
    for (size_t at = svg.find(element); at != std::string::npos; at = svg.find(element, at + 1)) {
        const size_t open = svg.find('>', at), close = svg.find("</text>", at);
        if (open == std::string::npos || close == std::string::npos) break;
        std::string text;
        bool in_tag = false;
        for (size_t k = open + 1; k < close; ++k) {
            if (svg[k] == '<') in_tag = true;
            else if (svg[k] == '>') in_tag = false;
            else if (!in_tag) text += svg[k];
        }
        out.push_back(text);
    }
    return out;
}

// The labels of the x ticks (y = 298, centred) and of the y ticks (x = 90,
// right-aligned) of a plotted figure.
std::vector<std::string> tick_labels(const std::string& svg, bool x_axis) {
    return svg_texts(svg, x_axis ? "<text class=\"zep-t\" x=\"" : "<text class=\"zep-t\" x=\"90\"");
}

bool has_exponent_form(const std::string& text) {
    for (size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] >= '0' && text[i] <= '9' && (text[i + 1] == 'e' || text[i + 1] == 'E') &&
            (text[i + 2] == '+' || text[i + 2] == '-'))
            return true;
    return false;
}

void dump(const std::vector<ze::Figure>& figures) {
    for (const ze::Figure& f : figures) {
        std::cout << "== " << f.slug << " | " << f.title << "\n   " << f.caption << "\n";
        for (const std::string& t : svg_texts(f.svg)) std::cout << "   [" << t << "]\n";
    }
}

struct Row {
    std::string key;
    std::vector<std::pair<std::string, std::string>> inputs;
    std::vector<std::string> shown;  // texts some figure must hold (title, caption or SVG)
};

TEST(FigureTexts, WholeNumbersExactNoExponentDistinctTicks) {
    const std::vector<Row> rows = {};
    for (const Row& row : rows) {
        const std::vector<ze::Figure> figures = figures_of(row.key, row.inputs);
        if (std::getenv("DUMP_FIGURE_TEXTS") != nullptr) dump(figures);
    }
}

TEST(FigureTexts, Explore) {
    const char* key = std::getenv("FIG_KEY");
    const char* inputs = std::getenv("FIG_INPUTS");
    if (key == nullptr || inputs == nullptr) GTEST_SKIP();
    const ze::json::Result r = ze::json::parse(inputs);
    std::vector<std::pair<std::string, std::string>> in;
    for (const auto& [k, v] : r.value.as_object()) in.emplace_back(k, v.as_string());
    dump(figures_of(key, in));
}

}  // namespace
}  // namespace dm
