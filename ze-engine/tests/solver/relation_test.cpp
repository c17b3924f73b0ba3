// Relation solving on a made-up pack: free fall h = g t^2 / 2 (g with a
// default), a square A = s^2 with two solved forms for s, y = exp(k) for
// overflow, d = a - b for cancellation, and a relation whose dimensions are
// not consistent. The requests, the numeric solver's verdicts and the
// sentences that explain a refusal.
#include "solver/relation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "json/json.h"

namespace ze {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Formula nodes of the pack: symbols, numbers, sums, products, powers.
constexpr std::string_view kPack = R"pack({
 "model": "relations",
 "kinds": {"length": {"dim": ["0", "1"], "unit": "m"},
           "acceleration": {"dim": ["0", "1", "-2"], "unit": "m/s^2"},
           "time": {"dim": ["0", "0", "1"], "unit": "s"},
           "area": {"dim": ["0", "2"], "unit": "m^2"},
           "number": {"unit": "1"},
           "speed": {"dim": ["0", "1", "-1"], "unit": "m/s"},
           "angular_velocity": {"dim": ["0", "0", "-1"], "unit": "rad/s"}},
 "relations": [
  {"key": "free_fall", "name": "Free fall", "equation": "h = g t^2 / 2", "lhs": "t", "order": ["h", "g", "t"],
   "symbols": {"h": {"kind": "length"},
               "g": {"kind": "acceleration",
                     "default": {"value": 9.81, "unit": "m/s^2", "assumption": "standard gravity"}},
               "t": {"kind": "time"}},
   "assumptions": ["no air resistance"], "requires": ["near_the_ground"], "dimensions_consistent": true,
   "residual_terms": [{"s": "h"}, {"*": [{"n": -0.5}, {"s": "g"}, {"^": [{"s": "t"}, {"n": 2}]}]}],
   "residual_bounded": [],
   "forms": {"t": [{"terms": [], "bounded_terms": [], "form": {"^": [{"*": [{"n": 2}, {"s": "h"}, {"^": [{"s": "g"}, {"n": -1}]}]}, {"n": 0.5}]}}],
             "h": [{"terms": [], "bounded_terms": [], "form": {"*": [{"n": 0.5}, {"s": "g"}, {"^": [{"s": "t"}, {"n": 2}]}]}}],
             "g": [{"terms": [], "bounded_terms": [], "form": {"*": [{"n": 2}, {"s": "h"}, {"^": [{"s": "t"}, {"n": -2}]}]}}]}},
  {"key": "fall_plain", "name": "Plain fall", "equation": "h = g t^2 / 2", "lhs": "t", "order": ["h", "g", "t"],
   "symbols": {"h": {"kind": "length"}, "g": {"kind": "acceleration", "desc": "gravity",
                     "default": {"value": 9.81, "unit": "furlongs", "assumption": "standard gravity"}},
               "t": {"kind": "time"}},
   "dimensions_consistent": true, "residual_terms": [], "residual_bounded": [], "forms": {}},
  {"key": "square", "name": "Square", "equation": "A = s^2", "lhs": "s", "order": ["A", "s"],
   "symbols": {"A": {"kind": "area"}, "s": {"kind": "length"}}, "dimensions_consistent": true,
   "residual_terms": [{"s": "A"}, {"*": [{"n": -1}, {"^": [{"s": "s"}, {"n": 2}]}]}], "residual_bounded": [],
   "forms": {"s": [{"terms": [], "bounded_terms": [], "form": {"^": [{"s": "A"}, {"n": 0.5}]}},
                   {"terms": [], "bounded_terms": [], "form": {"*": [{"n": -1}, {"^": [{"s": "A"}, {"n": 0.5}]}]}}],
             "A": [{"terms": [], "bounded_terms": [], "form": {"^": [{"s": "s"}, {"n": 2}]}}]}},
  {"key": "square_side", "name": "Square side", "equation": "A = s^2", "lhs": "s", "order": ["A", "s"],
   "symbols": {"A": {"kind": "area", "sign": "positive"}, "s": {"kind": "length", "sign": "positive"}},
   "dimensions_consistent": true,
   "residual_terms": [{"s": "A"}, {"*": [{"n": -1}, {"^": [{"s": "s"}, {"n": 2}]}]}], "residual_bounded": [],
   "forms": {"s": [{"terms": [], "bounded_terms": [], "form": {"^": [{"s": "A"}, {"n": 0.5}]}},
                   {"terms": [], "bounded_terms": [], "form": {"*": [{"n": -1}, {"^": [{"s": "A"}, {"n": 0.5}]}]}}],
             "A": [{"terms": [], "bounded_terms": [], "form": {"^": [{"s": "s"}, {"n": 2}]}}]}},
  {"key": "growth", "name": "Growth", "equation": "y = exp(k)", "lhs": "y", "order": ["y", "k"],
   "symbols": {"y": {"kind": "number", "desc": "growth factor", "sign": "positive"}, "k": {"kind": "number"}},
   "dimensions_consistent": true,
   "residual_terms": [{"s": "y"}, {"*": [{"n": -1}, {"f": "exp", "a": [{"s": "k"}]}]}], "residual_bounded": [],
   "forms": {"y": [{"terms": [], "bounded_terms": [], "form": {"f": "exp", "a": [{"s": "k"}]}}]}},
  {"key": "difference", "name": "Difference", "equation": "d = a - b", "lhs": "d", "order": ["a", "b", "d"],
   "symbols": {"a": {"kind": "length"}, "b": {"kind": "length"}, "d": {"kind": "length", "desc": "the gap"}},
   "dimensions_consistent": true,
   "residual_terms": [{"s": "d"}, {"*": [{"n": -1}, {"s": "a"}]}, {"s": "b"}], "residual_bounded": [],
   "forms": {"d": [{"terms": [], "bounded_terms": [], "form": {"+": [{"s": "a"}, {"*": [{"n": -1}, {"s": "b"}]}]}}]}},
  {"key": "loose", "name": "Loose", "equation": "d = a - b", "lhs": "d", "order": ["a", "b", "d"],
   "symbols": {"a": {"kind": "length"}, "b": {"kind": "length"}, "d": {"kind": "length"}},
   "dimensions_consistent": false,
   "residual_terms": [{"s": "d"}, {"*": [{"n": -1}, {"s": "a"}]}, {"s": "b"}], "residual_bounded": [],
   "forms": {"d": [{"terms": [], "bounded_terms": [], "form": {"+": [{"s": "a"}, {"*": [{"n": -1}, {"s": "b"}]}]}}]}}
 ]})pack";

// The pack is parsed once, on the first call, and the tests share the result. Because the model is
// static, references from find_relation stay valid for the whole run. A pack that does not load
// records a failure in whichever test called first and leaves an empty Model behind, so later
// lookups by key have nothing to find.
const Model& model() {
    static const Model m = [] {
        TextResult<Model> loaded = load_pack(kPack);
        EXPECT_TRUE(loaded.ok()) << loaded.error();
        return loaded.ok() ? std::move(loaded.value()) : Model{};
    }();
    return m;
}

// Runs one request the way a caller would: inputs as a JSON object, an optional target, and the
// shared model. Without a target the solver has to pick the unknown itself.
Outcome solve(std::string_view key, std::string_view inputs_json, std::optional<std::string> target = std::nullopt) {
    RequestInputs inputs;
    const json::Result parsed = json::parse(inputs_json);
    // Members are appended in the order the parser yields them, and the row with two bad inputs
    // depends on that order. Text such as "20 m" and a bare number such as 1000 go through the
    // same conversion, so a test can pass either.
    for (const json::Member& m : parsed.value.as_object()) inputs.emplace_back(m.first, input_value_from_json(m.second));
    Outcome o;
    solve_request(o, model(), key, inputs, target);
    return o;
}

// Only h is typed. The default supplies g, which leaves t as the single unknown, so no target has
// to be named.
TEST(RelationSolve, FreeFallWithTheDefaultGravity) {
    const Outcome o = solve("free_fall", R"({"h": "20 m"})");
    EXPECT_EQ(o.outcome, "SOLVED");
    EXPECT_EQ(o.message, "");
    ASSERT_TRUE(o.value);
    // This is sqrt(2 * 20 / 9.81), compared exactly. Evaluating the solved form in another order
    // of operations could move the last bit and fail here.
    EXPECT_EQ(*o.value, 2.019275109384609);
    EXPECT_EQ(o.unit, "s");
    EXPECT_EQ(o.solved_for, "t");
    EXPECT_EQ(o.target, "t");
    // The known values are in SI units and include the default g beside the typed h; the computed
    // t is not among them.
    EXPECT_EQ(o.si, (std::vector<std::pair<std::string, double>>{{"h", 20.0}, {"g", 9.81}}));
    // Three sources feed this list, in this order: the relation's own assumptions, the assumption
    // attached to the default that was used, and the "requires" tag near_the_ground, with
    // underscores turned into spaces behind a fixed lead-in.
    EXPECT_EQ(o.assumptions,
              (std::vector<std::string>{"no air resistance", "standard gravity", "the situation is: near the ground"}));
    // t has no "desc" in the pack, so its phrase falls back to the name of its kind.
    EXPECT_EQ(o.phrase, "time");
    EXPECT_EQ(o.name, "Free fall");
    EXPECT_EQ(o.equation, "h = g t^2 / 2");
    ASSERT_EQ(o.given.size(), 2u);
    EXPECT_EQ(o.given[0].symbol, "h");
    EXPECT_EQ(o.given[0].unit, "m");
    // A typed input keeps the user's own text, while a value taken from a default says so and
    // quotes its assumption instead.
    EXPECT_EQ(o.given[0].text, "20 m");
    EXPECT_EQ(o.given[1].symbol, "g");
    EXPECT_EQ(o.given[1].unit, "m/s^2");
    EXPECT_EQ(o.given[1].value, 9.81);
    EXPECT_EQ(o.given[1].text, "default: standard gravity");

    const Outcome km = solve("free_fall", R"({"h": "20 km"})");
    EXPECT_EQ(km.outcome, "SOLVED");
    // The prefix is resolved before solving, 20 km becoming 20000 m, but the text shown back stays
    // as typed.
    EXPECT_EQ(km.si.front(), (std::pair<std::string, double>{"h", 20000.0}));
    EXPECT_EQ(km.given.front().text, "20 km");
    // Here 2 * 20000 / 9.81 is written as 40000 / 9.81, a different order of operations from the
    // pack's form, so a tolerance replaces the exact comparison.
    EXPECT_NEAR(*km.value, std::sqrt(40000.0 / 9.81), 1e-12);

    // Other quantities as the target; a later input replaces an earlier one.
    const Outcome h = solve("free_fall", R"({"t": "2 s", "g": "10 m/s^2"})");
    // The left-hand side t is given, so the remaining unknown h becomes the target: 0.5 * 10 * 2^2
    // = 20. The typed g of 10 takes precedence over the default 9.81.
    EXPECT_EQ(h.outcome, "SOLVED");
    EXPECT_EQ(*h.value, 20.0);
    // g has a default, yet naming it as the target makes it the unknown: 2 * 20 * 2^-2 = 10, not
    // 9.81.
    const Outcome g = solve("free_fall", R"({"h": "20 m", "t": "2 s"})", "g");
    EXPECT_EQ(g.outcome, "SOLVED");
    EXPECT_EQ(*g.value, 10.0);
}

// The rows follow a request through its stages: reading the inputs, checking the target, listing
// what is missing, then the numeric verdicts. Messages are compared whole, so a change to any
// sentence, unit or number format in them has to be made here too.
TEST(RelationSolve, MessagesInStepOrder) {
    struct Row {
        const char* key;
        const char* inputs;
        // An empty value means the request names no target, which differs from naming one that the
        // relation does not have.
        std::optional<std::string> target;
        const char* code;
        const char* message;
    } rows[] = {
        {"free_fall", R"({"h": "20 kg"})", {}, "INVALID_INPUT", "h is a length: its unit must be like m, not 'kg'."},
        {"free_fall", R"({"h": "twenty"})", {}, "INVALID_INPUT",
         "cannot read h='twenty': give a number and a unit of length (e.g. '3 m')."},
        {"free_fall", R"({"h": "20 furlongs"})", {}, "INVALID_INPUT",
         "cannot read h='20 furlongs': give a number and a unit of length (e.g. '3 m')."},
        {"free_fall", R"({"x": "1 m"})", {}, "INVALID_INPUT",
         "'x' is not an input of free_fall. It takes: h (length, m), g (acceleration, m/s^2), t (time, s)."},
        // The first unreadable input in request order wins, inputs before the target.
        {"free_fall", R"({"h": "20 kg", "x": 1})", std::string("q"), "INVALID_INPUT",
         "h is a length: its unit must be like m, not 'kg'."},
        {"free_fall", R"({"h": "20 m"})", std::string("q"), "INVALID_INPUT",
         "target 'q' is not a quantity of free_fall. It has: h (length, m), g (acceleration, m/s^2), t (time, s)."},
        {"free_fall", R"({"h": "20 m", "g": "9.8 m/s^2", "t": "2 s"})", {}, "INVALID_INPUT",
         "every quantity of free_fall is given; leave out the one to compute (or pass target=)."},
        {"free_fall", R"({"h": "20 m", "t": "2 s"})", std::string("t"), "INVALID_INPUT",
         "t is given as an input and asked for as the target."},
        {"free_fall", "{}", std::string("t"), "NEEDS_INPUT",
         "free_fall needs h (length, m). Example: solve('free_fall', h='... m', g='... m/s^2')."},
        // g's default does not read ("furlongs"), so g stays unknown.
        {"fall_plain", "{}", {}, "NEEDS_INPUT",
         "fall_plain needs h (length, m), g (gravity, m/s^2). Example: solve('fall_plain', h='... m', "
         "g='... m/s^2')."},
        // The lhs is given: no target can be chosen, and the example leaves the lhs out.
        {"fall_plain", R"({"t": "2 s"})", {}, "NEEDS_INPUT",
         "fall_plain needs h (length, m), g (gravity, m/s^2). Example: solve('fall_plain', h='... m', "
         "g='... m/s^2')."},
        {"square", R"({"A": "4 m^2"})", {}, "AMBIGUOUS",
         "Square: these inputs allow 2 values of length (s): 2 m, -2 m. The formula alone cannot choose between "
         "them; use a capability or a condition that tells them apart."},
        {"square", R"({"A": "-4 m^2"})", {}, "INVALID_INPUT",
         "Square: with these inputs, no real value of length (s) satisfies the formula (it would need, for "
         "example, the square root or logarithm of a negative number, or a division by zero). These inputs cannot "
         "all hold at once: check each value and its unit."},
        {"square_side", R"({"A": "-4 m^2"})", {}, "INVALID_INPUT",
         "Square side: area (A) must be greater than zero, but it was given as -4 m^2. Check this input."},
        {"growth", R"({"k": 1000})", {}, "OUT_OF_SCOPE",
         "Growth: with these inputs, growth factor (y) comes out at about 1e434, larger than the largest number "
         "this program can represent (about 1e308)."},
        {"growth", R"({"k": -1000})", {}, "OUT_OF_SCOPE",
         "Growth: with these inputs, growth factor (y) comes out at about 1e-435, smaller than the smallest number "
         "this program can represent (about 1e-308): it is effectively zero."},
        {"difference", R"({"a": "1.0000000000015 m", "b": "1 m"})", {}, "OUT_OF_SCOPE",
         "Difference: with these inputs only about 3 significant digits of the gap (d) are certain (nearly equal "
         "quantities cancel in the formula): the gap ≈ 1.5e-12 m. Give the inputs with more significant digits, or "
         "check that they are not almost equal by mistake."},
        {"difference", R"({"a": "1.00000000000001 m", "b": "1 m"})", {}, "OUT_OF_SCOPE",
         "Difference: with these inputs the gap (d) cannot be computed reliably: nearly equal quantities cancel in "
         "the formula. Give the inputs with more significant digits, or check that they are not almost equal by "
         "mistake."},
    };
    // The exponents in the growth rows are rounded down, not to nearest: exp(1000) is about
    // 10^434.29 and reads 1e434, while exp(-1000) is about 10^-434.29 and reads 1e-435. In the
    // free_fall row with no inputs only h is reported missing, because g's default can be read,
    // yet the example still offers g as something to set.
    for (const Row& r : rows) {
        const Outcome o = solve(r.key, r.inputs, r.target);
        EXPECT_EQ(o.outcome, r.code) << r.key << " " << r.inputs;
        EXPECT_EQ(o.message, r.message) << r.key << " " << r.inputs;
        // No refusal may carry a value, not even the cancellation row whose message quotes an
        // approximate 1.5e-12 m.
        EXPECT_FALSE(o.value) << r.key << " " << r.inputs;
    }
    // A refusal by the numeric solver names the target and keeps the known values.
    const Outcome o = solve("square", R"({"A": "4 m^2"})");
    EXPECT_EQ(o.solved_for, "s");
    EXPECT_EQ(o.si, (std::vector<std::pair<std::string, double>>{{"A", 4.0}}));
    // Same equation and input as above, but s is declared positive here. The forms give 2 and -2,
    // the sign rule drops -2, and the single value left makes the request SOLVED instead of
    // AMBIGUOUS.
    const Outcome side = solve("square_side", R"({"A": "4 m^2"})");
    EXPECT_EQ(side.outcome, "SOLVED");
    EXPECT_EQ(*side.value, 2.0);
}

TEST(RelationSolve, ValuesThatFailTheirCheckAreNotShown) {
    // The relation is not marked dimensionally consistent: a value that
    // passes every test is still withheld, with the sentence for a value
    // that did not pass the checks.
    const Outcome o = solve("loose", R"({"a": "3 m", "b": "1 m"})");
    // The form gives 3 - 1 = 2, an ordinary value. "loose" has the same terms and form as
    // "difference", so the consistency flag is what turns the answer into a refusal.
    EXPECT_EQ(o.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(o.message, "I computed a value but it did not pass the checks, so I am not showing it.");
    EXPECT_FALSE(o.value);
    // Everything except the value is still filled in: unit, phrase, target and both known inputs,
    // so the refusal can say what was asked. The phrase is "length" because d has no "desc" in
    // this relation.
    EXPECT_EQ(o.unit, "m");
    EXPECT_EQ(o.phrase, "length");
    EXPECT_EQ(o.solved_for, "d");
    EXPECT_EQ(o.si.size(), 2u);
    EXPECT_EQ(o.given.size(), 2u);
}

// These cases call solve_unknown directly with SI numbers, skipping the reading of text and the
// wording of messages. std::get throws when the verdict holds another alternative, so one line
// checks both the kind of verdict and its content.
TEST(RelationSolve, NumericSolverVerdicts) {
    const Relation& square = *model().find_relation("square_side");
    // Inputs that break their own sign come first; NaN passes the test.
    EXPECT_EQ(std::get<InputOutOfDomain>(solve_unknown(square, "s", {{"A", 0.0}})).name, "A");
    // Zero of either sign fails "positive". Since -0.0 == 0.0, this comparison does not show
    // whether the sign of the zero was kept.
    EXPECT_EQ(std::get<InputOutOfDomain>(solve_unknown(square, "s", {{"A", -0.0}})).value, 0.0);
    // Ordered comparisons with NaN are false, so NaN does not count as breaking the sign rule. The
    // line pins only that this verdict is not given, not which one comes instead.
    EXPECT_FALSE(std::holds_alternative<InputOutOfDomain>(solve_unknown(square, "s", {{"A", kNaN}})));
    // A target without solved forms.
    const Relation& growth = *model().find_relation("growth");
    // The pack lists forms for y only. With no form to try for k, the verdict is NoRealValue, even
    // though k = ln 2 satisfies the equation.
    EXPECT_EQ(std::get<NoRealValue>(solve_unknown(growth, "k", {{"y", 2.0}})).target, "k");
    // Two roots for sign "any", one (and a silent wrong sign) for "positive".
    const Relation& any = *model().find_relation("square");
    // The values keep the order of the forms in the pack, positive root first, and the message for
    // the user lists them in that same order.
    EXPECT_EQ(std::get<SeveralValues>(solve_unknown(any, "s", {{"A", 4.0}})).values, (std::vector<double>{2.0, -2.0}));
    EXPECT_EQ(std::get<Solved>(solve_unknown(square, "s", {{"A", 4.0}})).value, 2.0);
    // exp(800) overflows with a known sign.
    const SolveVerdict big = solve_unknown(growth, "y", {{"k", 800.0}});
    ASSERT_TRUE(std::holds_alternative<OutOfRange>(big));
    // The magnitude is a base-10 logarithm with its fraction kept, 800 / ln 10 or about 347.44.
    // Rounding it to a whole exponent is left to the message text.
    EXPECT_NEAR(std::get<OutOfRange>(big).magnitude, 800.0 / std::log(10.0), 1e-9);
}

// The helper wraps a list of forms for x in a minimal pack, so each case can fix the candidates as
// constants. y exists only to be a known input; the forms used here do not mention it.
TEST(RelationSolve, DuplicateAndComplexForms) {
    // Hand-made relations exercising the per-form rules.
    auto relation = [](std::string_view forms_json, std::string_view sign) {
        // The line breaks inside the raw string fall between JSON members, where whitespace is
        // allowed. The sign is spliced in between quotes, and forms_json has to be a complete JSON
        // array.
        const std::string pack = std::string(R"({"kinds": {"number": {"unit": "1"}}, "relations": [{"key": "r",
            "name": "R", "order": ["x", "y"], "symbols": {"x": {"kind": "number", "sign": ")") +
                                 std::string(sign) + R"("}, "y": {"kind": "number"}},
            "dimensions_consistent": true, "residual_terms": [], "residual_bounded": [], "forms": {"x": )" +
                                 std::string(forms_json) + "}}]}";
        TextResult<Model> m = load_pack(pack);
        EXPECT_TRUE(m.ok()) << m.error();
        // The lambda's return type is deduced as a plain value, so the relation is copied out. A
        // reference would dangle, because the loaded model is destroyed when the lambda returns.
        return m.value().relations.front();
    };
    // 1.0 and 1.0000004 are one root; 2e-28 and -2e-28 are two.
    const Relation dup = relation(R"([{"terms": [], "bounded_terms": [], "form": {"n": 1.0}}, {"terms": [], "bounded_terms": [], "form": {"n": 1.0000004}}])", "any");
    // When two forms agree closely enough to count as one root, the first is reported: 1.0, not
    // 1.0000004 or a mean of the two.
    EXPECT_EQ(std::get<Solved>(solve_unknown(dup, "x", {{"y", 0.0}})).value, 1.0);
    const Relation tiny = relation(R"([{"terms": [], "bounded_terms": [], "form": {"n": 2e-28}}, {"terms": [], "bounded_terms": [], "form": {"n": -2e-28}}])", "any");
    // The values are only 4e-28 apart, but that gap is twice the size of either one. Closeness
    // therefore has to be judged relative to the values; a fixed absolute tolerance such as 1e-12
    // would merge them.
    EXPECT_EQ(std::get<SeveralValues>(solve_unknown(tiny, "x", {{"y", 0.0}})).values, (std::vector<double>{2e-28, -2e-28}));
    // 3 + 4i is skipped; with nothing else there is no real value.
    const Relation cx = relation(R"([{"terms": [], "bounded_terms": [], "form": {"c": [3, 4]}}])", "any");
    EXPECT_TRUE(std::holds_alternative<NoRealValue>(solve_unknown(cx, "x", {{"y", 0.0}})));
    // A candidate drowned in its own error bound becomes 0, which a positive
    // target cannot be.
    const Relation drowned = relation(R"([{"terms": [], "bounded_terms": [], "form": {"+": [{"n": 1e16}, {"n": 1}, {"n": -1e16}]}}])", "positive");
    // In double precision 1e16 + 1 rounds back to 1e16, so the sum comes out as 0 although the
    // exact result is 1. The error bound is far larger than either.
    const SolveVerdict v = solve_unknown(drowned, "x", {{"y", 0.0}});
    ASSERT_TRUE(std::holds_alternative<WrongSign>(v));
    // The verdict carries the rejected candidate, so a message can quote the impossible value.
    EXPECT_EQ(std::get<WrongSign>(v).values, (std::vector<double>{0.0}));
}

// Verdicts are built by hand and passed straight to the text functions, which reaches sentences
// that are hard to provoke through a real relation. The sentences here have no relation name in
// front; the ones from solve_request do.
TEST(RelationTexts, BoundsMessages) {
    TextResult<Model> loaded = load_pack(R"({"kinds": {"speed": {"dim": ["0", "1", "-1"], "unit": "m/s"},
        "length": {"dim": ["0", "1"], "unit": "m"}, "number": {"unit": "1"},
        "angular_velocity": {"dim": ["0", "0", "-1"], "unit": "rad/s"}}, "relations": []})");
    ASSERT_TRUE(loaded.ok());
    // The reference points into loaded, which has to stay alive while m is in use.
    const Model& m = loaded.value();
    // Each symbol exercises a different naming case: v has its own description, s falls back to
    // its kind, y has the unit "1", and w has a kind with an underscore in its name.
    const std::vector<RelationSymbol> symbols = {
        {"v", "speed", "plain", "positive", "final speed", std::nullopt},
        {"s", "length", "plain", "any", "", std::nullopt},
        {"y", "number", "plain", "nonnegative", "", std::nullopt},
        {"w", "angular_velocity", "plain", "any", "", std::nullopt},
    };
    // When a symbol has typed text, the message quotes it. With an empty map it formats the SI
    // value and adds the unit, as in the -2.5 m/s row.
    const std::map<std::string, std::string> typed = {{"v", "-3 m/s"}};
    struct Row {
        SolveVerdict verdict;
        std::map<std::string, std::string> texts;
        // No message is expected for a solved verdict, for a target that is not among the symbols
        // (q), or for a wrong sign without any value to quote.
        std::optional<std::string> message;
    } rows[] = {
        {InputOutOfDomain{-3.0, "v"}, typed,
         "final speed (v) must be greater than zero, but it was given as -3 m/s. Check this input."},
        {InputOutOfDomain{-2.5, "v"}, {},
         "final speed (v) must be greater than zero, but it was given as -2.5 m/s. Check this input."},
        {InputOutOfDomain{-1.0, "y"}, {},
         "number (y) must be zero or more, but it was given as -1. Check this input."},
        {OutOfRange{-330.2, "s"}, {},
         "with these inputs, length (s) comes out at about 1e-331 m, smaller than the smallest number this program "
         "can represent (about 1e-308): it is effectively zero."},
        {OutOfRange{400.9, "s"}, {},
         "with these inputs, length (s) comes out at about 1e400 m, larger than the largest number this program "
         "can represent (about 1e308)."},
        {OutOfRange{400.9, "y"}, {},
         "with these inputs, number (y) comes out at about 1e400, larger than the largest number this program can "
         "represent (about 1e308)."},
        {SeveralValues{"s", {2.0, -2.0}}, {},
         "these inputs allow 2 values of length (s): 2 m, -2 m. The formula alone cannot choose between them; use a "
         "capability or a condition that tells them apart."},
        {SeveralValues{"s", {1234567.0, 1.0}}, {},
         "these inputs allow 2 values of length (s): 1.235e+06 m, 1 m. The formula alone cannot choose between "
         "them; use a capability or a condition that tells them apart."},
        {WrongSign{"v", {-4.0}}, {},
         "with these inputs, final speed (v) would come out as -4 m/s, which is impossible: it must be greater than "
         "zero. These inputs cannot all hold at once: check each value and its unit."},
        {WrongSign{"v", {}}, {}, std::nullopt},
        {Unreliable{"w"}, {},
         "with these inputs angular velocity (w) cannot be computed reliably: nearly equal quantities cancel in the "
         "formula and no digit of the result survives in double precision. Check each value and its unit."},
        {ImpossibleSign{-1.0, 400.2, "v"}, {},
         "with these inputs, final speed (v) would come out at about -1e400 m/s, which is impossible: it must be "
         "greater than zero. These inputs cannot all hold at once: check each value and its unit."},
        {NoRealValue{"q"}, {}, std::nullopt},
        {Solved{1.0, 0.0}, {}, std::nullopt},
    };
    // Exponents round down here too: -330.2 reads 1e-331 and 400.9 reads 1e400. Values are shown
    // with four significant digits, so 1234567 becomes 1.235e+06, and the unit "1" is left out of
    // the sentence.
    for (const Row& r : rows) EXPECT_EQ(bounds_messages(symbols, m, r.verdict, r.texts), r.message);

    // The order follows the requested names, not the symbol table. The kind keeps its underscore
    // here, whereas the sentences above write "angular velocity".
    EXPECT_EQ(needed_symbol_texts({"w", "v"}, symbols, m),
              (std::vector<std::string>{"w (angular_velocity, rad/s)", "v (final speed, m/s)"}));
    // This list follows the symbol table and skips the target s. Unlike the sentences, it does
    // print the unit "1".
    EXPECT_EQ(example_assignments(symbols, "s", m),
              (std::vector<std::string>{"v='... m/s'", "y='... 1'", "w='... rad/s'"}));
    // This helper keeps six significant digits, against four in the sentences above.
    EXPECT_EQ(value_list_texts({1234567.0, -0.5}), (std::vector<std::string>{"1.23457e+06", "-0.5"}));
}

// The last argument is an error relative to the value: 3e-4 leaves about 3 digits of 1.5e-12,
// whereas an absolute error of that size would leave none. The cases only bracket the limits: no
// text at 1e-5, a digit count at 3e-4, and "cannot be computed reliably" at 0.05.
TEST(RelationTexts, CancellationThreshold) {
    const RelationSymbol d{"d", "length", "plain", "any", "the gap", std::nullopt};
    EXPECT_EQ(cancellation_text(d, model(), 1.5e-12, 1e-5), std::nullopt);
    // A NaN error gives no text at all, while the infinite error below gives the strongest
    // sentence.
    EXPECT_EQ(cancellation_text(d, model(), 1.5e-12, kNaN), std::nullopt);
    EXPECT_NE(cancellation_text(d, model(), 1.5e-12, 3e-4)->find("only about 3 significant digits"),
              std::string::npos);
    EXPECT_NE(cancellation_text(d, model(), 1.5e-12, 0.05)->find("cannot be computed reliably"), std::string::npos);
    EXPECT_NE(cancellation_text(d, model(), 1.5e-12, kInf)->find("cannot be computed reliably"), std::string::npos);
}

// The second argument is not a limit on the first, since 0.5 is accepted with 0.2. What matters is
// that it is finite. A first argument as small as 1e-9 passes even with an infinite bound, and NaN
// in either place is refused.
TEST(RelationTexts, AcceptanceNeedsAFiniteBound) {
    EXPECT_TRUE(residual_accepts(0.5, 0.2));
    EXPECT_TRUE(residual_accepts(1e-9, kInf));
    EXPECT_FALSE(residual_accepts(0.5, kInf));
    EXPECT_FALSE(residual_accepts(0.5, kNaN));
    EXPECT_FALSE(residual_accepts(kNaN, 1.0));
}

// The pack defines only the kind "time", so h refers to a kind that does not exist. The whole load
// fails, and the error names the relation, the symbol and the kind.
TEST(RelationLoad, UnknownKindIsRefused) {
    const TextResult<Model> m = load_pack(R"({"kinds": {"time": {"dim": ["0", "0", "1"], "unit": "s"}},
        "relations": [{"key": "free_fall", "order": ["h", "t"], "symbols": {"h": {"kind": "length"},
        "t": {"kind": "time"}}, "forms": {}, "residual_terms": [], "residual_bounded": []}]})");
    ASSERT_FALSE(m.ok());
    EXPECT_EQ(m.error(), "free_fall: symbol h has an unknown kind length");
}

// Random requests (fixtures/relation_requests.txt, written by
// relation_requests_gen.py): the code, and the value within 2 ulp of the
// closed formula and within the solver's own uncertainty.
TEST(RelationSolve, RandomRequestsAgreeWithTheClosedFormulas) {
    // The fixture is located next to this source file through the path the compiler recorded, so
    // the source tree has to be present when the test runs.
    const std::string here = std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/'));
    std::ifstream in(here + "/fixtures/relation_requests.txt");
    ASSERT_TRUE(in);
    // getline yields no final empty part, so a row ending in the separator splits into one field
    // fewer. Refused requests therefore still need some text in their last column to pass the
    // check for five fields.
    auto split = [](const std::string& text, char sep) {
        std::vector<std::string> parts;
        std::stringstream ss(text);
        for (std::string part; std::getline(ss, part, sep);) parts.push_back(part);
        return parts;
    };
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = split(line, '|');
        // The columns are relation key, target or "-", inputs separated by ";", expected outcome
        // code, and expected value.
        ASSERT_EQ(f.size(), 5u) << line;
        RequestInputs inputs;
        for (const std::string& item : split(f[2], ';')) {
            // The item is cut at its first "=", so the rest reaches the solver as plain text, unit
            // included, and is read there like typed input.
            const size_t eq = item.find('=');
            inputs.emplace_back(item.substr(0, eq), InputValue::text(item.substr(eq + 1)));
        }
        const std::optional<std::string> target = f[1] == "-" ? std::nullopt : std::optional<std::string>(f[1]);
        Outcome o;
        solve_request(o, model(), f[0], inputs, target);
        ASSERT_EQ(o.outcome, f[3]) << line << ": " << o.message;
        // Refused rows are counted as well, because this comes before the skip below.
        ++count;
        if (f[3] != "SOLVED") continue;
        // The number is parsed only for solved rows, so the last column of a refused row need not
        // be numeric.
        const double expected = std::stod(f[4]);
        ASSERT_TRUE(o.value) << line;
        const double x = *o.value;
        // The window is two representable doubles on each side. Stepping with nextafter keeps that
        // exact at any magnitude, also next to a power of two, where the spacing differs on the
        // two sides.
        double lo = expected, hi = expected;
        for (int k = 0; k < 2; ++k) {
            lo = std::nextafter(lo, -kInf);
            hi = std::nextafter(hi, kInf);
        }
        EXPECT_TRUE(lo <= x && x <= hi) << line << " gave " << x;
        // The SI values reported by the request are fed back to the numeric solver, because its
        // Solved verdict carries the uncertainty needed for the last check.
        PackEnv env;
        for (const auto& [name, v] : o.si) env[name] = v;
        const SolveVerdict v = solve_unknown(*model().find_relation(f[0]), *o.solved_for, env);
        ASSERT_TRUE(std::holds_alternative<Solved>(v)) << line;
        // The uncertainty has to cover the actual distance from the closed formula. An estimate
        // that is too small fails here even when the value is within 2 ulp.
        EXPECT_LE(std::fabs(x - expected), std::get<Solved>(v).uncertainty) << line;
    }
    // Guards against a truncated fixture, which would otherwise let the loop pass after checking
    // few rows or none.
    EXPECT_GE(count, 500);
}

}  // namespace
}  // namespace ze
