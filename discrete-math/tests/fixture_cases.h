// The inputs of the stored fixture cases, without the test framework, so the
// tests and the benchmark program read the same cases the same way:
//     fixture_path("x.txt")                    tests/fixtures/x.txt
//     SplitMix64 rng{seed}                     the stream the fixture scripts draw
//     fixture_inputs("sqrt_mod")               [{("a", 10), ("p", 13)}, ...], one per stored case
//
// Some fixtures list their inputs; others hold a seed and the answers only,
// and the inputs are drawn again here from the seeded stream exactly as the
// script that wrote them drew them (fixtures/*.py).
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dm {

inline std::filesystem::path fixture_path(std::string_view name) {
    return std::filesystem::path(__FILE__).parent_path() / "fixtures" / name;
}

// ---- The seeded stream of the fixture scripts (fixtures/fixture_rng.py) ----

struct SplitMix64 {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

// The stream with the draws of make_residue_fixtures.py: sized() and signed().
class RandomCases : public SplitMix64 {
public:
    explicit RandomCases(uint64_t seed) : SplitMix64{seed} {}
    // Below 10^k for k drawn from 1..max_digits.
    int64_t sized(int max_digits) {
        const uint64_t k = 1 + next() % static_cast<uint64_t>(max_digits);
        uint64_t bound = 1;
        for (uint64_t i = 0; i < k; ++i) bound *= 10;
        return static_cast<int64_t>(next() % bound);
    }
    int64_t signed_sized(int max_digits) {
        const int64_t v = sized(max_digits);
        return next() % 2 != 0 ? -v : v;
    }
};

// ---- The draws of the prime search fixtures (make_prime_search_fixtures.py) ----

// A number in low..high of varied size, as the script's spread().
inline int64_t spread(SplitMix64& rng, int64_t low, int64_t high, unsigned min_shift) {
    const uint64_t value = rng.next();
    const unsigned shift = min_shift + static_cast<unsigned>(rng.next() % (64 - min_shift));
    return low + static_cast<int64_t>((value >> shift) % static_cast<uint64_t>(high - low + 1));
}

// The script's draw(kind, rng, i).
inline int64_t draw_input(std::string_view kind, SplitMix64& rng, uint64_t i) {
    constexpr int64_t kLimit = 1000000000000000;
    if (kind == "is_prime" || kind == "next_prime") return spread(rng, 0, kLimit, 14);
    if (kind == "previous_prime") return spread(rng, 3, kLimit, 14);
    if (kind == "prime_counting") return spread(rng, 0, 5000000, 41);
    if (kind == "nth_prime") return spread(rng, 1, 300000, 45);
    // integer_sqrt: every fourth input at a perfect square or next to one.
    if (i % 4 == 0) {
        const auto r = static_cast<int64_t>(rng.next() % 31622777);
        const int64_t n = r * r + static_cast<int64_t>(rng.next() % 3) - 1;
        return std::min(std::max<int64_t>(n, 0), kLimit);
    }
    return spread(rng, 0, kLimit, 14);
}

// ---- The draws of the residue fixtures (make_residue_fixtures.py) ----------
// Each case's line stores the offset from the drawn number to the prime.

struct TwoInputs {
    int64_t a = 0;
    int64_t m = 0;  // the modulus: p, or the odd n of a Jacobi symbol
};

inline TwoInputs draw_sqrt_mod_case(RandomCases& rng, int64_t offset) {
    TwoInputs c;
    c.m = std::max<int64_t>(rng.sized(15), 1) + offset;
    c.a = rng.signed_sized(15);
    if (rng.next() % 20 == 0) c.a = c.m * (static_cast<int64_t>(rng.next() % 3) - 1);
    return c;
}

inline TwoInputs draw_legendre_case(RandomCases& rng, int64_t offset) {
    TwoInputs c;
    c.m = std::max<int64_t>(rng.sized(15), 3) + offset;
    c.a = rng.signed_sized(15);
    return c;
}

inline TwoInputs draw_jacobi_case(RandomCases& rng) {
    TwoInputs c;
    c.m = rng.sized(15) | 1;
    c.a = rng.signed_sized(15);
    return c;
}

inline int64_t draw_two_squares_case(RandomCases& rng) { return rng.sized(12); }

// ---- Every stored case of a capability -------------------------------------

using FixtureInputs = std::vector<std::pair<std::string, int64_t>>;  // (input symbol, value)

// The inputs of the stored cases of a capability, in file order; empty when
// the capability has no fixture or its file is missing.
inline std::vector<FixtureInputs> fixture_inputs(std::string_view key) {
    std::vector<FixtureInputs> cases;
    const auto lines_of = [](const char* name) {
        std::ifstream in(fixture_path(name));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (line.find_first_not_of(" \t\r") != std::string::npos) lines.push_back(line);
        return lines;
    };
    // Fixtures that list n first on each line.
    const auto first_column = [&](const char* name) {
        for (const std::string& line : lines_of(name)) cases.push_back({{"n", std::stoll(line)}});
    };
    // Fixtures of "seed count" and then the answers or offsets.
    const auto header = [](std::ifstream& in, uint64_t& seed, uint64_t& count) {
        return static_cast<bool>(in >> seed >> count);
    };
    if (key == "euler_phi" || key == "carmichael_lambda") {
        first_column("totient_random.txt");
    } else if (key == "prime_factorization") {
        first_column("factorization_random.txt");
    } else if (key == "divisor_functions") {
        first_column("divisors_random.txt");
    } else if (key == "is_prime" || key == "next_prime" || key == "previous_prime" || key == "prime_counting" ||
               key == "nth_prime" || key == "integer_sqrt") {
        std::ifstream in(fixture_path(std::string(key) + "_random.txt"));
        uint64_t seed = 0, count = 0;
        if (!header(in, seed, count)) return cases;
        SplitMix64 rng{seed};
        const std::string symbol = key == "prime_counting" ? "x" : "n";
        for (uint64_t i = 0; i < count; ++i) cases.push_back({{symbol, draw_input(key, rng, i)}});
    } else if (key == "sqrt_mod" || key == "legendre_symbol") {
        std::ifstream in(fixture_path(key == "sqrt_mod" ? "sqrt_mod_random.txt" : "legendre_random.txt"));
        uint64_t seed = 0, count = 0;
        if (!header(in, seed, count)) return cases;
        RandomCases rng(seed);
        int64_t offset = 0;
        std::string answer;
        for (uint64_t k = 0; k < count && in >> offset >> answer; ++k) {
            const TwoInputs c = key == "sqrt_mod" ? draw_sqrt_mod_case(rng, offset) : draw_legendre_case(rng, offset);
            cases.push_back({{"a", c.a}, {"p", c.m}});
        }
    } else if (key == "jacobi_symbol" || key == "two_squares") {
        std::ifstream in(fixture_path(key == "jacobi_symbol" ? "jacobi_random.txt" : "two_squares_random.txt"));
        uint64_t seed = 0, count = 0;
        if (!header(in, seed, count)) return cases;
        RandomCases rng(seed);
        for (uint64_t k = 0; k < count; ++k) {
            if (key == "two_squares") {
                cases.push_back({{"n", draw_two_squares_case(rng)}});
            } else {
                const TwoInputs c = draw_jacobi_case(rng);
                cases.push_back({{"a", c.a}, {"n", c.m}});
            }
        }
    }
    return cases;
}

}  // namespace dm
