// The random cases of orders, primitive roots, discrete logarithms and
// continued fractions, drawn again from the seeded stream exactly as
// fixtures/make_euclid2_fixtures.py draws them (each draw_* below is that
// script's function of the same name, step for step):
//
//     EuclidFixture f = read_euclid_fixture("discrete_log");
//     RandomCases rng(f.seed);
//     for (const std::string& answer : f.answers) { const LogCase c = draw_discrete_log(rng); ... }
//
// Long periods are stored as a digest: fnv1a("1,3,1,8") of the terms'
// decimal texts joined by ",".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "euclid_support.h"

namespace dm {

inline std::pair<int64_t, int64_t> draw_multiplicative_order(RandomCases& rng) {
    int64_t n = rng.sized(12);
    int64_t a = rng.signed_sized(15);
    const int64_t special = pick(rng, 40);
    if (special == 0) n = pick(rng, 3);
    else if (special == 1) a = kLimit + 1;
    else if (special == 2) a = 1 + n * rng.sized(3);
    return {a, n};
}

struct RootDraw {
    int64_t x;
    bool prime;  // p is the smallest prime >= x, else x itself
};

inline RootDraw draw_primitive_root(RandomCases& rng) {
    const int64_t x = rng.sized(12);
    return {x, pick(rng, 5) != 0};
}

struct LogCase {
    int64_t g, h, m;
};

// b^e mod m (m >= 1) for any b, as Python's pow(b, e, m).
inline int64_t pow_mod(int64_t b, int64_t e, int64_t m) {
    using u128 = unsigned __int128;
    const auto mm = static_cast<uint64_t>(m);
    uint64_t base = static_cast<uint64_t>(((b % m) + m) % m);
    uint64_t r = 1 % mm;
    for (auto k = static_cast<uint64_t>(e); k != 0; k >>= 1) {
        if ((k & 1) != 0) r = static_cast<uint64_t>(static_cast<u128>(r) * base % mm);
        base = static_cast<uint64_t>(static_cast<u128>(base) * base % mm);
    }
    return static_cast<int64_t>(r);
}

inline LogCase draw_discrete_log(RandomCases& rng) {
    LogCase c{};
    c.m = rng.sized(10);
    c.g = rng.signed_sized(15);
    const int64_t mode = pick(rng, 3);
    int64_t e = 0;
    if (mode == 0) c.h = rng.signed_sized(15);
    else {
        e = rng.sized(12);
        c.h = -1;
    }
    const int64_t special = pick(rng, 40);
    if (special == 0) c.m = pick(rng, 3);
    else if (special == 1) c.g = 1;
    else if (special == 2) c.g = -(kLimit + 1);
    if (mode != 0 && c.m >= 1) c.h = pow_mod(c.g, e, c.m);
    return c;
}

inline std::pair<int64_t, int64_t> draw_cf_rational(RandomCases& rng) {
    int64_t p = rng.signed_sized(15);
    int64_t q = rng.sized(15);
    const int64_t special = pick(rng, 40);
    if (special == 0) q = 0;
    else if (special == 1) p = pick(rng, 2) != 0 ? kLimit + 1 : -(kLimit + 1);
    else if (special == 2) q = kLimit;
    else if (special == 3) p = q;
    return {p, q};
}

inline int64_t draw_cf_sqrt(RandomCases& rng) {
    int64_t d = rng.sized(10);
    const int64_t special = pick(rng, 20);
    if (special == 0) {
        const int64_t r = 1 + rng.sized(5);
        d = r * r;
    } else if (special == 1) {
        const int64_t r = 1 + rng.sized(5);
        d = r * r + (pick(rng, 2) != 0 ? 1 : -1);
    }
    return d;
}

}  // namespace dm
