/*
 * Multiplies the factorials into two accumulators, a machine word for sizes up to 20 and a GMP
 * integer for the rest, and joins them at the end.
 */
#include "procedures/combinatorics/factorial_product.h"

#include "procedures/combinatorics/counting.h"

namespace dm::counting {

namespace {

constexpr int64_t kMaxWordFactorial = 20;  // 20! < 2^64 < 21!

}  // namespace

ze::BigInt factorial_product(std::span<const int64_t> sizes) {
    ze::BigInt product = 1;
    uint64_t word = 1;
    for (const int64_t k : sizes) {
        if (k > kMaxWordFactorial) {
            product *= factorial_big(k);
            continue;
        }
        uint64_t f = 1;
        for (int64_t i = 2; i <= k; ++i) f *= static_cast<uint64_t>(i);
        // On overflow word is still intact, so it moves to product and f starts the next: for
        // sizes 20, 4 product takes 20! and word becomes 24.
        if (uint64_t next; __builtin_mul_overflow(word, f, &next)) {
            product *= static_cast<unsigned long>(word);
            word = f;
        } else {
            word = next;
        }
    }
    // The loop leaves the last word unmultiplied; an empty list gives 1 · 1 = 1.
    product *= static_cast<unsigned long>(word);
    return product;
}

}  // namespace dm::counting
