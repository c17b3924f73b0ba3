/*
 * Checks indexing, slicing, membership, loops, dict merging and set building on runtime values.
 * Table rows pair operands with an Expect, built from either a value or an error kind with or
 * without a message, and results are compared through same_kinds, so an int where a float belongs
 * is a mismatch although the two are equal as keys. The loop tests change a container while a
 * PyIter walks it: a list is read live, a dict by the keys it had at the start. Several tests
 * chain their steps, each relying on the state the last one left.
 */
#include "runtime/pyiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime_values.h"

namespace ze {
namespace {

// The extremes exercise index and step arithmetic: -kMin does not fit in int64_t, and neither does
// kMax plus any positive position.
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

struct GetRow {
    const char* what;
    PyValue container, key;
    Expect expect;
};

// A negative index counts from the end: in three items -1 is position 2, while -4 falls before the
// start. String positions are code points, not bytes, so the two-byte second letter fills position
// 1 and the l after it is position 2. Dict keys match by equality, so 1.0 and True both find the
// key 1. A list index may be True, but not 1.0.
TEST(PyIterSubscript, GetItemTable) {
    const GetRow rows[] = {
        {"[10, 20, 30][-1]", ints({10, 20, 30}), I(-1), I(30)},
        {"[10, 20, 30][-4]", ints({10, 20, 30}), I(-4), Expect(PyErrorKind::Index)},
        {"[10, 20, 30][3]", ints({10, 20, 30}), I(3), Expect(PyErrorKind::Index)},
        {"[10][INT64_MIN]", ints({10}), I(kMin), Expect(PyErrorKind::Index)},
        {"[10][INT64_MAX]", ints({10}), I(kMax), Expect(PyErrorKind::Index)},
        {"(1, 2)[True]", T({I(1), I(2)}), B(true), I(2)},
        {"[1][2**70]", ints({1}), big("1180591620717411303424"), Expect(PyErrorKind::Unsupported, "an integer beyond 64 bits")},
        {"[1][1.0]", ints({1}), F(1.0), Expect(PyErrorKind::Type, "an integer is required")},
        {"'h\xc3\xa9llo'[1]", S("h\xc3\xa9llo"), I(1), S("\xc3\xa9")},
        {"'h\xc3\xa9llo'[2]", S("h\xc3\xa9llo"), I(2), S("l")},
        {"'h\xc3\xa9llo'[-5]", S("h\xc3\xa9llo"), I(-5), S("h")},
        {"'h\xc3\xa9llo'[5]", S("h\xc3\xa9llo"), I(5), Expect(PyErrorKind::Index)},
        {"'\xf0\x9f\x98\x80x'[1]", S("\xf0\x9f\x98\x80x"), I(1), S("x")},
        {"'abc'[-3]", S("abc"), I(-3), S("a")},
        {"''[0]", S(""), I(0), Expect(PyErrorKind::Index)},
        {"{1: 'a'}[1.0]", D({{I(1), S("a")}}), F(1.0), S("a")},
        {"{1: 'a'}[True]", D({{I(1), S("a")}}), B(true), S("a")},
        {"{}['x']", D({}), S("x"), Expect(PyErrorKind::Key, "'x'")},
        {"{}[5]", D({}), I(5), Expect(PyErrorKind::Key, "5")},
        {"{1, 2}[0]", St({I(1), I(2)}), I(0), Expect(PyErrorKind::Type, "object is not subscriptable")},
        {"5[0]", I(5), I(0), Expect(PyErrorKind::Type, "object is not subscriptable")},
        {"None[0]", PyValue::none(), I(0), Expect(PyErrorKind::Type, "object is not subscriptable")},
    };
    for (const GetRow& r : rows) EXPECT_TRUE(matches(py_getitem(r.container, r.key), r.expect, same_kinds)) << r.what;
}

TEST(PyIterSubscript, AssignmentAndDeletion) {
    PyValue d = D({{I(1), S("a")}});
    ASSERT_TRUE(py_setitem(d, F(1.0), S("b")).ok());
    EXPECT_TRUE(same_kinds(d, D({{I(1), S("b")}})));  // the int key stays
    ASSERT_TRUE(py_setitem(d, I(2), S("c")).ok());
    EXPECT_TRUE(same_kinds(d, D({{I(1), S("b")}, {I(2), S("c")}})));
    // True equals 1, so this removes the entry whose key is the int 1.
    ASSERT_TRUE(py_delitem(d, B(true)).ok());
    EXPECT_TRUE(same_kinds(d, D({{I(2), S("c")}})));
    const PyStatus missing = py_delitem(d, S("x"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), key_error("'x'"));

    PyValue l = ints({1, 2, 3});
    // The list goes from [1, 2, 3] to [1, 2, 'z'] and, after the deletion, to [2, 'z'].
    ASSERT_TRUE(py_setitem(l, I(-1), S("z")).ok());
    ASSERT_TRUE(py_delitem(l, I(0)).ok());
    EXPECT_TRUE(same_kinds(l, L({I(2), S("z")})));
    // With two items left, 2 is one past the end and -3 one before the start. Assigning one past
    // the end does not extend the list.
    EXPECT_EQ(py_setitem(l, I(2), I(0)).error(), index_error());
    EXPECT_EQ(py_delitem(l, I(-3)).error(), index_error());
    EXPECT_EQ(py_setitem(l, F(0.0), I(0)).error(), type_error("an integer is required"));

    // Tuples, strings and sets all refuse assignment with one message, even where the index would
    // be valid.
    EXPECT_EQ(py_setitem(T({I(1), I(2)}), I(0), I(5)).error(), type_error("object does not support item assignment"));
    EXPECT_EQ(py_setitem(S("abc"), I(0), S("x")).error(), type_error("object does not support item assignment"));
    EXPECT_EQ(py_setitem(St({I(1)}), I(0), I(5)).error(), type_error("object does not support item assignment"));
    // Deletion says "doesn't" where assignment says "does not"; the two texts are compared
    // exactly, so they must stay different.
    EXPECT_EQ(py_delitem(S("abc"), I(0)).error(), type_error("object doesn't support item deletion"));
    EXPECT_EQ(py_delitem(T({I(1)}), I(0)).error(), type_error("object doesn't support item deletion"));
}

struct SliceRow {
    const char* what;
    PyValue value;
    // An absent bound is not the same as a number: its default depends on the sign of the step,
    // the first item for a positive step and the last for a negative one.
    std::optional<int64_t> start, stop, step;
    Expect expect;
};

// Bounds outside the sequence are clamped, not refused. A start of 10**18 in the 11-letter string
// becomes 10, and a step of -3 then visits 10, 7, 4 and 1. With a negative step, a start of
// INT64_MIN lies before the first item, so the result is empty. Strings and tuples keep their
// type, while slicing a dict gives a list of its keys and slicing a set gives a list of its items.
TEST(PyIterSlice, Table) {
    const std::optional<int64_t> none;
    // With steps as large as INT64_MIN or INT64_MAX the first item is taken and the next position
    // is already outside, so those rows expect one item.
    const PyValue ten = ints({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    const SliceRow rows[] = {
        {"'abcdef'[::-2]", S("abcdef"), none, none, -2, S("fdb")},
        {"[1, 2, 3][5:]", ints({1, 2, 3}), 5, none, none, ints({})},
        {"[1, 2, 3][-5:2]", ints({1, 2, 3}), -5, 2, none, ints({1, 2})},
        {"(1, 2, 3)[::-1]", T({I(1), I(2), I(3)}), none, none, -1, T({I(3), I(2), I(1)})},
        {"[1, 2, 3][::0]", ints({1, 2, 3}), none, none, 0, Expect(PyErrorKind::Value, "slice step cannot be zero")},
        {"{1: 2, 3: 4}[0:1]", D({{I(1), I(2)}, {I(3), I(4)}}), 0, 1, none, ints({1})},
        {"{5, 6, 7}[::-1]", St({I(5), I(6), I(7)}), none, none, -1, ints({7, 6, 5})},
        {"5[0:1]", I(5), 0, 1, none, Expect(PyErrorKind::Type, "object is not iterable")},
        {"'h\xc3\xa9llo w\xc3\xb6rld'[::-1]", S("h\xc3\xa9llo w\xc3\xb6rld"), none, none, -1,
         S("dlr\xc3\xb6w oll\xc3\xa9h")},
        {"'h\xc3\xa9llo w\xc3\xb6rld'[1::2]", S("h\xc3\xa9llo w\xc3\xb6rld"), 1, none, 2, S("\xc3\xa9l \xc3\xb6l")},
        {"'h\xc3\xa9llo w\xc3\xb6rld'[10**18::-3]", S("h\xc3\xa9llo w\xc3\xb6rld"), 1000000000000000000, none, -3,
         S("d\xc3\xb6o\xc3\xa9")},
        {"'abc'[3:1:-1]", S("abcd"), 3, 1, -1, S("dc")},
        {"range(10)[0:100:3]", ten, 0, 100, 3, ints({0, 3, 6, 9})},
        {"[::INT64_MIN]", ten, none, none, kMin, ints({9})},
        {"[::INT64_MAX]", ten, none, none, kMax, ints({0})},
        {"[INT64_MAX:INT64_MIN:-1]", ten, kMax, kMin, -1, ints({9, 8, 7, 6, 5, 4, 3, 2, 1, 0})},
        {"[INT64_MIN:INT64_MAX]", ten, kMin, kMax, 1, ten},
        {"[-1::INT64_MIN]", ten, -1, none, kMin, ints({9})},
        {"[5::INT64_MIN]", ten, 5, none, kMin, ints({5})},
        {"[INT64_MIN::-1] is empty", ten, kMin, none, -1, ints({})},
        {"''[::-1]", S(""), none, none, -1, S("")},
    };
    for (const SliceRow& r : rows)
        EXPECT_TRUE(matches(py_getslice(r.value, r.start, r.stop, r.step), r.expect, same_kinds)) << r.what;
}

struct ContainsRow {
    const char* what;
    PyValue container, needle;
    Expect expect;
};

// In a string the needle must be a substring in one piece, so 'ac' is not in 'abc', and it must
// itself be a string. Other containers compare by equality, which reaches into nested lists: [1]
// equals [1.0]. A dict looks at its keys, not its values. The two nan values are made separately
// and do not equal each other.
TEST(PyIterContains, Table) {
    const ContainsRow rows[] = {
        {"'' in 'abc'", S("abc"), S(""), B(true)},
        {"'' in ''", S(""), S(""), B(true)},
        {"'bc' in 'abc'", S("abc"), S("bc"), B(true)},
        {"'ac' in 'abc'", S("abc"), S("ac"), B(false)},
        {"1 in 'abc'", S("abc"), I(1), Expect(PyErrorKind::Type, "a str is required")},
        {"1.0 in [1]", ints({1}), F(1.0), B(true)},
        {"True in (0, 1)", T({I(0), I(1)}), B(true), B(true)},
        {"'b' in {'a': 'b'}", D({{S("a"), S("b")}}), S("b"), B(false)},
        {"'a' in {'a': 'b'}", D({{S("a"), S("b")}}), S("a"), B(true)},
        {"2.0 in {1, 2}", St({I(1), I(2)}), F(2.0), B(true)},
        {"nan in [nan]", L({F(std::nan(""))}), F(std::nan("")), B(false)},
        {"[1] in [[1.0]]", L({L({F(1.0)})}), ints({1}), B(true)},
        {"anything in 5", I(5), I(5), Expect(PyErrorKind::Type, "object is not iterable")},
    };
    for (const ContainsRow& r : rows) {
        const PyResultOf<bool> got = py_contains(r.container, r.needle);
        // py_contains yields a plain bool, so the answer is wrapped as a PyValue, or its error
        // passed on, to fit the helper the other tables use.
        const PyResult as_value = got.ok() ? PyResult(PyValue::boolean(got.value())) : PyResult(got.error());
        EXPECT_TRUE(matches(as_value, r.expect, same_kinds)) << r.what;
    }
}

// The iterator keeps a position in the list itself, not a copy. After the 1, the list gains 10 and
// its second slot becomes 7; after the 7 it gains 20, and after the 10 it gains 30. The items seen
// are therefore 1, 7, 10, 20, 30.
TEST(PyIterLoop, LiveListSeesAppendsAndAssignments) {
    PyValue l = ints({1, 2});
    PyIter it = py_iter_start(l).value();
    std::vector<int64_t> seen;
    while (std::optional<PyValue> x = py_iter_next(it)) {
        seen.push_back(x->as_small_int());
        // Appending stops after three items. With an append on each pass the loop would not catch
        // up with the end.
        if (seen.size() <= 3) l.as_list().items.push_back(I(10 * static_cast<int64_t>(seen.size())));
        if (seen.size() == 1) l.as_list().items[1] = I(7);  // ahead of the loop
    }
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 7, 10, 20, 30}));
}

TEST(PyIterLoop, RemovingBeforeTheIndexSkipsAnItem) {
    PyValue l = ints({1, 2, 3, 4});
    PyIter it = py_iter_start(l).value();
    std::vector<int64_t> seen;
    while (std::optional<PyValue> x = py_iter_next(it)) {
        seen.push_back(x->as_small_int());
        // When 2 is returned the next position is already 2. Deleting the first item leaves [2, 3,
        // 4], where position 2 holds 4, so 3 is skipped.
        if (x->as_small_int() == 2) { ASSERT_TRUE(py_delitem(l, I(0)).ok()); }
    }
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 4}));
}

TEST(PyIterLoop, DictLoopSeesTheKeysPresentAtTheStart) {
    PyValue d = D({{I(1), I(1)}, {I(2), I(2)}});
    PyIter it = py_iter_start(d).value();
    std::vector<int64_t> seen;
    while (std::optional<PyValue> x = py_iter_next(it)) {
        seen.push_back(x->as_small_int());
        // Adds the keys 101 and 102 during the loop. Both are stored, which makes the size 4, but
        // neither is visited.
        ASSERT_TRUE(py_setitem(d, I(x->as_small_int() + 100), I(0)).ok());
    }
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(d.as_dict().size(), 4u);

    // A string is walked by code point: three bytes give two items, the second of them two bytes
    // long.
    PyIter chars = py_iter_start(S("h\xc3\xa9")).value();
    EXPECT_EQ(py_iter_next(chars)->str_view(), "h");
    EXPECT_EQ(py_iter_next(chars)->str_view(), "\xc3\xa9");
    EXPECT_FALSE(py_iter_next(chars).has_value());
    EXPECT_EQ(py_iter_start(F(1.0)).error(), type_error("object is not iterable"));
}

TEST(PyIterUpdate, DictMergeAndPairs) {
    // {1: 2} | {1: 3, 4: 5}
    PyValue merged = py_new_dict();
    ASSERT_TRUE(py_dict_update(merged.as_dict(), D({{I(1), I(2)}})).ok());
    // 1.0 equals the existing key 1, so the value becomes 3 while the int key stays, and 4 is
    // added behind it.
    ASSERT_TRUE(py_dict_update(merged.as_dict(), D({{F(1.0), I(3)}, {I(4), I(5)}})).ok());
    EXPECT_TRUE(same_kinds(merged, D({{I(1), I(3)}, {I(4), I(5)}})));

    PyValue d = py_new_dict();
    // Pairs are stored one at a time and a failure undoes nothing: (1, 2) is already in the dict
    // when the one-item tuple is rejected.
    const PyStatus bad = py_dict_update(d.as_dict(), L({T({I(1), I(2)}), T({I(3)})}));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), value_error("dictionary update sequence element has length 1; 2 is required"));
    EXPECT_TRUE(same_kinds(d, D({{I(1), I(2)}})));  // stored before the bad element

    PyValue e = py_new_dict();
    // Any iterable of two items serves as a pair, so the string "ab" stores 'b' under the key 'a'.
    ASSERT_TRUE(py_dict_update(e.as_dict(), T({S("ab"), L({I(3), I(4)})})).ok());
    EXPECT_TRUE(same_kinds(e, D({{S("a"), S("b")}, {I(3), I(4)}})));
    // Two failures with different causes: here an element of the list cannot be iterated, while on
    // the next line a bare string is refused as a source altogether.
    EXPECT_EQ(py_dict_update(e.as_dict(), L({I(5)})).error(), type_error("object is not iterable"));
    EXPECT_EQ(py_dict_update(e.as_dict(), S("ab")).error(), type_error("'object' is not a mapping"));

    // Updating a dict from itself changes nothing.
    ASSERT_TRUE(py_dict_update(e.as_dict(), e).ok());
    EXPECT_TRUE(same_kinds(e, D({{S("a"), S("b")}, {I(3), I(4)}})));
}

// Equal items collapse to the one that came first: 1, 1.0 and True leave the int 1.
TEST(PyIterSet, BuiltinSetKeepsFirstOfEqualItems) {
    EXPECT_TRUE(matches(builtin_set(S("abca")), St({S("a"), S("b"), S("c")}), same_kinds));
    EXPECT_TRUE(matches(builtin_set(L({I(1), F(1.0), B(true), I(2)})), St({I(1), I(2)}), same_kinds));
    EXPECT_TRUE(matches(builtin_set(I(5)), Expect(PyErrorKind::Type, "object is not iterable"), same_kinds));
    // dedupe_values follows the same rule and keeps the order of first appearance. 2.0 stays and
    // the 2 after it goes; (2,) stays and (2.0,) goes, since tuples compare item by item. The
    // string "2" equals neither number and is kept.
    const std::vector<PyValue> kept = dedupe_values({F(2.0), I(2), S("2"), T({I(2)}), T({F(2.0)})});
    EXPECT_TRUE(same_kinds(L(kept), L({F(2.0), S("2"), T({I(2)})})));
}

}  // namespace
}  // namespace ze
