// Operators + - * / ** // % | & ~ << >> and the Fraction constructor.
// Expected values come from CPython 3.11 except where the runtime differs on
// purpose (messages, refused sizes, mpf results that come back as floats).
#include "runtime/pyops.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime/pyexpr.h"
#include "runtime/pydict.h"
#include "runtime/pympf.h"
#include "runtime_values.h"

namespace ze {
namespace {

// Returns 2**k, or -2**k when sign is below zero, so a sign of 0 counts as positive. The magnitude
// is shifted first and negated afterwards. The explicit BigInt(-v) matters because GMP's unary
// minus yields an expression object, and both arms of the conditional need one common type.
PyValue pow2(uint64_t k, int sign = 1) {
    BigInt v = BigInt(1) << static_cast<mp_bitcnt_t>(k);
    return py_int_from_big(sign < 0 ? BigInt(-v) : v);
}

// Calling to_chars without a precision gives the shortest text that reads back as the same double,
// so comparing text compares values exactly: 2.0 gives "2" and -0.0 gives "-0". NaN is handled
// first so that its sign can't change the spelling. The shortest form of a double takes at most 24
// characters, well inside the buffer.
std::string show_double(double x) {
    if (std::isnan(x)) return "nan";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, r.ptr);
}

// "kind value", precise enough to tell 2 from 2.0, an int from a big int and
// 0.0 from -0.0.
std::string show(const PyValue& v) {
    // Joins elements through show itself, so nested values keep their own kind tags, as in "list
    // [int 1, str 'x']". An empty span gives an empty string, which leaves just the brackets the
    // caller adds.
    auto items = [](std::span<const PyValue> xs) {
        std::string out;
        for (std::size_t i = 0; i < xs.size(); ++i) out += (i ? ", " : "") + show(xs[i]);
        return out;
    };
    // Int and BigInt get different tags, so a result that should have shrunk back to a small
    // integer fails even when its number is right: 2**63 - 1 must read "int 9223372036854775807",
    // not "bigint ...". Kinds without a case print only their type name, so their value is not
    // compared here and has to be checked separately.
    switch (v.kind()) {
        case PyKind::None: return "None";
        case PyKind::Bool: return v.as_bool() ? "bool True" : "bool False";
        case PyKind::Int: return "int " + std::to_string(v.as_small_int());
        case PyKind::BigInt: return "bigint " + v.as_big().get_str();
        case PyKind::Float: return "float " + show_double(v.as_float());
        case PyKind::Complex:
            return "complex (" + show_double(v.as_complex().re) + ", " + show_double(v.as_complex().im) + ")";
        case PyKind::Fraction: return "Fraction " + v.as_fraction().get_str();
        case PyKind::Str: return "str '" + std::string(v.str_view()) + "'";
        case PyKind::List: return "list [" + items(v.as_list().items) + "]";
        case PyKind::Tuple: return "tuple (" + items(v.as_tuple().items) + ")";
        case PyKind::Set: return "set {" + items(v.as_set().items()) + "}";
        // Entries are printed in the order the dict hands them out, as set elements are above.
        // Expected strings therefore fix the order of a result as well as its contents.
        case PyKind::Dict: {
            std::string out = "dict {";
            bool first = true;
            for (const auto& [k, x] : v.as_dict().items()) {
                out += (first ? "" : ", ") + show(k) + ": " + show(x);
                first = false;
            }
            return out + "}";
        }
        default: return py_type_name(v);
    }
}

// A failure becomes text too, either "Type: unsupported operand for +" or a bare "ZeroDivision".
// This lets a table row expect an error in the same way as a value.
std::string show(const PyResult& r) { return r.ok() ? show(r.value()) : error_text(r.error(), ": "); }

// The result is stored already computed. All operator calls of a table therefore run, in row
// order, while the table is being built and before the first comparison is made. An operand that
// one row changed would be seen changed by the rows after it.
struct Case {
    const char* what;
    PyResult got;
    const char* want;
};

void check_table(const std::vector<Case>& cases) {
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch. A failure is
    // reported at this line for every table, so the label is what tells the reader which row it
    // was.
    for (const Case& c : cases) EXPECT_EQ(show(c.got), c.want) << c.what;
}

// Sets a work limit for one test and lifts it again afterwards.
class BudgetLimit {
public:
    // The step counter keeps running across tests, so the limit is set relative to it: with 500
    // steps already counted and an allowance of 3, the limit becomes 503.
    explicit BudgetLimit(uint64_t allowance) {
        work_budget().limit = work_budget().steps + allowance;
        work_take_exhausted();
    }
    // The limit goes back to the maximum, not to the value it had before. Two of these objects
    // must not overlap, because the end of the inner one would also lift the limit of the outer
    // one. Being a destructor, it also runs when a failed ASSERT leaves the test early.
    ~BudgetLimit() {
        work_budget().limit = std::numeric_limits<uint64_t>::max();
        work_take_exhausted();
    }
};

// ---------------------------------------------------------------------------
// + - * / and unary minus

TEST(PyArith, IntegersStayExact) {
    // The two ends of the 64-bit range. One step beyond either must switch to a big integer, and a
    // big result that lands back inside must become a small one again.
    const PyValue min64 = I(std::numeric_limits<int64_t>::min());
    const PyValue max64 = I(std::numeric_limits<int64_t>::max());
    // The negative side reaches one further than the positive side, which decides several rows:
    // -(2**63) fits and reads "int", while negating min gives 2**63 and reads "bigint". The row
    // min * -1 overflows although one factor is tiny, so looking at operand sizes alone would not
    // catch it.
    check_table({
        {"True + True", py_add(B(true), B(true)), "int 2"},
        {"True * False", py_mul(B(true), B(false)), "int 0"},
        {"-True", py_neg(B(true)), "int -1"},
        {"-False", py_neg(B(false)), "int 0"},
        {"max + 1", py_add(max64, I(1)), "bigint 9223372036854775808"},
        {"min - 1", py_sub(min64, I(1)), "bigint -9223372036854775809"},
        {"2**62 * 2", py_mul(I(int64_t{1} << 62), I(2)), "bigint 9223372036854775808"},
        {"min * -1", py_mul(min64, I(-1)), "bigint 9223372036854775808"},
        {"2**63 - 1", py_sub(pow2(63), I(1)), "int 9223372036854775807"},
        {"-2**63 + 0 normalises", py_add(pow2(63, -1), I(0)), "int -9223372036854775808"},
        {"-min", py_neg(min64), "bigint 9223372036854775808"},
        {"-(2**63)", py_neg(pow2(63)), "int -9223372036854775808"},
        {"2**64 * 2**64", py_mul(pow2(64), pow2(64)), "bigint 340282366920938463463374607431768211456"},
        {"True + 2**64", py_add(B(true), pow2(64)), "bigint 18446744073709551617"},
    });
}

TEST(PyArith, BigProductIsRefusedPastTheSizeLimitButSumIsNot) {
    // 2**2,100,000 has 2,100,001 bits. Its square is 2**4,200,000 with 4,200,001 bits, just over
    // the 4,194,304 bits a product may have, while the operand itself is far below that.
    const PyValue a = pow2(2'100'000);
    EXPECT_EQ(show(py_mul(a, a)), "Unsupported: an integer beyond 64 bits");
    const PyResult sum = py_add(a, a);
    ASSERT_TRUE(sum.ok());
    // Doubling 2**2,100,000 gives 2**2,100,001, and a power of two has one bit more than its
    // exponent, hence 2,100,002.
    EXPECT_EQ(bit_length(sum.value().as_big()), 2'100'002u);
    // Exactly 4,194,304 bits is still accepted.
    const PyResult edge = py_mul(pow2(2'097'151), pow2(2'097'152));
    // The operands have 2,097,152 and 2,097,153 bits, which add up to 4,194,305. A check that only
    // added the operand lengths would refuse this product, although the real result is one bit
    // shorter and exactly at the limit.
    ASSERT_TRUE(edge.ok());
    // The exponents add up to 4,194,303, so the product 2**4,194,303 has 4,194,304 bits, which is
    // 2**22.
    EXPECT_EQ(bit_length(edge.value().as_big()), 4'194'304u);
}

// Division by zero is an error for every numeric kind in the table, including 0.0 / -0.0, where
// plain IEEE arithmetic would give NaN. Overflow in a float product is no error: 1e308 * 10 gives
// inf. An integer too large for a double is an Overflow next to a float, but a Type error next to
// a complex number.
TEST(PyArith, FloatComplexFractionAndDivision) {
    // Integer division may not simply convert both sides to double. 10**400 and 10**399 are each
    // out of range although their quotient is 10. 9007199254740993 is 2**53 + 1, which would round
    // to ...992 first, and a third of that is 3002399751580330.5 as a double instead of the exact
    // 3002399751580331.
    check_table({
        {"7 / 2", py_truediv(I(7), I(2)), "float 3.5"},
        {"1 / 0", py_truediv(I(1), I(0)), "ZeroDivision"},
        {"1.0 / 0.0", py_truediv(F(1.0), F(0.0)), "ZeroDivision"},
        {"0.0 / -0.0", py_truediv(F(0.0), F(-0.0)), "ZeroDivision"},
        {"Fraction(1, 2) / 0", py_truediv(Q(1, 2), I(0)), "ZeroDivision"},
        {"1e308 * 10", py_mul(F(1e308), I(10)), "float inf"},
        {"-1.0 * 0", py_mul(F(-1.0), I(0)), "float -0"},
        {"10**400 / 10**399", py_truediv(big(("1" + std::string(400, '0')).c_str()),
                                         big(("1" + std::string(399, '0')).c_str())), "float 10"},
        {"10**400 / 3", py_truediv(big(("1" + std::string(400, '0')).c_str()), I(3)), "Overflow"},
        {"10**400 + 0.5", py_add(big(("1" + std::string(400, '0')).c_str()), F(0.5)), "Overflow"},
        {"2**64 / 2**65", py_truediv(pow2(64), pow2(65)), "float 0.5"},
        // Beyond 2^53 the exact quotient is rounded once, as in CPython.
        {"9007199254740993 / 3", py_truediv(I(9007199254740993), I(3)), "float 3002399751580331"},
        // A zero quotient keeps the divisor's sign on the exact paths too.
        {"0 / -9", py_truediv(I(0), I(-9)), "float -0"},
        {"0 / -(2**53+1)", py_truediv(I(0), I(-9007199254740993)), "float -0"},
        {"0 / (2**53+1)", py_truediv(I(0), I(9007199254740993)), "float 0"},
        {"False / -(2**63+1)", py_truediv(B(false), big("-9223372036854775809")), "float -0"},
        {"0 / 2**64", py_truediv(I(0), pow2(64)), "float 0"},
        {"Fraction(1,2) + Fraction(1,2)", py_add(Q(1, 2), Q(1, 2)), "Fraction 1"},
        {"Fraction(1,2) + 0.5", py_add(Q(1, 2), F(0.5)), "float 1"},
        {"Fraction(1,3) * 3", py_mul(Q(1, 3), I(3)), "Fraction 1"},
        {"1 / Fraction(2,3)", py_truediv(I(1), Q(2, 3)), "Fraction 3/2"},
        {"Fraction(1,2) - True", py_sub(Q(1, 2), B(true)), "Fraction -1/2"},
        {"0.1 + 0.2", py_add(F(0.1), F(0.2)), "float 0.30000000000000004"},
        {"c(1,2) * c(3,4)", py_mul(C(1, 2), C(3, 4)), "complex (-5, 10)"},
        {"c(1,1) / c(0,0)", py_truediv(C(1, 1), C(0, 0)), "ZeroDivision"},
        {"c(1,1) / c(nan,0)", py_truediv(C(1, 1), C(kNaN, 0)), "complex (nan, nan)"},
        {"c(1,2) / 2", py_truediv(C(1, 2), I(2)), "complex (0.5, 1)"},
        {"c(1,2) + 10**400", py_add(C(1, 2), big(("1" + std::string(400, '0')).c_str())),
         "Type: unsupported operand for +"},
        {"-0.0", py_neg(F(0.0)), "float -0"},
        {"-c(1,-0.0)", py_neg(C(1, -0.0)), "complex (-1, 0)"},
        {"-Fraction(1,2)", py_neg(Q(1, 2)), "Fraction -1/2"},
        {"-'a'", py_neg(S("a")), "Type: unsupported operand for unary -"},
        {"None + 1", py_add(PyValue::none(), I(1)), "Type: unsupported operand for +"},
        {"'a' - 'a'", py_sub(S("a"), S("a")), "Type: unsupported operand for -"},
        {"'a' / 2", py_truediv(S("a"), I(2)), "Type: unsupported operand for /"},
    });
}

TEST(PyArith, Sequences) {
    // Shared by several rows and shown again after the table, so an operator that extended its
    // operand instead of building a new list would be caught.
    const PyValue one = L({I(1)});
    // Only a plain integer works as a repeat count: True and 2**64 are both Type errors, and
    // tuples can't be repeated at all. Counts of zero or less give an empty string. The count
    // 2**62 still fits a small integer, so it passes the type check and is refused for its size,
    // with a different message from 2**64.
    check_table({
        {"'ab' + 'cd'", py_add(S("ab"), S("cd")), "str 'abcd'"},
        {"'ab' * 3", py_mul(S("ab"), I(3)), "str 'ababab'"},
        {"3 * 'ab'", py_mul(I(3), S("ab")), "str 'ababab'"},
        {"'ab' * 0", py_mul(S("ab"), I(0)), "str ''"},
        {"'ab' * -2", py_mul(S("ab"), I(-2)), "str ''"},
        {"'ab' * True", py_mul(S("ab"), B(true)), "Type: unsupported operand for *"},
        {"'ab' * 2**64", py_mul(S("ab"), pow2(64)), "Type: unsupported operand for *"},
        {"(1, 2) * 2", py_mul(T({I(1), I(2)}), I(2)), "Type: unsupported operand for *"},
        {"[1] * 3", py_mul(one, I(3)), "list [int 1, int 1, int 1]"},
        {"2 * [1, 'x']", py_mul(I(2), L({I(1), S("x")})), "list [int 1, str 'x', int 1, str 'x']"},
        {"[1] + [2]", py_add(one, L({I(2)})), "list [int 1, int 2]"},
        {"(1,) + (2,)", py_add(T({I(1)}), T({I(2)})), "tuple (int 1, int 2)"},
        {"[1] + (2,)", py_add(one, T({I(2)})), "Type: unsupported operand for +"},
        {"'a' + 1", py_add(S("a"), I(1)), "Type: unsupported operand for +"},
        // A result too large to allocate is refused rather than attempted.
        {"'ab' * 2**62", py_mul(S("ab"), I(int64_t{1} << 62)), "Unsupported: a repetition too large to build"},
        {"[1] * 2**40", py_mul(one, I(int64_t{1} << 40)), "Unsupported: a repetition too large to build"},
    });
    EXPECT_EQ(show(one), "list [int 1]");  // operands untouched
}

TEST(PyArith, InPlaceAddExtendsTheSameList) {
    const PyValue a = L({I(1)});
    // A second handle to the same list. Reading the result through it shows that += changed the
    // shared list and did not just return a longer copy.
    const PyValue alias = a;
    const PyResult r = py_iadd(a, T({I(2), I(3)}));
    ASSERT_TRUE(r.ok());
    // Comparing payloads tests identity: an equal but newly built list would pass a comparison of
    // text and fail here.
    EXPECT_EQ(r.value().payload(), a.payload());
    EXPECT_EQ(show(alias), "list [int 1, int 2, int 3]");

    // The list is both source and target. The items to append have to be settled before the list
    // grows, otherwise the loop would chase its own tail or read storage that has moved. Three
    // items must become exactly six.
    ASSERT_TRUE(py_iadd(a, a).ok());
    EXPECT_EQ(show(alias), "list [int 1, int 2, int 3, int 1, int 2, int 3]");

    // CPython would extend a list from any iterable. Here a list and a tuple are accepted on the
    // right, while a string and a set are refused, with the message of plain + rather than +=.
    EXPECT_EQ(show(py_iadd(a, S("x"))), "Type: unsupported operand for +");
    EXPECT_EQ(show(py_iadd(a, St({I(9)}))), "Type: unsupported operand for +");
    // Neither refused call may leave part of its operand behind, so the list still has the six
    // items from a += a.
    EXPECT_EQ(a.as_list().items.size(), 6u);

    const PyValue t = T({I(1)});
    const PyResult tr = py_iadd(t, T({I(2)}));
    ASSERT_TRUE(tr.ok());
    // A tuple can't be changed in place, so += has to produce a new object. The old tuple is still
    // held by t, so its address can't have been reused for the result.
    EXPECT_NE(tr.value().payload(), t.payload());
    EXPECT_EQ(show(tr), "tuple (int 1, int 2)");
}

TEST(PyArith, MpfOperandsComeBackAsFloatsAtDefaultPrecision) {
    // Any mix with an integer, float or Fraction is computed as mpf and then returned as a float.
    // Errors from this path say "operand type(s)" where the other operators say "operand", and
    // both spellings are compared literally. A zero divisor is an error whatever its kind or sign,
    // and dividing by infinity gives plain 0.
    check_table({
        {"mpf(1) + 1", py_add(mpf_int(1), I(1)), "float 2"},
        {"3 - mpf(1)", py_sub(I(3), mpf_int(1)), "float 2"},
        {"mpf(1) / 3", py_truediv(mpf_int(1), I(3)), "float 0.3333333333333333"},
        {"mpf(1) * Fraction(1,3)", py_mul(mpf_int(1), Q(1, 3)), "float 0.3333333333333333"},
        {"mpf(1) + 'a'", py_add(mpf_int(1), S("a")), "Type: unsupported operand type(s) for +"},
        {"mpf(1) / 0", py_truediv(mpf_int(1), I(0)), "ZeroDivision"},
        {"mpf(1) / 0.0", py_truediv(mpf_int(1), F(-0.0)), "ZeroDivision"},
        {"mpf(1) / inf", py_truediv(mpf_int(1), F(kInf)), "float 0"},
        {"-mpf(2)", py_neg(mpf_int(2)), "float -2"},
        // A complex operand leaves the mpf rule to the complex one.
        {"mpf(1) + c(0,1)", py_add(mpf_int(1), C(0, 1)), "complex (1, 1)"},
    });
}

TEST(PyArith, MpfResultsStayMpfAtRaisedPrecision) {
    // Only the division runs at 100 bits. The old precision is restored before the first ASSERT,
    // because a failing ASSERT returns from the test at once and would otherwise leave the raised
    // precision in force for later tests.
    const uint64_t saved = swap_working_precision(100);
    const PyResult r = py_truediv(mpf_int(1), I(3));
    set_working_precision(saved);
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(r.value().is_mpf());
    EXPECT_EQ(r.value().as_mpf().precision(), 100u);
    // 1/3 held to 100 bits and rounded to a double must equal the double nearest to 1/3, which is
    // what 1.0 / 3.0 gives.
    EXPECT_EQ(mpf_to_f64(r.value().as_mpf()), 1.0 / 3.0);
}

TEST(PyArith, SymbolicOperandsNobodyTakesFailWithTypeErrors) {
    // These fail whether or not the symbolic layer takes Expr operands:
    // complex and NaN have no expression form.
    const PyValue x = ex_sym("x");
    // The last row carries the mpf wording, "operand type(s)", while the rows without an mpf carry
    // the general one. With an mpf on the left, it is the mpf rule that reports the failure, even
    // though the other operand is symbolic.
    check_table({
        {"x + c(0,1)", py_add(x, C(0, 1)), "Type: unsupported operand for +"},
        {"x + nan", py_add(x, F(kNaN)), "Type: unsupported operand for +"},
        {"Set - x", py_sub(St({I(1)}), x), "Type: unsupported operand for -"},
        {"x // 2", py_floordiv(x, I(2)), "Type: unsupported operand for //"},
        {"x % 2", py_mod(x, I(2)), "Type: unsupported operand for %"},
        {"mpf(1) + x", py_add(mpf_int(1), x), "Type: unsupported operand type(s) for +"},
    });
}

TEST(PyArith, WorkBudget) {
    {
        // The three calls below use one step each and exhaust the allowance exactly. The
        // subtraction is the fourth step and the first to be refused. The enclosing braces end
        // this limit before the next one is set up.
        BudgetLimit limit(3);
        EXPECT_TRUE(py_add(I(1), I(1)).ok());
        EXPECT_TRUE(py_mul(I(2), I(3)).ok());
        EXPECT_TRUE(py_truediv(I(1), I(2)).ok());
        EXPECT_EQ(show(py_sub(I(1), I(1))), "Unsupported: work limit");
        EXPECT_TRUE(work_budget().exhausted);
        // Being refused does not give the step back, so once the limit is passed each further
        // counted operator fails as well, until the limit is lifted.
        EXPECT_EQ(show(py_add(I(1), I(1))), "Unsupported: work limit");
        // The budget outranks every other error of a counted operator.
        EXPECT_EQ(show(py_add(S("a"), I(1))), "Unsupported: work limit");
        EXPECT_EQ(show(py_truediv(I(1), I(0))), "Unsupported: work limit");
        // ** // % unary minus, the bitwise operators and += on a list count nothing.
        check_table({
            {"2 ** 10", py_pow(I(2), I(10)), "int 1024"},
            {"7 // 2", py_floordiv(I(7), I(2)), "int 3"},
            {"7 % 2", py_mod(I(7), I(2)), "int 1"},
            {"-5", py_neg(I(5)), "int -5"},
            {"6 & 3", py_and(I(6), I(3)), "int 2"},
            {"6 | 3", py_bitwise(I(6), I(3)), "int 7"},
            {"1 << 3", py_lshift(I(3)), "int 8"},
            {"8 >> 1", py_rshift(I(8), I(1)), "int 4"},
            {"[1] += [2]", py_iadd(L({I(1)}), L({I(2)})), "list [int 1, int 2]"},
            // ~x is -x - 1 and counts the step of its subtraction.
            {"~5", py_invert(I(5)), "Unsupported: work limit"},
        });
    }
    {
        BudgetLimit limit(1);
        // Read after the limit is in place, because the counter still holds the steps of
        // everything that ran earlier; only the difference means something.
        const uint64_t before = work_budget().steps;
        // A Fraction meeting a float is added again as two floats: two steps.
        EXPECT_EQ(show(py_add(Q(1, 2), F(0.5))), "Unsupported: work limit");
        // The first step is within the allowance of 1 and the second, for 0.5 + 0.5, goes over it.
        // The refused step is counted too, so the difference is 2 and not 1.
        EXPECT_EQ(work_budget().steps - before, 2u);
    }
    // Runs after both limits have ended, so it fails if a limit outlives its object and would
    // spill into the tests that follow.
    EXPECT_TRUE(py_add(I(1), I(1)).ok());
}

// ---------------------------------------------------------------------------
// ** // %

TEST(PyPow, Integers) {
    // Bases 0, 1 and -1 are answered for exponents of any size, since the result stays small; for
    // -1 only the parity counts, so 10**30 + 1 gives -1. Other bases are refused once the result
    // would grow too large. A negative exponent leaves the integers: 2 ** -1 is the float 0.5, and
    // (10**400) ** -1 overflows because the base doesn't fit a double.
    check_table({
        {"2 ** 10", py_pow(I(2), I(10)), "int 1024"},
        {"2 ** 63", py_pow(I(2), I(63)), "bigint 9223372036854775808"},
        {"(-2) ** 63", py_pow(I(-2), I(63)), "int -9223372036854775808"},
        {"3 ** 40", py_pow(I(3), I(40)), "bigint 12157665459056928801"},
        {"(-3) ** 39", py_pow(I(-3), I(39)), "int -4052555153018976267"},
        {"0 ** 0", py_pow(I(0), I(0)), "int 1"},
        {"0 ** -1", py_pow(I(0), I(-1)), "ZeroDivision"},
        {"2 ** -1", py_pow(I(2), I(-1)), "float 0.5"},
        {"(-2) ** -3", py_pow(I(-2), I(-3)), "float -0.125"},
        {"(-1) ** -1", py_pow(I(-1), I(-1)), "float -1"},
        {"True ** 2", py_pow(B(true), I(2)), "int 1"},
        {"2 ** False", py_pow(I(2), B(false)), "int 1"},
        {"(-1) ** (2**40 + 1)", py_pow(I(-1), I((int64_t{1} << 40) + 1)), "int -1"},
        {"1 ** 10**30", py_pow(I(1), big("1000000000000000000000000000000")), "int 1"},
        {"(-1) ** (10**30 + 1)", py_pow(I(-1), big("1000000000000000000000000000001")), "int -1"},
        {"0 ** 10**30", py_pow(I(0), big("1000000000000000000000000000000")), "int 0"},
        {"2 ** 10**30", py_pow(I(2), big("1000000000000000000000000000000")),
         "Unsupported: an integer beyond 64 bits"},
        {"2 ** 2**64", py_pow(I(2), pow2(64)), "Unsupported: an integer beyond 64 bits"},
        {"2 ** 4294967296", py_pow(I(2), I(4294967296)), "Unsupported: an integer beyond 64 bits"},
        {"2 ** 4194305", py_pow(I(2), I(4194305)), "Unsupported: an integer beyond 64 bits"},
        {"(2**64) ** 2", py_pow(pow2(64), I(2)), "bigint 340282366920938463463374607431768211456"},
        {"(-(2**64)) ** 3", py_pow(pow2(64, -1), I(3)),
         "bigint -6277101735386680763835789423207666416102355444464034512896"},
        {"(2**64) ** 0", py_pow(pow2(64), I(0)), "int 1"},
        // A negative big exponent takes the float rule; CPython agrees.
        {"(10**30) ** -1", py_pow(big("1000000000000000000000000000000"), I(-1)), "float 9.999999999999999e-31"},
        {"2 ** -(2**64)", py_pow(I(2), pow2(64, -1)), "float 0"},
        {"(10**400) ** -1", py_pow(big(("1" + std::string(400, '0')).c_str()), I(-1)), "Overflow"},
    });
    // The largest exponent accepted for base 2, as 4194305 is refused in the table above. The
    // result has 4,194,305 bits, one more than a product may have, so the two limits can't be
    // treated as the same number.
    const PyResult big = py_pow(I(2), I(4194304));
    ASSERT_TRUE(big.ok());
    EXPECT_EQ(bit_length(big.value().as_big()), 4'194'305u);
}

TEST(PyPow, Fractions) {
    // A Fraction exponent that is a whole number acts as an integer: 2 ** Fraction(2) gives int 4.
    // With a negative one the result stays exact, 1/4, where 2 ** -2 with an int would take the
    // float rule. Any other Fraction exponent goes through floats. In the last row the exponent is
    // allowed, but the numerator would be 2**10,000,000 with 10,000,001 bits, so the size limit
    // refuses it.
    check_table({
        {"Fraction(2,3) ** 2", py_pow(Q(2, 3), I(2)), "Fraction 4/9"},
        {"Fraction(2,3) ** -2", py_pow(Q(2, 3), I(-2)), "Fraction 9/4"},
        {"Fraction(-2,3) ** 3", py_pow(Q(-2, 3), I(3)), "Fraction -8/27"},
        {"Fraction(-2,3) ** -1", py_pow(Q(-2, 3), I(-1)), "Fraction -3/2"},
        {"Fraction(5) ** 0", py_pow(Q(5, 1), I(0)), "Fraction 1"},
        {"Fraction(0) ** -1", py_pow(Q(0, 1), I(-1)), "ZeroDivision"},
        {"Fraction(1,2) ** 100001", py_pow(Q(1, 2), I(100001)), "Unsupported: an exact power beyond 100000"},
        {"Fraction(1,2) ** -100001", py_pow(Q(1, 2), I(-100001)), "Unsupported: an exact power beyond 100000"},
        {"2 ** Fraction(-2)", py_pow(I(2), Q(-2, 1)), "Fraction 1/4"},
        {"2 ** Fraction(2)", py_pow(I(2), Q(2, 1)), "int 4"},
        {"Fraction(3) ** Fraction(2)", py_pow(Q(3, 1), Q(2, 1)), "Fraction 9"},
        {"1.5 ** Fraction(2)", py_pow(F(1.5), Q(2, 1)), "float 2.25"},
        {"2 ** Fraction(1,2)", py_pow(I(2), Q(1, 2)), "float 1.4142135623730951"},
        {"Fraction(1,4) ** 0.5", py_pow(Q(1, 4), F(0.5)), "float 0.5"},
        {"Fraction(1,2) ** 'a'", py_pow(Q(1, 2), S("a")), "Type: a number is required"},
        {"'a' ** Fraction(2)", py_pow(S("a"), Q(2, 1)), "Type: unsupported operand for **"},
        {"'a' ** Fraction(1,2)", py_pow(S("a"), Q(1, 2)), "Type: unsupported operand for **"},
        {"Fraction(1,2) ** Fraction(2**64)", py_pow(Q(1, 2), py_fraction_from(Rational(BigInt(1) << 64))),
         "Unsupported: an integer beyond 64 bits"},
        // Numerator and denominator obey the integer size limit as well.
        {"Fraction(2**100, 3) ** 100000", py_pow(py_fraction_from(make_rational(BigInt(1) << 100, 3)), I(100000)),
         "Unsupported: an integer beyond 64 bits"},
    });
    // 100000 is the largest exponent allowed for a Fraction that isn't reduced to an integer case;
    // the table refuses 100001 in both directions. The denominator 2**100000 has 100,001 bits.
    const PyResult r = py_pow(Q(1, 2), I(100000));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(bit_length(r.value().as_fraction().get_den()), 100001u);
}

TEST(PyPow, FloatsAndComplex) {
    // Finite operands whose result is too large give an Overflow error, while an infinite operand
    // may give inf. Underflow is quiet: 1e10 ** -40.0 is 0. A zero base fails for a finite
    // negative exponent but gives inf for -inf. A negative finite base with a fractional exponent
    // turns complex. c(1,1) ** 2 must be exactly (0, 2), which multiplication gives as 1 - 1 and 1
    // + 1, without the rounding residue that angles would bring.
    check_table({
        {"0.0 ** -1.0", py_pow(F(0.0), F(-1.0)), "ZeroDivision"},
        {"-0.0 ** -3", py_pow(F(-0.0), I(-3)), "ZeroDivision"},
        {"1.0 ** nan", py_pow(F(1.0), F(kNaN)), "float 1"},
        {"2.0 ** nan", py_pow(F(2.0), F(kNaN)), "float nan"},
        {"nan ** 0", py_pow(F(kNaN), I(0)), "float 1"},
        {"nan ** 1", py_pow(F(kNaN), I(1)), "float nan"},
        {"10.0 ** 400", py_pow(F(10.0), I(400)), "Overflow"},
        {"1e10 ** -40.0", py_pow(F(1e10), F(-40.0)), "float 0"},
        {"inf ** 2", py_pow(F(kInf), I(2)), "float inf"},
        {"0.0 ** -inf", py_pow(F(0.0), F(-kInf)), "float inf"},
        {"(-inf) ** 0.5", py_pow(F(-kInf), F(0.5)), "float inf"},
        {"(-1.0) ** inf", py_pow(F(-1.0), F(kInf)), "float 1"},
        {"(-2.0) ** 3", py_pow(F(-2.0), I(3)), "float -8"},
        {"(-2.0) ** -2.0", py_pow(F(-2.0), F(-2.0)), "float 0.25"},
        {"2 ** 0.5", py_pow(I(2), F(0.5)), "float 1.4142135623730951"},
        {"(-8.0) ** (1/3)", py_pow(F(-8.0), F(1.0 / 3.0)), "complex (1.0000000000000002, 1.7320508075688772)"},
        {"c(1,1) ** 2", py_pow(C(1, 1), I(2)), "complex (0, 2)"},
        {"c(0,0) ** -1", py_pow(C(0, 0), I(-1)), "ZeroDivision"},
        {"c(0,0) ** c(0,1)", py_pow(C(0, 0), C(0, 1)), "ZeroDivision"},
        {"c(0,0) ** 0", py_pow(C(0, 0), I(0)), "complex (1, 0)"},
        {"c(0,0) ** 0.5", py_pow(C(0, 0), F(0.5)), "complex (0, 0)"},
        {"c(1.5,-2) ** -3", py_pow(C(1.5, -2), I(-3)), "complex (-0.059904, 0.022528)"},
        {"c(2,3) ** c(0.5,1)", py_pow(C(2, 3), C(0.5, 1)), "complex (-0.14332822881609453, 0.6960599701108857)"},
        {"c(1e200,1e200) ** 2", py_pow(C(1e200, 1e200), I(2)), "Overflow"},
        {"c(inf,0) ** 2", py_pow(C(kInf, 0), I(2)), "complex (nan, nan)"},
        {"'a' ** 2", py_pow(S("a"), I(2)), "Type: unsupported operand for **"},
        {"2.0 ** 'a'", py_pow(F(2.0), S("a")), "Type: unsupported operand for **"},
    });
}

TEST(PyPow, MpfPowers) {
    // Built from a precision of 64 alone, with no number given; the rows below use it as the zero
    // base.
    const PyValue zero = make_mpf_value(Mpf(64));
    // With a zero base the exponent decides: below zero is a ZeroDivision, zero gives 1, and the
    // rest, including NaN, give 0. That differs from floats in one place, as 0.0 ** -inf is inf
    // there and an error here. A negative mpf accepts whole exponents, but a fractional one is
    // refused instead of turning complex.
    check_table({
        {"mpf(2) ** 0.5", py_pow(mpf_int(2), F(0.5)), "float 1.4142135623730951"},
        {"mpf(-8) ** (1/3)", py_pow(mpf_int(-8), F(1.0 / 3.0)), "Unsupported: a complex power (mpc) of a negative mpf"},
        {"mpf(-2) ** 3", py_pow(mpf_int(-2), I(3)), "float -8"},
        {"mpf(-2) ** -3", py_pow(mpf_int(-2), I(-3)), "float -0.125"},
        {"mpf(0) ** -1", py_pow(zero, I(-1)), "ZeroDivision"},
        {"mpf(0) ** -0.5", py_pow(zero, F(-0.5)), "ZeroDivision"},
        {"mpf(0) ** -inf", py_pow(zero, F(-kInf)), "ZeroDivision"},
        {"mpf(0) ** 0.5", py_pow(zero, F(0.5)), "float 0"},
        {"mpf(0) ** inf", py_pow(zero, F(kInf)), "float 0"},
        {"mpf(0) ** nan", py_pow(zero, F(kNaN)), "float 0"},
        {"mpf(0) ** 0", py_pow(zero, I(0)), "float 1"},
        {"2 ** mpf(10)", py_pow(I(2), mpf_int(10)), "float 1024"},
        {"mpf(2) ** 'a'", py_pow(mpf_int(2), S("a")), "Type: unsupported operand type(s) for **"},
    });
}

TEST(PyFloorMod, AllKinds) {
    // Paired with -1 below. The quotient 2**63 doesn't fit 64 bits, and a plain C++ division or
    // remainder of these two is undefined, so both operators need this case settled before
    // dividing.
    const PyValue min64 = I(std::numeric_limits<int64_t>::min());
    // The quotient rounds down and the remainder takes the divisor's sign, so that x == y * q + r.
    // C++ truncates instead: -7 / 2 gives -3 and -1, which has to be corrected to -4 and 1.
    // Fraction // gives an integer and % a Fraction: 7/2 over -2/3 is -21/4, rounded down to -6,
    // and 7/2 - 4 leaves -1/2. A float remainder of zero also takes the divisor's sign, so 0.0 %
    // -5 is -0.
    check_table({
        {"7 // 2", py_floordiv(I(7), I(2)), "int 3"},
        {"-7 // 2", py_floordiv(I(-7), I(2)), "int -4"},
        {"7 // -2", py_floordiv(I(7), I(-2)), "int -4"},
        {"7 % -2", py_mod(I(7), I(-2)), "int -1"},
        {"-7 % 2", py_mod(I(-7), I(2)), "int 1"},
        {"-6 % 3", py_mod(I(-6), I(3)), "int 0"},
        {"True // True", py_floordiv(B(true), B(true)), "int 1"},
        {"7 // 0", py_floordiv(I(7), I(0)), "ZeroDivision"},
        {"7 % False", py_mod(I(7), B(false)), "ZeroDivision"},
        {"min // -1", py_floordiv(min64, I(-1)), "bigint 9223372036854775808"},
        {"min % -1", py_mod(min64, I(-1)), "int 0"},
        {"5 // -1", py_floordiv(I(5), I(-1)), "int -5"},
        {"min // 1", py_floordiv(min64, I(1)), "int -9223372036854775808"},
        {"10**400 // (10**399 + 7)", py_floordiv(big(("1" + std::string(400, '0')).c_str()),
                                                big(("1" + std::string(398, '0') + "7").c_str())), "int 9"},
        {"-(10**30) % 7", py_mod(big("-1000000000000000000000000000000"), I(7)), "int 6"},
        {"10**30 // -7", py_floordiv(big("1000000000000000000000000000000"), I(-7)),
         "bigint -142857142857142857142857142858"},
        {"2**64 % 0", py_mod(pow2(64), I(0)), "ZeroDivision"},
        {"2**64 // 2**64", py_floordiv(pow2(64), pow2(64)), "int 1"},
        {"7.5 // 2", py_floordiv(F(7.5), I(2)), "float 3"},
        {"-7.5 % 2", py_mod(F(-7.5), I(2)), "float 0.5"},
        {"-0.0 % 5", py_mod(F(-0.0), I(5)), "float 0"},
        {"0.0 % -5", py_mod(F(0.0), I(-5)), "float -0"},
        {"7.0 % -0.0", py_mod(F(7.0), F(-0.0)), "ZeroDivision"},
        {"1e308 % -3.5", py_mod(F(1e308), F(-3.5)), "float -0.5"},
        {"-1e-300 // 7.0", py_floordiv(F(-1e-300), F(7.0)), "float -1"},
        {"5.5 // -0.25", py_floordiv(F(5.5), F(-0.25)), "float -22"},
        {"Fraction(7,2) // 1", py_floordiv(Q(7, 2), I(1)), "int 3"},
        {"Fraction(-7,2) // 1", py_floordiv(Q(-7, 2), I(1)), "int -4"},
        {"Fraction(7,2) % 1", py_mod(Q(7, 2), I(1)), "Fraction 1/2"},
        {"Fraction(7,2) % Fraction(-2,3)", py_mod(Q(7, 2), Q(-2, 3)), "Fraction -1/2"},
        {"Fraction(7,2) % 0.5", py_mod(Q(7, 2), F(0.5)), "float 0"},
        {"Fraction(7,2) // 0", py_floordiv(Q(7, 2), I(0)), "ZeroDivision"},
        {"mpf(7) // 2", py_floordiv(mpf_int(7), I(2)), "float 3"},
        {"'a%s' % 3", py_mod(S("a%s"), I(3)), "Type: unsupported operand for %"},
        {"c(1,0) % 2", py_mod(C(1, 0), I(2)), "Type: unsupported operand for %"},
        {"[1] // 2", py_floordiv(L({I(1)}), I(2)), "Type: unsupported operand for //"},
        {"10**400 // 0.5", py_floordiv(big(("1" + std::string(400, '0')).c_str()), F(0.5)), "Overflow"},
    });
}

TEST(PyFloorMod, FloatDivmodAgreesWithPython) {
    // Here q and r are the expected quotient and remainder. Two rows surprise: ten times the
    // stored 0.01 falls just short of the stored 0.1, so the quotient is 10 with 3.47e-18 left
    // over. And -1.0 over infinity is a tiny negative number that rounds down to -1, which makes
    // the remainder infinite.
    struct Row {
        double x, y, q, r;
    };
    // From CPython's divmod(x, y).
    const Row rows[] = {
        {7.0, 2.0, 3.0, 1.0},          {-7.0, 2.0, -4.0, 1.0},    {7.0, -2.0, -4.0, -1.0},
        {0.1, 0.01, 10.0, 3.469446951953614e-18}, {-0.0, 3.0, -0.0, 0.0}, {1.0, kInf, 0.0, 1.0},
        {-1.0, kInf, -1.0, kInf},
    };
    for (const Row& row : rows) {
        const auto r = float_divmod(row.x, row.y);
        ASSERT_TRUE(r.ok());
        // Compared as text because 0.0 == -0.0 holds for doubles. The row for -0.0 over 3.0
        // expects a quotient of -0 and a remainder of 0, and a numeric comparison would accept
        // either sign.
        EXPECT_EQ(show_double(r.value().first), show_double(row.q)) << row.x << " // " << row.y;
        EXPECT_EQ(show_double(r.value().second), show_double(row.r)) << row.x << " % " << row.y;
    }
}

// ---------------------------------------------------------------------------
// Fraction()

TEST(PyFraction, Constructor) {
    // Lets each row write its arguments as a braced list of one or two values. The vector is a
    // parameter, so it stays alive until make_fraction has returned.
    auto make = [](std::vector<PyValue> args) { return make_fraction(args); };
    // Results are in lowest terms with the sign on the numerator, so 1 over -2 becomes -1/2. A
    // single float is converted by its exact binary value, which gives 0.1 the denominator 2**55,
    // but in the two-argument form a float is refused. NaN and infinity fail with different error
    // kinds, Value and Overflow.
    check_table({
        {"Fraction(3, 6)", make({I(3), I(6)}), "Fraction 1/2"},
        {"Fraction(1, -2)", make({I(1), I(-2)}), "Fraction -1/2"},
        {"Fraction(4, 2)", make({I(4), I(2)}), "Fraction 2"},
        {"Fraction(True, 2**64)", make({B(true), pow2(64)}), "Fraction 1/18446744073709551616"},
        {"Fraction(Fraction(1,2), Fraction(1,3))", make({Q(1, 2), Q(1, 3)}), "Fraction 3/2"},
        {"Fraction(1, 0)", make({I(1), I(0)}), "ZeroDivision"},
        {"Fraction(1.5, 2)", make({F(1.5), I(2)}), "Type: unsupported operand for Fraction"},
        {"Fraction(1, 'a')", make({I(1), S("a")}), "Type: unsupported operand for Fraction"},
        {"Fraction(0.1)", make({F(0.1)}), "Fraction 3602879701896397/36028797018963968"},
        {"Fraction(-0.0)", make({F(-0.0)}), "Fraction 0"},
        {"Fraction(nan)", make({F(kNaN)}), "Value: cannot convert NaN to integer ratio"},
        {"Fraction(inf)", make({F(kInf)}), "Overflow"},
        {"Fraction(None)", make({PyValue::none()}), "Type: argument should be a string or a Rational instance"},
        {"Fraction(c(1,0))", make({C(1, 0)}), "Type: argument should be a string or a Rational instance"},
        {"Fraction(7)", make({I(7)}), "Fraction 7"},
        {"Fraction('-1.25e1')", make({S("-1.25e1")}), "Fraction -25/2"},
        {"Fraction('3/6')", make({S("3/6")}), "Fraction 1/2"},
        {"Fraction('x')", make({S("x")}), "Value: Invalid literal for Fraction: 'x'"},
    });
}

TEST(PyFraction, DecimalLiterals) {
    struct Row {
        const char* text;
        const char* want;  // the Rational, or the error
    };
    // A literal is a signed decimal with an optional exponent, or digits, a slash and digits; the
    // forms don't mix, and the denominator takes no sign. Leading zeros mean nothing: "007/010" is
    // 7/10. Exponents up to 9223372036854775807 are read and then refused for size, while one more
    // is an invalid literal. In "0.5e-9223372036854775807" the fraction digit lowers the exponent
    // to the 64-bit minimum, whose magnitude doesn't fit, yet it must still be refused properly.
    const Row rows[] = {
        {"5", "5"}, {"-0/5", "0"}, {"+7/14", "1/2"}, {"-3/4", "-3/4"}, {".5", "1/2"}, {"5.", "5"},
        {"-.5", "-1/2"}, {"1e-3", "1/1000"}, {"1.5E+2", "150"}, {"0.000", "0"}, {"12.5e3", "12500"},
        {"1e0000000000000000000000003", "1000"}, {"0e999999999999", "Unsupported: a decimal exponent beyond 100000"},
        {"1e100001", "Unsupported: a decimal exponent beyond 100000"},
        {"1e-100001", "Unsupported: a decimal exponent beyond 100000"},
        {"1/0", "ZeroDivision"},
        {"", "Value: Invalid literal for Fraction: ''"}, {".", "Value: Invalid literal for Fraction: '.'"},
        {"-", "Value: Invalid literal for Fraction: '-'"}, {"1/-2", "Value: Invalid literal for Fraction: '1/-2'"},
        {"1.5/2", "Value: Invalid literal for Fraction: '1.5/2'"}, {"1/", "Value: Invalid literal for Fraction: '1/'"},
        {"/2", "Value: Invalid literal for Fraction: '/2'"}, {"1e", "Value: Invalid literal for Fraction: '1e'"},
        {"e5", "Value: Invalid literal for Fraction: 'e5'"}, {"1e5/2", "Value: Invalid literal for Fraction: '1e5/2'"},
        {"0x10", "Value: Invalid literal for Fraction: '0x10'"},
        // Unicode white space around the literal is dropped; the message
        // quotes the text as the caller passed it.
        {"1 ", "1"}, {"  -1.25e+2\u00a0\u3000", "-125"}, {"6/8", "3/4"}, {"-6/8", "-3/4"}, {"007/010", "7/10"},
        {"1E-3", "1/1000"}, {"+5", "5"}, {"-0", "0"}, {"0/0", "ZeroDivision"},
        {"1/2e3", "Value: Invalid literal for Fraction: '1/2e3'"}, {"--5", "Value: Invalid literal for Fraction: '--5'"},
        {"+ 5", "Value: Invalid literal for Fraction: '+ 5'"}, {"1_000", "Value: Invalid literal for Fraction: '1_000'"},
        {"1e+", "Value: Invalid literal for Fraction: '1e+'"}, {" 1e+ ", "Value: Invalid literal for Fraction: ' 1e+ '"},
        {"\u0661", "Value: Invalid literal for Fraction: '\u0661'"},  // an Arabic-Indic digit is no digit
        // The limit counts the fraction digits: 1.0e100001 is 10^100000,
        // and 0e200000 is refused although its value is zero.
        {"0e200000", "Unsupported: a decimal exponent beyond 100000"},
        {"1e99999999999999999999", "Value: Invalid literal for Fraction: '1e99999999999999999999'"},
        {"1e9223372036854775807", "Unsupported: a decimal exponent beyond 100000"},
        {"1e-9223372036854775807", "Unsupported: a decimal exponent beyond 100000"},
        {"1e9223372036854775808", "Value: Invalid literal for Fraction: '1e9223372036854775808'"},
        {"0.5e-9223372036854775807", "Unsupported: a decimal exponent beyond 100000"},
    };
    for (const Row& row : rows) {
        const PyResultOf<Rational> r = decimal_to_fraction(row.text);
        std::string got;
        if (r.ok()) {
            got = r.value().get_str();
        } else {
            // The value here is a Rational and not a PyValue, so show doesn't apply and the error
            // text is put together by hand. An empty message leaves just the kind, as for "1/0".
            got = py_error_kind_name(r.error().kind);
            if (!r.error().message.empty()) got += ": " + r.error().message;
        }
        EXPECT_EQ(got, row.want) << "text: '" << row.text << "'";
    }
    BigInt ten_to_100000;
    // GMP computes the reference value on its own, without going through the literal parser, so a
    // wrong scaling in the parser can't cancel out.
    mpz_ui_pow_ui(ten_to_100000.get_mpz_t(), 10, 100000);
    // 1.0e100001 has the decimal exponent 100001 - 1 (one fraction digit),
    // so it is accepted; its value is 10 * 10^100000.
    const struct {
        const char* text;
        BigInt value;
    } big_rows[] = {{"1e100000", ten_to_100000}, {"1.0e100001", ten_to_100000 * 10}, {"0.1e100001", ten_to_100000}};
    for (const auto& row : big_rows) {
        const PyResultOf<Rational> big = decimal_to_fraction(row.text);
        ASSERT_TRUE(big.ok()) << row.text;
        // In "0.1e100001" the digits 01 count as 1 and the one fraction digit lowers the exponent
        // to 100000, giving 10^100000. Comparing inside EXPECT_TRUE means a failure prints the
        // short literal and not two numbers of 100,000 digits.
        EXPECT_TRUE(big.value() == Rational(row.value)) << row.text;
    }
    // 1 followed by a point and 100001 zeros: decimal exponent -100001.
    const PyResultOf<Rational> long_fraction = decimal_to_fraction("1." + std::string(100001, '0'));
    // The value is exactly 1, yet it is refused, because the limit looks at the decimal exponent
    // before trailing zeros could be cancelled. The ASSERT also protects the next line, which
    // reads the error.
    ASSERT_FALSE(long_fraction.ok());
    EXPECT_EQ(long_fraction.error().message, "a decimal exponent beyond 100000");
}

TEST(PyFraction, FloatToFraction) {
    // The expected fractions follow the shortest decimal text of the double and not its binary
    // value: 0.1 gives 1/10 here, while the Fraction constructor gives
    // 3602879701896397/36028797018963968 for the same number.
    struct Row {
        double x;
        const char* want;
    };
    const Row rows[] = {
        {0.1, "1/10"}, {-0.0, "0"}, {100.0, "100"}, {1e16, "10000000000000000"}, {-2.5e-5, "-1/40000"},
    };
    // The optional is dereferenced directly, so this table may hold only finite numbers; those
    // that have no fraction are checked at the end of the test.
    for (const Row& row : rows) EXPECT_EQ(float_to_fraction(row.x)->get_str(), row.want) << row.x;
    // The smallest positive double is written 5e-324. 5 / 10**324 reduces to 1 / (2 * 10**323), so
    // the denominator is a 2 followed by 323 zeros.
    EXPECT_EQ(float_to_fraction(5e-324)->get_str(), "1/2" + std::string(323, '0'));
    const std::optional<Rational> big = float_to_fraction(1e300);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->get_den(), 1);
    // This checks the magnitude only: 10**300 has 301 digits. In base 10, mpz_sizeinbase may
    // report one digit more than there are, so the same check with another number could need some
    // slack.
    EXPECT_EQ(mpz_sizeinbase(big->get_num_mpz_t(), 10), 301u);
    // Infinities and NaN equal no ratio of integers, and the function reports that with an empty
    // optional instead of an error kind.
    EXPECT_FALSE(float_to_fraction(HUGE_VAL));
    EXPECT_FALSE(float_to_fraction(-HUGE_VAL));
    EXPECT_FALSE(float_to_fraction(std::nan("")));
}

// ---------------------------------------------------------------------------
// | & ~ << >> and the set operations

TEST(PyBits, Integers) {
    // Two bools give a bool, but a bool with an int gives an int. Negative numbers behave as if
    // their sign bit repeated without end: -(2**64) has its low 64 bits clear and all higher ones
    // set, so masking 2**64 + 5 with it drops the 5. Big results shrink back when they fit, as in
    // 2**64 & 1. ~min is 2**63 - 1, which fits even though -min on the way does not.
    check_table({
        {"True | False", py_bitwise(B(true), B(false)), "bool True"},
        {"True & False", py_and(B(true), B(false)), "bool False"},
        {"True | 2", py_bitwise(B(true), I(2)), "int 3"},
        {"True & 3", py_and(B(true), I(3)), "int 1"},
        {"6 & 3", py_and(I(6), I(3)), "int 2"},
        {"-1 & 0xFF", py_and(I(-1), I(0xFF)), "int 255"},
        {"(-2**70) | 1", py_bitwise(pow2(70, -1), I(1)), "bigint -1180591620717411303423"},
        {"2**70 & -1", py_and(pow2(70), I(-1)), "bigint 1180591620717411303424"},
        {"2**64 | 1", py_bitwise(pow2(64), I(1)), "bigint 18446744073709551617"},
        {"2**64 & 1", py_and(pow2(64), I(1)), "int 0"},
        {"-(2**64) & (2**64 + 5)", py_and(pow2(64, -1), big("18446744073709551621")), "bigint 18446744073709551616"},
        {"1.5 | 1", py_bitwise(F(1.5), I(1)), "Type: unsupported operand for |"},
        {"2**70 & 1.0", py_and(pow2(70), F(1.0)), "Type: unsupported operand for &"},
        {"'a' | 'b'", py_bitwise(S("a"), S("b")), "Type: unsupported operand for |"},
        {"~5", py_invert(I(5)), "int -6"},
        {"~True", py_invert(B(true)), "int -2"},
        {"~0", py_invert(I(0)), "int -1"},
        {"~(2**64)", py_invert(pow2(64)), "bigint -18446744073709551617"},
        {"~min", py_invert(I(std::numeric_limits<int64_t>::min())), "int 9223372036854775807"},
        {"~1.0", py_invert(F(1.0)), "Type: unsupported operand for unary ~"},
    });
}

TEST(PyBits, Shifts) {
    // py_lshift takes only the count, as its left side is always 1. Counts that don't fit 64 bits
    // still need their sign looked at: -(2**64) is a negative count, 10**30 is too large. A right
    // shift rounds down, so -5 >> 1 is -3, and a count past the top bit leaves 0, or -1 for a
    // negative number, however large the count is.
    check_table({
        {"1 << 0", py_lshift(I(0)), "int 1"},
        {"1 << 62", py_lshift(I(62)), "int 4611686018427387904"},
        {"1 << 63", py_lshift(I(63)), "bigint 9223372036854775808"},
        {"1 << True", py_lshift(B(true)), "int 2"},
        {"1 << -1", py_lshift(I(-1)), "Value: negative shift count"},
        {"1 << -(2**64)", py_lshift(pow2(64, -1)), "Value: negative shift count"},
        {"1 << 4194304", py_lshift(I(4194304)), "Unsupported: an integer beyond 64 bits"},
        {"1 << 10**30", py_lshift(big("1000000000000000000000000000000")), "Unsupported: an integer beyond 64 bits"},
        {"1 << 1.0", py_lshift(F(1.0)), "Type: unsupported operand for <<"},
        {"5 >> 1", py_rshift(I(5), I(1)), "int 2"},
        {"-5 >> 1", py_rshift(I(-5), I(1)), "int -3"},
        {"-1 >> 100", py_rshift(I(-1), I(100)), "int -1"},
        {"min >> 63", py_rshift(I(std::numeric_limits<int64_t>::min()), I(63)), "int -1"},
        {"2**100 >> 98", py_rshift(pow2(100), I(98)), "int 4"},
        {"2**64 >> 0", py_rshift(pow2(64), I(0)), "bigint 18446744073709551616"},
        {"-(2**64) - 1 >> 1", py_rshift(big("-18446744073709551617"), I(1)), "bigint -9223372036854775809"},
        {"5 >> 10**30", py_rshift(I(5), big("1000000000000000000000000000000")), "int 0"},
        {"-1 >> 10**30", py_rshift(I(-1), big("1000000000000000000000000000000")), "int -1"},
        {"True >> False", py_rshift(B(true), B(false)), "int 1"},
        {"5 >> -1", py_rshift(I(5), I(-1)), "Value: negative shift count"},
        // The left operand is looked at first.
        {"5.0 >> -1", py_rshift(F(5.0), I(-1)), "Type: unsupported operand for >>"},
        {"5 >> 'a'", py_rshift(I(5), S("a")), "Type: unsupported operand for >>"},
    });
    // The largest count accepted: the table refuses 4194304. The result has 4,194,304 bits, the
    // same limit as for products, while 2 ** 4194304 is still allowed through **.
    const PyResult top = py_lshift(I(4194303));
    ASSERT_TRUE(top.ok());
    EXPECT_EQ(bit_length(top.value().as_big()), 4'194'304u);
}

TEST(PyBits, SetOperations) {
    const PyValue left = St({I(1), I(2)});
    const PyValue d1 = py_dict_from_vec({{S("a"), I(1)}, {I(1), S("one")}});
    // The key 1.0 equals the key 1 in d1, and 'a' occurs in both, so merging the two meets one
    // clash of equal kinds and one of different kinds.
    const PyValue d2 = py_dict_from_vec({{S("b"), I(3)}, {S("a"), I(2)}, {F(1.0), S("uno")}});
    // Elements that compare equal count as one, and the first one seen stays: {1.0} | {1} keeps
    // 1.0. Results keep the left operand's order, with new elements from the right added after it.
    // Lists may stand in for sets, and the result is a set even when both sides are lists. Merging
    // dicts takes the value from the right but keeps the left key and its position, so int 1 stays
    // and now maps to 'uno'.
    check_table({
        {"{1, 2} | {2, 3}", py_bitwise(left, St({I(2), I(3)})), "set {int 1, int 2, int 3}"},
        {"[3, 1] | {1, 4}", py_bitwise(L({I(3), I(1)}), St({I(1), I(4)})), "set {int 3, int 1, int 4}"},
        {"{1, 2, 3} & [3, 2]", py_and(St({I(1), I(2), I(3)}), L({I(3), I(2)})), "set {int 2, int 3}"},
        {"[1, 2, 2, 3] - [2]", py_sub(L({I(1), I(2), I(2), I(3)}), L({I(2)})), "set {int 1, int 3}"},
        {"[1, 2, 3] - [2]", py_sub(L({I(1), I(2), I(3)}), L({I(2)})), "set {int 1, int 3}"},
        {"{1.0} | {1}", py_bitwise(St({F(1.0)}), St({I(1)})), "set {float 1}"},
        {"[1, 1.0, True] & [True]", py_and(L({I(1), F(1.0), B(true)}), L({B(true)})), "set {int 1}"},
        {"{1, 2} - {1, 2}", py_sub(left, left), "set {}"},
        {"[[1], [1]] | []", py_bitwise(L({L({I(1)}), L({I(1)})}), L({})), "set {list [int 1]}"},
        {"d1 | d2", py_bitwise(d1, d2), "dict {str 'a': int 2, int 1: str 'uno', str 'b': int 3}"},
        {"{} | d1", py_bitwise(py_dict_from_vec({}), d1), "dict {str 'a': int 1, int 1: str 'one'}"},
        {"d1 & d1", py_and(d1, d1), "Type: unsupported operand for &"},
        {"d1 - d1", py_sub(d1, d1), "Type: unsupported operand for -"},
        {"d1 | {1}", py_bitwise(d1, St({I(1)})), "Type: unsupported operand for |"},
        {"(1,) | {1}", py_bitwise(T({I(1)}), St({I(1)})), "Type: unsupported operand for |"},
        {"{1} - 1", py_sub(St({I(1)}), I(1)), "Type: unsupported operand for -"},
    });
    // Neither operand changes.
    EXPECT_EQ(show(left), "set {int 1, int 2}");
    EXPECT_EQ(show(d1), "dict {str 'a': int 1, int 1: str 'one'}");
}

TEST(PyBits, SubsetOfIterables) {
    // The result wraps a plain bool, which the show overloads don't take, so this spells out
    // "true", "false" or the error in the "Kind: message" form used elsewhere.
    auto show_subset = [](const PyValue& a, const PyValue& b) {
        const PyResultOf<bool> r = set_issubset(a, b);
        if (!r.ok()) return std::string(py_error_kind_name(r.error().kind)) + ": " + r.error().message;
        return std::string(r.value() ? "true" : "false");
    };
    struct Row {
        const char* what;
        PyValue a, b;
        const char* want;
    };
    // Repeats on the left need no matching repeats on the right, so [1, 1] is within [1, 2].
    // Strings are taken character by character, and 1.0 and True both match 1. The row [] <= 5
    // fixes that the right side must be iterable even when the left is empty and the answer would
    // not depend on it.
    const Row rows[] = {
        {"[1, 1] <= [1, 2]", L({I(1), I(1)}), L({I(1), I(2)}), "true"},
        {"[1, 3] <= [1, 2]", L({I(1), I(3)}), L({I(1), I(2)}), "false"},
        {"[] <= []", L({}), L({}), "true"},
        {"'ab' <= 'bca'", S("ab"), S("bca"), "true"},
        {"[1.0, True] <= {1}", L({F(1.0), B(true)}), St({I(1)}), "true"},
        {"[] <= 5", L({}), I(5), "Type: object is not iterable"},
        {"5 <= []", I(5), L({}), "Type: object is not iterable"},
    };
    for (const Row& row : rows) EXPECT_EQ(show_subset(row.a, row.b), row.want) << row.what;
}

}  // namespace
}  // namespace ze
