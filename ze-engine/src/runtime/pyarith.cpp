// The operators + - * / and unary minus, and a += b.
//
// The numeric tower follows Python: bool and int compute exactly in 64 bits
// and move to big integers when a result leaves that range, Fraction stays
// exact, and float and complex are IEEE doubles. A Fraction meeting a float
// becomes a float. Examples:
//     True + True              -> 2            (an int, never a bool)
//     9223372036854775807 + 1  -> 9223372036854775808 (a big int)
//     Fraction(1, 2) + 0.5     -> 1.0
//     [1] * 3                  -> [1, 1, 1]
#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/pympf.h"
#include "runtime/pyops.h"
#include "runtime/pysymhook.h"

namespace ze {

namespace {

// A str or list repetition is refused past these sizes: a result this large
// cannot be what a procedure means, and building it would only exhaust memory.
constexpr uint64_t kMaxRepeatBytes = uint64_t{1} << 28;  // 256 MiB of text
constexpr uint64_t kMaxRepeatItems = uint64_t{1} << 24;  // 16,777,216 items

enum class RingOp { Add, Sub, Mul };

PyResult ring_dispatch(RingOp op, const PyValue& a, const PyValue& b) {
    switch (op) {
        case RingOp::Add: return py_add(a, b);
        case RingOp::Sub: return py_sub(a, b);
        case RingOp::Mul: return py_mul(a, b);
    }
    return unsupported_operand("?");
}

// The 64-bit rule: the exact result, in a big int when it overflows.
PyValue small_ring(RingOp op, int64_t x, int64_t y) {
    int64_t r = 0;
    bool overflow = false;
    switch (op) {
        case RingOp::Add: overflow = __builtin_add_overflow(x, y, &r); break;
        case RingOp::Sub: overflow = __builtin_sub_overflow(x, y, &r); break;
        case RingOp::Mul: overflow = __builtin_mul_overflow(x, y, &r); break;
    }
    if (!overflow) return PyValue::small_int(r);
    const BigInt bx = bigint_from_i64(x), by = bigint_from_i64(y);
    switch (op) {
        case RingOp::Add: return py_int_from_big(bx + by);
        case RingOp::Sub: return py_int_from_big(bx - by);
        case RingOp::Mul: return py_int_from_big(bx * by);
    }
    return PyValue();
}

PyComplex complex_ring(RingOp op, PyComplex x, PyComplex y) {
    switch (op) {
        case RingOp::Add: return {x.re + y.re, x.im + y.im};
        case RingOp::Sub: return {x.re - y.re, x.im - y.im};
        case RingOp::Mul: return {x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re};
    }
    return {};
}

// The numeric rules that + - * share, after the mpf, symbolic and set
// rules: small ints, big ints, complex, Fraction, Fraction with float, and
// finally floats. None when no numeric rule applies.
std::optional<PyResult> ring_numeric(RingOp op, const PyValue& a, const PyValue& b) {
    if (a.is_bool_or_small_int() && b.is_bool_or_small_int())
        return small_ring(op, a.as_i64(), b.as_i64());
    if (auto p = bigint_pair(a, b)) {
        switch (op) {
            case RingOp::Add: return py_int_from_big(p->first + p->second);
            case RingOp::Sub: return py_int_from_big(p->first - p->second);
            case RingOp::Mul: return py_int_checked(p->first * p->second);
        }
    }
    if (a.is_complex() || b.is_complex()) {
        const auto x = py_to_complex(a), y = py_to_complex(b);
        if (x && y) {
            const PyComplex r = complex_ring(op, *x, *y);
            return PyValue::complex(r.re, r.im);
        }
    }
    if (auto p = rational_pair(a, b)) {
        switch (op) {
            case RingOp::Add: return py_fraction_from(p->first + p->second);
            case RingOp::Sub: return py_fraction_from(p->first - p->second);
            case RingOp::Mul: return py_fraction_from(p->first * p->second);
        }
    }
    if (auto p = fraction_float_pair(a, b)) return ring_dispatch(op, p->first, p->second);
    if (is_real_number(a) && is_real_number(b)) {
        const double x = PY_TRY(py_to_float(a));
        const double y = PY_TRY(py_to_float(b));
        switch (op) {
            case RingOp::Add: return PyValue(x + y);
            case RingOp::Sub: return PyValue(x - y);
            case RingOp::Mul: return PyValue(x * y);
        }
    }
    return std::nullopt;
}

// The rules every binary operator starts with after its step: the mpf rule,
// then the symbolic rule. A symbolic operand that the symbolic layer
// declines ends the operator with its Type error.
std::optional<PyResult> shared_rules(const PyValue& a, const PyValue& b, std::string_view op) {
    if (auto r = mpf_operands(a, b, op)) return r;
    if (has_symbolic_operand(a, b)) {
        if (auto r = symbolic_operands(a, b, op)) return r;
        return PyResult(unsupported_operand(op));
    }
    return std::nullopt;
}

// "ab" * 3 -> "ababab"; a count of zero or less gives "".
PyResult repeat_str(const PyValue& s, int64_t n) {
    const std::string_view text = s.str_view();
    if (n <= 0 || text.empty()) return py_str_from("");
    uint64_t total = 0;
    if (__builtin_mul_overflow(static_cast<uint64_t>(text.size()), static_cast<uint64_t>(n), &total) ||
        total > kMaxRepeatBytes)
        return unsupported("a repetition too large to build");
    std::string out;
    out.reserve(total);
    for (int64_t i = 0; i < n; ++i) out.append(text);
    return py_str_take(std::move(out));
}

// [1, 2] * 2 -> [1, 2, 1, 2]; the items are shared, not copied deeply.
PyResult repeat_list(const PyValue& list, int64_t n) {
    const std::vector<PyValue>& items = list.as_list().items;
    if (n <= 0 || items.empty()) return py_list_from_vec({});
    uint64_t total = 0;
    if (__builtin_mul_overflow(static_cast<uint64_t>(items.size()), static_cast<uint64_t>(n), &total) ||
        total > kMaxRepeatItems)
        return unsupported("a repetition too large to build");
    std::vector<PyValue> out;
    out.reserve(total);
    for (int64_t i = 0; i < n; ++i) out.insert(out.end(), items.begin(), items.end());
    return py_list_from_vec(std::move(out));
}

std::vector<PyValue> concat_items(const std::vector<PyValue>& x, const std::vector<PyValue>& y) {
    std::vector<PyValue> out;
    out.reserve(x.size() + y.size());
    out.insert(out.end(), x.begin(), x.end());
    out.insert(out.end(), y.begin(), y.end());
    return out;
}

// 2^53: integers up to this magnitude convert to doubles exactly.
constexpr int64_t kExactDoubleInt = int64_t{1} << 53;

bool exact_as_double(int64_t v) { return v >= -kExactDoubleInt && v <= kExactDoubleInt; }

uint64_t mpf_operation_precision() {
    const uint64_t wp = std::max<uint64_t>(working_precision(), 53);
    return std::min<uint64_t>(wp, kMaxMpfPrecision) + 64;
}

}  // namespace

PyError unsupported_operand(std::string_view op) {
    return type_error("unsupported operand for " + std::string(op));
}

bool is_real_number(const PyValue& v) {
    switch (v.kind()) {
        case PyKind::Bool:
        case PyKind::Int:
        case PyKind::BigInt:
        case PyKind::Float:
        case PyKind::Mpf: return true;
        default: return false;
    }
}

// Smith's method, as CPython divides complex numbers: scale by the larger
// part of the divisor so that c*c + d*d is never formed.
PyResult complex_divide(PyComplex a, PyComplex b) {
    const double abs_re = std::fabs(b.re), abs_im = std::fabs(b.im);
    if (abs_re >= abs_im) {
        if (abs_re == 0.0) return zero_division();
        const double r = b.im / b.re;
        const double t = b.re + b.im * r;
        return PyValue::complex((a.re + a.im * r) / t, (a.im - a.re * r) / t);
    }
    if (abs_im >= abs_re) {
        const double r = b.re / b.im;
        const double t = b.re * r + b.im;
        return PyValue::complex((a.re * r + a.im) / t, (a.im * r - a.re) / t);
    }
    return PyValue::complex(std::nan(""), std::nan(""));  // a NaN part in the divisor
}

// ---------------------------------------------------------------------------
// Operand pairs

std::optional<std::pair<BigInt, BigInt>> bigint_pair(const PyValue& a, const PyValue& b) {
    if (!a.is_big_int() && !b.is_big_int()) return std::nullopt;
    auto x = py_to_bigint(a);
    auto y = py_to_bigint(b);
    if (!x || !y) return std::nullopt;
    return std::pair{std::move(*x), std::move(*y)};
}

std::optional<std::pair<Rational, Rational>> rational_pair(const PyValue& a, const PyValue& b) {
    if (!a.is_fraction() && !b.is_fraction()) return std::nullopt;
    auto x = py_to_rational(a);
    auto y = py_to_rational(b);
    if (!x || !y) return std::nullopt;
    return std::pair{std::move(*x), std::move(*y)};
}

std::optional<std::pair<PyValue, PyValue>> fraction_float_pair(const PyValue& a, const PyValue& b) {
    if (!((a.is_fraction() && b.is_float()) || (a.is_float() && b.is_fraction()))) return std::nullopt;
    const double x = a.is_float() ? a.as_float() : fraction_to_float(a.as_fraction());
    const double y = b.is_float() ? b.as_float() : fraction_to_float(b.as_fraction());
    return std::pair{PyValue(x), PyValue(y)};
}

// ---------------------------------------------------------------------------
// The mpf rule

std::optional<PyResult> mpf_operands(const PyValue& a, const PyValue& b, std::string_view op) {
    if (!a.is_mpf() && !b.is_mpf()) return std::nullopt;
    if (a.is_complex() || b.is_complex()) return std::nullopt;
    const std::optional<Mpf> x = py_to_mpf(a);
    const std::optional<Mpf> y = py_to_mpf(b);
    if (!x || !y) return PyResult(type_error("unsupported operand type(s) for " + std::string(op)));

    // 64 guard bits over the working precision; mpf_value rounds once more.
    const uint64_t p = mpf_operation_precision();
    Mpf r(p);
    if (op == "+") {
        mpfr_add(r.get(), x->get(), y->get(), MPFR_RNDN);
    } else if (op == "-") {
        mpfr_sub(r.get(), x->get(), y->get(), MPFR_RNDN);
    } else if (op == "*") {
        mpfr_mul(r.get(), x->get(), y->get(), MPFR_RNDN);
    } else if (op == "/") {
        if (mpfr_zero_p(y->get())) return PyResult(zero_division());
        mpfr_div(r.get(), x->get(), y->get(), MPFR_RNDN);
    } else {
        PyResultOf<Mpf> power = mpf_power(*x, *y, p);
        if (!power.ok()) return PyResult(std::move(power).error());
        r = std::move(power).value();
    }
    return PyResult(mpf_value(std::move(r)));
}

// ---------------------------------------------------------------------------
// + - * /

PyResult py_add(const PyValue& a, const PyValue& b) {
    PY_TRY(work_tick());
    // Fast path: two small integers, no allocation unless the sum overflows.
    if (a.is_bool_or_small_int() && b.is_bool_or_small_int()) return small_ring(RingOp::Add, a.as_i64(), b.as_i64());
    if (auto r = shared_rules(a, b, "+")) return std::move(*r);
    if (auto r = ring_numeric(RingOp::Add, a, b)) return std::move(*r);
    if (a.is_str() && b.is_str()) {
        std::string out;
        out.reserve(a.str_view().size() + b.str_view().size());
        out.append(a.str_view());
        out.append(b.str_view());
        return py_str_take(std::move(out));
    }
    if (a.is_list() && b.is_list()) return py_list_from_vec(concat_items(a.as_list().items, b.as_list().items));
    if (a.is_tuple() && b.is_tuple()) return py_tuple_from_vec(concat_items(a.as_tuple().items, b.as_tuple().items));
    return unsupported_operand("+");
}

PyResult py_sub(const PyValue& a, const PyValue& b) {
    PY_TRY(work_tick());
    if (a.is_bool_or_small_int() && b.is_bool_or_small_int()) return small_ring(RingOp::Sub, a.as_i64(), b.as_i64());
    if (auto r = shared_rules(a, b, "-")) return std::move(*r);
    // [1, 2, 3] - [2] is the set {1, 3}.
    if (auto r = py_set_op(a, b, '-')) return std::move(*r);
    if (auto r = ring_numeric(RingOp::Sub, a, b)) return std::move(*r);
    return unsupported_operand("-");
}

PyResult py_mul(const PyValue& a, const PyValue& b) {
    PY_TRY(work_tick());
    if (a.is_bool_or_small_int() && b.is_bool_or_small_int()) return small_ring(RingOp::Mul, a.as_i64(), b.as_i64());
    if (auto r = shared_rules(a, b, "*")) return std::move(*r);
    if (auto r = ring_numeric(RingOp::Mul, a, b)) return std::move(*r);
    // Repetition takes a count of kind int only: "ab" * True and a big int
    // count are Type errors, and a tuple is never repeated.
    if (a.is_str() && b.is_small_int()) return repeat_str(a, b.as_small_int());
    if (a.is_small_int() && b.is_str()) return repeat_str(b, a.as_small_int());
    if (a.is_list() && b.is_small_int()) return repeat_list(a, b.as_small_int());
    if (a.is_small_int() && b.is_list()) return repeat_list(b, a.as_small_int());
    return unsupported_operand("*");
}

// x / y of two exact integers (y nonzero), rounded once. The rational x/y
// has no sign when x is 0, yet the quotient of doubles does: 0 / -9 is -0.0,
// so a zero quotient takes the divisor's sign, as it does for small ints.
static double exact_quotient(BigInt x, BigInt y) {
    if (sgn(x) == 0) return sgn(y) < 0 ? -0.0 : 0.0;
    return fraction_to_float(make_rational(std::move(x), std::move(y)));
}

PyResult py_truediv(const PyValue& a, const PyValue& b) {
    PY_TRY(work_tick());
    if (a.is_bool_or_small_int() && b.is_bool_or_small_int()) {
        const int64_t x = a.as_i64(), y = b.as_i64();
        if (y == 0) return zero_division();
        if (exact_as_double(x) && exact_as_double(y))
            return PyValue(static_cast<double>(x) / static_cast<double>(y));
        // Beyond 2^53 a conversion to double would round before the
        // division; divide exactly and round once, as CPython does:
        // 9007199254740993 / 3 is 3002399751580331.0.
        return PyValue(exact_quotient(bigint_from_i64(x), bigint_from_i64(y)));
    }
    if (auto r = shared_rules(a, b, "/")) return std::move(*r);
    if (a.is_complex() || b.is_complex()) {
        const auto x = py_to_complex(a), y = py_to_complex(b);
        if (x && y) return complex_divide(*x, *y);
    }
    if (auto p = rational_pair(a, b)) {
        if (sgn(p->second) == 0) return zero_division();
        return py_fraction_from(p->first / p->second);
    }
    if (auto p = fraction_float_pair(a, b)) return py_truediv(p->first, p->second);
    if (auto p = bigint_pair(a, b)) {
        if (sgn(p->second) == 0) return zero_division();
        const double q = exact_quotient(std::move(p->first), std::move(p->second));
        if (std::isinf(q)) return overflow_error();
        return PyValue(q);
    }
    if (is_real_number(a) && is_real_number(b)) {
        const double y = PY_TRY(py_to_float(b));
        if (y == 0.0) return zero_division();
        const double x = PY_TRY(py_to_float(a));
        return PyValue(x / y);
    }
    return unsupported_operand("/");
}

// ---------------------------------------------------------------------------
// Unary minus and +=

PyResult py_neg(const PyValue& a) {
    switch (a.kind()) {
        case PyKind::Bool: return PyValue::small_int(a.as_bool() ? -1 : 0);
        case PyKind::Int: {
            const int64_t x = a.as_small_int();
            if (x == std::numeric_limits<int64_t>::min()) return py_int_from_big(-bigint_from_i64(x));
            return PyValue::small_int(-x);
        }
        case PyKind::BigInt: return py_int_from_big(-a.as_big());
        case PyKind::Float: return PyValue(-a.as_float());
        case PyKind::Complex: return PyValue::complex(-a.as_complex().re, -a.as_complex().im);
        case PyKind::Fraction: return py_fraction_from(-a.as_fraction());
        case PyKind::Expr:
        case PyKind::Poly:
            if (auto r = symbolic_negate(a)) return std::move(*r);
            break;
        case PyKind::Mpf: {
            Mpf r(a.as_mpf().precision());
            mpfr_neg(r.get(), a.as_mpf().get(), MPFR_RNDN);
            return mpf_value(std::move(r));
        }
        default: break;
    }
    return unsupported_operand("unary -");
}

PyResult py_iadd(const PyValue& a, const PyValue& b) {
    if (a.is_list() && (b.is_list() || b.is_tuple())) {
        // Collect first: a += a must see the list as it was.
        std::vector<PyValue> extra = b.is_list() ? b.as_list().items : b.as_tuple().items;
        std::vector<PyValue>& items = a.as_list().items;
        items.insert(items.end(), std::make_move_iterator(extra.begin()), std::make_move_iterator(extra.end()));
        return a;
    }
    return py_add(a, b);
}

}  // namespace ze
