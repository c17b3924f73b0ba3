/*
 * Checks how Python-style values are tested for equality, identity and order across ints, floats,
 * fractions, mpf numbers, expressions, strings, containers and functions. Table tests run rows of
 * operand pairs through the comparison calls, and the order results are first turned into text so
 * that truth values, orderings and errors share one expected column. Smaller tests then cover what
 * a single row cannot show: item-by-item decisions in lists, the cost in work steps,
 * self-containing lists and equality that is not transitive. The work budget is state shared
 * between tests, so the tests that lower its limit go through a fixture that raises it again.
 */
#include "runtime/pycompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime/pyexpr.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime/pyfunc.h"
#include "runtime/pympf.h"
#include "runtime_values.h"

namespace ze {
namespace {

// Shifts a BigInt, so k may go past 63: pow2(64) is 18446744073709551616, which no int64_t can
// hold.
PyValue pow2(unsigned k) {
    BigInt v = 1;
    v <<= k;
    return py_int_from_big(v);
}
// Takes decimal strings, so either part may be wider than 64 bits. A denominator of 1 still gives
// a value that is not identical to the int 1, as the identity table checks.
PyValue frac(const char* n, const char* d) { return py_fraction_from(make_rational(BigInt(n), BigInt(d))); }
PyValue mpf_double(double v) { return make_mpf_value(Mpf::from_double(v, 64)); }
PyValue ex_num(int64_t n, uint64_t d) { return make_expr_value(Expr::number(rational_from_i64(n, d))); }
PyValue fn() {
    return make_function_value([](std::span<const PyValue>) -> PyResult { return PyValue::none(); });
}

// Checks ok() before touching value(). An error becomes "Kind:message", so an error with an empty
// message ends in the colon, as in the expected text "Overflow:".
std::string describe(const PyResult& r) {
    if (!r.ok()) return std::string(py_error_kind_name(r.error().kind)) + ":" + r.error().message;
    return r.value().as_bool() ? "true" : "false";
}
std::string describe(const PyResultOf<PyOrdering>& r) {
    if (!r.ok()) return std::string(py_error_kind_name(r.error().kind)) + ":" + r.error().message;
    switch (r.value()) {
        case PyOrdering::Less: return "less";
        case PyOrdering::Equal: return "equal";
        case PyOrdering::Greater: return "greater";
        case PyOrdering::Unordered: return "unordered";
    }
    // Reached only if the value is none of the four enumerators. No row expects "?", so such a
    // result shows up as a failed comparison.
    return "?";
}

// The label may be written with == or !=, but the bool is always the result expected from
// py_deep_equal, so a "!=" label goes with false.
struct EqualRow {
    const char* what;
    PyValue a, b;
    bool equal;
};

// Ints that fit in 64 bits meet floats after rounding: 2**53 + 1 becomes the double 2**53 and
// counts as equal, though the two ints differ. Wider ints are compared exactly, so 2**64 + 1
// differs from 2.0**64. Fractions and expressions are exact too: 1/10 is not the double 0.1.
TEST(PyCompareEquality, Table) {
    // One NaN value serves both sides, and the list holding it must still be unequal to its twin.
    // Python's own lists treat an identical item as equal, so a shortcut by identity would break
    // that row.
    const PyValue nan = F(kNaN);
    // Kept in a variable so that both operands come from the same function value; two fn() calls
    // would not show that a function is unequal even to itself.
    const PyValue f = fn();
    // Each row is compared in one direction only, so pairs where the operand order could matter,
    // such as mpf against Expr, are listed both ways. Equality is not transitive here: mpf(1)
    // equals 1 and Expr 1 equals True, yet mpf(1) and Expr 1 differ.
    const EqualRow rows[] = {
        {"1 == 1.0", I(1), F(1.0), true},
        {"True == 1", B(true), I(1), true},
        {"True == 1.0", B(true), F(1.0), true},
        {"False == 0.0", B(false), F(-0.0), true},
        {"Fraction(1,2) == 0.5", frac("1", "2"), F(0.5), true},
        {"Fraction(1,10) != 0.1", frac("1", "10"), F(0.1), false},
        {"2**64 == 2.0**64", pow2(64), F(18446744073709551616.0), true},
        {"2**64 + 1 != 2.0**64 (exact)", big("18446744073709551617"), F(18446744073709551616.0), false},
        {"int 2**53 + 1 == float 2**53", I(9007199254740993), F(9007199254740992.0), true},
        {"int 2**53 + 1 != int 2**53", I(9007199254740993), I(9007199254740992), false},
        {"1 == Fraction(1, 1)", I(1), frac("1", "1"), true},
        {"1 == mpf(1)", I(1), mpf_int(1), true},
        {"mpf(1) == 1.0", mpf_int(1), F(1.0), true},
        {"mpf(1) != Expr 1", mpf_int(1), ex_num(1, 1), false},
        {"Expr 1 != mpf(1)", ex_num(1, 1), mpf_int(1), false},
        {"complex(1, 0) == 1", C(1, 0), I(1), true},
        {"1 == complex(1, 0)", I(1), C(1, 0), true},
        {"complex(1, -0.0) == complex(1, 0)", C(1, -0.0), C(1, 0), true},
        {"complex(1, 0) != '1'", C(1, 0), S("1"), false},
        {"complex(1, 1) != 1", C(1, 1), I(1), false},
        {"complex(inf, 0) == Fraction(10**400)", C(kInf, 0),
         py_fraction_from(Rational(BigInt("1" + std::string(400, '0')))), true},
        {"10**400 == Fraction(10**400)", big(("1" + std::string(400, '0')).c_str()),
         py_fraction_from(Rational(BigInt("1" + std::string(400, '0')))), true},
        {"10**30 != 1e30 (exact)", big("1000000000000000000000000000000"), F(1e30), false},
        {"10**400 != inf", big(("1" + std::string(400, '0')).c_str()), F(kInf), false},
        {"complex(1e300**2, 0) != 10**400", C(kInf, 0), big(("1" + std::string(400, '0')).c_str()), false},
        {"[1, 2] != (1, 2)", L({I(1), I(2)}), T({I(1), I(2)}), false},
        {"[1, 2] == [1.0, True + 1]", L({I(1), I(2)}), L({F(1.0), I(2)}), true},
        {"[1] != [1, 2]", L({I(1)}), L({I(1), I(2)}), false},
        {"{1: 'a', 2: 'b'} == {2: 'b', 1: 'a'}", D({{I(1), S("a")}, {I(2), S("b")}}),
         D({{I(2), S("b")}, {I(1), S("a")}}), true},
        {"{1: 'a'} != {1: 'b'}", D({{I(1), S("a")}}), D({{I(1), S("b")}}), false},
        {"dict != list", D({}), L({}), false},
        {"{1, 2} == {2, 1}", St({I(1), I(2)}), St({I(2), I(1)}), true},
        {"{1, 2} != {1, 3}", St({I(1), I(2)}), St({I(1), I(3)}), false},
        {"nan != nan (one value)", nan, nan, false},
        {"[nan] != [nan] (one value)", L({nan}), L({nan}), false},
        {"a function is not equal to itself", f, f, false},
        {"None == None", PyValue::none(), PyValue::none(), true},
        {"None != 0", PyValue::none(), I(0), false},
        {"'a' == 'a'", S("a"), S("a"), true},
        {"'a' != 'b'", S("a"), S("b"), false},
        {"Expr 1/2 == 0.5", ex_num(1, 2), F(0.5), true},
        {"0.5 == Expr 1/2", F(0.5), ex_num(1, 2), true},
        {"Expr 1/3 != float 1/3 (float taken exactly)", ex_num(1, 3), F(1.0 / 3.0), false},
        {"Expr 1/3 == Fraction(1, 3)", ex_num(1, 3), frac("1", "3"), true},
        {"Expr 1 == True", ex_num(1, 1), B(true), true},
        {"Expr x == Expr x", ex_sym("x"), ex_sym("x"), true},
        {"Expr x != 'x'", ex_sym("x"), S("x"), false},
        {"Expr 1 != complex(1, 0)", ex_num(1, 1), C(1, 0), false},
        {"mpf nan != mpf nan", mpf_double(kNaN), mpf_double(kNaN), false},
        {"2**64 != '2'", pow2(64), S("2"), false},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the label tells
    // which row failed.
    for (const EqualRow& r : rows) EXPECT_EQ(py_deep_equal(r.a, r.b), r.equal) << r.what;
}

struct IdentityRow {
    const char* what;
    PyValue a, b;
    bool same;
};

// py_eq is the "is" test, not value equality. Ints from -5 to 256 are identical when equal, while
// 257 and -6 are not, which matches CPython's small-int cache. A float or Fraction is not
// identical even to itself, whereas two copies of one list value count as the same list.
TEST(PyCompareIdentity, Table) {
    const PyValue list = L({I(1)});
    const PyValue x = F(1.5);
    const PyValue q = frac("1", "1");
    const IdentityRow rows[] = {
        {"None is None", PyValue::none(), PyValue::none(), true},
        {"True is True", B(true), B(true), true},
        {"True is not 1", B(true), I(1), false},
        {"256 is 256", I(256), I(256), true},
        {"-5 is -5", I(-5), I(-5), true},
        {"257 is not 257", I(257), I(257), false},
        {"-6 is not -6", I(-6), I(-6), false},
        {"a float is not itself", x, x, false},
        {"a Fraction is not itself", q, q, false},
        {"Fraction(1, 1) is not 1", q, I(1), false},
        {"one list is itself", list, list, true},
        {"equal lists are distinct", list, L({I(1)}), false},
    };
    for (const IdentityRow& r : rows) EXPECT_EQ(py_eq(r.a, r.b), r.same) << r.what;
}

// Lt runs py_compare, Le runs py_le and Order runs py_order. There is no greater-than case, so a
// row labelled "{1, 2} > {1}" stores its operands swapped and uses Lt.
enum class Op { Lt, Le, Order };

struct OrderRow {
    const char* what;
    Op op;
    PyValue a, b;
    const char* expected;  // "true"/"false", "less"/"equal"/"greater", or "Kind:message"
};

// The three calls can disagree on one pair. For 1 against NaN, Lt and Le give false but Order is
// an error; for mpf against a string, Lt gives false while Le is an error. On sets, Lt and Le test
// for a subset and Order refuses. Strings compare as unsigned bytes: 0xC3 is 195, above 'z' at
// 122, whereas as a signed char it would be -61 and sort first. 2**1100 lies beyond the range of a
// double, hence the overflow against an expression.
TEST(PyCompareOrder, Table) {
    const PyValue nan = F(kNaN);
    // 10**30 is past the int64_t maximum of about 9.2 * 10**18, so these rows take the wide-int
    // path.
    const PyValue big30 = big("1000000000000000000000000000000");
    const OrderRow rows[] = {
        {"1 < 1.5", Op::Lt, I(1), F(1.5), "true"},
        {"1 < nan", Op::Lt, I(1), nan, "false"},
        {"nan < 1", Op::Lt, nan, I(1), "false"},
        {"1 <= nan", Op::Le, I(1), nan, "false"},
        {"order(1, nan)", Op::Order, I(1), nan, "Unsupported:nan"},
        {"Fraction(1, 2) < nan", Op::Lt, frac("1", "2"), nan, "Unsupported:nan"},
        {"10**30 < inf", Op::Lt, big30, F(kInf), "true"},
        {"-inf < -10**30", Op::Lt, F(-kInf), py_int_from_big(-BigInt("1000000000000000000000000000000")), "true"},
        {"10**30 < 1e30 (exact: the double is 10**30 + 19884624838656)", Op::Lt, big30, F(1e30), "true"},
        {"2**64 + 1 < 2.0**64 is false; order greater", Op::Order, big("18446744073709551617"),
         F(18446744073709551616.0), "greater"},
        {"int 2**53 + 1 < float 2**53 + 2 (through floats)", Op::Lt, I(9007199254740993), F(9007199254740994.0),
         "true"},
        {"order int 2**53 + 1 vs float 2**53: equal", Op::Order, I(9007199254740993), F(9007199254740992.0),
         "equal"},
        {"True < 2", Op::Lt, B(true), I(2), "true"},
        {"order INT64_MIN vs INT64_MAX", Op::Order, I(std::numeric_limits<int64_t>::min()),
         I(std::numeric_limits<int64_t>::max()), "less"},
        {"'abc' < 'abd'", Op::Lt, S("abc"), S("abd"), "true"},
        {"'ab' < 'abc'", Op::Lt, S("ab"), S("abc"), "true"},
        {"'\xc3\xa9' > 'z' (bytes, unsigned)", Op::Order, S("\xc3\xa9"), S("z"), "greater"},
        {"'a' <= 'a'", Op::Le, S("a"), S("a"), "true"},
        {"[1, 2] < [1, 3]", Op::Lt, L({I(1), I(2)}), L({I(1), I(3)}), "true"},
        {"(1, 2) < (1, 2, 0)", Op::Lt, T({I(1), I(2)}), T({I(1), I(2), I(0)}), "true"},
        {"[1] < (1,)", Op::Lt, L({I(1)}), T({I(1)}), "Type:'<' not supported"},
        {"[1, 'a'] < [1, 2]: item error", Op::Lt, L({I(1), S("a")}), L({I(1), I(2)}), "Type:'<' not supported"},
        {"[1, 'a'] < [1.0, 'a']: equal items skipped", Op::Le, L({I(1), S("a")}), L({F(1.0), S("a")}), "true"},
        {"1 < 'a'", Op::Lt, I(1), S("a"), "Type:'<' not supported"},
        {"10**30 < 'a'", Op::Lt, big30, S("a"), "Type:unsupported operand for <"},
        {"'a' < Fraction(1, 2)", Op::Lt, S("a"), frac("1", "2"), "Type:unsupported operand for <"},
        {"None < None", Op::Lt, PyValue::none(), PyValue::none(), "Type:'<' not supported"},
        {"complex < complex", Op::Lt, C(1, 0), C(2, 0), "Type:'<' not supported"},
        {"{1} < {1, 2}", Op::Lt, St({I(1)}), St({I(1), I(2)}), "true"},
        {"{1, 2} < {1, 2}", Op::Lt, St({I(1), I(2)}), St({I(1), I(2)}), "false"},
        {"{1, 2} <= {1, 2}", Op::Le, St({I(1), I(2)}), St({I(2), I(1)}), "true"},
        {"{1, 2} > {1}", Op::Lt, St({I(1)}), St({I(1), I(2)}), "true"},
        {"{1} < [1, 2]", Op::Lt, St({I(1)}), L({I(1), I(2)}), "Type:unsupported operand for <"},
        {"[1] <= {1}", Op::Le, L({I(1)}), St({I(1)}), "Type:unsupported operand for <="},
        {"order of two sets", Op::Order, St({I(1)}), St({I(1)}), "Type:'<' not supported"},
        {"mpf nan < 1", Op::Lt, mpf_double(kNaN), I(1), "false"},
        {"mpf nan < 'a'", Op::Lt, mpf_double(kNaN), S("a"), "false"},
        {"mpf(1) < 'a' gives false", Op::Lt, mpf_int(1), S("a"), "false"},
        {"order mpf vs str", Op::Order, mpf_int(1), S("a"), "Unsupported:nan or not a number"},
        {"mpf <= str", Op::Le, mpf_int(1), S("a"), "Unsupported:nan or not a number"},
        {"mpf(1) <= 1.0 (floats)", Op::Le, mpf_int(1), F(1.0), "true"},
        {"mpf(2) < 3", Op::Lt, mpf_int(2), I(3), "true"},
        {"Expr 1/2 < 1", Op::Lt, ex_num(1, 2), I(1), "true"},
        {"Expr x < 1", Op::Lt, ex_sym("x"), I(1), "Type:Cannot convert expression to float"},
        {"2**1100 vs Expr 1", Op::Order, pow2(1100), ex_num(1, 1), "Overflow:"},
        {"Fraction(1, 3) < 0.5", Op::Lt, frac("1", "3"), F(0.5), "true"},
        {"Fraction(1, 2) <= 0.5", Op::Le, frac("1", "2"), F(0.5), "true"},
        {"function < function", Op::Lt, fn(), fn(), "Type:'<' not supported"},
    };
    for (const OrderRow& r : rows) {
        // Being a std::string, got makes EXPECT_EQ compare contents; with two const char pointers
        // it would compare addresses.
        std::string got;
        switch (r.op) {
            case Op::Lt: got = describe(py_compare(r.a, r.b)); break;
            case Op::Le: got = describe(py_le(r.a, r.b)); break;
            case Op::Order: got = describe(py_order(r.a, r.b)); break;
        }
        EXPECT_EQ(got, r.expected) << r.what;
    }
}

// [Expr 1/3, 1] against [float 1/3, 2]: the first items are not equal (the
// float is taken exactly) but order equal through floats.
TEST(PyCompareOrder, FirstUnequalItemDecidesEvenWhenItOrdersEqual) {
    const PyValue a = L({ex_num(1, 3), I(1)});
    const PyValue b = L({F(1.0 / 3.0), I(2)});
    // The search stops at the first unequal pair and does not go on to 1 against 2. If it did, the
    // order would be "less" and py_compare would be true.
    EXPECT_EQ(describe(py_order(a, b)), "equal");
    EXPECT_EQ(describe(py_compare(a, b)), "false");
    EXPECT_EQ(describe(py_le(a, b)), "true");
}

TEST(PyCompareOrder, ExactOrderAndMpfOrder) {
    // NaN is an ordinary Unordered result here, while py_compare on the same pair reports
    // "Unsupported:nan".
    EXPECT_EQ(describe(exact_order(frac("1", "2"), F(kNaN))), "unordered");
    // The operand type is judged before NaN: a string gives a type error even when the other side
    // is NaN.
    EXPECT_EQ(describe(exact_order(F(kNaN), S("a"))), "Type:unsupported operand for <");
    // The double nearest 1/3 is 6004799503160661 / 2**54, slightly below 1/3, so the exact
    // fraction is greater.
    EXPECT_EQ(describe(exact_order(frac("1", "3"), F(1.0 / 3.0))), "greater");
    // mpf_order returns a bare PyOrdering with no room for an error, so a string operand comes
    // back as Unordered.
    EXPECT_EQ(mpf_order(mpf_int(1), S("1")), PyOrdering::Unordered);
    EXPECT_EQ(mpf_order(frac("1", "2"), mpf_double(0.5)), PyOrdering::Equal);
}

class PyCompareBudget : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends the test early. Without it the lowered limit would stay in
    // force, and later tests in the same process would get "work limit" from py_compare and py_le.
    void TearDown() override {
        work_budget().limit = std::numeric_limits<uint64_t>::max();
        work_take_exhausted();
    }
};

TEST_F(PyCompareBudget, OrderingComparisonsCountOneStepEqualityNone) {
    // Must be a reference: the step counts below are read after the calls, and a copy would not
    // show them moving.
    WorkBudget& b = work_budget();
    uint64_t before = b.steps;
    ASSERT_TRUE(py_compare(L({I(1), I(2)}), L({I(1), I(3)})).ok());
    ASSERT_TRUE(py_le(I(1), F(2.0)).ok());
    // One step per call, whatever the size: the list comparison looks at two pairs of items and
    // still costs one, and py_le adds the other.
    EXPECT_EQ(b.steps - before, 2u);

    before = b.steps;
    EXPECT_TRUE(py_deep_equal(L({I(1), F(2.0)}), L({I(1), I(2)})));
    EXPECT_TRUE(py_order(L({I(1)}), L({I(2)})).ok());
    EXPECT_FALSE(py_eq(I(300), I(300)));
    EXPECT_EQ(b.steps, before);

    b.limit = b.steps;  // every further step is refused
    // None < None is a type error under a normal budget, so getting "work limit" shows that the
    // budget is checked before the operand types.
    EXPECT_EQ(describe(py_compare(PyValue::none(), PyValue::none())), "Unsupported:work limit");
    EXPECT_EQ(describe(py_le(I(1), I(2))), "Unsupported:work limit");
    // Equality and py_order take no steps, so they still answer with the budget used up.
    EXPECT_TRUE(py_deep_equal(I(1), F(1.0)));
    EXPECT_EQ(describe(py_order(I(1), I(2))), "less");
    EXPECT_TRUE(work_take_exhausted());
}

TEST(PyCompareDepth, SelfContainingListNeitherCrashesNorHangs) {
    PyValue l = L({I(1)});
    // Comparing l with itself matches 1 with 1 and then meets l against l again, without end.
    // Equality must give up with false, even though both sides are one list, and ordering must
    // give up with an error.
    l.as_list().items.push_back(l);  // l = [1, l]
    EXPECT_FALSE(py_deep_equal(l, l));
    EXPECT_FALSE(py_order(l, l).ok());
    l.as_list().items.clear();  // break the cycle
}

TEST(PyCompareSubset, NonTransitiveEqualityLetsALargerSetBeASubset) {
    // 2**53 and 2**53 + 1 are different ints but both equal the float 2**53.
    const PyValue s = St({I(9007199254740992), I(9007199254740993)});
    const PyValue t = St({F(9007199254740992.0)});
    // Each int is found in t because it rounds to the float 2**53, so a set of two is a subset of
    // a set of one. An early exit on size in the subset test would change this answer; full
    // equality still has to be false.
    EXPECT_TRUE(pyset_is_subset(s.as_set(), t.as_set()));
    EXPECT_FALSE(py_deep_equal(s, t));
}

}  // namespace
}  // namespace ze
