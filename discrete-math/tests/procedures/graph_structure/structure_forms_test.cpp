// Every documented question of the graph-structure capabilities, solved
// from the inputs its form states: the forms answer as documented, and each
// variant in their checks is answered or refused with a message, never
// left without an answer.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/documents.h"
#include "structure_test_support.h"

namespace dm {
namespace {

using ze::json::Value;

const std::set<std::string> kKeys = {"spanning_tree_count", "prufer_encode",     "prufer_decode",
                                     "clique_number",       "independence_number", "chromatic_number",
                                     "hamiltonian_cycle",   "bipartite",           "girth",
                                     "graph_triangles"};

TEST(GraphStructureForms, EveryFormAndVariantAnswers) {
    const ze::json::Result pack = ze::json::parse(model_pack_json());
    ASSERT_TRUE(pack.ok());
    std::set<std::string> seen;
    int variants = 0;
    for (const Value& form : pack.value.find("forms")->as_array()) {
        const Value* key = form.find("key");
        if (key == nullptr || kKeys.count(key->as_string()) == 0) continue;
        seen.insert(key->as_string());
        const ze::Outcome o = solve_json(key->as_string(), ze::json::write(*form.find("inputs")));
        EXPECT_EQ(o.outcome, form.find("outcome")->as_string()) << form.find("q")->as_string() << ": " << o.message;
        for (const Value& check : form.find("checks")->as_array()) {
            const ze::Outcome v = solve_json(key->as_string(), ze::json::write(*check.find("inputs")));
            EXPECT_TRUE(v.outcome == "SOLVED" || v.outcome == "INVALID_INPUT")
                << check.find("q")->as_string() << ": " << v.outcome << " " << v.message;
            ++variants;
        }
    }
    EXPECT_EQ(seen, kKeys);
    EXPECT_GT(variants, 50);
}

}  // namespace
}  // namespace dm
