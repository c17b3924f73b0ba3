// Square roots modulo a prime: worked values, refusals, Tonelli-Shanks
// itself, the check, and 2,000 random cases against sympy's sqrt_mod
// (fixture).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "framework/diagnostics.h"
#include "framework/dispatch.h"
#include "procedures/number_theory/quadratic_residues.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::PyValue;

// The size limit for both a and p: kE15 + 1 is refused for either. kE15 - 11 is the largest prime
// below it.
constexpr int64_t kE15 = 1000000000000000;
constexpr int64_t kNtt = 998244353;  // 119 * 2^23 + 1: Tonelli-Shanks runs its longest loop

// Negative and large a are reduced mod p first: -10 becomes 3 mod 13, and 4^2 = 16 = 3. Roots come
// in ascending pairs r and p - r, such as 6 and 7 for 10 mod 13, but collapse to one when a = 0
// mod p or p = 2. A non-residue is a solved case with an empty list and a null smallest, not an
// error.
TEST(SqrtMod, KnownRoots) {
    const struct {
        int64_t a, p;
        const char* rows;
    } rows[] = {
        {10, 13, "roots=[6,7] count=2 smallest=6"},
        {2, 7, "roots=[3,4] count=2 smallest=3"},
        {3, 7, "roots=[] count=0 smallest=null"},
        {0, 13, "roots=[0] count=1 smallest=0"},
        {26, 13, "roots=[0] count=1 smallest=0"},
        {0, 2, "roots=[0] count=1 smallest=0"},
        {-7, 2, "roots=[1] count=1 smallest=1"},
        {-1, 5, "roots=[2,3] count=2 smallest=2"},
        {-10, 13, "roots=[4,9] count=2 smallest=4"},
        {2, 17, "roots=[6,11] count=2 smallest=6"},
        {5, 41, "roots=[13,28] count=2 smallest=13"},
        {2, kNtt, "roots=[116195171,882049182] count=2 smallest=116195171"},
        {3, kNtt, "roots=[] count=0 smallest=null"},
        {5, kE15 - 11, "roots=[81191402956538,918808597043451] count=2 smallest=81191402956538"},
        {2, kE15 - 11, "roots=[] count=0 smallest=null"},
        {-kE15, kE15 - 11, "roots=[] count=0 smallest=null"},
        {1, 3, "roots=[1,2] count=2 smallest=1"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("sqrt_mod", {{"a", row.a}, {"p", row.p}});
        EXPECT_EQ(rows_text(r), row.rows) << row.a << " mod " << row.p;
        // The check must also accept the rows without roots, not only those where a root can be
        // squared.
        EXPECT_EQ(r.rows.residual, 0.0) << row.a << " mod " << row.p;
    }
}

// Pins the order of the refusals. With a = -(10^15 + 1) and p = 15 both inputs are bad and the
// size of a is reported, so sizes are judged before primality; p = 1 gets the lower bound message,
// not the one about primes. 4 mod 15 is refused although 2 is a root.
TEST(SqrtMod, RefusesInputsInOrder) {
    const struct {
        int64_t a, p;
        const char* message;
    } rows[] = {
        {4, 15, "p must be prime"},
        {4, 1, "p must be at least 2"},
        {4, 0, "p must be at least 2"},
        {4, -3, "p must be at least 2"},
        {4, kE15 + 1, "p must be at most 1000000000000000 in size"},
        {kE15 + 1, 7, "a must be at most 1000000000000000 in size"},
        {-(kE15 + 1), 15, "a must be at most 1000000000000000 in size"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(rows_text(hook("sqrt_mod", {{"a", row.a}, {"p", row.p}})), std::string("error: ") + row.message)
            << row.a << " mod " << row.p;
    EXPECT_EQ(solve_json("sqrt_mod", R"({"a": 4, "p": 15})").outcome, "INVALID_INPUT");
    // The limit is inclusive on the negative side too. Here 10^15 = 12 mod 13, so a reduces to 1,
    // which has the roots 1 and 12.
    EXPECT_EQ(solve_json("sqrt_mod", R"({"a": -1000000000000000, "p": 13})").outcome, "SOLVED");
}

// Which root Tonelli-Shanks returns, and the non-residue it starts from.
TEST(SqrtMod, TonelliShanksRootAndNonResidue) {
    // The root is returned as the algorithm finds it, not as the smaller of the pair: 7 for 10 mod
    // 13, but 6 for 2 mod 17. Every p here is 1 mod 4, where the shortcut a^((p+1)/4) has no whole
    // exponent. For 97 the non-residue is 5, as 2, 3 and 4 are all squares.
    const struct {
        uint64_t a, p, root, z;
    } rows[] = {
        {10, 13, 7, 2}, {2, 17, 6, 3}, {5, 41, 28, 3}, {2, 113, 62, 3}, {3, 97, 87, 5},
    };
    for (const auto& row : rows) {
        const ze::PyResultOf<uint64_t> r = sqrt_mod_prime_u64(row.a, row.p);
        ASSERT_TRUE(r.ok()) << row.a << " mod " << row.p;
        EXPECT_EQ(r.value(), row.root) << row.a << " mod " << row.p;
        StepMeter meter;
        EXPECT_EQ(smallest_non_residue_u64(row.p, meter).value(), row.z) << row.p;
    }
    // Both residues mod 2 are squares, so there is no non-residue to start from and p = 2 needs an
    // answer of its own.
    EXPECT_EQ(sqrt_mod_prime_u64(1, 2).value(), 1u);
}

// Outside its contract Tonelli-Shanks would loop without end or shift by a
// negative count; it refuses instead.
TEST(SqrtMod, TonelliShanksRefusesOutsideItsContract) {
    const struct {
        uint64_t a, p;
    } rows[] = {
        {3, 7},      // a non-residue
        {0, 13},     // a = 0
        {26, 13},    // a multiple of p
        {4, 15},     // no prime
        {4, 9},      // no prime, yet 4 is a square
        {1, 1},
        {2, 8},
        {2, 3215031751},  // a strong pseudoprime, not a prime
    };
    // A row passes with a refusal or with a true root. 3 mod 7 and 2 mod 8 have no root at all, so
    // there only a refusal can pass.
    for (const auto& row : rows) {
        const ze::PyResultOf<uint64_t> r = sqrt_mod_prime_u64(row.a, row.p);
        if (r.ok()) {
            // For a composite modulus an answer may exist; then it must be a root.
            EXPECT_EQ(static_cast<unsigned __int128>(r.value()) * r.value() % row.p, row.a % row.p) << row.a << " mod " << row.p;
        } else {
            EXPECT_EQ(r.error().kind, ze::PyErrorKind::Other) << row.a << " mod " << row.p;
        }
    }
    // For p = 9 the exponent (p - 1) / 2 is 4, and z^4 = 8 would need an element of order 8, while
    // orders mod 9 divide 6. The search must therefore give up with an error by itself.
    StepMeter meter;
    EXPECT_FALSE(smallest_non_residue_u64(9, meter).ok());  // 2^4 = 7 mod 9: no z ever gives 8
}

// Roots and smallest are PyValue so that a row can pass null or a float root.
PyValue outputs(PyValue roots, int64_t count, PyValue smallest) {
    return outputs_dict({{"roots", roots}, {"count", PyValue::small_int(count)}, {"smallest", smallest}});
}

// The wrong rows are mostly consistent in themselves, so that one rule decides: the list 7, 6 has
// smallest 7, its first entry, and fails on order; the lone root 6 has count 1 and fails because 7
// is missing. Without roots, smallest must be null and 0 is refused.
TEST(SqrtMod, CheckJudgesOutputs) {
    const CheckFn check = find_procedure_spec("sqrt_mod")->check;
    const struct {
        int64_t a, p;
        PyValue out;
        double residual;
    } rows[] = {
        {10, 13, outputs(int_list({6, 7}), 2, i(6)), 0.0},
        {10, 13, outputs(int_list({7, 6}), 2, i(7)), 1.0},   // out of order
        {10, 13, outputs(int_list({6, 7}), 1, i(6)), 1.0},   // count 1 beside two roots
        {10, 13, outputs(int_list({6, 7}), 2, i(7)), 1.0},   // smallest 7
        {10, 13, outputs(int_list({6}), 1, i(6)), 1.0},      // a root missing
        {10, 13, outputs(int_list({6, 6}), 2, i(6)), 1.0},   // repeated
        {10, 13, outputs(int_list({6, 20}), 2, i(6)), 1.0},  // 20 = 7 mod 13, but not below p
        {3, 7, outputs(int_list({}), 0, PyValue::none()), 0.0},
        {3, 7, outputs(int_list({}), 0, i(0)), 1.0},
        {26, 13, outputs(int_list({0}), 1, i(0)), 0.0},
        {5, 2, outputs(int_list({1}), 1, i(1)), 0.0},
        {10, 13, outputs(ze::py_list_from_vec({PyValue(6.0), i(7)}), 2, PyValue(6.0)), 1.0},  // a float root
    };
    for (const auto& row : rows) {
        const PyValue in = outputs_dict({{"a", i(row.a)}, {"p", i(row.p)}});
        const ze::PyResult r = check_residual(check, in, row.out);
        ASSERT_TRUE(r.ok()) << row.a << " mod " << row.p;
        EXPECT_EQ(r.value().as_float(), row.residual) << row.a << " mod " << row.p;
    }
}

// The same a and p solve in KnownRoots, so only the limit of 20 steps can end this run. It has to
// surface as an internal error, not as a fault of the input.
TEST(SqrtMod, TheWorkLimitEndsAsAnInternalError) {
    const LimitedSolve s = solve_json_with_work_limit("sqrt_mod", R"({"a": 2, "p": 998244353})", 20);
    EXPECT_EQ(s.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(s.stderr_text, "internal error: Unsupported(\"work limit\")\n");
}

// The fixture holds a seed, a count, and per case an offset and the smallest root, or "-" for
// none. The inputs a and p are not stored but redrawn from the seed, so a change to RandomCases or
// draw_sqrt_mod_case would pair the stored answers with other inputs.
TEST(SqrtMod, AgreesWithSympyOnRandomCases) {
    std::ifstream in(fixture_path("sqrt_mod_random.txt"));
    ASSERT_TRUE(in) << "missing fixture";
    uint64_t seed = 0;
    int count = 0;
    in >> seed >> count;
    RandomCases rng(seed);
    for (int k = 0; k < count; ++k) {
        int64_t offset = 0;
        std::string smallest;
        ASSERT_TRUE(in >> offset >> smallest) << "case " << k;
        // Draws exactly once per case and in file order, since the generator's state carries over
        // to the next case.
        const TwoInputs c = draw_sqrt_mod_case(rng, offset);
        const int64_t a = c.a, p = c.m;
        std::string expected = "roots=[] count=0 smallest=null";
        if (smallest != "-") {
            const int64_t s = std::stoll(smallest);
            // Only the smaller root s is stored; the other is p - s, so 6 mod 13 gives 7. For s =
            // 0 that would be p, which is 0 again, and for p = 2 it would repeat 1, so both cases
            // expect a single root.
            expected = s == 0 || p == 2 ? "roots=[" + smallest + "] count=1 smallest=" + smallest
                                        : "roots=[" + smallest + "," + std::to_string(p - s) + "] count=2 smallest=" + smallest;
        }
        const ze::ProcedureResult r = hook("sqrt_mod", {{"a", a}, {"p", p}});
        ASSERT_EQ(rows_text(r), expected) << "case " << k << ": " << a << " mod " << p;
        ASSERT_EQ(r.rows.residual, 0.0) << "case " << k;
    }
}

}  // namespace
}  // namespace dm
