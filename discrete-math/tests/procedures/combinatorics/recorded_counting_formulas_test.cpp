// Whole solves of the counting formulas (stars_and_bars, multinomial,
// word_arrangements, inclusion_exclusion, binomial_term, permutations,
// sequences_with_repetition, combinations, multisets, lattice_paths and
// pigeonhole_needed) compared with what the code answered and
// charged before their runs and checks were made cheaper. Each request below
// has a line in fixtures/recorded_counting_formulas.jsonl, recorded from the
// earlier code: its work-step total, its whole outcome and, for work limits
// just below the total and at three, two and one quarters of it and at 3
// steps, the refused outcome, the diagnostics (which name whether the run or
// the check ran out) and how far past the limit the counter went. The cases
// reach where the checks' tables are symmetric, empty or one entry wide, the
// letters that upper-case to more than one letter, and the refusals.
//
// With RECORD_COUNTING_FORMULAS=<file> set, the test writes the lines it got
// to that file instead of comparing (to record the fixture anew).
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "json/json.h"
#include "solver/outcome.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::json::Value;

struct Request {
    const char* key;
    const char* inputs;
};

std::string repeated(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

std::vector<std::pair<std::string, std::string>> requests() {
    static const Request table[] = {
        // stars_and_bars: the shifted total against its mirror k·(c − 1) − r,
        // one variable, two values per variable, the largest counts
        {"stars_and_bars", R"({"total": 1000, "variables": 50, "upper": 40})"},
        {"stars_and_bars", R"({"total": 1500, "variables": 50, "upper": 40})"},
        {"stars_and_bars", R"({"total": 2000, "variables": 41, "upper": 49})"},
        {"stars_and_bars", R"({"total": 2000, "variables": 40, "upper": 50})"},
        {"stars_and_bars", R"({"total": 2000, "variables": 40, "upper": 49})"},
        {"stars_and_bars", R"({"total": 1777, "variables": 33, "lower": 5, "upper": 95})"},
        {"stars_and_bars", R"({"total": 500, "variables": 1, "lower": 2, "upper": 600})"},
        {"stars_and_bars", R"({"total": 500, "variables": 1, "lower": 2, "upper": 300})"},
        {"stars_and_bars", R"({"total": 2000, "variables": 2, "upper": 1000})"},
        {"stars_and_bars", R"({"total": 2000, "variables": 50, "lower": 1, "upper": 2})"},
        {"stars_and_bars", R"({"total": 75, "variables": 50, "lower": 1, "upper": 2})"},
        {"stars_and_bars", R"({"total": 1999, "variables": 50, "upper": 1999})"},
        {"stars_and_bars", R"({"total": 2000, "variables": 50, "upper": 1999})"},
        {"stars_and_bars", R"({"total": 2000, "variables": 49, "upper": 1})"},
        {"stars_and_bars", R"({"total": 49, "variables": 49, "upper": 1})"},
        {"stars_and_bars", R"({"total": 1234, "variables": 17, "lower": 20, "upper": 100})"},
        {"stars_and_bars", R"({"total": 2000, "variables": 50, "lower": 0, "upper": 80})"},
        {"stars_and_bars", R"({"total": 2000, "variables": 50, "lower": 30, "upper": 2000})"},
        {"stars_and_bars", R"({"total": 30, "variables": 7, "lower": 4, "upper": 4})"},
        {"stars_and_bars", R"({"total": 28, "variables": 7, "lower": 4, "upper": 4})"},
        {"stars_and_bars", R"({"total": "17", "variables": "5", "lower": "2", "upper": "6"})"},
        // multinomial
        {"multinomial", R"({"counts": "1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1"})"},
        {"multinomial", R"({"counts": "0"})"},
        {"multinomial", R"({"counts": "5"})"},
        {"multinomial", R"({"counts": "85, 85"})"},
        {"multinomial", R"({"counts": "169, 1", "total": 170})"},
        {"multinomial", R"({"counts": "20, 0, 21, 0, 22", "total": "63"})"},
        {"multinomial", R"({"counts": "1, 2, 3", "total": 7})"},
        {"multinomial", R"({"counts": "100, 70, 1"})"},
        {"multinomial", R"({"counts": "1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1"})"},
        {"multinomial", R"({"counts": ""})"},
        // word_arrangements
        {"word_arrangements", R"({"word": "aAbB"})"},
        {"word_arrangements", R"({"word": "Hello World"})"},
        {"word_arrangements", R"({"word": "ﬃ"})"},
        {"word_arrangements", R"({"word": "ǅ"})"},
        {"word_arrangements", R"({"word": "ıſ"})"},
        {"word_arrangements", R"({"word": "\tzebra\n"})"},
        {"word_arrangements", R"({"word": "A"})"},
        {"word_arrangements", R"({"word": "ABCDEFGHIJKLMNOPQRSTUVWXYZ"})"},
        // inclusion_exclusion
        {"inclusion_exclusion", R"({"n": 300000, "divisors": "2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37"})"},
        {"inclusion_exclusion", R"({"n": 300001, "divisors": "2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37"})"},
        {"inclusion_exclusion", R"({"n": 1, "divisors": "1"})"},
        {"inclusion_exclusion", R"({"n": 100, "divisors": "4, 6, 4, 10, 6"})"},
        {"inclusion_exclusion", R"({"n": 1000000000000000, "divisors": "1000000000, 999999999, 999999998"})"},
        {"inclusion_exclusion", R"({"n": 50, "divisors": "60, 70"})"},
        {"inclusion_exclusion", R"({"n": 1000, "divisors": "0, 3"})"},
        // binomial_term
        {"binomial_term", R"({"a": -1, "b": -1, "n": 1000, "k": 1})"},
        {"binomial_term", R"({"a": 1000000, "b": -1000000, "n": 50, "k": 25})"},
        {"binomial_term", R"({"a": -7, "b": 0, "n": 0, "k": 0})"},
        {"binomial_term", R"({"a": 3, "b": 4, "n": 1000, "k": 1000})"},
        // permutations
        {"permutations", R"({"n": 170, "k": 1})"},
        {"permutations", R"({"n": 170, "k": 169})"},
        {"permutations", R"({"n": 100, "k": 50})"},
        // sequences_with_repetition
        {"sequences_with_repetition", R"({"n": 999999, "k": 50})"},
        {"sequences_with_repetition", R"({"n": 2, "k": 996})"},
        {"sequences_with_repetition", R"({"n": 2, "k": 997})"},
    };
    std::vector<std::pair<std::string, std::string>> out;
    for (const Request& r : table) out.emplace_back(r.key, r.inputs);
    // The longest words: 170 letters, and 172 after ß becomes SS.
    out.emplace_back("word_arrangements", R"({"word": ")" + repeated("ß", 85) + "\"}");
    out.emplace_back("word_arrangements", R"({"word": ")" + repeated("ß", 86) + "\"}");
    out.emplace_back("word_arrangements", R"({"word": ")" + repeated("Z", 170) + "\"}");
    out.emplace_back("word_arrangements", R"({"word": ")" + repeated("QRSTUVWXYZ", 17) + "\"}");
    // The worked examples and the sides around 64 and 128 bits of the checks
    // that multiply in machine words, and pigeonhole_needed's product.
    static const Request words[] = {
        {"binomial_term", R"({"a": 2, "b": 3, "n": 5, "k": 3})"},
        {"binomial_term", R"({"a": 1, "b": 1, "n": 64, "k": 32})"},
        {"binomial_term", R"({"a": -2, "b": 1, "n": 63, "k": 63})"},
        {"binomial_term", R"({"a": 5, "b": 7, "n": 21, "k": 10})"},
        {"multinomial", R"({"counts": "2, 3, 5"})"},
        {"multinomial", R"({"counts": "16, 17"})"},
        {"multinomial", R"({"counts": "11, 11, 11"})"},
        {"multinomial", R"({"counts": "17, 17"})"},
        {"combinations", R"({"n": 10, "k": 3})"},
        {"combinations", R"({"n": 66, "k": 33})"},
        {"combinations", R"({"n": 67, "k": 33})"},
        {"multisets", R"({"n": 5, "k": 3})"},
        {"lattice_paths", R"({"right": 5, "up": 3})"},
        {"lattice_paths", R"({"right": 64, "up": 64})"},
        {"pigeonhole_needed", R"({"boxes": 4, "at_least": 3})"},
        {"pigeonhole_needed", R"({"boxes": 1000000000000000, "at_least": 1000000000000000})"},
        {"pigeonhole_needed", R"({"boxes": 1, "at_least": 1})"},
        {"pigeonhole_needed", R"({"boxes": 3037000500, "at_least": 3037000500})"},
    };
    for (const Request& r : words) out.emplace_back(r.key, r.inputs);
    return out;
}

// The work limits each request is replayed under: just below its total,
// at three, two and one quarters of it, and 3 steps, those below the total.
std::vector<uint64_t> limits_for(uint64_t steps) {
    std::vector<uint64_t> limits;
    for (const uint64_t limit : {steps - 1, steps * 3 / 4, steps / 2, steps / 4, uint64_t{3}})
        if (steps > 0 && limit < steps && (limits.empty() || limit < limits.back())) limits.push_back(limit);
    return limits;
}

// The fixture line of one request as the code answers it now.
Value record(const std::string& key, const std::string& inputs) { return recorded_line(key, inputs, limits_for, true); }

TEST(RecordedSolves, CountingFormulasAnswerAndChargeAsRecorded) {
    expect_recorded_lines(requests(), "recorded_counting_formulas.jsonl", "RECORD_COUNTING_FORMULAS", record);
}

}  // namespace
}  // namespace dm
