// format(value, spec): the text of a value under a format specification in
// the mini-language of Python's format().
//
// Supported for bool, int, big int, float, complex and Fraction; every other
// kind (str included) accepts only the empty spec. Where this differs from
// Python, on purpose:
//   - an unknown presentation type gives the repr of the number as a float:
//     format(5, 's') == "5.0";
//   - a float spec without a type letter uses 12 significant digits:
//     format(0.1 + 0.2, ',') == "0.3";
//   - E, F and G write the same text as e, f and g (lower-case "inf", "e+03");
//   - a complex spec applies to each part, without parentheses:
//     format(complex(1, -2), '.1f') == "1.0-2.0j";
//   - a Fraction is formatted exactly only for ".Nf"; other specs go through
//     its nearest double;
//   - zero padding is never grouped: format(1234, '010,') == "000001,234".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/py.h"

namespace ze {

// Widths above this make a spec invalid.
inline constexpr uint64_t kMaxFormatWidth = 1048576;

// The parsed form of [[fill]align][sign][z][#][0][width][grouping][.precision][type].
struct FormatSpec {
    bool has_precision = false;
    uint64_t precision = 0;
    std::string type;         // empty or one character
    uint64_t width = 0;
    std::string fill = " ";   // one character (UTF-8)
    char sign = '-';          // '-', '+' or ' '
    char align = 0;           // '<', '=', '>', '^', or 0 for none
    char grouping = 0;        // ',' or '_', or 0 for none
    bool alternate = false;   // '#'
    bool zero = false;        // '0' before the width
};

// None when the format spec is invalid (a width above kMaxFormatWidth, a '.' without
// digits, a type of more than one character, a number beyond 64 bits).
std::optional<FormatSpec> parse_format_spec(std::string_view spec);

// An integer under an integer spec: the text, an error message (a Value error
// for the caller), or a decline (invalid spec, or a type that is not an
// integer type) upon which the caller formats the number as a float.
struct IntFormat {
    enum class Kind : uint8_t { Text, Error, Decline };
    Kind kind = Kind::Decline;
    std::string text;  // the text or the error message
};
IntFormat apply_format_spec(const BigInt& n, std::string_view spec);

// Pads sign + prefix + body to the format spec's width by its fill and alignment
// (default_align when it has none). '=' pads between prefix and body:
// -255 with '#07x' is "-0x00ff".
std::string pad_formatted(const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                          std::string_view body, char default_align);

// x with exactly `decimals` digits after the point, correctly rounded (ties
// to even on the exact binary value: 0.125 at 2 is "0.12"), grouped with ','
// when asked; NaN and the infinities as "nan", "inf", "-inf".
std::string format_fixed(double x, uint64_t decimals, bool grouping);

// ',' between groups of three digits of the leading digit run, after an
// optional '-': "-1234567.5" -> "-1,234,567.5", "1.23457e+06" unchanged.
std::string group_thousands(std::string_view text);

// A Fraction under a spec ".Nf" (or ".+Nf"), exactly: q * 10^N rounded half
// to even. Declines every other spec, and an N above kMaxFractionDigits
// (10^N would be unbounded); format_value then goes through the double.
std::optional<std::string> format_fraction_fixed(const Rational& q, std::string_view spec);

// A double under a spec. It never fails; a precision beyond the limits of
// numtext.h is clamped to them.
std::string format_float(double x, std::string_view spec);

// format(v, spec). Errors: Value for integer-spec problems, the digit limit
// and a precision beyond the limits; Overflow for a big int too large for a
// double under a float type; Unsupported "format spec {} for this value" for
// a non-empty spec on a kind without one.
PyResult format_value(const PyValue& v, std::string_view spec);

}  // namespace ze
