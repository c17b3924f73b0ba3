// The runtime's value, error and result types.
//
// PyValue is a 24-byte tagged cell. None, bool, int (64-bit), float and complex
// live inline and never allocate; every other kind holds one reference to a
// shared payload whose count is a plain, non-atomic integer, so a value and
// everything reachable from it belong to the thread that made it.
//
// Every runtime operation returns a PyResult: the value, or a PyError that the
// caller passes up unchanged. PY_TRY does that in one token:
//
//     PyResult hypotenuse_squared(const PyValue& a, const PyValue& b) {
//         const PyValue aa = PY_TRY(py_mul(a, a));
//         const PyValue bb = PY_TRY(py_mul(b, b));
//         return py_add(aa, bb);
//     }
#pragma once

#include <cassert>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "exact/num.h"
#include "base/rc.h"

namespace ze {

// ---------------------------------------------------------------------------
// Errors

// The order is fixed: results report the kind as its number 0..7.
enum class PyErrorKind : int8_t { Value, ZeroDivision, Overflow, Type, Key, Index, Unsupported, Other };

struct PyError {
    PyErrorKind kind = PyErrorKind::Other;
    std::string message;  // empty for ZeroDivision, Overflow and Index

    // Whether this kind carries a message at all.
    static bool kind_has_message(PyErrorKind k) {
        return k != PyErrorKind::ZeroDivision && k != PyErrorKind::Overflow && k != PyErrorKind::Index;
    }
    // The text used only where an internal failure is logged, never shown to
    // a user: Value("k must not exceed n"), ZeroDivision, ...
    std::string diagnostic() const;
    bool operator==(const PyError&) const = default;
};

const char* py_error_kind_name(PyErrorKind kind);
// A text double-quoted with backslash escapes for the quote, the backslash and
// control characters, for diagnostic lines:  say "hi"  ->  "say \"hi\""
std::string debug_quoted(std::string_view text);

inline PyError py_error(PyErrorKind kind, std::string message = {}) {
    if (!PyError::kind_has_message(kind)) message.clear();
    return PyError{kind, std::move(message)};
}
inline PyError value_error(std::string m) { return {PyErrorKind::Value, std::move(m)}; }
inline PyError type_error(std::string m) { return {PyErrorKind::Type, std::move(m)}; }
inline PyError key_error(std::string m) { return {PyErrorKind::Key, std::move(m)}; }
inline PyError unsupported(std::string m) { return {PyErrorKind::Unsupported, std::move(m)}; }
inline PyError other_error(std::string m) { return {PyErrorKind::Other, std::move(m)}; }
inline PyError zero_division() { return {PyErrorKind::ZeroDivision, {}}; }
inline PyError overflow_error() { return {PyErrorKind::Overflow, {}}; }
inline PyError index_error() { return {PyErrorKind::Index, {}}; }

// ---------------------------------------------------------------------------
// Results

// A value of T or a PyError. Converts implicitly from either, so a function
// returning PyResultOf<T> can `return x;` or `return type_error("...");`.
template <class T>
class [[nodiscard]] PyResultOf {
public:
    using value_type = T;

    PyResultOf(const T& v) : ok_(true) { new (&value_) T(v); }
    PyResultOf(T&& v) : ok_(true) { new (&value_) T(std::move(v)); }
    template <class U>
        requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, T> &&
                 !std::is_same_v<std::remove_cvref_t<U>, PyError> &&
                 !std::is_same_v<std::remove_cvref_t<U>, PyResultOf>)
    PyResultOf(U&& v) : ok_(true) {
        new (&value_) T(std::forward<U>(v));
    }
    PyResultOf(PyError e) : ok_(false) { new (&error_) PyError(std::move(e)); }

    PyResultOf(const PyResultOf& o) : ok_(o.ok_) {
        if (ok_) new (&value_) T(o.value_);
        else new (&error_) PyError(o.error_);
    }
    PyResultOf(PyResultOf&& o) noexcept : ok_(o.ok_) {
        if (ok_) new (&value_) T(std::move(o.value_));
        else new (&error_) PyError(std::move(o.error_));
    }
    PyResultOf& operator=(PyResultOf o) noexcept {
        destroy();
        ok_ = o.ok_;
        if (ok_) new (&value_) T(std::move(o.value_));
        else new (&error_) PyError(std::move(o.error_));
        return *this;
    }
    ~PyResultOf() { destroy(); }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    // -1 for success, else the error kind's number.
    int kind_word() const { return ok_ ? -1 : static_cast<int>(error_.kind); }

    T& value() & { assert(ok_); return value_; }
    const T& value() const& { assert(ok_); return value_; }
    T value() && { assert(ok_); return std::move(value_); }
    const PyError& error() const& { assert(!ok_); return error_; }
    PyError error() && { assert(!ok_); return std::move(error_); }

private:
    void destroy() {
        if (ok_) value_.~T();
        else error_.~PyError();
    }
    bool ok_;
    union {
        T value_;
        PyError error_;
    };
};

// Success with no value (work_tick, in-place operations).
using PyStatus = PyResultOf<std::monostate>;
inline PyStatus py_ok() { return std::monostate{}; }

// Evaluates a PyResultOf expression; on error returns the error from the
// enclosing function unchanged, otherwise yields the value.
#define PY_TRY(...)                                                      \
    ({                                                                   \
        auto&& py_try_result = (__VA_ARGS__);                            \
        if (!py_try_result.ok()) return std::move(py_try_result).error(); \
        std::move(py_try_result).value();                                \
    })

// ---------------------------------------------------------------------------
// Values

// Tag order is fixed: operations test kinds by range and by set.
enum class PyKind : uint8_t {
    None, Bool, Int, BigInt, Float, Complex, Fraction, Str, List, Tuple,
    Dict, Set, Function, Pattern, Match, Expr, Poly, Mpf,
};
inline constexpr int kPyKindCount = 18;

struct PyComplex {
    double re = 0.0;
    double im = 0.0;
    bool operator==(const PyComplex&) const = default;
};

// Payloads of the shared kinds. Those owned by other modules are completed in
// their headers: PyDict and PySet (pydict.h), PyFunction (pyfunc.h),
// PyPattern and PyMatch (pyre.h), PyExpr (expr.h), PyPoly (poly.h), PyMpf
// (pympf.h).
struct PyBigInt;
struct PyFraction;
struct PyStr;
struct PyList;
struct PyTuple;
class PyDict;
class PySet;
struct PyFunction;
struct PyPattern;
struct PyMatch;
struct PyExpr;
struct PyPoly;
struct PyMpf;
class Expr;
struct Poly;
class Mpf;

class PyValue {
public:
    PyValue() noexcept : tag_(PyKind::None), u_{} {}
    static PyValue none() noexcept { return PyValue(); }
    static PyValue boolean(bool b) noexcept { PyValue v(PyKind::Bool); v.u_.b = b; return v; }
    static PyValue small_int(int64_t i) noexcept { PyValue v(PyKind::Int); v.u_.i = i; return v; }
    static PyValue from_double(double d) noexcept { PyValue v(PyKind::Float); v.u_.f = d; return v; }
    static PyValue complex(double re, double im) noexcept { PyValue v(PyKind::Complex); v.u_.c = {re, im}; return v; }

    // PyValue(true), PyValue(42), PyValue(2.5): exact-type constructors so that
    // an int never silently becomes a bool or a float. Unsigned values above
    // INT64_MAX become big ints.
    template <class B>
        requires std::is_same_v<B, bool>
    explicit PyValue(B b) noexcept : tag_(PyKind::Bool), u_{} { u_.b = b; }
    template <class I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
    explicit PyValue(I i) : tag_(PyKind::Int), u_{} {
        if constexpr (std::is_unsigned_v<I> && sizeof(I) >= 8) {
            if (i > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                *this = make_big(bigint_from_u64(i));
                return;
            }
        }
        u_.i = static_cast<int64_t>(i);
    }
    explicit PyValue(double d) noexcept : tag_(PyKind::Float), u_{} { u_.f = d; }

    // Takes one reference to a fresh or shared payload of the given kind.
    PyValue(PyKind kind, RcObject* payload) noexcept : tag_(kind), u_{} {
        assert(is_shared_kind(kind));
        u_.p = payload;
        rc_retain(u_.p);
    }

    PyValue(const PyValue& o) noexcept : tag_(o.tag_), u_(o.u_) {
        if (is_shared()) rc_retain(u_.p);
    }
    PyValue(PyValue&& o) noexcept : tag_(o.tag_), u_(o.u_) { o.tag_ = PyKind::None; }
    PyValue& operator=(const PyValue& o) noexcept {
        PyValue copy(o);
        swap(copy);
        return *this;
    }
    PyValue& operator=(PyValue&& o) noexcept {
        PyValue moved(std::move(o));
        swap(moved);
        return *this;
    }
    ~PyValue() {
        if (is_shared()) rc_release(u_.p);
    }
    void swap(PyValue& o) noexcept {
        std::swap(tag_, o.tag_);
        std::swap(u_, o.u_);
    }

    PyKind kind() const noexcept { return tag_; }
    static constexpr bool is_shared_kind(PyKind k) noexcept {
        return k == PyKind::BigInt || k >= PyKind::Fraction;
    }
    bool is_shared() const noexcept { return is_shared_kind(tag_); }

    bool is_none() const noexcept { return tag_ == PyKind::None; }
    bool is_bool() const noexcept { return tag_ == PyKind::Bool; }
    bool is_small_int() const noexcept { return tag_ == PyKind::Int; }
    bool is_big_int() const noexcept { return tag_ == PyKind::BigInt; }
    bool is_int() const noexcept { return tag_ == PyKind::Int || tag_ == PyKind::BigInt; }
    // bool or int: the kinds that act as 64-bit integers.
    bool is_bool_or_small_int() const noexcept { return tag_ == PyKind::Bool || tag_ == PyKind::Int; }
    bool is_float() const noexcept { return tag_ == PyKind::Float; }
    bool is_complex() const noexcept { return tag_ == PyKind::Complex; }
    bool is_fraction() const noexcept { return tag_ == PyKind::Fraction; }
    bool is_str() const noexcept { return tag_ == PyKind::Str; }
    bool is_list() const noexcept { return tag_ == PyKind::List; }
    bool is_tuple() const noexcept { return tag_ == PyKind::Tuple; }
    bool is_dict() const noexcept { return tag_ == PyKind::Dict; }
    bool is_set() const noexcept { return tag_ == PyKind::Set; }
    bool is_function() const noexcept { return tag_ == PyKind::Function; }
    bool is_pattern() const noexcept { return tag_ == PyKind::Pattern; }
    bool is_match() const noexcept { return tag_ == PyKind::Match; }
    bool is_expr() const noexcept { return tag_ == PyKind::Expr; }
    bool is_poly() const noexcept { return tag_ == PyKind::Poly; }
    bool is_mpf() const noexcept { return tag_ == PyKind::Mpf; }

    // Each as_x() requires is_x().
    bool as_bool() const noexcept { assert(is_bool()); return u_.b; }
    int64_t as_small_int() const noexcept { assert(is_small_int()); return u_.i; }
    double as_float() const noexcept { assert(is_float()); return u_.f; }
    PyComplex as_complex() const noexcept { assert(is_complex()); return u_.c; }
    const BigInt& as_big() const noexcept;
    const Rational& as_fraction() const noexcept;
    const PyStr& as_str() const noexcept;
    std::string_view str_view() const noexcept;  // the UTF-8 text of a str
    PyList& as_list() const noexcept;
    const PyTuple& as_tuple() const noexcept;
    PyDict& as_dict() const noexcept;    // defined in pydict.h
    PySet& as_set() const noexcept;      // defined in pydict.h
    const PyFunction& as_function() const noexcept;  // pyfunc.h
    const PyPattern& as_pattern() const noexcept;    // pyre.h
    const PyMatch& as_match() const noexcept;        // pyre.h
    const Expr& as_expr() const noexcept;            // expr.h
    const Poly& as_poly() const noexcept;            // poly.h
    const Mpf& as_mpf() const noexcept;              // pympf.h

    // The shared payload of a shared kind.
    RcObject* payload() const noexcept { assert(is_shared()); return u_.p; }
    template <class T>
    T& payload_as() const noexcept { assert(is_shared()); return *static_cast<T*>(u_.p); }

    // bool and int as a 64-bit integer (False 0, True 1).
    int64_t as_i64() const noexcept { assert(is_bool_or_small_int()); return tag_ == PyKind::Bool ? u_.b : u_.i; }

private:
    explicit PyValue(PyKind k) noexcept : tag_(k), u_{} {}
    static PyValue make_big(BigInt v);

    // The union is copied as a whole (its object representation), never
    // through a member that may not be the active one.
    union Payload {
        bool b;
        int64_t i;
        double f;
        PyComplex c;
        RcObject* p;
    };
    PyKind tag_;
    Payload u_;
};
static_assert(sizeof(PyValue) == 24, "PyValue is a tag plus a 16-byte payload");

using PyResult = PyResultOf<PyValue>;

// ---------------------------------------------------------------------------
// Payloads defined here

struct PyBigInt final : RcObject {
    BigInt value;
    explicit PyBigInt(BigInt v) : value(std::move(v)) {}
};

struct PyFraction final : RcObject {
    Rational value;
    explicit PyFraction(Rational v) : value(std::move(v)) {}
};

// Immutable UTF-8 text. The character count and an all-ASCII flag are kept so
// that len() is O(1) and indexing an ASCII text is a byte offset.
struct PyStr final : RcObject {
    std::string text;
    std::size_t length = 0;  // in Unicode characters
    bool ascii = true;
    explicit PyStr(std::string t);
};

// The runtime's list. Changes are seen through every value that shares it.
struct PyList final : RcObject {
    std::vector<PyValue> items;
    PyList() = default;
    explicit PyList(std::vector<PyValue> v) : items(std::move(v)) {}
};

struct PyTuple final : RcObject {
    std::vector<PyValue> items;  // never changed after construction
    explicit PyTuple(std::vector<PyValue> v) : items(std::move(v)) {}
};

inline const BigInt& PyValue::as_big() const noexcept { assert(is_big_int()); return static_cast<PyBigInt*>(u_.p)->value; }
inline const Rational& PyValue::as_fraction() const noexcept { assert(is_fraction()); return static_cast<PyFraction*>(u_.p)->value; }
inline const PyStr& PyValue::as_str() const noexcept { assert(is_str()); return *static_cast<PyStr*>(u_.p); }
inline std::string_view PyValue::str_view() const noexcept { return as_str().text; }
inline PyList& PyValue::as_list() const noexcept { assert(is_list()); return *static_cast<PyList*>(u_.p); }
inline const PyTuple& PyValue::as_tuple() const noexcept { assert(is_tuple()); return *static_cast<PyTuple*>(u_.p); }

// ---------------------------------------------------------------------------
// Makers

PyValue py_str_from(std::string_view utf8);
PyValue py_str_take(std::string utf8);
PyValue py_list_from_vec(std::vector<PyValue> items);
PyValue py_tuple_from_vec(std::vector<PyValue> items);
// Takes the pairs over as they are: callers pass distinct keys.
PyValue py_dict_from_vec(std::vector<std::pair<PyValue, PyValue>> pairs);  // pydict.cpp
PyValue py_list_of_floats(std::span<const double> xs);
PyValue py_fraction_from(Rational q);
// An int when the value fits 64 bits (including -2^63), else a big int.
PyValue py_int_from_big(BigInt v);
// As py_int_from_big, but refuses an integer of more than kMaxIntBits bits.
PyResult py_int_checked(BigInt v);

// ---------------------------------------------------------------------------
// General operations

inline PyValue py_clone(const PyValue& v) { return v; }
const char* py_type_name(const PyValue& v);
const char* py_kind_name(PyKind kind);
bool py_truthy(const PyValue& v);
// Decodes the UTF-8 character at pos, advances pos past it and returns it as
// a one-character str; none at the end of the text.
std::optional<PyValue> next_char_str(std::string_view text, std::size_t& pos);

// The containers a recursive writer (repr, JSON) is inside of: entering one
// that is already on the path means the value contains itself.
class ContainerPath {
public:
    // False when p is already being written (a cycle); otherwise records it.
    bool enter(const RcObject* p) {
        for (const RcObject* q : active_)
            if (q == p) return false;
        active_.push_back(p);
        return true;
    }
    void leave() { active_.pop_back(); }

private:
    std::vector<const RcObject*> active_;
};

// ---------------------------------------------------------------------------
// Conversions

PyResultOf<double> py_to_float(const PyValue& v);
std::optional<PyComplex> py_to_complex(const PyValue& v);
std::optional<Rational> py_to_rational(const PyValue& v);
std::optional<BigInt> py_to_bigint(const PyValue& v);
std::optional<std::pair<int64_t, int64_t>> small_int_pair(const PyValue& a, const PyValue& b);
// The exact value of a finite double as a reduced fraction.
PyResultOf<Rational> float_as_integer_ratio(double x);

// Argument coercion shared by builtins, methods and natives.
PyResultOf<int64_t> arg_int(const PyValue& v);
// The text of a str argument; valid while the argument lives.
PyResultOf<std::string_view> arg_str(const PyValue& v);

// ---------------------------------------------------------------------------
// Work budget

// Per-thread step counter for the arithmetic operators and ordering
// comparisons. The figure sampler sets `limit` around one sample solve; the
// compute bridge reads `steps` before and after a solve.
struct WorkBudget {
    uint64_t steps = 0;                                     // wraps modulo 2^64
    uint64_t limit = std::numeric_limits<uint64_t>::max();  // highest count that succeeds
    bool exhausted = false;                                 // a step was refused
};

inline thread_local WorkBudget tls_work_budget;

inline WorkBudget& work_budget() { return tls_work_budget; }

// Counts one step; fails with Unsupported "work limit" once past the limit.
// The step is counted even when refused, so every later step fails too.
inline PyStatus work_tick() {
    WorkBudget& b = tls_work_budget;
    if (++b.steps <= b.limit) [[likely]]
        return py_ok();
    b.exhausted = true;
    return unsupported("work limit");
}

// Reads and clears the exhausted flag in one go.
inline bool work_take_exhausted() { return std::exchange(tls_work_budget.exhausted, false); }

}  // namespace ze
