// Bridges and articulation points end to end: the documented graphs through
// the solver, networkx's bridges and cut vertices over stored random graphs,
// and both deletion checks on wrong outputs.
#include <gtest/gtest.h>

#include <string>

#include "graph_test_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Holds one documented graph and the exact text its solved values must render to, for the tests of
// bridges and articulation_points. Both capabilities go through the same helpers: expect_solved
// runs rows through the solver, pairs_json turns fixture answers into the printed list form, and
// expect_judged gives hand-built outputs to a check. The two capabilities differ in the shape of
// their list, pairs of names for bridges and single names for points, and the helpers take the key
// as an argument for that reason. No state passes from one test to another.
struct Solved {
    const char* edges;
    const char* values;
};

// Uses EXPECT and not ASSERT, so one failing row does not hide the rows after it; the key and
// edges in each message tell which row failed.
void expect_solved(const char* key, std::initializer_list<Solved> rows) {
    for (const Solved& row : rows) {
        // The edges are pasted between JSON quotes without escaping, so they must contain no quote
        // or backslash.
        const ze::Outcome o = solve_json(key, std::string(R"({"edges": ")") + row.edges + "\"}");
        EXPECT_EQ(o.outcome, "SOLVED") << key << " " << row.edges << ": " << o.message;
        EXPECT_EQ(values_text(o), row.values) << key << " " << row.edges;
    }
}

TEST(CutStructure, SolvesTheDocumentedGraphs) {
    // The rows fix two orders: the ends within a bridge and the bridges within the list. Whole
    // numbers compare by value and come before other names, so "10-11, 10-9" gives 9-10 before
    // 10-11, and "B-A, 2-1" gives 1-2 before A-B. A triangle has no bridge and yields an empty
    // list with count 0.
    expect_solved("bridges", {
        {"A-B, B-C, C-A, C-D, D-E", R"(count=2 bridges=[["C","D"],["D","E"]])"},
        {"1-2, 2-3, 3-1, 3-4", R"(count=1 bridges=[["3","4"]])"},
        {"1-2, 2-3, 3-4", R"(count=3 bridges=[["1","2"],["2","3"],["3","4"]])"},
        {"A-B", R"(count=1 bridges=[["A","B"]])"},
        {"1-2, 1-3, 1-4", R"(count=3 bridges=[["1","2"],["1","3"],["1","4"]])"},
        {"A-B, B-C, C-A", R"(count=0 bridges=[])"},
        {"B-A, 2-1", R"(count=2 bridges=[["1","2"],["A","B"]])"},
        {"1-2, 3-4", R"(count=2 bridges=[["1","2"],["3","4"]])"},
        {"10-11, 10-9", R"(count=2 bridges=[["9","10"],["10","11"]])"},
        {"b-A", R"(count=1 bridges=[["A","b"]])"},
    });
    // A point is listed when its removal separates vertices that were joined. In "A-B" removing
    // either end leaves a single vertex, so the list is empty, while removing 1 from "1-2, 1-3,
    // 1-4" leaves three separate vertices.
    expect_solved("articulation_points", {
        {"A-B, B-C, C-A, C-D, D-E", R"(count=2 points=["C","D"])"},
        {"1-2, 2-3, 3-4", R"(count=2 points=["2","3"])"},
        {"A-B", R"(count=0 points=[])"},
        {"1-2, 1-3, 1-4", R"(count=1 points=["1"])"},
        {"A-B, B-C, C-D, D-A", R"(count=0 points=[])"},
        {"1-2, 2-3, A-B", R"(count=1 points=["2"])"},
        {"10-9, 9-11, 11-8", R"(count=2 points=["9","11"])"},
        // C is a cut vertex for two of its children and is listed once.
        {"C-A, A-B, B-C, C-D, D-E, E-C, C-F", R"(count=1 points=["C"])"},
    });
    // Two spellings of one number in one list are refused, naming both
    // (issue 107); the procedures order such names by value, then text.
    for (const char* key : {"bridges", "articulation_points"})
        for (const char* edges : {"2-01, 1-01", "x-1, 1-01, 01-y"}) {
            // In both edge lists 1 also appears as 01, which the solver rejects as bad input
            // before an answer is given. A fragment of the message is enough here, since the names
            // it quotes differ from row to row.
            const ze::Outcome o = solve_json(key, std::string(R"({"edges": ")") + edges + "\"}");
            EXPECT_EQ(o.outcome, "INVALID_INPUT") << key << " " << edges;
            EXPECT_NE(o.message.find("write one number"), std::string::npos) << o.message;
        }
    for (const char* key : {"bridges", "articulation_points"}) {
        // The hook returns the full error text, so these comparisons fix the exact wording, and
        // both capabilities must word the refusal alike.
        EXPECT_EQ(rows_text(graph_hook(key, "A-B 2")),
                  "error: this capability takes an unweighted graph: give edges without weights");
        EXPECT_EQ(rows_text(graph_hook(key, "A-A")), "error: self-loop at A: simple graphs only");
    }
}

// "a,b c,d" or "a b" lines of the fixtures as the JSON rows.
std::string pairs_json(const std::vector<std::string>& answer, char joiner) {
    std::string s;
    // A lone "-" in the fixture stands for an empty answer. It has to be caught before the loop,
    // which would otherwise turn it into a vertex name.
    if (answer.size() == 1 && answer[0] == "-") return "[]";
    for (const std::string& word : answer) {
        std::string item;
        if (joiner == ',') {
            // The first comma splits the two ends, so "9,10" becomes ["9","10"]. Every word needs
            // a comma in this branch: without one, substr would return the whole word for both
            // ends.
            const std::size_t comma = word.find(',');
            item = "[" + json_name(word.substr(0, comma)) + "," + json_name(word.substr(comma + 1)) + "]";
        } else {
            item = json_name(word);
        }
        s += (s.empty() ? "" : ",") + item;
    }
    return "[" + s + "]";
}

TEST(CutStructure, AgreesWithNetworkxOnRandomGraphs) {
    for (const GraphCase& c : read_graph_fixture("bridges", false)) {
        const std::string list = pairs_json(c.answer, ',');
        // The count cannot come from the answer's size alone, because an empty answer is stored as
        // the one word "-" and would count as 1.
        const std::size_t n = list == "[]" ? 0 : c.answer.size();
        EXPECT_EQ(checked_rows(graph_hook("bridges", ze::CoercedInput::from_edges(c.edges))),
                  "count=" + std::to_string(n) + " bridges=" + list)
            << edges_text(c.edges, false);
    }
    for (const GraphCase& c : read_graph_fixture("articulation_points", false)) {
        // Any joiner other than a comma makes pairs_json treat each word as one vertex name, which
        // gives a flat list instead of a list of pairs.
        const std::string list = pairs_json(c.answer, ' ');
        const std::size_t n = list == "[]" ? 0 : c.answer.size();
        EXPECT_EQ(checked_rows(graph_hook("articulation_points", ze::CoercedInput::from_edges(c.edges))),
                  "count=" + std::to_string(n) + " points=" + list)
            << edges_text(c.edges, false);
    }
}

// Does not sort, so the order written in a row reaches the check unchanged.
PyValue names(std::initializer_list<const char*> ns) {
    std::vector<PyValue> items;
    for (const char* n : ns) items.push_back(ze::py_str_from(n));
    return ze::py_list_from_vec(std::move(items));
}

// One hand-built output for a check, with residual 0.0 where it must be accepted and 1.0 where it
// must be refused.
struct Judged {
    const char* what;
    PyValue outputs;
    double residual;
};

// The check is looked up by key and called without a run, so it sees just the inputs and outputs
// of the row. A failed ASSERT returns from this helper alone: the remaining rows of the call are
// skipped, but the calling test goes on to its next call.
void expect_judged(const char* key, const PyValue& in, const std::vector<Judged>& rows) {
    const CheckFn check = find_procedure_spec(key)->check;
    for (const Judged& row : rows) {
        const ze::PyResult r = check_residual(check, in, row.outputs);
        ASSERT_TRUE(r.ok()) << key << " " << row.what;
        EXPECT_EQ(r.value().as_float(), row.residual) << key << " " << row.what;
    }
}

TEST(CutStructure, ChecksJudgeOutputs) {
    // A triangle A-B-C with the tail C-D-E. The two tail edges are the bridges, and C and D are
    // the cut vertices, so one graph serves both checks.
    const PyValue in = outputs_dict({{"edges", edges_value("A-B, B-C, C-A, C-D, D-E")}});
    const PyValue right = ze::py_list_from_vec({names({"C", "D"}), names({"D", "E"})});
    const auto bridges = [](PyValue count, PyValue list) { return outputs_dict({{"count", count}, {"bridges", list}}); };
    // In "a bridge missing" and "a cycle edge added" the count matches the length of the list, so
    // comparing those two fields is not enough and the check has to consult the graph. The
    // backwards and swapped rows name the right edges and fail on order alone.
    expect_judged("bridges", in, {
        {"right", bridges(i(2), right), 0.0},
        {"count as a float", bridges(PyValue(2.0), right), 1.0},
        {"count as a bool", bridges(PyValue::boolean(true), right), 1.0},
        {"count off", bridges(i(3), right), 1.0},
        {"a bridge written backwards", bridges(i(2), ze::py_list_from_vec({names({"D", "C"}), names({"D", "E"})})), 1.0},
        {"bridges swapped", bridges(i(2), ze::py_list_from_vec({names({"D", "E"}), names({"C", "D"})})), 1.0},
        {"a bridge missing", bridges(i(1), ze::py_list_from_vec({names({"C", "D"})})), 1.0},
        {"a cycle edge added", bridges(i(3), ze::py_list_from_vec({names({"A", "B"}), names({"C", "D"}), names({"D", "E"})})), 1.0},
        {"a key missing", outputs_dict({{"count", i(2)}}), 1.0},
    });
    const auto points = [](PyValue count, PyValue list) { return outputs_dict({{"count", count}, {"points", list}}); };
    // E hangs on the end of the tail, and removing it separates nothing, so a list with E is wrong
    // even though its count of 3 fits.
    expect_judged("articulation_points", in, {
        {"right", points(i(2), names({"C", "D"})), 0.0},
        {"count as a float", points(PyValue(2.0), names({"C", "D"})), 1.0},
        {"points out of order", points(i(2), names({"D", "C"})), 1.0},
        {"a point missing", points(i(1), names({"C"})), 1.0},
        {"a leaf added", points(i(3), names({"C", "D", "E"})), 1.0},
        {"a key missing", outputs_dict({{"points", names({"C", "D"})}}), 1.0},
    });
}

TEST(CutStructure, TheWorkLimitStopsRunAndCheck) {
    const char* inputs = R"({"edges": "A-B, B-C, C-A, C-D, D-E"})";
    for (const char* key : {"bridges", "articulation_points"}) {
        // Three steps are far fewer than the search needs, so the run stops partway and no check
        // error appears.
        const LimitedSolve run = solve_json_with_work_limit(key, inputs, 3);
        EXPECT_EQ(run.outcome.outcome, "INTERNAL_ERROR") << key;
        EXPECT_EQ(run.stderr_text, "internal error: Unsupported(\"work limit\")\n") << key;
    }
    // The lowlink search of this graph counts 26 steps; the checks count
    // one per edge or vertex after it.
    for (const char* key : {"bridges", "articulation_points"}) {
        // After the 26 steps of the search, 28 leaves two. The graph has five edges and five
        // vertices, so a check that counts one step for each runs out on its third.
        const LimitedSolve check = solve_json_with_work_limit(key, inputs, 28);
        EXPECT_EQ(check.outcome.outcome, "INTERNAL_ERROR") << key;
        // The 41 characters cover the whole first line, its newline and the first two letters of
        // the next line, which shows that a second line follows without fixing its text.
        EXPECT_EQ(check.stderr_text.substr(0, 41), "check error: Unsupported(\"work limit\")\nch") << key;
    }
}

}  // namespace
}  // namespace dm
