// The two pigeonhole capabilities: the worked examples, exact answers past
// 64 bits at the input limits, the refusals in input order, and the checks
// that needed is the least guarantee and guaranteed the largest load.
#include <gtest/gtest.h>

#include <string>

#include "combinatorics_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Reaches the two procedures in three ways: hook takes typed inputs and yields rows with a
// residual, solved takes JSON text and yields the whole outcome as text, and judged scores outputs
// that the test supplies. The value tests compare decimal text, so a result wider than 64 bits is
// compared digit by digit. The last test turns to wrong outputs, which must score 1 where a right
// one scores 0. The tests share no state but this constant, the largest at_least and items
// accepted: one more is refused.
constexpr int64_t kLimit = 1000000000000000;

// The expected values follow boxes * (at_least - 1) + 1: each box can hold at_least - 1 items
// without reaching the goal, and one more item forces it. For 4 boxes and 3 items that is 4 * 2 +
// 1 = 9.
TEST(Pigeonhole, ObjectsNeededForAGuarantee) {
    const struct {
        int64_t boxes, at_least;
        // Kept as text because the last row has 30 digits, far more than int64_t can hold.
        const char* needed;
    } rows[] = {
        {4, 3, "9"},
        {4, 5, "17"},
        {123, 1, "1"},
        {1, 77, "77"},
        {kLimit, kLimit, "999999999999999000000000000001"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("pigeonhole_needed", {{"boxes", row.boxes}, {"at_least", row.at_least}});
        EXPECT_EQ(rows_text(r), std::string("needed=") + row.needed);
        EXPECT_EQ(r.rows.residual, 0.0) << row.needed;
    }
    // Repeats the largest case from JSON text, so the 30 digits must also survive reading the
    // inputs and writing the outcome.
    EXPECT_EQ(solved("pigeonhole_needed", R"({"boxes": 1000000000000000, "at_least": 1000000000000000})"),
              "SOLVED needed=999999999999999000000000000001");
}

// The expected load is items / boxes rounded up. The rows 28 and 29 over 7 sit on both sides of a
// step: 28 / 7 is exactly 4, while one more item forces a load of 5.
TEST(Pigeonhole, GuaranteedLoad) {
    const struct {
        int64_t items, boxes;
        const char* guaranteed;
    } rows[] = {
        {25, 7, "4"}, {100, 9, "12"}, {28, 7, "4"}, {29, 7, "5"}, {9, 9, "1"}, {1, kLimit, "1"}, {kLimit, 1, "1000000000000000"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("pigeonhole_max", {{"items", row.items}, {"boxes", row.boxes}});
        EXPECT_EQ(rows_text(r), std::string("guaranteed=") + row.guaranteed);
        EXPECT_EQ(r.rows.residual, 0.0) << row.guaranteed;
    }
}

TEST(Pigeonhole, RefusesTheFirstInvalidInput) {
    EXPECT_EQ(rows_text(hook("pigeonhole_needed", {{"boxes", 0}, {"at_least", 3}})), "error: boxes must be at least 1");
    // Both inputs are invalid here, and the message must name boxes, the first one.
    EXPECT_EQ(rows_text(hook("pigeonhole_needed", {{"boxes", 0}, {"at_least", 0}})), "error: boxes must be at least 1");
    EXPECT_EQ(rows_text(hook("pigeonhole_needed", {{"boxes", 2}, {"at_least", kLimit + 1}})),
              "error: at_least must be at most 1000000000000000 in size");
    // Again both are invalid, but by different rules: items is too large and boxes too small. The
    // order of the inputs decides, not the kind of refusal.
    EXPECT_EQ(rows_text(hook("pigeonhole_max", {{"items", kLimit + 1}, {"boxes", 0}})),
              "error: items must be at most 1000000000000000 in size");
    EXPECT_EQ(rows_text(hook("pigeonhole_max", {{"items", 5}, {"boxes", 0}})), "error: boxes must be at least 1");
    // The same refusal through the full solve is worded differently: it carries a status, the
    // input's name and the value received.
    EXPECT_EQ(solved("pigeonhole_max", R"({"items": 5, "boxes": 0})"), "INVALID_INPUT: boxes: must be at least 1, got 0.");
}

TEST(Pigeonhole, ChecksJudgeOutputs) {
    const PyValue socks = outputs_dict({{"boxes", i(4)}, {"at_least", i(3)}});
    const PyValue pigeons = outputs_dict({{"items", i(25)}, {"boxes", i(7)}});
    const PyValue limits = outputs_dict({{"boxes", i(1000000000000000)}, {"at_least", i(1000000000000000)}});
    // The closest pair below the limit: 10^15 items in 10^15 - 1 boxes leave one item over, so the
    // load is 2. A quotient rounded down would give 1, which a row below expects to be rejected.
    const PyValue spread = outputs_dict({{"items", i(1000000000000000)}, {"boxes", i(999999999999999)}});
    // Builds an integer from its digits, for outputs that no 64-bit literal can spell.
    const auto big = [](const char* digits) { return ze::py_int_from_big(ze::BigInt(digits)); };
    // Each row pairs inputs with one proposed output. The type counts as well as the value: 9.0
    // and True must fail where the ints 9 and 1 pass.
    const struct {
        const char* what;
        const char* key;
        PyValue inputs, outputs;
        double residual;
    } rows[] = {
        {"needed right", "pigeonhole_needed", socks, outputs_dict({{"needed", i(9)}}), 0.0},
        {"needed one short", "pigeonhole_needed", socks, outputs_dict({{"needed", i(8)}}), 1.0},
        {"needed one more than least", "pigeonhole_needed", socks, outputs_dict({{"needed", i(10)}}), 1.0},
        {"needed as a float", "pigeonhole_needed", socks, outputs_dict({{"needed", PyValue(9.0)}}), 1.0},
        {"needed as True, at_least 1", "pigeonhole_needed", outputs_dict({{"boxes", i(4)}, {"at_least", i(1)}}),
         outputs_dict({{"needed", PyValue::boolean(true)}}), 1.0},
        {"needed as the int 1, at_least 1", "pigeonhole_needed", outputs_dict({{"boxes", i(4)}, {"at_least", i(1)}}),
         outputs_dict({{"needed", i(1)}}), 0.0},
        {"guaranteed right", "pigeonhole_max", pigeons, outputs_dict({{"guaranteed", i(4)}}), 0.0},
        {"guaranteed as the floor", "pigeonhole_max", pigeons, outputs_dict({{"guaranteed", i(3)}}), 1.0},
        {"guaranteed one too many", "pigeonhole_max", pigeons, outputs_dict({{"guaranteed", i(5)}}), 1.0},
        {"guaranteed as a float", "pigeonhole_max", pigeons, outputs_dict({{"guaranteed", PyValue(4.0)}}), 1.0},
        {"guaranteed flipped sign", "pigeonhole_max", pigeons, outputs_dict({{"guaranteed", i(-4)}}), 1.0},
        // Products past 2^64, and outputs too large for 128 bits.
        {"needed at the input limit", "pigeonhole_needed", limits, outputs_dict({{"needed", big("999999999999999000000000000001")}}), 0.0},
        {"needed at the limit, one short", "pigeonhole_needed", limits, outputs_dict({{"needed", big("999999999999999000000000000000")}}), 1.0},
        {"needed at the limit, one more", "pigeonhole_needed", limits, outputs_dict({{"needed", big("999999999999999000000000000002")}}), 1.0},
        {"needed negative", "pigeonhole_needed", limits, outputs_dict({{"needed", big("-999999999999999000000000000001")}}), 1.0},
        {"needed past 2^128", "pigeonhole_needed", limits, outputs_dict({{"needed", big("1000000000000000000000000000000000000000")}}), 1.0},
        {"guaranteed at the limit", "pigeonhole_max", spread, outputs_dict({{"guaranteed", i(2)}}), 0.0},
        {"guaranteed at the limit, one less", "pigeonhole_max", spread, outputs_dict({{"guaranteed", i(1)}}), 1.0},
        {"guaranteed past 2^64", "pigeonhole_max", spread, outputs_dict({{"guaranteed", big("100000000000000000000")}}), 1.0},
        {"guaranteed past 2^128", "pigeonhole_max", spread, outputs_dict({{"guaranteed", big("-1000000000000000000000000000000000000000")}}), 1.0},
    };
    // The residual is compared exactly, and the row's label is printed on failure since the loop
    // gives no other hint of which case broke.
    for (const auto& row : rows) EXPECT_EQ(judged(row.key, row.inputs, row.outputs), row.residual) << row.what;
}

}  // namespace
}  // namespace dm
