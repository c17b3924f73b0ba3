// One request solved and its figures built as the desktop builds them,
// on a clock the test gives (the clock stands still unless another is
// given): the tiles and the figures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figures/driver.h"
#include "figures/sampler.h"
#include "figures/values.h"
#include "framework/lib.h"
#include "solver/engine.h"

namespace dm {

// Inputs as typed into the form: each value a text.
inline ze::RequestInputs typed(const std::vector<std::pair<std::string, std::string>>& in) {
    ze::RequestInputs inputs;
    for (const auto& [name, text] : in) inputs.emplace_back(name, ze::InputValue::text(text));
    return inputs;
}

struct Solved {
    std::vector<ze::SampleValue> tiles;
    std::vector<ze::Figure> figures;
};

// A budget caps the samples the figures may take; without one they are
// drawn as the window asks them.
inline Solved solve_with_figures(const std::string& key, const ze::RequestInputs& inputs, ze::FigureClock clock = [] {
    return int64_t{0};
}, std::optional<uint64_t> budget = std::nullopt) {
    ze::FigureRequest request;
    request.model = &get_model();
    request.key = key;
    request.inputs = inputs;
    request.clock = std::move(clock);
    request.budget = budget;
    ze::Outcome outcome;
    const uint64_t s0 = ze::work_budget().steps;
    ze::solve_request(outcome, get_model(), key, inputs, std::nullopt);
    Solved out;
    if (outcome.outcome != "SOLVED") return out;
    out.tiles = ze::outcome_values(get_model(), key, outcome);
    request.outcome = std::move(outcome);
    request.outcome_steps = ze::work_budget().steps - s0;
    out.figures = ze::build_figures(request);
    return out;
}

// The output's short text for a request, as a figure's band or cell shows
// it: "(no answer)" where the request is refused.
inline std::string short_answer(const std::string& key, const ze::RequestInputs& inputs, const std::string& output) {
    ze::Outcome outcome;
    ze::solve_request(outcome, get_model(), key, inputs, std::nullopt);
    if (outcome.outcome != "SOLVED") return "(no answer)";
    for (const ze::SampleValue& s : ze::outcome_values(get_model(), key, outcome))
        if (s.name == output) return ze::short_value_text(s.value).value_or("(no short text)");
    return "(no such output)";
}

}  // namespace dm
