// Exact integer functions: pow(b, e, m), math.comb, math.factorial,
// math.gcd, math.lcm, math.prod and range_product.
#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "runtime/pyintfns.h"
#include "runtime_values.h"

namespace ze {
namespace {

// "int:24", "big:<digits>" (a big int must not fit 64 bits), "float:7.0",
// "str:abab", or the error as "Kind message".
std::string show(const PyResult& r) {
    if (!r.ok()) return error_text(r.error());
    const PyValue& v = r.value();
    if (v.is_small_int()) return "int:" + std::to_string(v.as_small_int());
    // A big int that fits 64 bits should have been stored as a small int. The "unnormalised:"
    // prefix makes such a result differ from the expected text even when its digits are right.
    if (v.is_big_int()) return (fits_i64(v.as_big()) ? "unnormalised:" : "big:") + v.as_big().get_str();
    if (v.is_float()) {
        char buf[64];
        // to_chars writes the shortest digits that read back as the same double, so 7.0 appears as
        // "float:7". It adds no terminator, so the returned pointer marks where the text ends.
        return "float:" + std::string(buf, std::to_chars(buf, buf + sizeof buf, v.as_float()).ptr);
    }
    if (v.is_str()) return "str:" + std::string(v.str_view());
    // Other types show just their type name, which is enough for the failure labels that print a
    // list or tuple argument.
    return std::string("other:") + py_type_name(v);
}

// The int v + k.
PyValue plus(const BigInt& v, long k) { return py_int_from_big(v + k); }

// One refusal serves several limits: an operand beyond 64 bits, a result with too many bits, and a
// computation that would cost too much.
const std::string kTooLarge = "Unsupported an integer beyond 64 bits";

// The result takes the sign of the modulus: 2^3 = 8 modulo -5 is 8 - 10 = -2. A negative exponent
// inverts the base first: 3 * 5 = 15 leaves 1 modulo 7, so pow(3, -1, 7) is 5. Modulo 1 the result
// is 0, even for 0^0.
TEST(PyIntFns, ModularPower) {
    // The cube of min64 can be checked by hand: 2^63 leaves 1 modulo 2^63 - 1, so min64 counts as
    // -1, its cube is -1 again, and floor modulo turns that into max64 - 1.
    const PyValue min64 = I(INT64_MIN), max64 = I(INT64_MAX);
    struct Row {
        PyValue b, e, m;
        // The wording of a type error depends on the operands: a float base with modulus 5 says
        // that an integer is required, while the same base with modulus 10^30 gets the longer
        // message about the third argument.
        std::string expected;
    } rows[] = {
        {I(2), I(10), I(1000), "int:24"},
        {I(2), I(3), I(-5), "int:-2"},
        {I(3), I(-1), I(7), "int:5"},
        {I(0), I(0), I(1), "int:0"},
        {I(5), I(0), I(7), "int:1"},
        {I(-3), I(3), I(7), "int:1"},          // the base is reduced by floor modulo
        {I(7), I(-2), I(1), "int:0"},          // every base is invertible modulo 1
        {PyValue(true), PyValue(true), I(2), "int:1"},
        {min64, I(3), max64, "int:9223372036854775806"},  // 128-bit products near 2^63
        {I(5), min64, I(INT64_MIN + 1), "int:-1901037762486759307"},          // e = -2^63 negates without overflow
        {I(2), I(-1), I(4), "Value base is not invertible for the given modulus"},
        {I(2), min64, min64, "Value base is not invertible for the given modulus"},
        {I(2), I(3), I(0), "Value pow() 3rd argument cannot be 0"},
        {PyValue(2.0), I(3), I(5), "Type an integer is required"},
        {I(2), I(3), PyValue(5.0), "Type an integer is required"},
        {PyValue(2.0), I(3), big(pow10(30)), "Type pow() 3rd argument not allowed unless all arguments are integers"},
        // The big path: exact, and the result normalised back to int.
        {I(3), big(pow10(20)), plus(pow10(20), 1), "int:8289400799118369871"},
        {big("123456789123456789123"), I(-1), plus(pow10(30), 7), "big:528260916617167791803427103602"},
        {I(-7), plus(pow10(20), 3), py_int_from_big(-(pow10(25) + 13)), "big:-9213706072689567183185645"},
        {I(0), I(5), big(pow10(30)), "int:0"},
        {I(2), I(-1), big(pow10(30)), "Value base is not invertible for the given modulus"},
        {I(2), I(3), py_int_from_big(BigInt(0)), "Value pow() 3rd argument cannot be 0"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(show(builtin_pow(r.b, r.e, r.m)), r.expected)
            << "pow(" << show(r.b) << ", " << show(r.e) << ", " << show(r.m) << ")";
}

TEST(PyIntFns, ModularPowerCostGuardDoesNotWrap) {
    // bits(e) * bits(m)^2: 2^40 exactly passes, just above fails.
    const PyValue m = py_int_from_big((BigInt(1) << 1023) + 1);        // 1024 bits
    const PyValue e_ok = py_int_from_big((BigInt(1) << 1048575) + 1);  // 2^20 bits
    const PyResult r = builtin_pow(I(3), e_ok, m);
    ASSERT_TRUE(r.ok() && r.value().is_big_int());
    // Compares only the last 20 decimal digits, since the full result can have about 308.
    EXPECT_EQ(BigInt(r.value().as_big() % BigInt("100000000000000000000")).get_str(), "13806414565102401435");
    // One bit more than e_ok raises the cost to 2^40 + 2^20, just over the limit.
    const PyValue e_big = py_int_from_big(BigInt(1) << 1048576);  // 2^20 + 1 bits
    EXPECT_EQ(show(builtin_pow(I(3), e_big, m)), kTooLarge);
    // Sizes whose product passes 2^64: a 64-bit product would wrap to a
    // small number and let a near-endless computation through.
    const PyValue huge_m = py_int_from_big((BigInt(1) << ((1u << 21) - 1)) + 1);  // 2^21 bits
    // Here the cost is 2^22 * (2^21)^2 = 2^64, which is 0 in 64-bit arithmetic and would slip
    // under the limit.
    const PyValue e22 = py_int_from_big(BigInt(1) << ((1u << 22) - 1));           // 2^22 bits
    EXPECT_EQ(show(builtin_pow(I(3), e22, huge_m)), kTooLarge);
}

// n is checked before k, so comb(-1, -1) complains about n. A k above n gives 0, but k = 10^20 is
// refused for its size first. With n and k both INT64_MAX the answer is 1, since n - k = 0 leaves
// nothing to multiply; counting up to k itself would not finish.
TEST(PyIntFns, Comb) {
    struct Row {
        PyValue n, k;
        std::string expected;
    } rows[] = {
        {I(5), I(2), "int:10"},
        {I(5), I(7), "int:0"},
        {I(0), I(0), "int:1"},
        {I(5), PyValue(true), "int:5"},
        {I(100), I(50), "big:100891344545564193334812497256"},
        {I(67), I(33), "big:14226520737620288370"},  // just past 2^63
        {I(1000000), I(20), "big:410953673207494277377652725270225024435734663094922099619273312508381769945477140601303679419374950000"},
        {I(int64_t{1} << 62), I(2), "big:10633823966279326980924613473029062656"},
        {I(INT64_MAX), I(1), "int:9223372036854775807"},
        {I(INT64_MAX), I(INT64_MAX), "int:1"},
        {I(-1), I(0), "Value n must be a non-negative integer"},
        {I(-1), I(-1), "Value n must be a non-negative integer"},
        {I(3), I(-1), "Value k must be a non-negative integer"},
        {PyValue(5.0), I(2), "Type an integer is required"},
        {I(5), big(pow10(20)), kTooLarge},
        {I(1000000000), I(300000), kTooLarge},              // min(k, n-k) over 200000
        {I(int64_t{1} << 40), I(150000), kTooLarge},         // about 5.4 million bits
    };
    for (const Row& r : rows)
        EXPECT_EQ(show(math_comb(r.n, r.k)), r.expected) << "comb(" << show(r.n) << ", " << show(r.k) << ")";
}

TEST(PyIntFns, CombAgreesWithPascalOnEveryRowToSeventy) {
    // Each row from the previous one; covers the hand-over from the machine
    // loop to the exact path at every k.
    std::vector<BigInt> row{1};
    // Rows from 67 on hold values past 2^63: comb(66, 33) = 7219428434016265364 still fits,
    // comb(67, 33) does not.
    for (int n = 1; n <= 70; ++n) {
        // Filled with 1, so both ends of the row are already right and the loop only sets k from 1
        // to n - 1.
        std::vector<BigInt> next(n + 1, 1);
        // For n = 5 and k = 2 this is 4 + 6 = 10, from the row 1, 4, 6, 4, 1.
        for (int k = 1; k < n; ++k) next[k] = row[k - 1] + row[k];
        row = std::move(next);
        for (int k = 0; k <= n; ++k) {
            const PyResult r = math_comb(I(n), I(k));
            ASSERT_TRUE(r.ok());
            // The expected number goes through py_int_from_big too, so the comparison covers the
            // small or big form as well as the digits.
            EXPECT_EQ(show(r), show(PyResult(py_int_from_big(row[k])))) << "comb(" << n << ", " << k << ")";
        }
    }
}

// 20! is the last factorial that fits a signed 64-bit integer; 25! shows the big form. Unlike
// comb, which reads True as 1, factorial refuses True, and it gives 10^20 the same type error as a
// float.
TEST(PyIntFns, Factorial) {
    struct Row {
        PyValue n;
        std::string expected;
    } rows[] = {
        {I(0), "int:1"},
        {I(1), "int:1"},
        {I(20), "int:2432902008176640000"},
        {I(25), "big:15511210043330985984000000"},
        {PyValue(true), "Type factorial() only accepts integral values"},
        {PyValue(5.0), "Type factorial() only accepts integral values"},
        {big(pow10(20)), "Type factorial() only accepts integral values"},
        {I(-1), "Value factorial() not defined for negative values"},
        {I(200001), kTooLarge},
    };
    for (const Row& r : rows) EXPECT_EQ(show(math_factorial(r.n)), r.expected) << show(r.n);

    // 1000! has 2568 digits whose sum is 10539.
    const PyResult f = math_factorial(I(1000));
    ASSERT_TRUE(f.ok());
    // 1000! is far beyond 64 bits, so the value is a big int and as_big applies. Length and digit
    // sum stand in for writing out the whole number.
    const std::string digits = f.value().as_big().get_str();
    int sum = 0;
    for (char c : digits) sum += c - '0';
    EXPECT_EQ(digits.size(), 2568u);
    EXPECT_EQ(sum, 10539);
}

// 200000 is the largest argument accepted; the table above has 200001 refused. The bit length
// stands in for the value, which is too long to spell out.
TEST(PyIntFns, FactorialAtItsLimit) {
    const PyResult f = math_factorial(I(200000));
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(bit_length(f.value().as_big()), 3233400u);
}

// Without arguments each operation gives its neutral value, 0 for gcd and 1 for lcm. Results carry
// no sign, so the gcd of INT64_MIN and 0 is 2^63, which no longer fits and comes back big. A
// single 0 makes the lcm 0. For 3 * 2^64 and 9 * 2^70 the gcd takes the lower power of each prime,
// 3 * 2^64.
TEST(PyIntFns, GcdAndLcm) {
    struct Row {
        // Selects the operation as well as labelling the row, because one function serves both.
        const char* name;
        std::vector<PyValue> args;
        std::string expected;
    } rows[] = {
        {"gcd", {}, "int:0"},
        {"lcm", {}, "int:1"},
        {"gcd", {I(12), I(-18)}, "int:6"},
        {"lcm", {I(4), I(0), I(6)}, "int:0"},
        {"lcm", {I(4), I(6), I(-10)}, "int:60"},
        {"gcd", {I(-7)}, "int:7"},
        {"gcd", {I(INT64_MIN), I(0)}, "big:9223372036854775808"},
        {"gcd", {py_int_from_big(BigInt(3) << 64), py_int_from_big(BigInt(9) << 70)}, "big:55340232221128654848"},
        {"lcm", {I(int64_t{1} << 40), I(205891132094649), I(95367431640625)},  // 2^40, 3^30, 5^20
         "big:21589249972727866982400000000000000000000"},
        {"gcd", {PyValue(true), I(6)}, "int:1"},
        {"gcd", {PyValue(2.0)}, "Type 'float' object cannot be interpreted as an integer"},
        {"lcm", {I(2), py_str_from("4")}, "Type 'str' object cannot be interpreted as an integer"},
    };
    for (const Row& r : rows) EXPECT_EQ(show(math_gcd(r.name, r.args)), r.expected) << r.name << " row";

    // A running lcm past kMaxIntBits is refused.
    const PyValue a = py_int_from_big((BigInt(1) << 2100000) + 1);
    // a and b are odd and differ by 2, so they share no factor and their lcm is the full product.
    // Each has about 2100000 bits, the product about 4200000, so it is the result that breaks the
    // limit.
    const PyValue b = py_int_from_big((BigInt(1) << 2100000) - 1);
    const std::vector<PyValue> args{a, b};
    EXPECT_EQ(show(math_gcd("lcm", args)), kTooLarge);
}

// The two-argument form words its type error differently from math_gcd and does not name the
// offending type. The first INT64_MIN row needs a big result, since 2^63 is one more than
// INT64_MAX.
TEST(PyIntFns, GcdOfTwo) {
    struct Row {
        PyValue a, b;
        std::string expected;
    } rows[] = {
        {I(0), I(0), "int:0"},
        {I(12), I(-18), "int:6"},
        {I(INT64_MIN), I(INT64_MIN), "big:9223372036854775808"},
        {big(pow10(30)), I(-(int64_t{1} << 40)), "int:1073741824"},  // 2^30
        {PyValue(2.0), I(4), "Type an integer is required"},
        {I(4), py_str_from("2"), "Type an integer is required"},
    };
    for (const Row& r : rows) EXPECT_EQ(show(math_gcd2(r.a, r.b)), r.expected) << show(r.a) << ", " << show(r.b);
}

// The product starts at 1 and applies Python's * item by item, so other types work where * allows
// them: 1 * 2 * "ab" is "abab". In the failing row 1 * "ab" is "ab", and "ab" * "c" is the step
// that errors.
TEST(PyIntFns, ProdUsesTheMultiplicationOperator) {
    struct Row {
        PyValue x;
        std::string expected;
    } rows[] = {
        {py_list_from_vec({}), "int:1"},
        {py_list_from_vec({I(2), PyValue(3.5)}), "float:7"},
        {py_list_from_vec({I(2), py_str_from("ab")}), "str:abab"},
        {py_tuple_from_vec({I(INT64_MAX), I(2), I(3)}), "big:55340232221128654842"},
        {py_list_from_vec({I(1) , py_str_from("ab"), py_str_from("c")}), "Type"},
        {I(5), "Type object is not iterable"},
    };
    for (const Row& r : rows) {
        const std::string got = show(math_prod(r.x));
        // Compares only as many characters as the row gives, so the row "Type" checks the error
        // kind and leaves the wording open.
        EXPECT_EQ(got.substr(0, r.expected.size()), r.expected) << show(r.x);
    }
}

// Both ends are included, so 7..7 is 7, and an end below the start is the empty product 1. A range
// that crosses zero gives 0, and four negative factors give a positive 24. The last row ends at
// INT64_MAX, where a counter that steps past the end would overflow.
TEST(PyIntFns, RangeProduct) {
    struct Row {
        int64_t start, end;
        const char* expected;
    } rows[] = {
        {5, 4, "1"},
        {7, 7, "7"},
        {-3, 3, "0"},
        {-4, -1, "24"},
        {1, 17, "355687428096000"},   // just past one ordered block: split at the middle
        {1, 25, "15511210043330985984000000"},
        {INT64_MAX - 1, INT64_MAX, "85070591730234615838173535747377725442"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(range_product(r.start, r.end).get_str(), r.expected) << r.start << ".." << r.end;
}

}  // namespace
}  // namespace ze
