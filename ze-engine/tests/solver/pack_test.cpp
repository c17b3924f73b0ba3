/*
 * Checks that a pack, the JSON text holding kinds, relations and procedures, is read into a Model
 * with the right defaults, and is refused with a fitting message when it is malformed. Whole packs
 * go through load_pack; single expression nodes go through json::parse and expr_from_json, and the
 * result is evaluated with eval_complex or sized with pack_log10_magnitude. Failures come back as
 * text in a TextResult, and the tests compare that text. Procedure lookup is tested on models
 * built in memory, whose lists change between calls.
 */
#include "solver/pack.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ze {
namespace {

// The extra text is spliced in behind the relations, inside the outer object, so it must bring its
// own leading comma. The two members that load_pack insists on are present but empty.
std::string pack_with(std::string_view extra) {
    return std::string(R"({"kinds": {}, "relations": [])") + std::string(extra) + "}";
}

TEST(PackLoad, ReadsProceduresWithDefaults) {
    const TextResult<Model> m = load_pack(pack_with(R"(, "model": "demo", "procedures": [
        {"key": "p", "inputs": [
            {"symbol": "n", "type": "integer", "min": 1000000, "max": 2.0, "max_length": 2000},
            {"symbol": "s", "min": "5", "max": 1e400, "min_length": -1, "max_length": 2.5, "required": false},
            {"symbol": "t", "min": -0, "max": 1e20}],
         "outputs": [{"symbol": "y", "expr": null}], "native": true},
        {"key": "q"}, 7])"));
    ASSERT_TRUE(m.ok()) << m.error();
    const Model& model = m.value();
    EXPECT_EQ(model.model, "demo");
    ASSERT_EQ(model.procedures.size(), 3u);
    const Procedure& p = model.procedures[0];
    EXPECT_TRUE(p.native);
    EXPECT_FALSE(model.procedures[1].native);
    // The bare 7 in the list is neither refused nor dropped: it becomes a procedure with an empty
    // key, so later entries would keep their positions.
    EXPECT_EQ(model.procedures[2].key, "");
    ASSERT_EQ(p.inputs.size(), 3u);
    EXPECT_TRUE(p.inputs[0].required);
    EXPECT_FALSE(p.inputs[1].required);
    // A bound keeps both a text and a number: the text preserves whether it was written as an
    // integer or as 2.0, which the double alone cannot show.
    EXPECT_EQ(p.inputs[0].min->text, "1000000");
    EXPECT_EQ(p.inputs[0].min->value, 1000000.0);
    EXPECT_EQ(p.inputs[0].max->text, "2.0");
    EXPECT_EQ(p.inputs[0].max_length, 2000u);
    // Unusable limits are dropped without refusing the pack: "5" is a string, 1e400 has no finite
    // double, and neither -1 nor 2.5 can be a length.
    EXPECT_FALSE(p.inputs[1].min);
    EXPECT_FALSE(p.inputs[1].max);
    EXPECT_FALSE(p.inputs[1].min_length);
    EXPECT_FALSE(p.inputs[1].max_length);
    // The text is normalised, not copied from the pack: -0 becomes 0 and 1e20 becomes 1e+20.
    EXPECT_EQ(p.inputs[2].min->text, "0");
    EXPECT_EQ(p.inputs[2].max->text, "1e+20");
    // An explicit null counts as having no expression.
    EXPECT_FALSE(p.outputs[0].expr);
}

// The name is what tells equal keys apart in the lookup test, as it says which model and which
// entry an answer came from.
Procedure procedure_named(std::string key, std::string name) {
    Procedure p;
    p.key = std::move(key);
    p.name = std::move(name);
    return p;
}

// Lookups alternate between models and follow a model whose list changes:
// each answer is the procedure of the model asked, as it stands.
TEST(PackLookup, FindsEachModelsOwnProcedure) {
    Model a;
    a.procedures = {procedure_named("gcd", "A gcd"), procedure_named("lcm", "A lcm")};
    Model b;
    b.procedures = {procedure_named("lcm", "B lcm"), procedure_named("gcd", "B gcd")};
    // The order of the rows matters. gcd sits at index 0 in a and index 1 in b, so an answer
    // remembered by key or position alone would be wrong as soon as the model changes. The near
    // misses "lc", "lcmm" and "LCM" show that the whole key must match, including its case.
    struct Row {
        const Model* model;
        const char* key;
        const char* name;  // null: none
    } rows[] = {
        {&a, "gcd", "A gcd"}, {&a, "gcd", "A gcd"}, {&b, "gcd", "B gcd"}, {&a, "gcd", "A gcd"},
        {&a, "lcm", "A lcm"}, {&a, "lc", nullptr},  {&a, "lcmm", nullptr}, {&a, "LCM", nullptr},
        {&b, "lcm", "B lcm"}, {&b, "", nullptr},    {&a, "lcm", "A lcm"},
    };
    for (const Row& r : rows) {
        const Procedure* p = r.model->find_procedure(r.key);
        if (r.name == nullptr) {
            EXPECT_EQ(p, nullptr) << r.key;
        } else {
            ASSERT_NE(p, nullptr) << r.key;
            EXPECT_EQ(p->name, r.name) << r.key;
        }
    }
    // The list grows (and moves) and shrinks after a lookup.
    ASSERT_EQ(a.find_procedure("lcm")->name, "A lcm");
    for (int i = 0; i < 100; ++i) a.procedures.push_back(procedure_named("p" + std::to_string(i), "A p"));
    // Two entries now have the key lcm, the older one at index 2, and the first in the list must
    // win.
    a.procedures.insert(a.procedures.begin(), procedure_named("lcm", "A first lcm"));
    EXPECT_EQ(a.find_procedure("lcm")->name, "A first lcm");
    // Keeps only the new lcm and gcd. p5 was at index 8 and is gone, so a position remembered from
    // before would point past the end.
    a.procedures.resize(2);
    EXPECT_EQ(a.find_procedure("lcm")->name, "A first lcm");
    EXPECT_EQ(a.find_procedure("p5"), nullptr);
}

TEST(PackLoad, KindsAndExponents) {
    // Exponents are strings placed in order, and an entry that is not a string takes up no place.
    // In "0", 5, "1", "-1" the later two therefore land at indices 1 and 2, not 2 and 3.
    const TextResult<Model> m = load_pack(
        R"({"kinds": {"speed": {"dim": ["0", 5, "1", "-1"], "unit": "m/s", "difference": true},
                      "half": {"dim": ["1/2"]}}, "relations": []})");
    ASSERT_TRUE(m.ok()) << m.error();
    const Kind& speed = m.value().kinds.at("speed");
    EXPECT_EQ(speed.unit, "m/s");
    EXPECT_TRUE(speed.difference);
    EXPECT_EQ(speed.dim[1], (DimExponent{1, 1}));  // the JSON number 5 is skipped
    EXPECT_EQ(speed.dim[2], (DimExponent{-1, 1}));
    // Exponents are kept as exact fractions, numerator first, so "1/2" is {1, 2} and no rounding
    // enters.
    EXPECT_EQ(m.value().kinds.at("half").dim[0], (DimExponent{1, 2}));
    // Places that the pack does not list are zero, with denominator 1.
    EXPECT_EQ(m.value().kinds.at("half").dim[7], (DimExponent{0, 1}));
}

TEST(PackLoad, Refusals) {
    // Several rows pass one check in order to fail the next, so they also fix the order of the
    // checks: {"kinds": {}} gets as far as the relations, and a relation with only a key stops at
    // its symbols. Among the defaults, true has the wrong type, " " is empty once trimmed, and
    // "1_0" is refused for its underscore.
    struct Row {
        std::string text;
        std::string error;
    } rows[] = {
        {R"({"kinds": [], "relations": []})", "no kinds"},
        {R"({"relations": []})", "no kinds"},
        {R"({"kinds": {}})", "no relations"},
        {R"({"kinds": {"k": {"dim": ["1", "x"]}}, "relations": []})", "bad dimension of k"},
        {pack_with(R"(, "procedures": [{"outputs": [{"expr": {}}]}])"), "unknown expression node"},
        {pack_with(R"(, "procedures": [{"conditions": [{"text": "x > 0"}]}])"), "an expression node must be an object"},
        {R"({"kinds": {}, "relations": [{"key": "r"}]})", "no symbols"},
        {R"({"kinds": {}, "relations": [{"key": "r", "symbols": {"v": {"default": {"value": true}}}, "order": ["v"]}]})",
         "r: bad default"},
        {R"({"kinds": {}, "relations": [{"key": "r", "symbols": {"v": {"default": {"value": " "}}}, "order": ["v"]}]})",
         "cannot parse float from empty string"},
        {R"({"kinds": {}, "relations": [{"key": "r", "symbols": {"v": {"default": {"value": "1_0"}}}, "order": ["v"]}]})",
         "invalid float literal"},
        {R"({"kinds": {}, "relations": [{"key": "r", "symbols": {}, "order": ["v"]}]})", "r: symbol v is not in symbols"},
        {R"({"kinds": {}, "relations": [{"key": "r", "symbols": {}}]})", "no forms"},
        {R"({"kinds": {}, "relations": [{"key": "r", "symbols": {}, "forms": {"v": 1}}]})", "bad forms"},
        {R"({"kinds": {}, "relations": [{"key": "r", "symbols": {}, "forms": {}}]})", "expected a list"},
        {R"({"kinds": {}, "relations": [{"key": "r", "symbols": {"v": {"kind": "speed"}}, "order": ["v"],
             "forms": {}, "residual_terms": [], "residual_bounded": []}]})",
         "r: symbol v has an unknown kind speed"},
        {"{\"kinds\": {},\n  \"relations\": [}", "at line 2 column"},
    };
    for (const Row& r : rows) {
        const TextResult<Model> m = load_pack(r.text);
        ASSERT_FALSE(m.ok()) << r.text;
        // Looks for a fragment, since the full message may say more, such as the column of a
        // syntax error. The last row breaks on its second line to check that lines are counted.
        EXPECT_NE(m.error().find(r.error), std::string::npos) << r.text << " gave " << m.error();
    }
}

TEST(PackLoad, RelationsAndLabels) {
    const TextResult<Model> m = load_pack(R"({"kinds": {"speed": {"dim": ["0", "1", "-1"], "unit": "m/s"}},
        "relations": [{"key": "motion",
        "symbols": {"v": {"kind": "speed", "default": {"value": " 2.5 ", "unit": "m/s"}},
                    "u": {"kind": "speed", "role": "initial"}},
        "order": ["u", "v"], "forms": {"v": [{"form": {"s": "u"}, "terms": [], "bounded_terms": []}]},
        "residual_terms": [{"n": 1}], "residual_bounded": []}],
        "labels": {"initial speed": ["speed", "initial"], "bad": ["x"]}, "terms": {"a": 1}})");
    ASSERT_TRUE(m.ok()) << m.error();
    const Relation& r = m.value().relations.at(0);
    ASSERT_EQ(r.symbols.size(), 2u);
    // The pack lists v before u, but the symbols are stored in the sequence given by "order".
    EXPECT_EQ(r.symbols[0].name, "u");
    EXPECT_EQ(r.symbols[0].role, "initial");
    // v states no role and no sign, so it gets the defaults "plain" and "any".
    EXPECT_EQ(r.symbols[1].role, "plain");
    EXPECT_EQ(r.symbols[1].sign, "any");
    // The default was written as the string " 2.5 "; the spaces around the number are allowed.
    EXPECT_EQ(r.symbols[1].default_value->value, 2.5);
    EXPECT_EQ(r.forms.at("v").size(), 1u);
    // "bad" has one item where a label needs two, so it is skipped and the pack still loads.
    EXPECT_EQ(m.value().labels.size(), 1u);
    EXPECT_TRUE(m.value().terms.is_object());
}

TEST(PackExpr, ReadsNodes) {
    // Near pairs show where one check ends and the next begins. "sin" without "a" is not
    // recognised as a node, while "sin" with an empty list is recognised and then refused. A
    // LambertW branch must be a plain number naming a supported branch: -2 and 0.5 are numbers but
    // unsupported, and {"q": 1} is no number node.
    struct Row {
        const char* node;
        const char* error;  // empty when it reads
    } rows[] = {
        {R"({"n": 2})", ""},
        {R"({"n": "2"})", "bad number"},
        {R"({"n": 1e999})", "bad number"},
        {R"({"k": "pi", "n": 1})", ""},
        {R"({"k": "tau"})", "unknown constant tau"},
        {R"({"k": 3, "s": "x"})", ""},
        {R"({"c": 5})", "bad complex"},
        {R"({"^": [{"n": 2}]})", "bad power"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -2}]})", "unsupported LambertW branch -2"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0.5}]})", "unsupported LambertW branch 0.5"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0}, {"n": 0}]})", "bad LambertW arguments"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"q": 1}]})", "bad LambertW branch"},
        {R"({"f": "ABS", "a": [{"n": 1}]})", "unsupported function ABS"},
        {R"({"f": "sin"})", "unknown expression node"},
        {R"({"f": "sin", "a": []})", "bad list"},
        {R"({"+": 1})", "bad list"},
        {R"([1, 2])", "an expression node must be an object"},
    };
    for (const Row& r : rows) {
        const TextResult<PackExpr> e = expr_from_json(json::parse(r.node).value);
        if (r.error[0] == '\0') {
            EXPECT_TRUE(e.ok()) << r.node << ": " << e.error();
        } else {
            ASSERT_FALSE(e.ok()) << r.node;
            // Compared in full, unlike the messages of whole packs, because a single node adds no
            // position or relation name to its error.
            EXPECT_EQ(e.error(), r.error) << r.node;
        }
    }
}

Cx eval_text(std::string_view node, const PackEnv& env = {}) {
    const TextResult<PackExpr> e = expr_from_json(json::parse(node).value);
    EXPECT_TRUE(e.ok()) << node;
    const TextResult<Cx> v = eval_complex(e.value(), env);
    EXPECT_TRUE(v.ok()) << node << ": " << v.error();
    // ASSERT macros work only in functions that return void, so a failure here is recorded and the
    // test goes on. The NaN pair makes sure that a later comparison fails too, as NaN equals
    // nothing.
    return v.ok() ? v.value() : Cx{NAN, NAN};
}

TEST(PackExpr, EvaluatesInComplexDoubles) {
    // (-8)^(1/3) is the principal root 1 + 1.7320508075688772i (python3:
    // complex(-8) ** (1/3)); 8^(-1/3) takes the cube-root path.
    const Cx root = eval_text(R"({"^": [{"n": -8}, {"q": [1, 3]}]})");
    EXPECT_NEAR(root.re, 1.0, 1e-15);
    EXPECT_NEAR(root.im, 1.7320508075688772, 1e-15);
    EXPECT_EQ(eval_text(R"({"^": [{"n": 8}, {"q": [-1, 3]}]})").re, 0.5);
    // 1e308 * 10 overflows to infinity. Multiplying that by 0.5 with the full complex formula
    // would add inf * 0 = NaN to the imaginary part, which must stay 0.
    const Cx inf_half = eval_text(R"({"*": [{"n": 1e308}, {"n": 10}, {"n": 0.5}]})");
    EXPECT_TRUE(std::isinf(inf_half.re));
    EXPECT_EQ(inf_half.im, 0.0);
    // The logarithm of a power is held against y * log(x): with x = 4 and y = 0.5 both are log 2,
    // about 0.693.
    EXPECT_EQ(eval_text(R"({"f": "log", "a": [{"^": [{"s": "x"}, {"s": "y"}]}]})", {{"x", 4}, {"y", 0.5}}).re,
              0.5 * std::log(4.0));
    EXPECT_EQ(eval_text(R"({"f": "sinh", "a": [{"c": [1, 1]}]})").re, std::sinh(1.0));
    // This node and the next read without error and fail only when evaluated, since reading knows
    // neither the value of an argument nor which symbols will be bound.
    const TextResult<PackExpr> atan = expr_from_json(json::parse(R"({"f": "atan", "a": [{"c": [1, 1]}]})").value);
    EXPECT_EQ(eval_complex(atan.value(), {}).error(), "complex atan");
    const TextResult<PackExpr> sym = expr_from_json(json::parse(R"({"s": "z"})").value);
    EXPECT_EQ(eval_complex(sym.value(), {}).error(), "no value for z");
}

TEST(PackExpr, LambertW) {
    EXPECT_EQ(lambert_w(0.0, false).value(), 0.0);
    EXPECT_NEAR(lambert_w(1.0, false).value(), 0.5671432904097838, 1e-16);
    // This double stands for -1/e, the point where the two real branches meet, so both must give
    // -1. The second argument selects the lower branch.
    EXPECT_EQ(lambert_w(-0.36787944117144233, false).value(), -1.0);
    EXPECT_EQ(lambert_w(-0.36787944117144233, true).value(), -1.0);
    EXPECT_EQ(lambert_w(-0.5, true).error(), "LambertW below -1/e has no real value");
    EXPECT_EQ(lambert_w(0.1, true).error(), "the lower branch of LambertW is real only for -1/e <= x < 0");
    // NaN fails every comparison, so it would slip past the range checks if it were not tested on
    // its own.
    EXPECT_EQ(lambert_w(NAN, false).error(), "LambertW of NaN");
}

TEST(PackExpr, MagnitudeBeyondDoubles) {
    // Gives the base-10 logarithm of the size, which stays usable where the value itself does not
    // fit a double, or nothing when it cannot tell.
    const auto mag = [](std::string_view node) {
        return pack_log10_magnitude(expr_from_json(json::parse(node).value).value(), {});
    };
    // exp overflows a double a little above 709, but the logarithm is simply 800 / ln 10, about
    // 347.4.
    EXPECT_NEAR(*mag(R"({"f": "exp", "a": [{"n": 800}]})"), 800 / 2.302585092994046, 1e-12);
    // Next to a term of about 10^347 the 1 is lost, so the sum has the size of its larger term.
    EXPECT_NEAR(*mag(R"({"+": [{"f": "exp", "a": [{"n": 800}]}, {"n": 1}]})"), 800 / 2.302585092994046, 1e-12);
    // Neither term dominates here, so no size is given.
    EXPECT_FALSE(mag(R"({"+": [{"f": "exp", "a": [{"n": 800}]}, {"f": "exp", "a": [{"n": 800}]}]})"));
    // exp(-800) would underflow to 0 as a double. In a product the logarithms add up instead:
    // about -347.4 - 300 = -647.4.
    EXPECT_NEAR(*mag(R"({"*": [{"f": "exp", "a": [{"n": -800}]}, {"n": 1e-300}]})"), -800 / 2.302585092994046 - 300,
                1e-9);
}

}  // namespace
}  // namespace ze
