/*
 * Turns a value and a format spec into text, starting at format_value, which picks a route by the
 * value's kind. Integers first try apply_format_spec; if that declines, they join floats in the
 * float formatter as a double, while Fractions first try exact integer arithmetic. The float
 * formatter reads simple specs straight from their text and goes through the parsed FormatSpec
 * only when there is something to pad. Integer and padded float text both end in pad_formatted,
 * which takes sign, prefix and body apart so that fill can go between them. An excessive precision
 * is carried out in a flag, and each caller decides whether it is an error.
 */
#include "runtime/pyformat.h"

#include "base/utf8.h"

#include <cmath>
#include <vector>

#include "base/numtext.h"
#include "runtime/pyfmt.h"

namespace ze {

namespace {

// The characters of a UTF-8 text, each as its bytes.
std::vector<std::string_view> split_chars(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        // Continuation bytes (10xxxxxx) are joined to the byte before them, so a multi-byte fill
        // character stays one element. The views point into s, which must outlive the result.
        std::size_t end = i + 1;
        while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
        out.push_back(s.substr(i, end - i));
        i = end;
    }
    return out;
}

// Counts the bytes that are not UTF-8 continuation bytes, which is the number of characters in
// well-formed text. Field widths are measured this way, so "é5" counts as 2 although it takes 3
// bytes.
std::size_t char_count(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

bool is_align(std::string_view c) { return c == "<" || c == "=" || c == ">" || c == "^"; }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Appends a decimal digit to v; false on overflow of 64 bits.
bool push_digit(uint64_t& v, char c) {
    // The multiplication and addition store their wrapped result even when they overflow, so a
    // caller must discard v after a false.
    return !__builtin_mul_overflow(v, uint64_t{10}, &v) && !__builtin_add_overflow(v, uint64_t(c - '0'), &v);
}

// Reads a run of digits at chars[i]; false on overflow.
bool read_number(const std::vector<std::string_view>& chars, std::size_t& i, uint64_t& value, bool& any) {
    // An empty run also returns true with value 0. `any` is what tells a missing number from a
    // written 0, and i stops at the first character that is not a digit.
    value = 0;
    any = false;
    while (i < chars.size() && chars[i].size() == 1 && ascii_digit(chars[i][0])) {
        if (!push_digit(value, chars[i][0])) return false;
        any = true;
        ++i;
    }
    return true;
}

// Inserts sep between groups of `group` digits counted from the right.
std::string group_digits(std::string_view digits, char sep, std::size_t group) {
    std::string out;
    out.reserve(digits.size() + digits.size() / group);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever the number of digits still to come is a multiple of group:
        // "1234567" by 3 gets one before index 1 (6 left) and index 4 (3 left), giving
        // "1,234,567". The i > 0 test prevents a leading separator for "123". group must not be 0.
        if (i > 0 && (digits.size() - i) % group == 0) out += sep;
        out += digits[i];
    }
    return out;
}

std::string utf8_encode(uint32_t cp) {
    std::string out;
    append_utf8(out, cp);
    return out;
}

IntFormat int_text(std::string t) { return {IntFormat::Kind::Text, std::move(t)}; }
IntFormat int_error(std::string m) { return {IntFormat::Kind::Error, std::move(m)}; }
IntFormat int_decline() { return {IntFormat::Kind::Decline, {}}; }

// The float formatter. `too_big` is set when the format spec asks for more digits
// than the limits of numtext.h; the text is then made with the limit.
std::string float_text(double x, std::string_view spec, bool& too_big);

// Step 4 of the float formatter: reads the format spec text directly, without the
// parsed form. "+" and "," in front, then a precision part up to the first
// '%' or letter, then the type part:
//   ".3f" -> fixed, 3 decimals      "+.2e" -> "+1.23e+03"     "" -> 12 significant digits
//   ".2" -> 2 significant digits    "s", "xy" -> float_repr
std::string float_direct(double x, std::string_view s, bool& too_big) {
    bool plus = false, grouping = false;
    if (!s.empty() && s[0] == '+') {
        plus = true;
        s.remove_prefix(1);
    }
    if (!s.empty() && s[0] == ',') {
        grouping = true;
        s.remove_prefix(1);
    }
    std::size_t split = 0;
    while (split < s.size() && s[split] != '%' && !ascii_letter(s[split])) ++split;
    const std::string_view prec_part = s.substr(0, split);
    const std::string_view type_part = s.substr(split);

    std::optional<uint64_t> precision;
    // ".+" is excluded because dropping its '+' would leave no digits, and the empty loop below
    // would then accept it as precision 0.
    if (prec_part.size() > 1 && prec_part[0] == '.' && prec_part != ".+" && prec_part != ".-") {
        std::string_view digits = prec_part.substr(1);
        if (digits[0] == '+') digits.remove_prefix(1);
        uint64_t v = 0;
        bool ok = true;
        for (const char c : digits)
            if (!ascii_digit(c) || !push_digit(v, c)) { ok = false; break; }
        // Digits that cannot be read, or that overflow, leave the precision unset instead of
        // failing, so the default of the type applies: 12 without a type letter, otherwise 6.
        if (ok) precision = v;
    }
    // Clamps to the limit and records in too_big that it did so. The flag is only ever raised
    // here, never cleared, so one flag can serve several calls.
    const auto decimals = [&](uint64_t limit) {
        const uint64_t p = precision.value_or(6);
        if (p > limit) too_big = true;
        return std::min(p, limit);
    };

    std::string text;
    if (type_part.empty()) {
        const uint64_t p = precision.value_or(12);
        if (p > kMaxSignificantDigits) too_big = true;
        text = format_general(x, p);
        if (grouping) text = group_thousands(text);
    } else if (type_part.size() == 1) {
        switch (type_part[0]) {
            case '%': text = format_fixed(x * 100.0, decimals(kMaxFractionDigits), grouping) + "%"; break;
            case 'e':
            case 'E': {
                const uint64_t p = decimals(kMaxFractionDigits);
                // Infinities and NaN have no mantissa and exponent to write, so they bypass
                // scientific_text.
                text = std::isfinite(x) ? scientific_text(x, p) : format_general(x, 6);
                break;
            }
            case 'f':
            case 'F': text = format_fixed(x, decimals(kMaxFractionDigits), grouping); break;
            case 'g':
            case 'G':
                text = format_general(x, decimals(kMaxSignificantDigits));
                if (grouping) text = group_thousands(text);
                break;
            default: text = float_repr(x); break;
        }
    } else {
        text = float_repr(x);
    }
    // This comes after the grouping because group_thousands skips only a leading '-': a '+' in
    // front would leave it an empty digit run and no commas.
    if (plus && (text.empty() || text[0] != '-')) text.insert(text.begin(), '+');
    return text;
}

std::string float_text(double x, std::string_view s, bool& too_big) {
    if (s.empty()) return float_repr(x);
    const std::optional<FormatSpec> spec = parse_format_spec(s);
    // With no width, alignment or space sign there is nothing to pad, so the original text is read
    // directly. An invalid spec takes the same way and still yields a text: "xy" ends as
    // float_repr.
    if (!spec || (spec->width == 0 && spec->align == 0 && spec->sign != ' ')) return float_direct(x, s, too_big);

    // Padded path: format with the reduced spec, then pad. '#' and '0' have
    // no effect of their own on floats ('0' only chose the fill and '=').
    std::string reduced;
    // Rebuilds the spec in the order float_direct reads it, without fill, alignment and width. For
    // 1234.5 under "*^+12,.2f" the reduced spec is "+,.2f" and the text "+1,234.50"; its 9
    // characters then get 3 fills, giving "*+1,234.50**".
    if (spec->sign == '+') reduced += '+';
    if (spec->grouping != 0) reduced += spec->grouping;
    if (spec->has_precision) reduced += "." + std::to_string(spec->precision);
    reduced += spec->type;
    const std::string text = reduced.empty() ? float_repr(x) : float_direct(x, reduced, too_big);
    // The sign is split off so that '=' can fill behind it: -1.5 under "08.2f" becomes "-" and
    // "1.50", then "-0001.50". Both views may point into text, which has to live until the padding
    // is done.
    std::string_view sign, body = text;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        sign = body.substr(0, 1);
        body.remove_prefix(1);
    } else if (spec->sign == ' ') {
        sign = " ";
    }
    return pad_formatted(*spec, sign, "", body, '>');
}

PyError precision_too_big() { return value_error("precision too big"); }

PyResult checked_float(double x, std::string_view spec) {
    bool too_big = false;
    std::string text = float_text(x, spec, too_big);
    // The text made with an excessive precision is dropped here and a Value error returned;
    // format_float ignores the same flag and keeps the text.
    if (too_big) return precision_too_big();
    return py_str_take(std::move(text));
}

PyError no_spec_for(std::string_view spec) {
    return unsupported("format spec " + std::string(spec) + " for this value");
}

// An int or big int under a non-empty spec: the integer presentation, or on
// a decline the nearest double under the float formatter.
PyResult format_integer(const BigInt& n, std::string_view spec) {
    IntFormat r = apply_format_spec(n, spec);
    switch (r.kind) {
        case IntFormat::Kind::Text: return py_str_take(std::move(r.text));
        case IntFormat::Kind::Error: return value_error(std::move(r.text));
        case IntFormat::Kind::Decline: break;
    }
    // Correctly rounded, as the top 64 bits with a sticky bit would give.
    const double d = fraction_to_float(Rational(n));
    // Without this test an integer beyond the range of a double would be printed as "inf".
    if (std::isinf(d)) return overflow_error();
    return checked_float(d, spec);
}

}  // namespace

std::optional<FormatSpec> parse_format_spec(std::string_view text) {
    const std::vector<std::string_view> c = split_chars(text);
    FormatSpec spec;
    std::size_t i = 0;
    // The second character is tested first, so an alignment character can itself be the fill:
    // "=>5" fills with '=' and aligns right. Only if that fails is the first character tried as a
    // bare alignment.
    if (c.size() >= 2 && is_align(c[1])) {
        spec.fill = std::string(c[0]);
        spec.align = c[1][0];
        i = 2;
    } else if (!c.empty() && is_align(c[0])) {
        spec.align = c[0][0];
        i = 1;
    }
    if (i < c.size() && (c[i] == "+" || c[i] == "-" || c[i] == " ")) spec.sign = c[i++][0];
    if (i < c.size() && c[i] == "z") ++i;  // accepted, no effect
    if (i < c.size() && c[i] == "#") { spec.alternate = true; ++i; }
    if (i < c.size() && c[i] == "0") { spec.zero = true; ++i; }
    bool any = false;
    // The width is optional, so `any` is not looked at here, unlike for the precision below. The
    // '0' flag has already been consumed: "010" is the flag and width 10.
    if (!read_number(c, i, spec.width, any) || spec.width > kMaxFormatWidth) return std::nullopt;
    if (i < c.size() && (c[i] == "," || c[i] == "_")) spec.grouping = c[i++][0];
    if (i < c.size() && c[i] == ".") {
        ++i;
        if (!read_number(c, i, spec.precision, any) || !any) return std::nullopt;
        spec.has_precision = true;
    }
    // At most one character may remain, and it becomes the type whatever it is; the formatters
    // decide what an unknown type means.
    if (c.size() - i > 1) return std::nullopt;
    if (i < c.size()) spec.type = std::string(c[i]);
    // An explicit alignment wins over '0': "<05" pads on the right with spaces, while "05" fills
    // with zeros after the sign.
    if (spec.zero && spec.align == 0) {
        spec.fill = "0";
        spec.align = '=';
    }
    return spec;
}

IntFormat apply_format_spec(const BigInt& n, std::string_view text) {
    const std::optional<FormatSpec> parsed = parse_format_spec(text);
    if (!parsed) return int_decline();
    const FormatSpec& spec = *parsed;
    int base = 10;
    bool upper = false;
    const std::string& t = spec.type;
    if (t.empty() || t == "d" || t == "n") base = 10;
    else if (t == "b") base = 2;
    else if (t == "o") base = 8;
    else if (t == "x") base = 16;
    else if (t == "X") { base = 16; upper = true; }
    else if (t != "c") return int_decline();

    if (t == "c") {
        // Precision, grouping, sign and '#' are ignored here.
        if (sgn(n) < 0 || n >= 0x110000 || (n >= 0xD800 && n <= 0xDFFF))
            return int_error("%c arg not in range(0x110000)");
        return int_text(pad_formatted(spec, "", "", utf8_encode(static_cast<uint32_t>(n.get_ui())), '<'));
    }
    if (spec.has_precision) return int_error("Precision not allowed in integer format specifier");
    if (spec.grouping == ',' && base != 10) return int_error("Cannot specify ',' with '" + t + "'.");

    // Works on the magnitude so that grouping sees digits only; the sign is handed to
    // pad_formatted separately.
    const BigInt magnitude = abs(n);
    std::string digits;
    if (base == 10) {
        PyResultOf<std::string> d = int_to_decimal(magnitude);
        if (!d.ok()) return int_error(d.error().message);
        digits = std::move(d).value();
    } else {
        digits = magnitude.get_str(base);  // no digit limit outside base 10
        if (upper)
            for (char& ch : digits)
                if (ch >= 'a' && ch <= 'f') ch = static_cast<char>(ch - 'a' + 'A');
    }
    // Decimal digits are grouped by 3 and other bases by 4, so 65536 under "_x" is "1_0000".
    // Grouping happens before padding, so zeros added as fill get no separators.
    if (spec.grouping != 0) digits = group_digits(digits, spec.grouping, base == 10 ? 3 : 4);

    const std::string_view sign = sgn(n) < 0 ? "-" : spec.sign == ' ' ? " " : spec.sign == '+' ? "+" : "";
    std::string_view prefix;
    if (spec.alternate) prefix = base == 2 ? "0b" : base == 8 ? "0o" : base == 16 ? (upper ? "0X" : "0x") : "";
    return int_text(pad_formatted(spec, sign, prefix, digits, '>'));
}

std::string pad_formatted(const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                          std::string_view body, char default_align) {
    const uint64_t n = char_count(sign) + char_count(prefix) + char_count(body);
    std::string out;
    // Text already as wide as the field is returned whole, never cut. This test also keeps the
    // subtraction below from wrapping around.
    if (n >= spec.width) {
        out.reserve(sign.size() + prefix.size() + body.size());
        out.append(sign).append(prefix).append(body);
        return out;
    }
    const uint64_t p = spec.width - n;
    const auto fill = [&](uint64_t count) {
        for (uint64_t k = 0; k < count; ++k) out += spec.fill;
    };
    switch (spec.align != 0 ? spec.align : default_align) {
        case '<': out.append(sign).append(prefix).append(body); fill(p); break;
        case '=': out.append(sign).append(prefix); fill(p); out.append(body); break;
        // An odd amount of fill puts the extra character on the right: "ab" in width 5 gets one
        // before and two after.
        case '^': fill(p / 2); out.append(sign).append(prefix).append(body); fill(p - p / 2); break;
        default: fill(p); out.append(sign).append(prefix).append(body); break;
    }
    return out;
}

std::string format_fixed(double x, uint64_t decimals, bool grouping) {
    if (!std::isfinite(x)) return format_general(x, 6);
    std::string text = fixed_text(x, decimals);
    return grouping ? group_thousands(text) : text;
}

std::string group_thousands(std::string_view text) {
    std::string out;
    if (!text.empty() && text[0] == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    std::size_t run = 0;
    while (run < text.size() && ascii_digit(text[run])) ++run;
    out += group_digits(text.substr(0, run), ',', 3);
    out.append(text.substr(run));
    return out;
}

std::optional<std::string> format_fraction_fixed(const Rational& q, std::string_view spec) {
    if (spec.size() < 3 || spec[0] != '.' || spec.back() != 'f') return std::nullopt;
    std::string_view digits = spec.substr(1, spec.size() - 2);
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    uint64_t places = 0;
    for (const char c : digits)
        if (!ascii_digit(c) || !push_digit(places, c)) return std::nullopt;
    // Checked before the power of ten is built, so its size stays bounded. format_value then takes
    // such a spec to checked_float, which reports the precision as too big.
    if (places > kMaxFractionDigits) return std::nullopt;

    // m = q * 10^places rounded half to even, in exact integers.
    BigInt scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(places));
    const BigInt scaled = q.get_num() * scale;
    BigInt m, rem;
    // Floor division leaves a remainder that is never negative, so one comparison of 2 * rem with
    // the denominator serves both signs. At 2 places, 1/8 gives m = 12, rem = 4, a tie, and the
    // even 12 stays; -1/8 gives m = -13, rem = 4, and the odd value moves up to -12.
    mpz_fdiv_qr(m.get_mpz_t(), rem.get_mpz_t(), scaled.get_mpz_t(), q.get_den().get_mpz_t());
    const int half = cmp(BigInt(rem * 2), q.get_den());
    if (half > 0 || (half == 0 && mpz_odd_p(m.get_mpz_t()))) ++m;

    std::string text = BigInt(abs(m)).get_str(10);
    const std::size_t n = static_cast<std::size_t>(places);
    // Pads to at least places + 1 digits so that one remains before the point: m = 5 at 2 places
    // becomes "005", then "0.05".
    if (text.size() <= n) text.insert(0, n + 1 - text.size(), '0');
    if (n > 0) text.insert(text.size() - n, ".");
    // A negative value that rounds to zero keeps its sign: -1/1000 -> "-0.00".
    if (sgn(m) < 0 || (sgn(m) == 0 && sgn(q) < 0)) text.insert(0, "-");
    return text;
}

std::string format_float(double x, std::string_view spec) {
    bool too_big = false;
    return float_text(x, spec, too_big);
}

PyResult format_value(const PyValue& v, std::string_view spec) {
    switch (v.kind()) {
        case PyKind::Bool:
            if (spec.empty()) return py_str_from(v.as_bool() ? "True" : "False");
            // Under any non-empty spec a bool is formatted as the integer 1 or 0, so True under
            // "d" is "1".
            return format_integer(BigInt(v.as_bool() ? 1 : 0), spec);
        case PyKind::Int:
            if (spec.empty()) return py_str_take(std::to_string(v.as_small_int()));
            return format_integer(bigint_from_i64(v.as_small_int()), spec);
        case PyKind::BigInt: {
            const BigInt& n = v.as_big();
            // The common specs skip the parser. int_to_decimal still applies the digit limit, and
            // its error is passed on by PY_TRY.
            if (spec.empty() || spec == "d") return py_str_take(PY_TRY(int_to_decimal(n)));
            if (spec == "," || spec == ",d") return py_str_take(group_thousands(PY_TRY(int_to_decimal(n))));
            return format_integer(n, spec);
        }
        case PyKind::Float:
            if (spec.empty()) return py_str_take(float_repr(v.as_float()));
            return checked_float(v.as_float(), spec);
        case PyKind::Complex: {
            if (spec.empty()) return py_str_take(py_str(v));
            const PyComplex c = v.as_complex();
            bool too_big = false;
            std::string text = float_text(c.re, spec, too_big);
            // Both parts share too_big, so the single check below covers either of them.
            const std::string im = float_text(c.im, spec, too_big);
            if (too_big) return precision_too_big();
            if (im.empty() || im[0] != '-') text += '+';
            text += im;
            text += 'j';
            return py_str_take(std::move(text));
        }
        case PyKind::Fraction: {
            if (spec.empty()) return py_str_take(py_str(v));
            // The exact route is tried first because converting to a double could already change
            // the digits. Specs it declines, such as ".2%", use the nearest double.
            if (std::optional<std::string> exact = format_fraction_fixed(v.as_fraction(), spec))
                return py_str_take(std::move(*exact));
            return checked_float(fraction_to_float(v.as_fraction()), spec);
        }
        default:
            if (!spec.empty()) return no_spec_for(spec);
            if (v.is_str()) return v;
            return py_str_take(py_str(v));
    }
}

}  // namespace ze
