/*
 * Runs the input validators over tables of rows and compares the text typed_outcome makes of each
 * result with an expected one, such as "int 7". Single numbers come first, then lists of them,
 * then a constant that is built on a thread's first read. The work budget behind ze::work_budget()
 * is shared by the tests, so they measure differences in its step count or put a saved copy back.
 * The build counters are never reset and are compared with absolute numbers.
 */
#include "helpers/validate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "runtime/pyfmt.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::BigInt;
using ze::PyResult;
using ze::PyValue;

PyValue text(const char* s) { return ze::py_str_from(s); }
PyValue none() { return PyValue::none(); }

// Three questions are settled in order: is the value a whole number, is it at least lower, is its
// magnitude at most upper. The first to fail gives the message, so 7 with lower 8 and upper -1
// reports "at least 8" although both bounds refuse it. None leaves that side open.
TEST(RequireInteger, ConvertsAndBoundsInputs) {
    const PyValue limit = PyValue(kInputLimit);
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        PyValue value;
        PyValue lower;
        PyValue upper;
        // Type name and printed value for a success, error kind and message for a refusal; "int 7"
        // for the input 7.0 also pins that the float came back as an integer.
        std::string expected;
    };
    // The upper bound ignores the sign: -10^15 passes the limit and -10^15 - 1 does not, while an
    // upper bound of -1 refuses even 7. INT64_MIN has rows of its own because its magnitude, 2^63,
    // does not fit int64_t, so a plain negation would overflow. Booleans are refused even where
    // the bounds would admit them as 0 or 1.
    const Row rows[] = {
        {PyValue(true), none(), none(), "Value: n must be a whole number"},
        {PyValue(false), PyValue(0), none(), "Value: n must be a whole number"},
        {PyValue(7.0), PyValue(1), limit, "int 7"},
        {PyValue(-7.0), none(), limit, "int -7"},
        {PyValue(7.5), none(), none(), "Value: n must be a whole number"},
        {PyValue(inf), none(), none(), "Value: n must be a whole number"},
        {PyValue(-inf), none(), none(), "Value: n must be a whole number"},
        {PyValue(std::nan("")), none(), none(), "Value: n must be a whole number"},
        // An integral float beyond 2^64 is exact, then judged by the bounds.
        {PyValue(1e20), none(), none(), "int 100000000000000000000"},
        {PyValue(1e20), none(), limit, "Value: n must be at most 1000000000000000 in size"},
        {text(" 42 "), PyValue(1), limit, "int 42"},
        {text("\t-17\n"), none(), none(), "int -17"},
        {text("4 2"), none(), none(), "Value: n must be a whole number"},
        {text("4.0"), none(), none(), "Value: n must be a whole number"},
        {text("abc"), none(), none(), "Value: n must be a whole number"},
        {text(""), none(), none(), "Value: n must be a whole number"},
        {text("+7"), PyValue(1), limit, "int 7"},
        {text("-0"), none(), limit, "int 0"},
        {text("0012"), PyValue(1), limit, "int 12"},
        {text("1_000"), PyValue(1), limit, "int 1000"},
        {text("--5"), none(), none(), "Value: n must be a whole number"},
        {text("+"), none(), none(), "Value: n must be a whole number"},
        {text(" 1000000000000001 "), PyValue(1), limit, "Value: n must be at most 1000000000000000 in size"},
        {text("-999999999999999999"), none(), limit, "Value: n must be at most 1000000000000000 in size"},
        {text("12345678901234567890"), none(), none(), "int 12345678901234567890"},
        {text("7"), PyValue(8), PyValue(-1), "Value: n must be at least 8"},
        {text("7"), none(), PyValue(-1), "Value: n must be at most -1 in size"},
        {ze::py_fraction_from(ze::make_rational(BigInt(6), BigInt(3))), none(), none(), "int 2"},
        {ze::py_fraction_from(ze::make_rational(BigInt(1), BigInt(2))), none(), none(), "Value: n must be a whole number"},
        {none(), none(), none(), "Value: n must be a whole number"},
        {ze::py_list_from_vec({PyValue(1)}), none(), none(), "Value: n must be a whole number"},
        // Bounds: equal passes; the upper bound limits the magnitude.
        {PyValue(1), PyValue(1), limit, "int 1"},
        {PyValue(0), PyValue(1), limit, "Value: n must be at least 1"},
        {PyValue(kInputLimit), PyValue(1), limit, "int 1000000000000000"},
        {PyValue(kInputLimit + 1), PyValue(1), limit, "Value: n must be at most 1000000000000000 in size"},
        {PyValue(-kInputLimit), none(), limit, "int -1000000000000000"},
        {PyValue(-kInputLimit - 1), none(), limit, "Value: n must be at most 1000000000000000 in size"},
        // Below lower and too large in magnitude: the lower bound speaks first.
        {PyValue(-kInputLimit - 1), PyValue(0), limit, "Value: n must be at least 0"},
        {big("-100000000000000000000000"), PyValue(-5), none(), "Value: n must be at least -5"},
        {big("100000000000000000000000"), none(), none(), "int 100000000000000000000000"},
        {big("100000000000000000000000"), none(), big("99999999999999999999999"),
         "Value: n must be at most 99999999999999999999999 in size"},
        // Machine integers at the ends of their range, and negative bounds.
        {PyValue(INT64_MIN), none(), limit, "Value: n must be at most 1000000000000000 in size"},
        {PyValue(INT64_MIN), PyValue(INT64_MIN), none(), "int -9223372036854775808"},
        {PyValue(INT64_MAX), none(), PyValue(INT64_MAX), "int 9223372036854775807"},
        {PyValue(7), none(), PyValue(-1), "Value: n must be at most -1 in size"},
        {PyValue(-3), PyValue(-5), PyValue(3), "int -3"},
        {PyValue(-6), PyValue(-5), PyValue(3), "Value: n must be at least -5"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(typed_outcome(require_integer(row.value, "n", row.lower, row.upper)), row.expected)
            << "value " << ze::py_repr(row.value);
        // The name as a runtime text reads the same.
        EXPECT_EQ(typed_outcome(require_integer(row.value, text("n"), row.lower, row.upper)), row.expected)
            << "value " << ze::py_repr(row.value);
    }
}

// The text is nothing but digits and still refused, in line with Python's int(), which by default
// reads no decimal text of more than 4300 digits.
TEST(RequireInteger, TextOfMoreDigitsThanIntReadsIsNotWhole) {
    const PyValue digits = ze::py_str_take(std::string(5000, '7'));
    EXPECT_EQ(typed_outcome(require_integer(digits, "k", none(), none())), "Value: k must be a whole number");
}

// A refusal by the work budget must come back as itself, not as a message about n. The lower bound
// is what makes the call take a step: with neither bound, 5 is accepted at no cost and the limit
// is not met.
TEST(RequireInteger, WorkLimitOfTheBoundTestPassesThrough) {
    ze::WorkBudget& budget = ze::work_budget();
    const ze::WorkBudget saved = budget;
    budget.limit = budget.steps;  // the next step is refused
    const PyResult r = require_integer(PyValue(5), "n", PyValue(1), none());
    // Restored before the check, because budget refers to the shared object and a limit left at
    // the current count would refuse the next step of whatever runs later.
    budget = saved;
    EXPECT_EQ(typed_outcome(r), "Unsupported: work limit");
}

// One step for each bound compared, none for a bound left out; a refusal by
// the lower bound stops before the upper one.
TEST(RequireInteger, ChargesOneStepPerBoundCompared) {
    const PyValue limit = PyValue(kInputLimit);
    struct Row {
        PyValue value;
        PyValue lower;
        PyValue upper;
        uint64_t steps;
    };
    // Reading the value is free: " 5 " costs 2 like the integer 5, and so does an integer too
    // large for 64 bits. The value 0 with lower 1 costs 1, as the refusal ends the call before
    // limit is compared.
    const Row rows[] = {
        {PyValue(5), PyValue(1), limit, 2},          {PyValue(5), none(), limit, 1},
        {PyValue(5), PyValue(1), none(), 1},         {PyValue(5), none(), none(), 0},
        {PyValue(0), PyValue(1), limit, 1},          {text(" 5 "), PyValue(1), limit, 2},
        {big("100000000000000000000"), PyValue(1), limit, 2},
        {PyValue(-kInputLimit - 1), none(), limit, 1},
    };
    for (const Row& row : rows) {
        // The counter runs on from earlier calls, so a call's cost is the difference across it.
        const uint64_t before = ze::work_budget().steps;
        (void)require_integer(row.value, "n", row.lower, row.upper);
        EXPECT_EQ(ze::work_budget().steps - before, row.steps) << "value " << ze::py_repr(row.value);
        const uint64_t before_named = ze::work_budget().steps;
        (void)require_integer(row.value, text("n"), row.lower, row.upper);
        EXPECT_EQ(ze::work_budget().steps - before_named, row.steps) << "value " << ze::py_repr(row.value);
    }
}

// In Python True is an int, but here a boolean does not count as one, nor does a whole float or a
// text of digits. The last row is 2^70, so the answer must not depend on fitting in 64 bits.
TEST(IsPlainInt, OnlyIntegerKinds) {
    struct Row {
        PyValue x;
        bool expected;
    };
    const Row rows[] = {
        {PyValue(true), false}, {PyValue(3.0), false}, {text("3"), false},
        {PyValue(3), true},     {big("1180591620717411303424"), true},
    };
    for (const Row& row : rows) EXPECT_EQ(is_plain_int(row.x), row.expected) << ze::py_repr(row.x);
}

// The call below fixes the entry bounds at 1 and 10^15, so an entry that reads as 0, like the -0
// among the signs, is refused by the lower bound and not by the grammar.
TEST(RequireIntegerList, ReadsTextsAndIterables) {
    const PyValue limit = PyValue(kInputLimit);
    struct Row {
        PyValue value;
        int64_t min_count;
        PyValue max_count;
        std::string expected;
    };
    // What a space means depends on the other separators. In "2 520; 3 150" the semicolon splits
    // and the spaces group digits, giving 2520 and 3150; in "2 520 3 150" the space is the
    // separator and four entries come out. "1,000,500" fits both readings and is refused. An extra
    // closing bracket at the very end is tolerated, one between digits is not. 0x1p63 is INT64_MAX
    // + 1, so casting it to int64_t before the bound test would be undefined.
    const Row rows[] = {
        {text("[12, 18]"), 2, PyValue(20), "list [12, 18]"},
        {ze::py_list_from_vec({PyValue(12.0), PyValue(18.0)}), 2, PyValue(20), "list [12, 18]"},
        {text("[3, 5, 7]"), 0, none(), "list [3, 5, 7]"},
        {text("3 5 7"), 0, none(), "list [3, 5, 7]"},
        {text("3;;5 ;7"), 0, none(), "list [3, 5, 7]"},
        // One list grammar: digit groups inside an entry, one separator.
        {text("2 520; 3 150"), 0, none(), "list [2520, 3150]"},
        {text("1,500\n2,500"), 0, none(), "list [1500, 2500]"},
        {text("[3, 5; 7]"), 0, none(),
         "Value: numbers: cannot read the entry '3, 5': the list mixes separators; write the entries with one "
         "separator, e.g. '2520, 3150'"},
        {text("2 520 3 150"), 0, none(), "list [2, 520, 3, 150]"},
        {text("1,000,500"), 0, none(),
         "Value: numbers: cannot tell whether '1,000,500' is one number or a list; write a number as '2520' and a list "
         "as '2520, 3150'"},
        {text("[[ 4\t\n5 ]]"), 0, none(), "list [4, 5]"},
        {ze::py_tuple_from_vec({PyValue(1), text(" 2 ")}), 0, none(), "list [1, 2]"},
        {text(""), 2, PyValue(20), "Value: numbers: needs at least 2 entries, got 0"},
        {text("[]"), 0, none(), "list []"},
        {text("[]"), 1, none(), "Value: numbers: needs at least 1 entry, got 0"},
        {text("1, 2"), 1, PyValue(1), "Value: numbers: allows at most 1 entry, got 2"},
        // A bad entry is reported before the count.
        {text("1, x"), 3, none(), "Value: each number must be a whole number"},
        {text("1, 0"), 1, none(), "Value: each number must be at least 1"},
        {text("1, 2, 3"), 1, PyValue(2), "Value: numbers: allows at most 2 entries, got 3"},
        {text("1 2 3 4 5 6 7 8 9 10 11 12"), 2, none(), "list [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]"},
        {PyValue(5), 0, none(), "Type: object is not iterable"},
        {text("1\v2\f3\r4"), 0, none(), "list [1, 2, 3, 4]"},
        {text("1 [2"), 0, none(),
         "Value: numbers: cannot read the entry '[2': brackets only enclose the whole list, as in '[12, 18, 30]'"},
        {text("[1]]2"), 0, none(),
         "Value: numbers: cannot read the entry '1]]2': brackets only enclose the whole list, as in '[12, 18, 30]'"},
        {text("\u00e9, 1"), 0, none(), "Value: each number must be a whole number"},
        {text("1,\u00a02"), 0, none(), "list [1, 2]"},
        // Signs, leading zeros, brackets at the ends, and entries int() reads
        // beyond plain digits.
        {text(" [+5, -0, 007] "), 0, none(), "Value: each number must be at least 1"},
        {text("[+5; 01 ;007]]"), 0, none(), "list [5, 1, 7]"},
        {text("1_000, 2"), 0, none(), "list [1000, 2]"},
        {text("--1"), 0, none(), "Value: each number must be a whole number"},
        {text("1-2"), 0, none(), "Value: each number must be a whole number"},
        {text("+"), 0, none(), "Value: each number must be a whole number"},
        {text("999999999999999999"), 0, none(), "Value: each number must be at most 10¹⁵"},
        {text("1000000000000000000000"), 0, none(), "Value: each number must be at most 10¹⁵"},
        {text("1000000000000000, 1"), 0, none(), "list [1000000000000000, 1]"},
        // Lists of floats: whole ones are their integers, others refused.
        {ze::py_list_from_vec({PyValue(3.0), PyValue(1e15)}), 0, none(), "list [3, 1000000000000000]"},
        {ze::py_list_from_vec({PyValue(3.0), PyValue(-0.0)}), 0, none(), "Value: each number must be at least 1"},
        {ze::py_list_from_vec({PyValue(2.5)}), 0, none(), "Value: each number must be a whole number"},
        {ze::py_list_from_vec({PyValue(std::nan(""))}), 0, none(), "Value: each number must be a whole number"},
        {ze::py_list_from_vec({PyValue(HUGE_VAL)}), 0, none(), "Value: each number must be a whole number"},
        {ze::py_list_from_vec({PyValue(0x1p63)}), 0, none(), "Value: each number must be at most 10¹⁵"},
        {ze::py_list_from_vec({PyValue(1e300)}), 0, none(), "Value: each number must be at most 10¹⁵"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(typed_outcome(require_integer_list(row.value, "numbers", PyValue(1), limit, PyValue(row.min_count),
                                                     row.max_count)),
                  row.expected)
            << "value " << ze::py_repr(row.value);
    }
}

// A text of plain integers is read without the runtime's splitter; its
// steps are those of the same entries given as a list.
TEST(RequireIntegerList, ChargesATextAsTheSameList) {
    const PyValue limit = PyValue(kInputLimit);
    // Steps charged for one call that allows 2 to 5 entries; the result is dropped, so refused
    // inputs can be measured too.
    const auto steps_of = [&](const PyValue& value) {
        const uint64_t before = ze::work_budget().steps;
        (void)require_integer_list(value, "xs", PyValue(1), limit, PyValue(2), PyValue(5));
        return ze::work_budget().steps - before;
    };
    EXPECT_EQ(steps_of(text("3, 4, 5")), steps_of(ze::py_list_from_vec({PyValue(3), PyValue(4), PyValue(5)})));
    // The 0 fails the lower bound, so both routes must also agree on the work done up to a
    // refusal.
    EXPECT_EQ(steps_of(text("3, 0, 5")), steps_of(ze::py_list_from_vec({PyValue(3), PyValue(0), PyValue(5)})));
    EXPECT_EQ(steps_of(ze::py_list_from_vec({PyValue(3.0), PyValue(4.0), PyValue(5.0)})),
              steps_of(ze::py_list_from_vec({PyValue(3), PyValue(4), PyValue(5)})));
    // Six entries exceed the maximum of 5, so this pair compares calls that end in a refusal by
    // count.
    EXPECT_EQ(steps_of(text("1 2 3 4 5 6")), steps_of(ze::py_list_from_vec({PyValue(1), PyValue(2), PyValue(3),
                                                                             PyValue(4), PyValue(5), PyValue(6)})));
}

// The result has to be a new list: converting in place would leave [2, 3] in the caller's list
// instead of the float and the text.
TEST(RequireIntegerList, LeavesTheInputList) {
    const PyValue input = ze::py_list_from_vec({PyValue(2.0), text("3")});
    const PyResult r = require_integer_list(input, "xs", none(), none(), PyValue(0), none());
    EXPECT_EQ(typed_outcome(r), "list [2, 3]");
    EXPECT_EQ(ze::py_repr(input), "[2.0, '3']");
}

TEST(InputLimit, IsTenToTheFifteen) { EXPECT_EQ(typed_outcome(input_limit()), "int 1000000000000000"); }

// A constant whose initialiser counts its runs over all threads.
std::atomic<int> counted_builds{0};
PyResult build_counted() {
    ++counted_builds;
    return ze::py_tuple_from_vec({PyValue(1), PyValue(2)});
}
inline constexpr ModuleConstant<&build_counted> COUNTED{};

std::atomic<int> failing_builds{0};
// Counts the run before failing, so a retry would show as 2.
PyResult build_failing() {
    ++failing_builds;
    return ze::value_error("no table");
}
inline constexpr ModuleConstant<&build_failing> FAILING{};

// The exact counts hold as long as no other thread has read COUNTED before this test.
TEST(ModuleConstant, BuildsOncePerThreadAndSharesThePayload) {
    const PyResult first = COUNTED.read();
    const PyResult second = COUNTED.read();
    EXPECT_EQ(counted_builds.load(), 1);
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(first.value().payload(), second.value().payload());  // one tuple, two references

    // Two reads on the new thread raise the count by one, from 1 to 2: the first builds, the
    // second finds what it built. Joining first makes sure both are done before the count is
    // checked.
    std::thread other([] { (void)COUNTED.read(); (void)COUNTED.read(); });
    other.join();
    EXPECT_EQ(counted_builds.load(), 2);  // the new thread built its own
}

// A failure is stored like a value: the second read gives the same message while the count stays
// 1. A builder that fails once therefore keeps failing for later reads on that thread.
TEST(ModuleConstant, KeepsAFailureAndDoesNotRebuild) {
    EXPECT_EQ(typed_outcome(FAILING.read()), "Value: no table");
    EXPECT_EQ(typed_outcome(FAILING.read()), "Value: no table");
    EXPECT_EQ(failing_builds.load(), 1);
}

}  // namespace
}  // namespace dm
