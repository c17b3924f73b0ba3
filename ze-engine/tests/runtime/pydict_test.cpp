/*
 * Checks that lookups in PyDict and PySet give the position that a front-to-back scan with
 * py_deep_equal would give, whatever mix of value kinds is stored. linear_index is that scan; the
 * pool test and the random-change test compare index_of with it, while other tests pin single
 * cases such as equal keys of different kinds, a key mutated in place and removals from the front.
 * Filler keys are inserted first in many places because a small container is searched linearly and
 * a larger one through an index, and both paths have to agree. One test also bounds the time for a
 * million inserts and probes.
 */
#include "runtime/pydict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "runtime/pyexpr.h"
#include "runtime/pycompare.h"
#include "runtime/pyfmt.h"
#include "runtime/pyfunc.h"
#include "runtime/pyiter.h"
#include "runtime/pympf.h"
#include "runtime_values.h"

namespace ze {
namespace {

// The answer the index must reproduce: the first stored key, in insertion
// order, that is deep-equal to the needle.
template <class Keys>
std::optional<std::size_t> linear_index(const Keys& keys, const PyValue& needle) {
    // Equality between kinds is not transitive, so several stored keys may equal the needle
    // without equalling each other. Stopping at the lowest position settles which one counts.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (py_deep_equal(keys[i], needle)) return i;
    return std::nullopt;
}

// Strips the values off the pairs, since linear_index compares whole elements with the needle.
// Position i here is position i in the dict, so its result can be compared directly with index_of.
std::vector<PyValue> dict_keys(const PyDict& d) {
    std::vector<PyValue> keys;
    for (const PyPair& p : d.items()) keys.push_back(p.first);
    return keys;
}

// Builds a million-key dict shaped like a baby-step table ((7**i) mod p) and
// probes every key plus as many absent ones; returns the seconds it took.
double million_key_round(int64_t& found) {
    const auto start = std::chrono::steady_clock::now();
    PyValue dv = py_new_dict();
    PyDict& d = dv.as_dict();
    constexpr int64_t n = 1'000'000;
    const int64_t p = 1'000'000'007;
    int64_t x = 1;
    std::vector<int64_t> keys;
    keys.reserve(n);
    for (int64_t i = 0; i < n; ++i) {
        d.set(I(x), I(i));
        keys.push_back(x);
        // x stays below p, about 1e9, so x * 7 stays below about 7e9 and fits in int64_t. The keys
        // run 1, 7, 49 and so on up to 282475249, and then wrap to 977326736.
        x = x * 7 % p;
    }
    // A repeated power would overwrite an entry and leave the size below n. found then becomes -1,
    // the probe loop is skipped and the caller's comparison with 1,000,000 fails.
    found = d.size() == static_cast<std::size_t>(n) ? 0 : -1;
    for (int64_t i = 0; i < n && found >= 0; ++i) {
        const PyValue* v = d.find(I(keys[i]));
        if (v && v->as_small_int() == i) ++found;
        // The probes run from -1 down to -1,000,000 while the stored keys are positive residues,
        // so a hit is an error. It takes one off found, which therefore reaches n only if all
        // lookups of both sorts are right.
        if (d.contains(I(-1 - i))) --found;  // absent keys
    }
    // The clock is read before dv is destroyed, so freeing the dict is not part of the figure.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A guard against probes that stop being constant time (a quadratic dict
// takes hours here), not a speed claim: `make bench` reports the figure
// (Dict/MillionIntKeys, about 1.5 s on a loaded machine), and the bound
// leaves ten times that and more.
TEST(PyDictScale, MillionIntKeysBuiltAndProbedInLinearTime) {
    // The best of three rounds, so that a loaded machine (tests run in
    // parallel) measures the dict rather than the scheduler.
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        int64_t found = 0;
        best = std::min(best, million_key_round(found));
        ASSERT_EQ(found, 1'000'000);
        // A round this fast is already far below both bounds, so more rounds could not change the
        // outcome.
        if (best < 2.0) break;
    }
    // Sanitizer builds run several times slower.
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(best, 60.0);
#else
    EXPECT_LT(best, 20.0);
#endif
}

// Writes one entry through an int, a float and a bool, then reads it through five kinds of the
// number one. The size grows by one in total, to 1 or 51, and the value is the last one written.
TEST(PyDictKeys, OneTrueAndOnePointZeroAddressOneEntry) {
    for (int fillers : {0, 50}) {  // linear and indexed
        PyValue d = py_new_dict();
        for (int i = 0; i < fillers; ++i) ASSERT_TRUE(py_setitem(d, S("k" + std::to_string(i)), I(i)).ok());
        ASSERT_TRUE(py_setitem(d, I(1), S("a")).ok());
        ASSERT_TRUE(py_setitem(d, F(1.0), S("b")).ok());
        ASSERT_TRUE(py_setitem(d, B(true), S("c")).ok());
        EXPECT_EQ(d.as_dict().size(), static_cast<std::size_t>(fillers + 1));
        for (const PyValue& k : {I(1), F(1.0), B(true), Q(1, 1), PyValue::complex(1, 0)}) {
            const PyResult r = py_getitem(d, k);
            ASSERT_TRUE(r.ok()) << py_repr(k);
            EXPECT_EQ(r.value().str_view(), "c");
        }
        // The stored key stays the int 1.
        EXPECT_TRUE(d.as_dict().items().back().first.is_small_int());
    }
}

// A pool of values with every equality across kinds that the runtime has,
// including the ones that are not transitive.
std::vector<PyValue> tricky_pool() {
    const double inf = std::numeric_limits<double>::infinity();
    // A 1 followed by 400 zeros lies beyond the largest double, about 1.8e308, so it sits in the
    // pool beside the infinities as a number that no finite double can hold.
    const std::string e400 = "1" + std::string(400, '0');
    PyValue shared_list = L({I(1)});
    // The numbers come in groups that are equal or nearly so. 2**53 + 1, for instance, has no
    // double of its own and rounds to 2**53, and the double 0.1 is not exactly one tenth.
    // Containers repeat the same equalities one or two levels down.
    return {
        I(0), F(-0.0), B(false), Q(0, 1), PyValue::complex(-0.0, 0.0), make_expr_value(Expr::integer(0)),
        I(1), F(1.0), B(true), Q(1, 1), PyValue::complex(1, -0.0), make_expr_value(Expr::integer(1)),
        make_mpf_value(Mpf::from_i64(1, 64)),
        Q(1, 2), F(0.5), make_expr_value(Expr::number(rational_from_i64(1, 2))), PyValue::complex(0.5, 0),
        Q(1, 10), F(0.1), PyValue::complex(0.1, 0),
        I(9007199254740992), I(9007199254740993), F(9007199254740992.0), big("9007199254740993"),
        big("18446744073709551616"), F(18446744073709551616.0), big("18446744073709551617"),
        big(e400), py_fraction_from(Rational(BigInt(e400))), F(inf), F(-inf), PyValue::complex(inf, 0),
        F(std::nan("")), PyValue::complex(1, 2), PyValue::complex(1, -2),
        S("1"), S(""), S("a"), PyValue::none(),
        T({I(1), I(2)}), T({F(1.0), Q(2, 1)}), T({I(1), T({B(true)})}), T({I(1), T({F(1.0)})}), T({}),
        T({make_mpf_value(Mpf::from_i64(2, 64))}), T({I(2)}),
        shared_list, L({F(1.0)}), L({}),
        py_dict_from_vec({{I(1), S("a")}}), py_dict_from_vec({{F(1.0), S("a")}}),
        py_set_from_vec({I(1), I(2)}), py_set_from_vec({F(2.0), B(true)}),
        make_expr_value(Expr::symbol("x")), make_expr_value(Expr::pi()), make_expr_value(Expr::nan()),
        make_expr_value(Expr::nan()),
        make_function_value([](std::span<const PyValue>) -> PyResult { return PyValue::none(); }),
    };
}

TEST(PyDictKeys, IndexAgreesWithLinearSearchInInsertionOrder) {
    const std::vector<PyValue> pool = tricky_pool();
    // Insert the pool in several orders after enough filler keys to use the
    // index; every needle of the pool must find what a linear search finds.
    std::mt19937_64 rng(12345);
    // Round 0 keeps the order in which the pool is written, and the other 19 shuffle it. With
    // equality that is not transitive, the order decides which keys get merged and which one a
    // needle meets first.
    for (int round = 0; round < 20; ++round) {
        std::vector<PyValue> order = pool;
        if (round > 0) std::shuffle(order.begin(), order.end(), rng);
        PyValue dv = py_new_dict();
        PyValue sv = py_set_from_vec({});
        PyDict& d = dv.as_dict();
        PySet& s = sv.as_set();
        for (int i = 0; i < 10; ++i) {
            d.set(S("filler" + std::to_string(i)), I(i));
            s.add(S("filler" + std::to_string(i)));
        }
        // Some of these calls add no entry: a key equal to a stored one leaves the first in place,
        // so the containers can end up smaller than ten plus the pool.
        for (const PyValue& k : order) {
            d.set(k, I(0));
            s.add(k);
        }
        // The expected positions come from the keys that were really stored, not from order, so
        // the test need not work out which insertions were merged.
        const std::vector<PyValue> dkeys = dict_keys(d);
        const std::span<const PyValue> skeys = s.items();
        ASSERT_EQ(dkeys.size(), skeys.size());
        for (const PyValue& needle : pool) {
            EXPECT_EQ(d.index_of(needle), linear_index(dkeys, needle)) << "round " << round << " " << py_repr(needle);
            EXPECT_EQ(s.index_of(needle), linear_index(skeys, needle)) << "round " << round << " " << py_repr(needle);
        }
    }
}

TEST(PyDictKeys, FirstOfSeveralEqualKeysWins) {
    // The ints 2**53 and 2**53 + 1 are distinct keys; the float 2**53 equals both.
    for (int fillers : {0, 20}) {
        PyValue dv = py_new_dict();
        PyDict& d = dv.as_dict();
        for (int i = 0; i < fillers; ++i) d.set(I(1000 + i), I(i));
        // The larger int goes in first, so that the first stored key and the smallest key differ.
        // The float lookup must then give "odd".
        d.set(I(9007199254740993), S("odd"));
        d.set(I(9007199254740992), S("even"));
        EXPECT_EQ(d.size(), static_cast<std::size_t>(fillers + 2));
        ASSERT_NE(d.find(F(9007199254740992.0)), nullptr);
        EXPECT_EQ(d.find(F(9007199254740992.0))->str_view(), "odd");
        // Erasing by the exact int removes just that entry. The same float must now reach the
        // other key, so a lookup may not stop at the place the erased one held.
        d.erase(I(9007199254740993));
        EXPECT_EQ(d.find(F(9007199254740992.0))->str_view(), "even");
    }
}

// The stored key and the local variable share one list, so the push_back changes the key inside
// the dict. A place chosen from the contents at insertion would be stale afterwards; lookups have
// to follow the present contents, finding [1, 2] and no longer [1].
TEST(PyDictKeys, ListKeyChangedAfterInsertionIsStillFound) {
    PyValue key = L({I(1)});
    PyValue dv = py_new_dict();
    PyDict& d = dv.as_dict();
    for (int i = 0; i < 20; ++i) d.set(I(i + 100), I(i));
    d.set(key, S("list"));
    key.as_list().items.push_back(I(2));
    ASSERT_NE(d.find(L({I(1), I(2)})), nullptr);
    EXPECT_EQ(d.find(L({F(1.0), I(2)}))->str_view(), "list");
    EXPECT_EQ(d.find(L({I(1)})), nullptr);
}

TEST(PyDictKeys, MpfKeysAreFoundByEqualNumbers) {
    PyValue dv = py_new_dict();
    PyDict& d = dv.as_dict();
    for (int i = 0; i < 20; ++i) d.set(S(std::to_string(i)), I(i));
    // 0.25 is a power of two and so is exact at 100 bits, as a double and as 1/4, which makes the
    // three equal without rounding.
    d.set(make_mpf_value(Mpf::from_double(0.25, 100)), S("quarter"));
    ASSERT_NE(d.find(Q(1, 4)), nullptr);
    EXPECT_EQ(d.find(F(0.25))->str_view(), "quarter");
    EXPECT_EQ(d.find(T({F(0.25)})), nullptr);
    // The same equality must hold one level down: a 3 of 64 bits inside a tuple is found through
    // (3,) and through a tuple holding the fraction 3/1.
    d.set(T({make_mpf_value(Mpf::from_i64(3, 64))}), S("tuple"));
    ASSERT_NE(d.find(T({I(3)})), nullptr);
    EXPECT_EQ(d.find(T({Q(3, 1)}))->str_view(), "tuple");
}

// Random inserts and removals against a plain vector searched linearly.
TEST(PyDictOrder, RandomChangesMatchALinearModel) {
    std::mt19937_64 rng(99);
    // The ranges are narrow so that keys collide often, also across kinds: v = 10 gives the float
    // 5.0, which equals the int 5. The tuples have only 7 * 3 = 21 distinct forms.
    const auto random_key = [&]() -> PyValue {
        const int64_t v = static_cast<int64_t>(rng() % 60);
        switch (rng() % 4) {
            case 0: return I(v);
            case 1: return F(static_cast<double>(v) / 2);
            case 2: return S(std::to_string(v));
            default: return T({I(v % 7), F(static_cast<double>(v % 3))});
        }
    };
    PyValue dv = py_new_dict();
    PyValue sv = py_set_from_vec({});
    PyDict& d = dv.as_dict();
    PySet& s = sv.as_set();
    std::vector<PyPair> model;
    std::vector<PyValue> set_model;
    for (int step = 0; step < 6000; ++step) {
        const PyValue k = random_key();
        const unsigned op = static_cast<unsigned>(rng() % 10);
        std::vector<PyValue> model_keys;
        for (const PyPair& p : model) model_keys.push_back(p.first);
        // Both positions are taken before the operation changes anything. The set needs its own,
        // because op 8 removes from opposite ends and the two containers drift apart.
        const std::optional<std::size_t> at = linear_index(model_keys, k);
        const std::optional<std::size_t> set_at = linear_index(set_model, k);
        // Of ten equally likely values, 0 to 4 insert, 5 to 7 erase, 8 pops at an end and 9 only
        // looks up.
        if (op < 5) {
            d.set(k, I(step));
            // Setting a key that is present replaces the value alone; the entry keeps its position
            // and its stored key.
            if (at) model[*at].second = I(step);
            else model.emplace_back(k, I(step));
            EXPECT_EQ(s.add(k), !set_at);
            if (!set_at) set_model.push_back(k);
        } else if (op < 8) {
            EXPECT_EQ(d.erase(k).has_value(), at.has_value());
            if (at) model.erase(model.begin() + static_cast<std::ptrdiff_t>(*at));
            EXPECT_EQ(s.erase(k), set_at.has_value());
            if (set_at) set_model.erase(set_model.begin() + static_cast<std::ptrdiff_t>(*set_at));
        } else if (op == 8) {
            // The dict gives up its newest entry and the set its oldest. On an empty container
            // both return no value, and the model is left alone.
            const auto last = d.pop_last();
            EXPECT_EQ(last.has_value(), !model.empty());
            if (!model.empty()) model.pop_back();
            const auto first = s.pop_first();
            EXPECT_EQ(first.has_value(), !set_model.empty());
            if (!set_model.empty()) set_model.erase(set_model.begin());
        } else {
            EXPECT_EQ(d.index_of(k), at) << step;
            EXPECT_EQ(s.index_of(k), set_at) << step;
        }
        // The sizes are asserted first because the loops below index items() by model position and
        // would read past the end of a shorter container.
        ASSERT_EQ(d.size(), model.size()) << step;
        ASSERT_EQ(s.size(), set_model.size()) << step;
        for (std::size_t i = 0; i < model.size(); ++i) {
            ASSERT_TRUE(py_deep_equal(d.items()[i].first, model[i].first)) << step;
            ASSERT_TRUE(py_deep_equal(d.items()[i].second, model[i].second)) << step;
        }
        for (std::size_t i = 0; i < set_model.size(); ++i)
            ASSERT_TRUE(py_deep_equal(s.items()[i], set_model[i])) << step;
    }
}

TEST(PyDictOrder, ClearAndPopFirstKeepLookupsRight) {
    PyValue sv = py_set_from_vec({});
    PySet& s = sv.as_set();
    for (int i = 0; i < 100; ++i) s.add(I(i));
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(py_deep_equal(*s.pop_first(), I(i)));
    // Sixty removals at the front shift the remaining positions down: 60 moves to 0, 75 to 15 and
    // 99 to 39. The float needles also cross kinds.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(s.index_of(F(i)), i < 60 ? std::nullopt : std::optional<std::size_t>(i - 60));
    s.clear();
    EXPECT_FALSE(s.contains(I(70)));
    // After clear, positions count from 0 again in spite of the earlier pops, so 70, the eighth
    // key added, is at 7.
    for (int i = 0; i < 10; ++i) s.add(I(i * 10));
    EXPECT_EQ(s.index_of(I(70)), 7u);
}

}  // namespace
}  // namespace ze
