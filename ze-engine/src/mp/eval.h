// Evaluation of a symbolic expression to one arbitrary-precision number.
//
// Arithmetic, functions and the constants pi and E are taken at the working
// precision wp and rounded to it after every node; exact Numbers are rounded
// to their own precision p (so 1/3 with p = 100 at wp = 200 is 1/3 to 100
// bits). Domain problems are failure codes, never runtime errors:
//
//     x**(-1) at x = 0        -> ZeroDivision
//     x**(1/2) at x = -4      -> NotReal
//     log(0)                  -> -inf (a value, not an error)
//     an integer exponent of 70 digits -> Overflow
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "runtime/py.h"
#include "runtime/pympf.h"
#include "symbolic/expr.h"

namespace ze {

// Why an evaluation has no value. The symbolic layer reports codes 0 to 2 as
// "the expression is not defined there (ZeroDivisionError)" and the like,
// and 3 as "the expression is not real there".
enum class EvalFailure : uint8_t { ZeroDivision = 0, Overflow = 1, Value = 2, NotReal = 3 };

// A value or the failure that stopped its evaluation.
template <class T>
class EvalOf {
public:
    EvalOf(T v) : v_(std::move(v)) {}
    EvalOf(EvalFailure f) : v_(f) {}
    bool ok() const { return v_.index() == 0; }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    EvalFailure failure() const { return std::get<1>(v_); }

private:
    std::variant<T, EvalFailure> v_;
};

// Evaluates an EvalOf expression; on a failure returns the failure from the
// enclosing function (which returns some EvalOf).
#define EVAL_TRY(...)                                        \
    ({                                                       \
        auto eval_try_result = (__VA_ARGS__);                \
        if (!eval_try_result.ok()) return eval_try_result.failure(); \
        std::move(eval_try_result).value();                  \
    })

// Gives a symbol's number (a copy), or none when the name is unknown.
using MpResolver = std::function<std::optional<Mpf>(std::string_view name)>;

// e with its symbols bound by the resolver; p is the precision of exact
// Numbers (0 counts as 1).
EvalOf<Mpf> mp_eval(const Expr& e, const MpResolver& resolve, uint64_t p);

// pi at the working precision as a runtime value, shared per precision by a
// per-thread cache of at most 32 entries; none at 53 bits or less (the
// caller uses the float pi).
std::optional<PyValue> mp_pi_value();
std::size_t mp_pi_cache_size();

// The position of the first of names equal to `name`, when it is below
// `bound` (the number of values bound); none otherwise. The one lookup of
// every function that binds its arguments to names by position.
std::optional<std::size_t> bound_name_position(std::span<const std::string> names, std::size_t bound,
                                               std::string_view name);

// The resolver of compiled functions: the value at the first position whose
// name equals `name`.
std::optional<Mpf> bound_name_lookup(std::span<const std::string> names, std::span<const Mpf> values,
                                     std::string_view name);
// The resolver of a single placeholder: `bound` for exactly "__a".
std::optional<Mpf> placeholder_lookup(const Mpf& bound, std::string_view name);

// n rounded to `bits` bits (nearest, ties to even).
Mpf mp_from_bigint(const BigInt& n, uint64_t bits);
// An exact Number as mp_eval takes it: q rounded to max(p, 1) bits.
Mpf mp_number_value(const Rational& q, uint64_t p, uint64_t wp);
Mpf mp_pi_const(uint64_t bits);
Mpf mp_e_const(uint64_t bits);
// b ** e by MPFR's power at `bits`.
Mpf mp_pow_value(const Mpf& b, const Mpf& e, uint64_t bits);
// One function of a Func node at wp bits.
EvalOf<Mpf> mp_func_kind(FuncKind kind, const Mpf& x, uint64_t wp);

}  // namespace ze
