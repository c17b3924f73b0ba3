// Number text shared by the runtime and the solver: reading a double from
// text, and the decimal forms of a double (shortest round trip, fixed,
// scientific and general with a count of significant digits).
//
// Every digit string here is correctly rounded from the exact binary value
// of the double, an exact tie going to the even digit; none of it depends on
// the C locale or on printf.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ze {

// The most digits after the point that the fixed and scientific forms write,
// and the most significant digits of the general form. Larger requests are
// clamped to these by the routines below; callers that take a precision from
// a user check it against them first.
inline constexpr uint64_t kMaxFractionDigits = 65535;
inline constexpr uint64_t kMaxSignificantDigits = 65536;

// Reads a float the way the runtime's float() reads a str:
//   "  2.5 " -> 2.5     "-inf", "+Infinity" -> -inf, inf     "nan" -> NaN
//   "1_000.5" -> 1000.5 (an underscore only between two digits)
//   "1e400" -> inf      "1e-400" -> 0.0      "", "1e", "_1", "0x10" -> none
// White space (Unicode White_Space) is removed at both ends first.
std::optional<double> parse_float_text(std::string_view text);

// The general ('g') form of x with n significant digits (0 counts as 1):
//   format_general(1234567, 6) == "1.23457e+06"   format_general(0.0001, 6) == "0.0001"
//   format_general(99999, 4)   == "1e+05"         format_general(-0.0, 6)   == "-0"
// Positional text when the rounded decimal exponent E satisfies -4 <= E < n,
// otherwise exponent form; trailing zeros and a bare point are dropped.
std::string format_general(double x, uint64_t n);

// The shortest decimal digits that read back as exactly x (finite, nonzero):
// |x| = d1.d2...dn x 10^exponent, with dn != '0' unless n == 1.
struct ShortestDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};
ShortestDigits shortest_digits(double x);

// x (finite) with exactly `decimals` digits after the point, no point when
// decimals is 0: fixed_text(2.5, 0) == "2", fixed_text(-0.001, 2) == "-0.00".
std::string fixed_text(double x, uint64_t decimals);
// x (finite) in scientific form with `decimals` digits after the point and an
// exponent of at least two digits: scientific_text(1234.5, 2) == "1.23e+03".
std::string scientific_text(double x, uint64_t decimals);

// The shortest text that reads back as the same double, laid out exactly as
// Python's repr: "0.1", "100.0", "1e+16", "1e-05", "-0.0", "inf", "nan".
std::string float_repr(double x);

// The text without Unicode White_Space at either end (a stray byte that is
// no valid UTF-8 is never white space).
std::string_view strip_white_space(std::string_view s);

}  // namespace ze
