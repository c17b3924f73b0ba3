// The pages of the reports on figures, each as the report found it false
// (issue 108): a sweep's caption named a step the sweep never took ("every
// 2nd d" over dots one apart, left by a work limit), counts that did not
// add up under a limit ("every 343 749 999 980th n" beside "6 of the 9
// values of the range"), bar value labels at 8.6 units or left off
// unsaid, and y tick numbers cut by the canvas's edge or over the axis
// title. Each row is drawn as the window asks it (no sample budget, the
// clock standing still), and where the report saw it under load, with the
// figures' clock running out after 0, 1, 2, 4, ... of its readings; every
// figure of it must read true by every check of the figure tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chart_labels.h"
#include "figures/driver.h"
#include "figures/text_boxes_support.h"
#include "solved_figures.h"
#include "sweep_counts.h"

namespace dm {
namespace {

struct Row {
    const char* key;
    std::vector<std::pair<std::string, std::string>> inputs;
    const char* what;  // the fault the report saw
    bool under_load = false;
    std::optional<uint64_t> budget = std::nullopt;
};

// Every fault of the figures of one drawing, one line each: a sweep's
// counts or step sentence against its dots, a text under the least size,
// off the canvas or over another, a legend, marker label or value label
// on a line, a dot or the frame's edge.
std::vector<std::string> page_faults(const std::vector<ze::Figure>& figures) {
    std::vector<std::string> out;
    for (const ze::Figure& f : figures) {
        if (is_sweep(f))
            if (const std::string faults = sweep_count_faults(f); !faults.empty())
                out.push_back("\"" + f.title + "\": " + faults + "\n      " + f.caption);
        std::vector<std::string> faults = ze::testing::text_faults(f.svg);
        using Check = std::vector<std::string> (*)(const std::string&);
        for (const Check check : {Check{&chart_labels::label_faults}, Check{&chart_labels::legend_faults},
                                  Check{&chart_labels::value_label_faults}})
            for (const std::string& fault : check(f.svg)) faults.push_back(fault);
        for (const std::string& fault : faults) out.push_back("\"" + f.title + "\": " + fault);
    }
    return out;
}

std::vector<ze::Figure> drawn(const Row& row, ze::FigureClock clock) {
    return solve_with_figures(row.key, typed(row.inputs), std::move(clock), row.budget).figures;
}

TEST(FigureReports, EveryReproducerReadsTrue) {
    const std::vector<Row> rows = {
        // 1. A step the sweep never took: dots one apart where the work
        // limit left gaps, named as the commonest gap.
        {"cf_sqrt", {{"d", "999950885"}}, "\"every 2nd d\" over dots one apart"},
        {"cf_sqrt", {{"d", "9999799998"}}, "\"every 3rd d\" over dots one apart"},
        {"cf_sqrt", {{"d", "9999799999"}}, "\"every 5th d\" over dots one apart"},
        {"cf_sqrt", {{"d", "999997999998"}}, "\"every 3rd d\" over dots one apart"},
        {"cf_sqrt", {{"d", "354799706743"}}, "\"every 9th d\" over dots 3 apart"},
        {"nth_prime", {{"n", "264989"}}, "\"every 5th n\" with dots 2 and 3 apart, under load", true},
        // 2. Counts that contradict each other under a limit.
        {"two_squares", {{"n", "999999999940"}}, "\"every 343 749 999 980th n\" and \"6 of the 9 values\""},
        {"multiplicative_order", {{"a", "2"}, {"n", "999999999999989"}}, "a from 2 to 6, 3 points, 2 values unsaid"},
        {"cf_sqrt", {{"d", "33974464588"}}, "\"every 6th d\" and \"5 of the 15 values\" of 40", true},
        // 3. Bar value labels at 8.6 units, and 10, 11 and 136 left off
        // unsaid.
        {"cf_rational", {{"numerator", "-999999999999999"}, {"denominator", "95534825"}}, "bar value labels at 8.6 units"},
        {"extended_gcd", {{"a", "999999999999998"}, {"b", "196"}}, "bar value labels at 8.6 units"},
        // 4. Y tick numbers past the canvas's left edge or over the title.
        {"gcd_lcm", {{"numbers", "176971997233, 144936422178, 11"}}, "\"2.8214656905×10²³\" 36 units past the edge"},
        {"pigeonhole_needed", {{"boxes", "111111111111111"}, {"at_least", "100000000"}}, "\"1.1111109×10²²\" past the edge"},
        {"twos_complement", {{"n", "-96973186853464"}, {"bits", "64"}}, "tick numbers past the edge"},
        {"sequences_with_repetition", {{"n", "1000000"}, {"k", "4"}}, "\"9.9996×10²³\" over the title \"nᵏ\""},
        // The lesser: a band legend crossed by the line and over a dot; a
        // marker label on the frame's bottom line and a value label across
        // its top line; the dot at d = 991 cut by the frame.
        {"minimal_sop_minterms", {{"minterms", "0, 63"}, {"variables", "6"}, {"dont_cares", "1, 62"}},
         "the band legend crossed by the line"},
        {"cf_sqrt", {{"d", "999999999999"}}, "labels on the frame's edges"},
        {"pell_equation", {{"d", "1000"}}, "the marker's label and dots by the frame"},
    };
    size_t drawings = 0;
    for (const Row& row : rows) {
        const std::string what = std::string(row.key) + " " + row.inputs.front().second + " (" + row.what + ")";
        size_t readings = 0;
        const std::vector<ze::Figure> still = drawn(row, [&readings] {
            ++readings;
            return int64_t{0};
        });
        ++drawings;
        EXPECT_FALSE(still.empty()) << what;
        for (const std::string& fault : page_faults(still)) ADD_FAILURE() << what << ":\n  " << fault;
        if (!row.under_load) continue;
        for (size_t stop = 0; stop <= readings; stop = stop == 0 ? 1 : 2 * stop) {
            size_t read = 0;
            const std::vector<ze::Figure> cut = drawn(row, [&read, stop] {
                return read++ < stop ? int64_t{0} : int64_t{1'000'000'000};
            });
            ++drawings;
            for (const std::string& fault : page_faults(cut))
                ADD_FAILURE() << what << ", the clock out after " << stop << " readings:\n  " << fault;
        }
    }
    RecordProperty("drawings", static_cast<int>(drawings));
}

}  // namespace
}  // namespace dm
