// Necklaces and bracelets: both keys compute both counts, each with its own
// count first; the edge table, every pair of bead and colour counts through
// the shared check, the refusals, and a check that tells the two counts
// apart and catches a count off by one.
#include <gtest/gtest.h>

#include <string>

#include "combinatorics_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Both keys take the same two inputs, so the tests can run one pair under either key and compare
// the results directly.
ze::ProcedureResult ring(std::string_view key, int64_t beads, int64_t colours) {
    return hook(key, {{"beads", beads}, {"colours", colours}});
}

// The row for 6 beads in 2 colours can be checked by averaging the colourings each symmetry leaves
// fixed. The six rotations fix 64 + 2 + 4 + 8 + 4 + 2 = 84, and 84 / 6 = 14 necklaces. The six
// reflections add 3 · 8 + 3 · 16 = 72, and (84 + 72) / 12 = 13 bracelets.
TEST(Necklaces, CountsUnderRotationAndReflection) {
    const struct {
        int64_t beads, colours;
        const char* necklaces;
        const char* bracelets;
    } rows[] = {
        {6, 2, "14", "13"},
        {4, 3, "24", "21"},
        {5, 3, "51", "39"},
        {7, 2, "20", "18"},
        {8, 2, "36", "30"},
        {2, 2, "3", "3"},
        {1, 5, "5", "5"},
        {60, 1, "1", "1"},
        {60, 2, "19215358428046176", "9607680019329456"},
        {30, 10, "33333333333333366667333473496", "16666666666669433333666736748"},
    };
    // Comparing the whole row text fixes the order of the outputs too: the key asked for has to
    // come first.
    for (const auto& row : rows) {
        const std::string n = row.necklaces, b = row.bracelets;
        const ze::ProcedureResult as_necklaces = ring("necklaces", row.beads, row.colours);
        EXPECT_EQ(rows_text(as_necklaces), "necklaces=" + n + " bracelets=" + b) << row.beads << ", " << row.colours;
        EXPECT_EQ(as_necklaces.rows.residual, 0.0);
        const ze::ProcedureResult as_bracelets = ring("bracelets", row.beads, row.colours);
        EXPECT_EQ(rows_text(as_bracelets), "bracelets=" + b + " necklaces=" + n) << row.beads << ", " << row.colours;
        EXPECT_EQ(as_bracelets.rows.residual, 0.0);
    }
    // At the upper bounds only the number of digits is compared. The necklace count is close to
    // 60^60 / 60 = 60^59, about 10^104.9, and the bracelet count is close to half of it, so both
    // have 105 digits.
    const ze::ProcedureResult widest = ring("necklaces", 60, 60);
    EXPECT_EQ(row_value(widest, "necklaces").size(), 105u);
    EXPECT_EQ(row_value(widest, "bracelets").size(), 105u);
    EXPECT_EQ(solved("necklaces", R"({"beads": 6, "colours": 2})"), "SOLVED necklaces=14 bracelets=13");
    EXPECT_EQ(solved("bracelets", R"({"beads": 6, "colours": 2})"), "SOLVED bracelets=13 necklaces=14");
}

// All 3,600 pairs in 1..60 × 1..60, under both keys.
TEST(Necklaces, EveryPairPassesTheCheck) {
    // Counts failures over both keys, so that a broken formula ends the test at the sixth report
    // instead of printing thousands.
    int failed = 0;
    for (int64_t beads = 1; beads <= 60; ++beads)
        for (int64_t colours = 1; colours <= 60; ++colours)
            for (const char* key : {"necklaces", "bracelets"}) {
                const ze::ProcedureResult r = ring(key, beads, colours);
                // The kind is tested first, so a refusal counts as a failure without its residual
                // being consulted.
                if (r.kind != ze::ProcedureResult::Kind::Rows || r.rows.residual != 0.0) {
                    ADD_FAILURE() << key << " " << beads << ", " << colours;
                    if (++failed > 5) return;
                }
            }
}

TEST(Necklaces, RefuseOutsideOneToSixty) {
    for (const char* key : {"necklaces", "bracelets"}) {
        EXPECT_EQ(rows_text(ring(key, 0, 2)), "error: beads must be at least 1") << key;
        EXPECT_EQ(rows_text(ring(key, 61, 2)), "error: beads must be at most 60 in size") << key;
        // With both inputs out of range the message names beads, which shows that beads are tested
        // before colours.
        EXPECT_EQ(rows_text(ring(key, 0, 0)), "error: beads must be at least 1") << key;
        EXPECT_EQ(rows_text(ring(key, 6, 61)), "error: colours must be at most 60 in size") << key;
        EXPECT_EQ(rows_text(ring(key, 6, 0)), "error: colours must be at least 1") << key;
    }
    // The full solve words the bound differently and quotes the value it got, unlike the run's own
    // message above.
    EXPECT_EQ(solved("bracelets", R"({"beads": 61, "colours": 2})"), "INVALID_INPUT: beads: must be at most 60, got 61.");
}

TEST(Necklaces, CheckTellsTheCountsApart) {
    const PyValue six_two = outputs_dict({{"beads", i(6)}, {"colours", i(2)}});
    // Takes the necklace count first whichever key is judged; the "bracelets first" row builds its
    // dict by hand to show that the order of entries does not matter to the check.
    const auto counts = [](PyValue n, PyValue b) { return outputs_dict({{"necklaces", n}, {"bracelets", b}}); };
    const struct {
        const char* what;
        PyValue out;
        double residual;
    } rows[] = {
        {"right", counts(i(14), i(13)), 0.0},
        {"bracelets first", outputs_dict({{"bracelets", i(13)}, {"necklaces", i(14)}}), 0.0},
        {"swapped", counts(i(13), i(14)), 1.0},
        {"necklaces off by one", counts(i(15), i(13)), 1.0},
        {"bracelets off by one", counts(i(14), i(12)), 1.0},
        {"necklaces as a float", counts(PyValue(14.0), i(13)), 1.0},
        {"bracelets as a float", counts(i(14), PyValue(13.0)), 1.0},
        {"bracelets missing", outputs_dict({{"necklaces", i(14)}}), 1.0},
    };
    for (const auto& row : rows) {
        // Each row is judged under both keys with the same expected residual, so neither key may
        // overlook an error in the count that belongs to the other. A missing count is a failed
        // check with residual 1, not a NaN.
        EXPECT_EQ(judged("necklaces", six_two, row.out), row.residual) << row.what;
        EXPECT_EQ(judged("bracelets", six_two, row.out), row.residual) << row.what;
    }
    // One bead in one colour: the counts are 1, which True is not.
    const PyValue one_one = outputs_dict({{"beads", i(1)}, {"colours", i(1)}});
    // The integer 1 has to pass first; only then does the next line show that True is refused for
    // its type, since Python holds True equal to 1.
    EXPECT_EQ(judged("necklaces", one_one, counts(i(1), i(1))), 0.0);
    EXPECT_EQ(judged("necklaces", one_one, counts(PyValue::boolean(true), i(1))), 1.0);
}

}  // namespace
}  // namespace dm
