#include "core/compute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <new>
#include <stdexcept>
#include <thread>

#include "runtime/py.h"
#include "same_result.h"

namespace velmora {
namespace {

using ze::json::Value;

const ModelEntry& carried() { return model_table().front(); }

// The request of every capability's worked example, as its form sends it.
std::vector<std::string> worked_example_requests() {
    std::vector<std::string> requests;
    for (const IndexModel& model : catalogue_index())
        for (const IndexTopic& topic : model.topics)
            for (const IndexCap& cap : topic.caps)
                if (std::optional<CapabilityForm> form = capability_form(cap.key))
                    requests.push_back(build_form_request(*form).text);
    return requests;
}

FormField field(std::string symbol, std::string value, std::string unit = "", std::string base_unit = "1") {
    FormField f;
    f.symbol = std::move(symbol);
    f.value = std::move(value);
    f.unit = std::move(unit);
    f.base_unit = std::move(base_unit);
    f.input_type = "text";
    return f;
}

CapabilityForm form_of(std::vector<FormField> fields, std::optional<std::string> target = std::nullopt) {
    CapabilityForm form;
    form.key = "k";
    form.fields = std::move(fields);
    form.target = std::move(target);
    return form;
}

TEST(ComputeRequest, FormBecomesACompactRequestOfTexts) {
    struct Row {
        const char* name;
        CapabilityForm form;
        const char* expected;
    };
    const Row rows[] = {
        {"no fields", form_of({}), R"({"key":"k","inputs":{},"target":null})"},
        {"blank value is not sent", form_of({field("a", " \t "), field("b", "2")}),
         R"({"key":"k","inputs":{"b":"2"},"target":null})"},
        {"unicode blanks trimmed", form_of({field("n", "\u00a030\u2003")}),
         R"({"key":"k","inputs":{"n":"30"},"target":null})"},
        {"target field is not sent", form_of({field("x", "1"), field("y", "9")}, "y"),
         R"({"key":"k","inputs":{"x":"1"},"target":"y"})"},
        {"texts stay texts", form_of({field("a", "007"), field("b", "true"), field("c", "[1, 2]")}),
         R"({"key":"k","inputs":{"a":"007","b":"true","c":"[1, 2]"},"target":null})"},
        {"unit joins with one blank", form_of({field("m", " 5 ", " kg ", "kg")}),
         R"({"key":"k","inputs":{"m":"5 kg"},"target":null})"},
        {"blank unit sends the value alone", form_of({field("m", "5", "  ", "kg")}),
         R"({"key":"k","inputs":{"m":"5"},"target":null})"},
        {"dimensionless ignores the unit", form_of({field("m", "5", "kg", "1"), field("p", "6", "kg", "")}),
         R"({"key":"k","inputs":{"m":"5","p":"6"},"target":null})"},
        {"repeated symbol keeps its place, takes the later text",
         form_of({field("a", "1"), field("b", "2"), field("a", "3")}),
         R"({"key":"k","inputs":{"a":"3","b":"2"},"target":null})"},
    };
    for (const Row& row : rows) EXPECT_EQ(build_form_request(row.form).text, row.expected) << row.name;
}

TEST(ComputeRequest, TypedInputsSkipTheSameFieldsAsTheRequest) {
    const CapabilityForm form = form_of({field("x", "+007"), field("y", "9"), field("z", " ")}, "y");
    const FormRequest request = build_form_request(form);
    EXPECT_EQ(ze::json::write(request.typed_inputs), R"({"x":{"value":7,"unit":""}})");
}

TEST(ComputeRequest, InputListReadsObjectsAndPairArrays) {
    using K = ze::InputValue::Kind;
    struct Item {
        std::string name;
        K kind;
    };
    struct Row {
        const char* request;
        size_t limit;
        std::vector<Item> expected;
    };
    const size_t all = std::numeric_limits<size_t>::max();
    const Row rows[] = {
        {R"({"inputs":{"b":"x","a":7,"c":2.5,"d":null,"e":[1]}})", all,
         {{"b", K::Text}, {"a", K::Int}, {"c", K::Float}, {"d", K::Null}, {"e", K::Array}}},
        {R"({"inputs":[["n","30"],[5,"x"],["only"],"loose",[]]})", all,
         {{"n", K::Text}, {"", K::Text}, {"only", K::Null}, {"", K::Null}, {"", K::Null}}},
        {R"({"inputs":"n=30"})", all, {}},
        {R"({"key":"mobius"})", all, {}},
        {R"({"inputs":{"a":"1","b":"2","c":"3"}})", 2, {{"a", K::Text}, {"b", K::Text}}},
    };
    for (const Row& row : rows) {
        const ze::RequestInputs list = request_input_list(ze::json::parse(row.request).value, row.limit);
        ASSERT_EQ(list.size(), row.expected.size()) << row.request;
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].first, row.expected[i].name) << row.request << " #" << i;
            EXPECT_EQ(list[i].second.kind(), row.expected[i].kind) << row.request << " #" << i;
        }
    }
}

// The answers a user sees for JSON requests, end to end through the solver.
TEST(ComputeBridge, JsonRequestsGiveRowsHeadlineAssumptionsAndExplanation) {
    struct Row {
        const char* request;
        const char* code;
        const char* message;
        std::vector<std::array<const char*, 3>> rows;  // symbol, value_text, raw_text
        const char* explanation_end;                   // nullptr: no explanation
    };
    const Row rows[] = {
        {R"({"key": "mobius", "inputs": {"n": "30"}})", "SOLVED", "",
         {{"mu", "-1", "-1"}, {"squarefree", "true", "true"}},
         "Here the squarefree test gives yes and the Möbius function is -1."},
        {R"({"key": "mobius", "inputs": [["n", " 12 "]], "target": null})", "SOLVED", "",
         {{"mu", "0", "0"}, {"squarefree", "false", "false"}},
         "Here the squarefree test gives no and the Möbius function is 0."},
        {R"({"key": "graphical_sequence", "inputs": {"degrees": "3 3 2 2 1 1"}})", "SOLVED", "",
         {{"is_graphical", "true", "true"}},
         "The answer is yes, and an independent test of the Erdős-Gallai inequalities, with the degrees sorted "
         "largest first, agrees with it."},
        {R"({"key": "mobius", "inputs": [["n", "12"], ["n", "30"]]})", "SOLVED", "",
         {{"mu", "-1", "-1"}, {"squarefree", "true", "true"}},
         "Here the squarefree test gives yes and the Möbius function is -1."},
        {R"({"key": "no_such_thing", "inputs": {"n": "30"}})", "INVALID_INPUT", "unknown capability 'no_such_thing'.",
         {}, nullptr},
        {R"({"key": "mobius", "inputs": {"n": "abc"}})", "INVALID_INPUT", "n: 'abc' is not a number.", {}, nullptr},
        {R"({"key": "mobius", "inputs": {"n": "0"}})", "INVALID_INPUT", "n: must be at least 1, got 0.", {}, nullptr},
        {R"({"key": "mobius", "inputs": {}})", "NEEDS_INPUT",
         "mobius needs n (the positive integer n (1 to 10¹⁵)). Example: solve('mobius', n=30).", {}, nullptr},
        {R"({"inputs": {"n": "30"}})", "INVALID_INPUT", "the request names no capability.", {}, nullptr},
        {R"({"key": "Mobius", "inputs": {"n": "30"}})", "INVALID_INPUT",
         "unknown capability 'Mobius'; the key is written 'mobius'.", {}, nullptr},
        {R"([1, 2])", "UNRECOGNIZED_FORMAT", "not a JSON request: expected an object.", {}, nullptr},
        {R"({"key")", "UNRECOGNIZED_FORMAT", "not a JSON request: expected ':' at line 1 column 7.", {}, nullptr},
    };
    for (const Row& row : rows) {
        const ComputeResult r = run_json_request(carried(), row.request);
        EXPECT_EQ(r.code, row.code) << row.request;
        EXPECT_EQ(r.message, row.message) << row.request;
        EXPECT_EQ(r.solved, std::string_view(row.code) == "SOLVED") << row.request;
        EXPECT_EQ(r.request_text, row.request);
        ASSERT_EQ(r.rows.size(), row.rows.size()) << row.request;
        for (size_t i = 0; i < r.rows.size(); ++i) {
            EXPECT_EQ(r.rows[i].symbol, row.rows[i][0]) << row.request;
            EXPECT_EQ(r.rows[i].value_text, row.rows[i][1]) << row.request;
            EXPECT_EQ(r.rows[i].raw_text, row.rows[i][2]) << row.request;
            EXPECT_EQ(r.rows[i].unit, "") << row.request;
            EXPECT_FALSE(r.rows[i].meaning.empty()) << row.request;
        }
        if (row.explanation_end == nullptr) {
            EXPECT_FALSE(r.explanation.has_value()) << row.request;
            EXPECT_TRUE(r.headline.empty()) << row.request;
            EXPECT_TRUE(r.assumptions.empty()) << row.request;
        } else {
            ASSERT_TRUE(r.explanation.has_value()) << row.request;
            EXPECT_TRUE(r.explanation->ends_with(row.explanation_end)) << *r.explanation;
        }
    }
}

// The typed input list is the typed input map without an object per entry:
// the same names in the same places, the same values, a repeated name in its
// first place with the later value, blank texts left out; beyond 16 names
// the repeats are found through an index rather than in place.
TEST(ComputeRequest, TypedInputListHoldsTheEntriesOfTheTypedInputMap) {
    FormField flag = field("f", "");
    flag.input_type = "boolean";
    const std::vector<FormField> fields = {field("a", ""), flag};
    // Pairs, so the repeats reach the list as they stand.
    std::string many = R"({"inputs":[)";
    for (int i = 0; i < 20; ++i) many += "[\"k" + std::to_string(i) + "\",\"" + std::to_string(i) + "\"],";
    many += R"(["k3"," +007 "],["k19"," "],["f","TRUE"]]})";
    const std::vector<std::string> requests = {
        R"({"inputs":{"a":" +007 ","f":"true","b":"1e3","c":[1,"x"],"d":null}})",
        R"({"inputs":{"a":"1","b":"2","a":"-000"}})",
        R"({"inputs":[["a","3"],["a"," "],["f","False"],[5,"1"],"x",["b"]]})",
        R"({"inputs":{"a":"   ","b":""}})",
        R"({"inputs":"a=1"})",
        R"({"key":"mobius"})",
        many,
    };
    for (const std::string& text : requests) {
        SCOPED_TRACE(text);
        const ze::json::Result parsed = ze::json::parse(text);
        ASSERT_TRUE(parsed.ok());
        const Value map = typed_request_inputs(fields, parsed.value);
        const TypedInputList list = typed_request_input_list(fields, parsed.value);
        ASSERT_EQ(map.size(), list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            const ze::json::Member& entry = map.as_object()[i];
            EXPECT_EQ(entry.first, list[i].symbol);
            EXPECT_EQ(ze::json::write(*entry.second.find("value")), ze::json::write(list[i].value));
            EXPECT_EQ(*entry.second.find("unit"), Value::string(""));
        }
        // Typed one name at a time, the same entries; none for a name the
        // list leaves out.
        const RequestTypedInputs one_by_one{fields, &parsed.value};
        for (const TypedInput& given : list) {
            const std::optional<Value> typed = typed_request_input(one_by_one, given.symbol);
            ASSERT_TRUE(typed.has_value()) << given.symbol;
            EXPECT_EQ(ze::json::write(*typed), ze::json::write(given.value)) << given.symbol;
        }
        for (const std::string_view absent : {"a", "b", "f", "zz"}) {
            const bool listed = std::any_of(list.begin(), list.end(),
                                            [&](const TypedInput& given) { return given.symbol == absent; });
            if (!listed) {
                EXPECT_FALSE(typed_request_input(one_by_one, absent).has_value()) << absent;
            }
        }
    }
    // The values themselves, for the request with every kind of input.
    const ze::json::Result parsed = ze::json::parse(requests[0]);
    const TypedInputList list = typed_request_input_list(fields, parsed.value);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(ze::json::write(list[0].value), "7");
    EXPECT_EQ(ze::json::write(list[1].value), "true");
    EXPECT_EQ(ze::json::write(list[2].value), "1000.0");
    EXPECT_EQ(ze::json::write(list[3].value), R"([1,"x"])");
    EXPECT_EQ(ze::json::write(list[4].value), "null");
    const TypedInputList repeated = typed_request_input_list(fields, ze::json::parse(many).value);
    ASSERT_EQ(repeated.size(), 21u);
    EXPECT_EQ(repeated[3].symbol, "k3");
    EXPECT_EQ(ze::json::write(repeated[3].value), "7");
    EXPECT_EQ(repeated[19].symbol, "k19");
    EXPECT_EQ(ze::json::write(repeated[19].value), "19");
}

// A request may carry any number of inputs. Typing them for the explanation
// once went through a linear lookup per name, so 100,000 distinct names took
// over ten seconds before the solver even saw the request. The bound is a
// hang guard, over ten times the figure of `make bench`
// (ComputeBridge/Inputs/100000, under 1.3 s on a loaded machine, with
// ComputeBridge/Inputs/25000 beside it for the growth).
TEST(ComputeBridgeScale, ManyInputNamesAreReadInLinearTime) {
    std::string request = R"({"key":"mobius","inputs":{)";
    for (int i = 0; i < 100000; ++i) request += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    request += "}}";
    const auto start = std::chrono::steady_clock::now();
    const ComputeResult r = run_json_request(carried(), request);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.code, "INVALID_INPUT");
    EXPECT_TRUE(r.message.starts_with("'k0' is not an input of mobius.")) << r.message;
    EXPECT_LT(seconds, 30.0);
}

TEST(ComputeBridge, WorkedExampleFormSolvesWithHeadlineAndAssumptions) {
    const std::optional<CapabilityForm> form = capability_form("mobius");
    ASSERT_TRUE(form.has_value());
    const ComputeResult r = run_request(carried(), *form);
    EXPECT_EQ(r.code, "SOLVED");
    EXPECT_EQ(r.request_text, R"({"key":"mobius","inputs":{"n":"30"},"target":null})");
    EXPECT_EQ(r.headline,
              "Möbius function: factorise n; μ(n) = (−1)ᵏ when n is a product of k distinct primes, 0 when the "
              "square of a prime divides n");
    EXPECT_EQ(r.assumptions, std::vector<std::string>{"1 <= n <= 10^15"});
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].meaning, "the Möbius function μ(n): 1, −1 or 0");
    ASSERT_TRUE(r.explanation.has_value());
    EXPECT_TRUE(r.explanation->starts_with("This calculation factorises 30 into primes")) << *r.explanation;
    EXPECT_GE(r.elapsed_ms, 0.0);
}

// A Compute takes the solved outcome as it stands instead of writing its
// text and reading it back; every worked example, and a few requests that
// fail, must read back exactly as its text does.
TEST(ComputeBridge, ComputeReadsEveryOutcomeAsItsTextReadsBack) {
    std::vector<CapabilityForm> forms;
    for (const IndexModel& model : catalogue_index())
        for (const IndexTopic& topic : model.topics)
            for (const IndexCap& cap : topic.caps)
                if (std::optional<CapabilityForm> form = capability_form(cap.key)) forms.push_back(std::move(*form));
    ASSERT_GT(forms.size(), 90u);
    // Failing requests: an input that does not read, a missing input.
    CapabilityForm bad = *capability_form("mobius");
    bad.fields[0].value = "thirty \"\xff\"";
    forms.push_back(bad);
    bad.fields[0].value = "";
    forms.push_back(bad);

    for (const CapabilityForm& form : forms) {
        SCOPED_TRACE(form.key);
        const ComputeResult direct = run_request(carried(), form);
        const FormRequest request = build_form_request(form);
        const SolvedText text = solve_request_text(carried().model(), request.text);
        const ComputeResult read = read_back_outcome(text.outcome_text, form, carried().id, request.typed_inputs,
                                                     0.0, request.text);
        expect_same_result(direct, read);
    }
}

// The same for requests as a tool writes them: each must read back exactly
// as its outcome text does with the request's form and typed inputs.
TEST(ComputeBridge, JsonRequestsReadEveryOutcomeAsItsTextReadsBack) {
    std::vector<std::string> requests = worked_example_requests();
    ASSERT_GT(requests.size(), 90u);
    const std::vector<std::string> special = {
        // Huge integers, long lists of machine integers, nested lists.
        R"({"key":"fibonacci","inputs":{"n":"1000"}})",
        R"({"key":"cf_sqrt","inputs":{"d":"999999000001"}})",
        R"({"key":"cf_sqrt","inputs":{"d":" 61 "}})",
        R"({"key":"bridges","inputs":{"edges":"\u00c4-B, B-C\u00e9, C\u00e9-D"}})",
        // Texts with quotes, escapes and non-ASCII letters.
        R"({"key":"caesar_cipher","inputs":{"message":"Caf\u00e9 \"quoted\"\n\\ tab\t","shift":"3","mode":"encrypt"}})",
        // Failed outcomes: a wrong input, a missing one, an unknown key.
        R"({"key":"mobius","inputs":{"n":"-4"}})",
        R"({"key":"mobius","inputs":{"n":"thirty \"x\""}})",
        R"({"key":"mobius","inputs":{}})",
        R"({"key":"Mobius","inputs":{"n":"30"}})",
        R"({"inputs":{"n":"30"}})",
        // Texts that are no request.
        "not json", "[1, 2]", R"({"key":"mobius")", "",
        // A repeated input name, inputs as [name, value] pairs, typed values.
        R"({"key":"mobius","inputs":{"n":"6","n":"30"}})",
        R"({"key":"mobius","inputs":[["n","30"]]})",
        R"({"key":"mobius","inputs":[["n","30"],["n"," "],[5,"1"],"x"]})",
        R"({"key":"mobius","inputs":{"n":30}})",
        R"({"key":"mod_pow","inputs":{"base":"+003","exponent":200,"modulus":"13"},"target":"r"})",
        // Whole numbers an explanation shows as given, and ones it shows otherwise.
        R"({"key":"mod_reduce","inputs":{"a":"-17","m":" 05 "}})",
        R"({"key":"mod_reduce","inputs":{"a":"-0","m":"0"}})",
        R"({"key":"mod_reduce","inputs":{"a":"0","m":"7","a":" "}})",
    };
    requests.insert(requests.end(), special.begin(), special.end());

    for (const std::string& request_text : requests) {
        SCOPED_TRACE(request_text);
        const ComputeResult direct = run_json_request(carried(), request_text);

        const ze::json::Result parsed = ze::json::parse(request_text);
        const Value request = parsed.ok() ? parsed.value : Value();
        const Value* key = request.find("key");
        const Value* target = request.find("target");
        CapabilityForm form;
        if (key != nullptr && key->is_string()) {
            if (std::optional<CapabilityForm> found = capability_form(key->as_string())) form = std::move(*found);
            form.key = key->as_string();
        }
        form.target = target != nullptr && target->is_string() ? std::optional(target->as_string()) : std::nullopt;
        const SolvedText text = solve_request_text(carried().model(), request_text);
        const ComputeResult read =
            read_back_outcome(text.outcome_text, form, carried().id, typed_request_inputs(form.fields, request), 0.0,
                              request_text);
        expect_same_result(direct, read);
    }
}

// A solve into an outcome that holds an earlier one (the bridge passes the
// outcome its thread kept last) must leave nothing of the earlier one: each
// request, after every other kind of outcome, reads as it does fresh.
TEST(ComputeBridge, SolveIntoAnEarlierOutcomeLeavesNothingOfIt) {
    std::vector<std::string> requests = worked_example_requests();
    // A refusal, a missing input, an unknown key and a long list among them.
    for (const char* odd : {R"({"key":"mobius","inputs":{"n":"-4"}})", R"({"key":"mod_pow","inputs":{}})",
                            R"({"key":"nope","inputs":{}})", R"({"key":"cf_sqrt","inputs":{"d":"999999000001"}})"})
        requests.insert(requests.begin() + static_cast<std::ptrdiff_t>(requests.size() / 2), odd);
    const ze::Model& model = carried().model();
    const auto solve = [&](ze::Outcome& out, const std::string& text) {
        const Value request = ze::json::parse(text).value;
        const std::string* key = request.find("key") != nullptr ? &request.find("key")->as_string() : nullptr;
        ze::solve_request(out, model, key != nullptr ? *key : "", request_input_list(request), std::nullopt);
    };
    const auto shown = [](const ze::Outcome& o) {
        std::string text = ze::outcome_json_text(o);
        for (const ze::GivenInput& given : o.given) text += "|" + given.symbol + "=" + given.text;
        return text;
    };
    ze::Outcome reused;
    for (size_t i = 0; i < 2 * requests.size(); ++i) {
        // Forwards, then backwards: each request follows two different ones.
        const std::string& text = i < requests.size() ? requests[i] : requests[2 * requests.size() - 1 - i];
        SCOPED_TRACE(text);
        ze::Outcome fresh;
        solve(fresh, text);
        solve(reused, text);
        EXPECT_EQ(shown(reused), shown(fresh));
    }
}

// The slot lets the figures reuse a solve; it must hold exactly the last
// request of this thread, and only when that request was solved.
TEST(ComputeBridge, LastSolvedSlotFollowsEachRequestOnItsThread) {
    std::optional<ze::LastSolved>& slot = ze::last_solved_slot();
    const uint64_t before = ze::work_budget().steps;
    run_json_request(carried(), R"({"key":"mobius","inputs":{"n":"30"}})");
    const uint64_t after = ze::work_budget().steps;
    ASSERT_TRUE(slot.has_value());
    EXPECT_EQ(slot->key(), R"(["mobius",{"n":"30"},null])");
    EXPECT_EQ(slot->outcome.outcome, "SOLVED");
    EXPECT_GT(slot->steps, 0u);
    EXPECT_LE(slot->steps, after - before);

    // A request that does not read touches neither the slot nor the counter.
    const uint64_t steps = ze::work_budget().steps;
    run_json_request(carried(), "not json");
    EXPECT_TRUE(slot.has_value());
    EXPECT_EQ(ze::work_budget().steps, steps);

    // Another thread's solve stays on that thread.
    std::thread([] { run_json_request(carried(), R"({"key":"mobius","inputs":{"n":"12"}})"); }).join();
    EXPECT_EQ(slot->key(), R"(["mobius",{"n":"30"},null])");

    run_json_request(carried(), R"({"key":"mobius","inputs":{"n":"-4"}})");
    EXPECT_FALSE(slot.has_value());
}

// A long answer holds each of its texts in room of about its length (the
// window keeps an answer while the next one is computed): the period of
// √3000000019 (103,210 terms) as shown and to copy, and the explanation
// that quotes it, whose room doubled when the template's text followed it.
TEST(ComputeBridge, ALongAnswersTextsTakeRoomOfTheirLength) {
    for (const bool json_road : {false, true}) {
        SCOPED_TRACE(json_road);
        const std::string request = R"({"key":"cf_sqrt","inputs":{"d":"3000000019"}})";
        CapabilityForm form = *capability_form("cf_sqrt");
        form.fields.at(0).value = "3000000019";
        const ComputeResult r = json_road ? run_json_request(carried(), request) : run_request(carried(), form);
        ASSERT_TRUE(r.solved);
        ASSERT_EQ(r.rows.size(), 3u);
        const ResultRow& period = r.rows[1];
        ASSERT_EQ(period.symbol, "period");
        ASSERT_GT(period.raw_text.size(), 200000u);
        EXPECT_EQ(period.value_text.size() - period.raw_text.size(), 103209u) << "one blank after each comma";
        ASSERT_TRUE(r.explanation);
        EXPECT_NE(r.explanation->find(period.value_text), std::string::npos);
        for (const std::string* text : {&period.value_text, &period.raw_text, &*r.explanation})
            EXPECT_LT(text->capacity(), text->size() + text->size() / 16) << text->substr(0, 40);
    }
}

const ze::Model& model_that_throws() { throw std::runtime_error("no model"); }
const ze::Model& model_out_of_memory() { throw std::bad_alloc(); }

TEST(ComputeBridge, AComputationThatStopsBecomesInternalError) {
    const std::optional<CapabilityForm> form = capability_form("mobius");
    ASSERT_TRUE(form.has_value());
    for (const auto getter : {&model_that_throws, &model_out_of_memory}) {
        const ModelEntry entry{"discrete_math", getter, {}};
        for (const ComputeResult& r :
             {compute_job(entry, *form, false, 2.0f).result, run_json_request(entry, R"({"key":"mobius"})")}) {
            EXPECT_EQ(r.code, "INTERNAL_ERROR");
            EXPECT_EQ(r.message, "This computation stopped unexpectedly. Try other inputs.");
            EXPECT_FALSE(r.solved);
            EXPECT_TRUE(r.rows.empty());
            EXPECT_TRUE(r.request_text.empty());
            EXPECT_EQ(r.elapsed_ms, 0.0);
        }
    }
    const ComputedJob fine = compute_job(carried(), *form, false, 2.0f);
    EXPECT_TRUE(fine.result.solved);
    if (!figures_available()) { EXPECT_TRUE(fine.figures.empty()); }
}

}  // namespace
}  // namespace velmora
