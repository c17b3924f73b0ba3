// The Fraction constructor and the reading of Fraction literals.
//
//     Fraction(3, 6)      -> Fraction(1, 2)
//     Fraction(0.1)       -> 3602879701896397/36028797018963968 (the double's exact value)
//     Fraction("-1.25e1") -> Fraction(-25, 2)
//     Fraction("3/6")     -> Fraction(1, 2)
//     float_to_fraction(0.1) -> 1/10 (the value of the float's shortest repr)
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>

#include "base/numtext.h"

#include "runtime/pyfmt.h"
#include "runtime/pyops.h"

namespace ze {

namespace {

// Decimal exponents are accepted up to this magnitude: 1e100000 is a
// 332,193-bit integer, and much larger ones would be built only to be refused.
constexpr int64_t kMaxDecimalExponent = 100000;

// One or more ASCII digits and nothing else.
bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Unicode White_Space: tab to carriage return, space, U+0085, U+00A0,
// U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// The code point of the well-formed UTF-8 sequence s[i, i + n), or U+FFFD.
char32_t code_point_at(std::string_view s, std::size_t i, std::size_t n) {
    const auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
    switch (n) {
        case 1: return b(0);
        case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        default: return 0xFFFD;
    }
}

// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
std::size_t sequence_length(unsigned char c) {
    if (c < 0xC0) return 1;
    if (c < 0xE0) return 2;
    if (c < 0xF0) return 3;
    return 4;
}

std::string_view trim_white_space(std::string_view s) {
    while (!s.empty()) {
        const std::size_t n = std::min(sequence_length(static_cast<unsigned char>(s[0])), s.size());
        if (!is_white_space(code_point_at(s, 0, n))) break;
        s.remove_prefix(n);
    }
    while (!s.empty()) {
        // Back over continuation bytes to the start of the last character.
        std::size_t start = s.size() - 1;
        while (start > 0 && s.size() - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        const std::size_t n = s.size() - start;
        if (sequence_length(static_cast<unsigned char>(s[start])) != n) break;
        if (!is_white_space(code_point_at(s, start, n))) break;
        s.remove_suffix(n);
    }
    return s;
}

BigInt digits_value(std::string_view digits) {
    if (digits.empty()) return BigInt(0);
    BigInt v;
    mpz_set_str(v.get_mpz_t(), std::string(digits).c_str(), 10);
    return v;
}

BigInt power_of_ten(uint64_t k) {
    BigInt p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(k));
    return p;
}

}  // namespace

PyResultOf<Rational> decimal_to_fraction(std::string_view original) {
    auto invalid = [&] { return value_error("Invalid literal for Fraction: " + quote_text(original)); };
    std::string_view text = trim_white_space(original);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }

    // The form a/b: digits on both sides of the first slash.
    if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
        const std::string_view num_text = text.substr(0, slash);
        const std::string_view den_text = text.substr(slash + 1);
        if (!all_digits(num_text) || !all_digits(den_text)) return invalid();
        BigInt num = digits_value(num_text);
        BigInt den = digits_value(den_text);
        if (sgn(den) == 0) return zero_division();
        if (negative) num = -num;
        return make_rational(std::move(num), std::move(den));
    }

    // mantissa [e|E [sign] digits]; the mantissa is digits [. digits] with
    // at least one digit on either side of the point.
    std::string_view mantissa = text;
    int64_t exponent = 0;
    if (const std::size_t e = text.find_first_of("eE"); e != std::string_view::npos) {
        mantissa = text.substr(0, e);
        std::string_view exp_text = text.substr(e + 1);
        bool exp_negative = false;
        if (!exp_text.empty() && (exp_text[0] == '+' || exp_text[0] == '-')) {
            exp_negative = exp_text[0] == '-';
            exp_text.remove_prefix(1);
        }
        if (!all_digits(exp_text)) return invalid();
        // The exponent's digits must give at most 2^63 - 1.
        for (const char c : exp_text) {
            const int64_t d = c - '0';
            if (exponent > (INT64_MAX - d) / 10) return invalid();
            exponent = exponent * 10 + d;
        }
        if (exp_negative) exponent = -exponent;
    }
    std::string_view int_part = mantissa, frac_part;
    if (const std::size_t point = mantissa.find('.'); point != std::string_view::npos) {
        int_part = mantissa.substr(0, point);
        frac_part = mantissa.substr(point + 1);
    }
    if (int_part.empty() && frac_part.empty()) return invalid();
    if ((!int_part.empty() && !all_digits(int_part)) || (!frac_part.empty() && !all_digits(frac_part)))
        return invalid();

    // 12.5e3 is 125 * 10^(3 - 1). The exponent test comes before any power
    // of ten is made, also for a zero value: 0e200000 is refused.
    // In 128 bits: an exponent near -2^63 less the digit count cannot wrap.
    const __int128 wide_scale = static_cast<__int128>(exponent) - static_cast<__int128>(frac_part.size());
    if (wide_scale < -kMaxDecimalExponent || wide_scale > kMaxDecimalExponent)
        return unsupported("a decimal exponent beyond 100000");
    const int64_t scale = static_cast<int64_t>(wide_scale);
    std::string digits(int_part);
    digits.append(frac_part);
    BigInt num = digits_value(digits);
    if (negative) num = -num;
    if (sgn(num) == 0) return Rational(0);
    if (scale >= 0) return Rational(num * power_of_ten(static_cast<uint64_t>(scale)));
    return make_rational(std::move(num), power_of_ten(static_cast<uint64_t>(-scale)));
}

std::optional<Rational> float_to_fraction(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    PyResultOf<Rational> q = decimal_to_fraction(float_repr(x));
    if (!q.ok()) return std::nullopt;
    return std::move(q.value());
}

PyResult make_fraction(std::span<const PyValue> args) {
    if (args.empty()) return py_fraction_from(Rational(0));
    if (args.size() == 1) {
        const PyValue& x = args[0];
        if (x.is_float()) return py_fraction_from(PY_TRY(float_as_integer_ratio(x.as_float())));
        if (x.is_str()) return py_fraction_from(PY_TRY(decimal_to_fraction(x.str_view())));
        if (auto q = py_to_rational(x)) return py_fraction_from(std::move(*q));
        return type_error("argument should be a string or a Rational instance");
    }
    if (args.size() > 2) return type_error("unsupported operand for Fraction");
    auto num = py_to_rational(args[0]);
    if (!num) return type_error("unsupported operand for Fraction");
    auto den = py_to_rational(args[1]);
    if (!den) return type_error("unsupported operand for Fraction");
    if (sgn(*den) == 0) return zero_division();
    return py_fraction_from(*num / *den);
}

}  // namespace ze
