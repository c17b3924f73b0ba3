// Every capability's worked example through the figure generator: at most
// four figures, each a well-formed SVG document, and with a clock that does
// not move the same set twice.
#include <libxml/parser.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures/driver.h"
#include "framework/documents.h"
#include "framework/lib.h"
#include "json/json.h"
#include "runtime/py.h"
#include "solver/engine.h"

namespace dm {
namespace {

struct WorkedExample {
    std::string key;
    ze::RequestInputs inputs;
};

// The worked example of every capability, its inputs typed as a user would
// (value, a blank and the unit when it has one), in declaration order.
std::vector<WorkedExample> worked_examples() {
    std::vector<WorkedExample> out;
    const ze::json::Result data = ze::json::parse(capability_data_json());
    EXPECT_TRUE(data.ok());
    const ze::json::Value* caps = data.value.find("caps");
    if (caps == nullptr || !caps->is_object()) return out;
    for (const auto& [key, cap] : caps->as_object()) {
        const ze::Procedure* p = get_model().find_procedure(key);
        const ze::json::Value* example = cap.find("example");
        if (p == nullptr || example == nullptr) continue;
        WorkedExample w{key, {}};
        for (const ze::InputSpec& spec : p->inputs) {
            const ze::json::Value* pair = example->find(spec.symbol);
            if (pair == nullptr || !pair->is_array() || pair->size() < 1) continue;
            std::string text = pair->as_array()[0].as_string();
            if (pair->size() > 1 && !pair->as_array()[1].as_string().empty()) text += " " + pair->as_array()[1].as_string();
            w.inputs.emplace_back(spec.symbol, ze::InputValue::text(text));
        }
        out.push_back(std::move(w));
    }
    return out;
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
        ze::FigureRequest request;
        request.model = &get_model();
        request.key = w.key;
        request.inputs = w.inputs;
        request.clock = [] { return int64_t{0}; };
        ze::Outcome outcome;
        const uint64_t s0 = ze::work_budget().steps;
        ze::solve_request(outcome, get_model(), w.key, w.inputs, std::nullopt);
        ASSERT_EQ(outcome.outcome, "SOLVED") << w.key << ": " << outcome.message;
        request.outcome = outcome;
        request.outcome_steps = ze::work_budget().steps - s0;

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

}  // namespace
}  // namespace dm
