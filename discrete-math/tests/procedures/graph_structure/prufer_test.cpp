// Prüfer codes both ways: the documented sequences, every code of length 5
// decoded and encoded back, long sequences beyond the graph reader's
// 400-vertex limit, and the entries' refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "structure_test_support.h"

namespace dm {
namespace {

// Hands the numbers to the procedure directly, so fractional, empty or overlong sequences reach
// its own tests, and the raw residual stays visible to the caller.
ze::ProcedureResult decode_hook(const std::vector<double>& seq) {
    ze::CoercedInputs in;
    in.insert_or_assign("sequence", ze::CoercedInput::from_vector(seq));
    return run_procedure("prufer_decode", in);
}

// Fits whole entries only: the cast drops a fraction, so 2.5 would be written as 2. That refusal
// is tested through decode_hook instead.
std::string sequence_json(const std::vector<double>& seq) {
    std::string s;
    for (const double x : seq) s += (s.empty() ? "" : ", ") + std::to_string(static_cast<int64_t>(x));
    return R"({"sequence": [)" + s + "]}";
}

TEST(PruferDecode, SolvesTheDocumentedSequences) {
    const struct {
        std::vector<double> seq;
        const char* values;
    } rows[] = {
        {{4, 4, 4, 5}, "edges=[[1,4],[2,4],[3,4],[4,5],[5,6]] vertices=6"},
        {{3, 3, 3}, "edges=[[1,3],[2,3],[3,4],[3,5]] vertices=5"},
        {{5, 4, 3}, "edges=[[1,5],[2,4],[3,4],[3,5]] vertices=5"},
        {{1}, "edges=[[1,2],[1,3]] vertices=3"},
        {{2}, "edges=[[1,2],[2,3]] vertices=3"},
        {{3}, "edges=[[1,3],[2,3]] vertices=3"},
    };
    // A code of length k gives k + 2 vertices. For 4, 4, 4, 5 the smallest leaves 1, 2, 3 join 4,
    // then leaf 4 joins 5, and the last two vertices give 5-6.
    for (const auto& row : rows) {
        const ze::Outcome o = solve_json("prufer_decode", sequence_json(row.seq));
        EXPECT_EQ(o.outcome, "SOLVED") << sequence_json(row.seq) << ": " << o.message;
        EXPECT_EQ(values_text(o), row.values) << sequence_json(row.seq);
    }
}

// The messages show the order of the tests: 10001 fails a fixed range and n is not worked out,
// while 5000 passes that range and fails against n = 1 + 2 = 3.
TEST(PruferDecode, RefusesEntriesInOrder) {
    const struct {
        std::vector<double> seq;
        const char* message;
    } rows[] = {
        {{9, 1}, "error: every entry must be between 1 and n = 4"},
        {{5000}, "error: every entry must be between 1 and n = 3"},
        {{0}, "error: every entry must be between 1 and n = the length of the sequence + 2"},
        {{10001}, "error: every entry must be between 1 and n = the length of the sequence + 2"},
        {{2.5}, "error: each entry of the sequence must be a whole number"},
        {{9, 0}, "error: every entry must be between 1 and n = the length of the sequence + 2"},  // every entry before the test against n
        {{}, "error: sequence: needs at least 1 entry, got 0"},
        {std::vector<double>(2001, 1.0), "error: sequence: allows at most 2000 entries, got 2001"},
    };
    for (const auto& row : rows) EXPECT_EQ(rows_text(decode_hook(row.seq)), row.message) << row.seq.size();
    // The same sequence given as one text value must decode like the list of numbers.
    ze::CoercedInputs text;
    text.insert_or_assign("sequence", ze::CoercedInput::from_text("[4, 4, 4, 5]"));
    EXPECT_EQ(checked_rows(run_procedure("prufer_decode", text)), "edges=[[1,4],[2,4],[3,4],[4,5],[5,6]] vertices=6");
}

// Trees of more than 400 vertices decode and pass their own check, which
// re-encodes them without the graph reader's vertex limit.
TEST(PruferDecode, LongSequencesAreSolved) {
    // These lengths give 400, 401, 402 and 2002 vertices: at the graph reader's limit, just past
    // it, and at the longest sequence accepted.
    for (const std::size_t length : {398u, 399u, 400u, 2000u}) {
        std::vector<double> seq(length);
        // The remainder plus 1 keeps entries within 1..n. For length 398 and k = 1, 7919 % 400 =
        // 319 gives entry 320.
        for (std::size_t k = 0; k < length; ++k) seq[k] = static_cast<double>(1 + (k * 7919) % (length + 2));
        const ze::Outcome o = solve_json("prufer_decode", sequence_json(seq));
        EXPECT_EQ(o.outcome, "SOLVED") << length << ": " << o.message;
        EXPECT_EQ(o.values.size(), 2u);
        const ze::ProcedureResult r = decode_hook(seq);
        EXPECT_EQ(r.rows.residual, 0.0) << length;
        EXPECT_EQ(row_value(r, "vertices"), std::to_string(length + 2));
    }
}

// Every sequence of 5 entries from 1..7 (7^5 = 16,807 trees on 7 vertices)
// decodes to a tree whose code is the same sequence.
TEST(Prufer, EveryCodeOfLengthFiveRoundTrips) {
    std::vector<double> seq(5, 1.0);
    int trees = 0;
    for (int code = 0; code < 16807; ++code) {
        int rest = code;
        // Reads code as five base-7 digits, last entry least significant, so no sequence repeats:
        // code 8 gives 1, 1, 1, 2, 2.
        for (int k = 4; k >= 0; --k, rest /= 7) seq[static_cast<std::size_t>(k)] = 1 + rest % 7;
        const ze::ProcedureResult decoded = decode_hook(seq);
        // ASSERT, because the lines below read the rows, and because one broken code should not
        // print thousands of failures.
        ASSERT_EQ(decoded.kind, ze::ProcedureResult::Kind::Rows);
        ASSERT_EQ(decoded.rows.residual, 0.0) << code;
        StructureEdges edges;
        // The first row holds the edge list. Its numbers are written back as text, since the
        // encoder takes vertex names.
        for (const ze::json::Value& e : decoded.rows.rows[0].second.as_array()) {
            edges.push_back({ze::json::write(e.as_array()[0]), ze::json::write(e.as_array()[1]), std::nullopt});
        }
        const ze::ProcedureResult encoded = structure_hook("prufer_encode", edges);
        ASSERT_EQ(encoded.kind, ze::ProcedureResult::Kind::Rows);
        ASSERT_EQ(encoded.rows.residual, 0.0) << code;
        std::string expected;
        // The cast to int matters: to_string on a double would give 1.000000 and never match the
        // encoder's text.
        for (const double x : seq) expected += (expected.empty() ? "[" : ",") + std::to_string(static_cast<int>(x));
        ASSERT_EQ(row_value(encoded, "sequence"), expected + "]") << code;
        ++trees;
    }
    EXPECT_EQ(trees, 16807);
}

}  // namespace
}  // namespace dm
