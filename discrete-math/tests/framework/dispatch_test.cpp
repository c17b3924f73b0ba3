// The dispatcher and the checked finish that every procedure shares: what a
// run's result becomes, how a check's verdict becomes the residual, which
// diagnostic lines ZE_DEBUG brings, and which inputs a run receives.
#include "framework/dispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "framework/diagnostics.h"
#include "json/json.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime/pyops.h"
#include "solver/outcome.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::CoercedInput;
using ze::CoercedInputs;
using ze::ProcedureResult;
using ze::PyResult;
using ze::PyValue;

// "none", "error: <text>" or "rows <sym>=<json> ... residual <r>".
std::string describe(const ProcedureResult& r) {
    // None and Error return at once, so only a result with rows goes on to the text built below
    // the switch. An error shows its message alone, without a residual.
    switch (r.kind) {
        case ProcedureResult::Kind::None: return "none";
        case ProcedureResult::Kind::Error: return "error: " + r.message;
        case ProcedureResult::Kind::Rows: break;
    }
    std::string s = "rows";
    // Rows are written in the order the result holds them, so an expected text also fixes their
    // order. Text values keep their JSON quotation marks, as in a="x".
    for (const auto& [symbol, value] : r.rows.rows) s += " " + symbol + "=" + ze::json::write(value);
    // The residual goes through plain_decimal, so a tiny one is written without an exponent: 3e-12
    // reads 0.000000000003.
    return s + " residual " + plain_decimal(r.rows.residual);
}

// Builds a runtime dict with text keys from C++ pairs, handed over in the order written. The tests
// on row order rely on that order.
PyValue dict_of(std::vector<std::pair<const char*, PyValue>> pairs) {
    std::vector<std::pair<PyValue, PyValue>> items;
    for (auto& [k, v] : pairs) items.emplace_back(ze::py_str_from(k), v);
    return ze::py_dict_from_vec(std::move(items));
}

// The verdict the fake check gives next, and how often it ran.
thread_local std::optional<PyResult> next_verdict;
// Nothing here sets the count back by itself: a test that reads it puts it to 0 just before the
// call it measures.
thread_local int check_calls = 0;
// Ignores both dicts and returns the verdict set beforehand. next_verdict must hold a value by
// then, since it is dereferenced without a test; finish_with sets it before each run of the check.
PyResult fake_check(const PyValue&, const PyValue&) {
    ++check_calls;
    return *next_verdict;
}

// What one finish gave: the result, and the text written to stderr while it was made.
struct Captured {
    ProcedureResult result;
    std::string err;
};

// Runs finish_checked on a ready-made run result, with no inputs and fake_check as the check. The
// debug switch and the verdict are set before the call, because both are read during it.
Captured finish_with(const PyResult& run, const PyResult& verdict, bool debug) {
    DebugSwitch sw(debug);
    next_verdict = verdict;
    testing::internal::CaptureStderr();
    // The result is kept in a local so that the call is over before the captured text is fetched.
    // Each capture must be closed by its fetch, as GoogleTest allows one stderr capture at a time.
    ProcedureResult r = finish_checked(run, {}, &fake_check);
    return {std::move(r), testing::internal::GetCapturedStderr()};
}

TEST(FinishChecked, RunResultsAndVerdictsBecomeResultsAndDiagnostics) {
    const PyValue one_row = dict_of({{"k", PyValue::small_int(7)}});
    // The line expected for a text that float() refuses is built from the same failure made here,
    // so the test follows the runtime's wording instead of repeating it.
    const PyResult float_failure = ze::builtin_float(ze::py_str_from("abc"));
    ASSERT_FALSE(float_failure.ok());
    const std::string float_failure_line = "check error: " + float_failure.error().diagnostic() + "\n";
    // Follows a "check error" line when the check gives no usable number: the residual is then
    // NaN, and NaN counts as failed.
    const std::string nan_line = "check failed: residual NaN\n";
    // One run result and one verdict, with the described result and the exact stderr text expected
    // under ZE_DEBUG. An empty debug_lines means that nothing may be written.
    struct Row {
        const char* what;
        PyResult run;
        PyResult verdict;
        std::string expected;
        std::string debug_lines;
    };
    // A run's value error becomes the user's message; its other errors give None and a debug line,
    // and a value that is not a dict gives None silently. For a dict the verdict decides: True is
    // 0, False and None are 1, a number is itself. The limit is 1e-9 inclusive and the sign
    // counts, so 1e-9 and -5 pass while the next double above 1e-9 fails. A key error or zero
    // division in the check counts as 1, but a work limit gives NaN.
    const Row rows[] = {
        {"value error", ze::value_error("k must not exceed n"), PyValue::boolean(true), "error: k must not exceed n", ""},
        {"zero division", ze::zero_division(), PyValue::boolean(true), "none", "internal error: ZeroDivision\n"},
        {"work limit", ze::unsupported("work limit"), PyValue::boolean(true), "none",
         "internal error: Unsupported(\"work limit\")\n"},
        {"escaped message", ze::type_error("bad \"x\"\\\n"), PyValue::boolean(true), "none",
         "internal error: Type(\"bad \\\"x\\\"\\\\\\n\")\n"},
        {"a list", ze::py_list_from_vec({PyValue::small_int(1)}), PyValue::boolean(true), "none", ""},
        {"None", PyValue::none(), PyValue::boolean(true), "none", ""},
        {"empty dict", dict_of({}), PyValue::boolean(true), "rows residual 0", ""},
        {"True", one_row, PyValue::boolean(true), "rows k=7 residual 0", ""},
        {"False", one_row, PyValue::boolean(false), "rows k=7 residual 1", "check failed: residual 1\n"},
        {"None verdict", one_row, PyValue::none(), "rows k=7 residual 1", "check failed: residual 1\n"},
        {"int 1", one_row, PyValue::small_int(1), "rows k=7 residual 1", "check failed: residual 1\n"},
        {"int 0", one_row, PyValue::small_int(0), "rows k=7 residual 0", ""},
        {"tiny", one_row, PyValue(3e-12), "rows k=7 residual 0.000000000003", ""},
        {"exactly 1e-9", one_row, PyValue(1e-9), "rows k=7 residual 0.000000001", ""},
        {"just above 1e-9", one_row, PyValue(std::nextafter(1e-9, 1.0)),
         "rows k=7 residual 0.0000000010000000000000003",
         "check failed: residual 0.0000000010000000000000003\n"},
        {"one millionth", one_row, PyValue(1e-6), "rows k=7 residual 0.000001", "check failed: residual 0.000001\n"},
        {"negative", one_row, PyValue(-5.0), "rows k=7 residual -5", ""},
        {"key error in tests", one_row, ze::key_error("'mu'"), "rows k=7 residual 1", "check failed: residual 1\n"},
        {"zero division in tests", one_row, ze::zero_division(), "rows k=7 residual 1", "check failed: residual 1\n"},
        {"work limit in tests", one_row, ze::unsupported("work limit"), "rows k=7 residual NaN",
         "check error: Unsupported(\"work limit\")\n" + nan_line},
        {"float() refuses a text", one_row, ze::py_str_from("abc"), "rows k=7 residual NaN",
         float_failure_line + nan_line},
    };
    for (const Row& row : rows) {
        // Each row runs twice, first with the debug switch on, so that the lines can be compared
        // and the switch shown to leave the result alone.
        const Captured on = finish_with(row.run, row.verdict, true);
        EXPECT_EQ(describe(on.result), row.expected) << row.what;
        EXPECT_EQ(on.err, row.debug_lines) << row.what;
        // Without ZE_DEBUG: the same result and not a byte on stderr.
        const Captured off = finish_with(row.run, row.verdict, false);
        EXPECT_EQ(describe(off.result), row.expected) << row.what;
        EXPECT_EQ(off.err, "") << row.what;
    }
}

// The keys z, a, m are not in alphabetical order, so rows sorted by name would fail here. The
// counts show that the check runs once for a dict, even an empty one, and not at all when the run
// failed.
TEST(FinishChecked, RowsKeepTheRunsOrderAndTheCheckRunsOnce) {
    const PyValue out = dict_of({{"z", PyValue(2.5)}, {"a", ze::py_str_from("x")}, {"m", PyValue::boolean(false)}});
    check_calls = 0;
    EXPECT_EQ(describe(finish_with(out, PyValue::boolean(true), false).result),
              "rows z=2.5 a=\"x\" m=false residual 0");
    EXPECT_EQ(check_calls, 1);
    check_calls = 0;
    finish_with(dict_of({}), PyValue::boolean(true), false);
    EXPECT_EQ(check_calls, 1);  // an empty dict is still checked
    check_calls = 0;
    // The verdict is True, yet it must not matter: a failed run has no outputs to check, so the
    // count stays 0.
    finish_with(ze::value_error("no"), PyValue::boolean(true), false);
    EXPECT_EQ(check_calls, 0);
}

// Only while a RuntimeListScope lives does a non-empty list of machine
// integers go over as the runtime's list; bools, big integers, floats, empty
// lists and tuples are always JSON.
TEST(FinishChecked, ListsOfMachineIntegersGoOverAsRuntimeListsInTheirScope) {
    const auto list_of = [](std::vector<PyValue> items) { return ze::py_list_from_vec(std::move(items)); };
    // 2 to the power 70 is 1180591620717411303424, beyond 64 bits. One such entry keeps its whole
    // list as JSON, although the 1 beside it would fit.
    const PyValue big = ze::py_pow(PyValue::small_int(2), PyValue::small_int(70)).value();
    const PyValue ints = list_of({PyValue::small_int(3), PyValue::small_int(-1)});
    // One entry for each kind of value that must stay JSON, beside the single list that qualifies.
    // "ints" stands first, so its row index is 0 below.
    const PyValue out = dict_of({{"ints", ints},
                                 {"bools", list_of({PyValue::boolean(true)})},
                                 {"big", list_of({PyValue::small_int(1), big})},
                                 {"floats", list_of({PyValue(1.5)})},
                                 {"empty", list_of({})},
                                 {"tuple", ze::py_tuple_from_vec({PyValue::small_int(1)})},
                                 {"one", PyValue::small_int(4)}});
    const std::string all_json =
        "rows ints=[3,-1] bools=[true] big=[1,1180591620717411303424] floats=[1.5] empty=[] tuple=[1] one=4 "
        "residual 0";
    {
        // The same dict outside any scope gives the baseline: every row as JSON and no runtime
        // list. It has to run before the scope below opens.
        const Captured plain = finish_with(out, PyValue::boolean(true), false);
        EXPECT_EQ(describe(plain.result), all_json);
        EXPECT_TRUE(plain.result.rows.lists.empty());
    }
    // Lives to the end of the test, so everything from here on is finished with runtime lists
    // allowed.
    const ze::RuntimeListScope scope;
    const Captured kept = finish_with(out, PyValue::boolean(true), false);
    // Only "ints" goes over. Its entry pairs the row's index with the list, and the equal payload
    // ties it to the list the run returned.
    ASSERT_EQ(kept.result.rows.lists.size(), 1u);
    EXPECT_EQ(kept.result.rows.lists[0].first, 0u);
    EXPECT_EQ(kept.result.rows.lists[0].second.payload(), ints.payload());
    // The row keeps its place and symbol, but its JSON value is null because the list stands in
    // for it. The rest of the text is the baseline after its first 16 characters, "rows
    // ints=[3,-1]".
    EXPECT_EQ(describe(kept.result), "rows ints=null" + all_json.substr(std::string("rows ints=[3,-1]").size()));
}

// A whole solve reads the same with runtime lists as without: answers, text
// and work steps, also when a work limit stops it.
TEST(FinishChecked, RuntimeListsSolveAsTheirJsonLists) {
    struct Case {
        const char* key;
        const char* inputs;
    };
    const Case cases[] = {{"cf_sqrt", R"({"d": 61})"},
                          {"cf_sqrt", R"({"d": 999999000001})"},
                          {"connected_components", R"({"edges": "A-B, B-C, D-E"})"},
                          {"mobius", R"({"n": 30})"},
                          {"bfs_order", R"({"edges": "A-B, B-C", "source": "A"})"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.inputs);
        // The step counter keeps running from solve to solve, so one solve's cost is the
        // difference between two readings.
        const uint64_t before = ze::work_budget().steps;
        const ze::Outcome plain = solve_json(c.key, c.inputs);
        const uint64_t plain_steps = ze::work_budget().steps - before;
        // Only a solve that ran to its end gives a step count from which the two limits below can
        // be taken.
        EXPECT_EQ(plain.outcome, "SOLVED");
        // One limit stops the solve a single step short of its full work, the other about halfway.
        // Both are taken from the plain solve and used again under the scope.
        const uint64_t limits[] = {plain_steps - 1, plain_steps / 2};
        std::vector<LimitedSolve> limited;
        // These limited solves are the reference and must run before the scope opens.
        for (const uint64_t limit : limits) limited.push_back(solve_json_with_work_limit(c.key, c.inputs, limit));

        // Opened inside the loop body, so it closes with each case and the next case's plain solve
        // runs without it.
        const ze::RuntimeListScope scope;
        const uint64_t start = ze::work_budget().steps;
        const ze::Outcome kept = solve_json(c.key, c.inputs);
        // Passing lists in the runtime's form must cost the same number of steps, or the same
        // limit would stop the two solves at different points.
        EXPECT_EQ(ze::work_budget().steps - start, plain_steps);
        EXPECT_EQ(ze::outcome_json_text(kept), ze::outcome_json_text(plain));
        for (size_t i = 0; i < std::size(limits); ++i) {
            const LimitedSolve limited_kept = solve_json_with_work_limit(c.key, c.inputs, limits[i]);
            EXPECT_EQ(ze::outcome_json_text(limited_kept.outcome), ze::outcome_json_text(limited[i].outcome))
                << limits[i];
            EXPECT_EQ(limited_kept.stderr_text, limited[i].stderr_text) << limits[i];
        }
    }
}

// The check sees every coerced input under its symbol, converted.
thread_local std::string seen_inputs;
// Looks up four fixed symbols in a fixed order, so the text does not depend on the dict's own
// order. A symbol that is not there reads "missing" instead of ending the test.
PyResult recording_check(const PyValue& inputs, const PyValue&) {
    seen_inputs.clear();
    for (const char* k : {"e", "n", "t", "v"}) {
        const PyResult v = item(inputs, k);
        seen_inputs += std::string(k) + "=" + (v.ok() ? ze::py_repr(v.value()) : "missing") + " ";
    }
    return PyValue::boolean(true);
}

TEST(FinishChecked, TheCheckReceivesTheConvertedInputs) {
    // One input of each kind. The edge without a weight becomes a pair and the edge with weight
    // 2.0 a triple; the integer stays an integer and the vector's entries stay floats.
    const CoercedInputs in = {
        {"n", CoercedInput::from_integer(30)},
        {"t", CoercedInput::from_text("hi")},
        {"v", CoercedInput::from_vector({1.0, 2.5})},
        {"e", CoercedInput::from_edges({{"a", "b", std::nullopt}, {"b", "c", 2.0}})},
    };
    // Called without dispatch, so the conversion seen by the check is that of finish_checked
    // itself. The empty dict is enough of a run result, since only the inputs matter here.
    const ProcedureResult r = finish_checked(dict_of({}), in, &recording_check);
    EXPECT_EQ(describe(r), "rows residual 0");
    EXPECT_EQ(seen_inputs, "e=[('a', 'b'), ('b', 'c', 2.0)] n=30 t='hi' v=[1.0, 2.5] ");
}

// A run that reports what it received, for dispatch's argument filling.
thread_local std::string received;
// Writes each argument's repr followed by a blank, in the order received, so one text shows both
// the values and the positions. The empty dict lets the finish succeed with no rows.
PyResult recording_run(std::span<const PyValue> args) {
    received.clear();
    for (const PyValue& a : args) received += ze::py_repr(a) + " ";
    return dict_of({});
}
PyResult always_true(const PyValue&, const PyValue&) { return PyValue::boolean(true); }

TEST(Dispatch, FillsAbsentOptionalInputsAndFixedArguments) {
    // A parameter with no Absent value is required, as "edges" is. The others name what the run
    // gets when the input is absent: False, 0 or None. The empty name marks an argument that is
    // always its fixed value.
    constexpr Param params[] = {
        {"edges"}, {"directed", Absent::False}, {"lower", Absent::Zero}, {"upper", Absent::None}, {"", Absent::False}};
    const ProcedureSpec spec{params, &recording_run, &always_true};
    const CoercedInput edges = CoercedInput::from_edges({{"a", "b", std::nullopt}});
    struct Row {
        CoercedInputs inputs;
        std::string expected;  // the run's arguments, or "none" when it did not run
    };
    // With only edges given, the run gets False, 0, None and the fixed False. With directed and
    // upper given, only their places change: True 0 9 False. Without edges the run must not start
    // at all.
    const Row rows[] = {
        {{{"edges", edges}}, "[('a', 'b')] False 0 None False "},
        {{{"edges", edges}, {"directed", CoercedInput::from_bool(true)}, {"upper", CoercedInput::from_integer(9)}},
         "[('a', 'b')] True 0 9 False "},
        // An input named like the fixed argument does not reach it.
        {{{"edges", edges}, {"", CoercedInput::from_bool(true)}}, "[('a', 'b')] False 0 None False "},
        {{{"directed", CoercedInput::from_bool(true)}}, "none"},
    };
    for (const Row& row : rows) {
        // Set before each dispatch, so a run that never starts leaves "none" and cannot pass on
        // the text of the row before.
        received = "none";
        const ProcedureResult r = dispatch(spec, row.inputs);
        EXPECT_EQ(received, row.expected);
        EXPECT_EQ(r.kind, row.expected == "none" ? ProcedureResult::Kind::None : ProcedureResult::Kind::Rows);
    }
}

// A run that empties the list it received and puts other edges in it, and
// a check that records the edges it receives.
PyResult spoiling_run(std::span<const PyValue> args) {
    // The argument is const, but its items are reached by reference, so the edit changes the very
    // list that dispatch handed over and not a copy of it.
    std::vector<PyValue>& items = args[0].as_list().items;
    items.assign(1, ze::py_tuple_from_vec({ze::py_str_from("x"), ze::py_str_from("y")}));
    return dict_of({});
}
thread_local std::string checked_edges;
// Reads both edge inputs through value(), so a request must give "edges" and "more".
PyResult edges_check(const PyValue& inputs, const PyValue&) {
    checked_edges = ze::py_repr(item(inputs, "edges").value()) + " " + ze::py_repr(item(inputs, "more").value());
    return PyValue::boolean(true);
}

// The edge lists are made once for the run and the check; what a run does
// to its list does not reach the check, which sees the edges as given.
TEST(Dispatch, TheCheckSeesTheEdgesAsGivenWhateverTheRunDid) {
    constexpr Param params[] = {{"edges"}, {"more"}};
    const ProcedureSpec spec{params, &spoiling_run, &edges_check};
    // The run overwrites only its first argument. If the check shared that list it would record
    // [('x', 'y')] instead of the two edges; "more" shows that a second edge input, with a weight,
    // arrives as well.
    const CoercedInputs in = {
        {"edges", CoercedInput::from_edges({{"a", "b", std::nullopt}, {"b", "a", std::nullopt}})},
        {"more", CoercedInput::from_edges({{"c", "d", 1.5}})},
    };
    checked_edges.clear();
    EXPECT_EQ(describe(dispatch(spec, in)), "rows residual 0");
    EXPECT_EQ(checked_edges, "[('a', 'b'), ('b', 'a')] [('c', 'd', 1.5)]");
}

// A run whose outputs take the shape asked for, and a check that records
// what it receives, then keeps or alters the dicts as asked.
enum class CheckDoes { Nothing, Keeps, AddsKeys, ChangesValues };
// These switches steer shaped_run and altering_check, whose signatures leave no room for options.
// The test sets them before each dispatch.
thread_local int shape = 0;
thread_local CheckDoes check_does = CheckDoes::Nothing;
thread_local std::string seen_dicts;
thread_local PyValue kept_inputs, kept_outputs;
// Shapes 0 and 1 have the same two names in opposite order, and shape 2 drops one. A dict carried
// over from an earlier request would therefore show a wrong order or a key too many.
PyResult shaped_run(std::span<const PyValue> args) {
    const PyValue& n = args[0];
    if (shape == 0) return outputs_dict({{"a", n}, {"b", PyValue::small_int(0)}});
    if (shape == 1) return outputs_dict({{"b", n}, {"a", PyValue::small_int(1)}});
    return outputs_dict({{"a", n}});
}
PyResult altering_check(const PyValue& inputs, const PyValue& outputs) {
    // Recorded before anything is altered, so the text shows the dicts as they arrived. It is
    // appended, so a check that ran twice would show up too.
    seen_dicts += ze::py_repr(inputs) + " " + ze::py_repr(outputs) + "; ";
    switch (check_does) {
        case CheckDoes::Nothing: break;
        // Holds on to both dicts beyond the request, so later requests must not write into them.
        case CheckDoes::Keeps:
            kept_inputs = inputs;
            kept_outputs = outputs;
            break;
        // The added key must show neither in this request's rows nor in the next request's dicts.
        case CheckDoes::AddsKeys:
            inputs.as_dict().set(ze::py_str_from("z"), PyValue::small_int(7));
            outputs.as_dict().set(ze::py_str_from("z"), PyValue::small_int(7));
            break;
        // Overwrites the first value and leaves its key, a change that the dict's size and names
        // would not reveal.
        case CheckDoes::ChangesValues:
            inputs.as_dict().set_value_at(0, PyValue::small_int(-1));
            outputs.as_dict().set_value_at(0, PyValue::small_int(-1));
            break;
    }
    return PyValue::boolean(true);
}

// Successive requests on one thread: each check sees exactly its inputs and
// its run's outputs, and each result has its own rows, whatever an earlier
// check did with its dicts; a dict a check kept stays as it was.
TEST(Dispatch, EachRequestHasItsOwnDicts) {
    constexpr Param params[] = {{"n"}};
    const ProcedureSpec spec{params, &shaped_run, &altering_check};
    struct Row {
        int shape;
        CheckDoes does;
        int64_t n;
        const char* m;  // a second input, or null
        std::string expected;
        std::string seen;
    };
    // The order of the rows matters. Each row that keeps or alters its dicts is followed by one of
    // the same shape that does nothing, where a leftover would show: after n = 7 adds "z", n = 8
    // must see {'n': 8} and {'a': 8} alone.
    const Row rows[] = {
        {0, CheckDoes::Nothing, 1, nullptr, "rows a=1 b=0 residual 0", "{'n': 1} {'a': 1, 'b': 0}; "},
        {0, CheckDoes::Nothing, 2, nullptr, "rows a=2 b=0 residual 0", "{'n': 2} {'a': 2, 'b': 0}; "},
        {1, CheckDoes::Nothing, 3, nullptr, "rows b=3 a=1 residual 0", "{'n': 3} {'b': 3, 'a': 1}; "},
        {2, CheckDoes::Nothing, 4, "x", "rows a=4 residual 0", "{'m': 'x', 'n': 4} {'a': 4}; "},
        {2, CheckDoes::Keeps, 5, "y", "rows a=5 residual 0", "{'m': 'y', 'n': 5} {'a': 5}; "},
        {2, CheckDoes::Nothing, 6, "w", "rows a=6 residual 0", "{'m': 'w', 'n': 6} {'a': 6}; "},
        {2, CheckDoes::AddsKeys, 7, nullptr, "rows a=7 residual 0", "{'n': 7} {'a': 7}; "},
        {2, CheckDoes::Nothing, 8, nullptr, "rows a=8 residual 0", "{'n': 8} {'a': 8}; "},
        {2, CheckDoes::ChangesValues, 9, nullptr, "rows a=9 residual 0", "{'n': 9} {'a': 9}; "},
        {2, CheckDoes::Nothing, 10, nullptr, "rows a=10 residual 0", "{'n': 10} {'a': 10}; "},
        {0, CheckDoes::Nothing, 11, nullptr, "rows a=11 b=0 residual 0", "{'n': 11} {'a': 11, 'b': 0}; "},
    };
    for (const Row& row : rows) {
        shape = row.shape;
        check_does = row.does;
        seen_dicts.clear();
        CoercedInputs in = {{"n", CoercedInput::from_integer(row.n)}};
        // Put in after "n", yet the expected text has 'm' first: the check sees the inputs in the
        // order of their symbols, not of insertion.
        if (row.m != nullptr) in.insert_or_assign("m", CoercedInput::from_text(row.m));
        EXPECT_EQ(describe(dispatch(spec, in)), row.expected) << row.n;
        EXPECT_EQ(seen_dicts, row.seen) << row.n;
    }
    // Six more requests ran after the one with n = 5, and the dicts kept from it still read as
    // they did then.
    EXPECT_EQ(ze::py_repr(kept_inputs), "{'m': 'y', 'n': 5}");
    EXPECT_EQ(ze::py_repr(kept_outputs), "{'a': 5}");
    // The variables belong to the thread and outlive the test, so the dicts are let go here.
    kept_inputs = PyValue();
    kept_outputs = PyValue();
}

// The names' texts: the same text for the same name, however many names
// this thread has made.
TEST(NameText, EachNameItsOwnText) {
    // The second round asks for the same names again, after thousands of others, so a text found
    // again is tested as well as a text newly made.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 5000; ++i) {
            // 10007 is prime, so the 5000 values of i give 5000 different names in scattered
            // order: 1 gives name7919 and 2 gives name5831.
            const std::string name = "name" + std::to_string(i * 7919 % 10007);
            const PyValue text = name_text(name);
            ASSERT_TRUE(text.is_str());
            ASSERT_EQ(text.str_view(), name);
        }
    }
    EXPECT_EQ(name_text("").str_view(), "");
    // The two names differ only after a zero byte. Their lengths are given because a name cut at
    // that byte would make both "a".
    EXPECT_EQ(name_text(std::string_view("a\0b", 3)).str_view(), std::string_view("a\0b", 3));
    EXPECT_EQ(name_text(std::string_view("a\0c", 3)).str_view(), std::string_view("a\0c", 3));
}

TEST(RunProcedure, OnlyExactKeysReachAProcedure) {
    const CoercedInputs n30 = {{"n", CoercedInput::from_integer(30)}};
    // 30 = 2 * 3 * 5 has three different prime factors, so mu is -1 and the number is squarefree.
    // This shows that the inputs are good before the keys below are refused.
    EXPECT_EQ(describe(run_procedure("mobius", n30)), "rows mu=-1 squarefree=true residual 0");
    // The switch is on so that the empty stderr at the end means something: an unknown key or a
    // missing input is silent even under ZE_DEBUG.
    DebugSwitch sw(true);
    testing::internal::CaptureStderr();
    for (const char* key : {"Mobius", "mobius ", " mobius", "mobiu", "mobius2", "", "MOBIUS", "graphical"})
        EXPECT_EQ(describe(run_procedure(key, n30)), "none") << '"' << key << '"';
    EXPECT_EQ(describe(run_procedure("mobius", {})), "none");                                      // n missing
    EXPECT_EQ(describe(run_procedure("mobius", {{"m", CoercedInput::from_integer(30)}})), "none");  // wrong name
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(RunProcedure, RegistryKeysAreSortedAndUnique) {
    const auto keys = procedure_keys();
    // Without this, an empty registry would pass both loops below untested.
    ASSERT_FALSE(keys.empty());
    // Strictly less covers both claims at once: a key out of order fails, and so does a key equal
    // to the one before it.
    for (std::size_t i = 1; i < keys.size(); ++i) EXPECT_LT(keys[i - 1], keys[i]) << keys[i];
    for (const std::string_view k : keys) EXPECT_NE(find_procedure_spec(k), nullptr) << k;
}

TEST(Diagnostics, ResidualsPrintInPlainShortestDecimal) {
    const struct {
        double x;
        const char* text;
    } rows[] = {
        {1.0, "1"},           {0.5, "0.5"},         {1e-6, "0.000001"}, {-2.25, "-2.25"},
        {1e21, "1000000000000000000000"},           {0.1, "0.1"},       {std::nan(""), "NaN"},
        {INFINITY, "inf"},    {-INFINITY, "-inf"},  {0.0, "0"},         {5e-324, nullptr},
    };
    for (const auto& row : rows) {
        const std::string s = plain_decimal(row.x);
        // No text is written out for 5e-324, the smallest positive double, whose plain form has
        // over three hundred zeros. It is still tested for having no exponent and for reading
        // back.
        if (row.text != nullptr) {
            EXPECT_EQ(s, row.text) << row.x;
        }
        EXPECT_EQ(s.find('e'), std::string::npos) << row.x;
        // Every finite text must read back as exactly the same double, so dropping a needed digit
        // would fail. NaN has to stay out because it is not equal even to itself.
        if (std::isfinite(row.x)) {
            EXPECT_EQ(std::strtod(s.c_str(), nullptr), row.x) << s;
        }
    }
}

}  // namespace
}  // namespace dm
