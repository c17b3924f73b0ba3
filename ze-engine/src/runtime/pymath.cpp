/*
 * Numeric functions and heap operations over the runtime's values. math_call first takes exact
 * routes for big integers and fractions, then converts what is left to a double and dispatches by
 * name in float_function. Gamma and log-gamma handle poles, tiny and huge arguments first, then
 * share one Lanczos ratio, with sin_pi carrying negative arguments through the reflection formula.
 * The heap operations work in place on a list through the runtime's own comparison, which can
 * fail, so the sifts refill the open slot before they return an error.
 */
#include "runtime/pymath.h"

#include "runtime/pybuiltins.h"

#include <cmath>
#include <string>

#include "runtime/pycompare.h"

namespace ze {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kLog10Of2 = 0.3010299956639812;
constexpr double kLogPi = 1.1447298858494002;

// The Lanczos approximation with g = 6.0246800407767296 and 13 terms.
constexpr double kLanczosG = 6.024680040776729583740234375;
// Kept as a separate constant because math_gamma subtracts it back out of a rounded sum to recover
// the rounding error.
constexpr double kLanczosGMinusHalf = 5.524680040776729583740234375;
constexpr int kLanczosTerms = 13;
// Constant term first, like the denominator; lanczos_sum relies on both tables having the same
// order and length.
constexpr double kLanczosNum[kLanczosTerms] = {
    23531376880.41076, 42919803642.6491,  35711959237.35567,  17921034426.03721, 6039542586.352028,
    1439720407.3117216, 248874557.86205417, 31426415.585400194, 2876370.6289353725, 186056.26539522348,
    8071.672002365816,  210.82427775157936, 2.5066282746310002,
};
// The coefficients of x(x+1)(x+2)...(x+11), constant term first.
constexpr double kLanczosDen[kLanczosTerms] = {
    0.0, 39916800.0, 120543840.0, 150917976.0, 105258076.0, 45995730.0, 13339535.0,
    2637558.0, 357423.0, 32670.0, 1925.0, 66.0, 1.0,
};

// 0! to 22!: gamma(n) = (n-1)! exactly for n = 1 .. 23.
constexpr double kFactorials[23] = {
    1.0, 1.0, 2.0, 6.0, 24.0, 120.0, 720.0, 5040.0, 40320.0, 362880.0, 3628800.0, 39916800.0,
    479001600.0, 6227020800.0, 87178291200.0, 1307674368000.0, 20922789888000.0,
    355687428096000.0, 6402373705728000.0, 121645100408832000.0, 2432902008176640000.0,
    51090942171709440000.0, 1124000727777607680000.0,
};

PyError domain_error() { return value_error("math domain error"); }


// NaN and the infinities are turned away before rounding, so int_from_float receives a finite
// value. With floor -2.5 gives -3, with trunc it gives -2.
PyResult float_to_int(double x, double (*round)(double)) {
    if (std::isnan(x)) return value_error("cannot convert float NaN to integer");
    if (std::isinf(x)) return overflow_error();
    return int_from_float(round(x));
}

// log10 of a positive integer too large for a double: with t its bit length
// and f = v / 2^t in [0.5, 1], t * log10(2) + log10(f). The correctly
// rounded f may come out as exactly 1.0; it is then taken as 0.5 * 2^(t+1).
double log10_of_huge(const BigInt& v) {
    uint64_t t = bit_length(v);
    double f = fraction_to_float(make_rational(v, BigInt(1) << t));
    // For v = 2^1024 - 1, t is 1024 and f rounds to 1.0; as 0.5 with t = 1025 the sum is still
    // about 308.25.
    if (f == 1.0) {
        f = 0.5;
        ++t;
    }
    return static_cast<double>(t) * kLog10Of2 + std::log10(f);
}

// x is arg already converted to a double. arg itself matters to floor and trunc: a small int is
// returned as it is, since 9007199254740993 would lose its last digit on the way through a double.
PyResult float_function(std::string_view name, const PyValue& arg, double x) {
    if (name == "floor") {
        if (arg.is_small_int()) return arg;
        return float_to_int(x, std::floor);
    }
    if (name == "trunc") {
        if (arg.is_small_int()) return arg;
        return float_to_int(x, std::trunc);
    }
    if (name == "log10") {
        // The comparison is false for NaN, so NaN passes through as a result instead of a domain
        // error; the range tests below behave the same way.
        if (x <= 0.0) return domain_error();
        return PyValue(std::log10(x));
    }
    if (name == "log1p") {
        if (x <= -1.0) return domain_error();
        return PyValue(std::log1p(x));
    }
    if (name == "expm1") {
        const double r = std::expm1(x);
        // Infinity counts as overflow only when the argument was finite: expm1(1000) fails,
        // expm1(inf) returns inf.
        if (std::isinf(r) && std::isfinite(x)) return overflow_error();
        if (std::isnan(r) && !std::isnan(x)) return domain_error();
        return PyValue(r);
    }
    if (name == "asinh") return PyValue(std::asinh(x));
    if (name == "acosh") {
        if (x < 1.0) return domain_error();
        return PyValue(std::acosh(x));
    }
    if (name == "atanh") {
        if (std::fabs(x) >= 1.0) return domain_error();
        return PyValue(std::atanh(x));
    }
    if (name == "gamma") return PyValue(PY_TRY(math_gamma(x)));
    if (name == "lgamma") return PyValue(PY_TRY(math_lgamma(x)));
    if (name == "radians") return PyValue(x * 0.017453292519943295);
    if (name == "degrees") return PyValue(x * 57.29577951308232);
    if (name == "isnan") return PyValue(std::isnan(x));
    if (name == "isinf") return PyValue(std::isinf(x));
    if (name == "isfinite") return PyValue(std::isfinite(x));
    return unsupported("math." + std::string(name));
}

// Exact floor sqrt of a non-negative 64-bit integer: the double estimate is
// within one of the answer, and 128-bit squares settle it.
int64_t isqrt_u64(uint64_t n) {
    using u128 = unsigned __int128;
    // The estimate can be one too high: for n = 3037000499^2 - 1 the root rounds to 3037000499,
    // and the first loop steps it down to 3037000498. The 128-bit products keep the tests from
    // wrapping.
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
    while (static_cast<u128>(r) * r > n) --r;
    while (static_cast<u128>(r + 1) * (r + 1) <= n) ++r;
    return static_cast<int64_t>(r);
}

// a < b by the runtime's < operator (one work step).
PyResultOf<bool> less(const PyValue& a, const PyValue& b) {
    const PyValue r = PY_TRY(py_compare(a, b));
    return py_truthy(r);
}

}  // namespace

double sin_pi(double x) {
    // Reducing before multiplying by pi keeps the sine exactly zero at integers. x must be finite,
    // as fmod of an infinity is NaN and has no int value.
    const double y = std::fmod(std::fabs(x), 2.0);
    // n is the nearest half-step, 0 to 4, so each case evaluates sin or cos within pi/4 of zero.
    // For y = 1.25, n is 3 and the result is -cos(-pi/4), about -0.707.
    const int n = static_cast<int>(std::round(2.0 * y));
    double r;
    switch (n) {
        case 0: r = std::sin(kPi * y); break;
        case 1: r = std::cos(kPi * (y - 0.5)); break;
        // sin(pi (1 - y)), not -sin(pi (y - 1)): at y = 1 the latter is -0.0.
        case 2: r = std::sin(kPi * (1.0 - y)); break;
        case 3: r = -std::cos(kPi * (y - 1.5)); break;
        default: r = std::sin(kPi * (y - 2.0)); break;
    }
    return std::copysign(1.0, x) * r;
}

double lanczos_sum(double x) {
    double num = 0.0, den = 0.0;
    // x must be positive, since the denominator is zero at 0. Here Horner's rule starts from the
    // highest coefficient; the other loop starts from the constant term, and the common factor
    // cancels in the quotient.
    if (x < 5.0) {
        for (int i = kLanczosTerms - 1; i >= 0; --i) {
            num = num * x + kLanczosNum[i];
            den = den * x + kLanczosDen[i];
        }
    } else {
        // In 1/x: both polynomials scaled by x^-12, so neither overflows.
        for (int i = 0; i < kLanczosTerms; ++i) {
            num = num / x + kLanczosNum[i];
            den = den / x + kLanczosDen[i];
        }
    }
    return num / den;
}

PyResultOf<double> math_gamma(double x) {
    if (!std::isfinite(x)) {
        if (std::isnan(x) || x > 0.0) return x;
        return domain_error();
    }
    // Also true for -0.0.
    if (x == 0.0) return domain_error();
    if (x == std::trunc(x)) {
        if (x < 0.0) return domain_error();
        // Zero and negative integers have already returned, so the index stays in 0 to 22:
        // gamma(5) reads entry 4, which is 24.
        if (x <= 23.0) return kFactorials[static_cast<int>(x) - 1];
    }
    const double a = std::fabs(x);
    // This close to zero gamma(x) equals 1/x to double precision. The reciprocal can still
    // overflow, as for 1e-310.
    if (a < 1e-20) {
        const double r = 1.0 / x;
        if (std::isinf(r)) return overflow_error();
        return r;
    }
    if (a > 200.0) {
        // Negative integers are gone by now, so the sine is nonzero and supplies only the sign:
        // -200.5 gives -0.0.
        if (x < 0.0) return 0.0 / sin_pi(x);  // underflows to a signed zero
        return overflow_error();
    }
    // z corrects for the rounding error of y = a + (g - 1/2).
    const double y = a + kLanczosGMinusHalf;
    double z;
    // The larger operand is subtracted first, so that q loses nothing and z is what rounding added
    // to y. Simplifying these steps algebraically would make z zero and drop the correction.
    if (a > kLanczosGMinusHalf) {
        const double q = y - a;
        z = q - kLanczosGMinusHalf;
    } else {
        const double q = y - kLanczosGMinusHalf;
        z = q - a;
    }
    // The logarithm of y^(a - 1/2) * exp(-y) has slope -g/y in y, so this is the relative amount
    // by which an excess z in y lowers gamma(a).
    z = z * kLanczosG / y;
    double r;
    if (x < 0.0) {
        // Reflection: gamma(-a) = -pi / (sin(pi a) * a * gamma(a)).
        r = -kPi / sin_pi(a) / a * std::exp(y) / lanczos_sum(a);
        // Subtracted here, because gamma(a) is in the divisor.
        r -= z * r;
        if (a < 140.0) {
            r /= std::pow(y, a - 0.5);
        } else {
            // Half the exponent, applied twice. At a = 150 the full power is 155.5^149.5, near
            // 10^327 and beyond a double, while each half is near 10^164.
            const double s = std::pow(y, a / 2.0 - 0.25);
            r /= s;
            r /= s;
        }
    } else {
        r = lanczos_sum(a) / std::exp(y);
        r += z * r;
        if (a < 140.0) {
            r *= std::pow(y, a - 0.5);
        } else {
            // y^(a - 1/2) alone would overflow before the product is small.
            const double s = std::pow(y, a / 2.0 - 0.25);
            r *= s;
            r *= s;
        }
    }
    // Catches the arguments between the largest with a finite gamma, about 171.6, and the cutoff
    // of 200.
    if (std::isinf(r)) return overflow_error();
    return r;
}

PyResultOf<double> math_lgamma(double x) {
    if (!std::isfinite(x)) {
        if (std::isnan(x)) return x;
        // Both infinities give +inf, unlike math_gamma, which rejects the negative one.
        return INFINITY;
    }
    // gamma is 1 at both 1 and 2, so the logarithm is exactly 0; integers from 0 down are poles.
    if (x == std::trunc(x) && x <= 2.0) {
        if (x <= 0.0) return domain_error();
        return 0.0;
    }
    const double a = std::fabs(x);
    if (a < 1e-20) return -std::log(a);
    // Works in logarithms throughout, so arguments whose gamma would overflow still have a result.
    // Taking g out here leaves (a - 1/2) * (log y - 1) for the next step.
    double r = std::log(lanczos_sum(a)) - kLanczosG;
    r += (a - 0.5) * (std::log(a + kLanczosG - 0.5) - 1.0);
    // The logarithm of the reflection formula, with r holding lgamma(a). x is not an integer here,
    // so the sine is nonzero.
    if (x < 0.0) r = kLogPi - std::log(std::fabs(sin_pi(a))) - std::log(a) - r;
    if (std::isinf(r)) return overflow_error();
    return r;
}

PyResult math_call(std::string_view name, const PyValue& x) {
    if (x.is_big_int()) {
        if (name == "floor" || name == "trunc") return x;
        if (name == "log10") {
            const BigInt& v = x.as_big();
            // Only integers too large for a double are handled here; the others fall through to
            // the ordinary conversion below.
            if (std::isinf(fraction_to_float(Rational(v)))) {
                if (sgn(v) < 0) return domain_error();
                return PyValue(log10_of_huge(v));
            }
        }
    } else if (x.is_fraction()) {
        const Rational& q = x.as_fraction();
        BigInt r;
        if (name == "floor") {
            // Floor division rounds toward minus infinity and the truncating one below toward
            // zero: -7/2 gives -4 and -3.
            mpz_fdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
            return py_int_from_big(std::move(r));
        }
        if (name == "trunc") {
            mpz_tdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
            return py_int_from_big(std::move(r));
        }
    }
    const double d = PY_TRY(py_to_float(x));
    return float_function(name, x, d);
}

PyResult math_isqrt(const PyValue& n) {
    switch (n.kind()) {
        case PyKind::Bool: return PyValue::small_int(n.as_bool() ? 1 : 0);
        case PyKind::Int: {
            const int64_t v = n.as_small_int();
            if (v < 0) return value_error("isqrt() argument must be nonnegative");
            return PyValue::small_int(isqrt_u64(static_cast<uint64_t>(v)));
        }
        case PyKind::BigInt: {
            if (sgn(n.as_big()) < 0) return value_error("isqrt() argument must be nonnegative");
            BigInt r;
            // mpz_sqrt truncates, which matches the floor taken for small ints.
            mpz_sqrt(r.get_mpz_t(), n.as_big().get_mpz_t());
            return py_int_from_big(std::move(r));
        }
        default: return type_error("an integer is required");
    }
}

// Moves the item at pos toward start, shifting larger parents down into the slot it left. An equal
// parent stops it.
PyStatus heap_sift_up(std::vector<PyValue>& items, std::size_t start, std::size_t pos) {
    PyValue item = std::move(items[pos]);
    while (pos > start) {
        const std::size_t parent = (pos - 1) / 2;
        const PyResultOf<bool> lt = less(item, items[parent]);
        if (!lt.ok()) {
            // The slot at pos holds a moved-from value, so the item goes back before the error
            // leaves; the list then keeps all its items, though perhaps not in heap order.
            items[pos] = std::move(item);
            return lt.error();
        }
        if (!lt.value()) break;
        items[pos] = std::move(items[parent]);
        pos = parent;
    }
    items[pos] = std::move(item);
    return py_ok();
}

// Expects both subtrees of pos to be heaps. The smaller child moves up at each level, without a
// comparison against the item, until the slot reaches a leaf; the item then climbs back to its
// place. [9, 1, 2] becomes [1, 9, 2].
PyStatus heap_sift_down(std::vector<PyValue>& items, std::size_t pos) {
    const std::size_t n = items.size();
    const std::size_t start = pos;
    PyValue item = std::move(items[pos]);
    std::size_t child = 2 * pos + 1;
    while (child < n) {
        if (child + 1 < n) {
            const PyResultOf<bool> lt = less(items[child], items[child + 1]);
            if (!lt.ok()) {
                items[pos] = std::move(item);
                return lt.error();
            }
            if (!lt.value()) ++child;  // the right child wins ties
        }
        items[pos] = std::move(items[child]);
        pos = child;
        child = 2 * pos + 1;
    }
    items[pos] = std::move(item);
    // Stopping at start leaves the entries above this subtree alone, which heapify needs because
    // they are not in order yet.
    return heap_sift_up(items, start, pos);
}

PyResult heapq_call(std::string_view name, std::span<const PyValue> args) {
    // The list is changed in place. A known name with the wrong number of arguments ends at the
    // unsupported result below.
    if (args.empty() || !args[0].is_list()) return type_error("heap argument must be a list");
    std::vector<PyValue>& items = args[0].as_list().items;
    if (name == "heappush" && args.size() == 2) {
        items.push_back(args[1]);
        PY_TRY(heap_sift_up(items, 0, items.size() - 1));
        return PyValue::none();
    }
    if (name == "heappop" && args.size() == 1) {
        if (items.empty()) return other_error("IndexError: index out of range");
        PyValue last = std::move(items.back());
        items.pop_back();
        // The last item was also the smallest; there is no root left to refill.
        if (items.empty()) return last;
        PyValue top = std::exchange(items[0], std::move(last));
        PY_TRY(heap_sift_down(items, 0));
        return top;
    }
    if (name == "heapify" && args.size() == 1) {
        // Starts at the last parent and works back, so both subtrees are heaps when a root is
        // sifted. Five items take i = 1, then 0; lists of zero or one item skip the loop.
        for (std::size_t i = items.size() / 2; i-- > 0;) PY_TRY(heap_sift_down(items, i));
        return PyValue::none();
    }
    return unsupported("heapq." + std::string(name));
}

}  // namespace ze
