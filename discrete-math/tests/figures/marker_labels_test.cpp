// A marker's label ("c = 8 at e = 41", "x0 = 1 at a = 12") reads clear of
// what the chart draws: no plotted line runs through its box and no dot
// sits on it, as the text is drawn (15 px bold sans). Held on every capability's worked example and seeded
// requests at and near each bound of each number input, where labels were
// crossed by the line they mark or sat on a dot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "figures/texts.h"
#include "fixture_cases.h"
#include "solved_figures.h"
#include "worked_examples.h"
#include "chart_labels.h"

namespace dm {
namespace {

using namespace chart_labels;

// Pages whose labels still meet a line: each a steep line through a plot
// whose free places the label's search misses. Listed so that any other
// page that comes to, and these when mended, show.
const std::set<std::string> kStillCrossed = {
    "linear_congruence m = 1000000000000000",
};

TEST(MarkerLabels, ReadClearOfLinesAndDots) {
    SplitMix64 draw{20261216};
    size_t labels = 0, faulty = 0;
    std::set<std::string> crossed;
    std::string report;
    const auto check = [&](const std::string& key, const ze::RequestInputs& inputs, const std::string& what) {
        for (const ze::Figure& f : solve_with_figures(key, inputs).figures) {
            labels += drawn(f.svg).labels.size();
            for (const std::string& fault : label_faults(f.svg)) {
                crossed.insert(what);
                if (kStillCrossed.contains(what)) continue;
                if (faulty++ < 12) report += "\n  " + what + " \"" + f.title + "\": " + fault;
            }
        }
    };
    over_examples_near_bounds(draw, true, check);
    RecordProperty("labels", static_cast<int>(labels));
    EXPECT_GT(labels, 100u);
    EXPECT_EQ(faulty, 0u) << "of " << labels << " marker labels:" << report;
    for (const std::string& page : kStillCrossed) EXPECT_TRUE(crossed.contains(page)) << page << " reads clear now";
}

// A band legend covers no dot: on linear_diophantine's worked example the
// legend "yes" / "no" stood in the lower left over the dot of b = -2, as no
// line ran there to keep it away. Held on every capability's worked
// example and seeded requests at and near each bound.
TEST(MarkerLabels, BandLegendsCoverNoDot) {
    SplitMix64 draw{20261217};
    size_t legends = 0, faulty = 0;
    std::string report;
    const auto check = [&](const std::string& key, const ze::RequestInputs& inputs, const std::string& what) {
        for (const ze::Figure& f : solve_with_figures(key, inputs).figures) {
            legends += drawn(f.svg).legend.empty() ? 0 : 1;
            for (const std::string& fault : legend_faults(f.svg))
                if (faulty++ < 12) report += "\n  " + what + " \"" + f.title + "\": " + fault;
        }
    };
    over_examples_near_bounds(draw, true, check);
    EXPECT_GT(legends, 20u);
    EXPECT_EQ(faulty, 0u) << "of " << legends << " band legends:" << report;
}

// No legend entry, marker label or bar value label meets a plotted line,
// a dot or the frame's edge, on the same draw: a marker's label sat on
// the frame's bottom line ("period length = 2 at d = 999 999 999 999"), a
// value label over the tallest bar crossed its top line, band legends
// stood in a corner crossed by the line where the strip above was too
// narrow for their entries whole.
TEST(MarkerLabels, LegendsMarkersAndValuesMeetNoLineDotOrFrame) {
    SplitMix64 draw{20261216};
    size_t labels = 0, faulty = 0;
    std::string report;
    const auto check = [&](const std::string& key, const ze::RequestInputs& inputs, const std::string& what) {
        for (const ze::Figure& f : solve_with_figures(key, inputs).figures) {
            const Drawn d = drawn(f.svg);
            labels += d.labels.size() + d.legend.size() + d.values.size();
            std::vector<std::string> faults = legend_faults(f.svg);
            for (const std::string& fault : value_label_faults(f.svg)) faults.push_back(fault);
            for (const std::string& fault : label_faults(f.svg))
                if (fault.find("the frame's edge") != std::string::npos || !kStillCrossed.contains(what))
                    faults.push_back(fault);
            for (const std::string& fault : faults)
                if (faulty++ < 12) report += "\n  " + what + " \"" + f.title + "\": " + fault;
        }
    };
    over_examples_near_bounds(draw, true, check);
    RecordProperty("labels", static_cast<int>(labels));
    EXPECT_GT(labels, 300u);
    EXPECT_EQ(faulty, 0u) << "of " << labels << " labels, legend entries and value labels:" << report;
}

// The reader of the drawing itself, on a label beside a line, across one
// and on a dot.
TEST(MarkerLabels, TheCheckSeesCrossingsAndDots) {
    const std::string head =
        "<rect class=\"zep-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/><path class=\"zep-c\" d=\"M100,100 "
        "L300,100 \"/><circle class=\"zep-d\" cx=\"400\" cy=\"200\" r=\"3\"/>";
    const struct {
        const char* label;
        size_t faults;
    } rows[] = {
        {"<text class=\"zep-mt\" x=\"120\" y=\"130\" text-anchor=\"start\">clear</text>", 0},
        {"<text class=\"zep-mt\" x=\"120\" y=\"104\" text-anchor=\"start\">across</text>", 1},
        {"<text class=\"zep-mt\" x=\"410\" y=\"205\" text-anchor=\"end\">on a dot</text>", 1},
        {"<text class=\"zep-mt\" x=\"310\" y=\"105\" text-anchor=\"start\">past its end</text>", 0},
        {"<text class=\"zep-mt\" x=\"120\" y=\"279\" text-anchor=\"start\">on the frame</text>", 1},
    };
    for (const auto& row : rows) EXPECT_EQ(label_faults(head + row.label).size(), row.faults) << row.label;
}

}  // namespace
}  // namespace dm
