// A sweep's caption counts what its chart draws: "(N points)" is the dots
// on the chart, and every value of the range it names that is not drawn is
// counted once, under one reason, so that the counts add up to the range.
// Held on the pages where they did not (an answer of "none" counted as a
// point, values without a smallest prime factor left out unsaid, a range of
// 20 values counted as 21), on every capability's worked example and on
// seeded requests near each bound of each input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "figures/knobs.h"

#include "figures/driver.h"
#include "fixture_cases.h"
#include "solved_figures.h"
#include "sweep_counts.h"
#include "worked_examples.h"

namespace dm {
namespace {


TEST(SweepCounts, ReproducersCountWhatTheChartDraws) {
    struct Row {
        const char* key;
        std::vector<std::pair<std::string, std::string>> inputs;
        const char* title;
        size_t dots;  // 0: as many as the caption counts
        std::vector<std::string> pieces;
    } rows[] = {
        // 12x + 18y = 30 has no solution for a = 0, 9, 18 and 27: 37 of
        // the 41 values are drawn (the caption said 40).
        {"linear_diophantine",
         {{"a", "12"}, {"b", "18"}, {"c", "30"}},
         "The solution with the smallest non-negative x as coefficient of x varies",
         37,
         {" runs from -8 to 32, every other input as you entered it (37 points). Values in this range where the inputs "
          "admit no answer (4 of 41) are left out."}},
        // b steps by 2: of its 21 values 11 are drawn (the caption said 20).
        {"linear_diophantine",
         {{"a", "12"}, {"b", "18"}, {"c", "30"}},
         "The solution with the smallest non-negative x as coefficient of y varies",
         11,
         {" runs from -2 to 38, every other input as you entered it (11 points). Computed at every 2nd b only: ",
          " Values in this range where the inputs admit no answer (10 of 21) are left out."}},
        // n = 0 and 1 have no smallest prime factor: 5 of 7 drawn, the two
        // others counted (the caption said 7 points and drew 5).
        {"is_prime",
         {{"n", "2"}},
         "The smallest prime factor of n ≥ 2 as the whole number to test varies",
         5,
         {" runs from 0 to 6, every other input as you entered it (5 points). Values in this range where the inputs "
          "admit no answer (2 of 7) are left out."}},
        // Drawn, too long and not computed add up to the 20 values the
        // range names (the caption said "of the 21 values").
        {"cf_sqrt",
         {{"d", "999999999999"}},
         "Length of the period as a positive non-square integer varies",
         0,
         {" runs from 999\u2009999\u2009999\u2009980 to 999\u2009999\u2009999\u2009999, every other input",
          " of the 20 values of the range were not computed"}},
    };
    for (const Row& row : rows) {
        const Solved solved = solve_with_figures(row.key, typed(row.inputs));
        const ze::Figure* sweep = nullptr;
        for (const ze::Figure& f : solved.figures)
            if (f.title == row.title) sweep = &f;
        ASSERT_NE(sweep, nullptr) << row.key << ": " << row.title;
        for (const std::string& piece : row.pieces)
            EXPECT_NE(sweep->caption.find(piece), std::string::npos) << row.key << ": " << sweep->caption;
        if (row.dots != 0) {
            EXPECT_EQ(dot_places(sweep->svg).size(), row.dots) << row.key << ": " << row.title;
        }
        EXPECT_EQ(sweep_count_faults(*sweep), "") << row.key << ": " << sweep->caption;
    }
}

// The worked example of every capability, and requests near each bound of
// each of its number inputs (the bound itself and a seeded step or two
// inside it): every sweep drawn counts what it draws.
TEST(SweepCounts, EveryCapabilitysSweepsAddUp) {
    SplitMix64 draw{20261216};
    size_t sweeps = 0, faulty = 0, left_out = 0;
    std::string report;
    const auto check = [&](const std::string& key, const ze::RequestInputs& inputs, const std::string& what) {
        for (const ze::Figure& f : solve_with_figures(key, inputs).figures) {
            if (!is_sweep(f)) continue;
            ++sweeps;
            left_out += f.caption.find(" are left out.") != std::string::npos ||
                        f.caption.find(" is left out.") != std::string::npos;
            const std::string faults = sweep_count_faults(f);
            if (!faults.empty() && ++faulty <= 20) report += "\n" + what + " \"" + f.title + "\": " + faults + "\n    " + f.caption;
        }
    };
    for (const WorkedExample& w : worked_examples()) {
        check(w.key, w.inputs, w.key);
        const ze::Procedure* p = get_model().find_procedure(w.key);
        if (p == nullptr) continue;
        for (const ze::InputSpec& spec : p->inputs) {
            if (spec.type != "integer" && spec.type != "number") continue;
            for (const auto& [bound, toward] : {std::pair{spec.min, 1.0}, std::pair{spec.max, -1.0}}) {
                if (!bound || std::fabs(bound->value) > 1e15) continue;
                for (const double step : {0.0, static_cast<double>(1 + draw.next() % 3)}) {
                    const double value = bound->value + toward * step;
                    const std::string text = std::trunc(value) == value ? std::to_string(static_cast<int64_t>(value))
                                                                        : std::to_string(value);
                    ze::RequestInputs inputs = w.inputs;
                    for (auto& [name, given] : inputs)
                        if (name == spec.symbol) given = ze::InputValue::text(text);
                    check(w.key, inputs, w.key + " " + spec.symbol + " = " + text);
                }
            }
        }
    }
    RecordProperty("sweeps", static_cast<int>(sweeps));
    RecordProperty("sweeps_leaving_values_out", static_cast<int>(left_out));
    EXPECT_GT(sweeps, 150u);
    EXPECT_GT(left_out, 10u) << "few sweeps leave a value out";
    EXPECT_EQ(faulty, 0u) << sweeps << " sweeps" << report;
}

// The values a generator tries for one whole input besides the example's:
// each bound and 1 to 3 inside it, and, where the bounds reach them, whole
// numbers next to large squares (s² - 1, s², s² + 1, s² + 2 for the
// largest s the bound allows and for 10⁶ and 10⁴) and next to large primes
// (the largest below the bound and below 10¹², 10⁹ and 10⁶, and each ± 1
// and 2).
std::vector<int64_t> generated_values(const ze::InputSpec& spec, SplitMix64& draw) {
    constexpr double kFar = 1e15;
    const double lo = spec.min ? std::max(spec.min->value, -kFar) : -kFar;
    const double hi = spec.max ? std::min(spec.max->value, kFar) : kFar;
    std::vector<int64_t> out;
    const auto add = [&](double v) {
        if (v >= lo && v <= hi && std::trunc(v) == v) out.push_back(static_cast<int64_t>(v));
    };
    for (const double v : {lo, lo + static_cast<double>(1 + draw.next() % 3), hi, hi - static_cast<double>(1 + draw.next() % 3)})
        add(v);
    for (const double root : {std::floor(std::sqrt(std::max(hi, 0.0))), 1e6, 1e4})
        for (const double d : {-1.0, 0.0, 1.0, 2.0}) add(root * root + d);
    for (const double below : {hi, 1e12, 1e9, 1e6}) {
        if (!(below >= 3) || below > 9e15) continue;
        double p = std::floor(below);
        while (p > 2 && !ze::is_prime_u64(static_cast<uint64_t>(p))) --p;
        for (const double d : {-2.0, -1.0, 0.0, 1.0, 2.0}) add(p + d);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// A generator over work limits (issue 108): the capabilities whose worked
// example draws a sweep, each whole input of them set at and near its
// bounds and near large squares and primes, every request drawn under
// sample budgets of 1, 2, 3, 4, 5, 8, 16 and 50 samples and none, and once
// more with the figures' clock running out after a seeded number of its
// readings. Every sweep drawn counts what it draws (the counts add up to
// the range its caption names) and its sentence of what was computed
// matches its dots (sweep_counts.h). The capabilities are cut into slices,
// one CTest entry each.
constexpr size_t kGeneratorSlices = 12;

class SweepCountsUnderLimits : public ::testing::TestWithParam<size_t> {};

TEST_P(SweepCountsUnderLimits, CountsAddUpAndStepsMatchTheDots) {
    const size_t slice = GetParam();
    SplitMix64 draw{20270108 + slice};
    size_t sweeps = 0, faulty = 0, stepped = 0, counted_some = 0, requests = 0;
    std::string report;
    const std::vector<WorkedExample> examples = worked_examples();
    for (size_t i = slice; i < examples.size(); i += kGeneratorSlices) {
        const WorkedExample& w = examples[i];
        bool sweeps_here = false;
        for (const ze::Figure& f : solve_with_figures(w.key, w.inputs).figures) sweeps_here = sweeps_here || is_sweep(f);
        if (!sweeps_here) continue;
        const ze::Procedure* p = get_model().find_procedure(w.key);
        if (p == nullptr) continue;
        std::vector<std::pair<std::string, ze::RequestInputs>> variants;
        for (const ze::InputSpec& spec : p->inputs) {
            if (spec.type != "integer") continue;
            for (const int64_t v : generated_values(spec, draw)) {
                ze::RequestInputs inputs = w.inputs;
                for (auto& [name, given] : inputs)
                    if (name == spec.symbol) given = ze::InputValue::text(std::to_string(v));
                variants.emplace_back(w.key + " " + spec.symbol + " = " + std::to_string(v), std::move(inputs));
            }
        }
        for (const auto& [what, inputs] : variants) {
            // The request solved once; its figures drawn under each limit.
            ze::Outcome outcome;
            const uint64_t s0 = ze::work_budget().steps;
            ze::solve_request(outcome, get_model(), w.key, inputs, std::nullopt);
            if (outcome.outcome != "SOLVED") continue;
            const uint64_t steps = ze::work_budget().steps - s0;
            struct Limit {
                std::optional<uint64_t> budget;
                std::optional<uint64_t> clock_stop;  // the readings before the clock runs out
            };
            std::vector<Limit> limits;
            for (const uint64_t b : {1, 2, 3, 4, 5, 8, 16, 50}) limits.push_back({b, std::nullopt});
            limits.push_back({std::nullopt, std::nullopt});
            limits.push_back({std::nullopt, 1 + draw.next() % 64});
            for (const Limit& limit : limits) {
                ze::FigureRequest request;
                request.model = &get_model();
                request.key = w.key;
                request.inputs = inputs;
                request.budget = limit.budget;
                request.outcome = outcome;
                request.outcome_steps = steps;
                uint64_t read = 0;
                request.clock = [&read, &limit] {
                    return limit.clock_stop && read++ >= *limit.clock_stop ? int64_t{1'000'000'000} : int64_t{0};
                };
                ++requests;
                for (const ze::Figure& f : ze::build_figures(request)) {
                    if (!is_sweep(f)) continue;
                    ++sweeps;
                    stepped += f.caption.find(" Computed at every ") != std::string::npos;
                    counted_some += f.caption.find(" values of the range only: ") != std::string::npos;
                    if (const std::string faults = sweep_count_faults(f); !faults.empty() && ++faulty <= 12)
                        report += "\n" + what + ", budget " + (limit.budget ? std::to_string(*limit.budget) : "none") +
                                  (limit.clock_stop ? ", clock out after " + std::to_string(*limit.clock_stop) : "") +
                                  " \"" + f.title + "\": " + faults + "\n    " + f.caption;
                }
            }
        }
    }
    RecordProperty("sweeps", static_cast<int>(sweeps));
    RecordProperty("stepped", static_cast<int>(stepped));
    RecordProperty("counted_some", static_cast<int>(counted_some));
    EXPECT_EQ(faulty, 0u) << sweeps << " sweeps of " << requests << " drawings" << report;
}

INSTANTIATE_TEST_SUITE_P(Slices, SweepCountsUnderLimits, ::testing::Range<size_t>(0, kGeneratorSlices));

}  // namespace
}  // namespace dm
