// Every counting key against sympy over stored random cases
// (fixtures/make_combinatorics_fixtures.py). The inputs are drawn again
// here from the same seeded stream, as that script's draw() does; each
// answer must agree exactly, the derangement share bit for bit, and every
// answer given must pass its check with residual 0.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "combinatorics_support.h"

namespace dm {
namespace {

// Walks each key's stored file in step with a generator seeded from that file: draw one case's
// inputs, read one expected token, run the procedure, reduce its result to a token and compare.
// The generator is passed by reference through the drawing helpers, so the number and order of
// draws are part of the contract with the fixture. One draw added, dropped or moved shifts the
// inputs of the cases after it, while the stored tokens stay where they are.
constexpr int64_t kLimit = 1000000000000000;

// Gives a value in 0..m-1 and uses up one generator step. m must be positive, since zero would
// divide by zero.
int64_t below(SplitMix64& rng, int64_t m) { return static_cast<int64_t>(rng.next() % static_cast<uint64_t>(m)); }

// Draws the size first and the sign second. The sign draw is made even when the size is 0, so the
// stream advances the same way.
int64_t signed_draw(SplitMix64& rng) {
    const int64_t v = spread(rng, 0, 1000000, 44);
    return below(rng, 2) != 0 ? -v : v;
}

// The script's draw_word(): letters from the first 1..26 of the alphabet,
// a quarter of them lower case, now and then an odd character, sometimes
// blanks around the word.
std::string draw_word(SplitMix64& rng) {
    // Strings, not chars, because the last two characters take more than one byte in UTF-8.
    static const char* const odd[] = {"1", "-", " ", "\u00df", "\u00e9"};
    const int64_t length = 1 + spread(rng, 0, 172, 56);
    const int64_t alphabet = 1 + below(rng, 26);
    std::string word;
    for (int64_t i = 0; i < length; ++i) {
        // This draw is made at each position, before the letter. An odd character then takes one
        // more draw and skips the letter and case draws.
        if (below(rng, 300) == 0) {
            word += odd[below(rng, 5)];
            continue;
        }
        const char c = static_cast<char>('A' + below(rng, alphabet));
        word += below(rng, 4) == 0 ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // Drawn once, after the letters: 0 puts one blank in front, 1 puts two behind, and 2 to 7
    // leave the word as it is.
    const int64_t pad = below(rng, 8);
    if (pad == 0) word = " " + word;
    else if (pad == 1) word += "  ";
    return word;
}

ze::CoercedInput integer(int64_t v) { return ze::CoercedInput::from_integer(v); }

// Vector inputs are built from doubles. Integers up to 2^53 convert exactly, far above the bounds
// used for counts and divisors here.
std::vector<double> doubles(const std::vector<int64_t>& xs) { return {xs.begin(), xs.end()}; }

// The script's draw(key, rng), as the inputs the hook receives.
ze::CoercedInputs draw(std::string_view key, SplitMix64& rng) {
    if (key == "permutations") {
        const int64_t n = below(rng, 171);
        // One case in eight draws k without regard to n, so k may exceed n; otherwise k lies in
        // 0..n. The choice itself takes a draw before k does.
        const bool wide = below(rng, 8) == 0;
        return {{"n", integer(n)}, {"k", integer(wide ? below(rng, 171) : below(rng, n + 1))}};
    }
    if (key == "combinations") {
        const int64_t n = spread(rng, 0, 1000, 54);
        const bool wide = below(rng, 8) == 0;
        return {{"n", integer(n)}, {"k", integer(wide ? spread(rng, 0, 1000, 54) : below(rng, n + 1))}};
    }
    if (key == "multisets") {
        const int64_t n = spread(rng, 1, 1000, 54);
        return {{"n", integer(n)}, {"k", integer(spread(rng, 0, 1000, 54))}};
    }
    if (key == "lattice_paths") {
        const int64_t right = spread(rng, 0, 1000, 54);
        // The bound lets right + up go as far as 1020: with right = 400, up is drawn with an upper
        // bound of 620. This reaches sums beyond 1000 as well.
        return {{"right", integer(right)}, {"up", integer(spread(rng, 0, 1000 - right + 20, 54))}};
    }
    if (key == "sequences_with_repetition") {
        const int64_t n = spread(rng, 1, 1000000, 44);
        return {{"n", integer(n)}, {"k", integer(spread(rng, 0, 10000, 50))}};
    }
    if (key == "binomial_term") {
        // Separate statements fix the order: size and sign of a, then size and sign of b.
        const int64_t a = signed_draw(rng);
        const int64_t b = signed_draw(rng);
        const int64_t n = spread(rng, 0, 1000, 54);
        const bool wide = below(rng, 8) == 0;
        const int64_t k = wide ? spread(rng, 0, n + 2, 58) : below(rng, n + 1);
        return {{"a", integer(a)}, {"b", integer(b)}, {"n", integer(n)}, {"k", integer(k)}};
    }
    if (key == "derangements") return {{"n", integer(below(rng, 171))}};
    if (key == "word_arrangements") return {{"word", ze::CoercedInput::from_text(draw_word(rng))}};
    if (key == "multinomial") {
        const int64_t m = 1 + below(rng, 30);
        std::vector<int64_t> counts;
        int64_t sum = 0;
        // Dividing 300 by m bounds the sum of the counts: for m = 7 each bound is 42, so the sum
        // is at most 294. emplace_back returns the stored element, which is added at once.
        for (int64_t j = 0; j < m; ++j) sum += counts.emplace_back(spread(rng, 0, 300 / m, 58));
        const int64_t pick = below(rng, 4);
        ze::CoercedInputs in{{"counts", ze::CoercedInput::from_vector(doubles(counts))}};
        // A pick of 0 or 1 leaves total out, 2 gives the true sum, and 3 gives a total one too
        // large that contradicts the counts.
        if (pick >= 2) in.insert_or_assign("total", integer(pick == 2 ? sum : sum + 1));
        return in;
    }
    if (key == "pigeonhole_needed") {
        const int64_t boxes = spread(rng, 1, kLimit, 14);
        return {{"boxes", integer(boxes)}, {"at_least", integer(spread(rng, 1, kLimit, 14))}};
    }
    if (key == "pigeonhole_max") {
        const int64_t items = spread(rng, 1, kLimit, 14);
        return {{"items", integer(items)}, {"boxes", integer(spread(rng, 1, kLimit, 14))}};
    }
    // inclusion_exclusion
    const bool counted = below(rng, 4) == 0;
    // Any key without a branch above ends up here, so a key added to the table needs its own
    // branch first. A quarter of the cases keep n within the smaller bound.
    const int64_t n = counted ? spread(rng, 1, 300000, 46) : spread(rng, 1, kLimit, 14);
    const int64_t m = 1 + below(rng, 12);
    std::vector<int64_t> divisors;
    for (int64_t j = 0; j < m; ++j) divisors.push_back(spread(rng, 1, 1000000000, 34));
    if (below(rng, 4) == 0) {
        divisors.push_back(divisors[static_cast<std::size_t>(below(rng, m))]);
        // With m = 12 the repeated divisor would be the thirteenth, so it is cut off again. Its
        // index has been drawn by then, which keeps the stream in step.
        if (divisors.size() > 12) divisors.resize(12);
    }
    return {{"n", integer(n)}, {"divisors", ze::CoercedInput::from_vector(doubles(divisors))}};
}

// The script's integer_token(): the decimal text up to 40 digits, else the
// digit count and the value modulo 2^61 - 1; a sign in front if negative.
std::string integer_token(const std::string& json) {
    const bool negative = !json.empty() && json[0] == '-';
    // The sign is removed before counting, so a negative number of 40 digits is still written in
    // full.
    const std::string digits = negative ? json.substr(1) : json;
    std::string body = digits;
    if (digits.size() > 40) {
        const mpz_class v(digits);
        const mpz_class m = (mpz_class(1) << 61) - 1;
        // v has no sign, so the remainder lies in 0..m-1. Storing it as mpz_class matters: v % m
        // alone is an expression object without get_str.
        const mpz_class r = v % m;
        body = std::to_string(digits.size()) + "~" + r.get_str();
    }
    return (negative ? "-" : "") + body;
}

// Pairs each key with the row that holds its main answer. The test loops over this table too, so
// an entry also calls for a fixture file and a branch in draw().
const char* const kPrimary[][2] = {
    {"permutations", "permutations"}, {"combinations", "combinations"}, {"multisets", "multisets"},
    {"lattice_paths", "paths"}, {"sequences_with_repetition", "sequences"}, {"binomial_term", "coefficient"},
    {"multinomial", "coefficient"}, {"pigeonhole_needed", "needed"}, {"pigeonhole_max", "guaranteed"},
    {"inclusion_exclusion", "divisible_by_any"}, {"derangements", "derangements"},
    {"word_arrangements", "arrangements"},
};

// The token the script wrote for the hook's result.
std::string token_of(std::string_view key, const ze::ProcedureResult& r) {
    if (r.kind == ze::ProcedureResult::Kind::Error) return "x";
    if (r.kind == ze::ProcedureResult::Kind::None) return "none";
    std::string primary;
    for (const auto& row : kPrimary)
        if (key == row[0]) primary = row[1];
    std::string token = integer_token(row_value(r, primary));
    // The extra value is joined as text. Four objects have 9 derangements out of 24 orders, which
    // gives 9|0.375.
    if (key == "derangements") token += "|" + row_value(r, "probability");
    if (key == "word_arrangements") token += "|" + row_value(r, "length");
    return token;
}

TEST(CountingRandomCases, AgreeWithSympy) {
    for (const auto& row : kPrimary) {
        const std::string key = row[0];
        std::ifstream in(fixture_path("combinatorics_" + key + "_random.txt"));
        ASSERT_TRUE(in) << key;
        uint64_t seed = 0, count = 0;
        in >> seed >> count;
        EXPECT_GE(count, 2000u) << key;
        // A fresh generator for each key, so a change to one key's draws leaves the other keys'
        // cases alone.
        SplitMix64 rng{seed};
        int refused = 0;
        for (uint64_t c = 0; c < count; ++c) {
            const ze::CoercedInputs inputs = draw(key, rng);
            std::string expected;
            in >> expected;
            const ze::ProcedureResult r = run_procedure(key, inputs);
            // Stops the whole test at the first mismatch, because once the draws and tokens are
            // out of step the later comparisons mean nothing.
            ASSERT_EQ(token_of(key, r), expected) << key << " case " << c;
            if (r.kind == ze::ProcedureResult::Kind::Rows) {
                EXPECT_EQ(r.rows.residual, 0.0) << key << " case " << c;
            } else {
                // Counts errors and results of kind None alike.
                ++refused;
            }
        }
        // Reaching the end of the file right after the last token does not clear this; only a
        // failed read does.
        EXPECT_TRUE(in) << key << ": the fixture ends early";
        // Each fixture reaches both answers and refusals, or only answers
        // where no input in range is refused.
        EXPECT_LT(refused, static_cast<int>(count) / 2) << key;
    }
}

}  // namespace
}  // namespace dm
