/*
 * Runs whole requests through solve_request against a small pack parsed from JSON and checks the
 * outcome code, message, rows and JSON text. demo_model loads the pack and installs a native hook
 * that the input a steers; inputs_of turns a JSON object into request inputs, and the local solve
 * passes them to the engine and returns a fresh Outcome. The tests are mostly tables, so a changed
 * wording shows as a failing row named by its key and inputs. One test keeps a single Outcome
 * across requests and compares it with fresh ones. The last two tests call split_number_unit and
 * resolve_quantity_name directly, without the pack.
 */
#include "solver/engine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ze {
namespace {

// The message tables quote this pack word for word: names, meanings, the structured example and
// the bounds of a all reappear in expected texts, so an edit here must be carried there. Some
// entries exist for their contrast. The two temperature kinds share a dimension and differ in the
// difference flag. graphy and paths both take edges, but only paths is marked native, and the same
// input 5 is refused with different messages. a has a max of 1000 and b has none, so one huge
// number meets the bound in a and the 64-bit limit in b.
constexpr std::string_view kPack = R"pack({
 "model": "demo", "relations": [{"key": "rel", "symbols": {}, "forms": {}, "residual_terms": [], "residual_bounded": []}],
 "kinds": {"number": {"unit": "1"},
           "speed": {"dim": ["0", "1", "-1"], "unit": "m/s"},
           "energy": {"dim": ["1", "2", "-2"], "unit": "J"},
           "temperature": {"dim": ["0", "0", "0", "0", "1"], "unit": "K"},
           "temperature_difference": {"dim": ["0", "0", "0", "0", "1"], "unit": "K", "difference": true}},
 "procedures": [
  {"key": "kinetic", "name": "Kinetic energy", "method": "E = m v^2 / 2", "primary": "E",
   "structured_example": "solve('kinetic', m=3, v=4)", "assumptions": ["no relativity"],
   "inputs": [{"symbol": "m", "kind": "number", "meaning": "mass in kg"},
              {"symbol": "v", "kind": "speed", "meaning": "speed"},
              {"symbol": "n", "kind": "integer", "meaning": "count", "required": false}],
   "conditions": [{"text": "m > 0", "diff": {"s": "m"}, "op": ">"}],
   "outputs": [{"symbol": "E", "kind": "energy", "meaning": "kinetic energy",
                "expr": {"*": [{"q": [1, 2]}, {"s": "m"}, {"^": [{"s": "v"}, {"n": 2}]}]}}],
   "equations": [{"lhs": {"s": "E"}, "rhs": {"*": [{"n": 0.5}, {"s": "m"}, {"^": [{"s": "v"}, {"n": 2}]}]}}]},
  {"key": "heat", "name": "Heat", "primary": "T",
   "inputs": [{"symbol": "t", "kind": "temperature"}, {"symbol": "d", "kind": "temperature_difference"},
              {"symbol": "k", "type": "integer", "required": false}],
   "outputs": [{"symbol": "T", "kind": "temperature", "expr": {"+": [{"s": "t"}, {"s": "d"}]}}]},
  {"key": "root", "name": "Root", "primary": "r", "inputs": [{"symbol": "x"}],
   "outputs": [{"symbol": "r", "expr": {"^": [{"s": "x"}, {"n": 0.5}]}}]},
  {"key": "tiny", "name": "Tiny", "primary": "r", "inputs": [{"symbol": "x"}],
   "outputs": [{"symbol": "r", "expr": {"f": "exp", "a": [{"s": "x"}]}}]},
  {"key": "affine_cipher", "name": "Affine cipher", "method": "E(x) = a x + b", "primary": "result", "native": true,
   "structured_example": "solve('affine_cipher', message='AFFINE CIPHER', a=5, b=8, mode='encrypt')",
   "inputs": [{"symbol": "message", "kind": "text", "meaning": "the text", "type": "text"},
              {"symbol": "a", "kind": "number", "meaning": "the multiplier", "type": "integer",
               "min": 0, "max": 1000},
              {"symbol": "b", "kind": "number", "meaning": "the shift", "type": "integer"},
              {"symbol": "mode", "kind": "text", "meaning": "encrypt or decrypt", "type": "choice",
               "choices": ["encrypt", "decrypt"]}],
   "outputs": [{"symbol": "result", "kind": "text", "meaning": "the transformed text"},
               {"symbol": "count", "kind": "number", "meaning": "letters"}]},
  {"key": "graphy", "name": "Graphy", "primary": "n", "inputs": [{"symbol": "edges", "type": "edges"}]},
  {"key": "paths", "name": "Paths", "primary": "n", "native": true,
   "inputs": [{"symbol": "edges", "type": "edges", "required": false},
              {"symbol": "v", "type": "vector", "required": false},
              {"symbol": "grid", "type": "matrix", "required": false}]}
 ]})pack";

// Returns a fresh model by value, so a test may replace its hook without touching another test's
// model.
Model demo_model() {
    TextResult<Model> m = load_pack(kPack);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    EXPECT_TRUE(m.ok()) << m.error();
    Model model = std::move(m.value());
    // The hook answers by the multiplier: 13 refuses, 0 gives nothing, 99
    // fails its check, 98 has a check that could not run (NaN residual),
    // anything else solves.
    model.native = [](std::string_view key, const CoercedInputs& in) {
        // paths is native too, but the message table gives it only inputs that are refused while
        // being read, so its requests there end before this line matters.
        if (key != "affine_cipher") return ProcedureResult::none();
        // Read without asking whether it is there: the pack requires a, and a request that omits
        // it is expected to end as NEEDS_INPUT, not to reach the hook.
        const int64_t a = in.at("a").as_integer();
        // 14 and 15: messages that echo a name of the user's, with a control
        // character and at length.
        if (a == 14) return ProcedureResult::error("bad\x02 name " + std::string(100, 'v') + " is not a vertex");
        if (a == 15) return ProcedureResult::error(std::string(100, 'w') + "\x01 is not a vertex");
        if (a == 13) return ProcedureResult::error("a must be coprime to 26");
        if (a == 0) return ProcedureResult::none();
        ProcedureRows rows;
        // Fixed rows, whatever the message and shift are: the tests check how rows travel through
        // the engine, not the cipher. The symbols match the outputs the pack declares.
        rows.rows = {{"result", json::Value::string("IHHWVC")}, {"count", json::Value::from_int(12)}};
        // These residuals pin the edge of the check: 1e-9 itself must pass and a value just above
        // it must fail. NaN compares false with every number, so a test of the form "residual >
        // limit" would let 98 through; its row expects the same refusal as 99.
        rows.residual = a == 99 ? 1.0000000000000002e-9 : a == 98 ? std::nan("") : 1e-9;
        return ProcedureResult::ok(std::move(rows));
    };
    return model;
}

// Takes the text of a JSON object and keeps its members in the order the parser lists them. The
// order matters: the first bad input in the request is the one reported, and the rows of si are
// expected in request order.
RequestInputs inputs_of(std::string_view object_json) {
    RequestInputs out;
    const json::Result parsed = json::parse(object_json);
    for (const json::Member& m : parsed.value.as_object())
        out.emplace_back(m.first, input_value_from_json(m.second));
    return out;
}

// Each call starts from a new Outcome, so nothing of an earlier request can show in the result.
// Without a target argument the request names none.
Outcome solve(const Model& model, std::string_view key, std::string_view inputs,
              std::optional<std::string> target = std::nullopt) {
    Outcome o;
    solve_request(o, model, key, inputs_of(inputs), target);
    return o;
}

// Pins the exact text of each refusal. Some rows sit on an edge. "1e308/1e-10" has two finite
// parts but a quotient beyond double, so it is refused like "1/0". exp(-800) is about 3.7e-348,
// which a double holds as 0, so the tiny row expects a message about the size and not a solved
// zero. rel has no symbols, so no quantity is missing and none is left to compute. In the row with
// both a bad a and an unknown zz, a comes first and is reported.
TEST(EngineSolve, MessagesOfTheProcedurePath) {
    const Model model = demo_model();
    struct Row {
        const char* key;
        const char* inputs;
        const char* code;
        // Compared whole, final full stop included; empty for the solved row.
        const char* message;
    } rows[] = {
        {"nope", "{}", "INVALID_INPUT", "unknown capability 'nope'."},
        {"", "{}", "INVALID_INPUT", "the request names no capability."},
        {"Affine_Cipher", "{}", "INVALID_INPUT", "unknown capability 'Affine_Cipher'; the key is written 'affine_cipher'."},
        {"REL", "{}", "INVALID_INPUT", "unknown capability 'REL'; the key is written 'rel'."},
        {"affine_cipher", R"({"c\u0001d": 1})", "INVALID_INPUT",
         "'c\\u0001d' is not an input of affine_cipher. It takes: message (the text), a (the multiplier), b (the "
         "shift), mode (encrypt or decrypt)."},
        {"affine_cipher", R"({"a": "123456789012345678901234567890"})", "INVALID_INPUT",
         "a: must be at most 1000, got 123456789012345678901234567890."},
        {"affine_cipher", R"({"b": "123456789012345678901234567890"})", "INVALID_INPUT",
         "b: too large (at most 9223372036854775807)."},
        {"affine_cipher", R"({"message": "M", "a": 14, "b": 8, "mode": "encrypt"})", "INVALID_INPUT",
         "Affine cipher: bad\\u0002 name vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv\u2026 is not a vertex."},
        {"affine_cipher", R"({"message": "M", "a": 15, "b": 8, "mode": "encrypt"})", "INVALID_INPUT",
         "Affine cipher: wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww\u2026 is not a vertex."},
        {"paths", R"({"edges": 5})", "INVALID_INPUT", "edges: expected an edge list such as 'A-B, B-C', got 5."},
        {"paths", R"({"v": true})", "INVALID_INPUT", "v: expected a list of numbers such as '1, 2, 3', got true."},
        {"paths", R"({"grid": null})", "INVALID_INPUT", "grid: expected a matrix such as '1 2; 3 4', got null."},
        {"affine_cipher", R"({"message": "AFFINE CIPHER", "a": 5, "b": 8, "mode": "encrypt", "c": 1})",
         "INVALID_INPUT",
         "'c' is not an input of affine_cipher. It takes: message (the text), a (the multiplier), b (the shift), "
         "mode (encrypt or decrypt)."},
        {"affine_cipher", R"({"message": "M", "mode": "encrypt"})", "NEEDS_INPUT",
         "affine_cipher needs a, b (the multiplier; the shift). Example: solve('affine_cipher', message='AFFINE "
         "CIPHER', a=5, b=8, mode='encrypt')."},
        // The request order decides which bad input is reported.
        {"affine_cipher", R"({"a": "x", "zz": 1})", "INVALID_INPUT", "a: 'x' is not a number."},
        {"affine_cipher", R"({"a": 1.5})", "INVALID_INPUT", "a: expected a whole number written exactly, got 1.5."},
        {"affine_cipher", R"({"a": "1,2"})", "INVALID_INPUT",
         "a: expected a whole number written exactly, got '1,2'."},
        {"affine_cipher", R"({"message": "M", "a": 13, "b": 8, "mode": "encrypt"})", "INVALID_INPUT",
         "Affine cipher: a must be coprime to 26."},
        {"affine_cipher", R"({"message": "M", "a": 0, "b": 8, "mode": "encrypt"})", "INTERNAL_ERROR",
         "Internal error: this is a defect in the engine, not a property of your question. Please report it with "
         "the question."},
        {"affine_cipher", R"({"message": "M", "a": 99, "b": 8, "mode": "encrypt"})", "INTERNAL_ERROR",
         "I computed a value but it did not pass the checks, so I am not showing it."},
        {"affine_cipher", R"({"message": "M", "a": 98, "b": 8, "mode": "encrypt"})", "INTERNAL_ERROR",
         "I computed a value but it did not pass the checks, so I am not showing it."},
        {"affine_cipher", R"({"message": "M", "a": 5, "b": 8, "mode": "encrypt"})", "SOLVED", ""},
        {"affine_cipher", R"({"message": "M", "a": 1001, "b": 8, "mode": "encrypt"})", "INVALID_INPUT",
         "a: must be at most 1000, got 1001."},
        {"graphy", R"({"edges": 5})", "INVALID_INPUT", "edges: an edges input is not supported by this build."},
        {"kinetic", R"({"m": "inf", "v": 4})", "INVALID_INPUT", "m='inf' is not a number."},
        {"kinetic", R"({"m": "inf/1", "v": 4})", "INVALID_INPUT", "m='inf/1' is not a number."},
        {"kinetic", R"({"m": "nan/1", "v": 4})", "INVALID_INPUT", "m='nan/1' is not a number."},
        {"kinetic", R"({"m": "1e308/1e-10", "v": 4})", "INVALID_INPUT", "m='1e308/1e-10' is not a number."},
        {"kinetic", R"({"m": "1/0", "v": 4})", "INVALID_INPUT", "m='1/0' is not a number."},
        {"kinetic", R"({"m": "", "v": 4})", "INVALID_INPUT", "m='' is not a number."},
        {"kinetic", R"({"m": null, "v": 4})", "INVALID_INPUT", "m=null is not a number."},
        {"kinetic", R"({"m": 3, "v": "4 kg"})", "INVALID_INPUT", "v is a speed: its unit must be like m/s, not 'kg'."},
        {"kinetic", R"({"m": 3, "v": "4 k\u0000g"})", "INVALID_INPUT",
         "cannot read v='4 k\\u0000g': give a number and a unit of speed (e.g. '3 m/s')."},
        {"kinetic", R"({"m": 3, "v": "fast"})", "INVALID_INPUT",
         "cannot read v='fast': give a number and a unit of speed (e.g. '3 m/s')."},
        {"kinetic", R"({"m": 3, "v": "4 furlong"})", "INVALID_INPUT",
         "cannot read v='4 furlong': give a number and a unit of speed (e.g. '3 m/s')."},
        {"kinetic", R"({"m": -3, "v": 4})", "INVALID_INPUT",
         "Kinetic energy: the condition m > 0 does not hold for these inputs."},
        {"kinetic", R"({"m": 3, "v": 4, "n": 2.5})", "INVALID_INPUT", "Kinetic energy: n must be a whole number."},
        {"root", R"({"x": -4})", "INVALID_INPUT", "Root: r has no real value for these inputs."},
        {"tiny", R"({"x": -800})", "INVALID_INPUT",
         "Tiny: with these inputs, r comes out at about 1e-348, smaller than the smallest number this program can "
         "represent (about 1e-308): it is effectively zero."},
        {"rel", "{}", "INVALID_INPUT",
         "every quantity of rel is given; leave out the one to compute (or pass target=)."},
    };
    for (const Row& r : rows) {
        const Outcome o = solve(model, r.key, r.inputs);
        EXPECT_EQ(o.outcome, r.code) << r.key << " " << r.inputs;
        EXPECT_EQ(o.message, r.message) << r.key << " " << r.inputs;
    }
    // A key is shown cut and with its control characters written visibly.
    EXPECT_EQ(solve(model, std::string_view("mod_pow\0", 8), "{}").message, "unknown capability 'mod_pow\\u0000'.");
    // Of the 100000 letters 60 stay, followed by an ellipsis, so a huge key does not make a huge
    // message.
    EXPECT_EQ(solve(model, std::string(100000, 'k'), "{}").message,
              "unknown capability '" + std::string(60, 'k') + "\u2026'.");
}

// The spellings a plain number input accepts: a fraction with blanks around it, an exponent, a
// JSON true as 1, and a blank between groups of digits. split_number_unit differs on one of them:
// it gives nothing for a boolean.
TEST(EngineSolve, NumberReadingForms) {
    const Model model = demo_model();
    struct Row {
        // Raw JSON spliced into the request, which is why the text forms carry their own quotes
        // and true and 7 do not.
        const char* m;
        double expected;
    } rows[] = {{R"(" 1 / 4 ")", 0.25}, {R"("2e3")", 2000}, {"true", 1}, {R"("1 000")", 1000}, {"7", 7}};
    for (const Row& r : rows) {
        const Outcome o = solve(model, "kinetic", std::string(R"({"v": 2, "m": )") + r.m + "}");
        ASSERT_EQ(o.outcome, "SOLVED") << r.m << ": " << o.message;
        // Must stop the test on a wrong size, since the next lines index the second row.
        ASSERT_EQ(o.si.size(), 2u);
        // The request puts v first, so m is at index 1. The pack declares m first, so this also
        // pins that si follows the request and not the pack.
        EXPECT_EQ(o.si[1].first, "m");
        EXPECT_EQ(o.si[1].second, r.expected) << r.m;
    }
}

TEST(EngineSolve, FormulaOutputsWithUnits) {
    const Model model = demo_model();
    // 36 km/h is 10 m/s, so the formula sees v = 10. The last argument asks for m, which is an
    // input here; the engine still computes the primary output E.
    const Outcome o = solve(model, "kinetic", R"({"m": 3, "v": "36 km/h"})", "m");
    // Stops here on a refusal, because reading *o.value below needs a value to be present.
    ASSERT_EQ(o.outcome, "SOLVED") << o.message;
    EXPECT_DOUBLE_EQ(*o.value, 150.0);  // 0.5 * 3 * 10^2
    EXPECT_EQ(o.unit, "J");
    EXPECT_EQ(o.solved_for, "E");
    EXPECT_EQ(o.target, "E");  // the request's target does not change a procedure
    EXPECT_EQ(o.phrase, "kinetic energy");
    EXPECT_EQ(o.equation, "E = m v^2 / 2");
    // Two rows, for m and v: the optional n was left out and gets no row.
    ASSERT_EQ(o.given.size(), 2u);
    // The row shows the unit of the speed kind and the converted value, not the km/h that was
    // typed.
    EXPECT_EQ(o.given[1].unit, "m/s");
    EXPECT_DOUBLE_EQ(o.given[1].value, 10.0);

    // A difference kind drops the offset of °C; a plain temperature keeps it.
    const Outcome h = solve(model, "heat", R"({"t": "25 °C", "d": "5 °C"})");
    ASSERT_EQ(h.outcome, "SOLVED") << h.message;
    // 25 °C is 298.15 K and a difference of 5 °C is 5 K, which gives 303.15. Adding the offset to
    // both would give 298.15 + 278.15 = 576.3.
    EXPECT_DOUBLE_EQ(*h.value, 303.15);
    EXPECT_EQ(h.message, "");
}

TEST(EngineSolve, NativeHookRowsAndJson) {
    const Model model = demo_model();
    // The inputs are loosely written on purpose: a is a text holding a number, and the choice has
    // a leading blank and a capital. Both must still be accepted.
    const Outcome o = solve(model, "affine_cipher", R"({"message": "AFFINE", "a": "5", "b": 8, "mode": " Encrypt"})");
    ASSERT_EQ(o.outcome, "SOLVED") << o.message;
    EXPECT_FALSE(o.value);  // the primary output is a text
    // Compared as text, so the order of the members counts as well as their values. The missing
    // primary number is written as null, while the text result stays in the values rows.
    EXPECT_EQ(json::write(outcome_to_json(o)),
              R"({"outcome":"SOLVED","message":"","value":null,"unit":"","solved_for":"result",)"
              R"("values":[["result","IHHWVC",""],["count",12,""]],"target":"result",)"
              R"("phrase":"the transformed text","name":"Affine cipher","equation":"E(x) = a x + b"})");
    ASSERT_EQ(o.given.size(), 2u);  // the two texts, the choice included
    // A text has no number to show, so its value is NaN. isnan is needed because NaN is not equal
    // even to itself.
    EXPECT_TRUE(std::isnan(o.given[0].value));
}

// Solves one after another on one thread and into one outcome: each hook
// call sees exactly its request's inputs, and each outcome exactly its own
// rows, whatever the solve before it held.
TEST(EngineSolve, SuccessiveSolvesShareNothingButRoom) {
    Model model = demo_model();
    // Replaces the demo hook with one that reports what it was given, so an input left over from
    // an earlier request would appear in the result.
    model.native = [](std::string_view key, const CoercedInputs& in) {
        std::string seen;
        // The expected strings list symbols alphabetically: the request written mode, b, a,
        // message must still give "a=7;b=1;message;mode;". Only integers show their value; other
        // kinds show just their symbol.
        for (const auto& [symbol, input] : in)
            seen += symbol + (input.kind() == CoercedKind::Integer ? "=" + std::to_string(input.as_integer()) : "") +
                    ";";
        ProcedureRows rows;
        // The row symbols depend on the key: affine_cipher declares result and count, while the
        // primary of paths is n.
        if (key == "affine_cipher") {
            rows.rows = {{"result", json::Value::string(seen)}, {"count", json::Value::from_int(in.at("a").as_integer())}};
        } else {
            rows.rows = {{"n", json::Value::string(seen)}};
        }
        // contains comes first because requests to paths have no a. With a = 99 the residual 1.0
        // fails the check, which puts a refused solve between solved ones.
        rows.residual = in.contains("a") && in.at("a").as_integer() == 99 ? 1.0 : 0.0;
        return ProcedureResult::ok(std::move(rows));
    };
    struct Row {
        const char* key;
        const char* inputs;
        const char* code;
        // The rows joined into one text, with texts in their JSON quotes. Refused requests expect
        // an empty text: after the solve with a = 7, the one with a = 99 must not still hold count
        // 7.
        const char* values;  // symbol=json;...
    } rows[] = {
        {"affine_cipher", R"({"message": "M", "a": 5, "b": 8, "mode": "encrypt"})", "SOLVED",
         R"(result="a=5;b=8;message;mode;";count=5;)"},
        {"paths", R"({"v": "1, 2"})", "SOLVED", R"(n="v;";)"},
        {"paths", "{}", "SOLVED", R"(n="";)"},
        {"affine_cipher", R"({"mode": "decrypt", "b": 1, "a": 7, "message": "M"})", "SOLVED",
         R"(result="a=7;b=1;message;mode;";count=7;)"},
        {"affine_cipher", R"({"message": "M", "a": 99, "b": 8, "mode": "encrypt"})", "INTERNAL_ERROR", ""},
        {"affine_cipher", R"({"message": "M", "b": 8, "mode": "encrypt"})", "NEEDS_INPUT", ""},
        {"paths", R"({"grid": "1 2; 3 4", "edges": "A-B"})", "SOLVED", R"(n="edges;grid;";)"},
        {"affine_cipher", R"({"message": "M", "a": 3, "b": 8, "mode": "encrypt"})", "SOLVED",
         R"(result="a=3;b=8;message;mode;";count=3;)"},
    };
    // Declared outside the loop on purpose. Moved inside, each solve would start clean and the
    // test would no longer show that solve_request clears the old rows.
    Outcome o;
    for (const Row& r : rows) {
        solve_request(o, model, r.key, inputs_of(r.inputs), std::nullopt);
        EXPECT_EQ(o.outcome, r.code) << r.key << " " << r.inputs << ": " << o.message;
        std::string values;
        for (const OutputRow& row : o.values) values += row.symbol + "=" + json::write(row.value) + ";";
        EXPECT_EQ(values, r.values) << r.key << " " << r.inputs;
        // Each against a fresh outcome: the same document.
        EXPECT_EQ(outcome_json_text(o), outcome_json_text(solve(model, r.key, r.inputs))) << r.key << " " << r.inputs;
    }
}

// Splits a leading number from the unit after it. A number alone takes the default unit, here m.
// In "3e" no digits follow the e, so it is the unit and not an exponent; in "-2e3kg" the exponent
// is read and kg remains. The dot in "5.x" belongs to the number. Without a digit to start the
// number, as in "." or "e5", there is no result.
TEST(EngineQuantity, SplitNumberUnit) {
    struct Row {
        InputValue value;
        std::optional<std::pair<double, std::string>> expected;
    } rows[] = {
        {InputValue::text("3.5 km"), std::pair{3.5, std::string("km")}},
        {InputValue::text(" -2e3kg "), std::pair{-2000.0, std::string("kg")}},
        {InputValue::text("12"), std::pair{12.0, std::string("m")}},
        {InputValue::text("5.x"), std::pair{5.0, std::string("x")}},
        {InputValue::text("3e"), std::pair{3.0, std::string("e")}},
        {InputValue::text(".5"), std::pair{0.5, std::string("m")}},
        {InputValue::text("  7   m  "), std::pair{7.0, std::string("m")}},
        {InputValue::integer(7), std::pair{7.0, std::string("m")}},
        {InputValue::text("abc"), std::nullopt},
        {InputValue::text("."), std::nullopt},
        {InputValue::text("-"), std::nullopt},
        {InputValue::text("e5"), std::nullopt},
        {InputValue::boolean(true), std::nullopt},
    };
    for (const Row& r : rows) EXPECT_EQ(split_number_unit(r.value, "m"), r.expected) << input_value_repr(r.value);
}

// The slash form is exact: "speed/" with nothing after the slash finds the plain v, and a leading
// blank makes "speed/initial" fail. Names without a slash ignore case and take a blank and an
// underscore alike, so "Initial_Speed" reaches u through its label. "Speed" gives nothing, being
// the kind of both v and u, while "Angular Velocity" fits w alone.
TEST(EngineQuantity, ResolveNames) {
    Model model;
    model.labels["initial speed"] = {"speed", "initial"};
    // A label for which no symbol below exists, so "final speed" is a known name that must still
    // resolve to nothing.
    model.labels["final speed"] = {"speed", "final"};
    std::vector<RelationSymbol> syms(3);
    syms[0] = {"v", "speed", "plain", "any", "", std::nullopt};
    syms[1] = {"u", "speed", "initial", "any", "", std::nullopt};
    // The one symbol with a name of its own in the fifth field; "launch_angle" must find it there
    // although its kind is angular_velocity.
    syms[2] = {"w", "angular_velocity", "plain", "any", "Launch Angle", std::nullopt};
    struct Row {
        const char* name;
        std::optional<std::string> expected;
    } rows[] = {
        {"v", "v"},          {"speed/initial", "u"},     {"speed/", "v"},
        {"speed/final", std::nullopt},                   {" speed/initial", std::nullopt},
        {"Angular Velocity", "w"},                       {"Initial_Speed", "u"},
        {"final speed", std::nullopt},                   {"launch_angle", "w"},
        {"Speed", std::nullopt},
    };
    for (const Row& r : rows) EXPECT_EQ(resolve_quantity_name(syms, model, r.name), r.expected) << r.name;
}

}  // namespace
}  // namespace ze
