// Continued fractions of rationals and of square roots: worked values,
// refusals, last convergents, the checks on wrong outputs, the work limit,
// the longest periods below 10^12, and 2,000 random cases each against
// PARI/GP's contfrac and sympy's continued_fraction_periodic (fixtures).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <random>
#include <vector>

#include "euclid2_draws.h"
#include "procedures/number_theory/continued_fractions.h"
#include "runtime/pyfmt.h"

namespace dm {
namespace {

using ze::PyValue;

// Tests two procedures, cf_rational and cf_sqrt, from worked tables up to thousands of stored
// answers. The random tests draw their inputs again from the fixture's seed and compare the hook's
// rows as text. Between them stand tests of the arithmetic the square-root check leans on:
// convergents by recurrence, by splitting and from half a palindrome must agree exactly. The
// remaining tests feed the checks wrong outputs, cut the work short, and solve the longest
// periods.
ze::ProcedureResult cf_of(int64_t p, int64_t q) { return hook("cf_rational", {{"numerator", p}, {"denominator", q}}); }

// The first term is a floor, so negatives round down: -415/93 starts with -5, leaving 50/93, which
// gives 1, 1, 6, 7. Where both arguments are bad, as in 10^15 + 1 over 0, the numerator is the one
// reported, so the order of the refusals is pinned as well.
TEST(CfRational, KnownValuesAndRefusals) {
    const struct {
        int64_t p, q;
        const char* rows;
    } rows[] = {
        {415, 93, "terms=[4,2,6,7] length=4"},
        {355, 113, "terms=[3,7,16] length=3"},
        {416, 93, "terms=[4,2,8,1,4] length=5"},
        {356, 113, "terms=[3,6,1,1,1,5] length=6"},
        {355, 114, "terms=[3,8,1,3,3] length=5"},
        {7, 1, "terms=[7] length=1"},
        {-1, 1, "terms=[-1] length=1"},
        {0, 5, "terms=[0] length=1"},
        {9, 9, "terms=[1] length=1"},
        {-415, 93, "terms=[-5,1,1,6,7] length=5"},
        {-1, 2, "terms=[-1,2] length=2"},
        {1, 2, "terms=[0,2] length=2"},
        {1, kLimit, "terms=[0,1000000000000000] length=2"},
        {kLimit, 1, "terms=[1000000000000000] length=1"},
        {-kLimit, kLimit, "terms=[-1] length=1"},
        {6, 4, "terms=[1,2] length=2"},
        {5, 0, "error: denominator must be at least 1"},
        {5, -3, "error: denominator must be at least 1"},
        {5, kLimit + 1, "error: denominator must be at most 1000000000000000 in size"},
        {kLimit + 1, 0, "error: numerator must be at most 1000000000000000 in size"},
        {-kLimit - 1, 3, "error: numerator must be at most 1000000000000000 in size"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = cf_of(row.p, row.q);
        EXPECT_EQ(rows_text(r), row.rows) << row.p << "/" << row.q;
        // A refusal has no outputs to judge, so the residual is read for a Rows result alone.
        if (r.kind == ze::ProcedureResult::Kind::Rows) { EXPECT_EQ(r.rows.residual, 0.0) << row.p << "/" << row.q; }
    }
    // Through the solver the same bad input is stopped with its own outcome and wording, which
    // names the field and the value received, unlike the hook's message.
    const ze::Outcome o = solve_json("cf_rational", R"({"numerator": 5, "denominator": 0})");
    EXPECT_EQ(o.outcome, "INVALID_INPUT");
    EXPECT_NE(o.message.find("denominator: must be at least 1, got 0"), std::string::npos) << o.message;
}

// Each rational has two expansions, since a last term 7 can be written 6, 1; the check takes the
// one whose last term is not 1. The other rows break one thing each: the length, a term's value, a
// zero term, an empty list, a float or bool among the terms, or no list at all.
TEST(CfRational, CheckJudgesOutputs) {
    const PyValue in = outputs_dict({{"numerator", i(415)}, {"denominator", i(93)}});
    const struct {
        PyValue terms, length;
        double residual;
    } rows[] = {
        {int_list({4, 2, 6, 7}), i(4), 0.0},
        {int_list({4, 2, 6, 6, 1}), i(5), 1.0},  // the same value, but the last term is 1
        {int_list({4, 2, 6, 7}), i(5), 1.0},
        {int_list({4, 2, 6, 8}), i(4), 1.0},
        {int_list({4, 2, 0, 7}), i(4), 1.0},
        {int_list({}), i(0), 1.0},
        {ze::py_list_from_vec({i(4), i(2), i(6), PyValue(7.0)}), i(4), 1.0},
        {ze::py_list_from_vec({i(4), i(2), i(6), PyValue::boolean(true)}), i(4), 1.0},
        {i(4), i(1), 1.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(residual_of("cf_rational", in, outputs_dict({{"terms", row.terms}, {"length", row.length}})),
                  row.residual)
            << ze::py_repr(row.terms);
    // An unreduced fraction agrees with the terms of its reduced form.
    EXPECT_EQ(residual_of("cf_rational", outputs_dict({{"numerator", i(6)}, {"denominator", i(4)}}),
                          outputs_dict({{"terms", int_list({1, 2})}, {"length", i(2)}})),
              0.0);
    // A negative value passes with a negative first term and positive terms after it.
    EXPECT_EQ(residual_of("cf_rational", outputs_dict({{"numerator", i(-415)}, {"denominator", i(93)}}),
                          outputs_dict({{"terms", int_list({-5, 1, 1, 6, 7})}, {"length", i(5)}})),
              0.0);
}

TEST(CfRational, AgreesWithPariOnRandomCases) {
    const EuclidFixture f = read_euclid_fixture("cf_rational");
    ASSERT_GE(f.answers.size(), 2000u);
    // The fixture holds answers and a seed, not the inputs. Drawing once per answer, in order,
    // keeps case k matched to answer k; an extra or skipped draw would shift the cases after it.
    RandomCases rng(f.seed);
    for (std::size_t k = 0; k < f.answers.size(); ++k) {
        const auto [p, q] = draw_cf_rational(rng);
        const std::string& answer = f.answers[k];
        std::string expected = expected_text(answer);
        // A leading '!' marks a refusal, whose text comes from expected_text. Other answers are
        // bare comma-separated terms, so the length is the commas plus one: 4,2,6,7 has three
        // commas and four terms.
        if (answer[0] != '!') {
            const auto length = std::count(answer.begin(), answer.end(), ',') + 1;
            expected = "terms=[" + answer + "] length=" + std::to_string(length);
        }
        const ze::ProcedureResult r = cf_of(p, q);
        // Stops at the first mismatch, as a wrong draw would otherwise report nearly every later
        // case.
        ASSERT_EQ(rows_text(r), expected) << "case " << k << ": " << p << "/" << q;
        if (r.kind == ze::ProcedureResult::Kind::Rows) { ASSERT_EQ(r.rows.residual, 0.0) << "case " << k; }
    }
}

// The period ends in 2·a0, as in 8 for √23 with a0 = 4. The two large cases sit beside squares:
// 999998000002 is 999999² + 1, giving the one-term period 2·999999, and 999999999999 is 10^6² - 1,
// giving [1, 1999998]. The bound 10^12 is itself in range and is refused for being a square; 10^12
// + 1 is refused for its size.
TEST(CfSqrt, KnownValuesAndRefusals) {
    const struct {
        int64_t d;
        const char* rows;
    } rows[] = {
        {2, "a0=1 period=[2] period_length=1"},
        {3, "a0=1 period=[1,2] period_length=2"},
        {23, "a0=4 period=[1,3,1,8] period_length=4"},
        {14, "a0=3 period=[1,2,1,6] period_length=4"},
        {24, "a0=4 period=[1,8] period_length=2"},
        {15, "a0=3 period=[1,6] period_length=2"},
        {13, "a0=3 period=[1,1,1,1,6] period_length=5"},
        {61, "a0=7 period=[1,4,3,1,2,2,1,3,4,1,14] period_length=11"},
        {999999999999, "a0=999999 period=[1,1999998] period_length=2"},
        {999998000002, "a0=999999 period=[1999998] period_length=1"},
        {16, "error: d must not be a perfect square (its square root is an integer)"},
        {1000000000000, "error: d must not be a perfect square (its square root is an integer)"},
        {1000000000001, "error: d must be at most 1000000000000 in size"},
        {1, "error: d must be at least 2"},
        {0, "error: d must be at least 2"},
        {-7, "error: d must be at least 2"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("cf_sqrt", {{"d", row.d}});
        EXPECT_EQ(rows_text(r), row.rows) << row.d;
        if (r.kind == ze::ProcedureResult::Kind::Rows) { EXPECT_EQ(r.rows.residual, 0.0) << row.d; }
    }
    const ze::Outcome o = solve_json("cf_sqrt", R"({"d": 1000000000001})");
    EXPECT_EQ(o.outcome, "INVALID_INPUT");
    EXPECT_NE(o.message.find("d: must be at most 1000000000000, got 1000000000001"), std::string::npos) << o.message;
}

// Two independent routes to the last convergent are held together: cf_convergent on a runtime list
// and convergent_split on machine integers. For {4, 1, 3, 1} the convergents run 4/1, 5/1, 19/4,
// 24/5, and the last is the answer.
TEST(CfSqrt, LastConvergents) {
    const struct {
        std::vector<int64_t> terms;
        const char* pair;
    } rows[] = {
        {{4, 1, 3, 1}, "(24, 5)"},
        {{3, 7, 16}, "(355, 113)"},
        {{5}, "(5, 1)"},
        {{-5, 1, 1, 6, 7}, "(-415, 93)"},
    };
    for (const auto& row : rows) {
        std::vector<PyValue> items;
        for (const int64_t t : row.terms) items.push_back(i(t));
        const ze::PyResult pair = cf_convergent(ze::py_list_from_vec(items));
        ASSERT_TRUE(pair.ok());
        EXPECT_EQ(ze::py_repr(pair.value()), row.pair);
        const ze::PyResultOf<Convergent> split = convergent_split(row.terms);
        ASSERT_TRUE(split.ok());
        EXPECT_EQ("(" + split.value().p.get_str() + ", " + split.value().q.get_str() + ")", row.pair);
    }
    // An empty list has no convergent, so both routes return an error rather than a pair.
    EXPECT_FALSE(cf_convergent(ze::py_list_from_vec({})).ok());
    EXPECT_FALSE(convergent_split({}).ok());
    // Splitting agrees with the recurrence across run boundaries, on a period
    // long enough to pass 64 bits many times over.
    std::vector<int64_t> terms{7};
    std::vector<PyValue> items{i(7)};
    for (int k = 0; k < 1000; ++k) {
        // Fixed pseudo-random terms between 1 and 97, stored in both forms so that the two routes
        // see the same numbers.
        terms.push_back(1 + (k * 7919) % 97);
        items.push_back(i(terms.back()));
    }
    // The lengths step across 32 and 64 by one; 1001 is the whole list, 7 and the thousand terms
    // after it.
    for (const std::size_t n : {2u, 31u, 32u, 33u, 64u, 65u, 1001u}) {
        const ze::PyValue pair =
            cf_convergent(ze::py_list_from_vec(std::vector<PyValue>(items.begin(), items.begin() + n))).value();
        const Convergent c = convergent_split(std::span<const int64_t>(terms).first(n)).value();
        EXPECT_EQ(ze::py_str(pair.as_tuple().items[0]), c.p.get_str()) << n;
        EXPECT_EQ(ze::py_str(pair.as_tuple().items[1]), c.q.get_str()) << n;
    }
    // Terms of any machine size and sign (a wrong output may hold them): the
    // 128-bit runs close wherever a product would overflow, at every step.
    std::mt19937_64 rng(11);
    const int64_t extremes[] = {INT64_MIN, INT64_MAX, -1, 0, 1, int64_t{1} << 62, -(int64_t{1} << 40), 3};
    for (int round = 0; round < 40; ++round) {
        std::vector<int64_t> mixed;
        std::vector<PyValue> mixed_items;
        // At least one term in a round, since an empty list is an error.
        for (int k = 0, n = 1 + static_cast<int>(rng() % 60); k < n; ++k) {
            const uint64_t pick = rng() % 4;
            // A quarter of the draws come from the extremes and a quarter are random words shifted
            // right by 0 to 62 bits, which keeps the sign and varies the size. The rest lie
            // between 1 and 2,000,000, the range of real terms: below d = 10^12 the largest is
            // 2·999999.
            const int64_t t = pick == 0   ? extremes[rng() % std::size(extremes)]
                              : pick == 1 ? static_cast<int64_t>(rng()) >> (rng() % 63)
                                          : 1 + static_cast<int64_t>(rng() % 2000000);
            mixed.push_back(t);
            mixed_items.push_back(i(t));
        }
        const ze::PyValue pair = cf_convergent(ze::py_list_from_vec(mixed_items)).value();
        const Convergent c = convergent_split(mixed).value();
        EXPECT_EQ(ze::py_str(pair.as_tuple().items[0]), c.p.get_str()) << round;
        EXPECT_EQ(ze::py_str(pair.as_tuple().items[1]), c.q.get_str()) << round;
    }
}

// The convergent of [t0] + a palindrome from half of it, against the whole
// product: even and odd lengths, empty, one term, runs past 128 bits and
// terms of every size up to 2·10^6; both charge the same steps.
TEST(CfSqrt, PalindromeConvergentIsTheWholeProduct) {
    std::mt19937_64 rng(47);
    // Lengths 0 to 5 cover the ends of the halving, where the middle may be missing, single or a
    // pair; the longer ones come in even and odd neighbours.
    for (std::size_t len : {0u, 1u, 2u, 3u, 4u, 5u, 60u, 61u, 127u, 128u, 999u, 4000u, 4001u}) {
        for (const int64_t top : {int64_t{3}, int64_t{2000000}}) {
            std::vector<int64_t> w(len);
            // Writes both ends at once. For length 5 the indices 0, 1, 2 fill 4, 3 and the middle;
            // rounding up is what fills that middle term. The index hides the helper i() inside
            // this loop.
            for (std::size_t i = 0; i < (len + 1) / 2; ++i)
                w[i] = w[len - 1 - i] = 1 + static_cast<int64_t>(rng() % static_cast<uint64_t>(top));
            const int64_t t0 = 1 + static_cast<int64_t>(rng() % 1000000);
            std::vector<int64_t> terms{t0};
            terms.insert(terms.end(), w.begin(), w.end());
            // The step counter keeps running through the whole test, so costs are compared as
            // differences taken around each call.
            uint64_t before = ze::work_budget().steps;
            const Convergent whole = convergent_split(terms).value();
            const uint64_t whole_steps = ze::work_budget().steps - before;
            before = ze::work_budget().steps;
            const Convergent half = convergent_of_palindrome(t0, w).value();
            // The half route must charge as much as the full product, so that a work limit counts
            // the same for either.
            EXPECT_EQ(ze::work_budget().steps - before, whole_steps) << len;
            EXPECT_EQ(half.p, whole.p) << len << " " << top;
            EXPECT_EQ(half.q, whole.q) << len << " " << top;
            // Given by its first half (and middle term) alone.
            const std::span<const int64_t> front = std::span<const int64_t>(w).first((len + 1) / 2);
            before = ze::work_budget().steps;
            // The full length must be passed along with the front, because a front of 2 terms
            // could stand for a palindrome of 3 or of 4.
            const Convergent from_front = convergent_of_palindrome(t0, front, len).value();
            EXPECT_EQ(ze::work_budget().steps - before, whole_steps) << len;
            EXPECT_EQ(from_front.p, whole.p) << len << " " << top;
            EXPECT_EQ(from_front.q, whole.q) << len << " " << top;
            // With length 0 there is no term to drop, and front.size() - 1 would wrap around.
            if (len > 0) {
                // A front one term too short for the stated length must be an Index error, not a
                // convergent of fewer terms.
                const ze::PyResultOf<Convergent> short_front = convergent_of_palindrome(t0, front.first(front.size() - 1), len);
                ASSERT_FALSE(short_front.ok()) << len;
                EXPECT_EQ(short_front.error().kind, ze::PyErrorKind::Index) << len;
            }
        }
    }
}

// Runs long enough to be multiplied out on several threads give the
// convergent of the plain recurrence h = c·h + h_prev; so do palindromes
// around them, and p² − d·q² is the value formed directly.
TEST(CfSqrt, LongRunsOnSeveralThreadsMatchTheRecurrence) {
    // Small terms keep the recurrence, quadratic in the length, quick.
    std::mt19937_64 rng(4747);
    // One below 2^16, 2^16 itself, and one above twice that, so that uneven splits are tried too.
    for (const std::size_t len : {std::size_t{65535}, std::size_t{65536}, std::size_t{131073}}) {
        std::vector<int64_t> terms(len);
        for (int64_t& t : terms) t = 1 + static_cast<int64_t>(rng() % 3);
        // The seeds 1, 0 stand for the convergent before the first, and t0, 1 for the first; the
        // next step then gives t1·t0 + 1 over t1.
        ze::BigInt h_prev = 1, h = terms[0], k_prev = 0, k = 1;
        for (std::size_t i = 1; i < len; ++i) {
            // The new value is formed before h is moved into h_prev, as it needs both old ones;
            // the same order holds for k.
            ze::BigInt next = terms[i] * h + h_prev;
            h_prev = std::move(h);
            h = std::move(next);
            next = terms[i] * k + k_prev;
            k_prev = std::move(k);
            k = std::move(next);
        }
        const Convergent split = convergent_split(terms).value();
        EXPECT_EQ(split.p, h) << len;
        EXPECT_EQ(split.q, k) << len;

        // [t0] + w with w = the run after t0 and its mirror image.
        std::vector<int64_t> w(terms.begin() + 1, terms.end());
        // Stopping one short of rend() leaves t0 out of the mirror. Terms t0, a, b give w = a, b,
        // b, a, so w is an even palindrome of 2·(len - 1) terms.
        w.insert(w.end(), terms.rbegin(), terms.rend() - 1);
        std::vector<int64_t> whole{terms[0]};
        whole.insert(whole.end(), w.begin(), w.end());
        const Convergent half = convergent_of_palindrome(terms[0], w).value();
        const Convergent plain = convergent_split(whole).value();
        EXPECT_EQ(half.p, plain.p) << len;
        EXPECT_EQ(half.q, plain.q) << len;

        // The identity holds for whatever p and q are given. These terms are random and not the
        // expansion of √d, so the value need not be 1 or -1, and a shortcut that assumed so would
        // fail here.
        const ze::BigInt d = 999999989179;
        EXPECT_EQ(pell_value(half, d), ze::BigInt(half.p * half.p - d * half.q * half.q)) << len;
    }
}

TEST(CfSqrt, CheckJudgesOutputs) {
    // Outputs are taken as PyValue so that a row can hold a float or a number where a list
    // belongs.
    const auto residual = [](int64_t d, PyValue a0, PyValue period, PyValue length) {
        return residual_of("cf_sqrt", outputs_dict({{"d", i(d)}}),
                           outputs_dict({{"a0", a0}, {"period", period}, {"period_length", length}}));
    };
    // A right period of length L, with its last term left off, gives a convergent with p² - d·q² =
    // (-1)^L. Here 1² - 2·1² = -1 for L = 1; √23 gives 24/5 and 576 - 575 = 1 for L = 4; √61 gives
    // 29718/3805 and -1 for L = 11.
    EXPECT_EQ(residual(2, i(1), int_list({2}), i(1)), 0.0);  // an empty palindrome, convergent (1, 1)
    EXPECT_EQ(residual(23, i(4), int_list({1, 3, 1, 8}), i(4)), 0.0);
    EXPECT_EQ(residual(61, i(7), int_list({1, 4, 3, 1, 2, 2, 1, 3, 4, 1, 14}), i(11)), 0.0);
    // The doubled period shows why the equation is not enough: its convergent is 1151/240, and
    // 1151² - 23·240² = 1 has the right sign for length 8. The check must also see that the period
    // is the shortest one.
    const struct {
        int64_t d;
        PyValue a0, period, length;
    } wrong[] = {
        {23, i(4), int_list({1, 3, 1, 7}), i(4)},           // not ending in 2·a0
        {23, i(4), int_list({1, 3, 2, 8}), i(4)},           // not a palindrome
        {23, i(4), int_list({3, 1, 1, 8}), i(4)},           // not a palindrome
        {23, i(5), int_list({1, 3, 1, 10}), i(4)},          // a0 not ⌊√23⌋
        {23, i(4), int_list({1, 3, 1, 8}), i(3)},           // wrong length
        {23, i(4), int_list({8}), i(1)},                    // closes too early: 4² − 23 ≠ −1
        // Two periods: a palindrome whose convergent solves p² − 23q² = 1 too,
        // but the period closes at the first 8.
        {23, i(4), int_list({1, 3, 1, 8, 1, 3, 1, 8}), i(8)},
        {23, i(4), int_list({}), i(0)},
        {23, PyValue(4.0), int_list({1, 3, 1, 8}), i(4)},
        {23, i(4), ze::py_list_from_vec({i(1), PyValue(3.0), i(1), i(8)}), i(4)},
        {23, i(4), i(8), i(1)},
        {2, i(1), int_list({1, 2}), i(2)},  // 1² − 2·1² = −1, not (−1)²
    };
    for (const auto& row : wrong)
        EXPECT_EQ(residual(row.d, row.a0, row.period, row.length), 1.0)
            << row.d << " " << ze::py_repr(row.a0) << " " << ze::py_repr(row.period) << " " << ze::py_repr(row.length);
}

// The period of √61 has 11 terms, and 10 steps do not carry the solve through.
TEST(CfSqrt, UnderAWorkLimit) {
    const LimitedSolve s = solve_json_with_work_limit("cf_sqrt", R"({"d": 61})", 10);
    EXPECT_EQ(s.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(s.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    const LimitedFinish f = finish_under_work_limit("cf_sqrt", {{"d", num(61)}});
    // NaN keeps a check that could not finish apart from one that passed with 0 or failed with 1;
    // the reason goes to stderr.
    EXPECT_TRUE(std::isnan(f.residual));
    EXPECT_NE(f.stderr_text.find("check error: "), std::string::npos) << f.stderr_text;
    // The figure sampler's allowance stops the longest period in its run,
    // long before the period closes.
    const auto start = std::chrono::steady_clock::now();
    // This d has a period of 3,560,250 terms, about three times the steps allowed here.
    const LimitedSolve longest = solve_json_with_work_limit("cf_sqrt", R"({"d": 999999989179})", 1200000);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(longest.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_LT(ms, 2000.0);  // a hang guard: about 20 ms
    // A check under a spent budget ends before it builds the convergent.
    const LimitedFinish long_check = finish_under_work_limit("cf_sqrt", {{"d", num(999999999989)}});
    EXPECT_TRUE(std::isnan(long_check.residual));
}

// As with the rationals, the inputs are drawn again from the seed, one for each stored answer,
// refusals included.
TEST(CfSqrt, AgreesWithSympyOnRandomCases) {
    const EuclidFixture f = read_euclid_fixture("cf_sqrt");
    ASSERT_GE(f.answers.size(), 2000u);
    RandomCases rng(f.seed);
    for (std::size_t k = 0; k < f.answers.size(); ++k) {
        const int64_t d = draw_cf_sqrt(rng);
        const std::string& answer = f.answers[k];
        const ze::ProcedureResult r = hook("cf_sqrt", {{"d", d}});
        if (answer[0] == '!') {
            ASSERT_EQ(rows_text(r), expected_text(answer)) << "case " << k << ": " << d;
            continue;
        }
        // An answer has three words: a0, the period length, and the period or its digest. The
        // order differs from the rows, where the period comes second.
        const std::vector<std::string> w = words(answer);
        ASSERT_EQ(w.size(), 3u) << answer;
        ASSERT_EQ(r.kind, ze::ProcedureResult::Kind::Rows) << "case " << k << ": " << d << " " << rows_text(r);
        EXPECT_EQ(row_value(r, "a0"), w[0]) << "case " << k << ": " << d;
        EXPECT_EQ(row_value(r, "period_length"), w[1]) << "case " << k << ": " << d;
        const std::string period = row_value(r, "period");
        // Takes off the square brackets, so that the text compared or hashed is the bare
        // comma-separated terms the fixture uses.
        const std::string terms = period.substr(1, period.size() - 2);
        // A leading '#' marks a period stored as the hash of its text instead of the terms
        // themselves; the length in the second word is still compared directly.
        if (w[2][0] == '#') EXPECT_EQ("#" + std::to_string(fnv1a(terms)), w[2]) << "case " << k << ": " << d;
        else EXPECT_EQ(terms, w[2]) << "case " << k << ": " << d;
        ASSERT_EQ(r.rows.residual, 0.0) << "case " << k << ": " << d;
    }
}

// The longest periods below 10^12 answer SOLVED with residual 0: their last
// convergents (1.9 and 6.1 million bits) pass the runtime's integer limit,
// so the check builds them outside it. Hang guards only: make bench
// (Euclid2/cf_sqrt_*) measures these solves.
TEST(CfSqrtScale, LongestPeriodsSolve) {
    // Periods of millions of terms are pinned by length and by a digest of their text. A change in
    // how the list is written, such as a space after the commas, would change the digest too.
    const struct {
        int64_t d;
        const char* length;
        uint64_t digest;
    } rows[] = {
        {999999999989, "1103497", 2002403174304693837ull},
        {999999999877, "1406905", 15161847032504313383ull},
        {999999989179, "3560250", 1837928978640390859ull},
    };
    for (const auto& row : rows) {
        const auto start = std::chrono::steady_clock::now();
        const ze::Outcome o = solve_json("cf_sqrt", R"({"d": )" + std::to_string(row.d) + "}");
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ASSERT_EQ(o.outcome, "SOLVED") << row.d << ": " << o.message;
        ASSERT_EQ(o.values.size(), 3u);
        // All three d lie between 999999² = 999998000001 and 10^12, so they share this a0. The
        // values come in the order a0, period, period_length.
        EXPECT_EQ(ze::json::write(o.values[0].value), "999999");
        EXPECT_EQ(ze::json::write(o.values[2].value), row.length);
        const std::string period = ze::json::write(o.values[1].value);
        // The view drops the brackets without copying a text of millions of characters; it points
        // into period, which must outlive it.
        EXPECT_EQ(fnv1a(std::string_view(period).substr(1, period.size() - 2)), row.digest) << row.d;
        EXPECT_LT(ms, 60000.0);
        std::printf("cf_sqrt(%lld): %.0f ms\n", static_cast<long long>(row.d), ms);
    }
}

}  // namespace
}  // namespace dm
