// One grammar for a list of numbers: the form's field, a JSON list and the
// question reader's list slot read a list text by the same reader in the
// solver, so they never read one text two ways. The reader answers only
// where the field reads the text, with exactly its values (its strict
// reading may withhold more), and withholds with the field's message where
// the field refuses it.
//
//   Reproducers   each request and question whose list was read two ways
//                 (thousands commas beside ", ", a list in brackets or after
//                 a sign, a typeset group blank), with what it gets now, and
//                 guard rows that stay as read.
//   Wrappings     every list writing of the reader's list rules, also in
//                 ( ), [ ], after "+" and after a sign: read as the bare one
//                 is, or refused and withheld as it is.
//   Differential  every number-list slot text of the shared corpora goes to
//                 the reader and, as typed, to the field: 0 differences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ask/ask.h"
#include "ask/tokens.h"
#include "base/utf8.h"
#include "framework/list_slots.h"
#include "framework/question_rows.h"
#include "framework/reading_rows.h"
#include "framework/slot_questions.h"
#include "solver/coerce.h"
#include "solver/written_number.h"
#include "solver/list_text.h"

namespace {

using namespace dm::rows;
using ze::json::Value;

constexpr const char* kNeedsInput = "NEEDS_INPUT";

// A row of the table of reproducers, asked through the form: a request's
// inputs as JSON, its outcome, a piece of its message and of its values
// ("" for any; "!" before a piece it must not hold).
struct FormRequest {
    const char* key;
    std::string inputs;
    const char* outcome;
    const char* message;
    const char* values;
};

// ... or asked as a question: the capability read ("" for any), the inputs
// read as JSON ("" for any), the outcome and a piece of the message.
struct AskedQuestion {
    const char* question;
    const char* capability;
    const char* inputs;
    const char* outcome;
    const char* says;
};

using ReproducerRow = std::variant<FormRequest, AskedQuestion>;

// A path over the vertices 1..n, "1-2, 2-3, ...".
std::string path_of(size_t n) {
    std::string out;
    for (size_t k = 1; k < n; ++k) out += (k > 1 ? ", " : "") + std::to_string(k) + "-" + std::to_string(k + 1);
    return out;
}

// Every request and question whose list or edge list was read two ways or
// answered wrong, with what it gets now, and the guard rows that stay as
// read: lists of numbers and edge lists, through the form and the reader.
TEST(OneListGrammar, Reproducers) {
    const std::string long_words =
        R"({"edges":)" + ze::json::write(ze::json::Value::string(path_of(399) + ", et cetera")) + "}";
    const std::vector<ReproducerRow> rows = {
        // The form. Before: lcm 191572290 (1, 234, 567, 2, 345, 678); gcd 3;
        // lcm 234; 546729; gcd 12 of 84 and 360; lcm 100 of 10 and 100; 100,
        // 200 and 300 twice.
        FormRequest{"gcd_lcm", R"({"numbers":"1,234,567, 2,345,678"})", "INVALID_INPUT",
         "numbers: cannot tell whether '1,234,567' is one number or a list; write a number as '2520' and a list as "
         "'2520, 3150'",
         ""},
        FormRequest{"gcd_lcm", R"({"numbers":"12,345,678, 18"})", "INVALID_INPUT",
         "numbers: cannot tell whether '12,345,678' is one number or a list", ""},
        FormRequest{"gcd_lcm", R"({"numbers":"1,234, 18"})", "INVALID_INPUT",
         "numbers: cannot tell whether '1,234' is one number or a list", ""},
        FormRequest{"inclusion_exclusion", R"({"n":1000000,"divisors":"2,357, 11"})", "INVALID_INPUT",
         "divisors: cannot tell whether '2,357' is one number or a list", ""},
        // The Part's reading: a glued comma separates entries, so the form
        // reads [1, 234], whose sizes add up to 235.
        FormRequest{"multinomial", R"({"counts":"1,234","total":5})", "INVALID_INPUT",
         "the group sizes add up to 235, not to the stated total 5", ""},
        FormRequest{"gcd_lcm", R"({"numbers":"[84\u00a0360]"})", "INVALID_INPUT", "numbers: needs at least 2 entries, got 1", ""},
        FormRequest{"gcd_lcm", R"({"numbers":"[10\u00a0100]"})", "INVALID_INPUT", "numbers: needs at least 2 entries, got 1", ""},
        FormRequest{"gcd_lcm", R"j({"numbers":"(84\u00a0360, 12)"})j", "SOLVED", "", "gcd=12 lcm=84360"},
        FormRequest{"gcd_lcm", R"({"numbers":"100,200, 300"})", "INVALID_INPUT",
         "numbers: cannot tell whether '100,200' is one number or a list", ""},
        FormRequest{"gcd_lcm", R"({"numbers":"100, 200,300"})", "INVALID_INPUT",
         "numbers: cannot tell whether '200,300' is one number or a list", ""},
        FormRequest{"gcd_lcm", R"({"numbers":"4,200,000, 6,300,000"})", "INVALID_INPUT",
         "numbers: cannot tell whether '4,200,000' is one number or a list", ""},
        // A JSON list reads each entry by the number field's grammar.
        FormRequest{"gcd_lcm", R"({"numbers":["1,234", "18"]})", "SOLVED", "", "gcd=2 lcm=11106"},
        // Guard rows: the form's reading stays.
        FormRequest{"gcd_lcm", R"({"numbers":"12, 18, 30"})", "SOLVED", "", "gcd=6 lcm=180"},
        FormRequest{"gcd_lcm", R"({"numbers":"12,18,30"})", "SOLVED", "", "gcd=6 lcm=180"},
        FormRequest{"gcd_lcm", R"({"numbers":"12,18, 30"})", "SOLVED", "", "gcd=6 lcm=180"},
        FormRequest{"gcd_lcm", R"({"numbers":"1,000, 2,000"})", "SOLVED", "", "gcd=1000 lcm=2000"},
        FormRequest{"gcd_lcm", R"({"numbers":"12,000, 18,000"})", "SOLVED", "", "gcd=6000 lcm=36000"},
        FormRequest{"gcd_lcm", R"({"numbers":"2 520; 3 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        FormRequest{"gcd_lcm", R"({"numbers":"1 000, 2 500"})", "SOLVED", "", "gcd=500 lcm=5000"},
        FormRequest{"gcd_lcm", R"({"numbers":"2.000.000; 1.000"})", "SOLVED", "", "gcd=1000 lcm=2000000"},
        FormRequest{"gcd_lcm", R"({"numbers":"[12, 18, 30]"})", "SOLVED", "", "gcd=6 lcm=180"},
        FormRequest{"gcd_lcm", R"({"numbers":"84, 3 6"})", "SOLVED", "", "gcd=3 lcm=84"},
        FormRequest{"gcd_lcm", R"({"numbers":"[4; 6 10]"})", "SOLVED", "", "gcd=2 lcm=60"},
        FormRequest{"gcd_lcm", R"({"numbers":"[10\u00a0100 and 7]"})", "SOLVED", "", "gcd=1 lcm=70700"},
        // Words after an edge list written with blanks are no edge, in every
        // separator form. Before: 2 components, one {et, cetera}; 6 vertices.
        FormRequest{"connected_components", R"({"edges":"1 2, 2 3, 3 1, 3 4, et cetera"})", "INVALID_INPUT",
         "edges: 'et cetera' is not an edge: an edge list holds only edges, and these words stand after the last one",
         ""},
        FormRequest{"connected_components", R"({"edges":"A B, B C, C A, C D, no more"})", "INVALID_INPUT",
         "'no more' is not an edge", ""},
        FormRequest{"connected_components", R"({"edges":"1 2; 2 3; 3 1; 3 4; et cetera"})", "INVALID_INPUT",
         "'et cetera' is not an edge", ""},
        FormRequest{"connected_components", R"({"edges":"1 2\n2 3\n3 1\n3 4\net cetera"})", "INVALID_INPUT",
         "'et cetera' is not an edge", ""},
        FormRequest{"connected_components", R"({"edges":"[A B, B C, C A, C D, no more]"})", "INVALID_INPUT",
         "'no more' is not an edge", ""},
        // In the dash form too. Before: an edge \u0438-\u0442.\u0434., a
        // vertex "z.", an edge et-cetera.
        FormRequest{"connected_components", R"({"edges":"1-2, 2-3, 3-1, 3-4, и т.д."})", "INVALID_INPUT",
         "'и т.д.' is not an edge", ""},
        FormRequest{"connected_components", R"({"edges":"A-B, B-C, C-A, C-D, z. B."})", "INVALID_INPUT",
         "'z. B.' is not an edge", ""},
        FormRequest{"connected_components", R"({"edges":"A-B, B-C, C-A, C-D, et-cetera"})", "INVALID_INPUT",
         "'et-cetera' is not an edge", ""},
        // In a list of single letters written with blanks, an entry whose
        // names carry a stop that no edge before it carries, in every
        // separator form. Before: a vertex "z."; an edge \u0438-\u0442.\u0434.
        FormRequest{"connected_components", R"({"edges":"A B, B C, C A, C D, z. B."})", "INVALID_INPUT",
         "edges: 'z. B.' is not an edge: an edge list holds only edges, and these words stand after the last one", ""},
        FormRequest{"connected_components", R"({"edges":"A B, B C, C A, C D, и т.д."})", "INVALID_INPUT",
         "edges: 'и т.д.' is not an edge: an edge list holds only edges, and these words stand after the last one", ""},
        FormRequest{"connected_components", R"({"edges":"A B; B C; C A; C D; z. B."})", "INVALID_INPUT",
         "'z. B.' is not an edge", ""},
        FormRequest{"connected_components", R"({"edges":"A B\nB C\nC A\nC D\nи т.д."})", "INVALID_INPUT",
         "'и т.д.' is not an edge", ""},
        FormRequest{"connected_components", R"({"edges":"[A B, B C, C A, C D, z. B.]"})", "INVALID_INPUT",
         "'z. B.' is not an edge", ""},
        FormRequest{"connected_components", R"({"edges":"Alice Bob, Bob Carol, Carol Dave, u.a. more"})", "INVALID_INPUT",
         "'u.a. more' is not an edge", ""},
        // After a list of numbers, or as words whose last name ends in a
        // stop, too. Before: "cannot tell whether the full stop at the end
        // of 'z. B.' ends a name or the list; write the names without full
        // stops", advice that makes the words names.
        FormRequest{"connected_components", R"({"edges":"1 2, 2 3, 3 1, 3 4, z. B."})", "INVALID_INPUT",
         "edges: 'z. B.' is not an edge: an edge list holds only edges, and these words stand after the last one", ""},
        FormRequest{"connected_components", R"({"edges":"1-2, 2-3, 3-1, 3-4, u. a."})", "INVALID_INPUT",
         "edges: 'u. a.' is not an edge: an edge list holds only edges", ""},
        FormRequest{"connected_components", R"({"edges":"A B, B C, C A, C D, d. h."})", "INVALID_INPUT",
         "edges: 'd. h.' is not an edge: an edge list holds only edges", ""},
        // A list that names its vertices with stops throughout keeps them.
        FormRequest{"connected_components", R"({"edges":"A. B., B. C., C. A., C. D."})", "SOLVED", "", "count=1"},
        // The vertex limit counts names of edges only. Before: "a graph has
        // at most 400 vertices; got more than 400".
        FormRequest{"connected_components", long_words, "INVALID_INPUT", "'et cetera' is not an edge", ""},
        // What draws nothing at a name's end is a blank: the field reads
        // what the reader reads. Before: refused as 'A' and 'A\u200b'.
        FormRequest{"bipartite", R"({"edges":"A-B, B-C, C-A\u200b"})", "SOLVED", "", "is_bipartite=false"},
        FormRequest{"connected_components", R"({"edges":"A-B, A\u200b-C"})", "SOLVED", "", "count=1"},
        FormRequest{"connected_components", R"({"edges":"A-B, \u2060A-C"})", "SOLVED", "", "count=1"},
        // Inside a name it is the name's: two names that differ only by it
        // are refused, naming both.
        FormRequest{"connected_components", R"({"edges":"AB-C, A\u200bB-D"})", "INVALID_INPUT",
         "the names 'AB' and 'A\\u200bB' differ only in '\\u200b'", ""},
        // Advice never makes another vertex. Before: "write the names
        // without it", which turns A\u2019 into A.
        FormRequest{"graph_degrees", R"({"edges":"A-A’, A’-B, B-A"})", "INVALID_INPUT", "write it as \"A'\"", ""},
        FormRequest{"graph_degrees", R"({"edges":"A-A’, A’-B, B-A"})", "INVALID_INPUT", "!write the names without it", ""},
        // A start vertex in another dash or in quotes is named with the
        // writing of the edges. Before: "\u20141 is not a vertex of the graph".
        FormRequest{"bfs_order", R"({"edges":"−1-2, 2-3, 3-−1, 3-4","source":"—1"})", "INVALID_INPUT",
         "—1 is not a vertex of the graph: the edges write this number as '−1'; write it so", ""},
        FormRequest{"bfs_order", R"({"edges":"−1-2, 2-3, 3-−1, 3-4","source":"－1"})", "INVALID_INPUT",
         "the edges write this number as '−1'; write it so", ""},
        FormRequest{"bfs_order", R"({"edges":"−1-2, 2-3, 3-−1, 3-4","source":"﹣1"})", "INVALID_INPUT",
         "the edges write this number as '−1'; write it so", ""},
        FormRequest{"bfs_order", R"({"edges":"−1-2, 2-3, 3-−1, 3-4","source":"- 1"})", "INVALID_INPUT",
         "the edges write this number as '−1'; write it so", ""},
        FormRequest{"bfs_order", R"({"edges":"A-B, B-C","source":"'A'"})", "INVALID_INPUT",
         "'A' is not a vertex of the graph: the edges write this vertex as 'A'; write it so", ""},
        // A text entry of a JSON list is one edge, read by the edge grammar.
        // Before: "give edges without weights"; "'B' is not a number".
        FormRequest{"graph_degrees", R"({"edges":["1-2","2-3"]})", "SOLVED", "", R"(degrees={"1":1,"2":2,"3":1})"},
        FormRequest{"graph_degrees", R"({"edges":["A-B"]})", "SOLVED", "", R"(degrees={"A":1,"B":1})"},
        FormRequest{"graph_degrees", R"({"edges":["A-B, B-C"]})", "INVALID_INPUT",
         "edges: the entry 'A-B, B-C' holds 2 edges; give one edge in each entry", ""},
        FormRequest{"graph_degrees", R"({"edges":["A-B", "B-C et cetera"]})", "INVALID_INPUT", "edges: ", ""},
        // A look-alike message names the character that differs from the
        // rest of the list. Before: "one holds 'P' (latin capital letter p)".
        FormRequest{"is_tree", R"({"edges":"Р-Q, Q-R, R-P"})", "INVALID_INPUT",
         "the names 'Р' and 'P' look alike (one holds 'Р' (cyrillic capital letter er))", ""},
        FormRequest{"is_tree", R"({"edges":"A-B, B-C, C-Α, C-D"})", "INVALID_INPUT", "(one holds 'Α' (greek capital letter alpha))",
         ""},
        // Guard rows: read as before.
        FormRequest{"is_tree", R"({"edges":"A-B, B-C, C-A, C-D"})", "SOLVED", "", "is_tree=false"},
        FormRequest{"bipartite", R"({"edges":"A'-B, B-C, C-A'"})", "SOLVED", "", "is_bipartite=false"},
        FormRequest{"bipartite", R"({"edges":[[1,2],[2,3],[3,1]]})", "SOLVED", "", "is_bipartite=false"},
        FormRequest{"bipartite", R"({"edges":"1-2, 2-3, 3-1"})", "SOLVED", "", "is_bipartite=false"},
        FormRequest{"is_tree", R"x({"edges":"v(1)-v(2), v(2)-v(3)"})x", "SOLVED", "", "is_tree=true"},
        FormRequest{"connected_components", R"({"edges":"Alice-Bob, Bob-C, C-D"})", "SOLVED", "", "count=1"},
        // A list writes every edge one way: an entry written otherwise is
        // refused, naming it.
        FormRequest{"connected_components", R"({"edges":"1-2, 2-3, 4 5"})", "INVALID_INPUT",
         "edges: '4 5' is written with a blank between two words, where '1-2' has a mark between its names", ""},
        FormRequest{"connected_components", R"({"edges":"A-B, B C"})", "INVALID_INPUT", "edges: 'B C' is written", ""},
        FormRequest{"connected_components", R"({"edges":"A B, B-C, C-D"})", "INVALID_INPUT", "edges: 'A B' is written",
         ""},
        // The question reader: one reading in brackets, after a sign and bare.
        // Before: gcd 3 of [84, 3, 6]; 12 of [84, 360]; lcm 100 of [10, 100];
        // 84,36, 12 withheld bare and answered in brackets (now withheld in
        // both, as a decimal comma or a slip); a tree on 7 vertices for
        // "+1 4, 4, 4, 6".
        AskedQuestion{"What is the gcd of [84, 3 6]?", "", "", kNeedsInput,
         "numbers: cannot tell whether '3 6' is one number or several"},
        AskedQuestion{"What is the gcd of 84, 3 6?", "", "", kNeedsInput,
         "numbers: cannot tell whether '3 6' is one number or several"},
        AskedQuestion{"What is the gcd of (84, 3 6)?", "", "", kNeedsInput,
         "numbers: cannot tell whether '3 6' is one number or several"},
        AskedQuestion{"What is the gcd of [84\u00a0360]?", "", "", "INVALID_INPUT",
         "numbers: needs at least 2 entries, got 1"},
        AskedQuestion{"What is the gcd of 84\u00a0360?", "", "", "INVALID_INPUT",
         "numbers: needs at least 2 entries, got 1"},
        AskedQuestion{"Find the LCM of [10\u00a0100].", "", "", "INVALID_INPUT",
         "numbers: needs at least 2 entries, got 1"},
        AskedQuestion{"Find the LCM of 10\u00a0100.", "", "", "INVALID_INPUT",
         "numbers: needs at least 2 entries, got 1"},
        AskedQuestion{"Find the LCM of [10\u00a0100 and 7].", "", R"({"numbers":[10100,7]})", "SOLVED", ""},
        AskedQuestion{"Find the LCM of 10\u00a0100 and 7.", "", R"({"numbers":[10100,7]})", "SOLVED", ""},
        AskedQuestion{"What is the gcd of [84,36, 12]?", "", "", kNeedsInput,
         "numbers: cannot read '84,36': a comma with no blank"},
        AskedQuestion{"What is the gcd of 84,36, 12?", "", "", kNeedsInput,
         "numbers: cannot read '84,36': a comma with no blank"},
        AskedQuestion{"What is the gcd of (84,36, 12)?", "", "", kNeedsInput,
         "numbers: cannot read '84,36': a comma with no blank"},
        AskedQuestion{"Which tree has the Pr\u00fcfer code +1 4, 4, 4, 6?", "", "", kNeedsInput,
         "sequence: cannot tell whether '+1 4' is one number or several"},
        AskedQuestion{"Which tree has the Pr\u00fcfer code 1 4, 4, 4, 6?", "", "", kNeedsInput,
         "sequence: cannot tell whether '1 4' is one number or several"},
        AskedQuestion{"What is the gcd of 1,234, 18?", "", "", kNeedsInput,
         "numbers: cannot tell whether '1,234' is one number or a list"},
        AskedQuestion{"What is the gcd of 1,234,567, 2,345,678?", "", "", kNeedsInput,
         "numbers: cannot tell whether '1,234,567' is one number or a list"},
        AskedQuestion{"How many integers from 1 to 1000000 are divisible by 2,357, 11?", "", "", kNeedsInput,
         "divisors: cannot tell whether '2,357' is one number or a list"},
        AskedQuestion{"What is the gcd of [1,234, 18]?", "", "", kNeedsInput,
         "numbers: cannot tell whether '1,234' is one number or a list"},
        // Guard rows.
        AskedQuestion{"What is the gcd of 12, 18, 30?", "", R"({"numbers":[12,18,30]})", "SOLVED", ""},
        AskedQuestion{"What is the gcd of 12,18,30?", "", R"({"numbers":[12,18,30]})", "SOLVED", ""},
        AskedQuestion{"What is the gcd of 12,18, 30?", "", "", kNeedsInput,
         "numbers: cannot read '12,18': a comma with no blank"},
        AskedQuestion{"What is the gcd of 1,000, 2,000?", "", R"({"numbers":[1000,2000]})", "SOLVED", ""},
        AskedQuestion{"What is the gcd of 12,000, 18,000?", "", R"({"numbers":[12000,18000]})", "SOLVED", ""},
        AskedQuestion{"What is the gcd of [12, 18, 30]?", "", R"({"numbers":[12,18,30]})", "SOLVED", ""},
        AskedQuestion{"What is the gcd of 12, 18 and 30?", "", R"({"numbers":[12,18,30]})", "SOLVED", ""},
        AskedQuestion{"What is the gcd of 120,180,300?", "", "", kNeedsInput,
         "cannot tell whether '120,180,300' is one number or a list"},
        // Words after the edges, in brackets. Before: a graph on 6 vertices.
        AskedQuestion{"Is the graph with edges [A B, B C, C A, C D, and more] a tree?", "is_tree",
         R"({"edges":"[A B, B C, C A, C D, and more]"})", "NEEDS_INPUT", "edges: 'and more' is not an edge"},
        // The reader reads the slot's text as typed: what draws nothing at a
        // name's end is a blank in both, inside a name it is the name's.
        AskedQuestion{"Is the graph with edges A-B, B-C, C-A\u200b bipartite?", "bipartite",
         R"({"edges":[["A","B"],["B","C"],["C","A"]]})", "SOLVED", ""},
        AskedQuestion{"How many connected components does the graph with edges A-B, A\u200b-C have?",
         "connected_components", R"({"edges":[["A","B"],["A","C"]]})", "SOLVED", ""},
        AskedQuestion{"How many connected components does the graph with edges AB-C, A\u200bB-D have?",
         "connected_components", "{}", "NEEDS_INPUT", "differ only in"},
        // U+2212 between the vertices: the field refuses it, so the reader
        // withholds with the field's message. Before: answered.
        AskedQuestion{"Is the graph with edges 1−2, 2−3, 3−1 bipartite?", "bipartite", "{}", "NEEDS_INPUT",
         "edges: cannot read the edge '1−2'"},
        // Advice never repeats what was typed. Before: "write '3-−1'".
        AskedQuestion{"Is the graph with edges 1-2, 2-3, 3-−1 bipartite?", "bipartite", R"({"edges":"1-2, 2-3, 3-−1"})",
         "NEEDS_INPUT", "!write '3-−1'"},
        // The fill is the text as typed, with the stop of the last name.
        // Before: "… C.-D", and the form read a vertex D.
        AskedQuestion{"What is the maximum degree of the graph with edges A.-B., B.-C., C.-A., C.-D.?", "graph_degrees",
         R"({"edges":"A.-B., B.-C., C.-A., C.-D."})", "NEEDS_INPUT", ""},
        // Guard rows.
        AskedQuestion{"Is the graph with edges A-B, B-C, C-A, C-D a tree?", "is_tree",
         R"({"edges":[["A","B"],["B","C"],["C","A"],["C","D"]]})", "SOLVED", ""},
        AskedQuestion{"Is the graph with edges A'-B, B-C, C-A' bipartite?", "bipartite", R"({"edges":"A'-B, B-C, C-A'"})",
         "NEEDS_INPUT", ""},
        AskedQuestion{"Is the graph with edges 1-2, 2-3, 3-1 bipartite?", "bipartite",
         R"({"edges":[["1","2"],["2","3"],["3","1"]]})", "SOLVED", ""},
    };
    for (const ReproducerRow& row : rows) {
        if (const FormRequest* r = std::get_if<FormRequest>(&row)) {
            expect_requests({{r->key, r->inputs.c_str(), r->outcome, r->message, r->values}});
        } else {
            const AskedQuestion& q = std::get<AskedQuestion>(row);
            dm::expect_reading(q.question, q.outcome, q.capability, q.inputs, q.says);
        }
    }
}

// ---------------------------------------------------------------------------
// The field of a number list, by capability and input; nullptr for another.

const ze::InputSpec* number_list_spec(const std::string& key, const std::string& input) {
    for (const ze::Procedure& p : dm::get_model().procedures)
        if (p.key == key)
            for (const ze::InputSpec& in : p.inputs)
                if (in.symbol == input && in.type == "vector") return &in;
    return nullptr;
}

// A message as the reader's characters write it (typographic dashes, quotes
// and operators as ASCII), without its final full stop, as a reply quotes
// it: a slot's text taken from the account is the normalised one.
std::string comparable(const std::string& m) {
    std::string out;
    for (const char32_t c : ze::normalised_with_origins(m).chars) out += ze::utf8_char(c);
    if (out.ends_with('.')) out.pop_back();
    return out;
}

// What the reader did with the list `text` that a question writes in the
// place of `input` of `key`, against the field: "" when they agree. The
// reader answers only what the field reads, with its values; where the
// field refuses, the reader withholds with the field's message.
// `typed` is false where the text is not the slot as typed (the account's
// normalised characters, a slot inside brackets the account leaves out):
// there the message is not compared.
std::string disagreement(const Value& out, const std::string& key, const std::string& input, const std::string& text,
                         bool typed = true) {
    const ze::InputSpec* spec = number_list_spec(key, input);
    if (spec == nullptr) return "";
    if (dm::member_text(out, "capability") != key) return "";
    // The field reads the text after the one step a question takes first:
    // a power in superscript digits is its value ("84 and 3\u2076").
    const std::string powers = ze::with_superscript_powers(text);
    const ze::CoerceAnswer field = ze::coerce_input(*spec, ze::InputValue::text(powers));
    const Value* inputs = out.find("inputs");
    const Value* read = inputs != nullptr && inputs->is_object() ? inputs->find(input) : nullptr;
    const bool answered = dm::member_text(out, "outcome") == "SOLVED";
    // A list the field reads but refuses by its bounds (its length, an
    // entry's range) is the question's value, refused when it is solved.
    ze::InputSpec unbounded = *spec;
    unbounded.min.reset();
    unbounded.max.reset();
    unbounded.min_length.reset();
    unbounded.max_length.reset();
    if (field.kind == ze::CoerceAnswer::Kind::Message &&
        ze::coerce_input(unbounded, ze::InputValue::text(powers)).kind != ze::CoerceAnswer::Kind::Message)
        return answered ? "the field refuses (" + field.message + "), the reader answers" : "";
    // A list read whole that the field's bounds refuse is refused when it is
    // solved, with the field's message.
    if (field.kind == ze::CoerceAnswer::Kind::Message && dm::member_text(out, "outcome") == "INVALID_INPUT" &&
        comparable(dm::member_text(out, "message")).find(comparable(field.message)) != std::string::npos)
        return "";
    if (read != nullptr && read->is_array()) {
        if (!field.value) return "the reader reads " + ze::json::write(*read) + ", the field refuses: " + field.message;
        const ze::CoerceAnswer by_reader = ze::coerce_input(*spec, ze::input_value_from_json(*read));
        if (!by_reader.value || !(*by_reader.value == *field.value))
            return "the reader reads " + ze::json::write(*read) + ", the field other values";
    }
    if (field.kind == ze::CoerceAnswer::Kind::Message) {
        if (answered || (read != nullptr && read->is_array()))
            return "the field refuses (" + field.message + "), the reader answers";
        // Two inputs refused alike are named together ("moduli, residues:
        // ..."): the message after the input's name.
        const std::string m = comparable(field.message);
        const size_t named = m.find(": ");
        const std::string said = named == std::string::npos ? m : m.substr(named + 2);
        if (typed && comparable(dm::member_text(out, "message")).find(said) == std::string::npos)
            return "the reader withholds without the field's message: " + field.message;
    }
    return "";
}

// ---------------------------------------------------------------------------
// Wrappings

// The places of the documented questions where a list of numbers is
// written entry by entry, with its entries' units.
std::vector<dm::ListPlace> entry_places() {
    std::vector<dm::ListPlace> out;
    for (const dm::ListPlace& p : dm::list_places()) {
        if (p.type != ze::SlotType::ListSpanSlot || number_list_spec(p.key, p.input) == nullptr) continue;
        size_t numbers = 0;
        for (const std::string& u : p.units)
            numbers += !u.empty() && u.find_first_not_of("0123456789") == std::string::npos ? 1 : 0;
        if (numbers >= 2) out.push_back(p);
    }
    return out;
}

// The list as the place writes it, without the blanks around it.
std::string place_text(const dm::ListPlace& p) {
    std::string out;
    for (size_t i = 0; i < p.units.size(); ++i) out += (i == 0 ? "" : p.gaps[i]) + p.units[i];
    return out;
}

// The list writings of the reader's list rules for one place: the list as
// documented; an entry parted by each blank between two digits (rule B), by
// a typeset group blank before three digits, written with a thousands comma
// beside ", " or with glued commas only; the first entry parted.
std::vector<std::string> writings(const dm::ListPlace& p, dm::SlotDraws& draws) {
    std::vector<size_t> entries;
    for (size_t u = 0; u < p.units.size(); ++u)
        if (!p.units[u].empty() && p.units[u].find_first_not_of("0123456789") == std::string::npos) entries.push_back(u);
    std::vector<std::string> out{place_text(p)};
    const auto with_entry = [&](size_t u, const std::string& text) {
        dm::ListPlace q = p;
        q.units[u] = text;
        return place_text(q);
    };
    for (const std::string& blank : dm::every_blank()) {
        const size_t u = entries[draws.below(entries.size())];
        out.push_back(with_entry(u, std::to_string(draws.between(1, 9)) + blank + std::to_string(draws.between(1, 99))));
        out.push_back(with_entry(entries.front(), "1" + blank + "4"));
    }
    for (const char* typeset : {"\u00a0", "\u2009", "\u202f"}) {
        out.push_back(with_entry(entries[draws.below(entries.size())], "84" + std::string(typeset) + "360"));
        out.push_back(with_entry(entries[draws.below(entries.size())], "36" + std::string(typeset) + "12"));
    }
    for (const char* comma : {"1,234", "2,357", "1,000", "12,18", "120,180,300", "1,234,567"})
        out.push_back(with_entry(entries[draws.below(entries.size())], comma));
    return out;
}

struct Wrapping {
    const char* open;
    const char* close;
};

TEST(OneListGrammar, EveryWritingReadsAlikeInBracketsAndAfterASign) {
    const std::vector<dm::ListPlace> places = entry_places();
    ASSERT_GE(places.size(), 10u);
    const Wrapping wrappings[] = {{"(", ")"}, {"[", "]"}, {"+", ""}, {"-", ""}, {"\u2212", ""}};
    dm::SlotDraws draws{{20261217}};
    struct Case {
        const dm::ListPlace* place;
        std::string bare, wrapped;
        bool sign;
    };
    std::vector<Case> cases;
    for (const dm::ListPlace& p : places)
        for (const std::string& w : writings(p, draws))
            for (const Wrapping& wrap : wrappings)
                cases.push_back({&p, w, std::string(wrap.open) + w + wrap.close, wrap.close[0] == '\0'});
    std::vector<std::string> questions(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) questions[i] = std::to_string(i);
    size_t answered = 0;
    const std::vector<std::string> faults =
        dm::faults_over(questions, &answered, [&](const std::string& index, std::vector<std::string>& faults, size_t& n) {
            const Case& c = cases[std::stoul(index)];
            const std::string& input = c.place->input;
            // The grammar, plain and strict: the wrapped text is read as the
            // bare one, the sign on its first entry, or refused as it is.
            for (const ze::ListReading reading : {ze::ListReading::Plain, ze::ListReading::Strict}) {
                const ze::ListText bare = ze::read_list_text(c.bare, input, reading);
                const ze::ListText wrapped = ze::read_list_text(c.wrapped, input, reading);
                // A minus sign may come back as "-" in an entry read from
                // digit groups.
                std::vector<std::string> want = bare.entries, minus = bare.entries;
                if (c.sign && !want.empty()) {
                    want.front() = c.wrapped.substr(0, c.wrapped.size() - c.bare.size()) + want.front();
                    minus.front() = "-" + minus.front();
                }
                if (bare.refusal.empty() != wrapped.refusal.empty() ||
                    (wrapped.entries != want && !(c.wrapped.starts_with("\u2212") && wrapped.entries == minus)))
                    faults.push_back("'" + c.wrapped + "' reads otherwise than '" + c.bare + "' (" +
                                     (reading == ze::ListReading::Strict ? "strict" : "plain") + "): " +
                                     wrapped.refusal + " | " + bare.refusal);
            }
            // The reader: what it answers, the field reads alike; where the
            // bare writing is withheld for its list, so is the wrapped one,
            // and a wrapping in brackets or after "+" is answered exactly
            // where the bare one is.
            const Value bare_out = ze::ask(dm::get_model(), c.place->with_text(c.bare));
            const Value out = ze::ask(dm::get_model(), c.place->with_text(c.wrapped));
            const std::string context = c.place->with_text(c.wrapped) + " -> " + ze::json::write(out);
            if (std::string d = disagreement(out, c.place->key, input, c.wrapped); !d.empty())
                faults.push_back(d + ": " + context);
            const bool solved = dm::member_text(out, "outcome") == "SOLVED";
            const bool bare_solved = dm::member_text(bare_out, "outcome") == "SOLVED";
            n += solved ? 1 : 0;
            const bool minus = c.sign && c.wrapped[0] != '+';
            if (solved && !ze::read_list_text(c.bare, input, ze::ListReading::Strict).refusal.empty())
                faults.push_back("answered, where the bare writing has no strict reading: " + context);
            if (!minus && solved != bare_solved)
                faults.push_back(std::string(solved ? "answered" : "withheld") + ", the bare writing " +
                                 (bare_solved ? "answered" : "withheld") + ": " + context);
        });
    for (size_t i = 0; i < faults.size() && i < 12; ++i) ADD_FAILURE() << faults[i];
    EXPECT_EQ(faults.size(), 0u) << "of " << cases.size() << " writings";
    EXPECT_GT(answered, 100u);
    std::printf("  %zu wrapped writings, %zu answered\n", cases.size(), answered);
}

// ---------------------------------------------------------------------------
// Differential over the shared corpora

// The rows of a shared corpus beside the checkout, or none.
std::vector<Value> shared_rows(const char* folder, const char* file) {
    std::vector<Value> rows;
    const std::filesystem::path root = dm::fixture_path("x").parent_path().parent_path().parent_path().parent_path();
    for (const char* up : {"..", "../.."}) {
        std::ifstream in(root / up / "shared" / folder / file);
        if (!in) continue;
        for (std::string line; std::getline(in, line);) {
            ze::json::Result row = ze::json::parse(line);
            if (row.ok() && row.value.is_object()) rows.push_back(std::move(row.value));
        }
        break;
    }
    return rows;
}

// The number-list slot texts of an answer to `question`, with their inputs:
// the account's slot parts whose input is a list of numbers of the answer's
// capability. The account writes the characters normalised.
struct ListSlotText {
    std::string input, text;
    bool typed = true;  // see disagreement
};

std::vector<ListSlotText> list_slot_texts(const std::string& question, const Value& out) {
    std::vector<ListSlotText> slots;
    const Value* account = out.find("account");
    const std::string key = dm::member_text(out, "capability");
    if (account == nullptr || !account->is_object()) return slots;
    const Value* text = account->find("text");
    const Value* parts = account->find("parts");
    if (text == nullptr || !text->is_string() || parts == nullptr || !parts->is_array()) return slots;
    for (const Value& part : parts->as_array()) {
        if (dm::member_text(part, "role") != "slot") continue;
        const std::string input = dm::member_text(part, "input");
        if (number_list_spec(key, input) == nullptr) continue;
        const size_t from = static_cast<size_t>(*part.find("from")->as_int64());
        const size_t to = static_cast<size_t>(*part.find("to")->as_int64());
        const std::string& whole = text->as_string();
        ListSlotText slot{input, whole.substr(from, to - from), true};
        const size_t opening = static_cast<size_t>(std::count_if(
            slot.text.begin(), slot.text.end(), [](char ch) { return ch == '[' || ch == '(' || ch == '{'; }));
        // A mark glued after a list in brackets ("[3, 3, 2, 2]\u2082") is
        // named by the slot's writing check, where the field names the
        // bracket.
        const bool glued = (slot.text.starts_with('[') || slot.text.starts_with('(')) && !slot.text.ends_with(']') &&
                           !slot.text.ends_with(')');
        slot.typed = !ze::normalised_with_origins(question).changed && opening <= 1 && !glued &&
                     !(from > 0 && (whole[from - 1] == '[' || whole[from - 1] == '('));
        slots.push_back(std::move(slot));
    }
    return slots;
}

// Whether a text holds a word of ASCII letters other than the joiners
// "and" and "or".
bool holds_a_word(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        if (!std::isalpha(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        std::string word;
        while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i++])));
        if (word != "and" && word != "or") return true;
    }
    return false;
}

TEST(OneListGrammar, SharedListTextsReadAlikeByTheReaderAndTheField) {
    struct Case {
        std::string question, key, input, text;  // key, input and text empty: from the reading
    };
    std::vector<Case> cases;
    for (const Value& row : shared_rows("form-and-reader", "cases.jsonl")) {
        const std::string key = dm::member_text(row, "key"), input = dm::member_text(row, "field");
        if (number_list_spec(key, input) != nullptr)
            cases.push_back({dm::member_text(row, "q"), key, input, dm::member_text(row, "text")});
    }
    // The questions of the reader and slot checks whose capability reads a
    // list of numbers.
    for (const auto& [folder, member] : {std::pair{"reader-check", "cap"}, std::pair{"slot-check", "key"}})
        for (const Value& row : shared_rows(folder, "corpus.jsonl")) {
            const std::string key = dm::member_text(row, member);
            bool lists = false;
            for (const ze::Procedure& p : dm::get_model().procedures)
                if (p.key == key)
                    for (const ze::InputSpec& in : p.inputs) lists = lists || in.type == "vector";
            if (lists) cases.push_back({dm::member_text(row, "q"), "", "", ""});
        }
    if (cases.empty()) GTEST_SKIP() << "no shared corpora beside the checkout";
    std::vector<std::string> indices(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) indices[i] = std::to_string(i);
    size_t compared = 0;
    const std::vector<std::string> faults =
        dm::faults_over(indices, &compared, [&](const std::string& index, std::vector<std::string>& faults, size_t& n) {
            const Case& c = cases[std::stoul(index)];
            const Value out = ze::ask(dm::get_model(), c.question);
            const std::string context = c.question + " -> " + ze::json::write(out);
            if (!c.text.empty()) {
                ++n;
                // A list typed inside the question's own brackets ("Is
                // [...] the degree sequence ...") is a slot with them.
                const bool typed = c.question.find("[" + c.text + "]") == std::string::npos;
                if (std::string d = disagreement(out, c.key, c.input, c.text, typed); !d.empty())
                    faults.push_back(d + ": " + context);
                return;
            }
            for (const ListSlotText& slot : list_slot_texts(c.question, out)) {
                // A letter defined elsewhere in the question stands for its
                // number: the slot is not the list typed.
                if (holds_a_word(slot.text)) continue;
                ++n;
                if (std::string d = disagreement(out, dm::member_text(out, "capability"), slot.input, slot.text, slot.typed);
                    !d.empty())
                    faults.push_back(d + " ('" + slot.text + "'): " + context);
            }
        });
    for (size_t i = 0; i < faults.size() && i < 2000; ++i) ADD_FAILURE() << faults[i];
    EXPECT_EQ(faults.size(), 0u) << "of " << compared << " list texts";
    std::printf("  %zu list slot texts of %zu questions compared\n", compared, cases.size());
}

// The points of the lattice questions of the shared corpora ("from (3, 1)
// to (7, 4)"): where the reader answers, the list field reads each point
// typed as two whole numbers (every coordinate as the whole-number field
// reads it), and the steps the reader filled are their differences. Where
// the list field refuses a point, the reader never answers.
TEST(OneListGrammar, SharedPointTextsReadAsTheFieldsReadThem) {
    std::vector<std::string> questions;
    for (const auto& [folder, member] : {std::pair{"reader-check", "cap"}, std::pair{"slot-check", "key"}})
        for (const Value& row : shared_rows(folder, "corpus.jsonl"))
            if (dm::member_text(row, member) == "lattice_paths") questions.push_back(dm::member_text(row, "q"));
    if (questions.empty()) GTEST_SKIP() << "no shared corpora beside the checkout";
    ze::InputSpec list;
    list.symbol = "point";
    list.type = "vector";
    ze::InputSpec whole;
    whole.symbol = "coordinate";
    whole.type = "integer";
    size_t compared = 0;
    const std::vector<std::string> faults =
        dm::faults_over(questions, &compared, [&](const std::string& q, std::vector<std::string>& faults, size_t& n) {
            // The account writes the characters normalised: only a question
            // typed in the reader's own characters is compared.
            if (ze::normalised_with_origins(q).changed) return;
            const Value out = ze::ask(dm::get_model(), q);
            if (dm::member_text(out, "outcome") != "SOLVED" || dm::member_text(out, "capability") != "lattice_paths")
                return;
            std::vector<std::string> points;
            for (const Value& part : out.find("account")->find("parts")->as_array())
                if (dm::member_text(part, "input") == "right,up") {
                    const size_t from = static_cast<size_t>(*part.find("from")->as_int64());
                    const size_t to = static_cast<size_t>(*part.find("to")->as_int64());
                    points.push_back(out.find("account")->find("text")->as_string().substr(from, to - from));
                }
            // A letter defined elsewhere in the question stands for its
            // number: the point is not the numbers typed.
            if (points.size() != 2 || holds_a_word(points[0]) || holds_a_word(points[1])) return;
            ++n;
            std::vector<int64_t> xy;
            for (const std::string& point : points) {
                const ze::CoerceAnswer read = ze::coerce_input(list, ze::InputValue::text(point));
                if (!read.value || read.value->as_vector().size() != 2) {
                    faults.push_back("the list field refuses '" + point + "': " + q);
                    return;
                }
                // Each coordinate as typed between the commas, through the
                // whole-number field.
                std::string_view inside = point;
                if (inside.starts_with('(') && inside.ends_with(')')) inside = inside.substr(1, inside.size() - 2);
                std::vector<std::string> entries(1);
                for (const char ch : inside) {
                    if (ch == ',') entries.emplace_back();
                    else entries.back() += ch;
                }
                for (const std::string& entry : entries) {
                    const ze::CoerceAnswer c = ze::coerce_input(whole, ze::InputValue::text(entry));
                    if (!c.value) {
                        faults.push_back("the whole-number field refuses '" + entry + "' of '" + point + "': " + q);
                        return;
                    }
                }
                for (const double v : read.value->as_vector()) xy.push_back(static_cast<int64_t>(v));
            }
            const std::string steps = "{\"right\":" + std::to_string(xy[2] - xy[0]) + ",\"up\":" +
                                      std::to_string(xy[3] - xy[1]) + "}";
            if (dm::member_text(out, "inputs") != steps)
                faults.push_back("read " + dm::member_text(out, "inputs") + ", the fields " + steps + ": " + q);
        });
    for (size_t i = 0; i < faults.size() && i < 200; ++i) ADD_FAILURE() << faults[i];
    EXPECT_EQ(faults.size(), 0u) << "of " << compared << " answered lattice questions";
    EXPECT_GT(compared, 500u);
    std::printf("  %zu answered lattice questions of %zu compared\n", compared, questions.size());
}

}  // namespace
