// The sentences a page shows read as English and as mathematics: every
// figure title, caption and SVG text, the message and the explanation of
// the worked example of every capability, of inputs where a count is one,
// and of refusals. None holds a function name where its symbol belongs
// ("tau(", "sigma("), a comparison as typed ("<="), a count of one with a
// plural noun ("1 edges"), a range written "0..200", an entry written as an
// index ("numbers[1]"), a symbol with an underscore used as a word, an
// output's program name ("largest_prime_factor = 2"), "phi =", the points of
// a sweep counted as solutions, or "�".
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "core/compute.h"
#include "core/data.h"
#include "core/form.h"
#include "figures/driver.h"
#include "json/json.h"
#include "solver/explain.h"
#include "solver/pack.h"
#include "svg_texts.h"

namespace velmora {
namespace {

const ModelEntry& carried() { return model_table().front(); }

struct ShownText {
    std::string where;  // "message", "explanation", "title 2", ...
    std::string text;
};

using test::svg_texts;

// The short explanation of a solved request, filled from its inputs and its
// values as shown; none when the capability has none.
std::optional<std::string> short_explanation(std::string_view key, const std::string& request,
                                              const ComputeResult& r) {
    const ModelData* data = model_data(carried().id);
    const Explain* ex = data != nullptr ? data->find_explain(key) : nullptr;
    const std::optional<CapabilityForm> form = capability_form(key);
    if (ex == nullptr || !ex->short_text || !form) return std::nullopt;
    ze::json::Value outputs = ze::json::Value::object();
    for (const ResultRow& row : r.rows) {
        ze::json::Value entry = ze::json::Value::object();
        entry.set("value", ze::json::Value::string(row.value_text));
        outputs.set(row.symbol, std::move(entry));
    }
    ze::json::Value filled = ze::json::Value::object();
    filled.set("inputs", typed_request_inputs(form->fields, ze::json::parse(request).value));
    filled.set("outputs", std::move(outputs));
    return ze::explain(*ex->short_text, filled);
}

// The message, both explanations and every figure text of one request, the
// figures drawn on a clock that stands still (a busy machine draws the same).
std::vector<ShownText> shown_texts(std::string_view key, const std::string& request) {
    std::vector<ShownText> out;
    const ComputeResult r = run_json_request(carried(), request);
    out.push_back({"message", r.message});
    if (r.explanation) out.push_back({"explanation", *r.explanation});
    if (!r.solved) return out;
    if (const std::optional<std::string> s = short_explanation(key, request, r))
        out.push_back({"short explanation", *s});
    std::optional<ze::FigureRequest> figures = figure_request(carried().model(), request);
    if (!figures) return out;
    figures->clock = [] { return int64_t{0}; };
    int n = 0;
    for (const ze::Figure& f : ze::build_figures(std::move(*figures))) {
        const std::string k = std::to_string(++n);
        out.push_back({"title " + k, f.title});
        // The caption ends with the inputs as typed, which are the user's own.
        out.push_back({"caption " + k, f.caption.substr(0, f.caption.rfind(" Your inputs: "))});
        for (std::string& t : svg_texts(f.svg)) out.push_back({"figure " + k + " text", std::move(t)});
    }
    return out;
}

// The symbols with an underscore that a capability declares, inputs and
// outputs.
struct Underscored {
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
};

Underscored underscored_symbols(std::string_view key) {
    Underscored out;
    const ze::Procedure* p = carried().model().find_procedure(key);
    if (p == nullptr) return out;
    for (const ze::InputSpec& in : p->inputs)
        if (in.symbol.find('_') != std::string::npos) out.inputs.push_back(in.symbol);
    for (const ze::OutputSpec& o : p->outputs)
        if (o.symbol.find('_') != std::string::npos) out.outputs.push_back(o.symbol);
    return out;
}

// What a text holds that no sentence should, or "" when it holds none.
std::string fault_in(const std::string& text, const Underscored& names) {
    for (const char* piece : {"tau(", "sigma(", "<=", ">=", "\xEF\xBF\xBD", "your the ", "computed every",
                              "choice of true", "choice of false", "phi =", "Every answer of one unit"})
        if (text.find(piece) != std::string::npos) return piece;
    // The points of a sweep counted as solutions: "(5 solutions).".
    static const std::regex counted_solutions(R"(\([0-9]+ solutions\))");
    if (std::smatch m; std::regex_search(text, m, counted_solutions)) return m.str();
    // An output is named by its meaning or its symbol with blanks, never
    // by its program name, not even as "largest_prime_factor = 2".
    const auto word_char = [&](size_t i) {
        return i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_');
    };
    for (const std::string& s : names.outputs)
        for (size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + 1))
            if (!(at > 0 && word_char(at - 1)) && !word_char(at + s.size())) return s;
    const std::vector<std::string>& symbols = names.inputs;
    // A count of one and a plural noun: "1 edges", never "21 edges", "1.5
    // edges" or the "n − 1 edges" of a formula.
    static const std::regex one_and_plural(
        R"(1 (edges|nodes|vertices|solutions|divisors|entries|rows|points|values|numbers|combinations|)"
        R"(components|cycles|letters|digits|terms|primes|steps|bridges|colours|triangles|walks|trees|moduli|)"
        R"(residues|characters|items|boxes|objects|ways|times)\b)");
    for (std::sregex_iterator m(text.begin(), text.end(), one_and_plural), end; m != end; ++m) {
        const std::string before = text.substr(0, static_cast<size_t>(m->position()));
        const bool in_number = !before.empty() && (std::isdigit(static_cast<unsigned char>(before.back())) ||
                                                   before.back() == '.' || before.back() == ',' ||
                                                   before.ends_with("\u2009"));
        const bool in_formula = before.ends_with("\u2212 ") || before.ends_with("- ") || before.ends_with("+ ");
        if (!in_number && !in_formula) return m->str();
    }
    // A phrase cut inside a formula leaves a parenthesis open: "n! / (k!
    // as n varies" (a text cut short with "..." may).
    if (text.find("...") == std::string::npos && text.find("\u2026") == std::string::npos) {
        int depth = 0;
        for (const char c : text) {
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            if (depth < 0) return ")";
        }
        if (depth != 0) return "(";
    }
    static const std::regex patterns[] = {
        // A range as a program writes it: "(0..200)", never the ellipsis "...".
        std::regex(R"((^|[^.])\.\.($|[^.]))"),
        // An entry as an index: "numbers[1]".
        std::regex(R"([A-Za-z_]\[[0-9]+\])"),
        // A times sign written as a letter: "9 x 9".
        std::regex(R"([0-9] x [0-9])"),
        // An arrow as typed: "u->v".
        std::regex(R"([A-Za-z0-9]->[A-Za-z0-9])"),
    };
    for (const std::regex& p : patterns) {
        std::smatch m;
        if (std::regex_search(text, m, p)) return m.str();
    }
    // An input's symbol with an underscore may stand in a "symbol = value"
    // pair, as the value tiles show it (its meaning may stand between, in
    // parentheses), or alone as a chart's label; never as a word.
    for (const std::string& s : symbols) {
        if (text == s) continue;
        for (size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + 1)) {
            const auto word = [&](size_t i) {
                return i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_');
            };
            if ((at > 0 && word(at - 1)) || word(at + s.size())) continue;
            size_t after = at + s.size();
            if (text.compare(after, 2, " (") == 0) {
                int depth = 0;
                for (size_t k = after + 1; k < text.size(); ++k) {
                    depth += text[k] == '(' ? 1 : text[k] == ')' ? -1 : 0;
                    if (depth == 0) {
                        after = k + 1;
                        break;
                    }
                }
            }
            if (text.compare(after, 3, " = ") == 0) continue;
            return s;
        }
    }
    return "";
}

std::string request_of(std::string_view key, std::string_view inputs) {
    return "{\"key\":\"" + std::string(key) + "\",\"inputs\":" + std::string(inputs) + "}";
}

std::string example_request(std::string_view key, const CapData& cap) {
    ze::json::Value inputs = ze::json::Value::object();
    for (const auto& [symbol, ex] : cap.example) inputs.set(symbol, ze::json::Value::string(ex.value));
    return request_of(key, ze::json::write(inputs));
}

struct Request {
    const char* key;
    const char* inputs;
};

// Requests whose texts went wrong, and inputs where the texts differ: one
// edge, one solution, a refusal.
const Request kRequests[] = {
    {"divisor_functions", R"({"n":"360"})"},
    {"divisor_functions", R"({"n":"1"})"},
    {"rsa_encrypt", R"({"m":"3233","e":"17","n":"3233"})"},
    {"rsa_decrypt", R"({"c":"4000","d":"2753","n":"3233"})"},
    {"rsa_decrypt_pq", R"({"c":"4000","e":"17","p":"61","q":"53"})"},
    {"bfs_order", R"({"edges":"A-B","source":"A"})"},
    {"bfs_order", R"({"edges":"A-B, C-A, B-D","source":"A","directed":"true"})"},
    {"dfs_order", R"({"edges":"A-B, C-A","source":"A","directed":"false"})"},
    {"walks_count", R"({"edges":"A-B, B-C, C-A","source":"A","target":"B","length":"2","directed":"true"})"},
    {"dfs_order", R"({"edges":"A-B","source":"A"})"},
    {"walks_count", R"({"edges":"A-B","source":"A","target":"B","length":"1"})"},
    {"graph_degrees", R"({"edges":"A-B"})"},
    {"connected_components", R"({"edges":"A-B"})"},
    {"linear_congruence", R"({"a":"3","b":"4","m":"7"})"},
    {"base_convert", R"({"digits":"76","from_base":"10","to_base":"2"})"},
    {"gcd_lcm", R"({"numbers":"84, 36"})"},
    {"crt", R"({"residues":"2, 3","moduli":"3, 5"})"},
    {"graphical_sequence", R"({"degrees":"3, 3, 2, 2, 2"})"},
    {"pigeonhole_needed", R"({"boxes":"3","at_least":"4"})"},
    {"logic_satisfiable", R"({"formula":"(A | B) & (~A | C) & ~C"})"},
    {"prime_counting", R"({"x":"5000000"})"},
    // Program names and points counted as solutions in sweeps and values
    // side by side.
    {"bell", R"({"n":"0"})"},
    {"prime_factorization", R"({"n":"2"})"},
    {"extended_gcd", R"({"a":"1000000000000000","b":"46"})"},
};

TEST(PageWording, EveryTextReadsAsASentence) {
    const ModelData* data = model_data(carried().id);
    ASSERT_NE(data, nullptr);
    std::vector<std::pair<std::string, std::string>> requests;
    for (const auto& [key, cap] : data->caps) requests.emplace_back(key, example_request(key, cap));
    ASSERT_GE(requests.size(), 99u);
    for (const Request& r : kRequests) requests.emplace_back(r.key, request_of(r.key, r.inputs));
    const bool dump = std::getenv("PAGE_WORDING_DUMP") != nullptr;
    std::string faults;
    for (const auto& [key, request] : requests) {
        const Underscored names = underscored_symbols(key);
        for (const ShownText& t : shown_texts(key, request)) {
            if (dump) std::cout << key << " | " << t.where << " | " << t.text << "\n";
            if (const std::string found = fault_in(t.text, names); !found.empty())
                faults += request + " " + t.where + " holds '" + found + "': " + t.text.substr(0, 300) + "\n";
        }
    }
    EXPECT_EQ(faults, "");
}

// A bound the capability enforces is stated where a student reads the
// capability and in the refusal: base conversion takes values up to 10³⁰⁰
// in absolute value (192 digits Z in base 36 pass, 193 are refused).
TEST(PageWording, EnforcedBoundsAreStated) {
    const struct {
        std::string digits;
        bool solved;
    } rows[] = {
        {std::string(192, 'Z'), true},
        {std::string(193, 'Z'), false},
        {"-" + std::string(193, 'Z'), false},
    };
    for (const auto& row : rows) {
        const std::string inputs = R"({"digits":")" + row.digits + R"(","from_base":"36","to_base":"2"})";
        const ComputeResult r = run_json_request(carried(), request_of("base_convert", inputs));
        EXPECT_EQ(r.solved, row.solved) << row.digits.size() << ": " << r.message;
        if (!row.solved) {
            EXPECT_EQ(r.message,
                      "Base (radix) conversion: the number is too large: at most 10³⁰⁰ in absolute value.");
        } else {
            bool stated = false;
            for (const std::string& a : r.assumptions)
                stated = stated || a.find("10^300 in absolute value") != std::string::npos;
            EXPECT_TRUE(stated) << "no assumption states the bound";
        }
    }
    const ModelData* data = model_data(carried().id);
    ASSERT_NE(data, nullptr);
    const CapData* cap = data->find_cap("base_convert");
    ASSERT_NE(cap, nullptr);
    EXPECT_NE(cap->purpose.find("at most 10³⁰⁰ in absolute value"), std::string::npos) << cap->purpose;
}

}  // namespace
}  // namespace velmora
