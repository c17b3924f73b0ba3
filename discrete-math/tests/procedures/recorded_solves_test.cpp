// Whole solves of the counting, graph, cipher and base capabilities compared
// with what the code answered and charged before their procedures moved
// from runtime values to GMP and machine integers. Each line of
// fixtures/recorded_solves.jsonl holds a request recorded from the runtime
// version: its work-step total, its whole outcome (answers, messages, output
// order, explanation fields) and, for work limits just below the total, at
// half of it and at 3 steps, the refused outcome and the diagnostics (which
// name whether the run or the check ran out). The cases include each
// capability's worked example, its worst valid input and its refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "json/json.h"
#include "solver/outcome.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::json::Value;

std::string outcome_text(const ze::Outcome& o) { return ze::outcome_json_text(o); }

TEST(RecordedSolves, AnswersAndStepTotalsAreUnchanged) {
    std::ifstream in(fixture_path("recorded_solves.jsonl"));
    ASSERT_TRUE(in) << "recorded_solves.jsonl";
    std::string line;
    std::set<std::string> keys;
    std::size_t cases = 0;
    while (std::getline(in, line)) {
        const ze::json::Result r = ze::json::parse(line);
        ASSERT_TRUE(r.ok()) << line.substr(0, 80);
        const Value& rec = r.value;
        const std::string key = rec.find("key")->as_string();
        const std::string inputs = ze::json::write(*rec.find("inputs"));
        const std::string label = key + " " + inputs.substr(0, 80);
        keys.insert(key);
        ++cases;

        const uint64_t before = ze::work_budget().steps;
        const ze::Outcome o = solve_json(key, inputs);
        EXPECT_EQ(ze::work_budget().steps - before, static_cast<uint64_t>(*rec.find("steps")->as_int64())) << label;
        EXPECT_EQ(outcome_text(o), ze::json::write(*rec.find("outcome"))) << label;

        for (const Value& l : rec.find("limited")->as_array()) {
            const uint64_t limit = static_cast<uint64_t>(*l.find("limit")->as_int64());
            const LimitedSolve s = solve_json_with_work_limit(key, inputs, limit);
            EXPECT_EQ(outcome_text(s.outcome), ze::json::write(*l.find("outcome"))) << label << " limit " << limit;
            EXPECT_EQ(s.stderr_text, l.find("stderr")->as_string()) << label << " limit " << limit;
        }
    }
    EXPECT_EQ(cases, 161u);
    EXPECT_EQ(keys.size(), 12u);  // the eleven capabilities and lucas, which shares fibonacci's run
}

}  // namespace
}  // namespace dm
