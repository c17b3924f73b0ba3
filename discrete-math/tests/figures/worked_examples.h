// The worked example of every capability, its inputs typed as a user would
// (value, a blank and the unit when it has one), in declaration order.
#pragma once

#include <gtest/gtest.h>

#include <string>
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

}  // namespace dm
