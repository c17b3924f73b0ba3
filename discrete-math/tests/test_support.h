// Test support for the model's procedures and their helpers:
//     solve_json("mobius", R"({"n": 30})")     the Outcome of the bundled model
//     solve_n("mobius", "30")                  the same, for a lone input n
//     values_text(outcome)                     "mu=-1 squarefree=true"
//     hook("euler_phi", 36)                    the dispatcher's result for {"n": 36}
//     hook("sqrt_mod", {{"a", 10}, {"p", 13}}) ... for whole-number inputs
//     rows_text(result)                        "roots=[6,7] count=2 smallest=6"
//     fixture_path("x.txt")                    tests/fixtures/x.txt
//     SplitMix64 rng{seed}                     the stream the fixture scripts draw
//     i(7), big("2^64 in decimal"), ...        runtime values
//     outcome(py_result)                       "True" or "Value: p must be prime"
//     DebugSwitch on(true);                    ZE_DEBUG set (to "") for one scope
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "fixture_cases.h"
#include "framework/dispatch.h"
#include "solver/engine.h"
#include "json/json.h"
#include "solver/outcome.h"
#include "framework/lib.h"
#include "runtime/py.h"
#include "runtime/pyfmt.h"

namespace dm {

// Sets or removes ZE_DEBUG for one scope and restores what was there.
class DebugSwitch {
public:
    explicit DebugSwitch(bool on) {
        if (const char* v = std::getenv("ZE_DEBUG")) saved_ = v;
        if (on) setenv("ZE_DEBUG", "", 1);  // the empty value counts as on
        else unsetenv("ZE_DEBUG");
    }
    ~DebugSwitch() {
        if (saved_) setenv("ZE_DEBUG", saved_->c_str(), 1);
        else unsetenv("ZE_DEBUG");
    }
    DebugSwitch(const DebugSwitch&) = delete;
    DebugSwitch& operator=(const DebugSwitch&) = delete;

private:
    std::optional<std::string> saved_;
};

// The text of a condition's formula tree as the page draws it, each power
// written "base^(exponent)", appended to `out`.
inline void append_condition_text(const ze::json::Value& v, std::string& out) {
    if (v.is_string()) {
        out += v.as_string();
        return;
    }
    if (!v.is_array() || v.as_array().empty()) return;
    const ze::json::Array& a = v.as_array();
    if (a[0].is_string() && a[0].as_string() == "^" && a.size() == 3) {
        append_condition_text(a[1], out);
        out += "^(";
        append_condition_text(a[2], out);
        out += ")";
        return;
    }
    for (size_t i = a[0].is_string() ? 1 : 0; i < a.size(); ++i) append_condition_text(a[i], out);
}

// ---- Solving through the model ---------------------------------------------

inline ze::Outcome solve_json(std::string_view key, std::string_view inputs_json) {
    ze::Outcome out;
    const ze::json::Result parsed = ze::json::parse(inputs_json);
    EXPECT_TRUE(parsed.ok()) << inputs_json;
    ze::RequestInputs inputs;
    if (parsed.ok()) {
        for (const auto& [name, v] : parsed.value.as_object()) inputs.emplace_back(name, ze::input_value_from_json(v));
    }
    ze::solve_request(out, get_model(), key, inputs, std::nullopt);
    return out;
}

// solve_json(key, {"n": <n>}), n given as the JSON text of the number.
inline ze::Outcome solve_n(std::string_view key, std::string_view n) {
    return solve_json(key, std::string(R"({"n": )") + std::string(n) + "}");
}
inline ze::Outcome solve_n(std::string_view key, int64_t n) { return solve_n(key, std::to_string(n)); }

inline std::string values_text(const ze::Outcome& o) {
    std::string s;
    for (const ze::OutputRow& r : o.values) s += (s.empty() ? "" : " ") + r.symbol + "=" + ze::json::write(r.value);
    return s;
}

// A solve with ZE_DEBUG on and the work budget cut to `steps` more steps.
struct LimitedSolve {
    ze::Outcome outcome;
    std::string stderr_text;  // what the solve wrote to stderr
    uint64_t overshoot = 0;   // the steps counted past the limit
};

inline LimitedSolve solve_json_with_work_limit(std::string_view key, std::string_view inputs_json, uint64_t steps) {
    const DebugSwitch debug(true);
    ze::WorkBudget& budget = ze::work_budget();
    const ze::WorkBudget saved = budget;
    budget.limit = budget.steps + steps;
    testing::internal::CaptureStderr();
    LimitedSolve solved;
    solved.outcome = solve_json(key, inputs_json);
    solved.stderr_text = testing::internal::GetCapturedStderr();
    solved.overshoot = budget.steps - budget.limit;
    budget = saved;
    return solved;
}

// Replays one recorded solve, a JSON object {"key", "inputs", "steps",
// "outcome", "limited": [{"limit", "outcome", "stderr"}, ...]}: the step
// total, the whole outcome and each solve under its work limit must be as
// recorded. Returns the key.
inline std::string expect_recorded_solve(const ze::json::Value& rec) {
    const std::string key = rec.find("key")->as_string();
    const std::string inputs = ze::json::write(*rec.find("inputs"));
    const std::string label = key + " " + inputs.substr(0, 80);

    const uint64_t before = ze::work_budget().steps;
    const ze::Outcome o = solve_json(key, inputs);
    EXPECT_EQ(ze::work_budget().steps - before, static_cast<uint64_t>(*rec.find("steps")->as_int64())) << label;
    EXPECT_EQ(ze::outcome_json_text(o), ze::json::write(*rec.find("outcome"))) << label;

    for (const ze::json::Value& l : rec.find("limited")->as_array()) {
        const auto limit = static_cast<uint64_t>(*l.find("limit")->as_int64());
        const LimitedSolve s = solve_json_with_work_limit(key, inputs, limit);
        EXPECT_EQ(ze::outcome_json_text(s.outcome), ze::json::write(*l.find("outcome"))) << label << " limit " << limit;
        EXPECT_EQ(s.stderr_text, l.find("stderr")->as_string()) << label << " limit " << limit;
    }
    return key;
}

// The JSON value of an outcome, as its text reads.
inline ze::json::Value outcome_value(const ze::Outcome& o) {
    const ze::json::Result r = ze::json::parse(ze::outcome_json_text(o));
    EXPECT_TRUE(r.ok());
    return r.value;
}

// The fixture line of one request as the code answers it now: {"key",
// "inputs", "steps", "outcome", "limited": [{"limit", "outcome", "stderr"},
// ...]} for each work limit `limits(steps)` gives, each with "overshoot"
// (how far past the limit the counter went) when asked for.
template <class Limits>
ze::json::Value recorded_line(const std::string& key, const std::string& inputs, const Limits& limits,
                              bool with_overshoot) {
    using ze::json::Value;
    const uint64_t before = ze::work_budget().steps;
    const ze::Outcome o = solve_json(key, inputs);
    const uint64_t steps = ze::work_budget().steps - before;
    Value limited = Value::array();
    for (const uint64_t limit : limits(steps)) {
        const LimitedSolve s = solve_json_with_work_limit(key, inputs, limit);
        Value entry = Value::object({{"limit", Value::from_uint(limit)},
                                     {"outcome", outcome_value(s.outcome)},
                                     {"stderr", Value::string(s.stderr_text)}});
        if (with_overshoot) entry.set("overshoot", Value::from_uint(s.overshoot));
        limited.push_back(std::move(entry));
    }
    return Value::object({{"key", Value::string(key)},
                          {"inputs", ze::json::parse(inputs).value},
                          {"steps", Value::from_uint(steps)},
                          {"outcome", outcome_value(o)},
                          {"limited", std::move(limited)}});
}

// Compares the line each request gets now, `record(key, inputs)`, with its
// line in the fixture `fixture` (one JSON object per request, in order),
// field by field for "steps", "outcome" and "limited", so a failure names
// what changed. With the environment variable `record_variable` set to a
// path, writes the lines there instead (to record the fixture anew).
template <class Record>
void expect_recorded_lines(const std::vector<std::pair<std::string, std::string>>& cases, const char* fixture,
                           const char* record_variable, const Record& record) {
    if (const char* path = std::getenv(record_variable)) {
        std::ofstream out(path);
        for (const auto& [key, inputs] : cases) out << ze::json::write(record(key, inputs)) << "\n";
        return;
    }
    std::ifstream in(fixture_path(fixture));
    ASSERT_TRUE(in) << fixture;
    std::size_t row = 0;
    for (std::string line; std::getline(in, line); ++row) {
        ASSERT_LT(row, cases.size()) << "more recorded lines than requests";
        const auto& [key, inputs] = cases[row];
        const ze::json::Result recorded = ze::json::parse(line);
        ASSERT_TRUE(recorded.ok()) << line.substr(0, 80);
        ASSERT_EQ(recorded.value.find("key")->as_string(), key) << "line " << row + 1;
        const ze::json::Value now = record(key, inputs);
        const std::string label = key + " " + inputs.substr(0, 80);
        for (const char* field : {"steps", "outcome", "limited"})
            EXPECT_EQ(ze::json::write(*now.find(field)), ze::json::write(*recorded.value.find(field)))
                << label << " (" << field << ")";
    }
    EXPECT_EQ(row, cases.size());
}

// The 64-bit FNV-1a hash of a text, and the short stand-in for a long text
// in a fixture made of it: "#" and the hash in sixteen hex digits.
inline uint64_t fnv1a(std::string_view text) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001B3ull;
    }
    return h;
}
inline std::string fnv1a_digest(std::string_view text) { return fmt::format("#{:016x}", fnv1a(text)); }

// ---- Calling the dispatcher's hook -----------------------------------------

inline ze::ProcedureResult hook(std::string_view key, ze::CoercedInput n) { return run_procedure(key, {{"n", n}}); }
inline ze::ProcedureResult hook(std::string_view key, int64_t n) {
    return hook(key, ze::CoercedInput::from_integer(n));
}
inline ze::ProcedureResult hook(std::string_view key, std::initializer_list<std::pair<const char*, int64_t>> inputs) {
    ze::CoercedInputs in;
    for (const auto& [name, v] : inputs) in.insert_or_assign(name, ze::CoercedInput::from_integer(v));
    return run_procedure(key, in);
}

// The rows as "symbol=json" joined by blanks, leaving out the symbols listed;
// "error: <message>" for a refusal and "none" for no result.
inline std::string rows_text(const ze::ProcedureResult& r, std::initializer_list<std::string_view> skip = {}) {
    if (r.kind == ze::ProcedureResult::Kind::Error) return "error: " + r.message;
    if (r.kind == ze::ProcedureResult::Kind::None) return "none";
    std::string s;
    for (const auto& [symbol, value] : r.rows.rows) {
        if (std::find(skip.begin(), skip.end(), symbol) != skip.end()) continue;
        s += (s.empty() ? "" : " ") + symbol + "=" + ze::json::write(value);
    }
    return s;
}

// The JSON text of one row's value, "" when the row is missing.
inline std::string row_value(const ze::ProcedureResult& r, std::string_view symbol) {
    for (const auto& [s, value] : r.rows.rows)
        if (s == symbol) return ze::json::write(value);
    return "";
}

// ---- Fixtures in tests/fixtures (fixture_cases.h) -------------------------

// The non-blank lines of a fixture, split at blanks.
inline std::vector<std::vector<std::string>> read_fixture(const char* name) {
    std::ifstream in(fixture_path(name));
    std::vector<std::vector<std::string>> lines;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string w; words >> w;) fields.push_back(w);
        if (!fields.empty()) lines.push_back(std::move(fields));
    }
    return lines;
}

// The random fixtures of the prime search tests (primality, next and
// previous prime, prime counting, the n-th prime, integer square roots),
// written by fixtures/make_prime_search_fixtures.py. A file holds "seed
// count" and then one expected answer per input; the inputs are drawn again
// here from the same stream, as that script's spread() and draw().
//
//     const RandomFixture f = read_random_fixture("next_prime");
//     for (std::size_t i = 0; i < f.inputs.size(); ++i)  f.inputs[i], f.answers[i]

struct RandomFixture {
    std::vector<int64_t> inputs;
    std::vector<std::string> answers;
};

inline RandomFixture read_random_fixture(std::string_view kind) {
    RandomFixture f;
    const auto path = fixture_path(std::string(kind) + "_random.txt");
    std::ifstream in(path);
    EXPECT_TRUE(in) << "missing fixture " << path;
    uint64_t seed = 0, count = 0;
    in >> seed >> count;
    SplitMix64 rng{seed};
    for (uint64_t i = 0; i < count; ++i) {
        f.inputs.push_back(draw_input(kind, rng, i));
        std::string token;
        in >> token;
        f.answers.push_back(token);
    }
    EXPECT_TRUE(in) << "fixture " << path << " ends early";
    return f;
}

// ---- Runtime values --------------------------------------------------------

inline ze::PyValue i(int64_t v) { return ze::PyValue::small_int(v); }
inline ze::PyValue big(const std::string& decimal) { return ze::py_int_from_big(ze::BigInt(decimal)); }

// [x, y, ...]
inline ze::PyValue int_list(std::initializer_list<int64_t> xs) {
    std::vector<ze::PyValue> items;
    for (int64_t x : xs) items.push_back(i(x));
    return ze::py_list_from_vec(std::move(items));
}

// [[x, y], ...]
inline ze::PyValue int_pairs(std::initializer_list<std::pair<int64_t, int64_t>> ps) {
    std::vector<ze::PyValue> items;
    for (const auto& [x, y] : ps) items.push_back(ze::py_list_from_vec({i(x), i(y)}));
    return ze::py_list_from_vec(std::move(items));
}

// {p: e, ...}, as a factorisation is passed between procedures.
inline ze::PyValue factorization(std::initializer_list<std::pair<ze::PyValue, ze::PyValue>> items) {
    return ze::py_dict_from_vec(std::vector<std::pair<ze::PyValue, ze::PyValue>>(items));
}

// ---- Results of helpers called directly ------------------------------------

// "Kind: message" for an error.
inline std::string error_text(const ze::PyError& e) {
    return std::string(ze::py_error_kind_name(e.kind)) + ": " + e.message;
}

// The repr of the value ("True", "{2: 3}") or the error.
inline std::string outcome(const ze::PyResult& r) { return r.ok() ? ze::py_repr(r.value()) : error_text(r.error()); }

// The type name before the repr ("int 7", "list [12, 18]") or the error.
inline std::string typed_outcome(const ze::PyResult& r) {
    if (!r.ok()) return error_text(r.error());
    return std::string(ze::py_type_name(r.value())) + " " + ze::py_repr(r.value());
}

}  // namespace dm
