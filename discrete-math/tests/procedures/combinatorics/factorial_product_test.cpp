// The product of factorials against GMP's factorials multiplied one by
// one: sizes whose factorials share a machine word, overflow it on the
// next factor, or do not fit one at all.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <string>
#include <vector>

#include "procedures/combinatorics/factorial_product.h"

namespace dm {
namespace {

TEST(FactorialProduct, MatchesTheFactorialsMultipliedOneByOne) {
    const std::vector<std::vector<int64_t>> rows = {
        {},          {0},          {1, 0, 1},      {20},         {21},
        {20, 20},    {20, 2},      {19, 3, 2, 2},  {6, 6, 6, 6, 6, 6, 6, 6, 4, 4, 4},
        {170, 0, 5}, {3, 170, 21}, {13, 13, 13, 2}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
                                                     2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
                                                     2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
    };
    for (const std::vector<int64_t>& sizes : rows) {
        mpz_class expected = 1, f;
        std::string shown;
        for (const int64_t k : sizes) {
            mpz_fac_ui(f.get_mpz_t(), static_cast<unsigned long>(k));
            expected *= f;
            shown += std::to_string(k) + " ";
        }
        const ze::BigInt got = counting::factorial_product(sizes);
        EXPECT_EQ(mpz_cmp(got.get_mpz_t(), expected.get_mpz_t()), 0) << shown;
    }
}

}  // namespace
}  // namespace dm
