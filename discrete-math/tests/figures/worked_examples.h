// The worked example of every capability, its inputs typed as a user would
// (value, a blank and the unit when it has one), in declaration order.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "framework/documents.h"
#include "framework/lib.h"
#include "json/json.h"
#include "solver/coerce.h"
#include "solver/engine.h"

namespace dm {

struct WorkedExample {
    std::string key;
    ze::RequestInputs inputs;
};

inline std::vector<WorkedExample> worked_examples() {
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

// Each worked example, then the same request with one whole input at each of
// its bounds and 1 to 3 inside it (-10¹⁸ or 10¹⁸ where it has none), drawn
// from the seed: the requests a figure test checks at and near the bounds.
// With numbers_too, inputs of type "number" are moved the same way. The
// check is called with the key, the inputs and what was moved ("gcd_lcm",
// "gcd_lcm b = 1000000000000000").
template <class Draw, class Check>
void over_examples_near_bounds(Draw& draw, bool numbers_too, const Check& check) {
    for (const WorkedExample& w : worked_examples()) {
        check(w.key, w.inputs, w.key);
        const ze::Procedure* p = get_model().find_procedure(w.key);
        if (p == nullptr) continue;
        for (const ze::InputSpec& spec : p->inputs) {
            if (spec.type != "integer" && !(numbers_too && spec.type == "number")) continue;
            std::vector<int64_t> values;
            for (const auto& [bound, toward, far] : {std::tuple{spec.min, int64_t{1}, int64_t{-1000000000000000000}},
                                                     std::tuple{spec.max, int64_t{-1}, int64_t{1000000000000000000}}}) {
                const int64_t at = bound ? static_cast<int64_t>(bound->value) : far;
                if (bound && !(std::fabs(bound->value) <= 1e18)) continue;
                values.push_back(at);
                values.push_back(at + toward * static_cast<int64_t>(1 + draw.next() % 3));
            }
            for (const int64_t v : values) {
                ze::RequestInputs inputs = w.inputs;
                for (auto& [name, given] : inputs)
                    if (name == spec.symbol) given = ze::InputValue::text(std::to_string(v));
                check(w.key, inputs, w.key + " " + spec.symbol + " = " + std::to_string(v));
            }
        }
    }
}

}  // namespace dm
