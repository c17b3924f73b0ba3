/*
 * Checks the reading of unit texts and of the exponents inside them against tables of inputs and
 * expected results. unit_from_text yields either a unit, compared by scale, offset and dimensions,
 * or an error, compared by its full message. dims_text flattens the dimension exponents to one
 * string, so that a row can state them all at once. parse_exponent is also tested on its own,
 * since it reports a refusal as an empty optional and carries no message.
 */
#include "solver/units.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ze {
namespace {

// Exponents written as "M L T I Θ N J A" numerators (all denominators 1).
std::string dims_text(const Dims& d) {
    std::string s;
    for (const DimExponent& e : d) {
        // The separator depends on s being empty, so the string has no leading blank and can be
        // compared whole with a row's dims.
        s += (s.empty() ? "" : " ") + std::to_string(e.num);
        if (e.den != 1) s += "/" + std::to_string(e.den);
    }
    return s;
}

TEST(UnitsRead, ScalesAndDimensions) {
    struct Row {
        const char* text;
        double scale;
        // An empty string marks a text that must be refused; a unit without dimensions is written
        // as eight zeros instead, as for "%".
        const char* dims;
        double offset;
    } rows[] = {
        {"km/h", 1000.0 / 3600.0, "0 1 -1 0 0 0 0 0", 0},
        {"m/s^2", 1, "0 1 -2 0 0 0 0 0", 0},
        {"m/s*kg", 1, "1 1 -1 0 0 0 0 0", 0},
        {"N\u00B7m", 1, "1 2 -2 0 0 0 0 0", 0},
        {"N\u22C5m", 1, "1 2 -2 0 0 0 0 0", 0},
        {"Nm", 1, "1 2 -2 0 0 0 0 0", 0},
        {"mm\u00B2", 1e-6, "0 2 0 0 0 0 0 0", 0},
        {"kWh", 3.6e6, "1 2 -2 0 0 0 0 0", 0},
        {"mg", 1e-6, "1 0 0 0 0 0 0 0", 0},
        {"ms", 1e-3, "0 0 1 0 0 0 0 0", 0},
        {"min", 60, "0 0 1 0 0 0 0 0", 0},
        {"\u00B5s", 1e-6, "0 0 1 0 0 0 0 0", 0},
        {"\u03BCs", 1e-6, "0 0 1 0 0 0 0 0", 0},
        {"us", 1e-6, "0 0 1 0 0 0 0 0", 0},
        {"k\u03A9", 1000, "1 2 -3 -2 0 0 0 0", 0},
        {"kohm", 1000, "1 2 -3 -2 0 0 0 0", 0},
        {"\u00B0C", 1, "0 0 0 0 1 0 0 0", 273.15},
        {"degC", 1, "0 0 0 0 1 0 0 0", 273.15},
        {"(\u00B0C)", 1, "0 0 0 0 1 0 0 0", 273.15},
        {"s^-1", 1, "0 0 -1 0 0 0 0 0", 0},
        {"s^(-1)", 1, "0 0 -1 0 0 0 0 0", 0},
        {"1/s", 1, "0 0 -1 0 0 0 0 0", 0},
        {"m^0.5", 1, "0 1/2 0 0 0 0 0 0", 0},
        {"m^( 1 / 2 )", 1, "0 1/2 0 0 0 0 0 0", 0},
        {"m**2", 1, "0 2 0 0 0 0 0 0", 0},
        {"rpm", 0.10471975511965977, "0 0 -1 0 0 0 0 1", 0},
        {"%", 0.01, "0 0 0 0 0 0 0 0", 0},
        {"1", 1, "0 0 0 0 0 0 0 0", 0},
        {"  m\u2212", 0, "", 0},  // a trailing minus is no token
    };
    for (const Row& r : rows) {
        const TextResult<Unit> u = unit_from_text(r.text);
        if (r.dims[0] == '\0') {
            EXPECT_FALSE(u.ok()) << r.text;
            continue;
        }
        ASSERT_TRUE(u.ok()) << r.text << ": " << u.error();
        // The comparison is exact, with no tolerance, so a change in the order of the reader's
        // floating-point steps can fail a row such as km/h.
        EXPECT_EQ(u.value().scale, r.scale) << r.text;
        EXPECT_EQ(dims_text(u.value().dims), r.dims) << r.text;
        EXPECT_EQ(u.value().offset, r.offset) << r.text;
    }
}

TEST(UnitsRead, Refusals) {
    const std::string sixty_one(61, 'm');
    struct Row {
        std::string text;
        std::string message;
    } rows[] = {
        {"\u00B0C/s", "an offset unit cannot be combined with another unit"},
        {"\u00B0C^2", "an offset unit cannot be raised to a power"},
        {"\u00B0F", "unknown unit: \u00B0F"},
        {"kkg", "unknown unit: kkg"},
        {"(m", "unbalanced parenthesis"},
        {"m)", "not a unit: m)"},
        {"10 m", "not a unit: 10 m"},
        {"m s", "not a unit: m s"},
        {"m/", "not a unit: m/"},
        {"m^(0.5)", "not a unit: m^(0.5)"},
        {"", "empty or oversized unit"},
        {"   ", "empty or oversized unit"},
        {sixty_one, "empty or oversized unit"},
        {"m^99999999999999999999", "not a unit: m^99999999999999999999"},
    };
    for (const Row& r : rows) {
        const TextResult<Unit> u = unit_from_text(r.text);
        // Ends the test at a text that is wrongly read, before error() is asked of a result that
        // holds a unit.
        ASSERT_FALSE(u.ok()) << r.text;
        EXPECT_EQ(u.error(), r.message) << r.text;
    }
    // One known unit padded with 59 blanks makes 60 bytes, the longest length accepted here;
    // sixty_one above is one byte over.
    EXPECT_TRUE(unit_from_text(std::string(60, 'm').substr(0, 1) + std::string(59, ' ')).ok());
}

TEST(UnitsExponent, ParsesFractionsAndDecimals) {
    struct Row {
        const char* text;
        // Expected fractions are in lowest terms with the sign on the numerator: 3/-6 gives -1/2,
        // and -1.25 is -125/100, so -5/4. The last refusal divides to 9223372036854775808, one
        // more than a signed 64-bit integer holds.
        std::optional<DimExponent> expected;
    } rows[] = {
        {"2", DimExponent{2, 1}},           {" -3 / 6 ", DimExponent{-1, 2}}, {"0.25", DimExponent{1, 4}},
        {"-1.25", DimExponent{-5, 4}},      {".5", DimExponent{1, 2}},        {"2.", DimExponent{2, 1}},
        {"3/-6", DimExponent{-1, 2}},       {"1/0", std::nullopt},            {"x", std::nullopt},
        {"", std::nullopt},                 {"0.1234567890123456789", std::nullopt},
        {"-9223372036854775808/-1", std::nullopt},
    };
    for (const Row& r : rows) EXPECT_EQ(parse_exponent(r.text), r.expected) << r.text;
}

}  // namespace
}  // namespace ze
