// Whole solves of the number-theory, modular, cipher and representation
// capabilities compared with what the code answered and charged before their
// runs and checks moved from runtime values to machine integers and closed
// forms. Each line of fixtures/recorded_number_solves.jsonl holds a request:
// its work-step total, its whole outcome and, for several work limits, the
// refused outcome and the diagnostics (which name whether the run or the
// check ran out). The limits are: one step below the total, the highest
// limit at which the run itself runs out, half of the total and 3 steps.
//
// With RECORD_NUMBER_SOLVES set, the test records instead: it reads each
// line's key and inputs and writes the fixture anew from what the code
// answers now.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "json/json.h"
#include "solver/outcome.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::json::Value;

constexpr const char* kFixture = "recorded_number_solves.jsonl";

std::string outcome_text(const ze::Outcome& o) { return ze::outcome_json_text(o); }

bool check_ran_out(const LimitedSolve& s) { return s.stderr_text.find("check error") != std::string::npos; }

// The highest limit below `total` at which the run, not the check, runs out;
// 0 when every limit below the total reaches the check.
uint64_t run_boundary(const std::string& key, const std::string& inputs, uint64_t total) {
    if (total == 0 || check_ran_out(solve_json_with_work_limit(key, inputs, 0))) return 0;
    uint64_t lo = 0, hi = total;  // the run runs out at lo; at hi it does not
    while (hi - lo > 1) {
        const uint64_t mid = lo + (hi - lo) / 2;
        if (check_ran_out(solve_json_with_work_limit(key, inputs, mid))) hi = mid;
        else lo = mid;
    }
    return lo;
}

Value record(const std::string& key, const Value& inputs_value) {
    const std::string inputs = ze::json::write(inputs_value);
    const uint64_t before = ze::work_budget().steps;
    const ze::Outcome o = solve_json(key, inputs);
    const uint64_t total = ze::work_budget().steps - before;
    Value rec = Value::object();
    rec.set("key", Value::string(key));
    rec.set("inputs", inputs_value);
    rec.set("steps", Value::from_uint(total));
    rec.set("outcome", ze::json::parse(outcome_text(o)).value);
    std::vector<uint64_t> limits;
    if (total > 0) {
        for (const uint64_t l : {total - 1, run_boundary(key, inputs, total), total / 2, uint64_t{3}})
            if (l < total && std::find(limits.begin(), limits.end(), l) == limits.end()) limits.push_back(l);
    }
    Value limited = Value::array();
    for (const uint64_t l : limits) {
        const LimitedSolve s = solve_json_with_work_limit(key, inputs, l);
        Value entry = Value::object();
        entry.set("limit", Value::from_uint(l));
        entry.set("outcome", ze::json::parse(outcome_text(s.outcome)).value);
        entry.set("stderr", Value::string(s.stderr_text));
        limited.push_back(std::move(entry));
    }
    rec.set("limited", std::move(limited));
    return rec;
}

std::vector<Value> fixture_records() {
    std::ifstream in(fixture_path(kFixture));
    std::vector<Value> records;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        ze::json::Result r = ze::json::parse(line);
        EXPECT_TRUE(r.ok()) << line.substr(0, 80);
        if (r.ok()) records.push_back(std::move(r.value));
    }
    return records;
}

TEST(RecordedNumberSolves, AnswersAndStepTotalsAreUnchanged) {
    const std::vector<Value> records = fixture_records();
    ASSERT_FALSE(records.empty()) << kFixture;
    if (std::getenv("RECORD_NUMBER_SOLVES")) {
        std::ofstream out(fixture_path(kFixture));
        for (const Value& rec : records)
            out << ze::json::write(record(rec.find("key")->as_string(), *rec.find("inputs"))) << "\n";
        GTEST_SKIP() << "recorded " << records.size() << " solves";
    }
    std::set<std::string> keys;
    for (const Value& rec : records) keys.insert(expect_recorded_solve(rec));
    EXPECT_GE(keys.size(), 30u);
}

}  // namespace
}  // namespace dm
