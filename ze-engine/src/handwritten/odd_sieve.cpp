#include "handwritten/odd_sieve.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>
#include <vector>

namespace ze {

namespace {

// 32 KiB of bits: 262,144 odd numbers, a span of 524,288, per segment.
constexpr uint64_t kSegmentWords = 4096;
constexpr uint64_t kSegmentBits = kSegmentWords * 64;

// The multiples of 3, 5, 7 and 11 repeat every 3·5·7·11 = 1155 odd numbers,
// and so every 1155 words: a segment starts as a copy of that pattern, and
// only the primes from 13 on are crossed off one multiple at a time.
constexpr uint64_t kPresieved[] = {3, 5, 7, 11};
constexpr uint64_t kPatternWords = 3 * 5 * 7 * 11;

uint64_t isqrt(uint64_t n) {
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
    while (r > 0 && r > n / r) --r;
    while (r + 1 <= n / (r + 1)) ++r;
    return r;
}

// The odd numbers 1, 3, 5, ... up to n, one segment at a time. Bit k of
// the sieve stands for 2k + 1 and is set when 2k + 1 is prime; the segment
// holds bits first()..first() + 64·words().size() - 1, those past n clear.
class OddSegments {
public:
    explicit OddSegments(uint64_t n) : bits_(n == 0 ? 0 : (n - 1) / 2 + 1) {
        // A small n needs only part of a segment and of the pattern, so a
        // count up to 100 costs what a count up to 100 should.
        const uint64_t words = (bits_ + 63) / 64;
        segment_.resize(static_cast<std::size_t>(std::min(words, kSegmentWords)));
        // The odd sieving primes from 13 up to sqrt(n), by a byte sieve of
        // their own (at most a few thousand bytes).
        const uint64_t root = isqrt(n);
        std::vector<uint8_t> composite(root + 1, 0);
        for (uint64_t p = 3; p <= root; p += 2) {
            if (composite[p]) continue;
            for (uint64_t m = p * p; m <= root; m += 2 * p) composite[m] = 1;
            if (p >= 13) {
                primes_.push_back(p);
                next_.push_back((p * p - 1) / 2);  // the first multiple left to cross off: p·p
            }
        }
        pattern_.assign(static_cast<std::size_t>(std::min(words, kPatternWords)), ~uint64_t{0});
        for (const uint64_t q : kPresieved) {
            // 2k + 1 is a multiple of q exactly when k = (q - 1)/2 mod q.
            for (uint64_t k = (q - 1) / 2; k < pattern_.size() * 64; k += q) pattern_[k / 64] &= ~(uint64_t{1} << (k % 64));
        }
    }

    // Sieves the next segment; false once the odd numbers up to n are done.
    bool next() {
        if (start_ >= bits_) return false;
        const uint64_t count = std::min(kSegmentBits, bits_ - start_);
        words_ = static_cast<std::size_t>((count + 63) / 64);
        std::size_t from = static_cast<std::size_t>((start_ / 64) % kPatternWords);
        for (std::size_t w = 0; w < words_; ++w) {
            segment_[w] = pattern_[from];
            if (++from == kPatternWords) from = 0;  // only reached when the pattern is whole
        }
        if (start_ == 0) {
            // 1 is no prime; 3, 5, 7 and 11 are, though the pattern crossed them off.
            segment_[0] &= ~uint64_t{1};
            for (const uint64_t q : kPresieved) segment_[0] |= uint64_t{1} << ((q - 1) / 2);
        }
        const uint64_t end = start_ + count;
        for (std::size_t j = 0; j < primes_.size(); ++j) {
            const uint64_t p = primes_[j];
            uint64_t k = next_[j];
            for (; k < end; k += p) {
                const uint64_t i = k - start_;
                segment_[i / 64] &= ~(uint64_t{1} << (i % 64));
            }
            next_[j] = k;
        }
        if (count % 64 != 0) segment_[words_ - 1] &= (uint64_t{1} << (count % 64)) - 1;
        first_ = start_;
        start_ = end;
        return true;
    }

    uint64_t first() const { return first_; }
    std::span<const uint64_t> words() const { return {segment_.data(), words_}; }

private:
    uint64_t bits_;   // the odd numbers up to n
    uint64_t start_ = 0;
    uint64_t first_ = 0;
    std::size_t words_ = 0;
    std::vector<uint64_t> segment_;
    std::vector<uint64_t> pattern_;
    std::vector<uint64_t> primes_;  // the sieving primes from 13 on
    std::vector<uint64_t> next_;    // per sieving prime, the bit of its next odd multiple
};

uint64_t popcount_of(std::span<const uint64_t> words) {
    uint64_t count = 0;
    for (const uint64_t w : words) count += static_cast<uint64_t>(std::popcount(w));
    return count;
}

}  // namespace

uint64_t count_primes_upto(uint64_t n) {
    if (n < 2) return 0;
    uint64_t count = 1;  // 2, the one even prime
    OddSegments sieve(n);
    while (sieve.next()) count += popcount_of(sieve.words());
    return count;
}

std::optional<uint64_t> nth_prime_upto(uint64_t n, uint64_t bound) {
    if (n == 0 || bound < 2) return std::nullopt;
    if (n == 1) return 2;
    uint64_t wanted = n - 1;  // the odd primes still to pass
    OddSegments sieve(bound);
    while (sieve.next()) {
        const std::span<const uint64_t> words = sieve.words();
        const uint64_t here = popcount_of(words);
        if (here < wanted) {
            wanted -= here;
            continue;
        }
        for (std::size_t w = 0; w < words.size(); ++w) {
            uint64_t bits = words[w];
            const auto ones = static_cast<uint64_t>(std::popcount(bits));
            if (ones < wanted) {
                wanted -= ones;
                continue;
            }
            for (uint64_t drop = 1; drop < wanted; ++drop) bits &= bits - 1;  // clear the lowest set bits before it
            const uint64_t k = sieve.first() + 64 * w + static_cast<uint64_t>(std::countr_zero(bits));
            return 2 * k + 1;
        }
    }
    return std::nullopt;
}

}  // namespace ze
