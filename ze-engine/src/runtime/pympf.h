// Arbitrary-precision binary floats (the runtime kind mpf) over MPFR, and the
// two per-thread cells of that layer: the working precision and the
// constants cache.
#pragma once

#include <mpfr.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "runtime/py.h"

namespace ze {

// Precisions above this many bits are clamped when a value is made, and
// precision_context refuses to set a larger one: a sine at 2^20 bits takes
// about a second, at 2^22 five, and beyond that a computation only exhausts
// time and memory.
inline constexpr uint64_t kMaxMpfPrecision = uint64_t{1} << 20;

// Binary exponents (of the mantissa read as 0.1xxx) stay within 32 bits; a
// result beyond them becomes an infinity or a zero. Every Mpf sets this range
// for its thread before its first use.
inline constexpr int64_t kMpfMaxExponent = INT32_MAX;
inline constexpr int64_t kMpfMinExponent = INT32_MIN;

// An MPFR number that owns its storage. NaN and signed infinities included.
class Mpf {
public:
    explicit Mpf(uint64_t precision_bits = 53);
    Mpf(const Mpf& o);
    Mpf(Mpf&& o) noexcept;
    Mpf& operator=(Mpf o) noexcept;
    ~Mpf();

    mpfr_ptr get() { return v_; }
    mpfr_srcptr get() const { return v_; }
    uint64_t precision() const { return static_cast<uint64_t>(mpfr_get_prec(v_)); }

    static Mpf from_i64(int64_t v, uint64_t precision);
    static Mpf from_double(double d, uint64_t precision);
    static Mpf from_bigint(const BigInt& v, uint64_t precision);  // rounded to nearest even

private:
    mpfr_t v_;
};

struct PyMpf final : RcObject {
    Mpf value;
    explicit PyMpf(Mpf v) : value(std::move(v)) {}
};
inline const Mpf& PyValue::as_mpf() const noexcept { assert(is_mpf()); return payload_as<PyMpf>().value; }

// Per-thread working precision in bits: 53 until set.
uint64_t working_precision();
// Sets the precision (0 becomes 1) and returns the previous value.
uint64_t swap_working_precision(uint64_t bits);
// Stores the value unchanged; restores the precision after a precision block.
void set_working_precision(uint64_t bits);

// Per-thread cache of the constants of the float layer, kept per precision
// so that each is computed once per thread and precision.
class MpConstants {
public:
    const Mpf& pi(uint64_t precision);
    const Mpf& e(uint64_t precision);
    const Mpf& ln2(uint64_t precision);

private:
    std::map<uint64_t, Mpf> pi_, e_, ln2_;
};
// This thread's cache, created on first need.
MpConstants& mp_constants();
// Whether this thread has created its cache yet (for tests).
bool mp_constants_created();

// The nearest double of an mpf (round half to even; see the .cpp for the
// second rounding in the subnormal range).
double mpf_to_f64(const Mpf& x);
// A runtime number at max(working precision, 64) bits; none for other kinds.
std::optional<Mpf> py_to_mpf(const PyValue& v);
// A decimal text ([+-] digits [. digits] [e[+-]digits], or inf / nan in any
// case) at the given precision; NaN for any other text.
Mpf mpf_from_decimal(std::string_view text, uint64_t precision);
// x rounded to `bits` bits, to nearest with ties to even. NaN, infinities,
// zeros and values that already fit come back unchanged; a carry past the
// largest exponent gives the infinity of x's sign.
Mpf mpf_round(const Mpf& x, uint64_t bits);
// The runtime value of an mpf result: a float when the working precision is
// below 54 bits, otherwise an mpf rounded to the working precision.
PyValue mpf_value(Mpf x);
// The mpf() constructor: a str is read as decimal text when the working
// precision is above 53 bits; numbers convert through py_to_mpf.
PyResult make_mpf(const PyValue& arg);
inline PyValue make_mpf_value(Mpf x) { return PyValue(PyKind::Mpf, new PyMpf(std::move(x))); }

}  // namespace ze
