// Conversions of exact and arbitrary-precision numbers into doubles, and the
// per-thread precision cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "symbolic/expr.h"
#include "exact/num.h"
#include "runtime/py.h"
#include "runtime/pympf.h"

namespace ze {
namespace {

BigInt pow2(unsigned k) { return BigInt(1) << k; }
// GMP writes the power straight into r, so the result is exact for large k, where a double would
// overflow or round.
BigInt pow10(unsigned k) {
    BigInt r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, k);
    return r;
}
// Compares values and signs rather than raw bits: 0.0 and -0.0 differ, while two NaNs of the same
// sign count as equal whatever their payload.
bool same_bits(double a, double b) { return std::signbit(a) == std::signbit(b) && (a == b || (std::isnan(a) && std::isnan(b))); }

TEST(FractionToFloat, RoundsHalfToEvenWithGradualUnderflow) {
    struct Row { Rational q; double expected; const char* what; };
    const double inf = HUGE_VAL;
    const Row rows[] = {
        {Rational(1, 3), 0.3333333333333333, "1/3"},
        {Rational(1, 10), 0.1, "1/10"},
        {Rational(-1, 3), -0.3333333333333333, "-1/3"},
        {Rational(0), 0.0, "0"},
        {Rational(pow2(53) + 1), 9007199254740992.0, "2^53+1 ties down to even"},
        {Rational(pow2(53) + 3), 9007199254740996.0, "2^53+3 ties up to even"},
        {Rational(pow2(54) + 3), 18014398509481988.0, "2^54+3"},
        {make_rational(pow10(400), pow10(399)), 10.0, "10^400/10^399"},
        {make_rational(pow10(400), BigInt(3)), inf, "10^400/3"},
        {Rational(-pow10(400)), -inf, "-10^400"},
        {make_rational(BigInt(1), pow2(1074)), 5e-324, "2^-1074"},
        {make_rational(BigInt(1), pow2(1075)), 0.0, "2^-1075 ties to zero"},
        {make_rational(BigInt(-1), pow2(1075)), -0.0, "-2^-1075 keeps its sign"},
        {make_rational(BigInt(3), pow2(1076)), 5e-324, "3/2^1076"},
        {make_rational(BigInt(3), pow2(1075)), 1e-323, "3/2^1075 ties to two units"},
        {make_rational(BigInt(1), pow2(1076)), 0.0, "2^-1076"},
        {Rational(pow2(1024) - pow2(970)), inf, "rounds up to 2^1024"},
        {Rational(pow2(1024) - pow2(971)), std::numeric_limits<double>::max(), "largest double"},
        {Rational(pow2(1023)), std::ldexp(1.0, 1023), "2^1023"},
        {make_rational(BigInt(1), pow2(1022)), std::ldexp(1.0, -1022), "smallest normal"},
        {make_rational(pow2(52) - 1, pow2(1074)), std::ldexp(1.0, -1022) - 5e-324, "largest subnormal"},
        {Rational(BigInt(3) * pow2(5000)), inf, "far beyond the range"},
    };
    for (const Row& r : rows) {
        const double got = fraction_to_float(r.q);
        EXPECT_TRUE(same_bits(got, r.expected)) << r.what << ": got " << got;
    }
}

// Independent check: every double d is its own image, and the midpoint between
// two neighbours goes to the one with the even significand.
TEST(FractionToFloat, AgreesWithExactRatiosOfDoubles) {
    // The state must not be zero, because shifts and xors would then keep it at zero.
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 20000; ++i) {
        state ^= state << 13; state ^= state >> 7; state ^= state << 17;
        double d;
        std::memcpy(&d, &state, sizeof d);
        if (!std::isfinite(d)) continue;
        const Rational exact = float_as_integer_ratio(d).value();
        // A fraction has no signed zero, so -0.0 comes back as 0.0 and the expected value is
        // adjusted for that.
        ASSERT_TRUE(same_bits(fraction_to_float(exact), d == 0.0 ? 0.0 : d)) << d;
        const double up = std::nextafter(d, HUGE_VAL);
        // The largest double has no finite neighbour above it, hence no midpoint to test.
        if (!std::isfinite(up) || d == 0.0) continue;
        const Rational mid = (exact + float_as_integer_ratio(up).value()) / 2;
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        // Neighbouring doubles have bit patterns one apart, so exactly one of the two has a last
        // bit of 0, and that is where the tie must go. For d = -5e-324 the neighbour is -0.0, and
        // the midpoint has to keep the minus sign.
        const double even = (bits & 1) == 0 ? d : up;
        ASSERT_TRUE(same_bits(fraction_to_float(mid), even)) << d;
    }
}

// The lookup function receives just a name, so the value of x reaches it through this variable. It
// must be set before expr_to_float is called, and on the same thread.
thread_local double bound_x = 0.0;
std::optional<double> x_is_bound(std::string_view name) {
    if (name == "x") return bound_x;
    return std::nullopt;
}

// When ok is true the failure field is filler, and when ok is false the value field is. The x
// field has no effect on rows whose expression does not contain x.
struct FloatRow {
    Expr e;
    double x;
    bool ok;
    double value;
    ExprFloatFailure failure;
    const char* what;
};

// The rows pin which failure is named. The cube root of -8 is OutOfDomain, not -2. pi^1000 has an
// integer exponent and overflows to infinity as a valid value, whereas pi^(2001/2) and exp 1000
// fail as NotReal. In the sum 1 + log 0 + asin 2 the logarithm would give NotReal and the arcsine
// OutOfDomain; NotReal is expected, so the earlier term decides.
TEST(ExprToFloat, EvaluatesOrNamesTheFailure) {
    const Expr x = Expr::symbol("x");
    const Expr half = Expr::number(Rational(1, 2));
    const auto pow = [](Expr b, Expr e) { return Expr::raw_pow(std::move(b), std::move(e)); };
    const auto fn = [](FuncKind k, Expr a) { return Expr::raw_func(k, std::move(a)); };
    const ExprFloatFailure NR = ExprFloatFailure::NotReal, OD = ExprFloatFailure::OutOfDomain;
    const FloatRow rows[] = {
        {Expr::raw_add({Expr::pi(), Expr::e()}), 0, true, 5.859874482048838, NR, "pi + e"},
        {pow(x, half), -1.0, false, 0, OD, "sqrt(-1)"},
        {pow(x, Expr::number(Rational(1, 3))), -8.0, false, 0, OD, "cube root of -8"},
        {pow(x, Expr::integer(-1)), 0.0, false, 0, NR, "1/0"},
        {pow(x, Expr::integer(-1)), -0.0, false, 0, NR, "1/-0"},
        {pow(x, Expr::integer(3)), -2.0, true, -8.0, NR, "(-2)^3"},
        {pow(x, half), 2.0, true, 1.4142135623730951, NR, "sqrt(2)"},
        {pow(Expr::pi(), Expr::integer(1000)), 0, true, HUGE_VAL, NR, "pi^1000 overflows as a value"},
        {pow(Expr::pi(), Expr::number(Rational(2001, 2))), 0, false, 0, NR, "pi^(2001/2)"},
        {pow(Expr::pi(), Expr::number(Rational(pow2(40)))), 0, false, 0, NR, "exponent beyond 32 bits"},
        {fn(FuncKind::Log, x), 0.0, false, 0, NR, "log 0"},
        {fn(FuncKind::Log, x), -1.0, false, 0, OD, "log -1"},
        {fn(FuncKind::Asin, x), 1.5, false, 0, OD, "asin 1.5"},
        {fn(FuncKind::Acos, x), 1.5, false, 0, OD, "acos 1.5"},
        {fn(FuncKind::Asin, x), 1.0, true, M_PI / 2, NR, "asin 1"},
        {fn(FuncKind::Acos, x), 1.0, true, 0.0, NR, "acos 1"},
        {fn(FuncKind::Exp, x), 1000.0, false, 0, NR, "exp 1000"},
        {fn(FuncKind::Cot, x), 0.0, false, 0, NR, "cot 0"},
        {fn(FuncKind::Sec, x), 0.0, true, 1.0, NR, "sec 0"},
        {Expr::raw_add({Expr::integer(1), fn(FuncKind::Log, x), fn(FuncKind::Asin, Expr::integer(2))}), 0.0,
         false, 0, NR, "first failing term decides"},
        {Expr::complex_infinity(), 0, false, 0, NR, "zoo"},
        {Expr::nan(), 0, false, 0, NR, "nan"},
    };
    for (const FloatRow& r : rows) {
        bound_x = r.x;
        const ExprFloat got = expr_to_float(r.e, x_is_bound);
        // This stops the test on a mismatch, so the branch below reads just the field that is
        // meaningful for the row.
        ASSERT_EQ(got.ok, r.ok) << r.what;
        if (r.ok) EXPECT_TRUE(same_bits(got.value, r.value)) << r.what << ": got " << got.value;
        else EXPECT_EQ(got.failure, r.failure) << r.what;
    }
    EXPECT_FALSE(expr_to_float(x, no_symbols).ok);
}

// The small integers used here fit the precision exactly, so the quotient is rounded once and can
// serve as the reference value.
Mpf mpf_div(long a, long b, uint64_t prec) {
    Mpf r(prec), x = Mpf::from_i64(a, prec), y = Mpf::from_i64(b, prec);
    mpfr_div(r.get(), x.get(), y.get(), MPFR_RNDN);
    return r;
}
// Scaling by a power of two changes the exponent alone and stays exact; k may be negative.
Mpf mpf_pow2(long k, uint64_t prec) {
    Mpf r = Mpf::from_i64(1, prec);
    mpfr_mul_2si(r.get(), r.get(), k, MPFR_RNDN);
    return r;
}
// Relies on Mpf(prec) starting at zero. The precision must span the exponents: {0, -53, -90} needs
// 91 bits and fits in 100, but at 64 bits the last term would be rounded away.
Mpf mpf_sum_pow2(std::initializer_list<long> ks, uint64_t prec) {
    Mpf r(prec);
    for (long k : ks) mpfr_add(r.get(), r.get(), mpf_pow2(k, prec).get(), MPFR_RNDN);
    return r;
}

TEST(MpfToF64, NearestDouble) {
    Mpf neg_zero(64);
    mpfr_set_zero(neg_zero.get(), -1);
    Mpf nan(64);
    mpfr_set_nan(nan.get());
    EXPECT_EQ(mpf_to_f64(mpf_div(1, 3, 200)), 0.3333333333333333);
    EXPECT_TRUE(std::isnan(mpf_to_f64(nan)));
    // EXPECT_EQ would accept -0.0 here, so same_bits is used to show that the minus sign is
    // dropped.
    EXPECT_TRUE(same_bits(mpf_to_f64(neg_zero), 0.0));
    EXPECT_EQ(mpf_to_f64(mpf_pow2(2000, 64)), HUGE_VAL);
    EXPECT_EQ(mpf_to_f64(mpf_pow2(-1080, 64)), 0.0);
    // 1 + 2^-53 is halfway between 1 and the next double, and the tie goes to the even 1.0. The
    // extra 2^-90 on the next line breaks the tie upwards.
    EXPECT_EQ(mpf_to_f64(mpf_sum_pow2({0, -53}, 100)), 1.0);
    EXPECT_EQ(mpf_to_f64(mpf_sum_pow2({0, -53, -90}, 100)), 1.0000000000000002);
    EXPECT_EQ(mpf_to_f64(mpf_div(-1, 3, 53)), -0.3333333333333333);
    EXPECT_EQ(mpf_to_f64(mpf_pow2(-1074, 64)), 5e-324);
}

// The cells are per thread, so a new thread is what gives the default state. Other tests that
// change the precision also do so inside their own thread, which keeps the main thread at 53 bits.
TEST(WorkingPrecision, FreshThreadStartsAt53BitsWithNoCache) {
    std::thread([] {
        EXPECT_EQ(working_precision(), 53u);
        EXPECT_FALSE(mp_constants_created());
        EXPECT_EQ(swap_working_precision(0), 53u);
        EXPECT_EQ(working_precision(), 1u);  // 0 becomes 1
        set_working_precision(0);
        EXPECT_EQ(working_precision(), 0u);  // stored unchanged
    }).join();
    EXPECT_EQ(working_precision(), 53u);  // another thread's setting is not seen
}

TEST(PyToMpf, ConvertsAtTheWorkingPrecision) {
    std::thread([] {
        const std::optional<Mpf> one = py_to_mpf(PyValue::small_int(1));
        ASSERT_TRUE(one);
        EXPECT_EQ(one->precision(), 64u);  // at least 64 bits

        const Mpf third = *py_to_mpf(py_fraction_from(Rational(1, 3)));
        // The working precision is still 53, but the conversion uses 64 bits, so the reference is
        // made with 64 as well.
        EXPECT_EQ(mpfr_cmp(third.get(), mpf_div(1, 3, 64).get()), 0);

        EXPECT_FALSE(py_to_mpf(py_str_from("1")).has_value());
        EXPECT_FALSE(py_to_mpf(PyValue::complex(1, 0)).has_value());
        EXPECT_FALSE(py_to_mpf(PyValue()).has_value());

        set_working_precision(100);
        const Mpf tenth = *py_to_mpf(PyValue(0.1));
        EXPECT_EQ(tenth.precision(), 100u);
        EXPECT_EQ(mpfr_cmp_d(tenth.get(), 0.1), 0);  // the double's exact value

        // A big int with more bits than the precision rounds to nearest.
        const Mpf big = *py_to_mpf(py_int_from_big(pow2(200) + 1));
        // 2^200 + 1 needs 201 bits; with 100 the final 1 is lost and 2^200 remains.
        EXPECT_EQ(mpfr_cmp(big.get(), mpf_pow2(200, 100).get()), 0);

        // An mpf keeps its own precision.
        const PyValue v = make_mpf_value(mpf_div(1, 3, 300));
        EXPECT_EQ(py_to_mpf(v)->precision(), 300u);
    }).join();
}

TEST(MpfFromDecimal, ReadsDecimalTextAndUsesTheCache) {
    std::thread([] {
        // This check has to come before the first conversion, because that conversion creates the
        // constants whose absence is tested.
        EXPECT_FALSE(mp_constants_created());
        const Mpf a = mpf_from_decimal("1e-5", 64);
        EXPECT_TRUE(mp_constants_created());
        Mpf expect = mpf_div(1, 100000, 64);
        EXPECT_EQ(mpfr_cmp(a.get(), expect.get()), 0);
        EXPECT_EQ(mpfr_cmp_d(mpf_from_decimal("-2.50", 64).get(), -2.5), 0);
        EXPECT_EQ(mpfr_cmp_d(mpf_from_decimal(".5", 64).get(), 0.5), 0);
        EXPECT_TRUE(mpfr_inf_p(mpf_from_decimal("INF", 64).get()));
        EXPECT_FALSE(mpfr_signbit(mpf_from_decimal("INF", 64).get()));
        EXPECT_TRUE(mpfr_signbit(mpf_from_decimal("-inf", 64).get()));
        EXPECT_TRUE(mpfr_nan_p(mpf_from_decimal("NaN", 64).get()));
        // The number needs more than 64 bits, so the text reader and the big integer conversion
        // must round it to the same value.
        const Mpf thirty = mpf_from_decimal("123456789012345678901234567890", 64);
        EXPECT_EQ(mpfr_cmp(thirty.get(), Mpf::from_bigint(BigInt("123456789012345678901234567890"), 64).get()), 0);
        // Malformed text gives NaN rather than an error. A leading blank counts as malformed here,
        // although make_mpf accepts blanks around the number.
        for (const char* bad : {"", "e5", "1e", "1.2.3", " 1", "0x10", "1_000", "+", "."})
            EXPECT_TRUE(mpfr_nan_p(mpf_from_decimal(bad, 64).get())) << bad;
    }).join();
}

TEST(MpfValue, FloatBelow54BitsElseRoundedMpf) {
    std::thread([] {
        const PyValue f = mpf_value(mpf_div(1, 3, 200));
        ASSERT_TRUE(f.is_float());
        EXPECT_EQ(f.as_float(), 0.3333333333333333);
        set_working_precision(80);
        const PyValue m = mpf_value(mpf_div(1, 3, 200));
        ASSERT_TRUE(m.is_mpf());
        EXPECT_EQ(m.as_mpf().precision(), 80u);
        // Rounding 1/3 first to 200 and then to 80 bits gives the same value as rounding once to
        // 80, since its repeating binary digits 0101... do not end in a tie at 80 bits.
        EXPECT_EQ(mpfr_cmp(m.as_mpf().get(), mpf_div(1, 3, 80).get()), 0);
    }).join();
}

}  // namespace
}  // namespace ze

namespace ze {
namespace {

TEST(MakeMpf, ReadsTextOnlyAboveDoublePrecision) {
    std::thread([] {
        // At 53 bits an mpf result is a float.
        const PyValue f = make_mpf(PyValue::small_int(3)).value();
        ASSERT_TRUE(f.is_float());
        EXPECT_EQ(f.as_float(), 3.0);
        // mpf() at float precision is float(): a str is not a number there.
        EXPECT_EQ(make_mpf(py_str_from("1.5")).error(), type_error("a number is required"));

        set_working_precision(100);
        const PyValue m = make_mpf(py_str_from("  0.1 \n")).value();
        ASSERT_TRUE(m.is_mpf());
        // The text is read as the decimal 0.1 at 100 bits, which differs from the 100-bit copy of
        // the double 0.1 expected in the PyToMpf test.
        EXPECT_EQ(mpfr_cmp(m.as_mpf().get(), mpf_from_decimal("0.1", 100).get()), 0);
        EXPECT_EQ(make_mpf(py_str_from("abc")).error(), value_error("cannot create mpf from 'abc'"));
        EXPECT_EQ(make_mpf(PyValue::complex(1, 1)).error(), type_error("cannot create mpf from this value"));
    }).join();
}

}  // namespace
}  // namespace ze
