// A shaded sweep claims an answer only where it computed one. Every band
// (a shaded rectangle over the plot's height) is read back from the SVG as
// a range of the varied input, the answer is computed again at the whole
// numbers inside it, and no band may cover a whole number whose answer is
// another than its colour's. Held on the pages where bands spread over the
// values a sampled sweep stepped over (shifts shaded with the answer of a
// shift 26 away, a = 9 shaded "yes" where gcd(9, b) does not divide c), and
// on every capability's worked example and seeded requests at and near each
// bound of each number input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <map>
#include <tuple>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "caption_numbers.h"
#include "figures/driver.h"
#include "figures/frame.h"
#include "figures/knobs.h"
#include "figures/sweep.h"
#include "figures/texts.h"
#include "figures/values.h"
#include "fixture_cases.h"
#include "solver/coerce.h"
#include "solved_figures.h"
#include "sweep_counts.h"
#include "worked_examples.h"

namespace dm {
namespace {

struct Band {
    size_t colour = 0;  // 0 for zep-s, 1 for zep-s2, ...
    double left = 0, right = 0;  // pixels
};

// The bands of a chart: rectangles of class zep-s, zep-s2, zep-s3 or
// zep-s4 over the plot's height (legend swatches are 10 high).
std::vector<Band> bands_of(const std::string& svg) {
    std::vector<Band> out;
    static const std::regex band(
        R"re(<rect class="zep-s([234]?)" x="([-0-9.]+)" y="44" width="([0-9.]+)" height="234"/>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), band); it != std::sregex_iterator(); ++it) {
        const std::string k = (*it)[1].str();
        const double x = std::stod((*it)[2].str()), w = std::stod((*it)[3].str());
        out.push_back({k.empty() ? 0u : static_cast<size_t>(k[0] - '1'), x, x + w});
    }
    return out;
}

// The input a sweep varies, as its caption names it ("as n runs from"):
// an integer input by its name, or an entry of the request's one list,
// "the first number" to "the sixth number" (entry 0 to 5); none for a
// number inside a text or a list among several.
struct Swept {
    const ze::InputSpec* spec = nullptr;
    std::optional<size_t> entry;
};

Swept swept_input(const std::string& key, const std::string& caption) {
    static const std::regex runs(R"(^.*? as (.+?) runs from )");
    std::smatch m;
    if (!std::regex_search(caption, m, runs)) return {};
    const ze::Procedure* p = get_model().find_procedure(key);
    if (p == nullptr) return {};
    for (const ze::InputSpec& spec : p->inputs)
        if (spec.type == "integer" && ze::input_name(spec) == m[1].str()) return {&spec, std::nullopt};
    static const std::vector<std::string> ordinals = {"first", "second", "third", "fourth", "fifth", "sixth"};
    const ze::InputSpec* list = nullptr;
    for (const ze::InputSpec& spec : p->inputs)
        if (spec.type == "vector") {
            if (list != nullptr) return {};
            list = &spec;
        }
    for (size_t i = 0; i < ordinals.size() && list != nullptr; ++i)
        if (m[1].str() == "the " + ordinals[i] + " number") return {list, i};
    return {};
}

// The output whose answer shades the bands: the one the caption names in
// "Shaded by …:".
std::optional<std::string> shading_output(const std::vector<ze::SampleValue>& values, const std::string& caption) {
    for (const ze::SampleValue& v : values) {
        const std::string words = ze::lower_first(ze::output_short_label(ze::output_label(values, v.name)));
        if (caption.find(" Shaded by " + words + ": ") != std::string::npos) return v.name;
    }
    return std::nullopt;
}

std::string integer_text(int64_t v) { return std::to_string(v); }

// The answer text with the swept input at v, as a band shows it: the
// output's short text, "(no answer)" when the request is refused. An entry
// of a list is set in the list as the typed list reads, its other entries
// kept.
std::string answer_at(const std::string& key, ze::RequestInputs inputs, const Swept& swept, const std::string& output,
                      int64_t v) {
    for (auto& [name, given] : inputs) {
        if (name != swept.spec->symbol) continue;
        if (!swept.entry) {
            given = ze::InputValue::text(integer_text(v));
            continue;
        }
        const ze::CoerceAnswer read = ze::coerce_input(*swept.spec, given);
        if (read.kind != ze::CoerceAnswer::Kind::Value || read.value->kind() != ze::CoercedKind::Vector) return "(unread list)";
        std::vector<double> entries = read.value->as_vector();
        if (*swept.entry >= entries.size()) return "(unread list)";
        entries[*swept.entry] = static_cast<double>(v);
        std::string text;
        for (const double e : entries) text += (text.empty() ? "" : ", ") + integer_text(static_cast<int64_t>(e));
        given = ze::InputValue::text(text);
    }
    return short_answer(key, inputs, output);
}

struct BandCheck {
    size_t bands = 0;       // bands read back
    size_t recomputed = 0;  // whole numbers computed again
    std::string faults;     // one line per fault
    bool read = false;      // the chart's bands could be read back
};

// Reads the bands of one shaded sweep back as ranges of its input and
// computes the answer again at the whole numbers inside each: all of them,
// or its two ends and 20 drawn between, and each of `also` that it covers.
BandCheck check_bands(const std::string& key, const ze::RequestInputs& inputs, const ze::Figure& f,
                      SplitMix64& draw, const std::vector<int64_t>& also = {}) {
    BandCheck out;
    const std::vector<Band> bands = bands_of(f.svg);
    const Swept swept = swept_input(key, f.caption);
    const ze::InputSpec* spec = swept.spec;
    static const std::regex range(R"( runs from (.+?) to (.+?), every other input as you entered it \()");
    std::smatch m;
    if (spec == nullptr || !std::regex_search(f.caption, m, range)) return out;
    const std::optional<double> lo = caption_number(m[1].str()), hi = caption_number(m[2].str());
    if (!lo || !hi || !(*hi > *lo)) return out;
    // A sweep over whole steps pads its range by 6 % on each side.
    const double span = *hi - *lo, left = *lo - 0.06 * span, right = *hi + 0.06 * span;
    const auto value_at = [&](double pixel) { return left + (pixel - 96.0) / 408.0 * (right - left); };
    // The markup rounds to a tenth of a unit: a band's ends are read that
    // much inside.
    const double slack = 0.051 * (right - left) / 408.0;
    ze::Outcome base;
    ze::solve_request(base, get_model(), key, inputs, std::nullopt);
    if (base.outcome != "SOLVED") return out;
    const std::optional<std::string> output = shading_output(ze::outcome_values(get_model(), key, base), f.caption);
    if (!output) return out;
    out.read = true;
    std::map<size_t, std::pair<std::string, int64_t>> colour_answer;  // colour -> (answer, where first met)
    for (const Band& b : bands) {
        ++out.bands;
        const double from = std::ceil(value_at(b.left) + slack), to = std::floor(value_at(b.right) - slack);
        if (!(from <= to) || std::fabs(from) > 1e18 || std::fabs(to) > 1e18) continue;
        const int64_t a = static_cast<int64_t>(from), z = static_cast<int64_t>(to);
        std::vector<int64_t> at;
        if (z - a < 22) {
            for (int64_t v = a; v <= z; ++v) at.push_back(v);
        } else {
            at = {a, z};
            for (int k = 0; k < 20; ++k) at.push_back(a + static_cast<int64_t>(draw.next() % static_cast<uint64_t>(z - a + 1)));
        }
        for (const int64_t v : also)
            if (v >= a && v <= z) at.push_back(v);
        for (const int64_t v : at) {
            ++out.recomputed;
            const std::string answer = answer_at(key, inputs, swept, *output, v);
            const auto [it, first] = colour_answer.emplace(b.colour, std::make_pair(answer, v));
            if (!first && it->second.first != answer)
                out.faults += "\n  " + key + " \"" + f.title + "\": " + spec->symbol + " = " + integer_text(v) +
                              " gives \"" + answer + "\" under the band of \"" + it->second.first + "\" (as at " +
                              spec->symbol + " = " + integer_text(it->second.second) + ")";
        }
    }
    return out;
}

bool shaded(const ze::Figure& f) { return is_sweep(f) && f.caption.find(" Shaded by ") != std::string::npos; }

TEST(SweepBands, ReproducersShadeOnlyWhatWasComputed) {
    struct Row {
        const char* key;
        std::vector<std::pair<std::string, std::string>> inputs;
        const char* varied;  // "as shift varies"
        std::vector<int64_t> also;  // whole numbers the band used to cover with another answer
    } rows[] = {
        // Shifts from about -988 000 to -266 800 were shaded "TQXXAIADXP";
        // -900 000 gives "XUBBEMEHBT".
        {"caesar_cipher", {{"message", "HELLO WORLD"}, {"shift", "-994018"}, {"mode", "encrypt"}}, " as the shift k varies", {-900000}},
        {"affine_cipher", {{"message", "HELLO WORLD"}, {"a", "5"}, {"b", "-994018"}, {"mode", "encrypt"}}, " as b varies", {-900000}},
        // a = 9 was shaded "yes": gcd(9, b) = 9 does not divide 30.
        {"linear_diophantine", {{"a", "12"}, {"b", "-999999999999999"}, {"c", "30"}}, " as coefficient of x varies", {9}},
        {"mobius", {{"n", "30"}}, " varies", {}},
        // 774 038 820 was shaded "deficient"; it is abundant.
        {"divisor_functions", {{"n", "774038818"}}, " varies", {774038820}},
    };
    SplitMix64 draw{101};
    for (const Row& row : rows) {
        const ze::RequestInputs inputs = typed(row.inputs);
        const Solved solved = solve_with_figures(row.key, inputs);
        size_t checked = 0;
        for (const ze::Figure& f : solved.figures) {
            if (!shaded(f) || f.title.find(row.varied) == std::string::npos) continue;
            const BandCheck c = check_bands(row.key, inputs, f, draw, row.also);
            EXPECT_TRUE(c.read) << row.key << ": " << f.caption;
            EXPECT_EQ(c.faults, "") << row.key << ": " << f.caption;
            checked += c.read;
        }
        RecordProperty(std::string(row.key) + "_shaded_sweeps", static_cast<int>(checked));
    }
}

// A shaded sweep over a sampled range says so: it names the step between
// the values it computed, in words.
TEST(SweepBands, SteppedShadingNamesItsStep) {
    const Solved solved = solve_with_figures("divisor_functions", typed({{"n", "774038818"}}));
    bool stepped = false;
    for (const ze::Figure& f : solved.figures)
        if (shaded(f) && f.caption.find(" Computed at every ") != std::string::npos) {
            stepped = true;
            EXPECT_NE(f.caption.find(" only: the values between are not shaded."), std::string::npos) << f.caption;
        }
    // Either the sweep computes every value of its range, or it says which.
    for (const ze::Figure& f : solved.figures) {
        if (shaded(f) && !stepped) {
            EXPECT_NE(f.caption.find(" Computed at "), std::string::npos) << f.caption;
        }
    }
}

// The worked example of every capability and seeded requests at and near
// each bound of each integer or number input (a bound itself, one to three
// steps inside it; past 10^15 up to 10^18 where an input has no bound
// there): every band of every shaded sweep covers only whole numbers of
// its colour's answer.
TEST(SweepBands, EveryShadedSweepCoversOnlyItsAnswer) {
    SplitMix64 draw{20261231};
    size_t sweeps = 0, unread = 0, bands = 0, recomputed = 0, faulty = 0;
    std::string report, unread_report;
    const auto check = [&](const std::string& key, const ze::RequestInputs& inputs, const std::string&) {
        for (const ze::Figure& f : solve_with_figures(key, inputs).figures) {
            if (!shaded(f)) continue;
            ++sweeps;
            const BandCheck c = check_bands(key, inputs, f, draw);
            if (!c.read) {
                // Only a sweep over an entry of a list or a number in a text,
                // or over a range written otherwise, is not read back.
                ++unread;
                if (unread <= 5) unread_report += "\n  " + key + ": " + f.caption.substr(0, 160);
                continue;
            }
            bands += c.bands;
            recomputed += c.recomputed;
            if (!c.faults.empty() && ++faulty <= 10) report += c.faults.substr(0, 2000);
        }
    };
    over_examples_near_bounds(draw, true, check);
    RecordProperty("shaded_sweeps", static_cast<int>(sweeps));
    RecordProperty("bands", static_cast<int>(bands));
    RecordProperty("recomputed", static_cast<int>(recomputed));
    EXPECT_GT(sweeps, 20u);
    EXPECT_GT(recomputed, 200u);
    EXPECT_LE(unread * 10, sweeps) << unread << " of " << sweeps << " shaded sweeps not read back:" << unread_report;
    EXPECT_EQ(faulty, 0u) << sweeps << " shaded sweeps, " << bands << " bands:" << report;
}

// An input that takes primes is swept over primes: every dot of a sweep
// over it stands at a prime. sqrt_mod's p = 13 showed 2 dots where the
// range holds 6 primes.
TEST(SweepBands, PrimeInputsStepOverPrimes) {
    const Solved solved = solve_with_figures("sqrt_mod", typed({{"a", "3"}, {"p", "13"}}));
    const ze::Figure* sweep = nullptr;
    for (const ze::Figure& f : solved.figures)
        if (is_sweep(f) && f.title.find(" as a prime modulus varies") != std::string::npos) sweep = &f;
    ASSERT_NE(sweep, nullptr);
    EXPECT_GE(dot_places(sweep->svg).size(), 6u) << sweep->caption;
    EXPECT_EQ(sweep_count_faults(*sweep), "") << sweep->caption;
}

// Which inputs of the model take primes, read from their meanings: the
// whole class of meanings the model declares, each accepted or not.
TEST(SweepBands, PrimeInputsReadFromMeanings) {
    std::vector<std::string> prime, odd;
    for (const WorkedExample& w : worked_examples()) {
        const ze::Procedure* p = get_model().find_procedure(w.key);
        if (p == nullptr) continue;
        for (const ze::InputSpec& spec : p->inputs) {
            const auto [is_prime, is_odd] = ze::names_prime(spec.meaning);
            if (is_prime) prime.push_back(w.key + "." + spec.symbol);
            if (is_odd) odd.push_back(w.key + "." + spec.symbol);
        }
    }
    std::sort(prime.begin(), prime.end());
    const std::vector<std::string> expected = {
        "diffie_hellman.p", "elgamal_encrypt.p", "legendre_symbol.p", "primitive_root.p", "rsa_decrypt_pq.p",
        "rsa_decrypt_pq.q", "rsa_keygen.p", "rsa_keygen.q", "sqrt_mod.p"};
    EXPECT_EQ(prime, expected);
    EXPECT_EQ(odd, std::vector<std::string>{"legendre_symbol.p"});
    for (const char* no : {"multiplier (coprime to 26)", "the largest prime factor of n", "a prime number",
                           "the prime modulus p q", "an odd first prime", "primes below n", "prime factor"})
        EXPECT_FALSE(ze::names_prime(no).first) << no;
    for (const char* yes : {"a prime", "the second prime q, different from p", "an odd prime", "a prime modulus"})
        EXPECT_TRUE(ze::names_prime(yes).first) << yes;
}

// Whole numbers below 2^64 are told prime exactly: against trial division
// up to 10^5, and at strong pseudoprimes to many bases.
TEST(SweepBands, PrimalityOfWholeNumbers) {
    std::vector<bool> composite(100001, false);
    for (uint64_t i = 2; i * i <= 100000; ++i)
        if (!composite[i])
            for (uint64_t j = i * i; j <= 100000; j += i) composite[j] = true;
    for (uint64_t n = 0; n <= 100000; ++n) EXPECT_EQ(ze::is_prime_u64(n), n >= 2 && !composite[n]) << n;
    // Strong pseudoprimes to the first four, seven, eight, nine and twelve prime bases.
    for (const uint64_t n : {3215031751ull, 2152302898747ull, 3474749660383ull, 341550071728321ull,
                             3825123056546413051ull})
        EXPECT_FALSE(ze::is_prime_u64(n)) << n;
    EXPECT_TRUE(ze::is_prime_u64(18446744073709551557ull));  // the largest prime below 2^64
    EXPECT_TRUE(ze::is_prime_u64(1000000000000037ull));
    EXPECT_FALSE(ze::is_prime_u64(1000000000000037ull * 3));
}

}  // namespace
}  // namespace dm

namespace dm {
namespace {

// The fill a class gives in the figures' style sheet ("#18a87440"), or
// the inline fill of the element.
std::string fill_of(const std::string& element) {
    static const std::regex inline_fill(R"re(style="[^"]*fill:(#[0-9a-f]{6,8}))re");
    std::smatch m;
    if (std::regex_search(element, m, inline_fill)) return m[1].str();
    static const std::regex cls(R"re(class="([a-z0-9-]+)")re");
    if (!std::regex_search(element, m, cls)) return "";
    const std::string sheet(ze::figure_style_sheet());
    const std::string rule = "." + m[1].str() + "{fill:";
    const size_t at = sheet.find(rule);
    if (at == std::string::npos) return "";
    return sheet.substr(at + rule.size(), sheet.find_first_of(";}", at + rule.size()) - at - rule.size());
}

}  // namespace

// A band's legend swatch stands over the plot, often over another band:
// drawn as translucent as the band it names, it takes the colour under it
// (the green "abundant" swatch showed grey over a grey band). Every swatch
// of every shaded sweep of the worked examples and the reproducers is
// opaque, in its band's own hue.
TEST(SweepBands, LegendSwatchesKeepTheirOwnColour) {
    std::vector<std::pair<std::string, ze::RequestInputs>> requests;
    for (const WorkedExample& w : worked_examples()) requests.emplace_back(w.key, w.inputs);
    requests.emplace_back("divisor_functions", typed({{"n", "774038818"}}));
    requests.emplace_back("caesar_cipher", typed({{"message", "HELLO WORLD"}, {"shift", "-994018"}, {"mode", "encrypt"}}));
    static const std::regex swatch(R"re(<rect [^>]*width="12" height="10"[^>]*/>)re");
    size_t swatches = 0;
    std::string report;
    for (const auto& [key, inputs] : requests)
        for (const ze::Figure& f : solve_with_figures(key, inputs).figures) {
            if (!shaded(f)) continue;
            size_t k = 0;
            for (auto it = std::sregex_iterator(f.svg.begin(), f.svg.end(), swatch); it != std::sregex_iterator(); ++it, ++k) {
                const std::string element = it->str();
                const std::string fill = fill_of(element);
                const std::string band = fill_of(k % 4 == 0 ? R"(class="zep-s")" : "class=\"zep-s" + std::to_string(k % 4 + 1) + "\"");
                ++swatches;
                // Six hex digits, or eight ending in "ff": no alpha below full.
                const bool opaque = fill.size() == 7 || (fill.size() == 9 && fill.ends_with("ff"));
                const bool hue = fill.substr(0, 7) == band.substr(0, 7);
                if ((!opaque || !hue) && report.size() < 2000)
                    report += "\n  " + key + ": " + element + " fills " + fill + ", its band " + band;
            }
        }
    EXPECT_GT(swatches, 10u);
    EXPECT_TRUE(report.empty()) << "translucent swatches:" << report;
}

}  // namespace dm
