// Every axis number is the value at its place: each tick label, read with
// the power of ten or the round number its axis's title gives once, is an
// exact number, the ticks of an axis stand where their values do (evenly
// for even steps), two labels along x stand a digit's width apart at least
// so that a row never reads as one number, and no text of a figure reaches
// past its canvas or over another. Held on the pages where ticks were
// rounded ("1.06" at 1.0605 × 10¹⁰), a title's round number was rounded
// ("(values above 8.7899586 × 10²²)"), two long labels ran into one, and a
// text reached past the canvas; and on every capability drawn at 10⁹ to
// 10²⁵ where its bounds allow, at its bounds and at primes near them.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "figures/text_boxes_support.h"
#include "figures/texts.h"
#include "figures/tick_reader_support.h"
#include "fixture_cases.h"
#include "solved_figures.h"
#include "worked_examples.h"

namespace dm {
namespace {

using ze::testing::attribute;

// A tick label as drawn: where it stands along its axis and what it reads.
struct DrawnTick {
    double at = 0.0;
    std::string text;
};

struct DrawnAxes {
    std::vector<DrawnTick> x, y;
    std::string y_title;  // the lines of the turned title joined by a blank
};

// The tick labels of a figure's axes: along x the texts of class zep-t
// centred on the row of x tick numbers under a grid line, along y those
// ending at x 90 (their baseline 5 under the tick); and the turned y title.
DrawnAxes drawn_axes(const std::string& svg) {
    DrawnAxes out;
    for (size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        const size_t open = svg.find('>', at), close = svg.find("</text>", at);
        if (open == std::string::npos || close == std::string::npos) break;
        const std::string head = svg.substr(at, open - at);
        const std::string text = ze::testing::text_as_read(svg.substr(open + 1, close - open - 1));
        const std::string cls = attribute(head, "class").value_or("");
        if (cls == "zep-l" && head.find("rotate(-90)") != std::string::npos) {
            out.y_title += (out.y_title.empty() ? "" : " ") + text;
            continue;
        }
        if (cls != "zep-t" || head.find("font-size=") != std::string::npos) continue;
        const double x = std::atof(attribute(head, "x").value_or("0").c_str());
        const double y = std::atof(attribute(head, "y").value_or("0").c_str());
        const std::string anchor = attribute(head, "text-anchor").value_or("");
        // A number of the x axis stands under its grid line; a bar's name
        // under its bar has none.
        const std::string grid = "<line class=\"zep-g\" x1=\"" + attribute(head, "x").value_or("") + "\" y1=\"";
        if (anchor == "middle" && ze::testing::on_x_tick_row(head) && svg.find(grid) != std::string::npos)
            out.x.push_back({x, text});
        else if (anchor == "end" && x == 90) out.y.push_back({y - 5, text});
    }
    return out;
}

// What is wrong with one axis's ticks: a label that reads as no number;
// ticks whose values do not stand where they are drawn, each against the
// first and the last (a linear axis, or a logarithmic one), to the tenth
// the markup writes; along x, two labels closer than a digit's width.
std::vector<std::string> axis_faults(const std::vector<DrawnTick>& ticks, const std::optional<mpq_class>& scale,
                                     const std::optional<mpq_class>& base, bool along_x) {
    std::vector<std::string> out;
    std::vector<mpq_class> values;
    for (const DrawnTick& t : ticks) {
        std::optional<mpq_class> v = ze::testing::read_axis_number(t.text);
        if (!v) {
            out.push_back("the label \"" + t.text + "\" reads as no number");
            return out;
        }
        if (base) *v += *base;
        else if (scale) *v *= *scale;
        values.push_back(*v);
    }
    if (ticks.size() >= 3) {
        const size_t last = ticks.size() - 1;
        const double span = ticks[last].at - ticks[0].at;
        bool linear = true, logarithmic = values[0] > 0;
        for (size_t i = 1; i < last; ++i) {
            const double u = mpq_class((values[i] - values[0]) / (values[last] - values[0])).get_d();
            linear = linear && std::fabs(ticks[0].at + u * span - ticks[i].at) <= 0.15;
            if (logarithmic && values[i] > 0 && values[last] > 0) {
                const double l = (std::log10(values[i].get_d()) - std::log10(values[0].get_d())) /
                                 (std::log10(values[last].get_d()) - std::log10(values[0].get_d()));
                logarithmic = std::fabs(ticks[0].at + l * span - ticks[i].at) <= 0.15;
            }
        }
        if (!linear && !logarithmic) {
            std::string row;
            for (const DrawnTick& t : ticks) row += fmt::format(" \"{}\" at {}", t.text, t.at);
            out.push_back("ticks not where their values stand:" + row);
        }
    }
    if (along_x) {
        const double digit = ze::text_width("0", 14, ze::TextFace::Sans);
        for (size_t i = 1; i < ticks.size(); ++i) {
            const double gap = std::fabs(ticks[i].at - ticks[i - 1].at) -
                               (ze::text_width(ticks[i].text, 14, ze::TextFace::Sans) +
                                ze::text_width(ticks[i - 1].text, 14, ze::TextFace::Sans)) / 2;
            if (gap < digit - 0.05)
                out.push_back(fmt::format("\"{}\" and \"{}\" {:.1f} units apart", ticks[i - 1].text, ticks[i].text, gap));
        }
    }
    return out;
}

// Every fault of a figure's axes and texts, one line each.
std::vector<std::string> figure_faults(const ze::Figure& f) {
    std::vector<std::string> out;
    const DrawnAxes axes = drawn_axes(f.svg);
    const std::optional<mpq_class> base = ze::testing::axis_base(axes.y_title);
    const std::optional<mpq_class> scale = ze::testing::axis_scale(axes.y_title);
    for (const std::string& fault : axis_faults(axes.x, std::nullopt, std::nullopt, true)) out.push_back("x: " + fault);
    for (const std::string& fault : axis_faults(axes.y, scale, base, false)) out.push_back("y: " + fault);
    for (const std::string& fault : ze::testing::text_faults(f.svg)) out.push_back(fault);
    return out;
}

std::string fault_report(const std::string& what, const ze::Figure& f, const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& fault : faults) out += "\n  " + what + " \"" + f.title + "\": " + fault;
    return out;
}

// Whether some y tick of the page, read with its title, is the value.
bool y_tick_reads(const std::vector<ze::Figure>& page, const mpq_class& value) {
    for (const ze::Figure& f : page) {
        const DrawnAxes axes = drawn_axes(f.svg);
        const std::optional<mpq_class> base = ze::testing::axis_base(axes.y_title);
        const std::optional<mpq_class> scale = ze::testing::axis_scale(axes.y_title);
        for (const DrawnTick& t : axes.y) {
            std::optional<mpq_class> v = ze::testing::read_axis_number(t.text);
            if (!v) continue;
            if (base) *v += *base;
            else if (scale) *v *= *scale;
            if (*v == value) return true;
        }
    }
    return false;
}

mpq_class decimal(const char* digits, int64_t exponent) {
    return mpq_class(mpz_class(digits, 10)) * ze::testing::power_of_ten_q(exponent);
}

// The pages of the faults, each drawn whole: every figure free of every
// fault above, and the values the issue found the ticks standing at now
// read on them.
TEST(AxisTicks, ReproducersReadEveryTickAsItsValue) {
    struct Row {
        const char* key;
        std::vector<std::pair<std::string, std::string>> inputs;
        std::vector<mpq_class> y_ticks;  // values some y tick of the page reads
        std::optional<mpq_class> base{};  // the round number some y title gives once
    };
    const std::vector<Row> rows = {
        // Ticks "1.06", "1.061", "1.062" (× 10¹⁰) at 1.0605, 1.061, 1.0615.
        {"pigeonhole_max", {{"items", "318972067567285"}, {"boxes", "30067"}}, {decimal("10605", 6), decimal("10615", 6)}},
        // "4.998", "4.999", "5" (× 10¹⁶) at 4.9985, 4.999, 4.9995.
        {"sequences_with_repetition", {{"n", "368380"}, {"k", "3"}}, {decimal("49985", 12), decimal("49995", 12)}},
        // "5.542869" and "5.54287" (× 10²³) at about 5.54286944 and 5.54286952.
        {"pigeonhole_needed", {{"boxes", "271290122898624"}, {"at_least", "2043151973"}}, {}},
        // "(values above 8.7899586 × 10²²)" for 8.78995865 × 10²².
        {"pigeonhole_needed", {{"boxes", "69120851259561"}, {"at_least", "1271679780"}}, {}, decimal("878995865", 14)},
        // "888 076 409 441 888 076 409 441 500": two labels as one.
        {"rsa_keygen", {{"p", "888076409441359"}, {"q", "53"}, {"e", "17"}}, {}},
        {"sqrt_mod", {{"a", "111594304139352"}, {"p", "160692433563863"}}, {}},
        // A text past the canvas.
        {"pigeonhole_needed", {{"boxes", "262502735"}, {"at_least", "289114253784926"}}, {}},
    };
    for (const Row& row : rows) {
        const Solved solved = solve_with_figures(row.key, typed(row.inputs));
        ASSERT_FALSE(solved.figures.empty()) << row.key;
        std::string report;
        for (const ze::Figure& f : solved.figures) report += fault_report(row.key, f, figure_faults(f));
        EXPECT_EQ(report, "") << row.key << " " << row.inputs[0].second;
        for (const mpq_class& v : row.y_ticks)
            EXPECT_TRUE(y_tick_reads(solved.figures, v)) << row.key << ": no y tick reads " << v.get_str();
        if (row.base) {
            bool given = false;
            for (const ze::Figure& f : solved.figures) given = given || ze::testing::axis_base(drawn_axes(f.svg).y_title) == row.base;
            EXPECT_TRUE(given) << row.key << ": no title gives " << row.base->get_str();
        }
    }
}

// The checks find each fault: a rounded label, two labels run together, a
// label that reads as no number.
TEST(AxisTicks, ChecksFindEachFault) {
    const std::vector<DrawnTick> rounded = {{100, "1.06"}, {200, "1.061"}, {300, "1.062"}, {400, "1.0625"}};
    EXPECT_FALSE(axis_faults(rounded, std::nullopt, std::nullopt, false).empty());
    const std::vector<DrawnTick> close = {{200, "888 076 409 441"}, {300, "888 076 409 441 500"}};
    EXPECT_FALSE(axis_faults(close, std::nullopt, std::nullopt, true).empty());
    const std::vector<DrawnTick> even = {{100, "1.0605"}, {200, "1.061"}, {300, "1.0615"}};
    EXPECT_TRUE(axis_faults(even, decimal("1", 10), std::nullopt, true).empty());
    EXPECT_FALSE(axis_faults({{100, "1.06e10"}}, std::nullopt, std::nullopt, false).empty());
    EXPECT_EQ(ze::testing::axis_base("n (values above 8.78995865\u00a0×\u00a010²²)"), decimal("878995865", 14));
    EXPECT_EQ(ze::testing::read_axis_number("1 × 10¹⁵ \u2212 20"), decimal("999999999999980", 0));
}

// The values one whole input takes besides its example's: each bound,
// each power of ten from 10⁹ to 10²⁵, and the primes nearest below and
// above each of these, where the bounds allow.
std::vector<std::string> generated_values(const ze::InputSpec& spec) {
    const mpz_class far = mpz_class("10000000000000000000000000", 10);
    const auto whole = [](double v) {
        mpz_class z;
        mpz_set_d(z.get_mpz_t(), v);
        return z;
    };
    const mpz_class lo = spec.min ? whole(std::ceil(std::max(spec.min->value, -1e25))) : mpz_class(-far);
    const mpz_class hi = spec.max ? whole(std::floor(std::min(spec.max->value, 1e25))) : far;
    std::vector<mpz_class> picks = {lo, hi};
    for (int k = 9; k <= 25; ++k) picks.emplace_back("1" + std::string(static_cast<size_t>(k), '0'), 10);
    std::vector<std::string> out;
    const auto add = [&](const mpz_class& v) {
        if (v < lo || v > hi) return;
        const std::string text = v.get_str();
        for (const std::string& o : out)
            if (o == text) return;
        out.push_back(text);
    };
    for (const mpz_class& p : picks) {
        add(p);
        if (p < 3) continue;
        mpz_class next, below = p - 1;
        mpz_nextprime(next.get_mpz_t(), p.get_mpz_t());
        add(next);
        while (below > 2 && mpz_probab_prime_p(below.get_mpz_t(), 25) == 0) --below;
        add(below);
    }
    return out;
}

// The capabilities cut into slices, one CTest entry each.
constexpr size_t kSlices = 8;

class AxisTicksFar : public ::testing::TestWithParam<size_t> {};

// Every capability whose worked example draws a chart, each whole input
// set to each generated value: every figure drawn is free of every fault
// above. A request that takes 20 s has hung: the slowest here take about
// 2 s on a loaded machine, so the bound only catches a hang.
TEST_P(AxisTicksFar, EveryTickIsItsValueAndEveryTextApart) {
    const size_t slice = GetParam();
    size_t figures = 0, faulty = 0, slow = 0;
    std::string report;
    const std::vector<WorkedExample> examples = worked_examples();
    for (size_t i = slice; i < examples.size(); i += kSlices) {
        const WorkedExample& w = examples[i];
        bool charts = false;
        for (const ze::Figure& f : solve_with_figures(w.key, w.inputs).figures)
            charts = charts || !drawn_axes(f.svg).x.empty() || !drawn_axes(f.svg).y.empty();
        if (!charts) continue;
        const ze::Procedure* p = get_model().find_procedure(w.key);
        if (p == nullptr) continue;
        for (const ze::InputSpec& spec : p->inputs) {
            if (spec.type != "integer") continue;
            for (const std::string& v : generated_values(spec)) {
                ze::RequestInputs inputs = w.inputs;
                for (auto& [name, given] : inputs)
                    if (name == spec.symbol) given = ze::InputValue::text(v);
                const std::string what = w.key + " " + spec.symbol + " = " + v;
                const auto start = std::chrono::steady_clock::now();
                const Solved solved = solve_with_figures(w.key, inputs);
                const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                if (seconds > 20.0 && slow++ < 4) report += fmt::format("\n  {}: {:.1f} s", what, seconds);
                for (const ze::Figure& f : solved.figures) {
                    ++figures;
                    const std::vector<std::string> faults = figure_faults(f);
                    if (!faults.empty() && faulty++ < 12) report += fault_report(what, f, faults);
                }
            }
        }
    }
    RecordProperty("figures", static_cast<int>(figures));
    EXPECT_EQ(faulty + slow, 0u) << "of " << figures << " figures:" << report;
}

INSTANTIATE_TEST_SUITE_P(Slices, AxisTicksFar, ::testing::Range<size_t>(0, kSlices));

}  // namespace
}  // namespace dm
