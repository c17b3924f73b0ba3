/*
 * Checks how the input form of a capability is put together from two sources. The model's
 * declaration supplies symbols, meanings, types and choices, and the capability data adds the
 * worked example's values, their units and a preferred target. Each test builds its own small
 * model with matching data, asks for a form by key and compares the fields. The gaps in that
 * sample are deliberate, because most checks are about what the form falls back on when a source
 * is silent.
 */
#include "core/form.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Leaving out the choices gives an empty list, which suits every input that is not a choice. An
// empty type is allowed too and shows up in the form as "number".
ze::InputSpec input(std::string symbol, std::string kind, std::string meaning, std::string type, bool required,
                    std::vector<std::string> choices = {}) {
    ze::InputSpec spec;
    spec.symbol = std::move(symbol);
    spec.kind = std::move(kind);
    spec.meaning = std::move(meaning);
    spec.type = std::move(type);
    spec.required = required;
    spec.choices = std::move(choices);
    return spec;
}

ze::RelationSymbol relation_symbol(std::string name, std::string kind, std::string desc, bool has_default) {
    ze::RelationSymbol symbol;
    symbol.name = std::move(name);
    symbol.kind = std::move(kind);
    symbol.desc = std::move(desc);
    // An empty default is enough: its presence alone makes the field optional in the form,
    // whatever value it holds.
    if (has_default) symbol.default_value = ze::SymbolDefault{};
    return symbol;
}

// A model with two procedures and one relation, and its capability data.
struct SampleModel {
    ze::Model model;
    ModelData data;

    SampleModel() {
        // Only these two kinds exist. The kinds graph, text and linear_momentum used below are
        // left out on purpose, so their fields must end up with an empty base unit.
        model.kinds["number"] = ze::Kind{"number", "1", {}, false};
        model.kinds["mass"] = ze::Kind{"mass", "kg", {}, false};

        ze::Procedure bell;
        bell.key = "bell";
        bell.inputs = {input("n", "number", "size of the set (0..200)", "integer", true)};
        ze::Procedure mixed;
        mixed.key = "mixed";
        mixed.inputs = {
            input("x", "number", "a number", "", true),
            input("g", "graph", "the graph", "edges", true),
            input("m", "mass", "a mass", "", false),
            input("how", "text", "method", "choice", false, {"fast", "slow"}),
        };
        // Has no inputs and gets no entry in the data, which covers a form with nothing to fill
        // in.
        ze::Procedure empty;
        empty.key = "nothing_in";
        model.procedures = {bell, mixed, empty};

        ze::Relation rel;
        rel.key = "momentum";
        rel.lhs = "p";
        // The order here is the order of the form's fields: p is field 0 and m is field 1. The
        // empty description of p makes the form build a label from its kind.
        rel.symbols = {relation_symbol("p", "linear_momentum", "", false),
                       relation_symbol("m", "mass", "the mass", true)};
        // A copy under another key, so the two relations differ only in the target that the data
        // names for them.
        ze::Relation other = rel;
        other.key = "momentum_targeted";
        model.relations = {rel, other};

        CapData bell_data;
        bell_data.name = "Bell numbers";
        // An example is a value with its unit. The empty unit stands for the kind's base unit, so
        // the form shows 5 with unit "1".
        bell_data.example["n"] = {"5", ""};
        data.caps["bell"] = bell_data;
        CapData mixed_data;
        mixed_data.name = "Mixed";
        mixed_data.example["x"] = {"2.5", ""};
        mixed_data.example["g"] = {"1-2, 2-3", ""};
        mixed_data.example["m"] = {"3", "g"};  // a unit of its own, not the base unit
        data.caps["mixed"] = mixed_data;
        CapData momentum;
        momentum.name = "Momentum";
        momentum.target = "q";  // names no symbol of the relation
        momentum.example["m"] = {"2", ""};
        data.caps["momentum"] = momentum;
        // Copied after the example is set, so both entries share it. This target does name a
        // symbol of the relation and must win over the left-hand side p.
        CapData targeted = momentum;
        targeted.target = "m";
        data.caps["momentum_targeted"] = targeted;
    }
};

// One expected field, found by the capability's key and its position in the form. A single value
// and unit serve both the current and the example columns, since a new form starts with the two
// equal.
struct FieldCase {
    const char* key;
    size_t index;
    const char* symbol;
    const char* meaning;
    const char* base_unit;
    const char* input_type;
    const char* value;
    const char* unit;
    bool required;
};

TEST(CapabilityForm, FieldsComeFromTheDeclarationAndTheWorkedExample) {
    const SampleModel sample;
    // The unit comes from the example if it gives one and otherwise from the kind: the mass in
    // "mixed" stays in g, while the one in "momentum" gets kg. A kind the model does not list
    // gives an empty unit.
    const std::vector<FieldCase> cases = {
        {"bell", 0, "n", "size of the set (0..200)", "1", "integer", "5", "1", true},
        {"mixed", 0, "x", "a number", "1", "number", "2.5", "1", true},         // no declared type
        {"mixed", 1, "g", "the graph", "", "edges", "1-2, 2-3", "", true},      // kind the model lacks
        {"mixed", 2, "m", "a mass", "kg", "number", "3", "g", false},            // example unit wins
        {"mixed", 3, "how", "method", "", "choice", "", "", false},              // no example entry
        {"momentum", 0, "p", "linear momentum", "", "number", "", "", true},      // label from the kind
        {"momentum", 1, "m", "the mass", "kg", "number", "2", "kg", false},      // has a default
    };
    for (const FieldCase& c : cases) {
        const std::optional<CapabilityForm> form = build_capability_form(sample.model, &sample.data, c.key);
        ASSERT_TRUE(form.has_value()) << c.key;
        // Stops the test before an index past the end is used on the next line.
        ASSERT_LT(c.index, form->fields.size()) << c.key;
        const FormField& f = form->fields[c.index];
        const std::string row = std::string(c.key) + " field " + std::to_string(c.index);
        EXPECT_EQ(f.symbol, c.symbol) << row;
        EXPECT_EQ(f.meaning, c.meaning) << row;
        EXPECT_EQ(f.base_unit, c.base_unit) << row;
        EXPECT_EQ(f.input_type, c.input_type) << row;
        EXPECT_EQ(f.value, c.value) << row;
        EXPECT_EQ(f.unit, c.unit) << row;
        EXPECT_EQ(f.example_value, c.value) << row;
        EXPECT_EQ(f.example_unit, c.unit) << row;
        EXPECT_EQ(f.required, c.required) << row;
    }
}

// Only relations can be solved for a chosen symbol, so only they carry a target. It is the one
// named by the data if the relation has that symbol, and the left-hand side otherwise.
TEST(CapabilityForm, ProceduresHaveNoTargetAndRelationsAlwaysOne) {
    const SampleModel sample;
    const std::optional<CapabilityForm> bell = build_capability_form(sample.model, &sample.data, "bell");
    ASSERT_TRUE(bell.has_value());
    EXPECT_EQ(bell->key, "bell");
    // The sample sets no such id anywhere, yet the form carries it, so it does not come from the
    // arguments.
    EXPECT_EQ(bell->model_id, "discrete_math");
    EXPECT_FALSE(bell->is_relation);
    EXPECT_FALSE(bell->target.has_value());
    EXPECT_FALSE(bell->initial_target.has_value());

    const std::optional<CapabilityForm> mixed = build_capability_form(sample.model, &sample.data, "mixed");
    ASSERT_TRUE(mixed.has_value());
    EXPECT_EQ(mixed->fields[3].choices, (std::vector<std::string>{"fast", "slow"}));

    const std::optional<CapabilityForm> fallback = build_capability_form(sample.model, &sample.data, "momentum");
    ASSERT_TRUE(fallback.has_value());
    EXPECT_TRUE(fallback->is_relation);
    EXPECT_EQ(fallback->target, "p");  // the data's target "q" is no symbol: the lhs
    // The target a form starts with is kept beside the current one, and the two are equal in a new
    // form.
    EXPECT_EQ(fallback->initial_target, "p");

    const std::optional<CapabilityForm> targeted =
        build_capability_form(sample.model, &sample.data, "momentum_targeted");
    ASSERT_TRUE(targeted.has_value());
    EXPECT_EQ(targeted->target, "m");
}

TEST(CapabilityForm, MissingDataStillGivesAFormAndUnknownKeysGiveNone) {
    const SampleModel sample;
    // Null data is allowed: the field is still built from the declaration, with no value and with
    // the base unit of its kind.
    const std::optional<CapabilityForm> bare = build_capability_form(sample.model, nullptr, "bell");
    ASSERT_TRUE(bare.has_value());
    ASSERT_EQ(bare->fields.size(), 1u);
    EXPECT_EQ(bare->fields[0].value, "");
    EXPECT_EQ(bare->fields[0].unit, "1");

    const std::optional<CapabilityForm> no_inputs = build_capability_form(sample.model, &sample.data, "nothing_in");
    ASSERT_TRUE(no_inputs.has_value());
    // A form without fields is still a form, unlike the unknown keys below, which give no form at
    // all.
    EXPECT_TRUE(no_inputs->fields.empty());

    // Keys are matched exactly, so "Bell" does not find "bell".
    EXPECT_FALSE(build_capability_form(sample.model, &sample.data, "Bell").has_value());
    EXPECT_FALSE(build_capability_form(sample.model, &sample.data, "").has_value());
    // This variant takes only a key and looks it up without the sample model; an unknown key gives
    // an empty result here too.
    EXPECT_FALSE(capability_form("no_such_capability").has_value());
}

TEST(KindUnit, CopiesTheBaseUnitOrGivesEmpty) {
    const SampleModel sample;
    EXPECT_EQ(kind_unit(sample.model, "mass"), "kg");
    EXPECT_EQ(kind_unit(sample.model, "number"), "1");
    // A kind the model lacks gives an empty string and no error, which is how the graph field gets
    // its empty base unit. The next line shows that the name is case-sensitive.
    EXPECT_EQ(kind_unit(sample.model, "graph"), "");
    EXPECT_EQ(kind_unit(sample.model, "Mass"), "");
}

}  // namespace
}  // namespace velmora
