// Real roots of a polynomial with rational coefficients, found and compared in
// exact arithmetic.
//
// A root is either known exactly (a Rational) or held by an isolating
// interval (lo, hi) with rational ends: exactly one root of the square-free
// part lies in the open interval, and the square-free part does not vanish at
// hi. Floats appear only in a root's float value and in the order of the
// result list.
//
//     x^3 - 2x  ->  (-1539/1024, -4623/4096), exactly 0, (4623/4096, 1539/1024)
//
// Callers compute poly_sqf_part of the polynomial once and pass its
// coefficient list to root_compare and root_float_value with every root.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "exact/num.h"
#include "runtime/py.h"
#include "symbolic/poly.h"

namespace ze {

struct RealRoot {
    enum class Kind : uint8_t { Interval, Exact };
    Kind kind = Kind::Exact;
    Rational lo;     // Interval: open lower end; Exact: the root itself
    Rational hi;     // Interval: open upper end (the polynomial is nonzero there)

    static RealRoot exact(Rational r) { return RealRoot{Kind::Exact, std::move(r), Rational(0)}; }
    static RealRoot interval(Rational lo, Rational hi) { return RealRoot{Kind::Interval, std::move(lo), std::move(hi)}; }
    bool is_exact() const { return kind == Kind::Exact; }
    const Rational& value() const { return lo; }  // Exact only
};

// Size caps. The time isolation takes grows with the degree and with the
// length of the coefficients together: two roots of x^d - 2(a x - 1)^2 lie
// about a^-(d/2) apart, so the bisection goes about d log2(a) halvings deep.
// Inside these caps every polynomial is isolated well within a second
// (bench/realroots_bench.cpp, RealRoots/WorstCase names the slowest: about
// 0.3 s of processor time for a quadratic with 2,048-bit coefficients, whose
// roots are refined to 2^-4097 so that a rational root is found exact, or
// for x^32 - 2(a x - 1)^2 with a = 2^63 + 1); beyond them isolate_real_roots
// refuses.
//
// The square-free part: degree at most kMaxIsolationDegree, and degree times
// the bit length of the longest coefficient of its integer form (cleared of
// denominators, made primitive) at most kMaxIsolationSize.
inline constexpr std::size_t kMaxIsolationDegree = 32;
inline constexpr uint64_t kMaxIsolationSize = 4096;
// The input, before its square-free part is taken (which costs a remainder
// sequence of the input and its derivative, growing with the degree and
// with degree times coefficient length): degree at most
// kMaxIsolationInputDegree, and degree times the bit length of the longest
// coefficient of its integer form at most kMaxIsolationInputSize (degree 64
// with 512-bit coefficients, or degree 1 with 32,768 bits). Long
// coefficients of a low degree are then judged by the caps above.
inline constexpr std::size_t kMaxIsolationInputDegree = 64;
inline constexpr uint64_t kMaxIsolationInputSize = 64 * 512;

// The monic square-free part, the same polynomial as poly_sqf_part gives,
// through a primitive remainder sequence over the integers, which keeps the
// coefficients short where Euclid over the rationals does not.
Poly square_free_part(const Poly& poly);

// True when isolate_real_roots accepts this input (its degree and
// coefficients, before the square-free part is taken).
bool isolation_input_within_caps(const Poly& poly);
// True when isolate_real_roots accepts this square-free part.
bool isolation_within_caps(const Poly& sqf_part);
// The Value error isolate_real_roots gives beyond the caps.
PyError isolation_caps_error();

// c(x) by Horner's rule over ascending coefficients; the empty list gives 0.
Rational horner_eval(std::span<const Rational> c, const Rational& x);

// The number of sign changes of the chain's values at x, zeros left out.
std::size_t sturm_sign_changes(std::span<const Poly> chain, const Rational& x);

// The distinct real roots of poly in ascending order of their float values.
// A constant or the zero polynomial has none. Fails only with the caps'
// Value error or with "work limit" (each Sturm step and bisection counts one
// step of the thread's work budget).
PyResultOf<std::vector<RealRoot>> isolate_real_roots(const Poly& poly);

// The closest fraction to x with denominator at most max_den, by the
// continued-fraction rule of Python's Fraction.limit_denominator; a Value
// error "max_denominator should be at least 1" when max_den < 1.
PyResultOf<Rational> limit_denominator(const Rational& x, const BigInt& max_den);

// The sign of (root - x): -1, 0 or +1. sqf holds the coefficients of the
// square-free part. Narrows an interval root as a side effect (to (x, hi) or
// (lo, x)), or makes it exact when x is the root.
int root_compare(RealRoot& root, std::span<const Rational> sqf, const Rational& x);

// The float nearest the root, refining a copy of its interval by at most 200
// halvings until the float midpoint no longer moves.
double root_float_value(const RealRoot& root, std::span<const Rational> sqf);

}  // namespace ze
