#include "procedures/number_theory/continued_fractions.h"

#include <future>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/bulk.h"
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "runtime/pycompare.h"
#include "runtime/pyiter.h"
#include "runtime/pymath.h"
#include "runtime/pyops.h"

namespace dm {

using ze::BigInt;
using ze::PyResult;
using ze::PyValue;

namespace {

PyValue small(int64_t v) { return PyValue::small_int(v); }

// The product of [[t, 1], [1, 0]] over a run of terms:
//     [[p_n, p_(n-1)], [q_n, q_(n-1)]]
struct Matrix {
    BigInt a, b, c, d;
};

using Wide = __int128;

BigInt big_of(Wide v) {
    const bool negative = v < 0;
    const auto magnitude = negative ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
    BigInt r = static_cast<unsigned long>(magnitude >> 64);
    r <<= 64;
    r += static_cast<unsigned long>(static_cast<uint64_t>(magnitude));
    if (negative) r = -r;
    return r;
}

// The products of runs of consecutive terms, each run as long as its matrix
// fits 128 bits: a term costs two machine multiply-adds instead of GMP calls
// (a period of 3.6 million terms has runs of about 60).
std::vector<Matrix> leaf_products(std::span<const int64_t> terms) {
    std::vector<Matrix> leaves;
    std::size_t i = 0;
    while (i < terms.size()) {
        Wide a = 1, b = 0, c = 0, d = 1;
        for (; i < terms.size(); ++i) {
            // [[a, b], [c, d]] · [[x, 1], [1, 0]] = [[a·x + b, a], [c·x + d, c]]
            const Wide x = terms[i];
            Wide ax, cx, a_next, c_next;
            if (__builtin_mul_overflow(a, x, &ax) || __builtin_add_overflow(ax, b, &a_next) ||
                __builtin_mul_overflow(c, x, &cx) || __builtin_add_overflow(cx, d, &c_next))
                break;
            b = a;
            a = a_next;
            d = c;
            c = c_next;
        }
        leaves.push_back(Matrix{big_of(a), big_of(b), big_of(c), big_of(d)});
    }
    return leaves;
}

// Runs f on a thread of its own when the system gives one, else on the
// caller's thread when the result is asked for. Only for the GMP products of
// long runs: they work on their own numbers and neither charge steps nor
// touch runtime values, and the products are exact, so the result does not
// depend on which thread made which part. An exception of f (an allocation
// that failed) comes out of get().
template <class F>
std::future<std::invoke_result_t<F>> beside(F f) {
    try {
        return std::async(std::launch::async, std::move(f));
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, std::move(f));
    }
}

// Runs of at least this many terms (and products of at least this many
// limbs) take two threads; shorter ones cost less than starting a thread.
constexpr std::size_t kTwoThreadTerms = std::size_t{1} << 16;
constexpr std::size_t kTwoThreadLimbs = 4096;

bool large(const Matrix& l, const Matrix& r) {
    return mpz_size(l.a.get_mpz_t()) + mpz_size(r.a.get_mpz_t()) >= kTwoThreadLimbs;
}

// l · r, with the first column only when that is all the caller needs; the
// two rows of a large product on two threads.
Matrix multiply(const Matrix& l, const Matrix& r, bool first_column_only) {
    Matrix m;
    const auto top_row = [&l, &r, first_column_only, &m] {
        m.a = l.a * r.a + l.b * r.c;
        if (!first_column_only) m.b = l.a * r.b + l.b * r.d;
    };
    std::future<void> top;
    if (large(l, r)) top = beside(top_row);
    m.c = l.c * r.a + l.d * r.c;
    if (!first_column_only) m.d = l.c * r.b + l.d * r.d;
    if (top.valid()) top.get();
    else top_row();
    return m;
}

Matrix product_in_levels(std::span<const int64_t> terms, bool first_column_only);

// [[p, ·], [q, ·]] of the whole run (the whole matrix when asked). A long
// run's two halves are multiplied out on two threads (twice over for the
// longest, so at most four), then joined.
Matrix product(std::span<const int64_t> terms, bool first_column_only = true, int split = 2) {
    if (split == 0 || terms.size() < kTwoThreadTerms) return product_in_levels(terms, first_column_only);
    const std::size_t mid = terms.size() / 2;
    std::future<Matrix> left = beside([terms, mid, split] { return product(terms.first(mid), false, split - 1); });
    const Matrix right = product(terms.subspan(mid), false, split - 1);
    return multiply(left.get(), right, first_column_only);
}

// Neighbours multiplied pairwise, level by level, so each level's operands
// are of one size (GMP's fast products work best on balanced factors).
Matrix product_in_levels(std::span<const int64_t> terms, bool first_column_only) {
    std::vector<Matrix> level = leaf_products(terms);
    while (level.size() > 1) {
        std::vector<Matrix> next;
        next.reserve((level.size() + 1) / 2);
        const bool last = first_column_only && level.size() == 2;
        for (std::size_t i = 0; i + 1 < level.size(); i += 2) next.push_back(multiply(level[i], level[i + 1], last));
        if (level.size() % 2 == 1) next.push_back(std::move(level.back()));
        level = std::move(next);
    }
    return std::move(level.front());
}

// The recurrence of the period of sqrt(d), one term at a time:
//     m' = den·a − m,  den' = (d − m'²) // den,  a' = (a0 + m') // den'
// (exact or floor divisions of positive numbers). From the second term on,
// den' = den_before + a·(m − m') gives the same den' without a 64-bit
// division. For 2 <= d <= 10^12, 0 <= m <= a0 <= 10^6 and 0 < den <= 2·a0:
// every value stays far inside 64 bits.
class PeriodWalk {
public:
    PeriodWalk(int64_t d, int64_t root) : d_(d), root_(root), a_(root) {}

    bool done() const { return a_ == 2 * root_; }
    int64_t next() {
        const int64_t m_next = den_ * a_ - m_;
        const int64_t den_next = first_ ? (d_ - m_next * m_next) / den_ : den_before_ + a_ * (m_ - m_next);
        first_ = false;
        den_before_ = den_;
        m_ = m_next;
        den_ = den_next;
        a_ = static_cast<int64_t>(static_cast<uint32_t>(root_ + m_) / static_cast<uint32_t>(den_));
        return a_;
    }

private:
    int64_t d_, root_;
    int64_t m_ = 0, den_ = 1, a_;
    int64_t den_before_ = 0;
    bool first_ = true;
};

}  // namespace

PyResult run_cf_sqrt(const PyValue& d_in) {
    const PyValue bound = PY_TRY(ze::py_pow(small(10), small(12)));
    const PyValue d = PY_TRY(require_integer(d_in, "d", small(2), bound));
    const PyValue a0 = PY_TRY(ze::math_isqrt(d));
    if (ze::py_deep_equal(PY_TRY(ze::py_mul(a0, a0)), d))
        return ze::value_error("d must not be a perfect square (its square root is an integer)");
    const int64_t n = d.as_small_int();
    const int64_t root = a0.as_small_int();

    // The first walk counts the terms and charges the steps (6 per term: the
    // test against 2·a0 formed anew and the five operations of the
    // recurrence, then the final test), so a work limit stops it before
    // anything is kept. The second walk fills a list of exactly that length:
    // a period of millions of terms is then written once, never regrown.
    StepMeter meter;
    size_t length = 0;
    for (PeriodWalk walk(n, root);; ++length) {
        meter.add(1);
        if (walk.done()) break;
        walk.next();
        meter.add(5);
        PY_TRY(meter.poll());
    }
    PY_TRY(meter.flush());
    std::vector<PyValue> period;
    ze::reserve_bulk(period, length);
    for (PeriodWalk walk(n, root); !walk.done();) period.push_back(small(walk.next()));
    return outputs_dict({{"a0", a0},
                         {"period", ze::py_list_from_vec(std::move(period))},
                         {"period_length", small(static_cast<int64_t>(length))}});
}

PyResult cf_convergent(const PyValue& terms) {
    if (!terms.is_list() && !terms.is_tuple()) return ze::type_error("cf_convergent takes a list of terms");
    PyValue h_prev = small(1);
    PyValue h = PY_TRY(ze::py_getitem(terms, small(0)));
    PyValue k_prev = small(0);
    PyValue k = small(1);
    const std::vector<PyValue>& items = terms.is_list() ? terms.as_list().items : terms.as_tuple().items;
    for (std::size_t i = 1; i < items.size(); ++i) {
        const PyValue& c = items[i];
        PyValue next = PY_TRY(ze::py_add(PY_TRY(ze::py_mul(c, h)), h_prev));
        h_prev = std::move(h);
        h = std::move(next);
        next = PY_TRY(ze::py_add(PY_TRY(ze::py_mul(c, k)), k_prev));
        k_prev = std::move(k);
        k = std::move(next);
    }
    return ze::py_tuple_from_vec({h, k});
}

ze::PyResultOf<Convergent> convergent_of_palindrome(int64_t t0, std::span<const int64_t> w) {
    return convergent_of_palindrome(t0, w.first((w.size() + 1) / 2), w.size());
}

ze::PyResultOf<Convergent> convergent_of_palindrome(int64_t t0, std::span<const int64_t> front, std::size_t length) {
    if (front.size() < (length + 1) / 2) return ze::index_error();
    PY_TRY(charge_steps(4 * length));
    // X = A, or A·C for a middle term c; the first column of X·Aᵀ is
    // (X00·A00 + X01·A01, X10·A00 + X11·A01).
    const std::size_t half = length / 2;
    Matrix a = half == 0 ? Matrix{1, 0, 0, 1} : product(front.first(half), false);
    Matrix x = a;
    if (length % 2 == 1) {
        const BigInt c = static_cast<long>(front[half]);
        x = Matrix{a.a * c + a.b, a.a, a.c * c + a.d, a.c};
    }
    std::future<BigInt> top;
    if (large(x, a)) top = beside([&x, &a] { return BigInt(x.a * a.a + x.b * a.b); });
    const BigInt m10 = x.c * a.a + x.d * a.b;
    const BigInt m00 = top.valid() ? top.get() : BigInt(x.a * a.a + x.b * a.b);
    // [[t0, 1], [1, 0]] times the first column (m00, m10).
    return Convergent{static_cast<long>(t0) * m00 + m10, m00};
}

ze::PyResultOf<Convergent> convergent_split(std::span<const int64_t> terms) {
    if (terms.empty()) return ze::index_error();
    PY_TRY(charge_steps(4 * (terms.size() - 1)));
    Matrix m = product(terms);
    return Convergent{std::move(m.a), std::move(m.c)};
}

ze::BigInt pell_value(const Convergent& c, const ze::BigInt& d) {
    // Two squarings (GMP squares faster than it multiplies), on two threads
    // when the convergent is long, and a small product.
    std::future<BigInt> p2;
    if (mpz_size(c.p.get_mpz_t()) >= kTwoThreadLimbs) p2 = beside([&c] { return BigInt(c.p * c.p); });
    const BigInt q2 = c.q * c.q;
    const BigInt p_squared = p2.valid() ? p2.get() : BigInt(c.p * c.p);
    return p_squared - d * q2;
}

}  // namespace dm
