// Diameter and walk counts end to end: the documented graphs through the
// solver, networkx's eccentricities and exact matrix powers over stored
// random graphs, the checks on wrong outputs, and every check of the seven
// newer graph capabilities under an exhausted work limit.
#include <gtest/gtest.h>

#include <string>

#include "graph_test_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Solves small graphs with known answers, then compares diameter results and walk counts with
// stored answers, and finally hands right and wrong outputs to the checks directly. Requests
// through solve_json come back with the solver's wording around an error, while graph_hook and
// run_procedure give the bare "error: ..." text, so the two routes pin different messages for
// similar faults. The check tests bypass both routes: they build Python-style values, call
// check_residual, and read 0.0 as accepted and 1.0 as rejected. The last test also changes the
// shared work budget, which has to be put back before anything else runs.
TEST(GraphDiameter, SolvesTheDocumentedGraphs) {
    // In the first row C is at most 2 steps from any vertex, which gives the radius, while A, E
    // and F each have a vertex 4 steps away, which gives the diameter and the periphery. The last
    // row is the path 10, 9, 0, -1: its lists come out as 0 before 9 and -1 before 10, so names
    // that are numbers are listed by value and not in the order the edges give them.
    const struct {
        const char* edges;
        const char* values;
    } rows[] = {
        {"A-B, B-C, C-D, D-E, B-F", R"(diameter=4 radius=2 center=["C"] periphery=["A","E","F"])"},
        {"1-2, 2-3, 3-4", R"(diameter=3 radius=2 center=["2","3"] periphery=["1","4"])"},
        {"A-B", R"(diameter=1 radius=1 center=["A","B"] periphery=["A","B"])"},
        {"1-2, 2-3, 3-4, 4-5, 5-1", R"(diameter=2 radius=2 center=["1","2","3","4","5"] periphery=["1","2","3","4","5"])"},
        {"H-L1, H-L2, H-L3", R"(diameter=2 radius=1 center=["H"] periphery=["L1","L2","L3"])"},
        {R"([["10", "9"], ["9", "0"], ["0", "-1"]])", R"(diameter=3 radius=2 center=["0","9"] periphery=["-1","10"])"},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_json("graph_diameter", edges_json(row.edges));
        EXPECT_EQ(o.outcome, "SOLVED") << row.edges << ": " << o.message;
        EXPECT_EQ(values_text(o), row.values) << row.edges;
    }
    // Two spellings of one number in one list are refused (issue 107).
    const ze::Outcome twice = solve_json("graph_diameter", edges_json("1-01, 01-x"));
    EXPECT_EQ(twice.message, "edges: the names '1' and '01' write one number; write it one way, as '1'.");
    // Two components leave some distances infinite, so the request is refused as invalid input
    // instead of being solved with a special value.
    const ze::Outcome apart = solve_json("graph_diameter", R"({"edges": "A-B, C-D"})");
    EXPECT_EQ(apart.outcome, "INVALID_INPUT");
    EXPECT_EQ(apart.message, "Diameter, radius and center: the graph is not connected (the diameter is infinite).");
    // The reader speaks first.
    EXPECT_EQ(rows_text(graph_hook("graph_diameter", "A-B, C-C")), "error: self-loop at C: simple graphs only");
}

TEST(WalksCount, SolvesTheDocumentedCounts) {
    // In a triangle the number of walks of length n between two different vertices is (2^n - 1) /
    // 3 for even n and (2^n + 1) / 3 for odd n, so length 3 gives 9 / 3 = 3. Length 70 gives a
    // count above 2^64, so these rows fail if the arithmetic ever drops to 64-bit integers or to
    // doubles. A walk of length 0 exists only from a vertex to itself. Unlike the diameter, a
    // disconnected graph is accepted here and gives 0.
    const struct {
        const char* inputs;
        const char* walks;
    } rows[] = {
        {R"("edges": "A-B, B-C, C-A", "source": "A", "target": "B", "length": 3)", "3"},
        {R"("edges": "1->2, 2->3, 1->3", "source": "1", "target": "3", "length": 2, "directed": true)", "1"},
        {R"("edges": "1->2, 2->3, 1->3", "source": "1", "target": "3", "length": 1, "directed": true)", "1"},
        {R"("edges": "1->2, 2->3, 1->3", "source": "3", "target": "1", "length": 5, "directed": true)", "0"},
        {R"("edges": "A-B", "source": "A", "target": "A", "length": 0)", "1"},
        {R"("edges": "A-B", "source": "A", "target": "B", "length": 0)", "0"},
        // (2^70 - 1) / 3 and (2^70 + 2) / 3
        {R"("edges": "A-B, B-C, C-A", "source": "A", "target": "B", "length": 70)", "393530540239137101141"},
        {R"("edges": "A-B, B-C, C-A", "source": "A", "target": "A", "length": 70)", "393530540239137101142"},
        {R"("edges": "A-B, B-C, C-A", "source": "  A ", "target": " B", "length": 3)", "3"},
        {R"("edges": "A-B, C-D", "source": "A", "target": "C", "length": 7)", "0"},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_json("walks_count", std::string("{") + row.inputs + "}");
        EXPECT_EQ(o.outcome, "SOLVED") << row.inputs << ": " << o.message;
        EXPECT_EQ(values_text(o), std::string("walks=") + row.walks) << row.inputs;
    }
}

TEST(WalksCount, RefusesInOrder) {
    // Most rows hold more than one fault, and the expected message shows which one wins: the
    // length bound, then the edges, then the source, then the target. In the fourth row neither Z
    // nor Y is a vertex, yet the answer is about the length of -1.
    const struct {
        const char* inputs;
        const char* message;
    } rows[] = {
        {R"("edges": "A-B, B-C", "source": "Z", "target": "Y", "length": 2)", "Z is not a vertex of the graph"},
        {R"("edges": "A-B, B-C", "source": "A", "target": "Y", "length": 2)", "Y is not a vertex of the graph"},
        {R"("edges": "A-B, A-B", "source": "Z", "target": "Y", "length": 2)", "the edge A-B is given twice"},
        // The pack's bounds answer before the run.
        {R"("edges": "A-B", "source": "Z", "target": "Y", "length": -1)", "length: must be at least 0, got -1."},
        {R"("edges": "A-B", "source": "A", "target": "B", "length": true)", "length: expected a whole number, got true."},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_json("walks_count", std::string("{") + row.inputs + "}");
        EXPECT_EQ(o.outcome, "INVALID_INPUT") << row.inputs;
        // The message is searched for and not compared whole, because the solver may put its own
        // text around the procedure's wording.
        EXPECT_NE(o.message.find(row.message), std::string::npos) << row.inputs << ": " << o.message;
    }
    // The run's own bound, then the pack's bound through the solver.
    ze::CoercedInputs in;
    // Calling run_procedure with hand-built inputs skips the pack's bounds, so the limits inside
    // the run itself are exercised. The same map is reused, with insert_or_assign replacing just
    // the length between calls.
    in.insert_or_assign("edges", edge_list("A-B"));
    in.insert_or_assign("source", ze::CoercedInput::from_text("A"));
    in.insert_or_assign("target", ze::CoercedInput::from_text("B"));
    in.insert_or_assign("length", ze::CoercedInput::from_text("201"));
    // The prefix is exactly as long as the expected text, 33 characters here and 32 for the lower
    // bound, so whatever the message adds after it is left open.
    EXPECT_EQ(rows_text(run_procedure("walks_count", in)).substr(0, 33), "error: length must be at most 200");
    in.insert_or_assign("length", ze::CoercedInput::from_text("-1"));
    EXPECT_EQ(rows_text(run_procedure("walks_count", in)).substr(0, 32), "error: length must be at least 0");
    // A boolean must not pass as a number, although Python treats True as 1.
    in.insert_or_assign("length", ze::CoercedInput::from_bool(true));
    EXPECT_EQ(rows_text(run_procedure("walks_count", in)), "error: length must be a whole number");
    const ze::Outcome o = solve_json("walks_count", R"({"edges": "A-B", "source": "A", "target": "B", "length": 201})");
    EXPECT_EQ(o.outcome, "INVALID_INPUT");
    EXPECT_NE(o.message.find("length: must be at most 200, got 201."), std::string::npos) << o.message;
}

TEST(Distances, AgreeWithTheOraclesOnRandomGraphs) {
    for (const GraphCase& c : read_graph_fixture("graph_diameter", false)) {
        const ze::ProcedureResult r = graph_hook("graph_diameter", ze::CoercedInput::from_edges(c.edges));
        // A stored answer is either the single word "disconnected" or four fields: diameter,
        // radius, center and periphery, the last two joined by commas.
        if (c.answer.at(0) == "disconnected") {
            EXPECT_EQ(rows_text(r), "error: the graph is not connected (the diameter is infinite)");
            continue;
        }
        std::string lists[2];
        for (int k = 0; k < 2; ++k) {
            const std::string& joined = c.answer.at(2 + k);
            // The bound is <= so that the last name, which has no comma after it, is handled by
            // the same loop. For "0,9" the first pass takes "0" and moves to 2; the second finds
            // no comma, uses the end at 3, takes "9" and moves to 4, which ends the loop.
            for (std::size_t at = 0; at <= joined.size();) {
                std::size_t comma = joined.find(',', at);
                if (comma == std::string::npos) comma = joined.size();
                lists[k] += (lists[k].empty() ? "" : ",") + json_name(joined.substr(at, comma - at));
                at = comma + 1;
            }
        }
        EXPECT_EQ(checked_rows(r), "diameter=" + c.answer[0] + " radius=" + c.answer[1] + " center=[" + lists[0] +
                                       "] periphery=[" + lists[1] + "]")
            << edges_text(c.edges, false);
    }
    for (const GraphCase& c : read_graph_fixture("walks_count", true)) {
        // The fields are directed flag, source, target, length and count. The size is asserted
        // first because the lines below index all five without a bounds check.
        ASSERT_EQ(c.answer.size(), 5u);
        EXPECT_EQ(c.answer[0] == "1", c.directed);
        ze::CoercedInputs in;
        in.insert_or_assign("edges", ze::CoercedInput::from_edges(c.edges));
        in.insert_or_assign("source", ze::CoercedInput::from_text(c.answer[1]));
        in.insert_or_assign("target", ze::CoercedInput::from_text(c.answer[2]));
        in.insert_or_assign("length", ze::CoercedInput::from_text(c.answer[3]));
        in.insert_or_assign("directed", ze::CoercedInput::from_bool(c.directed));
        // The count is compared as text, so a stored value of any size is matched digit for digit.
        EXPECT_EQ(checked_rows(run_procedure("walks_count", in)), "walks=" + c.answer[4]) << edges_text(c.edges, c.directed);
    }
}

PyValue names(std::initializer_list<const char*> ns) {
    std::vector<PyValue> items;
    for (const char* n : ns) items.push_back(ze::py_str_from(n));
    return ze::py_list_from_vec(std::move(items));
}

// Scores one output dict with the check registered under key, which must be a known procedure
// because the lookup result is used at once. If the check itself errors, the expectation fails and
// -1.0 comes back; no table expects that value, so the caller's comparison fails too, without
// ending the test.
double residual_of(const char* key, const PyValue& in, const PyValue& out) {
    const ze::PyResult r = check_residual(find_procedure_spec(key)->check, in, out);
    EXPECT_TRUE(r.ok()) << key;
    return r.ok() ? r.value().as_float() : -1.0;
}

TEST(Distances, ChecksJudgeOutputs) {
    const PyValue in = outputs_dict({{"edges", edges_value("A-B, B-C, C-D, D-E, B-F")}});
    const auto d = [](PyValue diameter, PyValue radius, PyValue center, PyValue periphery) {
        return outputs_dict({{"diameter", diameter}, {"radius", radius}, {"center", center}, {"periphery", periphery}});
    };
    // Each wrong row departs from the right answer in one respect. The check is strict about type
    // and order as well as value: 4.0 is rejected where 4 is right, and A, F, E is rejected where
    // A, E, F is right.
    const struct {
        const char* what;
        PyValue outputs;
        double residual;
    } rows[] = {
        {"right", d(i(4), i(2), names({"C"}), names({"A", "E", "F"})), 0.0},
        {"diameter as a float", d(PyValue(4.0), i(2), names({"C"}), names({"A", "E", "F"})), 1.0},
        {"radius off", d(i(4), i(3), names({"C"}), names({"A", "E", "F"})), 1.0},
        {"a wrong periphery", d(i(4), i(2), names({"C"}), names({"A", "E"})), 1.0},
        {"periphery out of order", d(i(4), i(2), names({"C"}), names({"A", "F", "E"})), 1.0},
        {"a wrong center", d(i(4), i(2), names({"B"}), names({"A", "E", "F"})), 1.0},
        {"a key missing", outputs_dict({{"diameter", i(4)}, {"radius", i(2)}, {"center", names({"C"})}}), 1.0},
    };
    for (const auto& row : rows) EXPECT_EQ(residual_of("graph_diameter", in, row.outputs), row.residual) << row.what;

    // No "directed" entry is given, so the check has to read the edges as two-way. Read one-way,
    // the triangle would allow just 1 walk of length 70 from A to B, since 70 = 3 * 23 + 1.
    const PyValue walks_in = outputs_dict({{"edges", edges_value("A-B, B-C, C-A")},
                                           {"source", ze::py_str_from("A")},
                                           {"target", ze::py_str_from("B")},
                                           {"length", i(70)}});
    // The float row cannot hold the exact count: doubles of this size are 65536 apart and the
    // right count is odd. It has to be refused even though it is the nearest double.
    const struct {
        const char* what;
        PyValue walks;
        double residual;
    } counts[] = {
        {"right", big("393530540239137101141"), 0.0},
        {"one off", big("393530540239137101142"), 1.0},
        {"a float count", PyValue(393530540239137101141.0), 1.0},
        {"a text count", ze::py_str_from("393530540239137101141"), 1.0},
    };
    for (const auto& row : counts)
        EXPECT_EQ(residual_of("walks_count", walks_in, outputs_dict({{"walks", row.walks}})), row.residual) << row.what;
    // A missing result is scored as wrong, not reported as an error of the check.
    EXPECT_EQ(residual_of("walks_count", walks_in, outputs_dict({})), 1.0);
}

// The check's Unsupported error is what the checked finish reports as a
// check error with a NaN residual.
TEST(Distances, EveryCheckFailsUnsupportedUnderAnExhaustedWorkLimit) {
    const struct {
        const char* key;
        const char* inputs;
    } rows[] = {
        {"bridges", R"({"edges": "A-B, B-C, C-A, C-D, D-E"})"},
        {"articulation_points", R"({"edges": "A-B, B-C, C-A, C-D, D-E"})"},
        {"strongly_connected", R"({"edges": "A->B, B->C, C->A, C->D"})"},
        {"topological_sort", R"({"edges": "A->C, B->C, C->D, B->D"})"},
        {"directed_cycle", R"({"edges": "A->B, B->C, C->A"})"},
        {"graph_diameter", R"({"edges": "A-B, B-C, C-D, D-E, B-F"})"},
        {"walks_count", R"({"edges": "A-B, B-C, C-A", "source": "A", "target": "B", "length": 3})"},
    };
    for (const auto& row : rows) {
        const ze::json::Result parsed = ze::json::parse(row.inputs);
        ze::CoercedInputs in;
        // Rebuilds typed inputs from the JSON: edges become an edge list, strings stay text, and
        // other values are written back as text, so a length of 3 becomes "3".
        for (const auto& [name, v] : parsed.value.as_object()) {
            if (name == "edges") in.insert_or_assign("edges", edge_list(v.as_string()));
            else if (v.is_string()) in.insert_or_assign(name, ze::CoercedInput::from_text(v.as_string()));
            else in.insert_or_assign(name, ze::CoercedInput::from_text(ze::json::write(v)));
        }
        // A normal solve comes first, to show that the check accepts these inputs when it has
        // steps to spend. The failure below can then be put down to the limit alone.
        const ze::ProcedureResult solved = run_procedure(row.key, in);
        ASSERT_EQ(solved.kind, ze::ProcedureResult::Kind::Rows) << row.key;
        EXPECT_EQ(solved.rows.residual, 0.0) << row.key;
        // The run again for its outputs, then the check with no steps left.
        std::vector<PyValue> args;
        // The run takes its arguments by position, in the order of the spec's parameters. One that
        // the inputs leave out, such as directed for walks_count, is passed as false.
        for (const Param& p : find_procedure_spec(row.key)->params) {
            const auto it = in.find(std::string(p.symbol));
            args.push_back(it != in.end() ? ze::input_to_py(it->second) : PyValue::boolean(false));
        }
        const ze::PyResult outputs = find_procedure_spec(row.key)->run(args);
        ASSERT_TRUE(outputs.ok()) << row.key;
        std::vector<std::pair<PyValue, PyValue>> pairs;
        // The check, unlike the run, takes its inputs as a dict keyed by name.
        for (const auto& [name, value] : in) pairs.emplace_back(ze::py_str_from(name), ze::input_to_py(value));
        const PyValue inputs = ze::py_dict_from_vec(std::move(pairs));
        ze::WorkBudget& budget = ze::work_budget();
        // A full copy is kept because budget is a reference to the shared counter. Setting the
        // limit to the steps already taken leaves none for the check.
        const ze::WorkBudget saved = budget;
        budget.limit = budget.steps;
        const ze::PyResult r = check_residual(find_procedure_spec(row.key)->check, inputs, outputs.value());
        // Restored before the assertions, since a failing ASSERT leaves the test at once and would
        // hand the exhausted limit to whatever runs next.
        budget = saved;
        ASSERT_FALSE(r.ok()) << row.key;
        EXPECT_EQ(error_text(r.error()), "Unsupported: work limit") << row.key;
    }
}

}  // namespace
}  // namespace dm
