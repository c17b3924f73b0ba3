// Whole solves of the counting capabilities and gcd_lcm compared with what
// the code answered and charged before their runs and checks moved from
// runtime values to GMP and machine integers. Each request below has a line
// in fixtures/recorded_counting_solves.jsonl, recorded from the runtime
// version: its work-step total, its whole outcome and, for work limits just
// below the total, at half of it and at 3 steps, the refused outcome and the
// diagnostics (which name whether the run or the check ran out). The cases
// include each capability's worked example, its worst valid input, the
// inputs where a value first leaves 64 bits, and its refusals.
//
// With RECORD_COUNTING_SOLVES=<file> set, the test writes the lines it got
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

// Plain pointers are enough because each entry of the table below is built from string literals,
// which live as long as the program. Text put together at run time would dangle if stored this
// way, so the one such request is added to the list as a std::string instead.
struct Request {
    // The capability to solve; many requests share a key, so the key alone does not identify a
    // request.
    const char* key;
    // The inputs as JSON text. A number may stand as a JSON integer or as a string of digits; the
    // first combinations entry uses strings and the later ones integers, so both spellings are
    // exercised.
    const char* inputs;
};

// The twenty numbers of gcd_lcm's worst input: 10^15 − 1 − 7i.
std::string twenty_near_ten_to_the_15() {
    std::string s;
    // For i = 0 this appends 999999999999999 with no separator, then ", 999999999999992" and so on
    // down to 999999999999866 for i = 19, where 7 · 19 = 133 is taken off. The parentheses matter,
    // since + binds tighter than ?: and would otherwise pull the number into the second branch.
    for (int64_t i = 0; i < 20; ++i) s += (i ? ", " : "") + std::to_string(999999999999999 - 7 * i);
    return s;
}

// Gives every request as a pair of key and JSON inputs, owned as strings: first the table in its
// written order, then the one built at run time. The fixture has a line for each, so adding,
// removing or rewording a request goes together with a new recording.
std::vector<std::pair<std::string, std::string>> requests() {
    // Neighbouring entries often sit on either side of a limit, so keep them together. C(66, 33) =
    // 7219428434016265740 fits a signed 64-bit integer, C(67, 33) = 14226520737620288370 fits only
    // an unsigned one and C(68, 34) = 28453041475240576740 fits neither. multisets with n = 35, k
    // = 33 and lattice_paths with 33 and 34 reach the same C(67, 33) by other routes. Likewise 20!
    // is the last factorial below 2^63, and sequences_with_repetition reaches 2^63 and 2^64
    // themselves.
    static const Request table[] = {
        // stars_and_bars
        {"stars_and_bars", R"({"total": "10", "variables": "3", "lower": "0"})"},
        {"stars_and_bars", R"({"total": 12, "variables": 4, "upper": 5})"},
        {"stars_and_bars", R"({"total": 2000, "variables": 50, "lower": 3, "upper": 60})"},
        {"stars_and_bars", R"({"total": 2000, "variables": 50})"},
        {"stars_and_bars", R"({"total": 2000, "variables": 50, "upper": 2000})"},
        {"stars_and_bars", R"({"total": 2000, "variables": 50, "lower": 40, "upper": 40})"},
        {"stars_and_bars", R"({"total": 2000, "variables": 50, "lower": 39, "upper": 41})"},
        {"stars_and_bars", R"({"total": 1999, "variables": 40, "lower": 7})"},
        {"stars_and_bars", R"({"total": 100, "variables": 3, "upper": 10})"},
        {"stars_and_bars", R"({"total": 10, "variables": 4, "lower": 3})"},
        {"stars_and_bars", R"({"total": 10, "variables": 4, "lower": 3, "upper": 5})"},
        {"stars_and_bars", R"({"total": 0, "variables": 1})"},
        {"stars_and_bars", R"({"total": 0, "variables": 50, "upper": 0})"},
        {"stars_and_bars", R"({"total": 7, "variables": 1, "lower": 2, "upper": 9})"},
        {"stars_and_bars", R"({"total": 10, "variables": 3, "lower": 4, "upper": 3})"},
        {"stars_and_bars", R"({"total": 2001, "variables": 3})"},
        {"stars_and_bars", R"({"total": 10, "variables": 0})"},
        {"stars_and_bars", R"({"total": 10, "variables": 51})"},
        {"stars_and_bars", R"({"total": 10, "variables": 3, "lower": -1})"},
        // combinations
        {"combinations", R"({"n": "10", "k": "3"})"},
        {"combinations", R"({"n": 52, "k": 5})"},
        {"combinations", R"({"n": 1000, "k": 500})"},
        {"combinations", R"({"n": 1000, "k": 999})"},
        {"combinations", R"({"n": 1000, "k": 0})"},
        {"combinations", R"({"n": 0, "k": 0})"},
        {"combinations", R"({"n": 66, "k": 33})"},
        {"combinations", R"({"n": 67, "k": 33})"},
        {"combinations", R"({"n": 68, "k": 34})"},
        {"combinations", R"({"n": 5, "k": 6})"},
        {"combinations", R"({"n": 1001, "k": 1})"},
        {"combinations", R"({"n": 10, "k": -1})"},
        // derangements
        {"derangements", R"({"n": "5"})"},
        {"derangements", R"({"n": 0})"},
        {"derangements", R"({"n": 1})"},
        {"derangements", R"({"n": 2})"},
        {"derangements", R"({"n": 20})"},
        {"derangements", R"({"n": 21})"},
        {"derangements", R"({"n": 22})"},
        {"derangements", R"({"n": 100})"},
        {"derangements", R"({"n": 170})"},
        {"derangements", R"({"n": 171})"},
        {"derangements", R"({"n": -1})"},
        // integer_partitions, beside the cases recorded before
        {"integer_partitions", R"({"n": "10"})"},
        {"integer_partitions", R"({"n": 3})"},
        {"integer_partitions", R"({"n": 64})"},
        {"integer_partitions", R"({"n": 1500})"},
        // multisets
        {"multisets", R"({"n": "5", "k": "3"})"},
        {"multisets", R"({"n": 1000, "k": 250})"},
        {"multisets", R"({"n": 1, "k": 0})"},
        {"multisets", R"({"n": 1, "k": 1000})"},
        {"multisets", R"({"n": 2, "k": 1000})"},
        {"multisets", R"({"n": 1000, "k": 0})"},
        {"multisets", R"({"n": 34, "k": 33})"},
        {"multisets", R"({"n": 35, "k": 33})"},
        {"multisets", R"({"n": 1000, "k": 251})"},
        {"multisets", R"({"n": 1000, "k": 1000})"},
        {"multisets", R"({"n": 0, "k": 3})"},
        {"multisets", R"({"n": 5, "k": 1001})"},
        // lattice_paths
        {"lattice_paths", R"({"right": "5", "up": "3"})"},
        {"lattice_paths", R"({"right": 500, "up": 500})"},
        {"lattice_paths", R"({"right": 0, "up": 0})"},
        {"lattice_paths", R"({"right": 1000, "up": 0})"},
        {"lattice_paths", R"({"right": 33, "up": 34})"},
        {"lattice_paths", R"({"right": 999, "up": 1})"},
        {"lattice_paths", R"({"right": 600, "up": 401})"},
        {"lattice_paths", R"({"right": 1001, "up": 0})"},
        // binomial_term
        {"binomial_term", R"({"a": "2", "b": "3", "n": "5", "k": "3"})"},
        {"binomial_term", R"({"a": 1, "b": -1, "n": 1000, "k": 500})"},
        {"binomial_term", R"({"a": -1000000, "b": 999999, "n": 49, "k": 24})"},
        {"binomial_term", R"({"a": -1000000, "b": 1000000, "n": 51, "k": 25})"},
        {"binomial_term", R"({"a": 2, "b": 3, "n": 600, "k": 300})"},
        {"binomial_term", R"({"a": 10, "b": 1, "n": 300, "k": 300})"},
        {"binomial_term", R"({"a": 10, "b": 1, "n": 301, "k": 301})"},
        {"binomial_term", R"({"a": 0, "b": 0, "n": 0, "k": 0})"},
        {"binomial_term", R"({"a": 0, "b": 5, "n": 7, "k": 2})"},
        {"binomial_term", R"({"a": -3, "b": 0, "n": 7, "k": 7})"},
        {"binomial_term", R"({"a": 3, "b": -2, "n": 40, "k": 17})"},
        {"binomial_term", R"({"a": 2, "b": 3, "n": 5, "k": 6})"},
        {"binomial_term", R"({"a": 1000001, "b": 3, "n": 5, "k": 2})"},
        {"binomial_term", R"({"a": 2, "b": 3, "n": -1, "k": 0})"},
        // permutations
        {"permutations", R"({"n": "10", "k": "3"})"},
        {"permutations", R"({"n": 170, "k": 170})"},
        {"permutations", R"({"n": 170, "k": 85})"},
        {"permutations", R"({"n": 20, "k": 20})"},
        {"permutations", R"({"n": 21, "k": 21})"},
        {"permutations", R"({"n": 0, "k": 0})"},
        {"permutations", R"({"n": 7, "k": 0})"},
        {"permutations", R"({"n": 3, "k": 4})"},
        {"permutations", R"({"n": 171, "k": 1})"},
        // multinomial
        {"multinomial", R"({"counts": "2, 3, 5"})"},
        {"multinomial", R"({"counts": "6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 4, 4, 4, 4, 4"})"},
        {"multinomial", R"({"counts": "2, 3, 5", "total": 10})"},
        {"multinomial", R"({"counts": "2, 3, 5", "total": 11})"},
        {"multinomial", R"({"counts": "170"})"},
        {"multinomial", R"({"counts": "0, 0"})"},
        {"multinomial", R"({"counts": "10, 10"})"},
        {"multinomial", R"({"counts": "11, 10"})"},
        {"multinomial", R"({"counts": "100, 71"})"},
        {"multinomial", R"({"counts": "2, -3"})"},
        // sequences_with_repetition
        {"sequences_with_repetition", R"({"n": "10", "k": "4"})"},
        {"sequences_with_repetition", R"({"n": 1000000, "k": 49})"},
        {"sequences_with_repetition", R"({"n": 1000000, "k": 50})"},
        {"sequences_with_repetition", R"({"n": 10, "k": 300})"},
        {"sequences_with_repetition", R"({"n": 10, "k": 301})"},
        {"sequences_with_repetition", R"({"n": 2, "k": 63})"},
        {"sequences_with_repetition", R"({"n": 2, "k": 64})"},
        {"sequences_with_repetition", R"({"n": 1, "k": 10000})"},
        {"sequences_with_repetition", R"({"n": 7, "k": 0})"},
        {"sequences_with_repetition", R"({"n": 0, "k": 3})"},
        {"sequences_with_repetition", R"({"n": 3, "k": 10001})"},
        // fibonacci, beside the cases recorded before
        {"fibonacci", R"({"n": "30"})"},
        {"fibonacci", R"({"n": 999})"},
        // gcd_lcm
        {"gcd_lcm", R"({"numbers": "84, 36"})"},
        {"gcd_lcm", R"({"numbers": "4, 6, 10"})"},
        {"gcd_lcm", R"({"numbers": "1000000000000000, 999999999999999"})"},
        {"gcd_lcm", R"({"numbers": "999999999999990, 999999999999990, 333333333333330"})"},
        {"gcd_lcm", R"({"numbers": "1, 1"})"},
        {"gcd_lcm", R"({"numbers": "4294967296, 4294967311, 4294967291"})"},
        {"gcd_lcm", R"({"numbers": "0, 5"})"},
        {"gcd_lcm", R"({"numbers": "5"})"},
        {"gcd_lcm", R"({"numbers": "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21"})"},
        // word_arrangements
        {"word_arrangements", R"({"word": "MISSISSIPPI"})"},
        {"word_arrangements", R"({"word": "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN"})"},
        {"word_arrangements", R"({"word": "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"})"},
        {"word_arrangements", R"({"word": "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"})"},
        {"word_arrangements", R"({"word": "ZYXWVUTSRQPONMLKJIHGFEDCBAZZYYXX"})"},
        {"word_arrangements", R"({"word": "  banana "})"},
        {"word_arrangements", R"({"word": "straße"})"},
        {"word_arrangements", R"({"word": "Q"})"},
        {"word_arrangements", R"({"word": "AB1"})"},
        {"word_arrangements", R"({"word": "ÀB"})"},
        {"word_arrangements", R"({"word": "   "})"},
    };
    std::vector<std::pair<std::string, std::string>> out;
    for (const Request& r : table) out.emplace_back(r.key, r.inputs);
    // The raw literal ends at the quote that opens the JSON string and the escaped tail closes it,
    // giving {"numbers": "999999999999999, …, 999999999999866"}. It goes in last, apart from the
    // other gcd_lcm requests, so the list is not strictly grouped by key.
    out.emplace_back("gcd_lcm", R"({"numbers": ")" + twenty_near_ten_to_the_15() + "\"}");
    return out;
}

// The work limits each request is replayed under: just below its total, at
// half of it, and 3 steps when that is below the total.
std::vector<uint64_t> limits_for(uint64_t steps) {
    // A total of zero leaves no limit below it. Returning early also keeps steps - 1 from wrapping
    // round to 2^64 − 1, which would be far above the total rather than just below it.
    if (steps == 0) return {};
    // A total of 100 gives 99 and 50 here. Halving rounds down, so a total of 1 gives 0 twice and
    // a total of 2 gives 1 twice. Repeats are kept, so the number of limits depends only on
    // whether the total is 0, 1 to 3, or more.
    std::vector<uint64_t> limits{steps - 1, steps / 2};
    // The comparison is strict so that 3 is used only when it cannot cover the whole solve. A
    // total of 3 gets just 2 and 1, while a total of 4 gets 3, 2 and 3 again. Every limit returned
    // is therefore below the total.
    if (3 < steps) limits.push_back(3);
    return limits;
}

// The fixture line of one request as the code answers it now.
Value record(const std::string& key, const std::string& inputs) { return recorded_line(key, inputs, limits_for, false); }

// One test covers the whole list, so a change in the step charge of a single capability fails it
// even when all the answers stay right.
TEST(RecordedSolves, CountingAnswersStepTotalsAndLimitsAreUnchanged) {
    // record is handed over as a function so that each line is computed afresh from its key and
    // inputs. Recording under the environment variable takes whatever the code answers at that
    // moment as the new reference and proves nothing about correctness, so compare the old and new
    // fixture before keeping one.
    expect_recorded_lines(requests(), "recorded_counting_solves.jsonl", "RECORD_COUNTING_SOLVES", record);
}

}  // namespace
}  // namespace dm
