/*
 * Checks function values, the two kinds of cell that inner functions capture, and four library
 * helpers: a left fold, counting, combinations and the two smallest items. Most checks turn a
 * PyResult into one string, so a wrong value, type or error kind shows as a text mismatch. The
 * helpers run from tables whose rows carry the Python expression as a label. The cell tests depend
 * on order: a cell is filled before it is called, and local handles are dropped at a chosen point
 * to see what still keeps the function alive.
 */
#include "runtime/pyfunctools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime/pyfunc.h"
#include "runtime/pyops.h"
#include "runtime_values.h"

namespace ze {
namespace {

// The list [from, from + 1, ..., to - 1].
PyValue int_range(int64_t from, int64_t to) {
    // When from >= to the loop body is skipped and the list is empty.
    std::vector<PyValue> v;
    for (int64_t i = from; i < to; ++i) v.push_back(I(i));
    return L(std::move(v));
}

// Puts the type name before the repr, so results that print alike still differ by type. A success
// reads "int 5"; a failure is the diagnostic alone, such as Type("object is not callable").
std::string describe(const PyResult& r) {
    if (!r.ok()) return r.error().diagnostic();
    return std::string(py_type_name(r.value())) + " " + py_repr(r.value());
}

// lambda a, b: a + b
PyValue adder() {
    // Reads a[0] and a[1] without a length check, so callers must pass two arguments. Because
    // py_add does the work, the same function sums ints, joins strings and hands back a type error
    // for mixed operands; the reduce table relies on all three.
    return make_function_value([](std::span<const PyValue> a) -> PyResult { return py_add(a[0], a[1]); });
}

// ---------------------------------------------------------------------------
// Function values and cells

TEST(PyFunctoolsCall, CallValue) {
    // Starts at a count the call cannot produce, so finding 0 afterwards also proves that the body
    // ran.
    std::size_t seen = 99;
    const PyValue count_args = make_function_value([&seen](std::span<const PyValue> a) -> PyResult {
        seen = a.size();
        return PyValue::none();
    });
    EXPECT_TRUE(call_value(count_args, {}).ok());
    EXPECT_EQ(seen, 0u);

    // An error returned by the body must come out of call_value with its kind and message intact.
    const PyValue failing = make_function_value([](std::span<const PyValue>) -> PyResult { return key_error("'k'"); });
    EXPECT_EQ(describe(call_value(failing, {})), "Key(\"'k'\")");

    const PyValue args[] = {I(2), I(3)};
    EXPECT_EQ(describe(call_value(adder(), args)), "int 5");
    // A value that is not a function gets the same error with two arguments or with none.
    EXPECT_EQ(describe(call_value(I(5), args)), "Type(\"object is not callable\")");
    EXPECT_EQ(describe(call_value(PyValue::none(), {})), "Type(\"object is not callable\")");
}

// The body replaces the one stored reference to its own function and then reads a capture.
// call_value therefore has to keep the callee alive until the body returns; without that, the
// closure and its holder would be destroyed in the middle of the call.
TEST(PyFunctoolsCall, CalleeMayDropTheLastOtherReferenceToItself) {
    // The function lives only in a cell that its own body overwrites.
    Rc<VarCell> holder = new_var_cell();
    // Capturing holder makes a cycle from cell to function and back to the cell. The overwrite
    // inside the body breaks it, so nothing stays allocated after the test.
    var_cell_set(*holder, make_function_value([holder](std::span<const PyValue>) -> PyResult {
        var_cell_set(*holder, S("still here"));
        return var_cell_get(*holder);  // reads its own capture after the drop
    }));
    // Call through the cell's own slot, so no reference of ours keeps the
    // function alive.
    const PyResult r = [&] {
        // Takes the address of the stored value instead of copying it. A copy would be one more
        // reference, and the test would then pass without proving anything.
        const PyValue* slot = &*holder->value;
        return call_value(*slot, {});
    }();
    EXPECT_EQ(describe(r), "str 'still here'");
    // The slot now holds the string, so the function really was replaced while it was running.
    EXPECT_TRUE(holder->value->is_str());
}

// A VarCell is shared through its handle, so a scope that captured it sees the latest assignment
// made by another. Reading before the first assignment gives a NameError, as an unbound variable
// does in Python.
TEST(PyFunctoolsCells, VarCellSharedBetweenScopes) {
    Rc<VarCell> cell = new_var_cell();
    EXPECT_EQ(describe(var_cell_get(*cell)), "Other(\"NameError\")");
    var_cell_set(*cell, I(0));
    var_cell_set(*cell, I(1));
    EXPECT_EQ(describe(var_cell_get(*cell)), "int 1");

    // An inner function that assigns the variable; the defining side sees it.
    const PyValue bump = make_function_value([cell](std::span<const PyValue>) -> PyResult {
        // Reads the current value at call time, not when the function was made, so the second call
        // starts from what the first one stored.
        const PyValue v = PY_TRY(var_cell_get(*cell));
        var_cell_set(*cell, PY_TRY(py_add(v, PyValue::small_int(10))));
        return PyValue::none();
    });
    // Two calls add 10 each to the stored 1: 1 + 10 = 11, then 11 + 10 = 21.
    ASSERT_TRUE(call_value(bump, {}).ok());
    ASSERT_TRUE(call_value(bump, {}).ok());
    EXPECT_EQ(describe(var_cell_get(*cell)), "int 21");
}

// def outer(): def countdown(n): calls.append(n); return 0 if n == 0 else countdown(n - 1)
struct Countdown {
    // The function reaches itself through this cell. The cell does not own the function, so the
    // recursion creates no ownership cycle.
    Rc<FnCell> cell = new_fn_cell();
    // Arguments in call order. The lambda writes here through this, so the Countdown object must
    // outlive the functions that make() returns.
    std::vector<int64_t> calls;
    PyValue make() {
        // cell = cell copies the member's handle into the closure, which then shares ownership of
        // the cell; this is a bare pointer and owns nothing.
        return make_function_value([cell = cell, this](std::span<const PyValue> a) -> PyResult {
            const int64_t n = a[0].as_i64();
            calls.push_back(n);
            // The base case returns before touching the cell, so a call with 0 works even when the
            // cell is empty. A call with n above 0 needs fn_cell_set to have run first.
            if (n == 0) return PyValue::small_int(0);
            const PyValue next[] = {PyValue::small_int(n - 1)};
            return fn_cell_call(*cell, next);
        });
    }
};

// Covers both ends of the cell's life: recursion while f holds the function, then the error once f
// has let it go.
TEST(PyFunctoolsCells, RecursiveInnerFunction) {
    Countdown c;
    PyValue f = c.make();
    // Has to follow make(), because the function must exist before it can be stored. Filling the
    // cell adds no ownership, so f stays the only strong reference.
    fn_cell_set(*c.cell, f);
    const PyValue three[] = {I(3)};
    EXPECT_EQ(describe(call_value(f, three)), "int 0");
    EXPECT_EQ(c.calls, (std::vector<int64_t>{3, 2, 1, 0}));  // three calls through the cell

    // A second inner function holding only the cell, called after the scope
    // released the recursive function.
    const Rc<FnCell> cell = c.cell;
    // Forwards its arguments unchanged and holds nothing but the cell, so its result shows whether
    // the cell can still find the function.
    const PyValue through_cell = make_function_value([cell](std::span<const PyValue> a) -> PyResult {
        return fn_cell_call(*cell, a);
    });
    EXPECT_EQ(describe(call_value(through_cell, three)), "int 0");
    f = PyValue::none();  // the last strong reference: the function is freed
    // With the function gone, the cell answers with an error value instead of calling it. Calling
    // and getting report it in the same words.
    EXPECT_EQ(describe(call_value(through_cell, three)),
              "Unsupported(\"a recursive inner function called after its scope ended\")");
    EXPECT_EQ(describe(fn_cell_get(*cell)),
              "Unsupported(\"a recursive inner function called after its scope ended\")");
}

// A cell that was never filled reports the same error as one whose function is gone. Storing the
// int 5 is ignored, so the cell stays empty; storing "x" after the adder leaves the adder in
// place, and 1 + 2 still gives 3.
TEST(PyFunctoolsCells, FnCellNeverFilledOrGivenANonFunction) {
    Rc<FnCell> cell = new_fn_cell();
    EXPECT_EQ(describe(fn_cell_call(*cell, {})),
              "Unsupported(\"a recursive inner function called after its scope ended\")");
    fn_cell_set(*cell, I(5));
    EXPECT_EQ(describe(fn_cell_get(*cell)),
              "Unsupported(\"a recursive inner function called after its scope ended\")");
    // A non-function leaves a filled cell as it was.
    const PyValue f = adder();
    fn_cell_set(*cell, f);
    fn_cell_set(*cell, S("x"));
    const PyValue args[] = {I(1), I(2)};
    EXPECT_EQ(describe(fn_cell_call(*cell, args)), "int 3");
}

TEST(PyFunctoolsCells, WeakReferenceDoesNotKeepCapturesAlive) {
    // The function captures its own cell and a tracked object; dropping the
    // function must free both (no cycle through the cell).
    struct Tracked final : RcObject {
        // Points to a flag outside the object, because the flag has to be readable after the
        // destructor has run.
        bool* alive;
        explicit Tracked(bool* a) : alive(a) { *alive = true; }
        ~Tracked() override { *alive = false; }
    };
    bool alive = false;
    {
        Rc<FnCell> cell = new_fn_cell();
        Rc<Tracked> tracked = make_rc<Tracked>(&alive);
        PyValue f = make_function_value([cell, tracked](std::span<const PyValue>) -> PyResult {
            return PyValue::none();
        });
        fn_cell_set(*cell, f);
        // Drops the local handle, so the closure's capture is all that keeps the object alive.
        // From here the flag follows the lifetime of the function.
        tracked = Rc<Tracked>();
        EXPECT_TRUE(alive);
        // Getting from a filled cell yields an ordinary value that holds the function as f does.
        // It must therefore end in this inner scope too, or the check after it would find the
        // object still alive.
        const PyValue again = fn_cell_get(*cell).value();
        EXPECT_TRUE(again.is_function());
    }
    // If the cell owned the function, the two would hold each other and the flag would still be
    // true here.
    EXPECT_FALSE(alive);
}

// ---------------------------------------------------------------------------
// reduce

TEST(PyFunctoolsReduce, Table) {
    // Stands in for a function that cannot be called. The error appears only when a call is
    // needed: [7] gives 7 and [] with initial 0 gives 0, while [7, 8] fails. An empty list with no
    // initial value reports the emptiness, not the bad function.
    const PyValue five = I(5);
    const struct {
        const char* what;
        PyValue f;
        PyValue iterable;
        // nullopt means the third argument was left out, which decides what an empty iterable
        // does: an error without it, the initial value itself with it. When given, it is the first
        // left operand, so 10 + 1 + 2 + 3 = 16.
        std::optional<PyValue> initial;
        std::string expected;
    } rows[] = {
        {"reduce(add, [1, 2, 3])", adder(), L({I(1), I(2), I(3)}), std::nullopt, "int 6"},
        {"reduce(add, [1, 2, 3], 10)", adder(), L({I(1), I(2), I(3)}), I(10), "int 16"},
        {"reduce(add, 'abc')", adder(), S("abc"), std::nullopt, "str 'abc'"},
        {"reduce(add, [])", adder(), L({}), std::nullopt,
         "Type(\"reduce() of empty iterable with no initial value\")"},
        {"reduce(5, [])", five, L({}), std::nullopt, "Type(\"reduce() of empty iterable with no initial value\")"},
        {"reduce(add, [], 0)", adder(), L({}), I(0), "int 0"},
        {"reduce(5, [7])", five, L({I(7)}), std::nullopt, "int 7"},
        {"reduce(5, [], 0)", five, L({}), I(0), "int 0"},
        {"reduce(5, [7, 8])", five, L({I(7), I(8)}), std::nullopt, "Type(\"object is not callable\")"},
        {"reduce(add, [1, 'a', 2])", adder(), L({I(1), S("a"), I(2)}), std::nullopt,
         "Type(\"unsupported operand for +\")"},
        {"reduce(add, 3)", adder(), I(3), std::nullopt, "Type(\"object is not iterable\")"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(describe(functools_reduce(row.f, row.iterable, row.initial)), row.expected) << row.what;
}

// Subtraction shows the direction of the fold: from the left, (10 - 1) - 2 = 7, while from the
// right, 10 - (1 - 2) = 11. The log of argument pairs shows the running result 9 being passed as
// the left operand of the second call.
TEST(PyFunctoolsReduce, FoldsLeftAndStopsAtTheFirstError) {
    std::vector<std::string> calls;
    const PyValue f = make_function_value([&calls](std::span<const PyValue> a) -> PyResult {
        calls.push_back(py_repr(a[0]) + "," + py_repr(a[1]));
        // Tested after the call is logged, so the failing call is counted as well.
        if (a[1].is_none()) return value_error("stop");
        return py_sub(a[0], a[1]);
    });
    EXPECT_EQ(describe(functools_reduce(f, L({I(10), I(1), I(2)}), std::nullopt)), "int 7");
    EXPECT_EQ(calls, (std::vector<std::string>{"10,1", "9,2"}));
    // Emptied so that the count below covers the second fold alone.
    calls.clear();
    EXPECT_EQ(describe(functools_reduce(f, L({I(1), PyValue::none(), I(2)}), std::nullopt)), "Value(\"stop\")");
    // The single call is (1, None). Its error ends the fold, and the 2 behind it is not reached.
    EXPECT_EQ(calls.size(), 1u);
}

// ---------------------------------------------------------------------------
// Counter, combinations, nsmallest

TEST(PyFunctoolsCounter, Table) {
    // Keys are matched by Python equality and keep the form seen first: 1, 1.0 and True share one
    // entry printed as 1, but when True comes first the entry prints as True. Entries stand in
    // order of first appearance. A tuple and a list with the same items are separate keys, and a
    // list is accepted as a key here.
    const struct {
        const char* what;
        PyValue x;
        std::string expected;
    } rows[] = {
        {"Counter('abca')", S("abca"), "dict {'a': 2, 'b': 1, 'c': 1}"},
        {"Counter([1, 1.0, True])", L({I(1), F(1.0), B(true)}), "dict {1: 3}"},
        {"Counter([True, 1])", L({B(true), I(1)}), "dict {True: 2}"},
        {"Counter([(1, 2), [1, 2], (1, 2)])", L({T({I(1), I(2)}), L({I(1), I(2)}), T({I(1), I(2)})}),
         "dict {(1, 2): 2, [1, 2]: 1}"},
        {"Counter([])", L({}), "dict {}"},
        {"Counter({1: 2})", py_dict_from_vec({{I(1), I(2)}}), "Unsupported(\"Counter of a mapping\")"},
        {"Counter(5)", I(5), "Type(\"object is not iterable\")"},
    };
    for (const auto& row : rows) EXPECT_EQ(describe(make_counter(row.x)), row.expected) << row.what;
}

// Tuples come in order of item position, not value. An r of 0 gives one empty tuple, even for an
// empty list, while an r above the length gives none. True counts as 1, but 2.0 is refused. The
// iterable is checked before the type of r, so combinations(5, None) reports that 5 is not
// iterable. For range(30) and 10 the result would be 30045015 tuples, which is refused by count.
TEST(PyFunctoolsCombinations, Table) {
    const struct {
        const char* what;
        // The whole argument list as the call receives it, so a row can also leave r out.
        std::vector<PyValue> args;
        std::string expected;
    } rows[] = {
        {"combinations([1, 2, 3], 2)", {int_range(1, 4), I(2)}, "list [(1, 2), (1, 3), (2, 3)]"},
        {"combinations('abcd', 3)", {S("abcd"), I(3)},
         "list [('a', 'b', 'c'), ('a', 'b', 'd'), ('a', 'c', 'd'), ('b', 'c', 'd')]"},
        {"combinations([1, 2, 3], 3)", {int_range(1, 4), I(3)}, "list [(1, 2, 3)]"},
        {"combinations([1, 2, 3], 0)", {int_range(1, 4), I(0)}, "list [()]"},
        {"combinations([], 0)", {L({}), I(0)}, "list [()]"},
        {"combinations([1, 2, 3], True)", {int_range(1, 4), B(true)}, "list [(1,), (2,), (3,)]"},
        {"combinations([1, 2, 3], 4)", {int_range(1, 4), I(4)}, "list []"},
        {"combinations([1, 2, 3], -1)", {int_range(1, 4), I(-1)}, "Value(\"r must be non-negative\")"},
        {"combinations([1, 2, 3], None)", {int_range(1, 4), PyValue::none()},
         "Type(\"unsupported operand for combinations\")"},
        {"combinations([1, 2, 3])", {int_range(1, 4)}, "Type(\"unsupported operand for combinations\")"},
        {"combinations([1, 2, 3], 2.0)", {int_range(1, 4), F(2.0)}, "Type(\"an integer is required\")"},
        {"combinations([1, 2, 3], 2**70)", {int_range(1, 4), py_int_from_big(BigInt("1180591620717411303424"))},
         "Unsupported(\"an integer beyond 64 bits\")"},
        {"combinations(5, 2)", {I(5), I(2)}, "Type(\"object is not iterable\")"},
        {"combinations(5, None)", {I(5), PyValue::none()}, "Type(\"object is not iterable\")"},
        {"combinations(range(30), 10)", {int_range(0, 30), I(10)}, "Unsupported(\"an integer beyond 64 bits\")"},
        // Few tuples but each enormous: refused before anything is built.
        {"combinations(range(200000), 199999)", {int_range(0, 200000), I(199999)},
         "Unsupported(\"an integer beyond 64 bits\")"},
    };
    for (const auto& row : rows) EXPECT_EQ(describe(itertools_combinations(row.args)), row.expected) << row.what;
}

TEST(PyFunctoolsCombinations, LimitCountsTuples) {
    // C(4473, 2) = 10001628 is just past the limit; C(4472, 2) = 9997156 is
    // not, but is too large to build here, so the accepted side is covered by
    // the smaller tables.
    const PyValue over[] = {int_range(0, 4473), I(2)};
    EXPECT_EQ(describe(itertools_combinations(over)), "Unsupported(\"an integer beyond 64 bits\")");
    // The symmetric case is counted the same way: C(4473, 4471) = C(4473, 2).
    const PyValue over_high[] = {int_range(0, 4473), I(4471)};
    // Choosing 4471 of 4473 items is the same as choosing the 2 to leave out, hence the equal
    // count.
    EXPECT_EQ(describe(itertools_combinations(over_high)), "Unsupported(\"an integer beyond 64 bits\")");
}

TEST(PyFunctoolsCombinations, CountsMatchBinomials) {
    // C(n, r) from Python's math.comb.
    const struct {
        int64_t n, r;
        std::size_t count;
        // The repr of the final tuple, which holds the r highest positions: 3, 4, 5 for n = 6 and
        // r = 3. Together with the count it shows that generation ran to the end.
        const char* last;
    } rows[] = {
        {6, 3, 20, "(3, 4, 5)"}, {10, 5, 252, "(5, 6, 7, 8, 9)"}, {12, 11, 12, "(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)"},
    };
    for (const auto& row : rows) {
        // Each item equals its own position, so a printed tuple reads directly as the positions
        // chosen.
        const PyValue args[] = {int_range(0, row.n), I(row.r)};
        const PyResult r = itertools_combinations(args);
        ASSERT_TRUE(r.ok());
        const auto& items = r.value().as_list().items;
        // A wrong size ends the test here, so back() is not reached on an empty list.
        ASSERT_EQ(items.size(), row.count) << row.n << " " << row.r;
        EXPECT_EQ(py_repr(items.back()), row.last);
    }
}

// The two items come back in ascending order, and equal items keep their source order: 1.0 stands
// before True because it came first. With fewer than two items the result is simply shorter. Items
// that cannot be compared give the error of the < operator.
TEST(PyFunctoolsNsmallest, Table) {
    const struct {
        const char* what;
        PyValue x;
        std::string expected;
    } rows[] = {
        {"[5, 1, 4, 1]", L({I(5), I(1), I(4), I(1)}), "list [1, 1]"},
        {"[3]", L({I(3)}), "list [3]"},
        {"[]", L({}), "list []"},
        {"'cab'", S("cab"), "list ['a', 'b']"},
        {"[2, 1.0, True]", L({I(2), F(1.0), B(true)}), "list [1.0, True]"},
        {"[1, 'a']", L({I(1), S("a")}), "Type(\"'<' not supported\")"},
        {"None", PyValue::none(), "Type(\"object is not iterable\")"},
    };
    for (const auto& row : rows) EXPECT_EQ(describe(nsmallest_two(row.x)), row.expected) << row.what;
}

TEST(PyFunctoolsNsmallest, LeavesTheSourceAlone) {
    const PyValue src = L({I(3), I(1), I(2)});
    ASSERT_TRUE(nsmallest_two(src).ok());
    // A sort in place would show up here as [1, 2, 3].
    EXPECT_EQ(py_repr(src), "[3, 1, 2]");
}

}  // namespace
}  // namespace ze
