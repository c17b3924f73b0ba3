#include "runtime/pyfmt.h"

#include <cmath>

#include "runtime/pyexpr.h"
#include "symbolic/exprdisplay.h"
#include "base/numtext.h"
#include "runtime/pydict.h"
#include "runtime/pympf.h"
#include "runtime/pyre.h"

namespace ze {

namespace {

// Bit-length bands of the digit limit: 2^14284 has 4300 digits, so a
// magnitude of at most 14,284 bits never has more; 2^14288 has 4302, so one
// of more than 14,288 bits always has more. In between the digits are counted.
constexpr uint64_t kAlwaysWithinLimitBits = 14284;
constexpr uint64_t kAlwaysBeyondLimitBits = 14288;

// Builds the repr of nested values into one text. Containers being written
// are remembered, so a list that holds itself (directly or through other
// containers) is shown as Python shows it, "[1, [...]]", instead of recursing
// without end.
class ReprWriter {
public:
    void write(const PyValue& v);
    std::string take() { return std::move(out_); }

private:
    template <class Items, class Each>
    void write_items(const Items& items, Each each) {
        bool first = true;
        for (const auto& item : items) {
            if (!first) out_ += ", ";
            first = false;
            each(item);
        }
    }

    std::string out_;
    ContainerPath path_;
};

void ReprWriter::write(const PyValue& v) {
    switch (v.kind()) {
        case PyKind::None: out_ += "None"; return;
        case PyKind::Bool: out_ += v.as_bool() ? "True" : "False"; return;
        case PyKind::Int: out_ += std::to_string(v.as_small_int()); return;
        case PyKind::BigInt: {
            PyResultOf<std::string> text = int_to_decimal(v.as_big());
            if (text.ok()) out_ += text.value();
            else out_ += "<int of " + std::to_string(bit_length(v.as_big())) + " bits>";
            return;
        }
        case PyKind::Float: out_ += float_repr(v.as_float()); return;
        case PyKind::Complex: {
            const PyComplex c = v.as_complex();
            const std::string im = complex_part_text(c.im);
            // Only +0.0 counts as no real part: complex(-0.0, 1) is "(-0+1j)".
            if (c.re == 0.0 && !std::signbit(c.re)) {
                out_ += im;
                out_ += 'j';
                return;
            }
            out_ += '(';
            out_ += complex_part_text(c.re);
            if (im.front() != '-') out_ += '+';
            out_ += im;
            out_ += "j)";
            return;
        }
        case PyKind::Fraction: {
            const Rational& q = v.as_fraction();
            out_ += "Fraction(" + bigint_decimal(q.get_num()) + ", " + bigint_decimal(q.get_den()) + ")";
            return;
        }
        case PyKind::Str: out_ += quote_text(v.str_view()); return;
        case PyKind::List: {
            if (!path_.enter(v.payload())) { out_ += "[...]"; return; }
            out_ += '[';
            write_items(v.as_list().items, [&](const PyValue& x) { write(x); });
            out_ += ']';
            path_.leave();
            return;
        }
        case PyKind::Tuple: {
            const auto& items = v.as_tuple().items;
            out_ += '(';
            write_items(items, [&](const PyValue& x) { write(x); });
            if (items.size() == 1) out_ += ',';
            out_ += ')';
            return;
        }
        case PyKind::Dict: {
            if (!path_.enter(v.payload())) { out_ += "{...}"; return; }
            out_ += '{';
            write_items(v.as_dict().items(), [&](const PyPair& kv) {
                write(kv.first);
                out_ += ": ";
                write(kv.second);
            });
            out_ += '}';
            path_.leave();
            return;
        }
        case PyKind::Set: {
            if (v.as_set().empty()) { out_ += "set()"; return; }
            if (!path_.enter(v.payload())) { out_ += "set(...)"; return; }
            out_ += '{';
            write_items(v.as_set().items(), [&](const PyValue& x) { write(x); });
            out_ += '}';
            path_.leave();
            return;
        }
        case PyKind::Function: out_ += "<function>"; return;
        case PyKind::Pattern: out_ += "re.compile(" + quote_text(v.as_pattern().source) + ")"; return;
        case PyKind::Match: {
            // The span counts characters, not bytes: "b" in "\u00e4bc" is (1, 2).
            const PyMatch& m = v.as_match();
            const auto [start, end] = m.char_span(0);
            out_ += "<re.Match object; span=(" + std::to_string(start) + ", " + std::to_string(end) +
                    "), match=" + quote_text(m.group_text(0)) + ">";
            return;
        }
        case PyKind::Expr: out_ += expr_str(v.as_expr()); return;
        case PyKind::Poly:
            // The domain is always shown as QQ, the exact rationals.
            out_ += "Poly(" + expr_str(poly_to_expr(v.as_poly())) + ", " + v.as_poly().generator + ", domain='QQ')";
            return;
        case PyKind::Mpf:
            // Only the nearest double is shown, whatever the precision.
            out_ += "mpf('" + float_repr(mpf_to_f64(v.as_mpf())) + "')";
            return;
    }
}

bool ascii_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

std::string py_repr(const PyValue& v) {
    ReprWriter w;
    w.write(v);
    return w.take();
}

std::string py_str(const PyValue& v) {
    switch (v.kind()) {
        case PyKind::Str: return std::string(v.str_view());
        case PyKind::Fraction: {
            // No digit limit here, as for the repr of a Fraction.
            const Rational& q = v.as_fraction();
            if (q.get_den() == 1) return bigint_decimal(q.get_num());
            return bigint_decimal(q.get_num()) + "/" + bigint_decimal(q.get_den());
        }
        default: return py_repr(v);
    }
}

std::vector<std::string> repr_all(std::span<const PyValue> values) {
    std::vector<std::string> out;
    out.reserve(values.size());
    for (const PyValue& v : values) out.push_back(py_repr(v));
    return out;
}

//   digits "15", exponent -7   -> "1.5e-07"      (exponent < -4)
//   digits "1",  exponent 16   -> "1e+16"        (exponent > 15)
//   digits "5",  exponent -1   -> "0.5"
//   digits "12345", exponent 2 -> "123.45"
//   digits "1",  exponent 15   -> "1000000000000000.0"

std::string complex_part_text(double x) {
    std::string s = float_repr(x);  // "nan", "inf" and "-inf" carry no ".0"
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

// Unlike Python, every non-ASCII character is copied as it is (Python escapes
// the non-printable ones such as U+0085); only ASCII controls are escaped.
std::string quote_text(std::string_view utf8) {
    const bool has_single = utf8.find('\'') != std::string_view::npos;
    const bool has_double = utf8.find('"') != std::string_view::npos;
    const char quote = has_single && !has_double ? '"' : '\'';
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(utf8.size() + 2);
    out += quote;
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '\t': out += "\\t"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\\': out += "\\\\"; continue;
            default: break;
        }
        if (ch == quote) {
            out += '\\';
            out += ch;
        } else if (ascii_control(c)) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += ch;
        }
    }
    out += quote;
    return out;
}

std::string int_digit_limit_message() {
    return "Exceeds the limit (" + std::to_string(kMaxIntDigits) +
           " digits) for integer string conversion; use sys.set_int_max_str_digits() to increase the limit";
}

PyResultOf<std::string> int_to_decimal(const BigInt& v) {
    const uint64_t bits = bit_length(v);
    if (bits > kAlwaysBeyondLimitBits) return value_error(int_digit_limit_message());
    std::string text = bigint_decimal(v);
    if (bits > kAlwaysWithinLimitBits) {
        const std::size_t digits = text.size() - (sgn(v) < 0 ? 1 : 0);
        if (digits > kMaxIntDigits) return value_error(int_digit_limit_message());
    }
    return text;
}

}  // namespace ze
