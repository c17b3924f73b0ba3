// Test helpers for runtime values: short makers (I(3), S("a"), L({...}), ...),
// comparisons that keep kinds apart, and the expectation of a call (a value or
// an error kind with its message).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/pyexpr.h"
#include "runtime/py.h"
#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime/pympf.h"

namespace ze {
inline namespace test_values {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline constexpr PyErrorKind kType = PyErrorKind::Type;
inline constexpr PyErrorKind kValue = PyErrorKind::Value;
inline constexpr PyErrorKind kKey = PyErrorKind::Key;
inline constexpr PyErrorKind kIndex = PyErrorKind::Index;
inline constexpr PyErrorKind kUnsup = PyErrorKind::Unsupported;

// ---------------------------------------------------------------------------
// Makers

inline PyValue N() { return PyValue::none(); }
inline PyValue I(int64_t v) { return PyValue::small_int(v); }
inline PyValue F(double v) { return PyValue(v); }
inline PyValue B(bool v) { return PyValue::boolean(v); }
inline PyValue C(double re, double im) { return PyValue::complex(re, im); }
inline PyValue S(std::string_view s) { return py_str_from(s); }
// The Fraction n/d in lowest terms.
inline PyValue Q(int64_t n, int64_t d) { return py_fraction_from(make_rational(bigint_from_i64(n), bigint_from_i64(d))); }
inline PyValue L(std::vector<PyValue> v) { return py_list_from_vec(std::move(v)); }
inline PyValue T(std::vector<PyValue> v) { return py_tuple_from_vec(std::move(v)); }
inline PyValue D(std::vector<PyPair> v) { return py_dict_from_vec(std::move(v)); }
inline PyValue St(std::vector<PyValue> v) { return py_set_from_vec(std::move(v)); }

// An int from its decimal digits, or from a BigInt (stored as a big int).
inline PyValue big(const std::string& decimal) { return py_int_from_big(BigInt(decimal)); }
inline PyValue big(const BigInt& v) { return py_int_from_big(v); }

// The list [x, y, ...] of ints.
inline PyValue ints(std::initializer_list<int64_t> xs) {
    std::vector<PyValue> v;
    for (int64_t x : xs) v.push_back(I(x));
    return L(std::move(v));
}

inline PyValue mpf_int(int64_t v) { return make_mpf_value(Mpf::from_i64(v, 64)); }
inline PyValue ex_sym(const char* name) { return make_expr_value(Expr::symbol(name)); }

// base**k and 10**k as BigInts.
inline BigInt pow_of(unsigned long base, unsigned long k) {
    BigInt r;
    mpz_ui_pow_ui(r.get_mpz_t(), base, k);
    return r;
}
inline BigInt pow10(unsigned long k) { return pow_of(10, k); }

// ---------------------------------------------------------------------------
// Comparisons and texts

namespace detail {
inline bool same(const PyValue& a, const PyValue& b, bool exact_floats) {
    if (a.kind() != b.kind()) return false;
    const auto seq = [exact_floats](std::span<const PyValue> x, std::span<const PyValue> y) {
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!same(x[i], y[i], exact_floats)) return false;
        return true;
    };
    switch (a.kind()) {
        case PyKind::List: return seq(a.as_list().items, b.as_list().items);
        case PyKind::Tuple: return seq(a.as_tuple().items, b.as_tuple().items);
        case PyKind::Set: return seq(a.as_set().items(), b.as_set().items());
        case PyKind::Dict: {
            const auto x = a.as_dict().items(), y = b.as_dict().items();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i)
                if (!same(x[i].first, y[i].first, exact_floats) || !same(x[i].second, y[i].second, exact_floats))
                    return false;
            return true;
        }
        case PyKind::Float:
            if (exact_floats) {
                const double x = a.as_float(), y = b.as_float();
                return (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
            }
            break;
        case PyKind::Complex:
            if (exact_floats) {
                const PyComplex x = a.as_complex(), y = b.as_complex();
                return x == y && std::signbit(x.re) == std::signbit(y.re) && std::signbit(x.im) == std::signbit(y.im);
            }
            break;
        default: break;
    }
    return py_deep_equal(a, b);
}
}  // namespace detail

// Equal and of the same kinds all the way down (1 and 1.0 differ here); sets
// and dicts must also agree on the order of their members.
inline bool same_kinds(const PyValue& a, const PyValue& b) { return detail::same(a, b, false); }

// As same_kinds, and floats (complex parts too) must also agree on the sign of
// a zero; a NaN matches a NaN.
inline bool same_exactly(const PyValue& a, const PyValue& b) { return detail::same(a, b, true); }

// "Kind message", or just "Kind" when the error has no message.
inline std::string error_text(const PyError& e, std::string_view separator = " ") {
    std::string out = py_error_kind_name(e.kind);
    if (!e.message.empty()) out.append(separator).append(e.message);
    return out;
}

// The expectation of a call: a value, or an error kind with its message.
struct Expect {
    std::optional<PyValue> value;
    PyErrorKind kind = PyErrorKind::Other;
    std::string message;
    Expect(PyValue v) : value(std::move(v)) {}
    Expect(PyErrorKind k, std::string m = {}) : kind(k), message(std::move(m)) {}
};

// Whether r meets e; a value is compared with `same` (same_kinds or same_exactly).
inline ::testing::AssertionResult matches(const PyResult& r, const Expect& e,
                                          bool (*same)(const PyValue&, const PyValue&)) {
    if (e.value) {
        if (!r.ok()) return ::testing::AssertionFailure() << "failed with " << r.error().diagnostic();
        if (!same(r.value(), *e.value))
            return ::testing::AssertionFailure() << "got " << py_repr(r.value()) << ", want " << py_repr(*e.value);
        return ::testing::AssertionSuccess();
    }
    if (r.ok()) return ::testing::AssertionFailure() << "succeeded with " << py_repr(r.value());
    if (r.error().kind != e.kind || r.error().message != e.message)
        return ::testing::AssertionFailure() << "failed with " << r.error().diagnostic();
    return ::testing::AssertionSuccess();
}

}  // namespace test_values
}  // namespace ze
