// The random fixtures of the prime search tests (primality, next and
// previous prime, prime counting, the n-th prime, integer square roots),
// written once by fixtures/make_prime_search_fixtures.py with sympy as the
// oracle. A file holds "seed count" and then one expected answer per input;
// the inputs are drawn again here from the same splitmix64 stream.
//
//     const RandomFixture f = read_random_fixture("next_prime");
//     for (std::size_t i = 0; i < f.inputs.size(); ++i)  f.inputs[i], f.answers[i]
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace dm {

struct SplitMix64Stream {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

// A number in low..high of varied size, as the generator's spread().
inline int64_t spread(SplitMix64Stream& rng, int64_t low, int64_t high, unsigned min_shift) {
    const uint64_t value = rng.next();
    const unsigned shift = min_shift + static_cast<unsigned>(rng.next() % (64 - min_shift));
    return low + static_cast<int64_t>((value >> shift) % static_cast<uint64_t>(high - low + 1));
}

// The generator's draw(kind, rng, i).
inline int64_t draw_input(std::string_view kind, SplitMix64Stream& rng, uint64_t i) {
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

struct RandomFixture {
    std::vector<int64_t> inputs;
    std::vector<std::string> answers;
};

inline RandomFixture read_random_fixture(std::string_view kind) {
    RandomFixture f;
    const auto path = std::filesystem::path(__FILE__).parent_path() / "fixtures" /
                      (std::string(kind) + "_random.txt");
    std::ifstream in(path);
    EXPECT_TRUE(in) << "missing fixture " << path;
    uint64_t seed = 0, count = 0;
    in >> seed >> count;
    SplitMix64Stream rng{seed};
    for (uint64_t i = 0; i < count; ++i) {
        f.inputs.push_back(draw_input(kind, rng, i));
        std::string token;
        in >> token;
        f.answers.push_back(token);
    }
    EXPECT_TRUE(in) << "fixture " << path << " ends early";
    return f;
}

}  // namespace dm
