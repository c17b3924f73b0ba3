// The precision settings, rounding to a bit count and the mpf constructor.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mp/precision.h"
#include "mp_support.h"
#include "runtime_values.h"

namespace ze {
namespace {

// Sets the precision for one test and puts 53 back afterwards.
struct AtPrecision {
    explicit AtPrecision(uint64_t bits) { set_working_precision(bits); }
    // Writes 53 rather than the earlier value, so these guards must not be nested: the end of an
    // inner one would drop the outer one's setting.
    ~AtPrecision() { set_working_precision(53); }
};

// Applies one setting from a known start and returns the precision it leaves, also checking that
// the call hands back the previous precision. The return value is read before the guard's
// destructor puts 53 back.
uint64_t bits_after(std::string_view name, const PyValue& value, uint64_t start) {
    AtPrecision at(start);
    const PyResultOf<uint64_t> previous = precision_context(name, value);
    EXPECT_TRUE(previous.ok());
    // EXPECT_TRUE does not stop the function, so value() is reached only when a value exists.
    if (previous.ok()) {
        EXPECT_EQ(previous.value(), start);
    }
    return working_precision();
}

TEST(PrecisionContext, SettingsTable) {
    struct Row {
        const char* name;
        double value;
        uint64_t start, expected;
    };
    // Digits lose their fraction before conversion: 2.9 counts as 2, and (2 + 1) * log2(10) = 9.97
    // rounds to 10 bits. Results below 1 are raised to 1, and NaN also gives 1. A negative
    // extraprec changes nothing, while a negative extradps can lower the precision. Unrecognised
    // names add bits as extraprec does, so 100 + 7 = 107.
    const Row rows[] = {
        {"workdps", 15, 53, 53},    {"workdps", 16, 53, 56},    {"workdps", 30, 53, 103},
        {"workdps", 100, 53, 336},  {"workdps", 2.9, 53, 10},   {"workdps", 0, 53, 3},
        {"workdps", -5, 53, 1},     {"workdps", 20, 53, 70},    {"workdps", 40, 53, 136},
        {"workprec", 100.7, 53, 100}, {"workprec", 0, 53, 1},   {"workprec", -3, 53, 1},
        {"workprec", kNaN, 53, 1},  {"extraprec", 10, 53, 63},  {"extraprec", -5, 53, 53},
        {"extradps", 10, 53, 87},   {"extradps", 0, 53, 53},    {"extradps", -7, 53, 51},
        {"extradps", -7, 2, 1},     // 2 + 1 - 3 = 0, stored as 1
        {"other", 7, 100, 107},     {"workpre", 7, 100, 107},   // only the exact names count
        {"workprec", 1048576, 53, 1048576},
    };
    for (const Row& r : rows)
        EXPECT_EQ(bits_after(r.name, PyValue(r.value), r.start), r.expected) << r.name << " " << r.value;
}

TEST(PrecisionContext, RefusalsLeaveThePrecision) {
    struct Row {
        const char* name;
        PyValue value;
        uint64_t start;
        PyErrorKind kind;
        std::string message;
    };
    // The limit itself is accepted in the settings table, so 1048577 is the first whole number
    // refused. The same message also covers a result that would fall below zero.
    const std::string too_big = "the working precision must be at most 1048576 bits";
    const Row rows[] = {
        {"workdps", S("10"), 53, kType, "a number is required"},
        {"workprec", PyValue(1e18), 53, kValue, too_big},
        {"workprec", PyValue(1048577.0), 53, kValue, too_big},
        {"extradps", PyValue(-7.0), 1, kValue, too_big},  // 1 + 1 - 3 would wrap
        {"extraprec", PyValue(1e300), 53, kValue, too_big},
        {"workdps", PyValue(1e6), 53, kValue, too_big},
        {"workprec", PyValue(kInf), 53, kValue, too_big},
    };
    for (const Row& r : rows) {
        AtPrecision at(r.start);
        const PyResultOf<uint64_t> out = precision_context(r.name, r.value);
        ASSERT_FALSE(out.ok()) << r.name;
        EXPECT_EQ(out.error().kind, r.kind);
        EXPECT_EQ(out.error().message, r.message);
        // A refused setting must not be partly applied: the start value has to survive.
        EXPECT_EQ(working_precision(), r.start);
    }
}

TEST(PrecisionContext, BlocksRestore) {
    {
        PrecisionBlock outer(200);
        EXPECT_EQ(working_precision(), 200u);
        {
            // A block raises 0 to 1, unlike set_working_precision, which stores 0 as given.
            PrecisionBlock inner(0);
            EXPECT_EQ(working_precision(), 1u);
        }
        EXPECT_EQ(working_precision(), 200u);
    }
    EXPECT_EQ(working_precision(), 53u);
    set_working_precision(0);  // restoring stores the value as it is
    EXPECT_EQ(working_precision(), 0u);
    // No guard covers the direct calls above, so 53 is put back by hand for later tests in this
    // process.
    set_working_precision(53);
}

// mpmath's dps_to_prec for every n in -10..200000, hashed by the generator.
TEST(PrecisionContext, WorkdpsMatchesMpmath) {
    // Stays 0 if the fixture has no workdps row, so the final hash comparison fails instead of
    // passing unnoticed.
    uint64_t expected = 0;
    for (const auto& row : fixture_rows("hashes.txt"))
        if (row[0] == "workdps") expected = std::stoull(row[1]);
    uint64_t h = kFnvOffset;
    for (int64_t n = -10; n <= 200000; ++n) {
        AtPrecision at(53);
        ASSERT_TRUE(precision_context("workdps", PyValue(static_cast<double>(n))).ok());
        // The hash can only say that something differs; this check names the first kind of
        // mismatch, between the setting and dps_to_prec, at its own n.
        EXPECT_EQ(working_precision(), dps_to_prec(static_cast<double>(n)));
        // The hash depends on these exact bytes and on ascending n; 15 digits, for example, adds
        // "15 53" and a newline. Changing the format or the range requires a new stored hash.
        h = fnv1a(h, std::to_string(n) + " " + std::to_string(working_precision()) + "\n");
    }
    EXPECT_EQ(h, expected);
}

TEST(MpfRound, CarryAndTies) {
    // 0.11111111 (base 2) to 4 bits carries out: 0.1 times 2^1, so 1.
    Mpf x = mpf_from_text("0xffp-8");
    Mpf r = mpf_round(x, 4);
    EXPECT_EQ(mpf_text(r), "0x1p0");
    // MPFR keeps significands in [1/2, 1), so 255/256 has exponent 0 and 1 has exponent 1.
    EXPECT_EQ(mpfr_get_exp(r.get()), mpfr_get_exp(x.get()) + 1);
    // Halfway between 4-bit neighbours: the even one (last kept bit 0).
    EXPECT_EQ(mpf_text(mpf_round(mpf_from_text("0x11p-4"), 4)), "0x1p0");    // 1.0001 -> 1.000
    // 19/16 lies midway between 18/16 and 20/16; the kept bits 1001 are odd, so it goes up to
    // 1010, which is 5/4.
    EXPECT_EQ(mpf_text(mpf_round(mpf_from_text("0x13p-4"), 4)), "0x5p-2");   // 1.0011 -> 1.010
    EXPECT_EQ(mpf_text(mpf_round(mpf_from_text("0x23p-5"), 4)), "0x9p-3");   // 1.00011 -> 1.001 (above half)
    // Nothing to round: values, specials and a zero bit count stay.
    EXPECT_EQ(mpf_text(mpf_round(mpf_from_text("0x13p-4"), 0)), "0x13p-4");
    EXPECT_EQ(mpf_text(mpf_round(mpf_from_text("-inf"), 4)), "-inf");
    EXPECT_EQ(mpf_text(mpf_round(mpf_from_text("nan"), 4)), "nan");
    // A carry past the largest exponent gives the infinity of the sign.
    Mpf top(8);
    // 255 fills 8 bits, so this value has exactly the largest exponent, and rounding 11111111 to 4
    // bits carries into the next one.
    mpfr_set_ui_2exp(top.get(), 255, kMpfMaxExponent - 8, MPFR_RNDN);
    EXPECT_EQ(mpf_text(mpf_round(top, 4)), "inf");
    mpfr_neg(top.get(), top.get(), MPFR_RNDN);
    EXPECT_EQ(mpf_text(mpf_round(top, 4)), "-inf");
}

TEST(MpfValue, FloatAt53MpfFrom54) {
    const Mpf third = [] {
        Mpf t(200);
        // 200 bits leave plenty to round away, so each block below tests mpf_value's own rounding
        // to the working precision.
        mpfr_ui_div(t.get(), 1, Mpf::from_i64(3, 200).get(), MPFR_RNDN);
        return t;
    }();
    {
        AtPrecision at(53);
        const PyValue v = mpf_value(third);
        ASSERT_TRUE(v.is_float());
        EXPECT_EQ(v.as_float(), 1.0 / 3.0);
    }
    {
        AtPrecision at(54);
        const PyValue v = mpf_value(third);
        ASSERT_TRUE(v.is_mpf());
        EXPECT_EQ(mpf_text(v.as_mpf()), mpf_text(mpf_round(third, 54)));
    }
}

TEST(MakeMpf, Errors) {
    {
        AtPrecision at(100);
        PyResult r = make_mpf(S("abc"));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind, kValue);
        EXPECT_EQ(r.error().message, "cannot create mpf from 'abc'");
        r = make_mpf(L({I(1)}));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind, kType);
        EXPECT_EQ(r.error().message, "cannot create mpf from this value");
        r = make_mpf(S("0.1"));
        ASSERT_TRUE(r.ok());
        EXPECT_TRUE(r.value().is_mpf());
    }
    // The text accepted at 100 bits is refused at 53, and with a type error rather than the value
    // error that "abc" gave.
    AtPrecision at(53);
    const PyResult r = make_mpf(S("0.1"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, kType);
    EXPECT_EQ(r.error().message, "a number is required");
}

TEST(MpfLayer, ExponentRangeIs32Bits) {
    // 2^(2^31 - 2) squared leaves the 32-bit exponent: infinity.
    Mpf big(64);
    mpfr_set_ui_2exp(big.get(), 1, kMpfMaxExponent - 2, MPFR_RNDN);
    Mpf sq(64);
    // Squaring doubles the exponent, well past the limit. MPFR's default range on 64-bit platforms
    // is far wider and would keep the square finite, so an infinity shows the narrower range is in
    // force.
    mpfr_mul(sq.get(), big.get(), big.get(), MPFR_RNDN);
    EXPECT_TRUE(mpfr_inf_p(sq.get()));
}

}  // namespace
}  // namespace ze
