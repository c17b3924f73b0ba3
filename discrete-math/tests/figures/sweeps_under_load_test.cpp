// A sweep drawn under a time limit says so: every worked example whose
// figures hold a sweep is drawn again with the figure clock running out at
// a series of readings, and each sweep drawn either has every point it has
// when the clock stands still, or its caption says that values of the
// range were not computed or that the range stops short; and every sweep
// drawn, whole or not, counts what it draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "figures/driver.h"
#include "solved_figures.h"
#include "sweep_counts.h"
#include "worked_examples.h"

namespace dm {
namespace {

// The point count a sweep's caption states: "... (41 points).".
std::optional<size_t> stated_points(const std::string& caption) {
    static const std::regex points(R"(\((\d+) points?\)\.)");
    std::smatch m;
    if (!std::regex_search(caption, m, points)) return std::nullopt;
    return std::stoul(m[1].str());
}

bool says_limit(const std::string& caption) {
    return caption.find("the figure reached its limit of time or work") != std::string::npos;
}

TEST(SweepsUnderLoad, FewerPointsAreSaidInTheCaption) {
    size_t sweeps = 0, fewer = 0, unsaid = 0, miscounted = 0;
    std::string report, counts;
    for (const WorkedExample& w : worked_examples()) {
        size_t readings = 0;
        const Solved still = solve_with_figures(w.key, w.inputs, [&readings] {
            ++readings;
            return int64_t{0};
        });
        std::vector<std::pair<std::string, size_t>> whole;  // title, points
        for (const ze::Figure& f : still.figures)
            if (is_sweep(f))
                if (const std::optional<size_t> n = stated_points(f.caption)) whole.emplace_back(f.title, *n);
        if (whole.empty()) continue;
        // The clock runs out after 0, 1, 2, 4, ... readings.
        for (size_t stop = 0; stop <= readings; stop = stop == 0 ? 1 : 2 * stop) {
            size_t read = 0;
            const Solved s = solve_with_figures(w.key, w.inputs, [&read, stop] {
                return read++ < stop ? int64_t{0} : int64_t{1'000'000'000};
            });
            for (const ze::Figure& f : s.figures) {
                if (!is_sweep(f)) continue;
                ++sweeps;
                if (const std::string faults = sweep_count_faults(f); !faults.empty() && miscounted++ < 6)
                    counts += "\n" + w.key + ", stop " + std::to_string(stop) + ": " + faults + "\n    " + f.caption;
                const std::optional<size_t> n = stated_points(f.caption);
                size_t full = 0;
                for (const auto& [title, points] : whole)
                    if (title == f.title) full = points;
                if (!n || *n >= full) continue;
                ++fewer;
                if (says_limit(f.caption)) continue;
                if (unsaid++ < 6)
                    report += "\n" + w.key + ", stop " + std::to_string(stop) + ": " + std::to_string(*n) + " of " +
                              std::to_string(full) + " points: " + f.caption.substr(0, 200);
            }
        }
    }
    RecordProperty("sweeps_with_fewer_points", static_cast<int>(fewer));
    EXPECT_GT(sweeps, 50u);
    EXPECT_GT(fewer, 0u) << "no sweep was drawn with fewer points";
    EXPECT_EQ(unsaid, 0u) << fewer << " sweeps drawn with fewer points" << report;
    EXPECT_EQ(miscounted, 0u) << sweeps << " sweeps" << counts;
}

}  // namespace
}  // namespace dm
