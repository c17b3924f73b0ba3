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
#include "figures/texts.h"
#include "json/json.h"
#include "solver/pack.h"
#include "svg_texts.h"

namespace velmora {
namespace {

const ModelEntry& carried() { return model_table().front(); }

struct PageText {
    // "tile NAME", "message", "explanation", "title", "caption", "inputs note",
    // "figure text", "off canvas" (a figure text that leaves the canvas).
    std::string kind;
    std::string text;
};

using test::svg_texts;

std::string attribute_of(const std::string& head, const std::string& name) {
    const size_t at = head.find(" " + name + "=\"");
    if (at == std::string::npos) return "";
    const size_t start = at + name.size() + 3;
    return head.substr(start, head.find('"', start) - start);
}

// The texts of a figure that start left of its 520-unit canvas or end right
// of it, each as its width in the embedded faces puts it (its class's size
// and face, a style's size over it, its anchor). Turned texts are left out.
std::vector<std::string> texts_off_canvas(const std::string& svg) {
    struct Style {
        const char* cls;
        double size;
        ze::TextFace face;
    };
    static constexpr Style kStyles[] = {
        {"zep-t", 14, ze::TextFace::Sans},  {"zep-l", 15, ze::TextFace::Bold},  {"zep-mt", 15, ze::TextFace::Bold},
        {"zep-bt", 13, ze::TextFace::Bold}, {"zep-lt", 13, ze::TextFace::Sans}, {"zep-vt", 13, ze::TextFace::Sans},
        {"zep-nt", 13, ze::TextFace::Bold}, {"zep-ct", 13, ze::TextFace::Bold}, {"zep-ht", 12, ze::TextFace::Sans},
    };
    std::vector<std::string> out;
    const std::vector<std::pair<std::string, std::string>> texts = test::classed_svg_texts(svg);
    size_t k = 0;
    for (size_t at = svg.find("<text"); at != std::string::npos && k < texts.size(); at = svg.find("<text", at + 1), ++k) {
        const std::string head = svg.substr(at, svg.find('>', at) - at);
        if (head.find("transform=") != std::string::npos || attribute_of(head, "x").empty()) continue;
        double size = 12;
        ze::TextFace face = ze::TextFace::Sans;
        for (const Style& st : kStyles)
            if (attribute_of(head, "class") == st.cls) {
                size = st.size;
                face = st.face;
            }
        if (const size_t fs = head.find("font-size:"); fs != std::string::npos) size = std::stod(head.substr(fs + 10));
        const double width = ze::text_width(texts[k].second, size, face);
        const std::string anchor = attribute_of(head, "text-anchor");
        const double x = std::stod(attribute_of(head, "x"));
        const double start = anchor == "end" ? x - width : anchor == "middle" ? x - width / 2 : x;
        if (start < 0 || start + width > 520) out.push_back(texts[k].second);
    }
    return out;
}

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
        for (std::string& t : texts_off_canvas(f.svg)) out.push_back({"off canvas", std::move(t)});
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
    // (b = 1 keeps the coefficients from moving with a: no sweep of a takes
    // the values' place.)
    {R"({"key":"extended_gcd","inputs":{"a":"1000000000000000","b":"1"}})", "caption", "the matching coefficient of b = ",
     "y_min"},
    // The equivalence table is over both formulas' variables, shows both
    // formulas, and counts the rows where they agree as the tiles do.
    {R"j({"key":"logic_equivalence","inputs":{"formula1":"p","formula2":"p | (q & ~q)"}})j", "title",
     "Truth table of formula1 and formula2 over p, q", "Truth table of formula2"},
    {R"j({"key":"logic_equivalence","inputs":{"formula1":"p","formula2":"p | (q & ~q)"}})j", "caption",
     "Columns formula1, formula2: each formula's value in that row; column equivalent", "0 of 4"},
    {R"j({"key":"logic_equivalence","inputs":{"formula1":"p","formula2":"p | (q & ~q)"}})j", "caption",
     "4 of 4 rows give true", nullptr},
    {R"j({"key":"logic_equivalence","inputs":{"formula1":"p & ~p","formula2":"q"}})j", "caption", "2 of 4 rows give true",
     "0 of 2"},
    {R"j({"key":"logic_equivalence","inputs":{"formula1":"p & q","formula2":"p"}})j", "caption", "3 of 4 rows give true",
     "0 of 4"},
    {R"j({"key":"logic_equivalence","inputs":{"formula1":"((((((((p))))))))","formula2":"~~~~~~~~p"}})j", "caption",
     "2 of 2 rows give true", "0 of 2"},
    // The prefix sweeps: a caption whole, an output named by its meaning,
    // a title naming the input by its short label.
    {R"j({"key":"word_arrangements","inputs":{"word":"MISSISSIPPI"}})j", "caption",
     "n! / (n1! n2! ...) over the letter multiplicities for the first 1, 2, ... letters of word", "letter..."},
    {R"j({"key":"word_arrangements","inputs":{"word":"MISSISSIPPI"}})j", "title",
     "for growing prefixes of the word", "prefixes of word"},
    {R"j({"key":"logic_tautology","inputs":{"formula":"p or not p"}})j", "caption",
     "The number of assignments that make the formula false for the first 1, 2, ... letters of formula; the last "
     "point is your full input (the number of assignments that make the formula false = 0).",
     "false_rows"},
    {R"j({"key":"logic_tautology","inputs":{"formula":"p or not p"}})j", "title",
     "The number of assignments that make the formula false for growing prefixes of the propositional formula",
     "formula: variables"},
    {R"j({"key":"logic_contradiction","inputs":{"formula":"p and not p"}})j", "caption",
     "(the number of assignments that make the formula true = 0).", "true_rows"},
    {R"j({"key":"logic_contradiction","inputs":{"formula":"p and not p"}})j", "figure text", nullptr, "make the..."},
    {R"j({"key":"minimal_sop_minterms","inputs":{"minterms":"0","variables":"1"}})j", "title",
     "The minimal sum of products as the first number in the numbers of the true rows varies", ": terms joined"},
    {R"j({"key":"minimal_sop_minterms","inputs":{"minterms":"0","variables":"1"}})j", "title", nullptr, "..."},
    // An input left empty is not listed: never "= .".
    {R"j({"key":"multinomial","inputs":{"counts":"2, 3, 5","total":""}})j", "inputs note",
     " Your inputs: counts = 2, 3, 5.", "= ."},
    {R"j({"key":"stars_and_bars","inputs":{"total":"10","variables":"3","lower":"","upper":""}})j", "inputs note",
     " Your inputs: total = 10, variables = 3.", "= ."},
    {R"j({"key":"bfs_order","inputs":{"edges":"A-B, B-C, C-D","source":"A","directed":""}})j", "inputs note",
     "source = A.", "directed"},
    {R"j({"key":"dfs_order","inputs":{"edges":"A-B, B-C, C-D","source":"A","directed":""}})j", "inputs note",
     "source = A.", "directed"},
    {R"j({"key":"walks_count","inputs":{"edges":"A-B, B-C, C-A","source":"A","target":"B","length":"3","directed":""}})j",
     "inputs note", "length = 3.", "directed"},
    {R"j({"key":"minimal_sop_minterms","inputs":{"minterms":"0, 2, 8, 10, 13, 15","variables":"4","dont_cares":""}})j",
     "inputs note", "variables = 4.", "cares"},
    {R"j({"key":"minimal_sop_minterms","inputs":{"minterms":"0, 2, 8, 10, 13, 15","variables":"4","dont_cares":"5, 7"}})j",
     "inputs note", "don't cares = 5, 7.", "dont cares"},
    // No text leaves the canvas, nor is a short label cut inside brackets.
    {R"j({"key":"logic_tautology","inputs":{"formula":"(sunny & (((~(x2) & (sunny & x1)) | sunny) | (((rain & x1) | (x3 -> x3)) | ((x1 | x2) -> sunny))))"}})j",
     "off canvas", nullptr, ""},
    {R"j({"key":"logic_tautology","inputs":{"formula":"(sunny & (((~(x2) & (sunny & x1)) | sunny) | (((rain & x1) | (x3 -> x3)) | ((x1 | x2) -> sunny))))"}})j",
     "figure text", "rain sunny", nullptr},
    {R"j({"key":"logic_satisfiable","inputs":{"formula":"(alpha1 & beta22) | (gamma333 ^ delta4444) | (epsilon55555 -> zeta666666)"}})j",
     "off canvas", nullptr, ""},
    {R"j({"key":"logic_satisfiable","inputs":{"formula":"averyveryverylongvariablename1 & averyveryverylongvariablename2 | averyveryverylongvariablename3 ^ averyveryverylongvariablename4"}})j",
     "off canvas", nullptr, ""},
    {R"j({"key":"logic_equivalence","inputs":{"formula1":"averyveryverylongvariablename1 & averyveryverylongvariablename2","formula2":"averyveryverylongvariablename3"}})j",
     "off canvas", nullptr, ""},
    {R"j({"key":"cf_rational","inputs":{"numerator":"355","denominator":"113"}})j", "figure text",
     "The partial quotients [a0, a1, ..., an]", nullptr},
    // A text is cut only where its room is too small: a sweep's y axis
    // names the answer by the words of its quantity, whole, rather than a
    // cut label; a truth table's column widens for a long variable name,
    // and where the columns still cannot hold the names at the least size
    // of a figure text, the title names each variable whole.
    {R"j({"key":"linear_congruence","inputs":{"a":"3","b":"4","m":"7"}})j", "figure text",
     "Smallest non-negative solution", "solution..."},
    {R"j({"key":"linear_congruence","inputs":{"a":"1000","b":"2000","m":"3000"}})j", "figure text",
     "Smallest non-negative solution", "solution..."},
    {R"j({"key":"logic_equivalence","inputs":{"formula1":"temperature & humidity -> rain","formula2":"~rain -> ~(temperature & humidity) | wind"}})j",
     "title", "temperature", "temperatu..."},
    {R"j({"key":"logic_equivalence","inputs":{"formula1":"temperature & humidity -> rain","formula2":"~rain -> ~(temperature & humidity) | wind"}})j",
     "title", "humidity", "..."},
    {R"j({"key":"logic_satisfiable","inputs":{"formula":"(temperature_outside | humidity_inside) & ~(rain_expected ^ wind_strong)"}})j",
     "title", "temperature_outside", "..."},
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

// Every worked example, as given and with its optional inputs left empty
// as a form sends them: each tile of an output shows that output's meaning;
// no sweep varies a text input of one word (a numeral or a name); no text
// holds an output's program name, "phi =", points counted as solutions,
// "one unit", or an input written with nothing after its "=".
TEST(RequestTexts, EveryWorkedExampleReadsTrue) {
    const ModelData* data = model_data(carried().id);
    ASSERT_NE(data, nullptr);
    size_t examples = 0, emptied = 0;
    std::vector<std::pair<std::string, std::string>> requests;  // (key, request)
    for (const auto& [key, cap] : data->caps) {
        const ze::Procedure* p = carried().model().find_procedure(key);
        ASSERT_NE(p, nullptr) << key;
        ze::json::Value inputs = ze::json::Value::object();
        for (const auto& [symbol, ex] : cap.example) inputs.set(symbol, ze::json::Value::string(ex.value));
        requests.emplace_back(key, "{\"key\":\"" + key + "\",\"inputs\":" + ze::json::write(inputs) + "}");
        ze::json::Value blanks = inputs;
        bool optional = false;
        for (const ze::InputSpec& in : p->inputs)
            if (!in.required) {
                blanks.set(in.symbol, ze::json::Value::string(""));
                optional = true;
            }
        if (optional) {
            requests.emplace_back(key, "{\"key\":\"" + key + "\",\"inputs\":" + ze::json::write(blanks) + "}");
            ++emptied;
        }
    }
    for (const auto& [key, request] : requests) {
        const ze::Procedure* p = carried().model().find_procedure(key);
        const CapData& cap = data->caps.find(key)->second;
        ++examples;
        std::vector<std::string> never = {"phi =", "Every answer of one unit", " = .", " = ,", " = ;"};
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
    EXPECT_GE(emptied, 6u);  // multinomial, stars_and_bars, bfs_order, dfs_order, walks_count, minimal_sop_minterms
}

}  // namespace
}  // namespace velmora
