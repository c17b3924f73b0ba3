// A map over two inputs claims an answer only for the pairs it computed.
// Every shaded cell is read back from the SVG as a stretch of each input,
// the answer is computed again at every pair of whole numbers inside it,
// and no cell may cover a pair whose answer is another than its colour's;
// every dot must stand at a pair whose answer is its colour's. Held on
// the map that shaded 5 x 5 pairs from one computed pair each (a = 11,
// b = 7 of linear_diophantine was shaded "no", never computed), and on
// every capability's worked example and seeded requests at and near each
// bound of each integer input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "caption_numbers.h"
#include "figures/sweep.h"
#include "figures/texts.h"
#include "figures/values.h"
#include "fixture_cases.h"
#include "solved_figures.h"
#include "worked_examples.h"

namespace dm {
namespace {

bool is_region_map(const ze::Figure& f) {
    return f.title.find(" over ") != std::string::npos && f.caption.find(" combinations (") != std::string::npos &&
           f.caption.find(" around your inputs, ") != std::string::npos;
}

// One axis of a map as its caption gives it, and the pixels it spans.
struct MapAxis {
    const ze::InputSpec* spec = nullptr;
    double lo = 0, hi = 0;
    double left = 0, right = 0;  // the axis's values at its pixel ends (padded 6 %)
    double pixel_lo = 0, pixel_hi = 0;
    double value_at(double pixel) const { return left + (pixel - pixel_lo) / (pixel_hi - pixel_lo) * (right - left); }
};

const ze::InputSpec* integer_input(const std::string& key, const std::string& label) {
    const ze::Procedure* p = get_model().find_procedure(key);
    if (p == nullptr) return nullptr;
    for (const ze::InputSpec& spec : p->inputs)
        if (spec.type == "integer" && ze::input_name(spec) == label) return &spec;
    return nullptr;
}

std::optional<std::pair<MapAxis, MapAxis>> map_axes(const std::string& key, const std::string& caption) {
    static const std::regex axes(
        R"( around your inputs, (.+?) from (.+?) to (.+?)(?:, every [^,]+ value|, \d+ values)? and (.+?) from (.+?) to (.+?)(?:, every [^,]+ value|, \d+ values)? \(the other inputs as entered\))");
    std::smatch m;
    if (!std::regex_search(caption, m, axes)) return std::nullopt;
    MapAxis x, y;
    for (auto [axis, at, pixel_lo, pixel_hi] : {std::tuple{&x, 1, 96.0, 504.0}, std::tuple{&y, 4, 278.0, 44.0}}) {
        axis->spec = integer_input(key, m[at].str());
        const std::optional<double> lo = caption_number(m[at + 1].str()), hi = caption_number(m[at + 2].str());
        if (axis->spec == nullptr || !lo || !hi || !(*hi > *lo)) return std::nullopt;
        axis->lo = *lo;
        axis->hi = *hi;
        const double span = *hi - *lo;
        axis->left = *lo - 0.06 * span;
        axis->right = *hi + 0.06 * span;
        axis->pixel_lo = pixel_lo;
        axis->pixel_hi = pixel_hi;
    }
    return std::pair{x, y};
}

// The answer with both inputs set, as a cell shows it: the output's short
// text, "(no answer)" where the request is refused.
std::string answer_at(const std::string& key, ze::RequestInputs inputs, const MapAxis& x, const MapAxis& y,
                      const std::string& output, int64_t a, int64_t b) {
    for (auto& [name, given] : inputs) {
        if (name == x.spec->symbol) given = ze::InputValue::text(std::to_string(a));
        if (name == y.spec->symbol) given = ze::InputValue::text(std::to_string(b));
    }
    return short_answer(key, inputs, output);
}

struct MapCheck {
    bool read = false;
    size_t cells = 0, dots = 0, recomputed = 0;
    std::string faults;
};

// Reads the cells and dots of one map back as pairs and computes each
// answer again: at every whole pair inside a cell (at most 25; past that
// its corners and 20 drawn inside), and at every dot.
MapCheck check_map(const std::string& key, const ze::RequestInputs& inputs, const ze::Figure& f, SplitMix64& draw,
                   const std::vector<std::pair<int64_t, int64_t>>& also = {}) {
    MapCheck out;
    const auto axes = map_axes(key, f.caption);
    if (!axes) return out;
    const auto& [x, y] = *axes;
    ze::Outcome base;
    ze::solve_request(base, get_model(), key, inputs, std::nullopt);
    if (base.outcome != "SOLVED") return out;
    const std::vector<ze::SampleValue> values = ze::outcome_values(get_model(), key, base);
    std::optional<std::string> output;
    for (const ze::SampleValue& v : values)
        if (f.caption.starts_with(ze::first_upper(ze::output_label(values, v.name)) + " for the ")) output = v.name;
    if (!output) return out;
    out.read = true;
    // The cells and dots stand before the ring of the user's own pair; the
    // legend's swatches after it.
    const std::string drawn = f.svg.substr(0, f.svg.find("<circle class=\"zep-k\""));
    std::map<size_t, std::pair<std::string, std::string>> colour_answer;  // colour -> (answer, where first met)
    const auto claim = [&](size_t colour, int64_t a, int64_t b) {
        ++out.recomputed;
        const std::string answer = answer_at(key, inputs, x, y, *output, a, b);
        const std::string where = x.spec->symbol + " = " + std::to_string(a) + ", " + y.spec->symbol + " = " + std::to_string(b);
        const auto [it, first] = colour_answer.emplace(colour, std::pair{answer, where});
        if (!first && it->second.first != answer)
            out.faults += "\n  " + key + " \"" + f.title + "\": " + where + " gives \"" + answer +
                          "\" under the colour of \"" + it->second.first + "\" (as at " + it->second.second + ")";
    };
    static const std::regex cell(
        R"re(<rect class="zep-b([234]?)" x="([-0-9.]+)" y="([-0-9.]+)" width="([0-9.]+)" height="([0-9.]+)"/>)re");
    for (auto it = std::sregex_iterator(drawn.begin(), drawn.end(), cell); it != std::sregex_iterator(); ++it) {
        ++out.cells;
        const std::string k = (*it)[1].str();
        const size_t colour = k.empty() ? 0u : static_cast<size_t>(k[0] - '1');
        const double px = std::stod((*it)[2].str()), py = std::stod((*it)[3].str());
        const double pw = std::stod((*it)[4].str()), ph = std::stod((*it)[5].str());
        // Read a hair inside the edges, which the markup rounds to a tenth
        // of a pixel.
        const double sx = 0.051 * (x.right - x.left) / 408.0, sy = 0.051 * (y.right - y.left) / 234.0;
        const double a0 = std::ceil(x.value_at(px) + sx), a1 = std::floor(x.value_at(px + pw) - sx);
        const double b0 = std::ceil(y.value_at(py + ph) + sy), b1 = std::floor(y.value_at(py) - sy);
        if (!(a0 <= a1) || !(b0 <= b1) || std::fabs(a0) > 1e18 || std::fabs(a1) > 1e18 || std::fabs(b0) > 1e18 ||
            std::fabs(b1) > 1e18)
            continue;
        const auto ia0 = static_cast<int64_t>(a0), ia1 = static_cast<int64_t>(a1);
        const auto ib0 = static_cast<int64_t>(b0), ib1 = static_cast<int64_t>(b1);
        std::vector<std::pair<int64_t, int64_t>> at;
        if ((ia1 - ia0 + 1) * (ib1 - ib0 + 1) <= 25) {
            for (int64_t a = ia0; a <= ia1; ++a)
                for (int64_t b = ib0; b <= ib1; ++b) at.emplace_back(a, b);
        } else {
            at = {{ia0, ib0}, {ia0, ib1}, {ia1, ib0}, {ia1, ib1}};
            for (int n = 0; n < 20; ++n)
                at.emplace_back(ia0 + static_cast<int64_t>(draw.next() % static_cast<uint64_t>(ia1 - ia0 + 1)),
                                ib0 + static_cast<int64_t>(draw.next() % static_cast<uint64_t>(ib1 - ib0 + 1)));
        }
        for (const auto& [a, b] : also)
            if (a >= ia0 && a <= ia1 && b >= ib0 && b <= ib1) at.emplace_back(a, b);
        for (const auto& [a, b] : at) claim(colour, a, b);
    }
    static const std::regex dot(R"re(<circle class="zep-b([234]?)" cx="([-0-9.]+)" cy="([-0-9.]+)" r="3"/>)re");
    for (auto it = std::sregex_iterator(drawn.begin(), drawn.end(), dot); it != std::sregex_iterator(); ++it) {
        ++out.dots;
        const std::string k = (*it)[1].str();
        const double a = std::round(x.value_at(std::stod((*it)[2].str())));
        const double b = std::round(y.value_at(std::stod((*it)[3].str())));
        // Read back only where the markup's tenth of a pixel tells whole
        // values apart (a dot covers its own pair alone in any case).
        if (0.05 * (x.right - x.left) / 408.0 >= 0.5 || 0.05 * (y.right - y.left) / 234.0 >= 0.5) continue;
        claim(k.empty() ? 0u : static_cast<size_t>(k[0] - '1'), static_cast<int64_t>(a), static_cast<int64_t>(b));
    }
    return out;
}

// linear_diophantine's map shaded 5 x 5 pairs from one computed pair each:
// a = 11, b = 7 was shaded "no" and never computed (gcd 1 divides c).
TEST(RegionMaps, ReproducerShadesOnlyWhatWasComputed) {
    const ze::RequestInputs inputs = typed({{"a", "12"}, {"b", "8"}, {"c", "30"}});
    const Solved solved = solve_with_figures("linear_diophantine", inputs);
    SplitMix64 draw{7};
    size_t maps = 0;
    for (const ze::Figure& f : solved.figures) {
        if (!is_region_map(f)) continue;
        ++maps;
        const MapCheck c = check_map("linear_diophantine", inputs, f, draw, {{11, 7}});
        EXPECT_TRUE(c.read) << f.caption;
        EXPECT_GT(c.recomputed, 20u) << f.caption;
        EXPECT_EQ(c.faults, "") << f.caption;
        // Stepped over values: the caption says which were computed.
        EXPECT_NE(f.caption.find(" value"), std::string::npos) << f.caption;
        EXPECT_NE(f.caption.find("the pairs between were not computed"), std::string::npos) << f.caption;
    }
    EXPECT_EQ(maps, 1u);
}

// Every map of the worked example of every capability and of seeded
// requests at and near each bound of each integer input (a bound itself,
// one to three steps inside it; up to 10^18 where an input has no bound).
TEST(RegionMaps, EveryMapClaimsOnlyWhatItComputed) {
    SplitMix64 draw{20261216};
    size_t maps = 0, unread = 0, cells = 0, dots = 0, recomputed = 0, faulty = 0;
    std::string report, unread_report;
    const auto check = [&](const std::string& key, const ze::RequestInputs& inputs, const std::string&) {
        for (const ze::Figure& f : solve_with_figures(key, inputs).figures) {
            if (!is_region_map(f)) continue;
            ++maps;
            const MapCheck c = check_map(key, inputs, f, draw);
            if (!c.read) {
                if (++unread <= 5) unread_report += "\n  " + key + ": " + f.caption.substr(0, 200);
                continue;
            }
            cells += c.cells;
            dots += c.dots;
            recomputed += c.recomputed;
            if (!c.faults.empty() && ++faulty <= 10) report += c.faults.substr(0, 2000);
        }
    };
    over_examples_near_bounds(draw, false, check);
    RecordProperty("maps", static_cast<int>(maps));
    RecordProperty("cells", static_cast<int>(cells));
    RecordProperty("dots", static_cast<int>(dots));
    RecordProperty("recomputed", static_cast<int>(recomputed));
    EXPECT_GT(maps, 5u);
    EXPECT_GT(recomputed, 200u);
    EXPECT_EQ(unread, 0u) << unread << " of " << maps << " maps not read back:" << unread_report;
    EXPECT_EQ(faulty, 0u) << maps << " maps, " << cells << " cells, " << dots << " dots:" << report;
}

}  // namespace
}  // namespace dm
