/*
 * Drives the methods of set values through call_method and checks the result, the error and the
 * state of the receiver. Most tests are tables: run_rows makes the call for each Row, then
 * compares by kind and member order through identical. The last test works on one set step by step
 * instead, because it needs changes to add up across calls and aliases.
 */
#include "runtime/pysetmethods.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime/pymethods.h"
#include "runtime_values.h"

namespace ze {
namespace {

// Same kinds and same member order (sets here keep insertion order).
bool identical(const PyValue& a, const PyValue& b) {
    // The kinds are compared first so that 1, 1.0 and True count as different here, although the
    // set methods treat them as the same member.
    if (a.kind() != b.kind()) return false;
    if (a.is_set()) {
        const auto x = a.as_set().items(), y = b.as_set().items();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!identical(x[i], y[i])) return false;
        return true;
    }
    return py_deep_equal(a, b);
}

// One call and its outcome. If want holds a value the call must succeed with it, otherwise the
// kind and message of its error must match.
struct Row {
    PyValue self;
    const char* name;
    std::vector<PyValue> args;
    Expect want;
    // Left out, the receiver is not checked after the call.
    std::optional<PyValue> after = std::nullopt;  // the receiver afterwards
};

void run_rows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        // Built before the call, since a mutating method would otherwise put the changed receiver
        // into the failure text.
        const std::string call = py_repr(row.self) + "." + row.name + py_repr(T(row.args));
        const PyResult r = call_method(row.self, row.name, row.args);
        if (row.want.value) {
            if (!r.ok()) {
                ADD_FAILURE() << call << " failed with " << r.error().diagnostic();
                continue;
            }
            EXPECT_TRUE(identical(r.value(), *row.want.value))
                << call << " gave " << py_repr(r.value()) << ", want " << py_repr(*row.want.value);
        } else if (r.ok()) {
            ADD_FAILURE() << call << " succeeded with " << py_repr(r.value());
        } else {
            EXPECT_EQ(r.error().kind, row.want.kind) << call << ": " << r.error().diagnostic();
            EXPECT_EQ(r.error().message, row.want.message) << call;
        }
        // Also reached after an expected error, which is how rows show that a failed call left the
        // receiver unchanged.
        if (row.after) {
            EXPECT_TRUE(identical(row.self, *row.after))
                << call << " left " << py_repr(row.self) << ", want " << py_repr(*row.after);
        }
    }
}

// A function and not a shared constant: copies of a set value share their members, so a mutating
// row would change the input of later rows.
PyValue s12() { return St({I(1), I(2)}); }
PyValue s123() { return St({I(1), I(2), I(3)}); }

// Since 1.0 and True equal 1, adding them keeps the member already there, and discard of True
// removes 1. The message of a missing key is its repr, so 'b' keeps its quotes. pop takes the
// oldest member: {3, 1, 2} gives 3 and leaves {1, 2}.
TEST(PySetMethod, AddRemoveDiscardPopClear) {
    run_rows({
        {s12(), "add", {F(1.0)}, N(), s12()},
        {s12(), "add", {B(true)}, N(), s12()},
        {s12(), "add", {I(3)}, N(), s123()},
        {s12(), "add", {S("ab")}, N(), St({I(1), I(2), S("ab")})},  // never iterated
        {s12(), "add", {}, {kType, "add() missing an argument"}, s12()},
        {s12(), "remove", {I(5)}, {kKey, "5"}, s12()},
        {St({S("a")}), "remove", {S("b")}, {kKey, "'b'"}},
        {s123(), "remove", {F(2.0)}, N(), St({I(1), I(3)})},
        {s12(), "remove", {}, {kType, "remove() missing an argument"}},
        {s12(), "discard", {I(5)}, N(), s12()},
        {St({S("a")}), "discard", {S("b")}, N(), St({S("a")})},
        {s12(), "discard", {B(true)}, N(), St({I(2)})},
        {s12(), "discard", {}, {kType, "discard() missing an argument"}},
        {St({}), "pop", {}, {kKey, "'pop from an empty set'"}},
        {St({I(3), I(1), I(2)}), "pop", {}, I(3), St({I(1), I(2)})},
        {St({I(1)}), "pop", {I(5)}, {kType, "object is not iterable"}, St({I(1)})},
        {s12(), "clear", {}, N(), St({})},
        {s12(), "copy", {}, s12(), s12()},
    });
}

// The first of equal members wins: {1, 2} joined with [1.0, 5.0, 5] gives {1, 2, 5.0}. When update
// gets [2] and then 5, the bad second argument must stop it before 2 is added.
TEST(PySetMethod, UnionAndUpdate) {
    run_rows({
        {s12(), "union", {L({I(2), I(3), I(3)}), T({I(4)})}, St({I(1), I(2), I(3), I(4)}), s12()},
        {s12(), "union", {}, s12()},
        {s12(), "union", {L({F(1.0), F(5.0), I(5)})}, St({I(1), I(2), F(5.0)})},
        {St({I(1)}), "union", {I(5)}, {kType, "object is not iterable"}},
        {St({I(1)}), "update", {S("ab")}, N(), St({I(1), S("a"), S("b")})},
        {St({I(1)}), "update", {L({I(2)}), I(5)}, {kType, "object is not iterable"}, St({I(1)})},
        {St({I(1)}), "update", {}, N(), St({I(1)})},
    });
}

// Results follow the receiver's order and not the argument's: {1, 2, 3} with [3, 2.0] gives {2,
// 3}. With no arguments, both intersection and difference return the receiver's members.
TEST(PySetMethod, IntersectionAndDifference) {
    run_rows({
        {s123(), "intersection", {}, s123()},
        {s123(), "intersection", {L({I(2), I(3)}), L({I(3)})}, St({I(3)}), s123()},
        {St({I(1), S("a")}), "intersection", {S("ab"), L({S("a"), I(1)})}, St({S("a")})},
        {s123(), "intersection", {L({I(3), F(2.0)})}, St({I(2), I(3)})},  // members keep their own values
        {s123(), "difference", {L({I(1)}), L({I(3)})}, St({I(2)}), s123()},
        {s123(), "difference", {}, s123()},
        {s123(), "intersection_update", {L({I(3), F(2.0)})}, N(), St({I(2), I(3)})},
        {s123(), "intersection_update", {L({I(3)}), I(7)}, {kType, "object is not iterable"}, s123()},
        {s123(), "difference_update", {L({I(3)}), S("x")}, N(), s12()},
        {s123(), "difference_update", {L({B(true)})}, N(), St({I(2), I(3)})},
    });
}

// The extra arguments of issubset do not affect the answer but are still iterated, so a trailing 5
// is an error even where the first argument would give True.
TEST(PySetMethod, SubsetSupersetDisjoint) {
    run_rows({
        {s12(), "issubset", {}, {kType, "issubset() missing an argument"}},
        {s12(), "isdisjoint", {}, {kType, "isdisjoint() missing an argument"}},
        {s12(), "issuperset", {}, {kType, "issuperset() missing an argument"}},
        {s12(), "issubset", {L({})}, B(false)},
        {St({}), "issubset", {L({})}, B(true)},
        {St({I(1)}), "issubset", {L({F(1.0)}), L({})}, B(true)},  // only the first argument counts
        {St({I(1)}), "issubset", {L({I(1)}), I(5)}, {kType, "object is not iterable"}},
        {s12(), "issubset", {T({I(2), I(9), I(1)})}, B(true)},
        {s12(), "issuperset", {L({})}, B(true)},
        {s12(), "issuperset", {L({F(1.0), B(true)})}, B(true)},
        {s12(), "issuperset", {L({I(1), I(3)})}, B(false)},
        {s12(), "isdisjoint", {L({I(3), I(4)})}, B(true)},
        {s12(), "isdisjoint", {L({F(2.0)})}, B(false)},
        {St({}), "isdisjoint", {L({I(1)})}, B(true)},
    });
}

// Duplicates in the argument count once: with {1, 2, 3} and [3, 4, 4] the 4 stays, where toggling
// per item would drop it again. Members left from the receiver come first, then the new ones in
// argument order.
TEST(PySetMethod, SymmetricDifferenceAndUnknownNames) {
    run_rows({
        {s123(), "symmetric_difference", {L({I(3), I(4), I(4)})}, St({I(1), I(2), I(4)}), s123()},
        {s12(), "symmetric_difference", {L({I(5), F(1.0), I(6), F(5.0)})}, St({I(2), I(5), I(6)})},
        {s12(), "symmetric_difference", {}, {kType, "symmetric_difference() missing an argument"}},
        {s12(), "symmetric_difference", {I(1)}, {kType, "object is not iterable"}},
        {St({I(1)}), "sort", {}, {kUnsup, "method set.sort"}},
        {St({I(1)}), "symmetric_difference_update", {L({})}, {kUnsup, "method set.symmetric_difference_update"}},
        {St({I(1)}), "keys", {I(5)}, {kType, "object is not iterable"}},  // arguments are iterated first
    });
}

TEST(PySetMethod, ChangesAreSeenThroughEveryAliasAndSelfArguments) {
    const PyValue s = s12();
    const PyValue alias = s;
    ASSERT_TRUE(call_method(alias, "add", std::vector<PyValue>{I(3)}).ok());
    EXPECT_TRUE(identical(s, s123())) << py_repr(s);
    ASSERT_TRUE(call_method(s, "update", std::vector<PyValue>{s, L({I(4)})}).ok());
    EXPECT_TRUE(identical(s, St({I(1), I(2), I(3), I(4)}))) << py_repr(s);
    // The set is both receiver and argument, so removing members must not disturb the reading of
    // the argument. Every member has to go.
    ASSERT_TRUE(call_method(s, "difference_update", std::vector<PyValue>{s}).ok());
    EXPECT_TRUE(identical(s, St({}))) << py_repr(s);
    // A new set is independent of the receiver.
    const PyValue c = call_method(alias, "union", {}).value();
    ASSERT_TRUE(call_method(c, "add", std::vector<PyValue>{I(9)}).ok());
    EXPECT_TRUE(identical(s, St({})));
}

}  // namespace
}  // namespace ze
