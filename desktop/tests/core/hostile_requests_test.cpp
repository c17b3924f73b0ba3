// Hostile requests through the whole solve, for every capability: every
// answer is an outcome that reads back, whose message is one short line with
// no raw control character, whatever the input held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/compute.h"
#include "core/data.h"
#include "json/json.h"

namespace velmora {
namespace {

using ze::json::Value;

// Request values, each a JSON text: long, control-laden, beyond every
// range, of every JSON type, and the forms that once went wrong.
std::vector<std::string> hostile_values() {
    auto str = [](const std::string& s) { return ze::json::write(Value::string(s)); };
    std::vector<std::string> v = {
        str(""),
        str(" \t\n "),
        str(std::string("mod_pow\0", 8)),
        str(std::string(20000, '\x01')),
        str(std::string(200000, 'x')),
        str("1" + std::string(10000, '0')),
        str("-" + std::string(40, '9')),
        str("170141183460469231731687303715884105727"),
        str("\x1c" "5"),
        str("1e999"),
        str("nan"),
        str("1/0"),
        str("v\u2081-v\u2082, v\u2082-v\u2083"),
        str("A-\uff12"),
        str("\u2160-\u2161"),
        str("((((((((((p"),
        str(std::string(5000, '[') + "1" + std::string(5000, ']')),
        str("A-B, " + std::string(3000, ',') + " ;;; C D 1e400"),
        str("\xff\xfe broken utf-8"),
        "99999999999999999999",
        "-1e308",
        "1e-320",
        "true",
        "null",
        "[1, [2, [3, [4]]], {\"a\": null}]",
        "{\"key\": \"value\", \"\\u0000\": 1}",
    };
    std::string many = "[";
    for (int i = 0; i < 3000; ++i) many += (i ? "," : "") + std::to_string(i);
    v.push_back(many + "]");
    return v;
}

const CapData& cap_of(const std::string& key) {
    static const CapData none;
    const CapData* cap = model_data("discrete_math")->find_cap(key);
    return cap != nullptr ? *cap : none;
}

void expect_sound(const std::string& request, const std::string& outcome_text) {
    const ze::json::Result read = ze::json::parse(outcome_text);
    ASSERT_TRUE(read.ok() && read.value.is_object()) << request.substr(0, 200);
    const Value* code = read.value.find("outcome");
    ASSERT_TRUE(code != nullptr && code->is_string()) << request.substr(0, 200);
    const Value* message = read.value.find("message");
    ASSERT_TRUE(message != nullptr && message->is_string()) << request.substr(0, 200);
    const std::string& m = message->as_string();
    EXPECT_LT(m.size(), 1200u) << request.substr(0, 200) << " -> " << m.substr(0, 300);
    for (const char c : m)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') {
            ADD_FAILURE() << "control character in " << request.substr(0, 200) << " -> " << m.substr(0, 300);
            break;
        }
    if (code->as_string() != "SOLVED") {
        EXPECT_FALSE(m.empty()) << request.substr(0, 200);
    }
}

// Requests that once overflowed, were read confidently wrong or were
// answered with a message that read badly: the outcome code, and the message
// (or its start, when it ends with "*").
TEST(HostileRequests, MendedAnswersTable) {
    const ze::Model& model = model_table().front().model();
    std::string flood = R"({"key":"gcd_lcm","inputs":{"numbers":[)";
    for (int i = 0; i < 1000000; ++i) flood += i ? ",\"x\"" : "\"x\"";
    flood += "]}}";
    // The same as a text, with a bad entry last; a path of 159,599 edges
    // typed as text, whose 401st vertex name ends the reading.
    std::string text_flood = R"({"key":"gcd_lcm","inputs":{"numbers":")";
    for (int i = 0; i < 1000000; ++i) text_flood += std::to_string(i % 1000) + ", ";
    text_flood += "x\"}}";
    std::string long_path = R"({"key":"is_tree","inputs":{"edges":")";
    for (int i = 0; i < 159599; ++i) long_path += (i ? ", v" : "v") + std::to_string(i) + "-v" + std::to_string(i + 1);
    long_path += ", A B C D\"}}";
    const struct {
        std::string request;
        const char* outcome;
        std::string message;
    } rows[] = {
        // Digit runs of 19 and more digits in a number list (no overflow).
        {R"({"key":"gcd_lcm","inputs":{"numbers":"12345678901234567890, 5"}})", "INVALID_INPUT", "*"},
        {R"({"key":"crt","inputs":{"residues":"1, 2","moduli":"3, 12345678901234567890123"}})", "INVALID_INPUT", "*"},
        {R"({"key":"multinomial","inputs":{"counts":"1, 99999999999999999999","total":"3"}})", "INVALID_INPUT", "*"},
        {R"({"key":"minimal_sop_minterms","inputs":{"minterms":"-99999999999999999999","variables":"3"}})",
         "INVALID_INPUT", "*"},
        // A list far longer than allowed is counted before it is read.
        {flood, "INVALID_INPUT", "numbers: allows at most 20 entries, got 1000000."},
        {text_flood, "INVALID_INPUT", "numbers: allows at most 20 entries, got 1000001."},
        {long_path, "INVALID_INPUT", "edges: a graph has at most 400 vertices; got more than 400."},
        // Two edges with their comma left out; edges one per line.
        {R"({"key":"is_tree","inputs":{"edges":"1-2 2-3, 3-4"}})", "INVALID_INPUT",
         "edges: '1-2 2-3' reads as one edge between '1-2' and '2-3'; separate edges with commas."},
        {R"({"key":"is_tree","inputs":{"edges":"1-2\n2-3\n3-4"}})", "SOLVED", ""},
        // Invisible characters in names and values.
        {"{\"key\":\"gcd_lcm\ufeff\",\"inputs\":{}}", "INVALID_INPUT", "unknown capability 'gcd_lcm\\ufeff'."},
        {"{\"key\":\"gcd_lcm\",\"inputs\":{\"numbers\":\"12, x\u202e\"}}", "INVALID_INPUT",
         "numbers: 'x\\u202e' is not a number."},
        // Messages that read badly.
        {R"({"key":"logic_evaluate","inputs":{"formula":"s","assignment":"p=1, q=0, r=1, s=1"}})", "INVALID_INPUT",
         "Evaluation of a formula under an assignment: p, q, r do not occur in the formula."},
        {R"({"key":"logic_evaluate","inputs":{"formula":"s","assignment":"p=1, s=1"}})", "INVALID_INPUT",
         "Evaluation of a formula under an assignment: p does not occur in the formula."},
        {R"({"key":"bfs_order","inputs":{"edges":"A-B","source":" "}})", "INVALID_INPUT", "*: source is empty."},
        {R"({"key":"walks_count","inputs":{"edges":"A-B","source":"A","target":"","length":2}})", "INVALID_INPUT",
         "*: target is empty."},
        {R"({"key":"gcd_lcm","inputs":{"numbers":[12, null]}})", "INVALID_INPUT", "numbers: null is not a number."},
        {R"({"key":"gcd_lcm","inputs":{"numbers":[12, true]}})", "INVALID_INPUT",
         "numbers: expected a number, got true."},
        {R"({"key":"gcd_lcm","inputs":{"numbers":[12, 1e400]}})", "INVALID_INPUT",
         "numbers: too large: at most about 1.79769 × 10³⁰⁸, got 1e400."},
        {R"({"key":"is_prime","inputs":{"n":"1e400"}})", "INVALID_INPUT",
         "n: must be at most 1000000000000000, got 1e400."},
        {R"({"key":"gcd_lcm","inputs":{"numbers":"12, -1e400"}})", "INVALID_INPUT",
         "numbers: too small: at least about −1.79769 × 10³⁰⁸, got '-1e400'."},
        // Inputs named as the form labels them, not by a symbol with an underscore.
        {R"({"key":"base_convert","inputs":{"digits":"12","from_base":"1e400","to_base":"10"}})", "INVALID_INPUT",
         "the source base: must be at most 36, got 1e400."},
        {R"({"key":"pigeonhole_needed","inputs":{"boxes":"4","at_least":"x"}})", "INVALID_INPUT",
         "the guaranteed count r in one category: 'x' is not a number."},
        {"\xEF\xBB\xBF{\"key\":\"gcd_lcm\",\"inputs\":{\"numbers\":\"12, 18\"}}", "SOLVED", ""},
    };
    for (const auto& row : rows) {
        const std::string text = solve_request_text(model, row.request).outcome_text;
        const ze::json::Result read = ze::json::parse(text);
        ASSERT_TRUE(read.ok()) << row.request.substr(0, 120);
        const Value* code = read.value.find("outcome");
        const Value* message = read.value.find("message");
        ASSERT_TRUE(code != nullptr && code->is_string() && message != nullptr) << row.request.substr(0, 120);
        EXPECT_EQ(code->as_string(), row.outcome) << row.request.substr(0, 120) << " -> " << text.substr(0, 300);
        if (row.outcome == std::string("SOLVED")) continue;
        const std::string& m = message->as_string();
        const std::string& want = row.message;
        if (!want.empty() && want.front() == '*') {
            EXPECT_TRUE(m.ends_with(want.substr(1))) << row.request.substr(0, 120) << " -> " << m;
        } else if (!want.empty() && want.back() == '*') {
            EXPECT_TRUE(m.starts_with(want.substr(0, want.size() - 1))) << row.request.substr(0, 120) << " -> " << m;
        } else {
            EXPECT_EQ(m, want) << row.request.substr(0, 120);
        }
    }
}

TEST(HostileRequests, EveryCapabilityAnswersWithAShortVisibleMessage) {
    const ze::Model& model = model_table().front().model();
    const std::vector<std::string> values = hostile_values();
    size_t requests = 0;
    for (const ze::Procedure& p : model.procedures) {
        for (const std::string& value : values) {
            // Every input the same hostile value, then each input alone.
            std::string all;
            for (const ze::InputSpec& in : p.inputs)
                all += (all.empty() ? "" : ",") + ze::json::write(Value::string(in.symbol)) + ":" + value;
            const std::string key = ze::json::write(Value::string(p.key));
            std::vector<std::string> requests_of = {"{\"key\":" + key + ",\"inputs\":{" + all + "}}"};
            for (const ze::InputSpec& in : p.inputs) {
                const std::string symbol = ze::json::write(Value::string(in.symbol));
                requests_of.push_back("{\"key\":" + key + ",\"inputs\":{" + symbol + ":" + value + "}}");
                // The worked example with this one input replaced, so the
                // value reaches the procedure past the others.
                std::string example = symbol + ":" + value;
                for (const auto& [name, given] : cap_of(p.key).example)
                    if (name != in.symbol)
                        example += "," + ze::json::write(Value::string(name)) + ":" +
                                   ze::json::write(Value::string(given.value));
                requests_of.push_back("{\"key\":" + key + ",\"inputs\":{" + example + "}}");
            }
            for (const std::string& request : requests_of) {
                expect_sound(request, solve_request_text(model, request).outcome_text);
                ++requests;
            }
        }
    }
    // Requests that name no capability or carry no JSON at all.
    for (const std::string& request :
         {std::string("{}"), std::string("{\"key\": \"MOD_POW\"}"), std::string("{\"key\": 5}"),
          "{\"key\": " + ze::json::write(Value::string(std::string(100000, 'k') + '\x01')) + "}",
          std::string("{\"key\": \"mod_pow\\u0000\"}"), std::string("[]"), std::string("{\"key\""),
          std::string(100000, '{')})
        expect_sound(request, solve_request_text(model, request).outcome_text);
    EXPECT_GT(requests, 10000u);
}

}  // namespace
}  // namespace velmora
