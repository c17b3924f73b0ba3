/*
 * Checks the extended gcd and the modular inverse against fixed answers, against the definition of
 * an inverse on small moduli, and by the work they charge. The tables hold decimal strings, so one
 * row format covers values past 64 bits, and they compare the text of the outcome, so a refusal is
 * checked down to its message. The step test reads the shared work budget before and after a call
 * and uses the difference.
 */
#include "helpers/modinv.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "runtime/pyfmt.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::PyResult;
using ze::PyValue;

// Expected values from Python running the same remainder sequence.
TEST(Egcd, CoefficientsOfTheRemainderSequence) {
    struct Row {
        const char* a;
        const char* b;
        const char* expected;
    };
    // Each result (g, x, y) satisfies a·x + b·y = g: for 240 and 46, 240·(−9) + 46·47 = −2160 +
    // 2162 = 2. With negative arguments g itself may be negative, as in 240·9 + (−46)·47 = −2.
    const Row rows[] = {
        {"240", "46", "(2, -9, 47)"},
        {"46", "240", "(2, 47, -9)"},
        {"0", "0", "(0, 1, 0)"},
        {"1", "1", "(1, 0, 1)"},
        {"3", "7", "(1, -2, 1)"},
        {"17", "0", "(17, 1, 0)"},
        {"0", "17", "(17, 0, 1)"},
        // Negative arguments follow floor division.
        {"-240", "46", "(2, 9, 47)"},
        {"240", "-46", "(-2, 9, 47)"},
        {"-7", "-3", "(-1, 1, -2)"},
        // At the machine limit and beyond it.
        {"4611686018427387904", "4611686018427387903", "(1, 1, -1)"},
        {"4611686018427387904", "3", "(1, 1, -1537228672809129301)"},
        {"4611686018427387847", "4611686018427387903", "(1, -741163824390115913, 741163824390115904)"},
        {"18446744073709551616", "9223372036854775815", "(1, 658812288346769701, -1317624576693539401)"},
        {"1267650600228229401496703205377", "618970019642690137449562111",
         "(1, -302083952973494454587390, 618667935689716642994974721)"},
        {"-1180591620717411303424", "12345678901234567", "(1, 2784755554203878, 266300387312892414519)"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(outcome(egcd(big(row.a), big(row.b))), row.expected) << row.a << ", " << row.b;
}

TEST(Egcd, BoolArgumentsStayAsTheRuntimeComputesThem) {
    // With b = 0 there is no division round, so the first argument comes back as the gcd with its
    // type kept: True, not 1.
    EXPECT_EQ(outcome(egcd(PyValue(true), PyValue(0))), "(True, 1, 0)");
}

TEST(InverseMod, InversesAndRefusals) {
    struct Row {
        const char* a;
        const char* m;
        const char* expected;
    };
    // Results lie in 0 .. m − 1, so modulo 1 the inverse is 0 for every a. A refusal quotes a as
    // it was passed, −6 and not its residue 3, and modulus 0 raises a division error instead of
    // the no-inverse message.
    const Row rows[] = {
        {"3", "7", "5"},
        {"-3", "7", "2"},
        {"999999999999999", "1000000000000000", "999999999999999"},
        {"0", "7", "Value: 0 has no inverse modulo 7 (gcd is 7)"},
        {"6", "9", "Value: 6 has no inverse modulo 9 (gcd is 3)"},
        {"-6", "9", "Value: -6 has no inverse modulo 9 (gcd is 3)"},
        {"5", "1", "0"},
        {"-5", "1", "0"},
        {"0", "1", "0"},
        {"12345678901234567", "4611686018427387847", "3440693857002525673"},
        {"-4611686018427387904", "4611686018427387903", "4611686018427387902"},
        {"1267650600228229401496703205377", "618970019642690137449562111", "618667935689716642994974721"},
        {"-1208925819614629174706177", "1000000000000037", "444426175282095"},
        {"1267650600228229401496703205376", "1237940039285380274899124224",
         "Value: 1267650600228229401496703205376 has no inverse modulo 1237940039285380274899124224 (gcd is "
         "1237940039285380274899124224)"},
        {"5", "0", "ZeroDivision: "},
    };
    for (const Row& row : rows)
        EXPECT_EQ(outcome(inverse_mod(big(row.a), big(row.m))), row.expected) << row.a << " mod " << row.m;
}

TEST(InverseMod, EveryUnitOfASmallModulusRoundTrips) {
    for (int64_t m = 1; m <= 60; ++m)
        for (int64_t a = -m; a <= 2 * m; ++a) {
            const PyResult r = inverse_mod(PyValue(a), PyValue(m));
            // C++ remainders take the sign of the dividend, hence the second reduction: −3 modulo
            // 7 goes to −3, then 4.
            const int64_t g = std::gcd(((a % m) + m) % m, m);
            if (g != 1) {
                ASSERT_FALSE(r.ok()) << a << " mod " << m;
                continue;
            }
            ASSERT_TRUE(r.ok()) << a << " mod " << m;
            const int64_t x = r.value().as_small_int();
            ASSERT_TRUE(x >= 0 && x < m) << a << " mod " << m;
            // The right side is 1 % m because modulo 1 the only residue is 0.
            ASSERT_EQ((((a * x) % m) + m) % m, 1 % m) << a << " mod " << m;
        }
}

// The machine path counts the steps the runtime's operators count on the
// general path, which a bool argument takes.
TEST(Egcd, MachinePathCountsTheRuntimeOperatorsSteps) {
    const auto steps = [](const PyValue& a, const PyValue& b) {
        const uint64_t before = ze::work_budget().steps;
        // EXPECT, since ASSERT returns without a value and this lambda must return a count.
        EXPECT_TRUE(egcd(a, b).ok());
        return ze::work_budget().steps - before;
    };
    for (int64_t b : {int64_t{0}, int64_t{1}, int64_t{7}, int64_t{240}, int64_t{1000003}, int64_t{1} << 40, (int64_t{1} << 62) - 57}) {
        // True equals 1 and False equals 0, so both calls divide the same numbers and only the
        // path differs; that is why one argument is always 0 or 1.
        EXPECT_EQ(steps(PyValue(1), PyValue(b)), steps(PyValue(true), PyValue(b))) << b;
        EXPECT_EQ(steps(PyValue(b), PyValue(1)), steps(PyValue(b), PyValue(true))) << b;
        EXPECT_EQ(steps(PyValue(0), PyValue(b)), steps(PyValue(false), PyValue(b))) << b;
    }
    // egcd(3, 7): quotients 0, 2, 3, so three rounds of three products and
    // three differences.
    EXPECT_EQ(steps(PyValue(3), PyValue(7)), 18u);
}

}  // namespace
}  // namespace dm
