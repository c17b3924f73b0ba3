/*
 * Carries out the builtin operations on runtime values, mostly by switching on the argument's kind
 * and turning down the kinds it has no case for. Failures travel as PyResult values, and PY_TRY
 * hands a callee's failure straight to the caller. Text becomes an integer in stages: strip white
 * space, take the sign, check the digits, then convert the magnitude and put the sign back.
 * Functions that walk an iterable first collect it into a local vector with py_iter, so they build
 * their result from that copy. No state is kept between calls.
 */
#include "runtime/pybuiltins.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/pyexpr.h"
#include "runtime/hypot.h"
#include "base/numtext.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime/pyiter.h"
#include "runtime/pympf.h"
#include "runtime/pyops.h"
#include "base/utf8.h"

namespace ze {

namespace {

// ---------------------------------------------------------------------------
// Text helpers


// Takes one leading "+" or "-" off the text; true when it was "-".
bool take_sign(std::string_view& s) {
    // At most one sign comes off: "+-5" leaves "-5", which the digit check then refuses.
    if (s.empty() || (s.front() != '+' && s.front() != '-')) return false;
    const bool negative = s.front() == '-';
    s.remove_prefix(1);
    return negative;
}

// The digits of `s` with every "_" removed, when every character is a digit
// accepted by `is_digit` or an "_" between two digits; none otherwise.
template <class IsDigit>
std::optional<std::string> digits_without_underscores(std::string_view s, IsDigit is_digit) {
    // With these cases refused, an "_" met in the loop has a neighbour on both sides that is not
    // an "_", so it can simply be dropped: "1_000" gives "1000", while "_1", "1_" and "1__0" give
    // none.
    if (s.empty() || s.front() == '_' || s.back() == '_' || s.find("__") != std::string_view::npos)
        return std::nullopt;
    std::string digits;
    digits.reserve(s.size());
    for (const char c : s) {
        if (c == '_') continue;
        if (!is_digit(c)) return std::nullopt;
        digits += c;
    }
    return digits;
}

// `digits` must be non-empty, unsigned and valid in `base`, because the status returned by set_str
// is not looked at. The sign is applied to the finished magnitude, so "-0" gives 0.
PyResult signed_int_from_digits(const std::string& digits, int base, bool negative) {
    BigInt v;
    v.set_str(digits, base);  // the digits were checked, so this cannot fail
    if (negative) v = -v;
    return py_int_checked(std::move(v));
}

// int(x) of a str.
PyResult int_from_decimal_text(const PyValue& arg) {
    std::string_view s = strip_white_space(arg.str_view());
    const bool negative = take_sign(s);
    const std::optional<std::string> digits =
        digits_without_underscores(s, [](char c) { return c >= '0' && c <= '9'; });
    // Quotes the argument itself, since `s` has already lost its white space and sign.
    if (!digits) return value_error("invalid literal for int() with base 10: " + py_repr(arg));
    // Counts what is left without sign and underscores, but with leading zeros. The test comes
    // before the conversion, so an overlong text costs no big-integer work.
    if (digits->size() > kMaxIntDigits)
        return value_error("Exceeds the limit (" + std::to_string(kMaxIntDigits) +
                           " digits) for integer string conversion: value has " + std::to_string(digits->size()) +
                           " digits; use sys.set_int_max_str_digits() to increase the limit");
    return signed_int_from_digits(*digits, 10, negative);
}

// int(x) of a double, with the language's errors for NaN and infinities.
PyResult int_of_double(double d) {
    // NaN and infinities must be caught before int_from_float, which would report both as an
    // integer beyond 64 bits.
    if (std::isnan(d)) return value_error("cannot convert float NaN to integer");
    if (std::isinf(d)) return overflow_error();
    return int_from_float(std::trunc(d));
}

// Divides the integers directly, so no digits are lost to a double. mpz_tdiv_q rounds toward zero:
// -7/2 gives -3, where a floor division would give -4.
PyValue truncated_quotient(const Rational& q) {
    BigInt t;
    mpz_tdiv_q(t.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    return py_int_from_big(std::move(t));
}

PyResult abs_of_complex(PyComplex c) {
    const double p = std::fabs(c.re);
    const double q = std::fabs(c.im);
    // An infinite part decides the result even when the other part is NaN, so this test precedes
    // the NaN flag.
    if (std::isinf(p) || std::isinf(q)) return PyValue(INFINITY);
    // Passed on separately because p >= q is false when either part is NaN; the third argument
    // below is then just q, not a maximum.
    const bool nan_flag = std::isnan(p) || std::isnan(q);
    const double h = hypot_accurate(p, q, p >= q ? p : q, nan_flag);
    // Both parts finite here: an infinite hypotenuse is an overflow.
    if (std::isinf(h)) return overflow_error();
    return PyValue(h);
}


// Neumaier's compensated sum of the total and items[from..]: the rounding
// error of each addition is collected in c and added back once at the end,
// so sum([1e100, 1.0, -1e100]) is 1.0.
PyResult compensated_float_sum(const PyValue& total, const std::vector<PyValue>& items, std::size_t from) {
    double s = PY_TRY(py_to_float(total));
    double c = 0.0;
    for (std::size_t i = from; i < items.size(); ++i) {
        const double x = PY_TRY(py_to_float(items[i]));
        const double t = s + x;
        // The error is recovered from the larger operand, whose low bits survive in t. For 1e100 +
        // 1.0, t is 1e100 and c gains (1e100 - 1e100) + 1.0 = 1.0; adding -1e100 then leaves s at
        // 0, and s + c is 1.0.
        if (std::fabs(s) >= std::fabs(x)) c += (s - t) + x;
        else c += (x - t) + s;
        s = t;
    }
    // Once s is infinite, s - t is NaN and so is c; adding it would turn an infinite sum into NaN.
    // Skipping a zero c also keeps a sum of -0.0 negative, as -0.0 + 0.0 is 0.0.
    if (std::isfinite(c) && c != 0.0) return PyValue(s + c);
    return PyValue(s);
}

}  // namespace

// ---------------------------------------------------------------------------

PyResult int_from_float(double truncated) {
    if (!std::isfinite(truncated)) return unsupported("an integer beyond 64 bits");
    // The bound lies just under 2**63 (about 9.223e18), so the cast stays in range; casting a
    // double outside int64_t is undefined.
    if (std::fabs(truncated) < 9.2e18) return PyValue::small_int(static_cast<int64_t>(truncated));
    // An integral double: mpz_set_d is exact for it.
    BigInt v;
    mpz_set_d(v.get_mpz_t(), truncated);
    return py_int_from_big(std::move(v));
}

PyResult builtin_len(const PyValue& x) {
    switch (x.kind()) {
        case PyKind::Str: return PyValue(x.as_str().length);
        case PyKind::List: return PyValue(x.as_list().items.size());
        case PyKind::Tuple: return PyValue(x.as_tuple().items.size());
        case PyKind::Dict: return PyValue(x.as_dict().size());
        case PyKind::Set: return PyValue(x.as_set().size());
        default: return type_error("object has no len()");
    }
}

PyResult builtin_abs(const PyValue& x) {
    switch (x.kind()) {
        case PyKind::Bool: return PyValue::small_int(x.as_bool() ? 1 : 0);
        case PyKind::Int: {
            const int64_t i = x.as_small_int();
            // The magnitude 2**63 is one more than an int64_t holds, so this value is negated as a
            // big integer.
            if (i == INT64_MIN) return py_int_from_big(-bigint_from_i64(i));
            return PyValue::small_int(i < 0 ? -i : i);
        }
        case PyKind::BigInt: return py_int_from_big(abs(x.as_big()));
        case PyKind::Float: return PyValue(std::fabs(x.as_float()));
        case PyKind::Complex: return abs_of_complex(x.as_complex());
        case PyKind::Fraction: return py_fraction_from(abs(x.as_fraction()));
        case PyKind::Mpf: {
            const Mpf& m = x.as_mpf();
            Mpf r(m.precision());
            mpfr_abs(r.get(), m.get(), MPFR_RNDN);  // exact at the same precision
            return mpf_value(std::move(r));
        }
        default: return unsupported_operand("abs");
    }
}

PyResult builtin_int(const PyValue& x) {
    switch (x.kind()) {
        case PyKind::Bool: return PyValue::small_int(x.as_bool() ? 1 : 0);
        case PyKind::Int:
        case PyKind::BigInt: return x;
        case PyKind::Float: return int_of_double(x.as_float());
        case PyKind::Fraction: return truncated_quotient(x.as_fraction());
        case PyKind::Expr:
            // A numeric expression is truncated from its exact rational. Through a double, 10**17
            // + 1 would lose its last digit. Other expressions have to be evaluated as a double
            // first.
            if (x.as_expr().is_number()) return truncated_quotient(x.as_expr().number_value());
            return int_of_double(PY_TRY(py_to_float(x)));
        case PyKind::Mpf: return int_of_double(PY_TRY(py_to_float(x)));
        case PyKind::Str: return int_from_decimal_text(x);
        default: return unsupported_operand("int");
    }
}

PyResult builtin_int_base2(const PyValue& x) {
    if (!x.is_str()) return type_error("int() can't convert non-string with explicit base");
    std::string_view s = strip_white_space(x.str_view());
    const bool negative = take_sign(s);
    // The sign is already off, so "-0b11" is read but "0b-11" is not. One "_" may follow the
    // prefix; "0b__1" still fails because its second "_" then leads the digits, and "0b" alone
    // fails as empty.
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'b' || s[1] == 'B')) {
        s.remove_prefix(2);
        if (!s.empty() && s.front() == '_') s.remove_prefix(1);
    }
    const std::optional<std::string> digits =
        digits_without_underscores(s, [](char c) { return c == '0' || c == '1'; });
    if (!digits) return value_error("invalid literal for int() with base 2: " + py_repr(x));
    return signed_int_from_digits(*digits, 2, negative);
}

PyResult builtin_float(const PyValue& x) {
    if (x.is_str()) {
        const std::optional<double> d = parse_float_text(x.str_view());
        if (!d) return value_error("could not convert string to float: " + py_repr(x));
        return PyValue(*d);
    }
    return PyValue(PY_TRY(py_to_float(x)));
}

PyResult builtin_bin(const PyValue& x) {
    std::string text;
    switch (x.kind()) {
        case PyKind::Bool:
        case PyKind::Int: {
            const int64_t i = x.as_i64();
            // The magnitude as unsigned, exact for INT64_MIN too.
            uint64_t m = i < 0 ? uint64_t{0} - static_cast<uint64_t>(i) : static_cast<uint64_t>(i);
            std::string digits;
            // Runs at least once so that 0 yields "0". Digits come out lowest first, 10 as "0101",
            // hence the reversed append below.
            do {
                digits += static_cast<char>('0' + (m & 1));
                m >>= 1;
            } while (m != 0);
            text = i < 0 ? "-0b" : "0b";
            text.append(digits.rbegin(), digits.rend());
            break;
        }
        case PyKind::BigInt: {
            const BigInt& v = x.as_big();
            text = sgn(v) < 0 ? "-0b" : "0b";
            // Converts the magnitude, as get_str of a negative value would put a "-" after the
            // "0b".
            text += BigInt(abs(v)).get_str(2);
            break;
        }
        default: return type_error(std::string("'") + py_type_name(x) + "' object cannot be interpreted as an integer");
    }
    return py_str_take(std::move(text));
}

PyResult builtin_chr(const PyValue& i) {
    const int64_t cp = PY_TRY(arg_int(i));
    // Checked while still 64 bits wide, since the cast to uint32_t below would wrap a negative or
    // huge value. Surrogates have no valid UTF-8 encoding.
    if (cp < 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return value_error("chr() arg not in range(0x110000)");
    std::string text;
    append_utf8(text, static_cast<uint32_t>(cp));
    return py_str_take(std::move(text));
}

PyResult builtin_sum(const PyValue& iterable, const PyValue& start) {
    const std::vector<PyValue> items = PY_TRY(py_iter(iterable));
    PyValue total = start;
    std::size_t i = 0;
    // Exact phase: integers added exactly. A bool total does not enter it.
    while (i < items.size() && total.is_int() && (items[i].is_bool() || items[i].is_int())) {
        // For [1, 2, 0.5, 3] this phase stops at 0.5 with total 3 and i = 2; the float phase goes
        // on from there to 6.5.
        total = PY_TRY(py_add(total, items[i]));
        ++i;
    }
    // Also the way out for an empty iterable, which returns `start` unchanged whatever its kind.
    if (i == items.size()) return total;
    // Float phase, when everything left is a plain real number and a float or
    // mpf is among it. Without one (a bool start followed by integers) the
    // integers are added by the operator, so the sum stays an exact int.
    bool all_real = is_real_number(total);
    bool any_float = total.is_float() || total.is_mpf();
    // Looks ahead without adding anything, because a single item that is not a plain real number
    // sends the whole remainder to the + operator.
    for (std::size_t k = i; k < items.size() && all_real; ++k) {
        all_real = is_real_number(items[k]);
        any_float = any_float || items[k].is_float() || items[k].is_mpf();
    }
    if (all_real && any_float) return compensated_float_sum(total, items, i);
    for (; i < items.size(); ++i) total = PY_TRY(py_add(total, items[i]));
    return total;
}

PyResult builtin_zip(const PyValue& a, const PyValue& b) {
    // Both arguments are read to the end before pairing, so an error in the unused tail of the
    // longer one still fails the call, and a's error is reported first.
    const std::vector<PyValue> left = PY_TRY(py_iter(a));
    const std::vector<PyValue> right = PY_TRY(py_iter(b));
    const std::size_t n = left.size() < right.size() ? left.size() : right.size();
    std::vector<PyValue> pairs;
    pairs.reserve(n);
    for (std::size_t i = 0; i < n; ++i) pairs.push_back(py_tuple_from_vec({left[i], right[i]}));
    return py_list_from_vec(std::move(pairs));
}

PyResult builtin_reversed(const PyValue& x) {
    std::vector<PyValue> items = PY_TRY(py_iter(x));
    // Moves out of the local vector only; x keeps its items.
    std::vector<PyValue> out(std::make_move_iterator(items.rbegin()), std::make_move_iterator(items.rend()));
    return py_list_from_vec(std::move(out));
}

PyResult builtin_dict(const PyValue& x, std::span<const std::pair<PyValue, PyValue>> keywords) {
    // `d` refers to the dict owned by `result`. An early return on failure drops the partly filled
    // dict.
    PyValue result = py_new_dict();
    PyDict& d = result.as_dict();
    if (x.is_dict()) {
        for (const PyPair& p : x.as_dict().items()) d.set(p.first, p.second);
    } else {
        const std::vector<PyValue> elements = PY_TRY(py_iter(x));
        for (const PyValue& e : elements) {
            std::vector<PyValue> kv = PY_TRY(py_iter(e));
            // Has to come before kv[0] and kv[1] are touched, as an element may yield fewer than
            // two items.
            if (kv.size() != 2) return value_error("dictionary update sequence element has the wrong length");
            d.set(std::move(kv[0]), std::move(kv[1]));
        }
    }
    // Applied last, so a keyword overrides an equal key from x: {"a": 1} with a=2 gives {"a": 2}.
    for (const auto& [key, value] : keywords) d.set(key, value);
    return result;
}

PyResult builtin_enumerate(const PyValue& x) {
    std::vector<PyValue> items = PY_TRY(py_iter(x));
    std::vector<PyValue> pairs;
    pairs.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        pairs.push_back(py_tuple_from_vec({PyValue(i), std::move(items[i])}));
    return py_list_from_vec(std::move(pairs));
}

PyResult attr_numerator(const PyValue& x) {
    switch (x.kind()) {
        case PyKind::Bool: return PyValue::small_int(x.as_bool() ? 1 : 0);
        case PyKind::Int:
        case PyKind::BigInt: return x;
        // GMP keeps the sign of a canonical rational in its numerator, so -3/4 answers -3 here and
        // 4 for the denominator.
        case PyKind::Fraction: return py_int_from_big(x.as_fraction().get_num());
        default: return type_error("object has no attribute 'numerator'");
    }
}

PyResult attr_denominator(const PyValue& x) {
    switch (x.kind()) {
        case PyKind::Bool:
        case PyKind::Int:
        case PyKind::BigInt: return PyValue::small_int(1);
        case PyKind::Fraction: return py_int_from_big(x.as_fraction().get_den());
        default: return type_error("object has no attribute 'denominator'");
    }
}

}  // namespace ze
