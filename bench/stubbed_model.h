// The question reader's benches time reading, not solving: the model with a
// native hook that answers every procedure at once. It lives for the
// process, as the reader's index cache requires, and is one model for every
// bench that uses it.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/lib.h"
#include "json/json.h"

using BenchClock = std::chrono::steady_clock;

inline double seconds_since(BenchClock::time_point start) {
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

inline const ze::Model& stubbed_model() {
    static const ze::Model model = [] {
        ze::Model m = dm::get_model();
        m.native = [](std::string_view, const ze::CoercedInputs&) {
            ze::ProcedureRows rows;
            rows.rows = {{"result", ze::json::Value::from_int(1)}};
            return ze::ProcedureResult::ok(std::move(rows));
        };
        return m;
    }();
    return model;
}

// Every documented question and check of the model, as its forms write them.
inline std::vector<std::string> documented_questions(const ze::Model& model) {
    std::vector<std::string> out;
    for (const ze::json::Value& form : model.forms) {
        if (const ze::json::Value* q = form.find("q"); q != nullptr && q->is_string()) out.push_back(q->as_string());
        if (const ze::json::Value* checks = form.find("checks"); checks != nullptr && checks->is_array())
            for (const ze::json::Value& check : checks->as_array())
                if (const ze::json::Value* q = check.find("q"); q != nullptr && q->is_string())
                    out.push_back(q->as_string());
    }
    return out;
}
