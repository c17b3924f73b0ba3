// Interim text of values; the full repr/str rules replace this file.
#include "pyfmt.h"

#include <charconv>

namespace ze {

// The shortest text of a double has at most 24 characters, so the buffer cannot run out and the
// error code is not looked at.
std::string float_repr(double x) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, r.ptr);
}

std::string quote_text(std::string_view utf8) { return "'" + std::string(utf8) + "'"; }

PyResultOf<std::string> int_to_decimal(const BigInt& v) { return bigint_decimal(v); }

// Only a str differs from py_str: the text abc gives 'abc' here and abc there.
std::string py_repr(const PyValue& v) {
    switch (v.kind()) {
        case PyKind::Str: return quote_text(v.str_view());
        default: return py_str(v);
    }
}

// Kinds without a case of their own give their type name in angle brackets, so a list is <list>
// whatever it holds.
std::string py_str(const PyValue& v) {
    switch (v.kind()) {
        case PyKind::None: return "None";
        case PyKind::Bool: return v.as_bool() ? "True" : "False";
        case PyKind::Int: return std::to_string(v.as_small_int());
        case PyKind::BigInt: return bigint_decimal(v.as_big());
        case PyKind::Float: return float_repr(v.as_float());
        case PyKind::Str: return std::string(v.str_view());
        default: return std::string("<") + py_type_name(v) + ">";
    }
}

}  // namespace ze
