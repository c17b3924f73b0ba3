#include "core/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "ask/ask.h"
#include "core/compute.h"
#include "core/form.h"
#include "core/selftest.h"
#include "framework/lib.h"

namespace velmora {
namespace {

ze::json::Value js(std::string_view text) {
    ze::json::Result r = ze::json::parse(text);
    EXPECT_TRUE(r.ok()) << text;
    return r.value;
}

TEST(SplitValueUnit, Table) {
    const std::tuple<const char*, const char*, const char*> rows[] = {
        {"12 kg", "12", "kg"},        {"12kg", "12kg", ""},   {"-3.5e2  m/s", "-3.5e2", "m/s"},
        {"1e x", "1e x", ""},         {". x", ". x", ""},     {"  5 m ", "5", "m"},
        {"+ 5", "+ 5", ""},           {"5", "5", ""},         {"", "", ""},
        {"2E+3\u00A0J", "2E+3", "J"}, {"1,000 kg", "1,000 kg", ""},
    };
    for (const auto& [text, value, unit] : rows) {
        const auto [v, u] = split_value_unit(text);
        EXPECT_EQ(v, value) << text;
        EXPECT_EQ(u, unit) << text;
    }
}

TEST(AskQuestion, AWorkedQuestionOpensItsCapability) {
    const QuestionAnswer answer = ask_question("  Is 97 prime?  ");
    const QuestionReading* r = std::get_if<QuestionReading>(&answer);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->head.key, "is_prime");
    EXPECT_EQ(r->head.model_id, "discrete_math");
    EXPECT_EQ(r->head.name, "Primality test");
    EXPECT_GT(r->head.score, 0.0f);
    ASSERT_EQ(r->inputs.size(), 1u);
    EXPECT_EQ(r->inputs[0].name, "n");
    EXPECT_EQ(r->inputs[0].value, "97");
    EXPECT_EQ(r->outcome, "SOLVED");
    EXPECT_EQ(r->message, "Primality test.");
    EXPECT_TRUE(r->has_answer);
    EXPECT_FALSE(r->target);
}

TEST(AskQuestion, NoticesAndTheirSuggestions) {
    const QuestionAnswer empty = ask_question("   ");
    ASSERT_TRUE(std::holds_alternative<QuestionNotice>(empty));
    EXPECT_EQ(std::get<QuestionNotice>(empty).message, "Type a question, e.g. one of the worked examples.");
    EXPECT_TRUE(std::get<QuestionNotice>(empty).suggestions.empty());

    const QuestionAnswer refused = ask_question("Is -7 prime?");
    ASSERT_TRUE(std::holds_alternative<QuestionNotice>(refused));
    const QuestionNotice& n = std::get<QuestionNotice>(refused);
    // The reader's own sentence, as for every question it refuses.
    EXPECT_EQ(n.message, "This documented question is not answered by the package: see the capability's guide for "
                         "what it computes.");
    ASSERT_FALSE(n.suggestions.empty());  // from the search: "prime"
    EXPECT_LE(n.suggestions.size(), kSuggestionLimit);

    // Before, both said "No model reads this question...", and "Hello!" was
    // read as the Affine cipher ("This looks like Affine cipher...").
    const QuestionAnswer long_one = ask_question(std::string(2001, 'a'));
    ASSERT_TRUE(std::holds_alternative<QuestionNotice>(long_one));
    EXPECT_EQ(std::get<QuestionNotice>(long_one).message, "The question is longer than 2000 characters.");
    const QuestionAnswer hello = ask_question("Hello!");
    ASSERT_TRUE(std::holds_alternative<QuestionNotice>(hello));
    EXPECT_EQ(std::get<QuestionNotice>(hello).message,
              "No capability of this model matches these words. Search the capabilities or use one of the documented "
              "examples.");
    // A reply without a message of its own gets the window's sentence.
    const QuestionAnswer bare = question_answer_from(js(R"({"outcome":"OUT_OF_SCOPE","capability":null})"), "q");
    EXPECT_EQ(std::get<QuestionNotice>(bare).message,
              "No model reads this question. Try other words, use a worked example's wording, or search on the left.");

    // An ambiguous answer without a capability keeps the reader's message and alternatives.
    const QuestionAnswer amb = question_answer_from(
        js(R"({"outcome":"AMBIGUOUS","capability":null,"message":"Choose.","alternatives":[{"capability":"is_prime","name":"x"},{"capability":7}]})"),
        "q");
    const QuestionNotice& a = std::get<QuestionNotice>(amb);
    EXPECT_EQ(a.message, "Choose.");
    ASSERT_EQ(a.suggestions.size(), 1u);
    EXPECT_EQ(a.suggestions[0].name, "Primality test");  // the catalogue's name wins
    EXPECT_FALSE(a.suggestions[0].topic.empty());
}

TEST(AskQuestion, ReadingFromAnAnswerObject) {
    std::string alts;
    for (const char* k : {"is_prime", "euler_phi", "euler_phi", "a", "b", "c", "d", "e", "f"})
        alts += std::string(alts.empty() ? "" : ",") + R"({"capability":")" + k + R"(","name":""})";
    const ze::json::Value v = js(R"({"capability":"is_prime","name":"P","inputs":{"x":1},"request":{"key":"is_prime",)"
                                 R"("inputs":{"m":"5 m","l":[1,2,"a"],"o":{"k":1},"z":null,"t":true,"w":"5m"},"target":""},)"
                                 R"("alternatives":[)" + alts + R"(],"outcome":"AMBIGUOUS","needs":["m",3],"answer":{}})");
    const QuestionReading r = std::get<QuestionReading>(question_answer_from(v, "zzzz"));
    ASSERT_EQ(r.inputs.size(), 6u);
    EXPECT_EQ(r.inputs[0].value, "5");
    EXPECT_EQ(r.inputs[0].unit, "m");
    EXPECT_EQ(r.inputs[1].value, "1, 2, a");
    EXPECT_EQ(r.inputs[2].value, R"({"k":1})");
    EXPECT_EQ(r.inputs[3].value, "");
    EXPECT_EQ(r.inputs[4].value, "true");
    EXPECT_EQ(r.inputs[5].value, "5m");
    EXPECT_EQ(r.target, std::optional<std::string>(""));
    ASSERT_EQ(r.alternatives.size(), 6u);
    EXPECT_EQ(r.alternatives[0].key, "euler_phi");
    EXPECT_EQ(r.alternatives[1].key, "a");
    EXPECT_EQ(r.alternatives[1].name, "a");  // unknown: the key itself
    EXPECT_FALSE(r.has_answer);              // AMBIGUOUS never computes
    EXPECT_EQ(r.needs, std::vector<std::string>{"m"});
    EXPECT_EQ(r.head.score, 0.0f);
}

TEST(SearchModel, RanksAndCaches) {
    EXPECT_TRUE(search_model("  \t", 60).empty());
    const std::vector<SearchResult> hits = search_model("prime", 60);
    ASSERT_FALSE(hits.empty());
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_GE(hits[i - 1].score, hits[i].score);
    EXPECT_EQ(hits[0].model_display, "Discrete Math");
    EXPECT_EQ(search_model("   prime", 60).size(), hits.size());  // the same cache entry
    EXPECT_LE(search_model("prime", 2).size(), 2u);
    // A complete last word (a space after it) is not read as a prefix, so
    // "prime-counting" does not outweigh the key bonus of is_prime.
    const std::vector<SearchResult> one = search_model("is prime ", 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].key, "is_prime");
}

TEST(SelftestServices, TheQuestionReaderIsAvailable) {
    const SelftestServices services = available_services();
    ASSERT_TRUE(services.ask);
    const std::optional<QuestionReadingIds> ids = services.ask("Is 97 prime?");
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->model_id, "discrete_math");
    EXPECT_EQ(ids->key, "is_prime");
    EXPECT_FALSE(services.ask("zzzz"));
}


// A read list of edges is written as the edges box takes it, on the card
// and in the form.
TEST(AskQuestion, ReadEdgesAreWrittenAsTheFormTakesThem) {
    const struct {
        const char* key;
        const char* inputs;
        const char* edges;
    } rows[] = {
        {"bipartite", R"({"edges":[["A","B"],["B","C"]]})", "A-B, B-C"},
        {"topological_sort", R"({"edges":[["A","C"],["B","C"]]})", "A->C, B->C"},  // a directed graph's input
        {"bfs_order", R"({"directed":true,"edges":[["1","3"],["1","2"]],"source":"1"})", "1->3, 1->2"},
        {"bfs_order", R"({"directed":false,"edges":[["1","3"]],"source":"1"})", "1-3"},
        {"bipartite", R"({"edges":[["a-1","b"],["b","c"]]})", "a-1 b, b c"},  // a name with a dash
        {"bipartite", R"({"edges":[[1,2],[2,3]]})", "1-2, 2-3"},
        {"bipartite", R"({"edges":[["A","B","C","D"]]})", R"([["A","B","C","D"]])"},  // no edge: as read
        {"is_prime", R"({"edges":[["A","B"]]})", R"([["A","B"]])"},                    // no such input
        // A list the reader withheld, as the question types it, fills the
        // box whole: a number and a blank at its start are no unit.
        {"bipartite", R"({"edges":"1 2, 2 3, 3 1'"})", "1 2, 2 3, 3 1'"},
        {"bipartite", R"({"edges":"A'-B, B-C"})", "A'-B, B-C"},
    };
    for (const auto& row : rows) {
        const ze::json::Value v = js(std::string(R"({"capability":")") + row.key + R"(","request":{"inputs":)" +
                                     row.inputs + R"(},"outcome":"NEEDS_INPUT","answer":null})");
        const QuestionReading r = std::get<QuestionReading>(question_answer_from(v, "q"));
        const auto edges = std::find_if(r.inputs.begin(), r.inputs.end(),
                                        [](const QuestionInput& in) { return in.name == "edges"; });
        ASSERT_NE(edges, r.inputs.end()) << row.inputs;
        EXPECT_EQ(edges->value, row.edges) << row.key << " " << row.inputs;
    }
    // So does a list of numbers.
    const QuestionReading r = std::get<QuestionReading>(question_answer_from(
        js(R"({"capability":"gcd_lcm","request":{"inputs":{"numbers":"12 18 '30'"}},"outcome":"NEEDS_INPUT"})"), "q"));
    ASSERT_EQ(r.inputs.size(), 1u);
    EXPECT_EQ(r.inputs[0].value, "12 18 '30'");
    EXPECT_EQ(r.inputs[0].unit, "");
    // So does the text of a slot that breaking characters break, which its
    // field refuses: "4\u200315" is no number 4 with a unit 15.
    for (const char* typed : {"4\u200315", "4 15", "279\u001e\u20000", "-\u001c 5"}) {
        ze::json::Value inputs = ze::json::Value::object();
        inputs.set("numerator", ze::json::Value::string(typed));
        inputs.set("denominator", ze::json::Value::from_int(93));
        ze::json::Value request = ze::json::Value::object();
        request.set("inputs", inputs);
        ze::json::Value v = js(R"({"capability":"cf_rational","outcome":"NEEDS_INPUT","needs":["numerator"]})");
        v.set("request", request);
        const QuestionReading broken = std::get<QuestionReading>(question_answer_from(v, "q"));
        ASSERT_EQ(broken.inputs.size(), 2u);
        EXPECT_EQ(broken.inputs[0].value, typed);
        EXPECT_EQ(broken.inputs[0].unit, "");
    }
}

// A question's reading fills the capability's form, and Compute sends the
// form's texts. Every documented question, and every check of one, computed
// from the filled form must give the answer the reader gave: a read list of
// edges written into the box as JSON was refused as "cannot read the edge".
TEST(AskQuestion, DocumentedQuestionsComputeFromTheirFilledForms) {
    const ze::Model& model = dm::get_model();
    std::vector<std::string> questions;
    for (const ze::json::Value& f : model.forms) {
        const ze::json::Value* q = f.find("q");
        if (q == nullptr || !q->is_string()) continue;
        questions.push_back(q->as_string());
        if (const ze::json::Value* checks = f.find("checks"); checks != nullptr && checks->is_array())
            for (const ze::json::Value& c : checks->as_array())
                if (const ze::json::Value* cq = c.find("q"); cq != nullptr && cq->is_string())
                    questions.push_back(cq->as_string());
    }
    ASSERT_GT(questions.size(), 266u);
    size_t compared = 0, graphs = 0;
    for (const std::string& question : questions) {
        const QuestionAnswer answer = ask_question(question);
        const QuestionReading* r = std::get_if<QuestionReading>(&answer);
        if (r == nullptr || !r->has_answer || r->outcome != "SOLVED") continue;
        std::optional<CapabilityForm> form = capability_form(r->head.key);
        ASSERT_TRUE(form) << question;
        if (form->is_relation && r->target) form->target = r->target;
        for (FormField& field : form->fields) {
            field.value.clear();
            for (const QuestionInput& in : r->inputs)
                if (in.name == field.symbol) {
                    field.value = in.value;
                    if (!field.base_unit.empty() && field.base_unit != "1") field.unit = in.unit;
                }
        }
        const FormRequest request = build_form_request(*form);
        const ze::json::Result from_form = ze::json::parse(solve_request_text(model, request.text).outcome_text);
        ASSERT_TRUE(from_form.ok()) << question;
        const ze::json::Value asked = ze::ask(model, question);
        const ze::json::Value* asked_answer = asked.find("answer");
        ASSERT_NE(asked_answer, nullptr) << question;
        const ze::json::Value* outcome = from_form.value.find("outcome");
        ASSERT_NE(outcome, nullptr) << question;
        EXPECT_EQ(outcome->as_string(), "SOLVED") << question << "\n  form: " << request.text << "\n  "
                                                  << ze::json::write(from_form.value).substr(0, 300);
        const ze::json::Value* form_values = from_form.value.find("values");
        const ze::json::Value* asked_values = asked_answer->find("values");
        if (form_values != nullptr && asked_values != nullptr) {
            EXPECT_EQ(ze::json::write(*form_values), ze::json::write(*asked_values)) << question;
        }
        ++compared;
        for (const QuestionInput& in : r->inputs)
            if (in.name == "edges") ++graphs;
    }
    EXPECT_GT(compared, 250u);
    EXPECT_GT(graphs, 40u);
}

}  // namespace
}  // namespace velmora
