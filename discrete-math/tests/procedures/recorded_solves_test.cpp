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
#include "test_support.h"

namespace dm {
namespace {

TEST(RecordedSolves, AnswersAndStepTotalsAreUnchanged) {
    std::ifstream in(fixture_path("recorded_solves.jsonl"));
    ASSERT_TRUE(in) << "recorded_solves.jsonl";
    std::string line;
    std::set<std::string> keys;
    std::size_t cases = 0;
    while (std::getline(in, line)) {
        const ze::json::Result r = ze::json::parse(line);
        ASSERT_TRUE(r.ok()) << line.substr(0, 80);
        keys.insert(expect_recorded_solve(r.value));
        ++cases;
    }
    EXPECT_EQ(cases, 161u);
    EXPECT_EQ(keys.size(), 12u);  // the eleven capabilities and lucas, which shares fibonacci's run
}

}  // namespace
}  // namespace dm
