// The product of factorials against GMP's factorials multiplied one by
// one: sizes whose factorials share a machine word, overflow it on the
// next factor, or do not fit one at all.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <string>
#include <vector>

#include "procedures/combinatorics/counting.h"
#include "procedures/combinatorics/factorial_product.h"
#include "runtime/py.h"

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

namespace dm {
namespace {

// m · a! · b! == (a + b)! judged for the binomial coefficient itself, its
// neighbours and its negation, where the sides fit 128 bits, where m fits a
// machine word and the sides do not, and where m does not fit one.
TEST(FactorialRelation, HoldsForTheBinomialCoefficientOnly) {
    const int64_t rows[][2] = {{0, 0}, {1, 0}, {0, 7}, {3, 7}, {20, 20}, {16, 17}, {33, 33}, {64, 2},
                               {2, 64}, {30, 34}, {64, 64}, {65, 1}, {1, 65}, {100, 50}, {500, 500}};
    for (const auto& row : rows) {
        mpz_class c;
        mpz_bin_uiui(c.get_mpz_t(), static_cast<unsigned long>(row[0] + row[1]), static_cast<unsigned long>(row[0]));
        const auto value = [](const mpz_class& v) {
            return v.fits_slong_p() ? ze::PyValue::small_int(v.get_si()) : ze::py_int_from_big(ze::BigInt(v));
        };
        const std::string what = std::to_string(row[0]) + ", " + std::to_string(row[1]);
        EXPECT_TRUE(counting::factorial_relation(value(c), row[0], row[1])) << what;
        EXPECT_FALSE(counting::factorial_relation(value(c + 1), row[0], row[1])) << what;
        EXPECT_FALSE(counting::factorial_relation(value(c - 1), row[0], row[1])) << what;
        EXPECT_FALSE(counting::factorial_relation(value(-c), row[0], row[1])) << what;
    }
}

}  // namespace
}  // namespace dm
