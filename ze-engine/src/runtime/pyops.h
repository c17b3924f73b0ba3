// The runtime's operators: + - * / and unary minus (pyarith.cpp), ** // %
// (pypow.cpp), | & ~ << >> and the set operations (pybits.cpp), and the
// Fraction constructor (pyfrac.cpp).
//
// Each binary operator tries a fixed list of rules and the first rule that
// applies decides. The shared rules come first: an mpf operand goes to the
// arbitrary-precision layer, an Expr or Poly operand to the symbolic layer
// (pysymhook.h). Only + - * / count a step of the work budget; ** // % and
// the bitwise operators never do.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "runtime/py.h"

namespace ze {

class Mpf;

// Type "unsupported operand for {}" with the operator text: the one message
// of an operator that no rule takes.
PyError unsupported_operand(std::string_view op);
// bool, int, big int, float or mpf: the kinds that the float rules convert.
bool is_real_number(const PyValue& v);

// ---------------------------------------------------------------------------
// Arithmetic: + - * / and unary minus

PyResult py_add(const PyValue& a, const PyValue& b);
PyResult py_sub(const PyValue& a, const PyValue& b);
PyResult py_mul(const PyValue& a, const PyValue& b);
PyResult py_truediv(const PyValue& a, const PyValue& b);
PyResult py_neg(const PyValue& a);
// a += b. A list extended by a list or tuple is changed in place and comes
// back as itself; every other case is py_add.
PyResult py_iadd(const PyValue& a, const PyValue& b);

// a / b on complex numbers by Smith's method; ZeroDivision for 0j.
PyResult complex_divide(PyComplex a, PyComplex b);

// The mpf rule: applies when one operand is an mpf and neither is complex.
// `op` is the operator text ("+", "-", "*", "/", "**").
std::optional<PyResult> mpf_operands(const PyValue& a, const PyValue& b, std::string_view op);

// Both operands as BigInt when both are integers and at least one is a big int.
std::optional<std::pair<BigInt, BigInt>> bigint_pair(const PyValue& a, const PyValue& b);
// Both operands as Rational when at least one is a Fraction and both are rational.
std::optional<std::pair<Rational, Rational>> rational_pair(const PyValue& a, const PyValue& b);
// Both operands as float values when one is a Fraction and the other a float.
std::optional<std::pair<PyValue, PyValue>> fraction_float_pair(const PyValue& a, const PyValue& b);

// ---------------------------------------------------------------------------
// Power, floor division and modulo

PyResult py_pow(const PyValue& a, const PyValue& b);
PyResult py_floordiv(const PyValue& a, const PyValue& b);
// Arithmetic only: a str on the left is no format template.
PyResult py_mod(const PyValue& a, const PyValue& b);

// Fraction(x) or Fraction(a, b); always a Fraction value, whole or not.
PyResult make_fraction(std::span<const PyValue> args);

// x ** y on doubles: a float, a complex for a negative base with a
// fractional exponent, or an error.
PyResult float_pow(double x, double y);
PyResult complex_pow(PyComplex a, PyComplex b);
// The exact power f ** e, refused when the result would pass kMaxIntBits.
PyResult bigint_pow_checked(const BigInt& f, uint64_t e);
// The exact power r ** e, refused when |e| > 100000.
PyResultOf<Rational> rational_pow_exact(const Rational& r, int64_t e);
// v as a 64-bit integer, or Unsupported "an integer beyond 64 bits".
PyResultOf<int64_t> bigint_to_i64_checked(const BigInt& v);
PyError int_too_large_error();
// The remainder of x by y that takes the sign of y; y must not be zero.
BigInt bigint_mod_floor(const BigInt& x, const BigInt& y);
// Python's divmod on doubles: (floor quotient, remainder) or ZeroDivision.
PyResultOf<std::pair<double, double>> float_divmod(double x, double y);
// The power rule of the mpf layer for x ** y, computed at p bits; the caller
// makes the value.
PyResultOf<Mpf> mpf_power(const Mpf& x, const Mpf& y, uint64_t p);

// The exact value of a Fraction literal: [sign] digits [. digits] [e|E [sign]
// digits], or [sign] digits / digits, with Unicode white space around it.
// ASCII digits only; a decimal exponent (after the fraction digits are
// counted) beyond 100000 in magnitude is Unsupported.
PyResultOf<Rational> decimal_to_fraction(std::string_view text);
// The exact value of the shortest repr of a finite float: 0.1 gives 1/10,
// not the float's binary value. None for an infinity or NaN.
std::optional<Rational> float_to_fraction(double x);

// ---------------------------------------------------------------------------
// Bitwise, shift and set operators

// a | b on integers and bools, sets (with lists) and dicts.
PyResult py_bitwise(const PyValue& a, const PyValue& b);
// a & b on integers and bools, and sets (with lists).
PyResult py_and(const PyValue& a, const PyValue& b);
// ~a, as -a - 1.
PyResult py_invert(const PyValue& a);
// 1 << n: the only left shift the runtime has.
PyResult py_lshift(const PyValue& n);
// a >> n, rounding towards negative infinity.
PyResult py_rshift(const PyValue& a, const PyValue& n);
// The set part of a - b, a | b and a & b (op '-', '|' or '&'); none when
// the operands are not for it, so the caller goes on with its own rules.
std::optional<PyResult> py_set_op(const PyValue& a, const PyValue& b, char op);

struct ShiftOperands {
    BigInt value;
    uint64_t count = 0;
};
// The left operand as a big integer and the count; `op` is "<<" or ">>".
PyResultOf<ShiftOperands> shift_operands(const PyValue& left, const PyValue& right, std::string_view op);

// set(a) <= set(b) for any two iterables.
PyResultOf<bool> set_issubset(const PyValue& a, const PyValue& b);

}  // namespace ze
