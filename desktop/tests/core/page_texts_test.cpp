// The texts a capability page shows, read as a student reads them: the
// heading, the headline, the assumptions, the conditions, the meanings of
// the fields and the values, the values as shown, the explanation and the
// message of a refusal. None of them may show program notation: a JSON or
// Python constant, a caret for a power, an exponent in e-notation, an
// assignment arrow, a function written in code (phi(, prod(, lambda() or a
// field name with an underscore.
#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "core/compute.h"
#include "core/data.h"
#include "core/form.h"
#include "figures/texts.h"
#include "solver/pack.h"
#include "window/answer_view.h"

namespace velmora {
namespace {

const ModelEntry& carried() { return model_table().front(); }

struct PageText {
    std::string where;  // "headline", "meaning of x0", ...
    std::string text;
};

// Every text the page of `request` shows, with the texts the user typed
// (the request's input values) taken out: a formula quoted back keeps its
// own notation.
std::vector<PageText> page_texts(std::string_view key, const std::string& request) {
    std::vector<PageText> texts;
    const ComputeResult r = run_json_request(carried(), request);
    texts.push_back({"heading", std::string(answer_heading(r.code, r.message))});
    texts.push_back({"message", r.message});
    texts.push_back({"headline", r.headline});
    const ModelData* data = model_data(carried().id);
    const CapData* cap = data != nullptr ? data->find_cap(key) : nullptr;
    // An assumption with a formula is typeset, not shown as its text.
    for (const AssumptionPiece& a : assumption_pieces(r.assumptions, cap))
        if (a.formula == nullptr) texts.push_back({"assumption", a.text});
    for (const ResultRow& row : r.rows) {
        texts.push_back({"meaning of " + row.symbol, row.meaning});
        texts.push_back({"value of " + row.symbol, row.value_text});
    }
    if (r.explanation) texts.push_back({"explanation", *r.explanation});
    if (cap != nullptr) {
        texts.push_back({"purpose", cap->purpose});
        std::vector<std::string> conditions;
        for (const ze::json::Value& c : cap->conditions)
            if (c.is_string()) conditions.push_back(c.as_string());
        for (const AssumptionPiece& c : assumption_pieces(conditions, cap))
            if (c.formula == nullptr) texts.push_back({"condition", c.text});
        for (const Output& o : cap->outputs) texts.push_back({"meaning of " + o.symbol, o.meaning});
    }
    if (const std::optional<CapabilityForm> form = capability_form(key))
        for (const FormField& f : form->fields) texts.push_back({"label of " + f.symbol, f.meaning});
    const ze::json::Value parsed = ze::json::parse(request).value;
    if (const ze::json::Value* inputs = parsed.find("inputs"))
        for (const auto& [name, v] : inputs->as_object()) {
            if (!v.is_string() || v.as_string().size() < 2) continue;
            for (PageText& t : texts)
                for (size_t at = t.text.find(v.as_string()); at != std::string::npos; at = t.text.find(v.as_string()))
                    t.text.replace(at, v.as_string().size(), "«typed»");
        }
    return texts;
}

// The program notation a text holds, or "" when it holds none. Logic
// capabilities name their operators, ^ and <-> among them, as the user
// types them.
std::string notation_in(std::string_view text, bool logic) {
    static const char* const words[] = {"null", "None", "True", "False", "e+", "<-", "phi(", "prod(", "lambda("};
    for (const char* w : words) {
        if (logic && std::string_view(w) == "<-") continue;
        const size_t at = text.find(w);
        if (at == std::string_view::npos) continue;
        // Words count whole: "nullity" or "Nonempty" are no constants.
        const bool word = std::string_view(w).back() >= 'a' || std::string_view(w) == "None";
        const auto letter = [&](size_t i) { return i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])); };
        if (word && (letter(at + std::string_view(w).size()) || (at > 0 && letter(at - 1)))) continue;
        return w;
    }
    if (!logic && text.find('^') != std::string_view::npos) return "^";
    static const std::regex underscore_name("[A-Za-z0-9]_[A-Za-z0-9{]");
    std::match_results<std::string_view::const_iterator> m;
    if (std::regex_search(text.begin(), text.end(), m, underscore_name)) return m.str();
    return "";
}

// A hyphen-minus written where a minus sign is meant, or "" when there is
// none: between blanks ("m - n + c"), as a sign ("-1, 0 or 1", "(-1)ᵏ") or
// between a one-letter name and a name or number ("(n-k)!", "0..n-1").
// Hyphenated words ("non-negative", "b-bit", "n-th"), ranges of characters
// ("A-Z", "0-9") and the edge form a user types ("edges u-v") stay.
std::string minus_in(const std::string& text) {
    static const std::regex minus(R"( - |(^|[\s(\[=,])-[0-9a-z]|(^|[^A-Za-z])[a-z]-[a-z0-9]($|[^A-Za-z0-9]))");
    for (std::sregex_iterator m(text.begin(), text.end(), minus), end; m != end; ++m)
        if (m->str().find("u-v") == std::string::npos) return m->str();
    return "";
}

std::string request_of(std::string_view key, std::string_view inputs) {
    return "{\"key\":\"" + std::string(key) + "\",\"inputs\":" + std::string(inputs) + "}";
}

// The worked example of a capability as the form sends it.
std::string example_request(std::string_view key, const CapData& cap) {
    ze::json::Value inputs = ze::json::Value::object();
    for (const auto& [symbol, ex] : cap.example) inputs.set(symbol, ze::json::Value::string(ex.value));
    return request_of(key, ze::json::write(inputs));
}

// The capabilities whose formulas use ^ for exclusive or.
bool is_logic(std::string_view key) {
    static const std::string_view keys[] = {"logic_contradiction", "logic_equivalence", "logic_evaluate",
                                            "logic_satisfiable",   "logic_tautology",   "minimal_cnf",
                                            "minimal_dnf",         "minimal_sop_minterms", "truth_table"};
    for (std::string_view k : keys)
        if (k == key) return true;
    return false;
}

// Inputs at the edges, beside the worked examples: answers without a
// solution, empty and constant answers, a value in e-notation.
const std::pair<const char*, const char*> kEdgeRequests[] = {
    {"linear_diophantine", R"({"a":"2","b":"4","c":"3"})"},
    {"linear_congruence", R"({"a":"2","b":"1","m":"4"})"},
    {"minimal_sop_minterms", R"({"variables":"3","minterms":""})"},
    {"minimal_sop_minterms", R"({"variables":"3","minterms":"0, 1","dont_cares":"2, 3"})"},
    {"crt", R"({"residues":"1, 2","moduli":"4, 6"})"},
    {"discrete_log", R"({"base":"2","target":"3","modulus":"7"})"},
    {"topological_sort", R"({"edges":"A B, B A"})"},
    {"prime_factorization", R"({"n":"360"})"},
    {"prime_factorization", R"({"n":"1000000000000000"})"},
    {"bernoulli", R"({"n":"200"})"},
    {"nth_prime", R"({"n":"1"})"},
    {"primitive_root", R"({"p":"2"})"},
    {"is_prime", R"({"n":"0"})"},
    {"girth", R"({"edges":"1-2, 2-3"})"},
    {"hamiltonian_cycle", R"({"edges":"1-2, 2-3"})"},
    {"cf_sqrt", R"({"d":"2"})"},
    {"truth_table", R"({"formula":"1"})"},
};

TEST(PageTexts, ShowNoProgramNotation) {
    const ModelData* data = model_data(carried().id);
    ASSERT_NE(data, nullptr);
    std::vector<std::pair<std::string, std::string>> requests;
    for (const auto& [key, cap] : data->caps) requests.emplace_back(key, example_request(key, cap));
    for (const auto& [key, inputs] : kEdgeRequests) requests.emplace_back(key, request_of(key, inputs));
    ASSERT_GE(requests.size(), 99u);
    std::string faults;
    for (const auto& [key, request] : requests)
        for (const PageText& t : page_texts(key, request))
            if (const std::string found = notation_in(t.text, is_logic(key)); !found.empty())
                faults += request + " " + t.where + " holds '" + found + "': " + t.text.substr(0, 300) + "\n";
    EXPECT_EQ(faults, "");
}

// Meanings, labels and purposes write a minus as the minus sign "−", never
// as the hyphen "-" a user types.
TEST(PageTexts, MeaningsWriteTheMinusSign) {
    const ModelData* data = model_data(carried().id);
    ASSERT_NE(data, nullptr);
    std::string faults;
    for (const auto& [key, cap] : data->caps)
        for (const PageText& t : page_texts(key, example_request(key, cap))) {
            const bool meaning = t.where.starts_with("meaning of") || t.where.starts_with("label of") ||
                                 t.where == "purpose";
            if (const std::string found = meaning ? minus_in(t.text) : ""; !found.empty())
                faults += key + " " + t.where + " holds '" + found + "': " + t.text.substr(0, 300) + "\n";
        }
    EXPECT_EQ(faults, "");
    const struct {
        const char* text;
        const char* found;
    } rows[] = {
        {"m - n + c", " - "},           {"the symbol (a/n): -1, 0 or 1", " -1"},
        {"(-1)ᵏ", "(-1"},              {"P(n, k) = n! / (n-k)!", "(n-k)"},
        {"numbered 0..n-1", ".n-1"},    {"m − n + c", ""},
        {"a non-negative integer", ""}, {"the b-bit pattern", ""},
        {"the n-th prime", ""},         {"letters A-Z, digits 0-9", ""},
        {"a list of edges u-v", ""},    {"an n-element set", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(minus_in(row.text), row.found) << row.text;
}

// A purpose, as the page shows it, writes a term of a sequence with its
// subscript and an omission with the ellipsis: "[a₀; a₁, …, aₙ]", not
// "[a0; a1, ..., an]".
TEST(PageTexts, PurposesWriteSubscriptsAndEllipses) {
    const ModelData* data = model_data(carried().id);
    ASSERT_NE(data, nullptr);
    static const std::regex program_index(R"((^|[^A-Za-z0-9])[a-z][0-9]($|[^A-Za-z0-9])|\.\.\.)");
    std::string faults;
    for (const auto& [key, cap] : data->caps) {
        const std::string shown = ze::math_text(cap.purpose);
        std::smatch m;
        if (std::regex_search(shown, m, program_index)) faults += key + " holds '" + m.str() + "': " + shown + "\n";
    }
    EXPECT_EQ(faults, "");
}

// Values a student may type that an input refuses: unreadable, past each
// declared bound, beyond every number a computer holds, too many entries or
// characters, a mistyped edge, a choice not offered; and values at the
// bounds, which other inputs' values may make a procedure refuse.
std::vector<std::string> probe_values(const ze::InputSpec& in) {
    std::vector<std::string> values{"", "x", "1e400", "-1e400", "99999999999999999999"};
    const auto as_int = [](double v) { return static_cast<int64_t>(v); };
    if (in.type == "integer") {
        for (const char* v : {"2.5", "0", "1", "-1", "2"}) values.emplace_back(v);
        if (in.min) {
            values.push_back(std::to_string(as_int(in.min->value)));
            values.push_back(std::to_string(as_int(in.min->value) - 1));
        }
        if (in.max) {
            values.push_back(std::to_string(as_int(in.max->value)));
            values.push_back(std::to_string(as_int(in.max->value) + 1));
        }
    } else if (in.type == "vector") {
        for (const char* v : {"1, x", "2.5", "-1", "1000000000000001", "1, 1e400", "5, 1, 5, 3"}) values.emplace_back(v);
        std::vector<size_t> counts{21, 31, 65};
        if (in.max_length) counts.push_back(static_cast<size_t>(*in.max_length) + 1);
        for (const size_t n : counts) {
            std::string list;
            for (size_t i = 0; i < n; ++i) list += (i ? ", " : "") + std::to_string(i % 7 + 1);
            values.push_back(list);
        }
    } else if (in.type == "text") {
        for (const char* v : {"#", "A1", "12"}) values.emplace_back(v);
        if (in.max_length) values.emplace_back(static_cast<size_t>(*in.max_length) + 1, 'A');
    } else if (in.type == "edges") {
        for (const char* v : {"A-", "1-2 2-3, 3-4", "1-2-3", "A-B 2.5x", "1-1", "A->B, B->A"}) values.emplace_back(v);
    } else if (in.type == "choice" || in.type == "boolean") {
        values.emplace_back("maybe");
    }
    return values;
}

// A refusal names an input as a student reads it: a symbol with an
// underscore ("dont_cares", "from_base") is program notation in a message,
// and so are a number in e-notation and a caret for a power. Every input of
// every capability is probed with the values above, the others keeping the
// worked example's values, and the page's heading and message are read.
TEST(PageTexts, RefusalsNameInputsWithoutProgramNotation) {
    const ModelData* data = model_data(carried().id);
    ASSERT_NE(data, nullptr);
    const ze::Model& model = carried().model();
    std::string faults;
    size_t refusals = 0;
    for (const ze::Procedure& p : model.procedures) {
        const CapData* cap = data->find_cap(p.key);
        const std::optional<CapabilityForm> form = capability_form(p.key);
        if (cap == nullptr || !form) continue;
        for (const ze::InputSpec& in : p.inputs) {
            for (const std::string& value : probe_values(in)) {
                // A field left empty is not sent.
                ze::json::Value inputs = ze::json::Value::object();
                for (const auto& [symbol, ex] : cap->example)
                    if (symbol != in.symbol) inputs.set(symbol, ze::json::Value::string(ex.value));
                if (!value.empty()) inputs.set(in.symbol, ze::json::Value::string(value));
                const std::string request = request_of(p.key, ze::json::write(inputs));
                ComputeResult r = page_result(run_json_request(carried(), request), *form, request);
                if (r.code == "SOLVED") continue;
                ++refusals;
                std::string message = r.message;
                // The value typed is quoted back as typed.
                if (value.size() >= 2)
                    for (size_t at = message.find(value); at != std::string::npos; at = message.find(value))
                        message.replace(at, value.size(), "«typed»");
                for (const std::string& text : {std::string(answer_heading(r.code, r.message)), message})
                    if (const std::string found = notation_in(text, is_logic(p.key)); !found.empty())
                        faults += p.key + " " + in.symbol + "='" + value.substr(0, 40) + "' holds '" + found +
                                  "': " + text.substr(0, 200) + "\n";
            }
        }
    }
    EXPECT_GE(refusals, 1000u);
    EXPECT_EQ(faults, "");
}


// Valid inputs without a solution are headed as such, the message kept; an
// input that cannot be used keeps its heading.
TEST(PageTexts, HeadingSaysWhenValidInputsHaveNoSolution) {
    const struct {
        const char* request;
        const char* heading;
        const char* message;
    } rows[] = {
        {R"({"key":"crt","inputs":{"residues":"1, 2","moduli":"4, 6"}})", "No solution",
         "Chinese remainder theorem: the congruences are inconsistent: no integer satisfies all of them."},
        {R"({"key":"discrete_log","inputs":{"base":"2","target":"3","modulus":"7"}})", "No solution",
         "Discrete logarithm: no exponent x satisfies 2ˣ ≡ 3 (mod 7)."},
        {R"({"key":"discrete_log","inputs":{"base":"-7","target":"2","modulus":"10"}})", "No solution",
         "Discrete logarithm: no exponent x satisfies (-7)ˣ ≡ 2 (mod 10)."},
        {R"({"key":"topological_sort","inputs":{"edges":"A->B, B->A"}})", "No solution",
         "Topological sort: the graph has a directed cycle, so no topological order exists."},
        {R"({"key":"mod_inverse","inputs":{"a":"0","m":"0"}})", "An input cannot be used", nullptr},
    };
    for (const auto& row : rows) {
        const ComputeResult r = run_json_request(carried(), row.request);
        EXPECT_EQ(r.code, "INVALID_INPUT") << row.request;
        EXPECT_EQ(answer_heading(r.code, r.message), row.heading) << row.request << "\n" << r.message;
        if (row.message != nullptr) {
            EXPECT_EQ(r.message, row.message) << row.request;
        }
    }
    EXPECT_EQ(answer_heading("SOLVED", ""), "Answer");
    EXPECT_EQ(answer_heading("NEEDS_INPUT", "no integer satisfies all of them"), "Not computed");
}

// A product of prime powers shows its exponents raised, in the tile and in
// the explanation; Copy keeps the text as written.
TEST(PageTexts, PrimeFactorizationShowsRaisedExponents) {
    const struct {
        const char* n;
        const char* shown;
        const char* copied;
    } rows[] = {
        {"360", "2³ × 3² × 5", "2^3 × 3^2 × 5"},
        {"1000000000000000", "2¹⁵ × 5¹⁵", "2^15 × 5^15"},
        {"97", "97", "97"},
        {"30", "2 × 3 × 5", "2 × 3 × 5"},
    };
    for (const auto& row : rows) {
        const ComputeResult r =
            run_json_request(carried(), request_of("prime_factorization", std::string(R"({"n":")") + row.n + "\"}"));
        ASSERT_EQ(r.code, "SOLVED") << row.n;
        const ResultRow* text = nullptr;
        for (const ResultRow& rr : r.rows)
            if (rr.symbol == "text") text = &rr;
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->value_text, row.shown) << row.n;
        EXPECT_EQ(text->raw_text, row.copied) << row.n;
        ASSERT_TRUE(r.explanation.has_value());
        EXPECT_NE(r.explanation->find(std::string("The result is ") + row.shown + ","), std::string::npos)
            << *r.explanation;
    }
    // A formula that a logic capability gives back keeps its ^.
    const ComputeResult logic = run_json_request(carried(), R"({"key":"minimal_dnf","inputs":{"formula":"p ^ q"}})");
    ASSERT_EQ(logic.code, "SOLVED");
    for (const ResultRow& rr : logic.rows) EXPECT_EQ(rr.value_text.find("²"), std::string::npos) << rr.value_text;
}

// Minimal sum of products names the rows of its function as a set: each row
// once, in increasing order, "none" for no row; the don't-care rows always.
TEST(PageTexts, MinimalSumOfProductsNamesItsRowsOnceInOrder) {
    const struct {
        const char* inputs;
        const char* rows;  // the true and the don't-care rows as the explanation names them
        const char* expression;
    } rows[] = {
        {R"({"minterms":"5, 1, 5, 3","variables":"3"})", "1, 3, 5 | none", "~A & C | ~B & C"},
        {R"({"minterms":"5, 1, 5, 3","variables":"3","dont_cares":"7, 7, 0"})", "1, 3, 5 | 0, 7", "C"},
        {R"({"minterms":"[3; 1; 1]","variables":"2","dont_cares":""})", "1, 3 | none", "B"},
        {R"({"minterms":[6, 2, 6],"variables":3,"dont_cares":[0]})", "2, 6 | 0", "B & ~C"},
        {R"({"minterms":"","variables":"3"})", "none | none", "0"},
        {R"({"minterms":"","variables":"3","dont_cares":"7, 2"})", "none | 2, 7", "0"},
        {R"({"minterms":"0, 1, 2, 3","variables":"2"})", "0, 1, 2, 3 | none", "1"},
        {R"({"minterms":"0, 1","variables":"2","dont_cares":"3, 2"})", "0, 1 | 2, 3", "1"},
    };
    for (const auto& row : rows) {
        const std::string request = request_of("minimal_sop_minterms", row.inputs);
        const ComputeResult r = run_json_request(carried(), request);
        ASSERT_EQ(r.code, "SOLVED") << request << "\n" << r.message;
        const std::string named(row.rows);
        const std::string shown = "whose true rows are " + named.substr(0, named.find(" | ")) +
                                  " and whose don't-care rows, which may take either value, are " +
                                  named.substr(named.find(" | ") + 3) + ";";
        ASSERT_TRUE(r.explanation.has_value()) << request;
        EXPECT_NE(r.explanation->find(shown), std::string::npos) << request << "\n" << *r.explanation;
        EXPECT_NE(r.explanation->find(std::string("The result is ") + row.expression + ","), std::string::npos)
            << request << "\n" << *r.explanation;
    }
    // A row in both lists, or beyond the table, is refused; the message says why.
    const struct {
        const char* inputs;
        const char* message;
    } refused[] = {
        {R"({"minterms":"1, 3","variables":"2","dont_cares":"3"})",
         "Minimal sum of products from minterms (with don't-cares): a row cannot be both a minterm and a don't-care."},
        {R"({"minterms":"1, 8","variables":"3"})",
         "Minimal sum of products from minterms (with don't-cares): each minterm is a row number from 0 to 7 for 3 "
         "variables."},
        {R"({"minterms":"1","variables":"3","dont_cares":"x"})", "the don't-care rows: 'x' is not a number."},
    };
    for (const auto& row : refused) {
        const ComputeResult r = run_json_request(carried(), request_of("minimal_sop_minterms", row.inputs));
        EXPECT_EQ(r.code, "INVALID_INPUT") << row.inputs;
        EXPECT_EQ(r.message, row.message) << row.inputs;
    }
}

// The meanings that said "null" or described the wrong inputs.
TEST(PageTexts, MeaningsReadTrueForEveryInput) {
    const struct {
        const char* request;
        const char* symbol;
        const char* meaning;
    } rows[] = {
        {R"({"key":"is_prime","inputs":{"n":"0"}})", "smallest_prime_factor",
         "the smallest prime factor of n ≥ 2 (n itself when prime); none for n = 0 and n = 1"},
        {R"({"key":"girth","inputs":{"edges":"1-2, 2-3"}})", "girth",
         "the number of edges of a shortest cycle, none for a graph without a cycle"},
        {R"({"key":"hamiltonian_cycle","inputs":{"edges":"1-2, 2-3"}})", "cycle",
         "the cycle from the smallest vertex back to it, or none when there is no such cycle"},
        {R"({"key":"linear_diophantine","inputs":{"a":"2","b":"4","c":"3"}})", "y_step",
         "−a/g: the step of y between solutions (none without a solution)"},
    };
    for (const auto& row : rows) {
        const ComputeResult r = run_json_request(carried(), row.request);
        ASSERT_EQ(r.code, "SOLVED") << row.request;
        bool found = false;
        for (const ResultRow& rr : r.rows) {
            if (rr.symbol != row.symbol) continue;
            found = true;
            EXPECT_EQ(rr.meaning, row.meaning) << row.request;
            EXPECT_EQ(rr.value_text, "none") << row.request;
        }
        EXPECT_TRUE(found) << row.request << " " << row.symbol;
    }
}
}  // namespace
}  // namespace velmora
