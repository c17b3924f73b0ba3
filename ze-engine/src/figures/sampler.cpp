/*
 * Re-solves one request with changed inputs so that figures can be drawn, and keeps the accounts
 * that stop this from growing too costly. The first sample_solve on a sampler measures the step
 * budget; later ones run under a limit derived from it, and each adds its steps to the sampler's
 * totals. Those totals feed work_allows, which admits or refuses the next sample, and
 * samples_left, which plans ahead from the same figures without reading the clock. A solved
 * outcome then becomes a flat list of named, labelled values.
 */
#include "figures/sampler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "figures/texts.h"
#include "runtime/py.h"
#include "runtime/pyjson.h"

namespace ze {

namespace {

constexpr uint64_t kMax64 = std::numeric_limits<uint64_t>::max();

// Both helpers test before they compute, because unsigned overflow wraps silently: a limit near
// the top would otherwise turn into a tiny one.
uint64_t sat_add(uint64_t a, uint64_t b) { return a > kMax64 - b ? kMax64 : a + b; }
uint64_t sat_mul(uint64_t a, uint64_t b) { return b != 0 && a > kMax64 / b ? kMax64 : a * b; }

// Puts the thread's limit and exhausted flag back as they were, whatever
// happens inside the solve.
class BudgetScope {
public:
    explicit BudgetScope(uint64_t limit) : saved_limit_(work_budget().limit), saved_exhausted_(work_budget().exhausted) {
        // Never looser than a limit the caller already set.
        work_budget().limit = std::min(saved_limit_, limit);
        // Cleared so that hit() speaks of this solve alone, not of a flag the caller had already
        // raised.
        work_budget().exhausted = false;
    }
    ~BudgetScope() {
        work_budget().limit = saved_limit_;
        work_budget().exhausted = saved_exhausted_;
    }
    // Whether the solve hit the limit.
    bool hit() const { return work_budget().exhausted; }
    // A copy would restore the saved state a second time, over whatever had been set since.
    BudgetScope(const BudgetScope&) = delete;
    BudgetScope& operator=(const BudgetScope&) = delete;

private:
    uint64_t saved_limit_;
    bool saved_exhausted_;
};

// Lowers the thread's row list length for one sample and puts it back.
class RowListScope {
public:
    // The smaller length wins, so a shorter list already set by the caller stays.
    explicit RowListScope(size_t most) : saved_(row_list_entries()) { row_list_entries() = std::min(saved_, most); }
    ~RowListScope() { row_list_entries() = saved_; }
    RowListScope(const RowListScope&) = delete;
    RowListScope& operator=(const RowListScope&) = delete;

private:
    size_t saved_;
};

}  // namespace

int64_t steady_clock_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A request's own lower cap gives way here: with a time hint, a step budget of 30,000 and a cap of
// 50, the limit is 400. Until the first solve has set the step budget, the cap holds.
uint64_t FigureSampler::count_limit() const {
    return time_hint_ms && step_budget && *step_budget >= 20'000 ? kMaxSamples : cap;
}

uint64_t FigureSampler::step_allowance() const {
    const uint64_t b = step_budget.value_or(0);
    if (time_hint_ms) {
        // The factor reaches its ceiling of 400 at hints of 1.125 ms and below; a hint of 2 ms
        // gives 225, so a budget of 3,000 allows 675,000 steps.
        const double product = std::min(450.0 / *time_hint_ms, 400.0) * static_cast<double>(b);
        if (std::isnan(product)) return 0;
        // The bound is 2 to the power 64: converting a double that large to uint64_t is undefined,
        // so it is caught before the cast.
        if (!(product < 18446744073709551616.0)) return kMax64;
        return product <= 0.0 ? 0 : static_cast<uint64_t>(product);
    }
    return sat_mul(sat_mul(b, cap), 3) / 2;
}

uint64_t FigureSampler::elapsed_us() const {
    const int64_t now = clock ? clock() : steady_clock_ns();
    // A negative difference cast to unsigned would read as an enormous time and stop every sample.
    if (now <= start_ns) return 0;
    return static_cast<uint64_t>(now - start_ns) / 1000;
}

// Not a pure query: each call after the time is spent adds to clock_stops, so ask once per
// decision. Exactly 250,000 microseconds already counts as spent.
bool FigureSampler::time_allows() {
    if (elapsed_us() < kFigureTimeUs) return true;
    ++clock_stops;
    return false;
}

bool FigureSampler::work_allows() const {
    if (count >= count_limit()) return false;
    if (!step_budget) return true;
    if (step_allowance() <= used_steps) return false;
    // One more sample of the mean so far fits the planned work.
    return sat_add(planned_steps, planned_sample_steps()) <= kPlanSteps;
}

// The request's own first solve is not in total_steps or runs, so it stops weighing on the mean
// once another sample has run. The floor of 1 keeps the division in samples_left valid.
uint64_t FigureSampler::mean_sample_steps() const {
    return runs != 0 ? std::max<uint64_t>(total_steps / runs, 1) : step_budget.value_or(0);
}

uint64_t FigureSampler::planned_sample_steps() const { return std::max(mean_sample_steps(), kPlanSampleSteps); }

FigureSampler make_sampler(const Model& model, std::string key, std::optional<std::string> target,
                           std::optional<uint64_t> budget, std::optional<double> time_hint_ms, FigureClock clock) {
    FigureSampler s;
    // Only the address is kept, so the model must outlive the sampler.
    s.model = &model;
    s.key = std::move(key);
    s.target = std::move(target);
    s.clock = std::move(clock);
    // Reads s.clock, since the parameter has been moved from by now. The figures' time runs from
    // this moment.
    s.start_ns = s.clock ? s.clock() : steady_clock_ns();
    // A zero, negative, infinite or NaN hint is dropped, and step_allowance then works from the
    // cap.
    if (time_hint_ms && std::isfinite(*time_hint_ms) && *time_hint_ms > 0) s.time_hint_ms = time_hint_ms;
    s.cap = !budget ? kMaxSamples : *budget == 0 ? 1 : std::min(*budget, kMaxSamples);
    return s;
}

std::optional<Outcome> sample_solve(FigureSampler& s, const RequestInputs& inputs) {
    s.exhausted = false;
    // The work is asked first: when it refuses, the clock is not read and clock_stops does not
    // move.
    if (!s.work_allows() || !s.time_allows()) {
        ++s.limited;
        return std::nullopt;
    }
    ++s.count;
    // The thread's step counter runs on across solves, so a sample's cost is the difference of two
    // readings.
    const uint64_t s0 = work_budget().steps;
    Outcome out;
    if (!s.step_budget) {
        // The request's own first solve measures the step budget; it runs
        // under whatever limit the caller has set.
        solve_request(out, *s.model, s.key, inputs, s.target);
        const uint64_t d = work_budget().steps - s0;
        // A first solve of 300 steps sets a budget of 2,000, counts 2,000 as used and 8,000 as
        // planned.
        s.step_budget = std::max<uint64_t>(d, 2000);
        s.used_steps = *s.step_budget;
        s.planned_steps = sat_add(s.planned_steps, std::max(d, kPlanSampleSteps));
    } else {
        const uint64_t b = *s.step_budget;
        const uint64_t allowance = s.step_allowance();
        const uint64_t rest = allowance > s.used_steps ? allowance - s.used_steps : 0;
        // One sample may take an eighth of the allowance or one and a half budgets, whichever is
        // more, but no more than what is left. With a budget of 3,000 and an allowance of 150,000
        // that is 18,750 steps, or 10,000 when only 10,000 remain.
        const uint64_t most = std::max(allowance / 8, sat_add(b, b / 2));
        uint64_t limit = std::min(rest, most);
        if (limit == 0) limit = 1;
        {
            // The limit is a reading of the running counter, not a length: at 1,000 steps with
            // 18,750 to spend, it is 19,750.
            BudgetScope scope(sat_add(s0, limit));
            RowListScope lists(s.list_entries);
            solve_request(out, *s.model, s.key, inputs, s.target);
            // Must be read inside the block, because the scope's destructor puts the old flag
            // back.
            s.exhausted = scope.hit();
        }
        const uint64_t d = work_budget().steps - s0;
        s.used_steps = sat_add(s.used_steps, d);
        s.total_steps = sat_add(s.total_steps, d);
        s.planned_steps = sat_add(s.planned_steps, std::max(d, kPlanSampleSteps));
        ++s.runs;
        if (s.exhausted) {
            ++s.limited;
            return std::nullopt;
        }
    }
    // Unlike a stopped sample, this one does not raise limited: the solve ran its course and gave
    // no answer.
    if (out.outcome != "SOLVED") return std::nullopt;
    return out;
}

uint64_t samples_left(const FigureSampler& s) {
    // The same rule as count_limit(); if the two differ, the plan promises samples that
    // work_allows refuses.
    const uint64_t places_cap = s.time_hint_ms && s.step_budget && *s.step_budget >= 20'000 ? kMaxSamples : s.cap;
    uint64_t places = places_cap > s.count ? places_cap - s.count : 0;
    if (!s.step_budget) return places;
    const uint64_t mean = s.mean_sample_steps();
    const uint64_t allowance = s.step_allowance();
    const uint64_t rest = allowance > s.used_steps ? allowance - s.used_steps : 0;
    // With a 9 ms hint and a first solve of 3,000 steps, the allowance leaves 147,000, so 49
    // samples fit, although the count leaves 399 places and the planned work 624.
    places = std::min(places, rest / mean);
    // The planned work stands for the time: a request whose solves are
    // heavy plans fewer samples, by their steps and never by the clock.
    const uint64_t planned_rest = kPlanSteps > s.planned_steps ? kPlanSteps - s.planned_steps : 0;
    return std::min(places, planned_rest / s.planned_sample_steps());
}

namespace {

// The values of an outcome, each row's value copied or, from an outcome
// given up, moved (a period of millions of terms is not copied).
template <class Out>
std::vector<SampleValue> values_of(const Model& model, std::string_view key, Out& outcome) {
    std::vector<SampleValue> out;
    if (const Procedure* p = model.find_procedure(key)) {
        for (auto& row : outcome.values) {
            // On a const outcome std::move yields a const rvalue, which can only be copied from;
            // on a mutable one it empties the row's value.
            SampleValue v{row.symbol, row.unit, std::string(), std::move(row.value)};
            for (const OutputSpec& spec : p->outputs)
                if (spec.symbol == row.symbol) {
                    v.label = math_text(spec.meaning);
                    break;
                }
            out.push_back(std::move(v));
        }
        return out;
    }
    // Anything but a procedure answers with a single number; without one the list is empty.
    if (!outcome.value) return out;
    SampleValue v;
    v.name = outcome.target.value_or(std::string());
    v.value = json::Value::from_double(*outcome.value);
    v.unit = outcome.unit.value_or(std::string());
    if (const Relation* r = model.find_relation(key))
        for (const RelationSymbol& sym : r->symbols)
            if (sym.name == v.name) {
                v.label = math_text(sym.desc);
                break;
            }
    out.push_back(std::move(v));
    return out;
}

}  // namespace

std::vector<SampleValue> outcome_values(const Model& model, std::string_view key, const Outcome& outcome) {
    return values_of(model, key, outcome);
}

std::vector<SampleValue> outcome_values(const Model& model, std::string_view key, Outcome&& outcome) {
    // A named rvalue reference is an lvalue of non-const type, and that is what makes values_of
    // move.
    return values_of(model, key, outcome);
}

// None means the sample was refused, stopped or not solved; an empty list means it solved but held
// no values.
std::optional<std::vector<SampleValue>> sample_values(FigureSampler& sampler, const RequestInputs& inputs) {
    std::optional<Outcome> outcome = sample_solve(sampler, inputs);
    if (!outcome) return std::nullopt;
    return outcome_values(*sampler.model, sampler.key, std::move(*outcome));
}

}  // namespace ze
