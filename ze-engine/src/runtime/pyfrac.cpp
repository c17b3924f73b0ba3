// The Fraction constructor and the reading of Fraction literals.
//
//     Fraction(3, 6)      -> Fraction(1, 2)
//     Fraction(0.1)       -> 3602879701896397/36028797018963968 (the double's exact value)
//     Fraction("-1.25e1") -> Fraction(-25, 2)
//     Fraction("3/6")     -> Fraction(1, 2)
#include <string>

#include "runtime/pyfmt.h"
#include "runtime/pyops.h"

namespace ze {

namespace {

// Decimal exponents are accepted up to this magnitude: 1e100000 is a
// 332,193-bit integer, and much larger ones would be built only to be refused.
constexpr int64_t kMaxDecimalExponent = 100000;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Advances i over a run of ASCII digits; returns how many there were.
std::size_t skip_digits(std::string_view s, std::size_t& i) {
    const std::size_t start = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    return i - start;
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

PyResultOf<Rational> decimal_to_fraction(std::string_view text) {
    auto invalid = [&] { return value_error("Invalid literal for Fraction: " + quote_text(text)); };
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t int_start = i;
    const std::size_t int_digits = skip_digits(text, i);
    const std::string_view int_part = text.substr(int_start, int_digits);

    // The form a/b.
    if (int_digits > 0 && i < text.size() && text[i] == '/') {
        ++i;
        const std::size_t den_start = i;
        const std::size_t den_digits = skip_digits(text, i);
        if (den_digits == 0 || i != text.size()) return invalid();
        BigInt num = digits_value(int_part);
        BigInt den = digits_value(text.substr(den_start, den_digits));
        if (sgn(den) == 0) return zero_division();
        if (negative) num = -num;
        return make_rational(std::move(num), std::move(den));
    }

    // digits [. digits] [e [sign] digits], with at least one digit in all.
    std::string_view frac_part;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t frac_start = i;
        frac_part = text.substr(frac_start, skip_digits(text, i));
    }
    if (int_part.empty() && frac_part.empty()) return invalid();
    int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exp_negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            exp_negative = text[i] == '-';
            ++i;
        }
        const std::size_t exp_start = i;
        if (skip_digits(text, i) == 0) return invalid();
        // Saturate just past the limit so that any digit count is safe.
        for (std::size_t j = exp_start; j < i; ++j) {
            exponent = exponent * 10 + (text[j] - '0');
            if (exponent > kMaxDecimalExponent) exponent = kMaxDecimalExponent + 1;
        }
        if (exp_negative) exponent = -exponent;
    }
    if (i != text.size()) return invalid();
    if (exponent > kMaxDecimalExponent || exponent < -kMaxDecimalExponent)
        return unsupported("a decimal exponent beyond 100000");

    // 12.5e3 is 125 * 10^(3 - 1).
    std::string digits(int_part);
    digits.append(frac_part);
    BigInt num = digits_value(digits);
    if (negative) num = -num;
    const int64_t scale = exponent - static_cast<int64_t>(frac_part.size());
    if (sgn(num) == 0) return Rational(0);
    if (scale >= 0) return Rational(num * power_of_ten(static_cast<uint64_t>(scale)));
    return make_rational(std::move(num), power_of_ten(static_cast<uint64_t>(-scale)));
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
