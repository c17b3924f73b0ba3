// Test support for the model's procedures:
//     solve_json("mobius", R"({"n": 30})")  ->  the Outcome of the bundled model
//     values_text(outcome)                 ->  "mu=-1 squarefree=true"
//     DebugSwitch on(true);                 ZE_DEBUG set (to "") for one scope
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine.h"
#include "json.h"
#include "lib.h"

namespace dm {

// Sets or removes ZE_DEBUG for one scope and restores what was there.
class DebugSwitch {
public:
    explicit DebugSwitch(bool on) {
        if (const char* v = std::getenv("ZE_DEBUG")) saved_ = v;
        if (on) setenv("ZE_DEBUG", "", 1);  // the empty value counts as on
        else unsetenv("ZE_DEBUG");
    }
    ~DebugSwitch() {
        if (saved_) setenv("ZE_DEBUG", saved_->c_str(), 1);
        else unsetenv("ZE_DEBUG");
    }
    DebugSwitch(const DebugSwitch&) = delete;
    DebugSwitch& operator=(const DebugSwitch&) = delete;

private:
    std::optional<std::string> saved_;
};

inline ze::Outcome solve_json(std::string_view key, std::string_view inputs_json) {
    ze::Outcome out;
    const ze::json::Result parsed = ze::json::parse(inputs_json);
    EXPECT_TRUE(parsed.ok()) << inputs_json;
    ze::RequestInputs inputs;
    if (parsed.ok()) {
        for (const auto& [name, v] : parsed.value.as_object()) inputs.emplace_back(name, ze::input_value_from_json(v));
    }
    ze::solve_request(out, get_model(), key, inputs, std::nullopt);
    return out;
}

inline std::string values_text(const ze::Outcome& o) {
    std::string s;
    for (const ze::OutputRow& r : o.values) s += (s.empty() ? "" : " ") + r.symbol + "=" + ze::json::write(r.value);
    return s;
}

}  // namespace dm
