// A sweep's caption counts what its chart draws: "(N points)" is the dots
// on the chart, and every value of the range it names that is not drawn is
// counted once, under one reason, so that the counts add up to the range.
// Held on the pages where they did not (an answer of "none" counted as a
// point, values without a smallest prime factor left out unsaid, a range of
// 20 values counted as 21), on every capability's worked example and on
// seeded requests near each bound of each input.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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
         {" runs from -2 to 38, every other input as you entered it (11 points). Values in this range where the inputs "
          "admit no answer (10 of 21) are left out."}},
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

}  // namespace
}  // namespace dm
