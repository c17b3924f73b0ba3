// mp_fsum and mp_quad.
#include <gtest/gtest.h>

#include <cmath>

#include "mp/precision.h"
#include "mp/quad.h"
#include "mp/sum.h"
#include "mp_support.h"
#include "runtime/pyfunc.h"
#include "runtime_values.h"

namespace ze {
namespace {

// Folds the three outcomes of mp_fsum into one string, so a test compares a single text: an empty
// optional gives "declined", an error gives "!" and its message, and a sum gives its mpf text.
std::string fsum_text(std::vector<PyValue> items) {
    const std::optional<PyResult> r = mp_fsum(items);
    if (!r) return "declined";
    if (!r->ok()) return "!" + r->error().message;
    return mpf_text(r->value().as_mpf());
}

TEST(MpFsum, Table) {
    {
        // The inner braces end this precision block before the 100-bit one below begins. At 53
        // bits mp_fsum gives no result at all, not an error.
        PrecisionBlock at(53);
        EXPECT_EQ(fsum_text({F(1.0)}), "declined");
    }
    // 1e100 has its top bit at 2^332, so a 164-bit accumulator reaches down only to about 2^169,
    // and a 1 added to it is lost.
    PrecisionBlock at(100);
    // The 164-bit accumulator cannot keep the 1 beside 1e100.
    EXPECT_EQ(fsum_text({F(1e100), I(1), F(-1e100)}), "0");
    EXPECT_EQ(fsum_text({F(1.0), S("a")}), "!fsum of a non-number");
    // True counts as 1, so the sum is 1 + 2 - 5 = -2, written -0x1p1 in hexadecimal form.
    EXPECT_EQ(fsum_text({B(true), I(2), I(-5)}), "-0x1p1");
    EXPECT_EQ(fsum_text({}), "0");
    // Ten floats 0.1, each exact: the 100-bit number nearest their exact sum.
    Mpf exact(200);
    // The double 0.1 has at most 53 significant bits and ten of them add at most four more, so 200
    // bits hold each partial sum exactly and the rounding mode has no effect.
    for (int i = 0; i < 10; ++i) mpfr_add_d(exact.get(), exact.get(), 0.1, MPFR_RNDN);
    EXPECT_EQ(fsum_text(std::vector<PyValue>(10, F(0.1))), mpf_text(mpf_round(exact, 100)));
}

// Wraps a plain function as a callable runtime value. It takes a function pointer, so only lambdas
// without captures fit, and the pointer is captured by value to outlive this call. The argument is
// read with as_float() because the integrator passes floats.
PyValue fn(double (*f)(double)) {
    return make_function_value([f](std::span<const PyValue> a) -> PyResult { return PyValue(f(a[0].as_float())); });
}

TEST(MpQuad, KnownIntegrals) {
    QuadStats stats;
    const auto x_itself = [](double x) -> PyResultOf<PyComplex> { return PyComplex{x, 0.0}; };
    const QuadResult line = quad_adaptive(x_itself, 0.0, 1.0, &stats).value();
    EXPECT_EQ(line.value.re, 0.5);
    EXPECT_EQ(stats.splits, 0);  // one rule application

    const PyValue id = fn([](double x) { return x; });
    // Swapping the bounds must negate the value and leave the error estimate as it was; both are
    // compared exactly, not within a tolerance.
    const QuadResult forward = mp_quad(id, 0.0, 1.0).value();
    const QuadResult backward = mp_quad(id, 1.0, 0.0).value();
    EXPECT_EQ(backward.value.re, -forward.value.re);
    EXPECT_EQ(backward.error, forward.error);
    // Equal bounds give 0 before the integrand is looked at. With distinct bounds a value that is
    // no function is refused, as the test of I(3) below shows.
    EXPECT_EQ(mp_quad(S("not a function"), 2.0, 2.0).value().value.re, 0.0);  // not called

    // HUGE_VAL is infinity for a double, so the next three integrals cover an infinite upper
    // bound, two infinite bounds and an infinite lower bound.
    const QuadResult tail = mp_quad(fn([](double x) { return std::exp(-x); }), 0.0, HUGE_VAL).value();
    EXPECT_NEAR(tail.value.re, 1.0, 1e-13);
    const QuadResult gauss = mp_quad(fn([](double x) { return std::exp(-x * x); }), -HUGE_VAL, HUGE_VAL).value();
    EXPECT_NEAR(gauss.value.re, std::sqrt(M_PI), 1e-13);
    const QuadResult lower = mp_quad(fn([](double x) { return std::exp(x); }), -HUGE_VAL, 0.0).value();
    EXPECT_NEAR(lower.value.re, 1.0, 1e-13);
}

TEST(MpQuad, ComplexValuesAndErrors) {
    // e^(ix) over [0, pi]: 2i.
    const PyValue cis = make_function_value([](std::span<const PyValue> a) -> PyResult {
        return PyValue::complex(std::cos(a[0].as_float()), std::sin(a[0].as_float()));
    });
    const QuadResult r = mp_quad(cis, 0.0, M_PI).value();
    EXPECT_NEAR(r.value.re, 0.0, 1e-14);
    EXPECT_NEAR(r.value.im, 2.0, 1e-14);

    int calls = 0;
    // The lambda holds a reference to calls, so calls must outlive the value. An error from the
    // integrand ends the integration at once and comes back unchanged, which is why the count
    // stays at 1.
    const PyValue failing = make_function_value([&calls](std::span<const PyValue> a) -> PyResult {
        ++calls;
        EXPECT_EQ(a[0].as_float(), 1.5);  // the midpoint comes first
        return value_error("boom");
    });
    const PyResultOf<QuadResult> e = mp_quad(failing, 1.0, 2.0);
    ASSERT_FALSE(e.ok());
    EXPECT_EQ(e.error().message, "boom");
    EXPECT_EQ(calls, 1);

    const PyResultOf<QuadResult> not_callable = mp_quad(I(3), 0.0, 1.0);
    ASSERT_FALSE(not_callable.ok());
    EXPECT_EQ(not_callable.error().message, "object is not callable");
    const PyValue text = make_function_value([](std::span<const PyValue>) -> PyResult { return S("x"); });
    // The function can be called but returns a text, so the failure comes from its result; only
    // the failure is checked here, not its message.
    ASSERT_FALSE(mp_quad(text, 0.0, 1.0).ok());
}

TEST(MpQuad, StopsAfter4000Splits) {
    // A NaN estimate never passes the stop test; with every estimate NaN
    // the last piece is halved until it cannot be (about 53 times).
    QuadStats nan_stats;
    const auto nan_valued = [](double) -> PyResultOf<PyComplex> { return PyComplex{NAN, 0.0}; };
    ASSERT_TRUE(quad_adaptive(nan_valued, 0.0, 1.0, &nan_stats).ok());
    // The bounds are loose on purpose around the expected 53 or so halvings, and far below the
    // 4000 at which splitting stops.
    EXPECT_GT(nan_stats.splits, 40);
    EXPECT_LT(nan_stats.splits, 60);

    QuadStats stats;
    // A wave far shorter than any piece: the estimate never becomes small.
    const auto wave = [](double x) -> PyResultOf<PyComplex> { return PyComplex{std::sin(1e7 * x), 0.0}; };
    const PyResultOf<QuadResult> r = quad_adaptive(wave, 0.0, 1.0, &stats);
    // Reaching the split limit still yields a result, not an error. The wave has about 1.6 million
    // periods on [0, 1], so even 4001 pieces hold some 400 periods each on average.
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(stats.splits, 4000);
    // A split replaces one piece by two, so the count of pieces is the count of splits plus one.
    EXPECT_EQ(stats.pieces, 4001u);
}

}  // namespace
}  // namespace ze
