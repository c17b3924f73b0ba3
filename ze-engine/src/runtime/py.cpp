/*
 * Builds runtime values, tests their truth and converts them to C++ numbers and texts, with the
 * error texts that go with this. A value is a kind tag with a payload, and nearly every operation
 * here is a switch on that tag. The makers set up what the later switches rely on: py_int_from_big
 * stores an integer as BigInt only when it does not fit 64 bits, and PyStr measures its text once.
 * Conversions report failure either as a PyError or, where the caller needs no reason, as an empty
 * optional.
 */
#include "runtime/py.h"

#include <array>

#include <cmath>
#include <cstring>

#include "runtime/pyexpr.h"
#include "runtime/pydict.h"
#include "runtime/pympf.h"

namespace ze {

// ---------------------------------------------------------------------------
// Errors

const char* py_error_kind_name(PyErrorKind kind) {
    // Indexed by the enum's numeric value, so the order here must follow PyErrorKind.
    static const char* const names[] = {"Value", "ZeroDivision", "Overflow", "Type",
                                        "Key", "Index", "Unsupported", "Other"};
    return names[static_cast<int>(kind)];
}

// A text as a double-quoted string with backslash escapes for the double
// quote, the backslash and control characters:  say "hi"\n  ->  "say \"hi\"\n"
std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    static const char hex[] = "0123456789abcdef";
                    out += "\\u{";
                    if (c >= 0x10) out += hex[c >> 4];
                    out += hex[c & 0xF];
                    out += '}';
                } else {
                    out += ch;  // UTF-8 passes through unchanged
                }
        }
    }
    out += '"';
    return out;
}

// A kind that carries a message gives Name("message") with the message escaped; the others give
// the bare name.
std::string PyError::diagnostic() const {
    std::string out = py_error_kind_name(kind);
    if (kind_has_message(kind)) out += "(" + debug_quoted(message) + ")";
    return out;
}

// ---------------------------------------------------------------------------
// Payloads and makers

namespace {

// Length in characters of valid UTF-8: every byte that is not a continuation
// byte starts a character.
std::size_t utf8_length(std::string_view s, bool& ascii) {
    std::size_t n = 0;
    ascii = true;
    for (unsigned char c : s) {
        if (c >= 0x80) ascii = false;
        // The two bytes C3 A9 of "é" add 1 to n, for the first byte only, and clear ascii.
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

}  // namespace

// Measures the member text, because t has already been moved from. length and ascii are not
// computed again, so the text must not change afterwards.
PyStr::PyStr(std::string t) : text(std::move(t)) { length = utf8_length(text, ascii); }

// Makes a BigInt whatever the size of v. Code here takes a BigInt to be nonzero and beyond 64
// bits, so a value that may be small belongs in py_int_from_big.
PyValue PyValue::make_big(BigInt v) { return PyValue(PyKind::BigInt, new PyBigInt(std::move(v))); }

// The empty text and the 128 one-character ASCII texts are made once per
// thread and shared: splitting a long text into a million small pieces then
// costs a reference count per piece, not an allocation. Texts are immutable,
// so sharing is invisible; the table is per thread because reference counts
// are not atomic.
static const PyValue* small_str(std::string_view utf8) {
    if (utf8.size() > 1 || (utf8.size() == 1 && static_cast<unsigned char>(utf8[0]) >= 0x80)) return nullptr;
    // Slots 0 to 127 are indexed by the character and slot 128 is the empty text. A slot is none
    // until its text is first asked for.
    thread_local std::array<PyValue, 129> table;
    PyValue& slot = table[utf8.empty() ? 128 : static_cast<unsigned char>(utf8[0])];
    if (slot.is_none()) slot = PyValue(PyKind::Str, new PyStr(std::string(utf8)));
    return &slot;
}

PyValue py_str_from(std::string_view utf8) {
    if (const PyValue* shared = small_str(utf8)) return *shared;
    return PyValue(PyKind::Str, new PyStr(std::string(utf8)));
}
// Like py_str_from, but a text that is not shared gives up its buffer instead of being copied.
PyValue py_str_take(std::string utf8) {
    if (const PyValue* shared = small_str(utf8)) return *shared;
    return PyValue(PyKind::Str, new PyStr(std::move(utf8)));
}
PyValue py_list_from_vec(std::vector<PyValue> items) { return PyValue(PyKind::List, new PyList(std::move(items))); }
PyValue py_tuple_from_vec(std::vector<PyValue> items) { return PyValue(PyKind::Tuple, new PyTuple(std::move(items))); }

PyValue py_list_of_floats(std::span<const double> xs) {
    std::vector<PyValue> items;
    items.reserve(xs.size());
    for (double x : xs) items.emplace_back(x);
    return py_list_from_vec(std::move(items));
}

PyValue py_fraction_from(Rational q) { return PyValue(PyKind::Fraction, new PyFraction(std::move(q))); }

// The largest small integer is 2^63 - 1; 2^63 becomes a BigInt. Keeping one form per value lets
// other code tell the size from the kind alone.
PyValue py_int_from_big(BigInt v) {
    if (fits_i64(v)) return PyValue::small_int(bigint_to_i64(v));
    return PyValue(PyKind::BigInt, new PyBigInt(std::move(v)));
}

PyResult py_int_checked(BigInt v) {
    // A result of exactly kMaxIntBits bits still passes.
    if (bit_length(v) > kMaxIntBits) return unsupported("an integer beyond 64 bits");
    return py_int_from_big(std::move(v));
}

// ---------------------------------------------------------------------------
// General operations

const char* py_kind_name(PyKind kind) {
    // Indexed by PyKind, so the order must match the enum. "int" stands twice because Int and
    // BigInt are one type to the user. A kind added without a name here would leave a null pointer
    // at the end of the array.
    static const char* const names[kPyKindCount] = {
        "NoneType", "bool", "int", "int", "float", "complex", "Fraction", "str", "list",
        "tuple", "dict", "set", "function", "re.Pattern", "re.Match", "Expr", "Poly", "mpf",
    };
    return names[static_cast<int>(kind)];
}

const char* py_type_name(const PyValue& v) { return py_kind_name(v.kind()); }

bool py_truthy(const PyValue& v) {
    switch (v.kind()) {
        case PyKind::None: return false;
        case PyKind::Bool: return v.as_bool();
        case PyKind::Int: return v.as_small_int() != 0;
        case PyKind::BigInt: return true;  // never zero
        case PyKind::Float: return v.as_float() != 0.0;  // NaN is true
        case PyKind::Complex: return v.as_complex().re != 0.0 || v.as_complex().im != 0.0;
        case PyKind::Fraction: return sgn(v.as_fraction()) != 0;
        case PyKind::Str: return !v.as_str().text.empty();
        case PyKind::List: return !v.as_list().items.empty();
        case PyKind::Tuple: return !v.as_tuple().items.empty();
        case PyKind::Dict: return !v.as_dict().empty();
        case PyKind::Set: return !v.as_set().empty();
        // Only an expression that is already the number 0 is false; any other form is true, with
        // no attempt to simplify it.
        case PyKind::Expr: return !(v.as_expr().is_number() && sgn(v.as_expr().number_value()) == 0);
        case PyKind::Poly: return !v.as_poly().coeffs.empty();
        // A NaN is not zero, so it is true, as for Float.
        case PyKind::Mpf: return !mpfr_zero_p(v.as_mpf().get());
        case PyKind::Function:
        case PyKind::Pattern:
        case PyKind::Match: return true;
    }
    return true;
}

// pos is a byte offset that must stand at the start of a character. On "aé" the calls return "a"
// with pos 1, then "é" with pos 3, then none with pos unchanged.
std::optional<PyValue> next_char_str(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) return std::nullopt;
    std::size_t end = pos + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    PyValue ch = py_str_from(text.substr(pos, end - pos));
    pos = end;
    return ch;
}

// ---------------------------------------------------------------------------
// Conversions

PyResultOf<double> py_to_float(const PyValue& v) {
    // Complex and Str have no case, so a complex fails even when its imaginary part is 0, and the
    // text "1.5" is not parsed.
    switch (v.kind()) {
        case PyKind::Bool: return v.as_bool() ? 1.0 : 0.0;
        case PyKind::Int: return static_cast<double>(v.as_small_int());  // round to nearest even
        case PyKind::BigInt: {
            // Goes through Rational to share the rounding of fractions; an infinite result means
            // the integer lies outside the range of a double.
            const double d = fraction_to_float(Rational(v.as_big()));
            if (std::isinf(d)) return overflow_error();
            return d;
        }
        case PyKind::Float: return v.as_float();
        case PyKind::Fraction: return fraction_to_float(v.as_fraction());
        case PyKind::Expr: {
            const ExprFloat r = expr_to_float(v.as_expr(), no_symbols);
            if (!r.ok) return type_error("Cannot convert expression to float");
            return r.value;
        }
        case PyKind::Mpf: return mpf_to_f64(v.as_mpf());
        default: return type_error("a number is required");
    }
}

std::optional<PyComplex> py_to_complex(const PyValue& v) {
    switch (v.kind()) {
        case PyKind::Complex: return v.as_complex();
        case PyKind::Bool:
        case PyKind::Int:
        case PyKind::BigInt:
        case PyKind::Float:
        case PyKind::Fraction:
        case PyKind::Mpf:
        case PyKind::Expr: {
            PyResultOf<double> d = py_to_float(v);
            // The reason is dropped: an integer too large for a double and an expression without a
            // numeric value both give none.
            if (!d.ok()) return std::nullopt;
            return PyComplex{d.value(), 0.0};
        }
        default: return std::nullopt;
    }
}

// Takes only kinds that are exact. A Float gives none although it has an exact ratio;
// float_as_integer_ratio makes that one.
std::optional<Rational> py_to_rational(const PyValue& v) {
    switch (v.kind()) {
        case PyKind::Bool:
        case PyKind::Int: return Rational(bigint_from_i64(v.as_i64()));
        case PyKind::BigInt: return Rational(v.as_big());
        case PyKind::Fraction: return v.as_fraction();
        default: return std::nullopt;
    }
}

// No rounding or truncation: a Float or a Fraction gives none even when its value is whole.
std::optional<BigInt> py_to_bigint(const PyValue& v) {
    switch (v.kind()) {
        case PyKind::Bool:
        case PyKind::Int: return bigint_from_i64(v.as_i64());
        case PyKind::BigInt: return v.as_big();
        default: return std::nullopt;
    }
}

// Gives none as soon as one side is not a bool or small int, a BigInt included. True counts as 1.
// Sums and products of the pair can still overflow int64_t.
std::optional<std::pair<int64_t, int64_t>> small_int_pair(const PyValue& a, const PyValue& b) {
    if (!a.is_bool_or_small_int() || !b.is_bool_or_small_int()) return std::nullopt;
    return std::pair{a.as_i64(), b.as_i64()};
}

PyResultOf<Rational> float_as_integer_ratio(double x) {
    if (std::isnan(x)) return value_error("cannot convert NaN to integer ratio");
    if (std::isinf(x)) return overflow_error();
    // Also catches -0.0, whose sign is lost.
    if (x == 0.0) return Rational(0);
    int exp2 = 0;
    const double frac = std::frexp(std::fabs(x), &exp2);  // |x| = frac * 2^exp2, frac in [0.5, 1)
    // 53 bits of significand as an exact integer; subnormals have fewer set
    // bits but the same scaling holds.
    const auto m = static_cast<uint64_t>(std::ldexp(frac, 53));
    // For x = 0.75, frac is 0.75 and exp2 is 0, so m = 3 * 2^51 and e = -53, which is 3/4. Over
    // all finite doubles e runs from -1126 to 971.
    const int64_t e = static_cast<int64_t>(exp2) - 53;  // |x| = m * 2^e
    BigInt num = bigint_from_u64(m);
    BigInt den = 1;
    // Shift counts are unsigned, so the power of two goes to the numerator or the denominator by
    // the sign of e.
    if (e >= 0) num <<= static_cast<mp_bitcnt_t>(e);
    else den <<= static_cast<mp_bitcnt_t>(-e);
    // m was taken from |x|, so the sign is put back here.
    if (x < 0) num = -num;
    return make_rational(std::move(num), std::move(den));
}

// An integer that is too large fails as Unsupported and a value of another kind as Type, so
// callers can tell the two apart. The float 2.0 is refused.
PyResultOf<int64_t> arg_int(const PyValue& v) {
    switch (v.kind()) {
        case PyKind::Bool:
        case PyKind::Int: return v.as_i64();
        case PyKind::BigInt: return unsupported("an integer beyond 64 bits");
        default: return type_error("an integer is required");
    }
}

// The view points into the text held by v and keeps no reference, so it must not outlive that str.
PyResultOf<std::string_view> arg_str(const PyValue& v) {
    if (!v.is_str()) return type_error("a str is required");
    return v.str_view();
}

}  // namespace ze
