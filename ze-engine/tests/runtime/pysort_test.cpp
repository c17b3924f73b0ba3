/*
 * Checks sorting and min/max over runtime values: results, error texts, stability, the number of
 * key calls and the work steps charged. Small cases sit in tables whose expected column is a
 * PyResult, so values and errors share one form. Long inputs are generated and checked by property
 * instead. The helpers identical and show keep int, float and bool apart, which lets a test see
 * the order of items that compare equal. The work budget is shared between tests, so the fixture
 * that lowers it must put it back.
 */
#include "runtime/pysort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime/pyfunc.h"
#include "runtime_values.h"

namespace ze {
namespace {

// Same kinds and values item by item, so that 1, 1.0 and True stay apart.
bool identical(const PyValue& a, const PyValue& b) {
    if (a.kind() != b.kind()) return false;
    if (a.is_list() || a.is_tuple()) {
        // The kinds are already known to be equal, so testing a alone picks the right accessor for
        // both sides.
        const auto& x = a.is_list() ? a.as_list().items : a.as_tuple().items;
        const auto& y = b.is_list() ? b.as_list().items : b.as_tuple().items;
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!identical(x[i], y[i])) return false;
        return true;
    }
    // NaN is unequal to itself, so without the second half the min row that expects NaN back could
    // not pass.
    return py_deep_equal(a, b) || (a.is_float() && std::isnan(a.as_float()) && std::isnan(b.as_float()));
}

// Puts the type name next to each repr and walks into lists and tuples, so that a mismatch between
// equal values of different kinds can be read from the failure text.
std::string show(const PyValue& v) {
    if (v.is_list() || v.is_tuple()) {
        std::string out = v.is_list() ? "[" : "(";
        const auto& items = v.is_list() ? v.as_list().items : v.as_tuple().items;
        for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + show(items[i]);
        return out + (v.is_list() ? "]" : ")");
    }
    return std::string(py_type_name(v)) + " " + py_repr(v);
}

std::string show(const PyResult& r) { return r.ok() ? show(r.value()) : r.error().diagnostic(); }

// A key function that counts its calls.
PyValue counting_key(int& calls, PyResult (*f)(const PyValue&)) {
    // The counter is captured by reference, so the caller's variable must outlive the function
    // value. args[0] is read unchecked, which relies on the sort passing the item as an argument.
    return make_function_value([&calls, f](std::span<const PyValue> args) -> PyResult {
        ++calls;
        return f(args[0]);
    });
}
PyResult length_key(const PyValue& v) { return PyValue::small_int(static_cast<int64_t>(v.as_str().length)); }
PyResult identity_key(const PyValue& v) { return v; }

// The field what only labels failures; the call itself is made from input and reverse.
struct SortRow {
    const char* what;
    PyValue input;
    bool reverse;
    PyResult expected;
};

// Items that compare equal show the order rule without a key: [1, 1.0, True] stays as it is, and
// reverse gives the exact mirror, [True, 1.0, 1]. Tuples are decided by the first differing item,
// so (2, 'A') comes before (2, 'a'). Sets and NaN are refused by sorted, while the min/max table
// below accepts both.
TEST(PySortSorted, Table) {
    const PyValue sets = L({py_set_from_vec({I(1)}), py_set_from_vec({I(1), I(2)})});
    const SortRow rows[] = {
        {"sorted([3, 1, 2])", ints({3, 1, 2}), false, ints({1, 2, 3})},
        {"sorted([3, 1, 2], reverse)", ints({3, 1, 2}), true, ints({3, 2, 1})},
        {"sorted('bca')", S("bca"), false, L({S("a"), S("b"), S("c")})},
        {"sorted({3: 'x', 1: 'y'})", py_dict_from_vec({{I(3), S("x")}, {I(1), S("y")}}), false, ints({1, 3})},
        {"sorted(5)", I(5), false, type_error("object is not iterable")},
        {"sorted([])", ints({}), false, ints({})},
        {"sorted([1, 1.0, True]) keeps input order", L({I(1), F(1.0), B(true)}), false, L({I(1), F(1.0), B(true)})},
        {"sorted([1, 1.0, True], reverse)", L({I(1), F(1.0), B(true)}), true, L({B(true), F(1.0), I(1)})},
        {"sorted([1, 'a'])", L({I(1), S("a")}), false, type_error("'<' not supported")},
        {"sorted of sets", sets, false, type_error("'<' not supported")},
        {"sorted([(2, 'a'), (1, 'b'), (2, 'A')])", L({T({I(2), S("a")}), T({I(1), S("b")}), T({I(2), S("A")})}), false,
         L({T({I(1), S("b")}), T({I(2), S("A")}), T({I(2), S("a")})})},
        {"sorted([nan, 1])", L({F(std::nan("")), I(1)}), false, unsupported("nan")},
    };
    for (const SortRow& r : rows) {
        const PyResult got = builtin_sorted(r.input, r.reverse);
        if (r.expected.ok()) {
            ASSERT_TRUE(got.ok()) << r.what << ": " << show(got);
            EXPECT_TRUE(identical(got.value(), r.expected.value())) << r.what << ": " << show(got);
        } else {
            // Compares text and not error(), so a call that succeeds by mistake shows its value in
            // the failure.
            EXPECT_EQ(show(got), r.expected.error().diagnostic()) << r.what;
        }
    }
}

TEST(PySortKey, KeysComputedOnceAndCheckedPerItem) {
    int calls = 0;
    const PyValue by_length = counting_key(calls, length_key);
    const PyResult r = sort_with_key(L({S("bb"), S("a"), S("ccc")}), by_length, false);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(identical(r.value(), L({S("a"), S("bb"), S("ccc")})));
    EXPECT_EQ(calls, 3);

    // The key is looked at only when an item needs it: 5 as key passes on an empty list and fails
    // on a list of one.
    EXPECT_TRUE(identical(sort_with_key(ints({}), I(5), false).value(), ints({})));
    EXPECT_EQ(sort_with_key(ints({1}), I(5), false).error(), type_error("object is not callable"));

    int id_calls = 0;
    const PyValue id = counting_key(id_calls, identity_key);
    // Three keys that compare equal but differ in kind, so any move of an item is visible to
    // identical.
    const PyValue ones = L({I(1), F(1.0), B(true)});
    // With a key, reverse keeps equal keys in input order.
    EXPECT_TRUE(identical(sort_with_key(ones, id, true).value(), ones));
    EXPECT_TRUE(identical(sort_with_key(ones, id, false).value(), ones));

    // A failing key call stops at once: no later key is computed.
    int failing_calls = 0;
    const PyValue failing = make_function_value([&failing_calls](std::span<const PyValue> args) -> PyResult {
        ++failing_calls;
        // With 3, 'x', 1 the first call succeeds and the second fails, hence the count of 2 below.
        if (args[0].is_str()) return value_error("bad item");
        return args[0];
    });
    EXPECT_EQ(sort_with_key(L({I(3), S("x"), I(1)}), failing, false).error(), value_error("bad item"));
    EXPECT_EQ(failing_calls, 2);
}

TEST(PySortInPlace, FailedSortLeavesTheListAsItWas) {
    // 25 items (the merging path) with one str among the ints: every
    // comparison with the str fails, the sort runs to the end, reports the
    // error and changes nothing.
    std::vector<PyValue> items;
    // 7 and 25 have no common factor, so this yields each of 0 to 24 once, in mixed order. Index
    // 12 held 84 % 25 = 9 before the str replaces it.
    for (int64_t i = 0; i < 25; ++i) items.push_back(I((i * 7) % 25));
    items[12] = S("x");
    // The expected content is kept apart from the list, which list_sort works on in place.
    const std::vector<PyValue> before = items;
    const PyValue list = L(items);
    EXPECT_EQ(list_sort(list, std::nullopt, false).error(), type_error("'<' not supported"));
    EXPECT_TRUE(identical(list, L(before)));
    EXPECT_EQ(builtin_sorted(list, true).error(), type_error("'<' not supported"));
    int calls = 0;
    EXPECT_EQ(list_sort(list, counting_key(calls, identity_key), true).error(), type_error("'<' not supported"));
    // All 25 keys were computed although the sort failed: the error comes from comparing the keys
    // and not from calling the key function.
    EXPECT_EQ(calls, 25);
    EXPECT_TRUE(identical(list, L(before)));

    EXPECT_EQ(list_sort(T({I(4)}), std::nullopt, false).error(), type_error("sort of a non-list"));

    const PyValue ok = ints({5, 2, 9, 1});
    // On success the list itself is reordered and the result is None.
    const PyResult none = list_sort(ok, std::nullopt, true);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none.value().is_none());
    EXPECT_TRUE(identical(ok, ints({9, 5, 2, 1})));
}

// Long inputs, checked by property: keys in order, and equal keys in input
// order (both directions), for every length around the run boundaries.
TEST(PySortStable, LongInputsSortStably) {
    // A fixed seed makes each run use the same data. The unsigned product wraps around by
    // definition, and the shift by 33 leaves 31 bits, so the value is not negative and next() % 10
    // stays within 0 to 9.
    uint64_t seed = 1;
    const auto next = [&seed]() {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int64_t>(seed >> 33);
    };
    int calls = 0;
    const PyValue first = make_function_value([&calls](std::span<const PyValue> args) -> PyResult {
        ++calls;
        return args[0].as_tuple().items[0];
    });
    // Ten possible keys for at least 19 items guarantee equal keys at each length, without which
    // stability would not be tested. The second tuple item records the input position.
    for (std::size_t n : {19u, 20u, 21u, 31u, 32u, 33u, 63u, 64u, 65u, 100u, 1000u}) {
        std::vector<PyValue> items;
        for (std::size_t i = 0; i < n; ++i) items.push_back(T({I(next() % 10), I(static_cast<int64_t>(i))}));
        for (bool reverse : {false, true}) {
            // Reset per direction, so that the check below sees n calls for one sort and not a
            // running total.
            calls = 0;
            const PyResult r = sort_with_key(L(items), first, reverse);
            ASSERT_TRUE(r.ok());
            EXPECT_EQ(calls, static_cast<int>(n));
            const auto& out = r.value().as_list().items;
            ASSERT_EQ(out.size(), n);
            for (std::size_t i = 1; i < n; ++i) {
                const int64_t k0 = out[i - 1].as_tuple().items[0].as_small_int();
                const int64_t k1 = out[i].as_tuple().items[0].as_small_int();
                const int64_t p0 = out[i - 1].as_tuple().items[1].as_small_int();
                const int64_t p1 = out[i].as_tuple().items[1].as_small_int();
                ASSERT_TRUE(reverse ? k0 >= k1 : k0 <= k1) << "n=" << n << " at " << i;
                // Positions are unique, so the comparison is strict. It is the same for both
                // directions because a reversed sort with a key still keeps equal keys in input
                // order.
                if (k0 == k1) { ASSERT_LT(p0, p1) << "n=" << n << " at " << i; }
            }
        }
        // Without a key, reverse turns the stable order around.
        std::vector<PyValue> keys;
        // One-tuples holding just the key, so the items can be sorted without a key function. Item
        // i of the ascending list must then match item n - 1 - i of the descending one.
        for (const PyValue& t : items) keys.push_back(T({t.as_tuple().items[0]}));
        const PyResult up = builtin_sorted(L(keys), false);
        const PyResult down = builtin_sorted(L(keys), true);
        ASSERT_TRUE(up.ok() && down.ok());
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_TRUE(identical(up.value().as_list().items[i], down.value().as_list().items[n - 1 - i]));
    }
}

// Ints beyond 2**53 against floats: 2**53 + 1 orders equal to 2.0**53 but
// above the int 2**53, so the relation is not transitive. The sort must still
// hand back every item exactly once.
TEST(PySortStable, NonTransitiveOrderLosesNoItem) {
    const int64_t base = int64_t{1} << 53;
    std::vector<PyValue> items;
    for (int i = 0; i < 200; ++i) {
        // Runs through the offsets -4 to 4, so the values lie on both sides of 2**53 and repeat
        // many times within 200 items.
        const int64_t off = (i * 37) % 9 - 4;
        if (i % 3 == 0) items.push_back(F(static_cast<double>(base + off)));
        else items.push_back(I(base + off));
    }
    const PyResult r = builtin_sorted(L(items), false);
    ASSERT_TRUE(r.ok());
    // A copy, because matched items are overwritten below.
    std::vector<PyValue> out = r.value().as_list().items;
    ASSERT_EQ(out.size(), items.size());
    for (const PyValue& v : items) {
        bool found = false;
        for (PyValue& o : out)
            if (!o.is_none() && identical(o, v)) {
                // Takes the match out of play, so a repeated value needs its own copy in the
                // output. Together with the equal sizes this proves that the output is a
                // permutation of the input.
                o = PyValue::none();
                found = true;
                break;
            }
        ASSERT_TRUE(found) << show(v);
    }
}

// args is the whole argument list: a single argument is iterated, while two are compared with each
// other.
struct MinMaxRow {
    const char* what;
    std::vector<PyValue> args;
    bool is_max;
    PyResult expected;
};

// The first item stays unless a later one is strictly better, so max([1, 1.0]) is 1 and min([1.0,
// 1]) is 1.0. NaN compares false with everything, so whichever of NaN and 1 comes first is
// returned. The message for an empty sequence names min() for max as well.
TEST(PySortMinMax, Table) {
    const double nan = std::nan("");
    const MinMaxRow rows[] = {
        {"min([])", {ints({})}, false, value_error("min() arg is an empty sequence")},
        {"max([])", {ints({})}, true, value_error("min() arg is an empty sequence")},
        {"max([1, 1.0])", {L({I(1), F(1.0)})}, true, I(1)},
        {"min([1.0, 1])", {L({F(1.0), I(1)})}, false, F(1.0)},
        {"max(2, 3)", {I(2), I(3)}, true, I(3)},
        {"min(2, 3, 1): only two looked at", {I(2), I(3), I(1)}, false, I(2)},
        {"min([nan, 1])", {L({F(nan), I(1)})}, false, F(nan)},
        {"min([1, nan])", {L({I(1), F(nan)})}, false, I(1)},
        {"max(['a', 1])", {L({S("a"), I(1)})}, true, type_error("'<' not supported")},
        {"max('hello')", {S("hello")}, true, S("o")},
        {"min(5)", {I(5)}, false, type_error("object is not iterable")},
        {"max({1}, {1, 2}) by inclusion", {py_set_from_vec({I(1)}), py_set_from_vec({I(1), I(2)})}, true,
         py_set_from_vec({I(1), I(2)})},
    };
    for (const MinMaxRow& r : rows) {
        const PyResult got = builtin_min_max(r.args, r.is_max);
        if (r.expected.ok()) {
            ASSERT_TRUE(got.ok()) << r.what << ": " << show(got);
            EXPECT_TRUE(identical(got.value(), r.expected.value())) << r.what << ": " << show(got);
        } else {
            EXPECT_EQ(show(got), r.expected.error().diagnostic()) << r.what;
        }
    }
}

// Ties go to the earlier word: 'abc' over 'xyz' for max, 'x' over 'q' for min. Each of the two
// calls computes five keys, hence 10.
TEST(PySortMinMax, WithKey) {
    int calls = 0;
    const PyValue by_length = counting_key(calls, length_key);
    const PyValue words = L({S("ab"), S("abc"), S("x"), S("xyz"), S("q")});
    EXPECT_EQ(builtin_min_max_key(words, by_length, true).value().str_view(), "abc");
    EXPECT_EQ(builtin_min_max_key(words, by_length, false).value().str_view(), "x");
    EXPECT_EQ(calls, 10);
    // Emptiness is reported before the key is touched, so the value 5 causes no error of its own
    // here.
    EXPECT_EQ(builtin_min_max_key(ints({}), I(5), true).error(), value_error("min() arg is an empty sequence"));
    EXPECT_EQ(builtin_min_max_key(ints({1}), I(5), true).error(), type_error("object is not callable"));
}

// The budget outlives a single test. TearDown lifts the limit again even when an assertion fails,
// since later tests would otherwise run out of steps.
class PySortBudget : public ::testing::Test {
protected:
    void TearDown() override {
        work_budget().limit = std::numeric_limits<uint64_t>::max();
        work_take_exhausted();
    }
};

TEST_F(PySortBudget, SortingCountsNoStepMinMaxCountNMinusOne) {
    std::vector<PyValue> items;
    // 131 and 500 have no common factor, so the list holds 0 to 499 once each and its maximum is
    // 499.
    for (int64_t i = 0; i < 500; ++i) items.push_back(I((i * 131) % 500));
    const PyValue list = L(items);
    WorkBudget& b = work_budget();
    // steps keeps growing across calls, so a limit equal to its present value leaves nothing to
    // spend. Sorting must still succeed, while max fails at once.
    b.limit = b.steps;  // no step left
    EXPECT_TRUE(builtin_sorted(list, false).ok());
    EXPECT_EQ(builtin_min_max(std::span<const PyValue>(&list, 1), true).error(), unsupported("work limit"));
    b.limit = std::numeric_limits<uint64_t>::max();
    work_take_exhausted();
    // Only the difference counts, as steps is a running total. Finding the largest of 500 items
    // takes 499 comparisons.
    const uint64_t before = b.steps;
    EXPECT_TRUE(identical(builtin_min_max(std::span<const PyValue>(&list, 1), true).value(), I(499)));
    EXPECT_EQ(b.steps - before, 499u);
}

}  // namespace
}  // namespace ze
