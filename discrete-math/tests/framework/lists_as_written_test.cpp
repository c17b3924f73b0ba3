// Lists and edges are read as written: every list input cuts its entries
// at the one separator the list uses, reads digit groups inside an entry
// as a number field does, and refuses any other list with what to write; a
// refusal of an edge advises edges that read as the graph meant. Guard
// rows hold readings that were right and must stay so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures/worked_examples.h"
#include "framework/question_rows.h"
#include "solver/coerce.h"

namespace {

using namespace dm::rows;

TEST(ListsAsWritten, Requests) {
    expect_requests({
        // The same numbers with another separator than the comma were split
        // at their blanks and commas. Before: gcd 1 and lcm 7800; gcd 1 and
        // lcm 500; x = 0 mod 30; x = 9 mod 63; a sequence that is graphical.
        {"gcd_lcm", R"({"numbers":"2 520; 3 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"1,500; 2,500"})", "SOLVED", "", "gcd=500 lcm=7500"},
        {"gcd_lcm", R"({"numbers":"2 520\n3 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"2 520\r\n3 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"2 520\r3 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"2 520\u000b3 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"2 520\f3 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"2 520\u00853 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"2 520\u20283 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"2 520\u20293 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"crt", R"({"residues":"1 000; 2 000","moduli":"1 003; 2 005"})", "SOLVED", "", "x=2007000 modulus=2011015"},
        {"crt", R"({"residues":"1 000; 2","moduli":"1 009; 7"})", "SOLVED", "", "x=4027 modulus=7063"},
        {"graphical_sequence", R"({"degrees":"1 000\n1 000"})", "SOLVED", "", "is_graphical=false"},
        // A refusal no longer blames text the student did not write. Before:
        // "each divisor must be at least 1".
        {"inclusion_exclusion", R"({"n":10000,"divisors":"1 000; 2 000"})", "SOLVED", "", "=10"},
        // A line break inside one entry of a comma list. Before: 8, 4, 36.
        {"gcd_lcm", R"({"numbers":"8\n4, 36"})", "INVALID_INPUT",
         R"(numbers: cannot read the entry '4, 36': the list mixes separators; write the entries with one separator, )"
         R"(e.g. '2520, 3150'.)",
         ""},
        {"gcd_lcm", R"({"numbers":"84; 36, 12"})", "INVALID_INPUT",
         "write the entries with one separator, e.g. '2520, 3150'.", ""},
        // A separator that could stand between digit groups. Before: gcd 1
        // of 2, 520, 3 and 150, and of 1, 0 and 3.
        {"gcd_lcm", R"({"numbers":"2 520 3 150"})", "INVALID_INPUT",
         "numbers: cannot tell whether '2 520' is one number or a list; write a number as '2520' and a list as '2520, "
         "3150'.",
         ""},
        {"gcd_lcm", R"({"numbers":"1,000,003"})", "INVALID_INPUT",
         "numbers: cannot tell whether '1,000,003' is one number or a list", ""},
        // A comma inside an entry of a comma list. Before: 1, 0, 2 and 0.
        {"gcd_lcm", R"({"numbers":"1,000, 2,000"})", "SOLVED", "", "gcd=1000 lcm=2000"},

        // A two-way edge of a directed graph is advised as two edges in
        // every capability. Before: "write 'A-B'", the one edge A->B.
        {"walks_count", R"({"edges":"A<->B, B->C","source":"B","target":"A","length":"1","directed":"true"})",
         "INVALID_INPUT", "edges: cannot read the edge 'A<->B'; write 'A->B, B->A'.", ""},
        {"bfs_order", R"({"edges":"A<->B, B->C","source":"B","directed":true})", "INVALID_INPUT",
         "edges: cannot read the edge 'A<->B'; write 'A->B, B->A'.", ""},
        {"dfs_order", R"({"edges":"A<->B, B->C","source":"B","directed":"yes"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A<->B'; write 'A->B, B->A'.", ""},
        {"bfs_order", R"({"edges":"A<-B","source":"B","directed":"true"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A<-B'; write 'B->A'.", ""},
        {"walks_count", R"({"edges":"A⇔B B⇔C","source":"B","target":"A","length":1,"directed":true})",
         "INVALID_INPUT", "edges: cannot read the edge 'A⇔B B⇔C'; write 'A->B, B->A, B->C, C->B'.", ""},
        {"walks_count", R"({"edges":"A-<B","source":"B","target":"A","length":1,"directed":true})", "INVALID_INPUT",
         "edges: cannot read the edge 'A-<B'; write 'B->A'.", ""},
        // The advice followed gives the graph meant; the old advice another.
        {"walks_count", R"({"edges":"A->B, B->A, B->C","source":"B","target":"A","length":"1","directed":"true"})",
         "SOLVED", "", "walks=1"},
        {"walks_count", R"({"edges":"A-B, B->C","source":"B","target":"A","length":"1","directed":"true"})", "SOLVED",
         "", "walks=0"},

        // Guard rows: read as before.
        {"gcd_lcm", R"({"numbers":"12;18;30"})", "SOLVED", "", "gcd=6 lcm=180"},
        {"gcd_lcm", R"({"numbers":"[12, 18, 30]"})", "SOLVED", "", "gcd=6 lcm=180"},
        {"gcd_lcm", R"({"numbers":"12,18,30"})", "SOLVED", "", "gcd=6 lcm=180"},
        {"gcd_lcm", R"({"numbers":"12 18 30"})", "SOLVED", "", "gcd=6 lcm=180"},
        {"gcd_lcm", R"({"numbers":"2 520, 3 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"84, 36"})", "SOLVED", "", "gcd=12 lcm=252"},
        {"gcd_lcm", R"({"numbers":[84, 36]})", "SOLVED", "", "gcd=12 lcm=252"},
        {"gcd_lcm", R"({"numbers":"84\n36"})", "SOLVED", "", "gcd=12 lcm=252"},
        {"is_prime", R"({"n":"1,000,003"})", "SOLVED", "", "is_prime=true"},
        {"gcd_lcm", R"({"numbers":"8 4, 36"})", "INVALID_INPUT",
         "numbers: cannot read the entry '8 4': a blank inside an entry only separates groups of three digits", ""},
        {"gcd_lcm", R"({"numbers":"4, 6, 1 0"})", "INVALID_INPUT", "cannot read the entry '1 0'", ""},
        {"crt", R"({"residues":"2, 3, 2","moduli":"3, 5, 7"})", "SOLVED", "", "x=23 modulus=105"},
        {"walks_count", R"({"edges":"A<->B","source":"B","target":"A","length":1})", "INVALID_INPUT",
         "edges: cannot read the edge 'A<->B'; write 'A-B'.", ""},
        {"walks_count", R"({"edges":"A<->B","source":"B","target":"A","length":1,"directed":false})", "INVALID_INPUT",
         "edges: cannot read the edge 'A<->B'; write 'A-B'.", ""},
        {"topological_sort", R"({"edges":"A<->B, B->C"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A<->B'; write 'A->B, B->A'.", ""},
        {"strongly_connected", R"({"edges":"A<->B"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A<->B'; write 'A->B, B->A'.", ""},
        {"walks_count", R"({"edges":"A-B, B-C, C-A","source":"A","target":"B","length":3})", "SOLVED", "", "walks=3"},
    });
}

// Matrices keep their rows: a semicolon ends a row, a blank or a comma an
// entry, as before.
TEST(ListsAsWritten, MatricesKeepTheirRows) {
    ze::InputSpec spec;
    spec.symbol = "a";
    spec.type = "matrix";
    const auto rows_of = [&](const char* text) {
        const ze::CoerceAnswer a = ze::coerce_input(spec, ze::InputValue::text(text));
        return a.value ? a.value->as_matrix() : ze::CoercedInput::Matrix{};
    };
    const ze::CoercedInput::Matrix two_by_two = {{1, 2}, {3, 4}};
    for (const char* text : {"1 2; 3 4", "1, 2; 3, 4", "[[1, 2], [3, 4]]"})
        EXPECT_EQ(rows_of(text), two_by_two) << text;
}

// Every documented request reads as before, and so does each of its lists
// written with any other separator: a semicolon, a line break of each kind,
// one entry a line.
TEST(ListsAsWritten, DocumentedRequestsWithEverySeparator) {
    size_t lists = 0;
    for (const dm::WorkedExample& w : dm::worked_examples()) {
        ze::Outcome as_documented;
        ze::solve_request(as_documented, dm::get_model(), w.key, w.inputs, std::nullopt);
        EXPECT_EQ(as_documented.outcome, "SOLVED") << w.key << ": " << as_documented.message;
        const ze::Procedure* p = dm::get_model().find_procedure(w.key);
        for (size_t i = 0; i < w.inputs.size(); ++i) {
            const ze::InputSpec* spec = nullptr;
            for (const ze::InputSpec& s : p->inputs)
                if (s.symbol == w.inputs[i].first) spec = &s;
            if (spec == nullptr || spec->type != "vector") continue;
            const std::string text = w.inputs[i].second.as_text();
            for (const char* sep : {";", "; ", "\n", "\r\n", "\r", "\u000b", "\f", "\u0085", "\u2028", "\u2029", " "}) {
                std::string rewritten;
                for (size_t k = 0; k < text.size(); ++k) {
                    if (text[k] != ',') {
                        rewritten += text[k];
                        continue;
                    }
                    rewritten += sep;
                    if (k + 1 < text.size() && text[k + 1] == ' ') ++k;
                }
                ze::RequestInputs inputs = w.inputs;
                inputs[i].second = ze::InputValue::text(rewritten);
                ze::Outcome out;
                ze::solve_request(out, dm::get_model(), w.key, inputs, std::nullopt);
                EXPECT_EQ(out.outcome, as_documented.outcome) << w.key << " " << rewritten << ": " << out.message;
                EXPECT_EQ(dm::values_text(out), dm::values_text(as_documented)) << w.key << " " << rewritten;
                ++lists;
            }
        }
    }
    EXPECT_GE(lists, 7u * 11u);
}

}  // namespace
