// Every documented question of the fourteen graph capabilities, solved from
// the inputs its form states: the forms answer, and each variant in their
// checks answers too unless its edges hold a self-loop or an edge given
// twice, which the reader refuses, or it names a vertex the graph lacks.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "framework/documents.h"
#include "graph_test_support.h"

namespace dm {
namespace {

using ze::json::Value;

const std::set<std::string> kKeys = {
    "graph_degrees", "connected_components", "bfs_order",          "dfs_order",        "eulerian",
    "is_tree",       "cycle_rank",           "bridges",            "articulation_points", "strongly_connected",
    "topological_sort", "directed_cycle",    "graph_diameter",     "walks_count"};

// The capabilities that always read their graphs directed.
const std::set<std::string> kDirected = {"strongly_connected", "topological_sort", "directed_cycle"};

// Whether the reader refuses the edges of a form's inputs, or a source or
// target is not one of their vertices.
bool refused(const std::string& key, const Value& inputs) {
    const Value* directed = inputs.find("directed");
    const bool one_way = kDirected.count(key) != 0 || (directed != nullptr && directed->is_bool() && directed->as_bool());
    std::set<std::pair<std::string, std::string>> seen;
    for (const Value& e : inputs.find("edges")->as_array()) {
        const std::string& a = e.as_array()[0].as_string();
        const std::string& b = e.as_array()[1].as_string();
        if (a == b || seen.count({a, b}) != 0 || (!one_way && seen.count({b, a}) != 0)) return true;
        seen.insert({a, b});
    }
    for (const char* name : {"source", "target"}) {
        const Value* v = inputs.find(name);
        if (v == nullptr) continue;
        bool found = false;
        for (const auto& [a, b] : seen) found = found || a == v->as_string() || b == v->as_string();
        if (!found) return true;
    }
    return false;
}

TEST(GraphForms, EveryFormAndVariantAnswers) {
    const ze::json::Result pack = ze::json::parse(model_pack_json());
    ASSERT_TRUE(pack.ok());
    int forms = 0, variants = 0, refusals = 0, keyless = 0;
    for (const Value& form : pack.value.find("forms")->as_array()) {
        const Value* key = form.find("key");
        if (key == nullptr) {
            const std::string& q = form.find("q")->as_string();
            if (q.find("graph with edges") != std::string::npos) {
                EXPECT_EQ(form.find("outcome")->as_string(), "INVALID_INPUT") << q;
                ++keyless;
            }
            continue;
        }
        if (kKeys.count(key->as_string()) == 0) continue;
        const std::string inputs = ze::json::write(*form.find("inputs"));
        const ze::Outcome o = solve_json(key->as_string(), inputs);
        EXPECT_EQ(o.outcome, "SOLVED") << form.find("q")->as_string() << ": " << o.message;
        ++forms;
        for (const Value& check : form.find("checks")->as_array()) {
            const Value& in = *check.find("inputs");
            const ze::Outcome v = solve_json(key->as_string(), ze::json::write(in));
            const bool refuse = refused(key->as_string(), in);
            EXPECT_EQ(v.outcome, refuse ? "INVALID_INPUT" : "SOLVED")
                << check.find("q")->as_string() << ": " << v.message;
            ++variants;
            refusals += refuse;
        }
    }
    EXPECT_EQ(forms, 27);
    EXPECT_EQ(variants, 89);
    EXPECT_EQ(refusals, 49);
    EXPECT_EQ(keyless, 4);
}

}  // namespace
}  // namespace dm
