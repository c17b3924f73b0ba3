// The figure sampler: the only way a figure re-runs the solver. One sampler
// holds the budget of one request's figures: a count of samples, a step
// allowance in work-budget steps and 250 ms from the start of the figure
// driver. Each sample also runs under a per-sample step limit on the
// calling thread's WorkBudget, so one runaway sample stops alone.
//
//     time hint 9 ms,   step budget 3,000:   allowance 50 x 3,000 = 150,000 steps
//     time hint 0.5 ms, step budget 30,000:  allowance 400 x 30,000 = 12,000,000
//     no time hint,     step budget 2,000, cap 400:  2,000 x 400 x 3 / 2 = 1,200,000
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "solver/engine.h"
#include "solver/outcome.h"
#include "solver/pack.h"

namespace ze {

// A monotonic clock in nanoseconds. The figure driver takes the steady clock
// unless the caller hands it another (tests move time by hand).
using FigureClock = std::function<int64_t()>;
int64_t steady_clock_ns();

inline constexpr uint64_t kFigureTimeUs = 250'000;
inline constexpr uint64_t kMaxSamples = 400;
// The entries a sample keeps of each list it answers with. The figures read
// a sampled list no further than its fourth entry (a list's first entries
// plotted as series), so a neighbour of a large input that answers with
// millions of entries costs its solve and check, not a copy of every entry.
inline constexpr size_t kSampleListEntries = 64;

// The entries the figures are given of each list of the request's own
// answer. Every figure reads a list's entries only when it has at most 400
// of them and tells a longer list by its size alone, so a list of millions
// (the period of a square root's continued fraction) is handed over as its
// first 401 entries and draws the same figures.
inline constexpr size_t kFigureListEntries = 401;

struct FigureSampler {
    const Model* model = nullptr;
    std::string key;
    std::optional<std::string> target;
    FigureClock clock;
    int64_t start_ns = 0;
    std::optional<double> time_hint_ms;  // present only when positive and finite
    std::optional<uint64_t> step_budget;
    uint64_t count = 0;
    uint64_t cap = kMaxSamples;  // 1 to 400
    uint64_t total_steps = 0;
    uint64_t runs = 0;
    uint64_t used_steps = 0;
    bool exhausted = false;  // the last sample stopped at its step limit
    // Samples refused by one of the three limits, or stopped at their step
    // limit, so far: their nothing tells nothing of the inputs. A figure
    // whose every point must be there (a truth table) is left out when this
    // moves while it samples, rather than drawn with a point missing.
    uint64_t limited = 0;
    // The entries kept of each list a sample answers with (the request's own
    // first solve keeps all: it is the base of every figure).
    size_t list_entries = kSampleListEntries;
    // The work the plans have counted so far: each solve at least
    // kPlanSampleSteps (see samples_left).
    uint64_t planned_steps = 0;
    // How often the figures' time was found spent: a sample refused, or a
    // point a builder did not try, because 250 ms had passed. The time only
    // ever stops a planned figure; the driver names a figure it left out.
    uint64_t clock_stops = 0;

    // The sample count the limits allow: 400 with a time hint and a known
    // step budget of at least 20,000, else the cap.
    uint64_t count_limit() const;
    // Steps all samples together may use; only with a known step budget.
    uint64_t step_allowance() const;
    // Microseconds since the start; a clock that reads earlier counts as 0.
    uint64_t elapsed_us() const;
    // Whether the figures' 250 ms still run; a reading past them is counted
    // in clock_stops.
    bool time_allows();
    // Whether the count limit, the step allowance and the planned work allow
    // one more sample (the time aside).
    bool work_allows() const;
    // What one more sample counts against the planned work: the mean steps
    // of the samples so far (the request's own before any), at least
    // kPlanSampleSteps.
    uint64_t planned_sample_steps() const;
    // The mean steps of a sample so far; the step budget before the first.
    uint64_t mean_sample_steps() const;
};

// A sampler for one request, started now. `budget` is the request's sample
// budget (absent gives 400, 0 gives 1, more than 400 gives 400).
FigureSampler make_sampler(const Model& model, std::string key, std::optional<std::string> target,
                           std::optional<uint64_t> budget, std::optional<double> time_hint_ms, FigureClock clock);

// The work the figures of one request plan for: the steps of their samples,
// each counted as at least kPlanSampleSteps for what a solve costs beyond
// its counted steps. A quiet machine runs this much in 80 to 170 ms (the
// heaviest solves measured), inside the 250 ms, so the time stops a planned
// figure only on a machine under load.
inline constexpr uint64_t kPlanSteps = 5'000'000;
inline constexpr uint64_t kPlanSampleSteps = 8'000;

// One sample: the solved outcome when the limits allow the sample and it
// solves, else none. A sample that fails still counts.
std::optional<Outcome> sample_solve(FigureSampler& sampler, const RequestInputs& inputs);
// How many more samples fit under the count limit, the step allowance and
// the planned work, by the mean steps of the samples so far. It never reads
// the clock: a figure planned from it is the same on every run of the same
// request, whatever the machine's load.
uint64_t samples_left(const FigureSampler& sampler);

// One output of an outcome as figures read it.
struct SampleValue {
    std::string name;
    std::string unit;
    std::string label;  // the declared output's meaning, may be empty
    json::Value value;
};

std::vector<SampleValue> outcome_values(const Model& model, std::string_view key, const Outcome& outcome);
// The same from an outcome given up: its values are moved, not copied.
std::vector<SampleValue> outcome_values(const Model& model, std::string_view key, Outcome&& outcome);

// The values of one sample (sample_solve), moved out of its outcome rather
// than copied: a neighbour of a large input may answer with a list of
// millions of entries.
std::optional<std::vector<SampleValue>> sample_values(FigureSampler& sampler, const RequestInputs& inputs);

}  // namespace ze
