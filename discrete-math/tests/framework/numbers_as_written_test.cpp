// Numbers and edges are read as written: a question is never answered from
// part of a number, from a list with an entry dropped, from a page or year
// number, or with a strict bound read as inclusive, and an edge list run
// together with another dash or arrow is refused with a hint. Guard rows
// hold readings that were right and must stay so.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/question_rows.h"

namespace {

using namespace dm::rows;

TEST(NumbersAsWritten, Questions) {
    expect_questions({
        // Digit groups and characters that draw nothing.

        // A list entry is never dropped.

        // A number token is read whole, with what is glued to it.

        // Page, exercise and year numbers are context.

        // Strict and inclusive bounds.

        // A stated number fills only the field of its role.

        // Guard rows.
        {"Test whether 561 is prime.", "is_prime", R"({"n":561})", "SOLVED", ""},
    });
}

TEST(NumbersAsWritten, Requests) {
    expect_requests({
        // Edges run together with another dash or arrow.
        {"directed_cycle", R"({"edges":"A=>B B=>A"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A=>B B=>A'; write 'A->B, B->A'.", ""},
        {"strongly_connected", R"({"edges":"A\u2192B B\u2192A"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A\u2192B B\u2192A'; write 'A->B, B->A'.", ""},
        {"connected_components", R"({"edges":"A\u2014B C\u2014D"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A\u2014B C\u2014D'; write 'A-B, C-D'.", ""},
        {"topological_sort", R"({"edges":"A--B B--C"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A--B B--C'; write 'A->B, B->C'.", ""},
        {"is_tree", R"({"edges":"1\u22122 2\u22123"})", "INVALID_INPUT",
         "edges: cannot read the edge '1\u22122 2\u22123'; write '1-2, 2-3'.", ""},
        {"connected_components", R"({"edges":"A-B C"})", "INVALID_INPUT",
         "edges: 'A-B C' reads as one edge between 'A-B' and 'C'; separate edges with commas.", ""},
        {"connected_components", R"({"edges":"A B, A-1 C"})", "INVALID_INPUT",
         "edges: 'A-1 C' reads as one edge between 'A-1' and 'C'; separate edges with commas.", ""},
        {"walks_count", R"({"edges":"A\u21d2B B\u21d2A","source":"A","target":"B","length":1})", "INVALID_INPUT",
         "edges: cannot read the edge 'A\u21d2B B\u21d2A'; write 'A-B, B-A'.", ""},
        {"bfs_order", R"({"edges":"A\u2010B B\u2010C","source":"A"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A\u2010B B\u2010C'; write 'A-B, B-C'.", ""},
        {"bipartite", R"({"edges":"A~B B~C, C-A"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A~B B~C'; write 'A-B, B-C'.", ""},
        {"girth", R"({"edges":"1:2 2:3, 3-1"})", "INVALID_INPUT", "edges: cannot read the edge '1:2 2:3'; write '1-2, 2-3'.",
         ""},
        {"strongly_connected", R"({"edges":"A\u2190B B\u2190A"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A\u2190B B\u2190A'; write 'B->A, A->B'.", ""},
        {"directed_cycle", R"({"edges":"A<=>B B\u2194C"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A<=>B B\u2194C'; write 'A->B, B->A, B->C, C->B'.", ""},
        {"graph_triangles", R"({"edges":"1-->2 2->>3, 3-1"})", "INVALID_INPUT",
         "edges: cannot read the edge '1-->2 2->>3'; write '1-2, 2-3'.", ""},
        {"topological_sort", R"({"edges":"A=> B"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A=> B'; write 'A->B' or 'A B'.", ""},

        // Guard rows.
        {"is_tree", R"({"edges":"1-2, 2-3"})", "SOLVED", "", ""},
        {"topological_sort", R"({"edges":"A->B"})", "SOLVED", "", R"(order=["A","B"])"},
        {"connected_components", R"({"edges":"A B"})", "SOLVED", "", "count=1"},
        {"topological_sort", R"({"edges":"A C, B C, C D, B D"})", "SOLVED", "", R"(order=["A","B","C","D"])"},
        {"directed_cycle", R"({"edges":"A->B, B->A"})", "SOLVED", "", "has_cycle=true"},
        {"connected_components", R"({"edges":"A-B, C-D"})", "SOLVED", "", "count=2"},
        {"connected_components", R"({"edges":"A-B-C D, -C E"})", "SOLVED", "", "count=2"},
        {"is_tree", R"({"edges":"1 2, 2 3"})", "SOLVED", "", "is_tree=true vertices=3"},
        {"is_tree", R"({"edges":"1\u20132, 2\u20133"})", "SOLVED", "", "is_tree=true vertices=3"},
        {"graph_triangles", R"({"edges":"1-2 4, 2-3 5, 3-1 6"})", "INVALID_INPUT", "unweighted", ""},
        {"is_tree", R"({"edges":"1-2 2-3"})", "INVALID_INPUT",
         "edges: '1-2 2-3' reads as one edge between '1-2' and '2-3'; separate edges with commas.", ""},
        {"topological_sort", R"({"edges":"A=>B"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A=>B'; write 'A->B' or 'A B'.", ""},
    });
}

// Two edges run together with any dash or arrow, or an edge run into a
// name, are answered by no capability that takes edges; what each would
// answer with the comma in its place is answered.
TEST(NumbersAsWritten, EdgesRunTogetherAreAnsweredByNoCapability) {
    static const char* const kMarks[] = {
        "=>",     "-->",    "->>",    "--",     "==>",    "=",      "~",      ":",      ">",      "<=",     "<=>",
        "\u2010", "\u2011", "\u2012", "\u2014", "\u2015", "\u2212", "\ufe63", "\uff0d", "\u2043", "\u2192", "\u27f6",
        "\u2794", "\u21d2", "\u2190", "\u2194", "\u21d4", "\u27f7", "\u2013>", "\u2500", "\u301c", "\uff5e"};
    struct Spelling {
        std::string edges, first, second;
    };
    std::vector<Spelling> spellings;
    for (const char* m : kMarks) {
        const std::string mark = m;
        spellings.push_back({"A" + mark + "B B" + mark + "C", "A", "B"});
        spellings.push_back({"1" + mark + "2 2" + mark + "3", "1", "2"});
        spellings.push_back({"A" + mark + "B C" + mark + "D, B C", "A", "B"});
    }
    for (const char* run_into : {"A-B C", "C A-B", "A B, B-C D", "A->B C", "1-2 3 4"})
        spellings.push_back({run_into, "A", "B"});
    size_t checked = 0;
    std::vector<std::string> answered;
    for (const ze::Procedure& p : dm::get_model().procedures) {
        const bool takes_edges = std::any_of(p.inputs.begin(), p.inputs.end(),
                                             [](const ze::InputSpec& in) { return in.type == "edges"; });
        if (!takes_edges) continue;
        for (const Spelling& s : spellings) {
            ze::RequestInputs inputs;
            for (const ze::InputSpec& in : p.inputs) {
                if (in.type == "edges") inputs.emplace_back(in.symbol, ze::InputValue::text(s.edges));
                else if (in.symbol == "source") inputs.emplace_back(in.symbol, ze::InputValue::text(s.first));
                else if (in.symbol == "target") inputs.emplace_back(in.symbol, ze::InputValue::text(s.second));
                else if (in.symbol == "length") inputs.emplace_back(in.symbol, ze::InputValue::integer(1));
            }
            ze::Outcome out;
            ze::solve_request(out, dm::get_model(), p.key, inputs, std::nullopt);
            ++checked;
            if (out.outcome == "SOLVED") answered.push_back(p.key + " '" + s.edges + "'");
        }
    }
    EXPECT_EQ(checked, 23u * spellings.size());
    EXPECT_TRUE(answered.empty()) << answered.size() << " answered of " << checked << ", first "
                                  << (answered.empty() ? "" : answered.front());
}

}  // namespace
