// The model the program carries: built once for all threads, with the
// dispatcher as its hook, and agreeing with the procedures registered for it.
#include "framework/lib.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "framework/dispatch.h"
#include "framework/documents.h"
#include "solver/engine.h"
#include "json/json.h"

namespace dm {
namespace {

TEST(Model, EightThreadsReceiveOneModel) {
    // The death-test child is a fresh process, where the model is not built
    // yet: all eight threads race into the first build there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<const ze::Model*> seen(8);
            std::vector<std::thread> threads;
            for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &get_model(); });
            for (std::thread& t : threads) t.join();
            const std::set<const ze::Model*> distinct(seen.begin(), seen.end());
            std::exit(distinct.size() == 1 && *distinct.begin() == &get_model() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Model, IsTheBundledPackWithTheDispatcherAsHook) {
    const ze::Model& m = get_model();
    EXPECT_EQ(m.model, "discrete_math");
    EXPECT_EQ(m.version, "1.0.3");
    ASSERT_TRUE(m.native.has_value());
    const auto* hook = m.native->target<ze::ProcedureResult (*)(std::string_view, const ze::CoercedInputs&)>();
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(*hook, &run_procedure);
}

TEST(Model, ADefectivePackStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(build_model("{\"model\": \"x\"}"), "^the bundled model data is valid: \"no kinds\"\n");
    EXPECT_DEATH(build_model("{"), "the bundled model data is valid: \".+ at line 1 column 2\"");
}

// Every registered procedure is a native capability of the pack whose
// declared inputs are the procedure's parameters, in order, required where
// the procedure needs them.
TEST(Model, RegisteredProceduresMatchThePack) {
    const ze::Model& m = get_model();
    for (const std::string_view key : procedure_keys()) {
        const ze::Procedure* p = m.find_procedure(key);
        ASSERT_NE(p, nullptr) << key;
        EXPECT_TRUE(p->native) << key;
        std::vector<std::pair<std::string, bool>> declared, params;
        for (const ze::InputSpec& s : p->inputs) declared.emplace_back(s.symbol, s.required);
        for (const Param& q : find_procedure_spec(key)->params) {
            if (!q.symbol.empty()) params.emplace_back(std::string(q.symbol), q.absent == Absent::Required);
        }
        EXPECT_EQ(params, declared) << key;
    }
}

// Variant questions whose values the procedure refuses, with the run's own
// message: a variant only shows which words of its question carry which
// input, so its values need not have an answer.
struct RefusedVariant {
    const char* key;
    const char* inputs;  // the variant's inputs as compact JSON
    const char* message;
};
constexpr RefusedVariant kRefusedVariants[] = {
    {"mod_inverse", R"({"a":18,"m":3120})", "18 has no inverse modulo 3120 (gcd is 6)"},
    {"crt", R"({"moduli":[3,6,7],"residues":[2,3,2]})",
     "the congruences are inconsistent: no integer satisfies all of them"},
    {"base_convert", R"({"digits":"1012","from_base":2,"to_base":10})", "'2' is not a digit in base 2"},
    {"twos_complement", R"({"bits":8,"n":-129})", "-129 does not fit in 8-bit two's complement (range -128 to 127)"},
    {"multiplicative_order", R"({"a":2,"n":8})", "a and n must be coprime"},
    {"multiplicative_order", R"({"a":4,"n":100})", "a and n must be coprime"},
    {"primitive_root", R"({"p":42})", "p must be prime"},
    {"discrete_log", R"({"base":3,"modulus":18,"target":13})", "base and modulus must be coprime"},
};

const RefusedVariant* refused_variant(std::string_view key, const std::string& inputs_json) {
    for (const RefusedVariant& v : kRefusedVariants) {
        if (v.key == key && v.inputs == inputs_json) return &v;
    }
    return nullptr;
}

// The pack's worked examples (each documented form and its variant
// questions) of every registered procedure: the solver gives the documented
// outcome, and the hook's check agrees exactly, residual 0. A variant that
// the procedure refuses is refused by the solver and the hook alike; one
// listed above is refused with its message.
TEST(Model, WorkedExamplesOfTheProceduresSolveWithResidualZero) {
    const ze::Model& m = get_model();
    int examples = 0;
    std::set<const RefusedVariant*> refused_seen;
    for (const ze::json::Value& form : m.forms) {
        const ze::json::Value* key = form.find("key");
        if (key == nullptr || !key->is_string() || find_procedure_spec(key->as_string()) == nullptr) continue;
        const ze::Procedure* p = m.find_procedure(key->as_string());
        ASSERT_NE(p, nullptr) << key->as_string();
        std::vector<const ze::json::Value*> inputs{form.find("inputs")};
        if (const ze::json::Value* checks = form.find("checks"))
            for (const ze::json::Value& c : checks->as_array()) inputs.push_back(c.find("inputs"));
        for (std::size_t k = 0; k < inputs.size(); ++k) {
            const ze::json::Value* in = inputs[k];
            ASSERT_NE(in, nullptr);
            const std::string what = key->as_string() + " " + ze::json::write(*in);
            ze::RequestInputs request;
            ze::CoercedInputs coerced;
            for (const auto& [name, v] : in->as_object()) {
                request.emplace_back(name, ze::input_value_from_json(v));
                for (const ze::InputSpec& s : p->inputs) {
                    if (s.symbol != name) continue;
                    ze::CoerceAnswer a = ze::coerce_input(s, request.back().second);
                    ASSERT_EQ(a.kind, ze::CoerceAnswer::Kind::Value) << what;
                    coerced.insert_or_assign(name, *a.value);
                }
            }
            ze::Outcome o;
            ze::solve_request(o, m, key->as_string(), request, std::nullopt);
            const ze::ProcedureResult r = run_procedure(key->as_string(), coerced);
            if (const RefusedVariant* listed = refused_variant(key->as_string(), ze::json::write(*in))) {
                refused_seen.insert(listed);
                EXPECT_EQ(o.outcome, "INVALID_INPUT") << what;
                EXPECT_EQ(r.kind, ze::ProcedureResult::Kind::Error) << what;
                EXPECT_EQ(r.message, listed->message) << what;
                continue;
            }
            // A variant changes one name or number of its question and may
            // ask for what the procedure refuses (a graph with a self-loop):
            // the solver and the hook then refuse it alike.
            if (k > 0 && o.outcome == "INVALID_INPUT") {
                EXPECT_EQ(r.kind, ze::ProcedureResult::Kind::Error) << what;
                continue;
            }
            EXPECT_EQ(o.outcome, form.find("outcome")->as_string()) << what << ": " << o.message;
            ASSERT_EQ(r.kind, ze::ProcedureResult::Kind::Rows) << what;
            EXPECT_EQ(r.rows.residual, 0.0) << what;
            ++examples;
        }
    }
    EXPECT_GE(examples, static_cast<int>(procedure_keys().size()));
    // Every listed refusal is still a variant of a registered procedure.
    for (const RefusedVariant& v : kRefusedVariants) {
        if (find_procedure_spec(v.key) != nullptr) {
            EXPECT_EQ(refused_seen.count(&v), 1u) << v.key << " " << v.inputs;
        }
    }
}

}  // namespace
}  // namespace dm
