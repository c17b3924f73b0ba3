// The Stirling, Bell, partition, necklace, stars-and-bars, Fibonacci,
// Lucas, Catalan and Bernoulli keys against sympy over stored random cases
// (fixtures/make_combinatorics2_fixtures.py). The inputs are drawn again here
// from the same seeded stream, as that script's draw() does; every output
// must agree exactly (integers by their digits, or digit count and residue
// when long; the Bernoulli value bit for bit), and every answer must pass
// its check with residual 0.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "combinatorics_support.h"

namespace dm {
namespace {

int64_t below(SplitMix64& rng, int64_t m) { return static_cast<int64_t>(rng.next() % static_cast<uint64_t>(m)); }

ze::CoercedInput integer(int64_t v) { return ze::CoercedInput::from_integer(v); }

// The script's pair(): n in -1..top+1, k mostly within 0..n.
ze::CoercedInputs pair(SplitMix64& rng, int64_t top) {
    const int64_t n = below(rng, top + 3) - 1;
    const bool wide = below(rng, 4) == 0;
    const int64_t k = wide ? below(rng, top + 3) - 1 : below(rng, std::max<int64_t>(n, 0) + 1);
    return {{"n", integer(n)}, {"k", integer(k)}};
}

// The script's draw(key, rng), as the inputs the hook receives.
ze::CoercedInputs draw(std::string_view key, SplitMix64& rng) {
    if (key == "stirling2" || key == "stirling1") return pair(rng, 100);
    if (key == "partitions_k") return pair(rng, 300);
    if (key == "bell" || key == "bernoulli") return {{"n", integer(spread(rng, 0, 202, 56) - 1)}};
    if (key == "partitions_distinct") return {{"n", integer(spread(rng, 0, 1002, 54) - 1)}};
    if (key == "integer_partitions") return {{"n", integer(spread(rng, 0, 2002, 53) - 1)}};
    if (key == "necklaces" || key == "bracelets") {
        const int64_t beads = below(rng, 62);
        return {{"beads", integer(beads)}, {"colours", integer(below(rng, 62))}};
    }
    if (key == "stars_and_bars") {
        const int64_t total = spread(rng, 0, 2001, 53);
        ze::CoercedInputs in{{"total", integer(total)}, {"variables", integer(below(rng, 52))}};
        // The script's "below(6) if below(4) else None": the condition first.
        const bool has_lower = below(rng, 4) != 0;
        const int64_t lower = has_lower ? below(rng, 6) : 0;
        if (has_lower) in.insert_or_assign("lower", integer(lower));
        if (below(rng, 2) != 0) in.insert_or_assign("upper", integer(std::max<int64_t>(0, lower + below(rng, 40) - 2)));
        return in;
    }
    if (key == "fibonacci" || key == "lucas") return {{"n", integer(below(rng, 1003) - 1)}};
    return {{"n", integer(below(rng, 503) - 1)}};  // catalan
}

// The script's integer_token() of a row's JSON integer text.
std::string integer_token(const std::string& json) {
    const bool negative = !json.empty() && json[0] == '-';
    const std::string digits = negative ? json.substr(1) : json;
    std::string body = digits;
    if (digits.size() > 40) {
        const mpz_class v(digits);
        const mpz_class m = (mpz_class(1) << 61) - 1;
        body = std::to_string(digits.size()) + "~" + mpz_class(v % m).get_str();
    }
    return (negative ? "-" : "") + body;
}

// Whether the row's value is the double that `text` spells, bit for bit.
bool same_double(const std::string& row, const std::string& text) {
    const double a = std::strtod(row.c_str(), nullptr), b = std::strtod(text.c_str(), nullptr);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<std::string> split_bars(const std::string& token) {
    std::vector<std::string> parts;
    std::stringstream in(token);
    for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
    return parts;
}

const char* const kKeys[] = {"stirling2", "stirling1", "bell", "partitions_k", "partitions_distinct",
                             "integer_partitions", "necklaces", "bracelets", "stars_and_bars", "fibonacci",
                             "lucas", "catalan", "bernoulli"};

TEST(CountingRandomCases2, AgreeWithSympy) {
    for (const std::string key : kKeys) {
        std::ifstream in(fixture_path("combinatorics_" + key + "_random.txt"));
        ASSERT_TRUE(in) << key;
        uint64_t seed = 0, count = 0;
        in >> seed >> count;
        EXPECT_GE(count, 2000u) << key;
        SplitMix64 rng{seed};
        int refused = 0;
        for (uint64_t c = 0; c < count; ++c) {
            const ze::CoercedInputs inputs = draw(key, rng);
            std::string expected;
            in >> expected;
            const ze::ProcedureResult r = run_procedure(key, inputs);
            if (expected == "x") {
                ASSERT_EQ(r.kind, ze::ProcedureResult::Kind::Error) << key << " case " << c;
                ++refused;
                continue;
            }
            ASSERT_EQ(r.kind, ze::ProcedureResult::Kind::Rows) << key << " case " << c << ": " << rows_text(r);
            const std::vector<std::string> parts = split_bars(expected);
            ASSERT_EQ(parts.size(), r.rows.rows.size()) << key << " case " << c;
            for (std::size_t p = 0; p < parts.size(); ++p) {
                const std::string value = ze::json::write(r.rows.rows[p].second);
                if (key == "bernoulli" && p == 2)
                    EXPECT_TRUE(same_double(value, parts[p])) << key << " case " << c << ": " << value;
                else
                    ASSERT_EQ(integer_token(value), parts[p]) << key << " case " << c << " row " << p;
            }
            EXPECT_EQ(r.rows.residual, 0.0) << key << " case " << c;
        }
        EXPECT_TRUE(in) << key << ": the fixture ends early";
        EXPECT_LT(refused, static_cast<int>(count) / 2) << key;
        EXPECT_GT(refused, 0) << key;
    }
}

}  // namespace
}  // namespace dm
