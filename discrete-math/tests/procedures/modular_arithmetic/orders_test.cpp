// Multiplicative orders and primitive roots: worked values, refusals, the
// checks on wrong outputs, the work limit, the largest inputs, and 2,000
// random cases each against PARI/GP (fixtures).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "euclid2_draws.h"

namespace dm {
namespace {

using ze::PyValue;

// Tests two related procedures: the order of a modulo n, which is the least positive k with a^k =
// 1, and the least primitive root of a prime p, whose order is p - 1. Each goes through the same
// stages: a table by way of hook, a refusal by way of JSON, hand-made outputs for the check, a
// small work budget, and a replay of fixture cases. Both checks have to reject answers that are
// valid in part but not the least. The replays rely on the draws staying in step with the
// fixture's lines.
TEST(MultiplicativeOrder, KnownValuesAndRefusals) {
    // a is reduced first, so 8 and 15 modulo 7 behave as 1 and have order 1, and 10 behaves as 3
    // and has order 6. -kLimit modulo 999999999999999 is -1, hence order 2. A base that shares a
    // factor with n has no order, which covers 0 as well. The row with n = 0 shows that the size
    // of a is reported before a bad n.
    const struct {
        int64_t a, n;
        const char* rows;
    } rows[] = {
        {2, 7, "order=3"},
        {3, 7, "order=6"},
        {3, 100, "order=20"},
        {5, 12, "order=2"},
        {7, 15, "order=4"},
        {-1, 7, "order=2"},
        {8, 7, "order=1"},
        {10, 7, "order=6"},
        {1, 2, "order=1"},
        {-7, 2, "order=1"},
        {15, 7, "order=1"},
        {2, 999999999994883, "order=999999999994882"},
        {-kLimit, 999999999999999, "order=2"},
        {kLimit - 1, kLimit, "order=2"},
        {4, 10, "error: a and n must be coprime"},
        {2, 8, "error: a and n must be coprime"},
        {4, 100, "error: a and n must be coprime"},
        {0, 7, "error: a and n must be coprime"},
        {3, 1, "error: n must be at least 2"},
        {kLimit + 1, 0, "error: a must be at most 1000000000000000 in size"},
        {3, kLimit + 1, "error: n must be at most 1000000000000000 in size"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("multiplicative_order", {{"a", row.a}, {"n", row.n}});
        EXPECT_EQ(rows_text(r), row.rows) << row.a << " mod " << row.n;
        if (r.kind == ze::ProcedureResult::Kind::Rows) { EXPECT_EQ(r.rows.residual, 0.0) << row.a << " mod " << row.n; }
    }
    // The pack's bounds answer first, in the coercion's words.
    const ze::Outcome o = solve_json("multiplicative_order", R"({"a": 3, "n": 1})");
    EXPECT_EQ(o.outcome, "INVALID_INPUT");
    EXPECT_NE(o.message.find("n: must be at least 2, got 1"), std::string::npos) << o.message;
    // A valid input passes the same route and gives the same row text as hook.
    EXPECT_EQ(values_text(solve_json("multiplicative_order", R"({"a": 3, "n": 100})")), "order=20");
}

TEST(MultiplicativeOrder, CheckJudgesOutputs) {
    const PyValue in = outputs_dict({{"a", i(2)}, {"n", i(7)}});
    // 2^3 = 8 = 1 modulo 7. 6 and 9 also give 1 but are multiples of the least exponent, and 0
    // gives 1 trivially, so the check has to demand the least positive one.
    const struct {
        PyValue order;
        double residual;
    } rows[] = {
        {i(3), 0.0},  {i(6), 1.0},   {i(9), 1.0},  {i(1), 1.0}, {i(0), 1.0}, {i(-3), 1.0},
        {PyValue(3.0), 1.0}, {PyValue::boolean(true), 1.0}, {PyValue::none(), 1.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(residual_of("multiplicative_order", in, outputs_dict({{"order", row.order}})), row.residual)
            << ze::py_repr(row.order);
    // A negative a is reduced by the check too; a multiple of the order fails.
    const PyValue neg = outputs_dict({{"a", i(-1)}, {"n", i(7)}});
    EXPECT_EQ(residual_of("multiplicative_order", neg, outputs_dict({{"order", i(2)}})), 0.0);
    EXPECT_EQ(residual_of("multiplicative_order", neg, outputs_dict({{"order", i(4)}})), 1.0);
    // The order here is 20. 3^40 is 1 but not the first such power, and 3^10 = 59049 leaves 49, so
    // the two rows fail for opposite reasons: a multiple of the order and a proper divisor of it.
    const PyValue hundred = outputs_dict({{"a", i(3)}, {"n", i(100)}});
    EXPECT_EQ(residual_of("multiplicative_order", hundred, outputs_dict({{"order", i(40)}})), 1.0);
    EXPECT_EQ(residual_of("multiplicative_order", hundred, outputs_dict({{"order", i(10)}})), 1.0);
}

TEST(MultiplicativeOrder, UnderAWorkLimit) {
    const LimitedSolve s = solve_json_with_work_limit("multiplicative_order", R"({"a": 3, "n": 100})", 5);
    EXPECT_EQ(s.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(s.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    const LimitedFinish f = finish_under_work_limit("multiplicative_order", {{"a", num(3)}, {"n", num(100)}});
    EXPECT_TRUE(std::isnan(f.residual));
    // The failed check also reports on stderr. Just the prefix is compared, so the rest of the
    // message may change.
    EXPECT_NE(f.stderr_text.find("check error: "), std::string::npos) << f.stderr_text;
}

TEST(MultiplicativeOrder, AgreesWithPariOnRandomCases) {
    const EuclidFixture f = read_euclid_fixture("multiplicative_order");
    // Without this a short or empty fixture would pass, since the loop runs once per answer.
    ASSERT_GE(f.answers.size(), 2000u);
    RandomCases rng(f.seed);
    for (std::size_t k = 0; k < f.answers.size(); ++k) {
        const auto [a, n] = draw_multiplicative_order(rng);
        const std::string& answer = f.answers[k];
        // '!' marks a refusal; otherwise the line is the order itself.
        const std::string expected = answer[0] == '!' ? expected_text(answer) : "order=" + answer;
        const ze::ProcedureResult r = hook("multiplicative_order", {{"a", a}, {"n", n}});
        ASSERT_EQ(rows_text(r), expected) << "case " << k << ": " << a << " mod " << n;
        if (r.kind == ze::ProcedureResult::Kind::Rows) { ASSERT_EQ(r.rows.residual, 0.0) << "case " << k; }
    }
}

// A hang guard: make bench (Euclid2/multiplicative_order) measures the solve,
// whose check trial-divides the order's prime cofactor to 2.2·10^7.
TEST(MultiplicativeOrderScale, SafePrimeSolvesQuickly) {
    ze::Outcome o;
    const double ms = best_solve_ms("multiplicative_order", R"({"a": 2, "n": 999999999994883})", o);
    // 2 has the full order p - 1 = 2 · 499999999997441. The square root of that cofactor is about
    // 2.2·10^7, which is why the limit below is seconds and not the 50 ms used for mod_pow.
    EXPECT_EQ(values_text(o), "order=999999999994882");
    EXPECT_LT(ms, 5000.0);
    std::printf("multiplicative_order(2, 999999999994883): %.1f ms\n", ms);
}

TEST(PrimitiveRoot, KnownValuesAndRefusals) {
    // The least root is wanted, so candidates have to be tried in rising order. 6 for 41 and 21
    // for 409 are composite, which a search over prime candidates would miss. For p = 2 the root
    // is 1. The bounds are tested before primality: 1 is told it is too small, not that it is not
    // prime, while 10^12 is within bounds and fails as composite.
    const struct {
        int64_t p;
        const char* rows;
    } rows[] = {
        {2, "root=1"},
        {3, "root=2"},
        {7, "root=3"},
        {23, "root=5"},
        {41, "root=6"},
        {71, "root=7"},
        {191, "root=19"},
        {409, "root=21"},
        {999999999989, "root=2"},
        {15, "error: p must be prime"},
        {42, "error: p must be prime"},
        {1000000000000, "error: p must be prime"},
        {1, "error: p must be at least 2"},
        {-5, "error: p must be at least 2"},
        {1000000000001, "error: p must be at most 1000000000000 in size"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("primitive_root", {{"p", row.p}});
        EXPECT_EQ(rows_text(r), row.rows) << row.p;
        if (r.kind == ze::ProcedureResult::Kind::Rows) { EXPECT_EQ(r.rows.residual, 0.0) << row.p; }
    }
    // The JSON route states the upper bound and the value it got, where hook speaks of size.
    const ze::Outcome o = solve_json("primitive_root", R"({"p": 1000000000001})");
    EXPECT_EQ(o.outcome, "INVALID_INPUT");
    EXPECT_NE(o.message.find("p: must be at most 1000000000000, got 1000000000001"), std::string::npos) << o.message;
}

TEST(PrimitiveRoot, CheckJudgesOutputs) {
    // 2 fails for 23 because 2^11 = 2048 = 89·23 + 1, so its order is 11 and not 22. 408 is -1
    // modulo 409 and has order 2. For p = 2 the number 1 is right, yet True is refused, which
    // shows that the type is tested and not just the value.
    const struct {
        int64_t p;
        PyValue root;
        double residual;
    } rows[] = {
        {23, i(5), 0.0},
        {23, i(7), 1.0},  // a primitive root, but 5 is smaller
        {23, i(1), 1.0},
        {23, i(2), 1.0},  // not a primitive root
        {23, i(28), 1.0},  // ≡ 5, but not below p
        {23, PyValue(5.0), 1.0},
        {23, PyValue::boolean(true), 1.0},
        {2, i(1), 0.0},
        {2, i(0), 1.0},
        {2, PyValue::boolean(true), 1.0},
        {41, i(6), 0.0},
        {41, i(1), 1.0},
        {409, i(21), 0.0},
        {409, i(408), 1.0},
        {999999999989, i(2), 0.0},
        {999999999989, i(3), 1.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(residual_of("primitive_root", outputs_dict({{"p", i(row.p)}}), outputs_dict({{"root", row.root}})),
                  row.residual)
            << row.p << " " << ze::py_repr(row.root);
}

TEST(PrimitiveRoot, UnderAWorkLimit) {
    const LimitedSolve s = solve_json_with_work_limit("primitive_root", R"({"p": 409})", 5);
    EXPECT_EQ(s.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(s.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    // The check needs steps of its own, so a spent budget leaves it without a verdict.
    EXPECT_TRUE(std::isnan(finish_under_work_limit("primitive_root", {{"p", num(409)}}).residual));
}

TEST(PrimitiveRoot, AgreesWithPariOnRandomCases) {
    const EuclidFixture f = read_euclid_fixture("primitive_root");
    ASSERT_GE(f.answers.size(), 2000u);
    RandomCases rng(f.seed);
    for (std::size_t k = 0; k < f.answers.size(); ++k) {
        const RootDraw d = draw_primitive_root(rng);
        // "p answer": p is the smallest prime from x on, or x itself.
        const std::string& line = f.answers[k];
        const std::size_t blank = line.find(' ');
        // This has to come before the splits: npos + 1 wraps to 0, and the whole line would then
        // be taken for the answer.
        ASSERT_NE(blank, std::string::npos) << line;
        const int64_t p = std::stoll(line.substr(0, blank));
        const std::string answer = line.substr(blank + 1);
        // A draw marked prime is moved up to a prime in the fixture, so p may exceed x, here by
        // less than 2000. Draws below 2 stay as they are. These tests tie the line to the draw, so
        // a generator out of step shows here and not as a wrong root.
        if (d.prime && d.x >= 2) {
            ASSERT_GE(p, d.x) << "case " << k;
            ASSERT_LT(p - d.x, 2000) << "case " << k;
        } else {
            ASSERT_EQ(p, d.x) << "case " << k;
        }
        const std::string expected = answer[0] == '!' ? expected_text(answer) : "root=" + answer;
        // The procedure gets the fixture's p, not the drawn x, because the answer belongs to p.
        const ze::ProcedureResult r = hook("primitive_root", {{"p", p}});
        ASSERT_EQ(rows_text(r), expected) << "case " << k << ": " << p;
        if (r.kind == ze::ProcedureResult::Kind::Rows) { ASSERT_EQ(r.rows.residual, 0.0) << "case " << k; }
    }
}

}  // namespace
}  // namespace dm
