/*
 * Checks call_method on lists, tuples, dicts, numbers, strings and a few other kinds, both by the
 * result or error it gives and by what it leaves in the receiver. Tables of rows go to run_rows,
 * which makes one call per row and compares. Where a row cannot show the point, as with two names
 * for one list, a container passed to itself or a shared inner value, the test makes its calls one
 * after another. Copies of a list or dict value share their contents, so a row that mutates needs
 * a receiver of its own.
 */
#include "runtime/pymethods.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "runtime/pyexpr.h"
#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime/pyre.h"
#include "runtime_values.h"

namespace ze {
namespace {

// One call: the receiver (made fresh for the row), the name, the arguments,
// the expected result and, for mutating methods, the receiver afterwards.
struct Row {
    PyValue self;
    const char* name;
    std::vector<PyValue> args;
    // Holds either a value or an error kind, with the message where a row spells one out.
    Expect want;
    // When this is empty, the receiver is not checked after the call. Rows for failing calls often
    // set it to the starting value, to show that the error changed nothing.
    std::optional<PyValue> after = std::nullopt;
};

void run_rows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        // The text is taken before the call, since a mutating method would otherwise put its own
        // outcome into the failure message.
        const std::string before = py_repr(row.self);
        const PyResult r = call_method(row.self, row.name, row.args);
        // EXPECT rather than ASSERT lets the rows after a failing one still run. T wraps the
        // arguments in a tuple just to print them.
        EXPECT_TRUE(matches(r, row.want, same_exactly))
            << before << "." << row.name << "(" << py_repr(T(row.args)) << ")";
        if (row.after) {
            EXPECT_TRUE(same_exactly(row.self, *row.after))
                << before << "." << row.name << " left " << py_repr(row.self) << ", want " << py_repr(*row.after);
        }
    }
}

// A negative index counts from the end: with two items, -2 is the first, while 2 and -3 are the
// nearest misses on either side. True counts as index 1. The smallest int64 must stay out of range
// after the length is added. An index past 64 bits is reported as unsupported and not as an index
// error.
TEST(PyMethodList, PopAndPopleft) {
    run_rows({
        {L({}), "pop", {}, {kIndex}, L({})},
        {L({}), "pop", {S("x")}, {kIndex}, L({})},  // empty: the argument is never looked at
        {L({}), "popleft", {}, {kIndex}, L({})},
        {L({I(1), I(2)}), "pop", {}, I(2), L({I(1)})},
        {L({I(1), I(2)}), "pop", {I(-2)}, I(1), L({I(2)})},
        {L({I(1), I(2)}), "pop", {I(2)}, {kIndex}, L({I(1), I(2)})},
        {L({I(1), I(2)}), "pop", {I(-3)}, {kIndex}, L({I(1), I(2)})},
        {L({I(1), I(2)}), "pop", {B(true)}, I(2), L({I(1)})},
        {L({I(1), I(2)}), "pop", {I(std::numeric_limits<int64_t>::min())}, {kIndex}, L({I(1), I(2)})},
        {L({I(1), I(2)}), "pop", {S("0")}, {kType, "an integer is required"}, L({I(1), I(2)})},
        {L({I(1), I(2)}), "pop", {big("18446744073709551616")}, {kUnsup, "an integer beyond 64 bits"}},
        {L({I(1), I(2), I(3)}), "popleft", {}, I(1), L({I(2), I(3)})},
    });
}

TEST(PyMethodList, InsertClampsThePosition) {
    // The list is built anew for each row, because insert changes it in place and a shared one
    // would carry the change into the next row.
    const auto l123 = [] { return L({I(1), I(2), I(3)}); };
    // Unlike pop, insert has no index error. -1 becomes 3 - 1 = 2, so x goes before the last item,
    // and a position still outside 0 to 3 is moved to the nearer end, even at the int64 limits.
    run_rows({
        {l123(), "insert", {I(-10), S("x")}, N(), L({S("x"), I(1), I(2), I(3)})},
        {l123(), "insert", {I(10), S("x")}, N(), L({I(1), I(2), I(3), S("x")})},
        {l123(), "insert", {I(-1), S("x")}, N(), L({I(1), I(2), S("x"), I(3)})},
        {l123(), "insert", {I(3), S("x")}, N(), L({I(1), I(2), I(3), S("x")})},
        {l123(), "insert", {I(std::numeric_limits<int64_t>::min()), S("x")}, N(), L({S("x"), I(1), I(2), I(3)})},
        {l123(), "insert", {I(std::numeric_limits<int64_t>::max()), S("x")}, N(), L({I(1), I(2), I(3), S("x")})},
        {l123(), "insert", {I(0)}, {kType, "insert() missing an argument"}, l123()},
        {l123(), "insert", {}, {kType, "insert() missing an argument"}, l123()},
        {l123(), "insert", {F(1.0), S("x")}, {kType, "an integer is required"}, l123()},
        {L({I(1)}), "appendleft", {I(0)}, N(), L({I(0), I(1)})},
    });
}

// On a list, update and add behave like their set versions and skip what is already there by deep
// equality. Into [1, 2], the items 1.0, True, 2/1 and 'a' bring just 'a'. From [2, 3, 3] the 3
// goes in once, so items added during the call count as present too.
TEST(PyMethodList, AppendExtendUpdate) {
    run_rows({
        {L({}), "append", {}, {kType, "append() missing an argument"}, L({})},
        {L({I(1)}), "append", {I(2), I(3)}, N(), L({I(1), I(2)})},  // extra arguments are ignored
        {L({I(1)}), "extend", {S("ab")}, N(), L({I(1), S("a"), S("b")})},
        {L({I(1)}), "extend", {I(5)}, {kType, "object is not iterable"}, L({I(1)})},
        {L({I(1)}), "extend", {D({{S("k"), I(0)}})}, N(), L({I(1), S("k")})},
        {L({I(1), I(2)}), "update", {L({I(2), I(3), I(3)})}, N(), L({I(1), I(2), I(3)})},
        {L({I(1), I(2)}), "update", {L({F(1.0), B(true), Q(2, 1), S("a")})}, N(), L({I(1), I(2), S("a")})},
        {L({I(1)}), "update", {I(5)}, {kType, "object is not iterable"}, L({I(1)})},
        {L({I(1), I(2)}), "add", {F(1.0)}, N(), L({I(1), I(2)})},
        {L({I(1), I(2)}), "add", {I(3)}, N(), L({I(1), I(2), I(3)})},
    });
}

TEST(PyMethodList, ExtendAndUpdateWithItself) {
    const PyValue l = L({I(1), I(2)});
    // Here the source grows while it is being read. The call must stop after the two items that
    // were there at the start; following the live end would never finish.
    ASSERT_TRUE(call_method(l, "extend", std::vector<PyValue>{l}).ok());
    EXPECT_TRUE(same_exactly(l, L({I(1), I(2), I(1), I(2)}))) << py_repr(l);
    // Each item is already present, so nothing is added, and the repeats left by extend stay,
    // since update does not remove duplicates.
    ASSERT_TRUE(call_method(l, "update", std::vector<PyValue>{l}).ok());
    EXPECT_TRUE(same_exactly(l, L({I(1), I(2), I(1), I(2)}))) << py_repr(l);
}

// Numbers of different kinds match when equal, so True is found at the 1.0 in [0, 1.0, 1], index
// 1, and 1 is counted four times among 1, 1.0, True, 1/1 and 2. remove and discard take out the
// first match alone; on a miss remove gives an error and discard does nothing. A tuple matches the
// tuple and not the list beside it.
TEST(PyMethodList, SearchesUseDeepEquality) {
    run_rows({
        {L({I(1), I(2)}), "index", {I(5)}, {kValue, "5 is not in list"}},
        {L({S("a")}), "index", {S("b")}, {kValue, "'b' is not in list"}},
        {L({I(0), F(1.0), I(1)}), "index", {B(true)}, I(1)},
        {L({I(7), Q(1, 2)}), "index", {F(0.5), I(0)}, I(1)},  // a start argument is not read
        {L({I(1), F(1.0), B(true), Q(1, 1), I(2)}), "count", {I(1)}, I(4)},
        {L({}), "count", {I(1)}, I(0)},
        {L({I(2), I(1), I(1)}), "remove", {F(1.0)}, N(), L({I(2), I(1)})},
        {L({I(1), I(2)}), "remove", {I(9)}, {kValue, "list.remove(x): x not in list"}, L({I(1), I(2)})},
        {L({I(1), I(2)}), "discard", {I(9)}, N(), L({I(1), I(2)})},
        {L({I(1), I(2), I(1)}), "discard", {I(1)}, N(), L({I(2), I(1)})},
        {L({L({I(1)}), T({I(2)})}), "index", {T({I(2)})}, I(1)},
    });
}

// Names are matched with their case, so Append is unknown, and a method of another kind, such as
// keys or conjugate, is refused by name.
TEST(PyMethodList, ReverseCopyClearAndUnknownNames) {
    run_rows({
        {L({I(1), I(2), I(3)}), "reverse", {}, N(), L({I(3), I(2), I(1)})},
        {L({}), "reverse", {}, N(), L({})},
        {L({I(1), I(2)}), "clear", {}, N(), L({})},
        {L({I(1)}), "sort", {}, {kUnsup, "method .sort"}},
        {L({I(1)}), "keys", {}, {kUnsup, "method .keys"}},
        {L({I(1)}), "conjugate", {}, {kUnsup, "method .conjugate"}},
        {L({I(1)}), "Append", {I(1)}, {kUnsup, "method .Append"}},
    });
    // copy is shallow: a new list holding the same inner values.
    const PyValue inner = L({I(1)});
    const PyValue l = L({inner});
    const PyValue c = call_method(l, "copy", {}).value();
    ASSERT_TRUE(call_method(c, "append", std::vector<PyValue>{I(2)}).ok());
    EXPECT_EQ(l.as_list().items.size(), 1u);
    // Equal payloads mean that both lists hold the very same inner list, so a change to it would
    // show in both.
    EXPECT_EQ(c.as_list().items[0].payload(), inner.payload());
}

TEST(PyMethodList, ChangesAreSeenThroughEveryAlias) {
    const PyValue a = L({I(1)});
    // This copies the value, not the list behind it: appending through a and prepending through b
    // must build one list, 0, 1, 2.
    const PyValue b = a;
    ASSERT_TRUE(call_method(a, "append", std::vector<PyValue>{I(2)}).ok());
    ASSERT_TRUE(call_method(b, "appendleft", std::vector<PyValue>{I(0)}).ok());
    EXPECT_TRUE(same_exactly(a, L({I(0), I(1), I(2)}))) << py_repr(a);
    EXPECT_TRUE(same_exactly(b, a));
}

// A tuple shares the search code's behaviour with lists, down to the words "is not in list" in the
// error, but has no mutating methods.
TEST(PyMethodTuple, IndexCountAndNothingElse) {
    run_rows({
        {T({S("a")}), "index", {S("b")}, {kValue, "'b' is not in list"}},
        {T({S("a"), S("b")}), "index", {S("b")}, I(1)},
        {T({I(1), F(1.0), I(3)}), "count", {B(true)}, I(2)},
        {T({I(1)}), "index", {}, {kType, "index() missing an argument"}},
        {T({I(1)}), "append", {I(2)}, {kUnsup, "method .append"}},
    });
}

TEST(PyMethodDict, GetPopSetdefault) {
    // The key 1 is an int on purpose: 1.0, True and the fraction 1/1 must all find it.
    const auto dk = [] { return D({{I(1), S("one")}, {S("a"), I(2)}, {S("b"), I(3)}}); };
    // A missing key gives None from get but an error from pop, unless a default is passed, and
    // that default is returned without being stored. setdefault needs its default when the key is
    // missing and not before: with 'a' present one argument is enough, while with 'k' it is a type
    // error that leaves the dict as it was.
    run_rows({
        {dk(), "get", {S("k")}, N()},
        {dk(), "get", {S("k"), I(0)}, I(0)},
        {dk(), "get", {F(1.0)}, S("one")},
        {dk(), "get", {B(true), I(0)}, S("one")},
        {dk(), "get", {}, {kType, "get() missing an argument"}},
        {dk(), "pop", {S("k")}, {kKey, "'k'"}, dk()},
        {dk(), "pop", {S("k"), I(0)}, I(0), dk()},
        {dk(), "pop", {S("a")}, I(2), D({{I(1), S("one")}, {S("b"), I(3)}})},
        {dk(), "pop", {Q(1, 1), I(0)}, S("one"), D({{S("a"), I(2)}, {S("b"), I(3)}})},
        {dk(), "setdefault", {S("k")}, {kType, "setdefault() missing an argument"}, dk()},
        {dk(), "setdefault", {S("a")}, I(2), dk()},
        {dk(), "setdefault", {S("k"), L({})}, L({}), D({{I(1), S("one")}, {S("a"), I(2)}, {S("b"), I(3)}, {S("k"), L({})}})},
        {dk(), "index", {S("a")}, {kUnsup, "method .index"}},
        {dk(), "count", {S("a")}, {kUnsup, "method .count"}},
        {dk(), "has_key", {S("a")}, {kUnsup, "method .has_key"}},
    });
}

TEST(PyMethodDict, SetdefaultStoresTheSameDefaultItReturns) {
    const PyValue d = D({});
    const PyValue got = call_method(d, "setdefault", std::vector<PyValue>{S("k"), L({})}).value();
    // Appending to the returned list must show inside the dict. A copy stored in its place would
    // leave an empty list under 'k'.
    ASSERT_TRUE(call_method(got, "append", std::vector<PyValue>{I(1)}).ok());
    EXPECT_TRUE(same_exactly(d, D({{S("k"), L({I(1)})}}))) << py_repr(d);
}

TEST(PyMethodDict, ViewsAreListsAndUpdate) {
    const auto dk = [] { return D({{S("a"), I(1)}, {S("b"), I(2)}}); };
    // update writes over an existing key where it stands and puts new keys at the end: c and a
    // applied to a, b give the order a, b, c, with a now 9. A list of pairs is refused even though
    // Python would take it.
    run_rows({
        {dk(), "keys", {}, L({S("a"), S("b")})},
        {dk(), "values", {}, L({I(1), I(2)})},
        {dk(), "items", {}, L({T({S("a"), I(1)}), T({S("b"), I(2)})})},
        {D({}), "items", {}, L({})},
        {dk(), "update", {L({T({S("a"), I(1)})})}, {kUnsup, "dict.update with a non-dict"}, dk()},
        {dk(), "update", {D({{S("c"), I(3)}, {S("a"), I(9)}})}, N(), D({{S("a"), I(9)}, {S("b"), I(2)}, {S("c"), I(3)}})},
        {dk(), "update", {D({{F(1.0), I(0)}})}, N(), D({{S("a"), I(1)}, {S("b"), I(2)}, {F(1.0), I(0)}})},
        {dk(), "update", {}, {kType, "update() missing an argument"}, dk()},
        {dk(), "clear", {}, N(), D({})},
        {dk(), "copy", {}, dk(), dk()},
    });
    // keys() is a snapshot list, not a view.
    const PyValue d = dk();
    const PyValue keys = call_method(d, "keys", {}).value();
    ASSERT_TRUE(call_method(d, "pop", std::vector<PyValue>{S("a")}).ok());
    EXPECT_TRUE(same_exactly(keys, L({S("a"), S("b")})));
    // copy is a new dict.
    const PyValue c = call_method(d, "copy", {}).value();
    ASSERT_TRUE(call_method(c, "clear", {}).ok());
    // The size is 1 and not 2 because 'a' was popped above; clearing the copy must leave 'b' in
    // the original.
    EXPECT_EQ(d.as_dict().size(), 1u);
}

TEST(PyMethodDict, UpdateWithItselfLeavesItIntact) {
    const PyValue d = D({{S("a"), I(1)}, {S("b"), I(2)}});
    // Source and target are one dict, so each entry is written while the same dict is being read;
    // entries and their order must come through unchanged.
    EXPECT_TRUE(matches(call_method(d, "update", std::vector<PyValue>{d}), N(), same_exactly));
    EXPECT_TRUE(same_exactly(d, D({{S("a"), I(1)}, {S("b"), I(2)}}))) << py_repr(d);
}

// conjugate turns a bool into an int and negates the imaginary part of a complex number, so 0
// becomes -0.0. bit_length measures the absolute value: -8 is 1000 in binary and gives 4, and the
// smallest int64 has magnitude 2^63, which needs 64 bits and does not fit an int64 itself.
// is_integer is false for infinity and NaN, and true for 4/2.
TEST(PyMethodNumber, ConjugateIsIntegerBitLength) {
    run_rows({
        {B(true), "conjugate", {}, I(1)},
        {B(false), "conjugate", {}, I(0)},
        {I(5), "conjugate", {I(1)}, I(5)},
        {F(2.5), "conjugate", {}, F(2.5)},
        {Q(1, 2), "conjugate", {}, Q(1, 2)},
        {big("100000000000000000000"), "conjugate", {}, big("100000000000000000000")},
        {PyValue::complex(1, 0), "conjugate", {}, PyValue::complex(1, -0.0)},
        {PyValue::complex(1, -2), "conjugate", {}, PyValue::complex(1, 2)},
        {I(-8), "bit_length", {}, I(4)},
        {I(0), "bit_length", {}, I(0)},
        {B(true), "bit_length", {}, I(1)},
        {I(std::numeric_limits<int64_t>::min()), "bit_length", {}, I(64)},
        {big("1267650600228229401496703205376"), "bit_length", {}, I(101)},   // 2**100
        {big("-1267650600228229401496703205376"), "bit_length", {}, I(101)},
        {F(2.5), "is_integer", {}, B(false)},
        {F(3.0), "is_integer", {}, B(true)},
        {F(-0.0), "is_integer", {}, B(true)},
        {F(kInf), "is_integer", {}, B(false)},
        {F(kNaN), "is_integer", {}, B(false)},
        {I(7), "is_integer", {}, B(true)},
        {Q(4, 2), "is_integer", {}, B(true)},
        {Q(1, 2), "is_integer", {}, B(false)},
        {Q(1, 2), "bit_length", {}, {kUnsup, "method .bit_length"}},
        {F(2.0), "bit_length", {}, {kUnsup, "method .bit_length"}},
        {PyValue::complex(1, 0), "is_integer", {}, {kUnsup, "method .is_integer"}},
        {N(), "conjugate", {}, {kUnsup, "method .conjugate"}},
        {I(1), "real", {}, {kUnsup, "method .real"}},
    });
}

// Characters are looked up by code point, not by byte, so the two bytes of é are found as 233, and
// one l can become the four bytes of 0x1F600. The range is tested on the full integer: 2^32 + 97
// cut to 32 bits would pass as 'a'. A surrogate such as 0xD800 is refused as well. None and an
// empty str both delete the character. An empty receiver returns before the table is looked at, so
// even 5 is accepted there.
TEST(PyMethodStr, Translate) {
    run_rows({
        {S(""), "translate", {I(5)}, S("")},
        {S("ab"), "translate", {I(5)}, {kType, "unsupported operand for translate"}},
        {S("ab"), "translate", {}, {kType, "translate() missing an argument"}},
        {S("abc"), "translate", {D({{I(97), S("xy")}, {I(98), N()}})}, S("xyc")},
        {S("abc"), "translate", {D({{I(97), I(0x110000)}})}, {kValue, "chr() arg not in range"}},
        {S("abc"), "translate", {D({{I(97), I(-1)}})}, {kValue, "chr() arg not in range"}},
        {S("abc"), "translate", {D({{I(97), I(4294967393)}})}, {kValue, "chr() arg not in range"}},  // 2**32 + 97
        {S("abc"), "translate", {D({{I(97), I(0xD800)}})}, {kValue, "chr() arg not in range"}},
        {S("abc"), "translate", {D({{I(97), B(true)}})}, {kType, "character mapping must return integer, None or str"}},
        {S("abc"), "translate", {D({{I(97), F(98.0)}})}, {kType, "character mapping must return integer, None or str"}},
        {S("abc"), "translate", {D({{I(97), big("100000000000000000000")}})},
         {kType, "character mapping must return integer, None or str"}},
        {S("abc"), "translate", {D({{I(100), B(true)}})}, S("abc")},  // an unused bad value is never read
        // Keys are found by deep equality: True is code point 1, 98.0 is 'b'.
        {S("a\x01" "b"), "translate", {D({{B(true), S("T")}, {F(98.0), N()}})}, S("aT")},
        {S("h\xc3\xa9llo"), "translate", {D({{I(233), S("e")}, {I(0x6c), I(0x1F600)}})},
         S("he\xf0\x9f\x98\x80\xf0\x9f\x98\x80o")},
        {S("abc"), "translate", {D({{I(98), S("")}})}, S("ac")},
    });
}

// The wording of each error shows which handler the call reached, since strings, expressions and
// polynomials each word an unknown method differently. Asking for the value of a polynomial with
// pi as a coefficient is refused with a message of its own.
TEST(PyMethodDispatch, OtherKindsAreHandedOn) {
    run_rows({
        {S("abc"), "upper", {}, S("ABC")},
        {S("abc"), "conjugate", {}, {kUnsup, "str.conjugate"}},
        {make_expr_value(Expr::symbol("x")), "frobnicate", {}, {kUnsup, "expression method .frobnicate"}},
        {make_poly_value(Poly{{make_rational(1, 1)}, "x", std::nullopt}), "frobnicate", {},
         {kUnsup, "polynomial method .frobnicate"}},
        {make_poly_value(Poly{{}, "x", std::vector<Expr>{Expr::pi()}}), "eval", {I(1)},
         {kUnsup, "method .eval of a polynomial with irrational coefficients"}},
    });
    const PyValue pattern = re_compile("b+", 0).value();
    const PyValue m = call_method(pattern, "search", std::vector<PyValue>{S("abbc")}).value();
    // The search could also have given something other than a match, and the span call below needs
    // a match as its receiver, so the test stops here otherwise.
    ASSERT_TRUE(m.is_match());
    // In "abbc" the run of b covers indexes 1 and 2, and the end is exclusive, which gives (1, 3).
    EXPECT_TRUE(matches(call_method(m, "span", {}), T({I(1), I(3)}), same_exactly));
}

}  // namespace
}  // namespace ze
