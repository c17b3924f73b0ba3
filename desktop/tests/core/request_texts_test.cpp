// Whole requests as a student reads their page: the tiles with their
// meanings, the message, the explanation and every figure's title, caption
// and SVG texts. Each row names a request and what a text of one kind on
// its page must hold or must never hold: a tile shows its own output's
// meaning, not an input's of the same name; the points of a sweep are
// points, not solutions; a digit string is never varied as a decimal
// number; an input is named by its short label and an output by its
// meaning, never by its program name.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/compute.h"
#include "core/data.h"
#include "figures/driver.h"
#include "json/json.h"
#include "solver/pack.h"
#include "svg_texts.h"

namespace velmora {
namespace {

const ModelEntry& carried() { return model_table().front(); }

struct PageText {
    std::string kind;  // "tile NAME", "message", "explanation", "title", "caption", "inputs note", "figure text"
    std::string text;
};

using test::svg_texts;

// Every text the page of `request` shows, the figures drawn on a clock that
// stands still. A caption ends with the inputs as typed, the user's own
// words, which are left out.
std::vector<PageText> page_texts(const std::string& request) {
    std::vector<PageText> out;
    const ComputeResult r = run_json_request(carried(), request);
    EXPECT_TRUE(r.solved) << request << ": " << r.message;
    out.push_back({"message", r.message});
    for (const ResultRow& row : r.rows) out.push_back({"tile " + row.symbol, row.meaning});
    if (r.explanation) out.push_back({"explanation", *r.explanation});
    std::optional<ze::FigureRequest> figures = figure_request(carried().model(), request);
    if (!figures) return out;
    figures->clock = [] { return int64_t{0}; };
    for (const ze::Figure& f : ze::build_figures(std::move(*figures))) {
        out.push_back({"title", f.title});
        const size_t note = f.caption.rfind(" Your inputs: ");
        out.push_back({"caption", f.caption.substr(0, note)});
        if (note != std::string::npos) out.push_back({"inputs note", f.caption.substr(note)});
        for (std::string& t : svg_texts(f.svg)) out.push_back({"figure text", std::move(t)});
    }
    return out;
}

struct Row {
    const char* request;
    const char* kind;   // the kind of text the row reads; "" for every kind
    const char* holds;  // some text of that kind holds it; nullptr: nothing asked
    const char* never;  // no text of that kind holds it; nullptr: nothing asked
};

const Row kRows[] = {
    // An output tile shows the output's meaning beside its count, not the
    // meaning of the input of the same symbol.
    {R"({"key":"graph_degrees","inputs":{"edges":"A-B, A-C, B-C, C-D"}})", "tile edges", "number of edges",
     "list of edges"},
    {R"({"key":"is_tree","inputs":{"edges":"1-2, 2-3, 3-4"}})", "tile edges", "number of edges", "list of edges"},
    {R"({"key":"multinomial","inputs":{"counts":"2, 3","total":"5"}})", "tile total", "n = k1 + ... + km",
     "the stated total"},
    // The points of a sweep are points.
    {R"({"key":"bell","inputs":{"n":"0"}})", "caption",
     "The Bell number Bₙ as n runs from 0 to 4, every other input as you entered it (5 points).", "solutions)"},
    {R"({"key":"gcd_lcm","inputs":{"numbers":"84, 36"}})", "caption", "(21 points).", "solutions)"},
    // base_convert varies its bases, never its digit string as a number.
    {R"({"key":"base_convert","inputs":{"digits":"1011","from_base":"2","to_base":"10"}})", "title",
     "Its value in base 10 as the source base varies", "1011"},
    {R"({"key":"base_convert","inputs":{"digits":"1011","from_base":"2","to_base":"10"}})", "caption", nullptr,
     "the number in digits"},
    {R"({"key":"base_convert","inputs":{"digits":"1A3","from_base":"16","to_base":"2"}})", "caption", nullptr,
     "the number in digits"},
    {R"({"key":"base_convert","inputs":{"digits":"-255","from_base":"10","to_base":"16"}})", "caption", nullptr,
     "the number in digits"},
    {R"({"key":"chromatic_number","inputs":{"edges":"abcdefghijkl-mnopqrstuvwx, mnopqrstuvwx-yzabcdefghij, yzabcdefghij-abcdefghijkl"}})",
     "inputs note", "edges = abcdefghijkl-mnopqrstuvwx...", "...."},
    // A graph's caption says what the number under a node is, in a few
    // words; a title's clause closes with its comma; an axis title whole.
    {R"({"key":"graph_degrees","inputs":{"edges":"A-B, A-C, B-C, C-D"}})", "caption",
     "Under each node: its degree.", "its degrees."},
    {R"({"key":"chromatic_number","inputs":{"edges":"A-B, B-C, C-A, C-D"}})", "caption",
     "Under each node: its colour.", "its colouring."},
    {R"({"key":"rsa_keygen","inputs":{"p":"61","q":"53","e":"17"}})", "title",
     "as the second prime q, different from p, varies", nullptr},
    {R"({"key":"minimal_sop_minterms","inputs":{"minterms":"0, 2, 8, 10, 13, 15","variables":"5","dont_cares":"5, 7"}})",
     "figure text", "The second number in the numbers of the true rows", "..."},
    // The inputs a caption repeats are named in words too.
    {R"({"key":"base_convert","inputs":{"digits":"1011","from_base":"2","to_base":"10"}})", "inputs note",
     "from base = 2", "from_base"},
    // A sweep title names an input by its short label.
    {R"({"key":"truth_table","inputs":{"formula":"x1 | x2 | x3 | x4 | x5 | x6 | x7 | x8 | x9 | x10 | x11 | x12"}})",
     "title", nullptr, "variables, 0/1"},
    {R"({"key":"truth_table","inputs":{"formula":"x1 | x2 | x3 | x4 | x5 | x6 | x7 | x8 | x9 | x10 | x11 | x12"}})",
     "caption", nullptr, "the number in formula"},
    {R"({"key":"minimal_sop_minterms","inputs":{"minterms":"0, 2, 8, 10, 13, 15","variables":"5","dont_cares":"5, 7"}})",
     "title", "The number of product terms as the first number in the numbers of the true rows varies",
     "at most 64 entries"},
    {R"({"key":"bell","inputs":{"n":"5"}})", "title", "The Bell number Bₙ as size of the set varies", "(0 to 200)"},
    // An output is named by its meaning or its symbol, never its program
    // name; φ as the tiles write it.
    {R"({"key":"prime_factorization","inputs":{"n":"2"}})", "caption",
     "Marked: your n = 2 gives largest prime factor = 2.", "largest_prime_factor"},
    {R"({"key":"prime_factorization","inputs":{"n":"2"}})", "figure text", "largest prime factor = 2",
     "largest_prime_factor"},
    {R"({"key":"is_prime","inputs":{"n":"97"}})", "caption", "Marked: your n = 97 gives the smallest prime factor of n ≥ 2 = 97.",
     "smallest_prime_factor"},
    {R"({"key":"is_prime","inputs":{"n":"97"}})", "title",
     "The smallest prime factor of n ≥ 2 as the whole number to test varies", "none for n = 0"},
    {R"({"key":"cycle_rank","inputs":{"edges":"1-2, 2-3, 3-1, 3-4"}})", "", nullptr, "cyclomatic_number"},
    {R"({"key":"rsa_keygen","inputs":{"p":"61","q":"53","e":"17"}})", "explanation", "φ = 3120", "phi"},
    {R"({"key":"euler_phi","inputs":{"n":"36"}})", "caption", "Marked: your n = 36 gives φ = 12.", "phi ="},
    {R"({"key":"euler_phi","inputs":{"n":"36"}})", "figure text", "φ = 12 at n = 36", "phi ="},
    // The count of solutions of a congruence without one names the
    // instance's numbers, its modulus once.
    {R"({"key":"linear_congruence","inputs":{"a":"42","b":"-17","m":"78"}})", "explanation",
     "Number of solutions of 42x ≡ -17 (mod 78): 0. There are some exactly when gcd(42, 78) divides -17: "
     "gcd(42, 78) of them.",
     "gcd(a, m)"},
    {R"({"key":"linear_congruence","inputs":{"a":"42","b":"-17","m":"78"}})", "explanation", nullptr,
     "modulo 78"},
    // Values side by side, read as a sentence.
    {R"({"key":"is_tree","inputs":{"edges":"1-2, 2-3, 3-4"}})", "caption",
     "The computed values for your inputs: vertices (number of vertices) = 4; edges (number of edges) = 3.",
     "one unit"},
    {R"({"key":"extended_gcd","inputs":{"a":"1000000000000000","b":"46"}})", "caption", "the matching coefficient of b = ",
     "y_min"},
};

bool of_kind(const PageText& t, std::string_view kind) { return kind.empty() || t.kind == kind; }

TEST(RequestTexts, ReproducersReadTrue) {
    for (const Row& row : kRows) {
        const std::vector<PageText> texts = page_texts(row.request);
        bool held = row.holds == nullptr;
        for (const PageText& t : texts) {
            if (!of_kind(t, row.kind)) continue;
            held = held || t.text.find(row.holds) != std::string::npos;
            if (row.never != nullptr) {
                EXPECT_EQ(t.text.find(row.never), std::string::npos)
                    << row.request << " " << t.kind << " holds \"" << row.never << "\": " << t.text;
            }
        }
        EXPECT_TRUE(held) << row.request << ": no " << row.kind << " holds \"" << row.holds << "\"";
    }
}

// Every worked example: each tile of an output shows that output's meaning;
// no sweep varies a text input of one word (a numeral or a name); no text
// holds an output's program name, "phi =", points counted as solutions or
// "one unit".
TEST(RequestTexts, EveryWorkedExampleReadsTrue) {
    const ModelData* data = model_data(carried().id);
    ASSERT_NE(data, nullptr);
    size_t examples = 0;
    for (const auto& [key, cap] : data->caps) {
        const ze::Procedure* p = carried().model().find_procedure(key);
        ASSERT_NE(p, nullptr) << key;
        ze::json::Value inputs = ze::json::Value::object();
        for (const auto& [symbol, ex] : cap.example) inputs.set(symbol, ze::json::Value::string(ex.value));
        const std::string request = "{\"key\":\"" + key + "\",\"inputs\":" + ze::json::write(inputs) + "}";
        ++examples;
        std::vector<std::string> never = {"phi =", "Every answer of one unit"};
        for (const ze::OutputSpec& o : p->outputs)
            if (o.symbol.find('_') != std::string::npos) never.push_back(o.symbol);
        for (const ze::InputSpec& in : p->inputs)
            if (in.symbol.find('_') != std::string::npos) never.push_back(in.symbol + " = ");
        for (const ze::InputSpec& in : p->inputs)
            if (in.type == "text") never.push_back("as the number in " + ze::input_name(in) + " runs");
        for (const PageText& t : page_texts(request)) {
            if (t.kind.starts_with("tile ")) {
                const std::string symbol = t.kind.substr(5);
                for (const Output& o : cap.outputs)
                    if (o.symbol == symbol) {
                        EXPECT_EQ(t.text, o.meaning) << request << " " << t.kind;
                    }
                continue;
            }
            for (const std::string& piece : never)
                EXPECT_EQ(t.text.find(piece), std::string::npos)
                    << request << " " << t.kind << " holds \"" << piece << "\": " << t.text;
            EXPECT_EQ(t.text.find(" solutions)."), std::string::npos) << request << " " << t.kind << ": " << t.text;
        }
    }
    EXPECT_GE(examples, 99u);
}

}  // namespace
}  // namespace velmora
