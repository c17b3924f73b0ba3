// The smallest discrete logarithm on machine integers, from the order of the
// base instead of a walk through the whole group:
//   1. Carmichael's λ(m) from the factorisation of m, and the order N of g,
//      by dividing out each prime q of λ(m) while g^(N/q) stays 1;
//   2. no power of g reaches h unless h^N ≡ 1;
//   3. Pohlig–Hellman: for each prime power q^e of N, x modulo q^e digit by
//      digit, each digit a logarithm in the subgroup of order q of
//      g^(N/q), found by a scan for small q and else by baby-step giant-step
//      with ⌈√q⌉ baby steps;
//   4. the residues joined by the Chinese remainder theorem into x < N, and
//      g^x ≡ h verified.
// Every solution is x + k·N, so this x is the smallest. The unit group
// modulo m need not be cyclic (m = 8, 15, 2^39, ...): there h^N ≡ 1 does
// not put h among the powers of g, and a digit without a logarithm or a
// failed verification means no solution.
//
//     smallest_log_u64(3, 13, 17)  == {LogOutcome::kFound, 4}
//     smallest_log_u64(2, 3, 7)    == {LogOutcome::kNone, 0}
//     smallest_log_u64(3, 5, 8)    == {LogOutcome::kNone, 0}   (5^2 ≡ 1, yet 3 makes only 1, 3)
//
// Nothing here counts the work budget's steps: callers charge the steps of
// the algorithm whose answers they give.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "helpers/modmul64.h"

namespace dm {

// Residues modulo m < 2^40 with Barrett reduction: a product a·b < 2^80
// times ⌊2^80/m⌋ stays below 2^120, and the estimated quotient is short by
// at most one.
class Residues40 {
public:
    static constexpr uint64_t kLimit = uint64_t{1} << 40;
    // 1 <= m <= kLimit.
    explicit Residues40(uint64_t m) : m_(m), mu_((uint128{1} << 80) / m) {}

    uint64_t modulus() const { return m_; }
    // a·b mod m for a, b < m.
    uint64_t mul(uint64_t a, uint64_t b) const {
        const uint128 p = static_cast<uint128>(a) * b;
        const auto q = static_cast<uint64_t>((p * mu_) >> 80);
        const auto r = static_cast<uint64_t>(p - static_cast<uint128>(q) * m_);
        return r >= m_ ? r - m_ : r;
    }
    // b^e mod m for b < m.
    uint64_t pow(uint64_t b, uint64_t e) const {
        uint64_t result = 1 % m_;
        for (; e != 0; e >>= 1) {
            if (e & 1) result = mul(result, b);
            b = mul(b, b);
        }
        return result;
    }

private:
    uint64_t m_;
    uint128 mu_;
};

// Residues below 2^40 mapped to an index below 2^24, packed in one word per
// slot; linear probing in a power-of-two table at most half full.
class IndexTable {
public:
    explicit IndexTable(uint64_t count) {
        uint64_t capacity = 16;
        while (capacity < 2 * count) capacity *= 2;
        shift_ = 64 - static_cast<unsigned>(__builtin_ctzll(capacity));
        mask_ = capacity - 1;
        slots_.assign(capacity, kEmpty);
    }
    // Keeps the first index stored for r.
    void add_first(uint64_t r, uint64_t j) {
        uint64_t at = slot(r);
        for (; slots_[at] != kEmpty; at = (at + 1) & mask_)
            if (slots_[at] >> kIndexBits == r) return;
        slots_[at] = r << kIndexBits | j;
    }
    // Asks the cache for r's first slot ahead of add_first or find.
    void prefetch(uint64_t r) const { __builtin_prefetch(&slots_[slot(r)]); }
    std::optional<uint64_t> find(uint64_t r) const {
        for (uint64_t at = slot(r); slots_[at] != kEmpty; at = (at + 1) & mask_)
            if (slots_[at] >> kIndexBits == r) return slots_[at] & ((uint64_t{1} << kIndexBits) - 1);
        return std::nullopt;
    }

private:
    static constexpr unsigned kIndexBits = 24;
    static constexpr uint64_t kEmpty = ~uint64_t{0};
    uint64_t slot(uint64_t r) const { return (r * 0x9E3779B97F4A7C15ull) >> shift_; }
    unsigned shift_ = 0;
    uint64_t mask_ = 0;
    std::vector<uint64_t> slots_;
};

enum class LogOutcome {
    kFound,    // x is the smallest exponent
    kNone,     // no exponent x >= 0 has g^x ≡ h
    kUnknown,  // the factorisation failed; decide another way
};

struct SmallestLog {
    LogOutcome outcome = LogOutcome::kUnknown;
    uint64_t x = 0;
    bool operator==(const SmallestLog&) const = default;
};

// The smallest x >= 0 with g^x ≡ h (mod m), for 2 <= m < 2^40, g and h
// reduced modulo m and gcd(g, m) = 1.
SmallestLog smallest_log_u64(uint64_t g, uint64_t h, uint64_t m);

}  // namespace dm
