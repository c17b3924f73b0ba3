// mp_function: the elementary functions at the working precision.
#include <gtest/gtest.h>

#include "mp/functions.h"
#include "mp/precision.h"
#include "mp_support.h"
#include "runtime_values.h"

namespace ze {
namespace {

PyValue mpf_of(const std::string& text) { return make_mpf_value(mpf_from_text(text)); }

// The result as a text: the number, "!<kind> <message>", or "declined".
std::string outcome(std::string_view name, const PyValue& arg) {
    const std::optional<PyResult> r = mp_function(name, arg);
    if (!r) return "declined";
    if (!r->ok()) return "!" + std::to_string(static_cast<int>(r->error().kind)) + " " + r->error().message;
    if (r->value().is_float()) return "float";
    return mpf_text(r->value().as_mpf());
}

const std::string kMpc = "!" + std::to_string(static_cast<int>(PyErrorKind::Unsupported)) + " mpc";
const std::string kZeroDiv = "!" + std::to_string(static_cast<int>(PyErrorKind::ZeroDivision)) + " ";

TEST(MpFunction, DeclinesAtFloatPrecision) {
    PrecisionBlock at(53);
    EXPECT_EQ(outcome("exp", mpf_of("0x1p0")), "declined");
    EXPECT_EQ(outcome("sin", PyValue(1.0)), "declined");
}

TEST(MpFunction, EdgeCases) {
    PrecisionBlock at(100);
    const struct {
        const char* name;
        PyValue arg;
        std::string expected;
    } rows[] = {
        {"log", I(0), "-inf"},
        {"ln", PyValue(-1.0), kMpc},
        {"sqrt", I(-4), kMpc},
        {"sqrt", I(4), "0x1p1"},
        {"acos", PyValue(1.0), "0"},
        {"acos", PyValue(1.5), kMpc},
        {"asin", PyValue(-1.5), kMpc},
        {"csc", I(0), kZeroDiv},
        {"cot", I(0), kZeroDiv},
        {"sec", I(0), "0x1p0"},
        {"log1p", I(-1), "-inf"},
        {"log1p", I(-2), kMpc},
        {"expm1", I(0), "0"},
        {"log1p", I(0), "0"},
        {"log", PyValue(kInf), "inf"},
        {"fabs", I(-3), "0x3p0"},
        {"Exp", I(1), "declined"},
        {"arcsin", PyValue(0.5), "declined"},
        {"expm", I(1), "declined"},
        {"exp", S("1"), "declined"},
        {"exp", N(), "declined"},
    };
    for (const auto& r : rows) EXPECT_EQ(outcome(r.name, r.arg), r.expected) << r.name;
}

TEST(MpFunction, Expm1OfATinyArgumentWorksWithExtraBits) {
    PrecisionBlock at(100);
    // 1e-10: 16 + ceil(-log2 1e-10) = 16 + 34 extra bits, so 214 in all.
    const Mpf x = Mpf::from_double(1e-10, 64);
    Mpf e(214), one = Mpf::from_i64(1, 214), expected(214);
    mpfr_exp(e.get(), x.get(), MPFR_RNDN);
    mpfr_sub(expected.get(), e.get(), one.get(), MPFR_RNDN);
    EXPECT_EQ(outcome("expm1", PyValue(1e-10)), mpf_text(mpf_round(expected, 100)));
    // Far fewer bits would lose the tail: 1.00000000005e-10 to 100 bits.
    Mpf direct(100);
    mpfr_expm1(direct.get(), x.get(), MPFR_RNDN);
    EXPECT_EQ(outcome("expm1", PyValue(1e-10)), mpf_text(direct));
}

// Below the doubles' range the nearest double is 0, so the extra bits come
// from the argument's own exponent; MPFR's expm1 and log1p are the reference.
TEST(MpFunction, NearOneBelowTheDoubleRange) {
    const struct {
        uint64_t bits;
        const char* name;
        const char* x;
    } rows[] = {
        {54, "expm1", "0x1p-1100"},
        {54, "log1p", "0x1p-1100"},
        {54, "expm1", "-0x3p-1200"},
        {300, "log1p", "0x5p-3000"},
        {1200, "expm1", "0x1p-1100"},   // e^x - 1 = x + x^2/2 needs the 1,100 extra bits
        {1200, "log1p", "-0x1234567p-1500"},  // 1 + x needs 1,476 bits
        {2000, "expm1", "0x1234567p-1500"},
        {100, "expm1", "0x1p-4080"},    // 16 + 4,080 = 4,096 extra bits, the most allowed
    };
    for (const auto& row : rows) {
        PrecisionBlock at(row.bits);
        const Mpf x = mpf_from_text(row.x);
        Mpf want(row.bits);
        (std::string_view(row.name) == "expm1" ? mpfr_expm1 : mpfr_log1p)(want.get(), x.get(), MPFR_RNDN);
        EXPECT_EQ(outcome(row.name, make_mpf_value(x)), mpf_text(want)) << row.name << " " << row.x << " at " << row.bits;
    }
    PrecisionBlock at(100);
    const std::string tiny = "!" + std::to_string(static_cast<int>(PyErrorKind::Unsupported)) + " mpmath.";
    EXPECT_EQ(outcome("expm1", mpf_of("0x1p-4081")), tiny + "expm1 of a tiny argument");
    EXPECT_EQ(outcome("log1p", mpf_of("-0x1p-5000")), tiny + "log1p of a tiny argument");
}

// Cases from mpmath (fixtures/mp_functions_gen.py): every name, precisions
// 54..1024, arguments of every magnitude.
TEST(MpFunction, MatchesMpmath) {
    const auto rows = fixture_rows("mp_functions.txt");
    ASSERT_GE(rows.size(), 2000u);
    int failures = 0;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 4u);
        PrecisionBlock at(std::stoull(row[1]));
        std::string expected = row[3];
        if (expected == "!mpc") expected = kMpc;
        if (expected == "!zerodiv") expected = kZeroDiv;
        const std::string got = outcome(row[0], mpf_of(row[2]));
        if (got != expected && ++failures < 10)
            ADD_FAILURE() << row[0] << " at " << row[1] << " of " << row[2] << "\n got " << got << "\n want "
                          << expected;
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace ze
