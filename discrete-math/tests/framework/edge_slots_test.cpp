// The edge list and the vertex places of a documented graph question take
// only what the documented questions write there: each edge written with the
// documented mark ("A-B" in an undirected question, "1->2" in a directed
// one), each vertex name letters and digits of one script and "_".
//
//   Reproducers  questions that were answered with an edge, a vertex or a
//                direction the question does not state ("..., many thanks"
//                read as the edge many-thanks, "Y-E:2" as the vertex "E:2",
//                arrows in an undirected question as undirected edges), or
//                withheld although written as documented ("starting at
//                carol"), each with what it gets now.
//   Generator    every documented graph question (and each check of it that
//                writes the same tokens), with generated edge lists whose
//                vertices are numbers, letters, words, mixed names and names
//                of other scripts, the vertex places filled from them: each
//                is read as written. The same questions with every shape of
//                words after the list (after a comma, on a new line, in the
//                middle of the sentence): none is answered with an edge it
//                does not write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "account_check.h"
#include "slot_questions.h"
#include "ask/ask.h"
#include "ask/forms.h"
#include "ask/index.h"
#include "ask/tokens.h"
#include "fixture_cases.h"
#include "framework/lib.h"

namespace {

using ze::json::Value;
using dm::member_text;
using dm::Replacement;
using dm::rewritten;

// ---------------------------------------------------------------------------
// Reproducers

struct Row {
    const char* question;
    const char* capability;
    const char* inputs;   // the inputs read, as JSON
    const char* outcome;
    const char* message;  // a piece of the message ("" for any)
};

TEST(EdgeSlots, Reproducers) {
    const Row rows[] = {
        // Words after the list, two of them with a blank between, are no
        // edge. Before: SOLVED with the edge many-thanks, ignoring-direction, ...
        {"Find the bridges of the graph with edges x4-x3, x3-x2, x4-x2, x2-x1, x3-x1, x1-x4, many thanks.", "bridges",
         "{}", "NEEDS_INPUT", "edges: 'many thanks' is not an edge"},
        {"Find a topological sort of the directed graph with edges s2->s1, ignoring direction.", "topological_sort",
         "{}", "NEEDS_INPUT", "edges: 'ignoring direction' is not an edge"},
        {"Find a largest clique in the graph with edges 1-2, 2-3, 3-1, 3-4, 10 Punkte.", "clique_number", "{}",
         "NEEDS_INPUT", "'10 Punkte' is not an edge"},
        {"Find the bridges of the graph with edges 1-2, 2-3, 3-1, 3-4, part b.", "bridges", "{}", "NEEDS_INPUT",
         "'part b' is not an edge"},
        {"Find the bridges of the graph with edges 1-2, 2-3, 3-1, 3-4\nthanks everyone", "bridges", "{}",
         "NEEDS_INPUT", "'thanks everyone' is not an edge"},
        {"How many cut vertices does the graph with edges 1-2, 2-3, 3-4, I think, have?", "articulation_points", "{}",
         "NEEDS_INPUT", "'I think' is not an edge"},
        {"How many colours are needed to colour the graph with edges 1-2, 2-3, 3-4, 4-5, 5-1, mod 7?",
         "chromatic_number", "{}", "NEEDS_INPUT", "'mod 7' is not an edge"},
        {"What is the clique number of the graph with edges A-B, B-C, C-A, complement graph.", "clique_number", "{}",
         "NEEDS_INPUT", ""},
        // Edges written as pairs with a blank, which the form's field reads,
        // are no edges of a question.
        {"What is the girth of the graph with edges 2 3, 1 3?", "girth", "{}", "NEEDS_INPUT",
         "edges: '2 3' is not an edge"},
        // A weight written onto an edge is no part of a vertex name. Before:
        // the vertices "E:2", "G/7", "F=6".
        {"What is the chromatic number of the graph with edges Y-E:2, L-B:3?", "chromatic_number", "{}",
         "NEEDS_INPUT", "edges: cannot read the name 'E:2': a name does not hold ':' (colon)"},
        {"What is the chromatic number of the graph with edges Q-G/7, V-F=6?", "chromatic_number", "{}",
         "NEEDS_INPUT", "cannot read the name 'G/7': a name does not hold '/' (solidus)"},
        {"What is the chromatic number of the graph with edges Q-G, V-F=6?", "chromatic_number", "{}", "NEEDS_INPUT",
         "cannot read the name 'F=6': a name does not hold '=' (equals sign)"},
        // A name the field reads, which the slot does not take: the form
        // opens with the list as typed (the lists issue, rule G).
        {"Find the bridges of the graph with edges a_1-a_2, a_2-b.c.", "bridges", R"({"edges":"a_1-a_2, a_2-b.c"})",
         "NEEDS_INPUT", "the vertex 'b.c' holds '.'"},
        {"How many colours are needed to colour the graph with edges 3'-2', 1'-3', 1'-2'?", "chromatic_number",
         R"({"edges":"3'-2', 1'-3', 1'-2'"})", "NEEDS_INPUT", "the vertex '3'' holds '''"},
        // One list names its vertices alike: numbers, letters (alone or with
        // digits) or words. Before: SOLVED with the edges well-known,
        // non-planar and must-know.
        // The field refuses them as words after the edges, and the reader
        // withholds with its message.
        {"Find a Hamiltonian cycle in the graph with edges M-A, B-M, A-J, M-J, well-known.", "hamiltonian_cycle",
         "{}", "NEEDS_INPUT", "edges: 'well-known' is not an edge: an edge list holds only edges"},
        {"Find the articulation points of the graph with edges K-Q, non-planar.", "articulation_points", "{}",
         "NEEDS_INPUT", "edges: 'non-planar' is not an edge"},
        {"Find the length of the shortest cycle in the graph with edges 2-1, 3-2, must-know.", "girth", "{}",
         "NEEDS_INPUT", "edges: 'must-know' is not an edge"},
        {"Count the triangles in the graph with edges A-x1, x1-B, B-A.", "graph_triangles",
         R"({"edges":[["A","x1"],["x1","B"],["B","A"]]})", "SOLVED", ""},
        // A look-alike letter of another alphabet makes no other name.
        {"Find the bridges of the graph with edges \u0391lice-bob, bob-carol.", "bridges", "{}", "NEEDS_INPUT",
         "beside letters of another script"},
        // An edge is written with the mark its documented question uses.
        // Before: has_cycle true, read as undirected edges.
        {"Does the graph with edges Z->Q, N->Z, N->Q contain a cycle?", "cycle_rank", "{}", "NEEDS_INPUT",
         "edges: 'Z->Q' is written with an arrow, where this question reads undirected edges written 'A-B'"},
        {"Give the depth-first search order from A in the graph with edges A->B, A->C, B->D.", "dfs_order",
         R"({"source":"A"})", "NEEDS_INPUT", "'A->B' is written with an arrow"},
        {"Find a topological sort of the directed graph with edges 2-4, 2-3, 2-1, 1-4.", "topological_sort", "{}",
         "NEEDS_INPUT", "edges: '2-4' is written with a dash, where this question reads directed edges written 'A->B'"},
        {"Run DFS starting at 1 on the directed graph with edges 1-2, 2-3, 1-3.", "dfs_order",
         R"({"directed":true,"source":"1"})", "NEEDS_INPUT", "'1-2' is written with a dash"},
        // The field's refusal in a directed question advises directed edges.
        // Before: "write '1-2'", the one edge from 1 to 2 there.
        {"Run BFS starting at 1 on the directed graph with edges 1<->2, 2->3.", "bfs_order",
         R"({"directed":true,"source":"1"})", "NEEDS_INPUT", "cannot read the edge '1<->2'; write '1->2, 2->1'"},
        // A vertex's place takes any vertex name the edges take. Before:
        // withheld, "could not tell what 'carol' means".
        {"Run DFS starting at carol on the directed graph with edges walter->heidi, carol->walter, bob->carol.",
         "dfs_order",
         R"({"directed":true,"edges":[["walter","heidi"],["carol","walter"],["bob","carol"]],"source":"carol"})",
         "SOLVED", ""},
        {"Run BFS starting at x2 on the directed graph with edges x1->x2, x2->x3, x3->x1.", "bfs_order",
         R"({"directed":true,"edges":[["x1","x2"],["x2","x3"],["x3","x1"]],"source":"x2"})", "SOLVED", ""},
        {"How many walks of length 2 from alice to carol are there in the directed graph with edges alice->bob, "
         "bob->carol, alice->carol?",
         "walks_count",
         R"({"directed":true,"edges":[["alice","bob"],["bob","carol"],["alice","carol"]],"length":2,)"
         R"("source":"alice","target":"carol"})",
         "SOLVED", ""},
        // ... and refuses what no vertex name holds.
        {"Give the depth-first search order from A/2 in the graph with edges A-B, B-C.", "dfs_order",
         R"({"edges":[["A","B"],["B","C"]]})", "NEEDS_INPUT", "source: the vertex 'A/2' holds '/'"},
        {"Run BFS starting at 1,000 on the directed graph with edges 1->3, 1->2.", "bfs_order",
         R"({"directed":true,"edges":[["1","3"],["1","2"]]})", "NEEDS_INPUT", "source: the vertex '1,000' holds ','"},
        // A ";" between edges is named, not taken for the end of a sentence.
        // Before: "the sentence '1-7; 7-3?' may change the question".
        {"What is the chromatic number of the graph with edges 6-3; 1-7; 7-3?", "chromatic_number", "{}",
         "NEEDS_INPUT", "edges: the edges '6-3' and '1-7' are separated by ';', where this question separates edges by ','"},
        // Commas between edges glued to the numbers are no digit groups.
        // Before: "cannot read the edge '915-699957-699375-915'".
        {"What is the chromatic number of the graph with edges 915-699,957-699,375-915?", "chromatic_number",
         R"({"edges":[["915","699"],["957","699"],["375","915"]]})", "SOLVED", ""},
    };
    const ze::Model& model = dm::get_model();
    // Every row is read by its documented question.
    for (const Row& r : rows) dm::expect_reply(model, {r.question, r.capability, r.inputs, r.outcome, "form", r.message});
}

// ---------------------------------------------------------------------------
// Generator

// Vertex names of every shape an edge slot takes.
const std::vector<std::vector<std::string>>& name_shapes() {
    static const std::vector<std::vector<std::string>> shapes{
        {"1", "2", "3", "4", "5", "6", "7", "12", "40", "315"},                           // numbers
        {"A", "B", "C", "D", "E", "F", "Q", "Z", "x", "v"},                               // letters
        {"alice", "bob", "carol", "dave", "Cairo", "Oslo", "Paris", "Lima", "Kyiv"},       // words
        {"x1", "x2", "x3", "P1", "P2", "s4", "v10", "a_1", "a_2", "u_3"},                  // letters and digits
        {"\u0410\u043b\u0438\u0441\u0430", "\u0411\u043e\u0440\u0438\u0441", "\u03a9\u03c9",  // other scripts
         "\u03b1\u03b2", "\u6771\u4eac", "\u5317\u4eac", "\u00e9t\u00e9", "M\u00fcnchen"},
    };
    return shapes;
}

// An edge list over names of one shape (letters may go with letters and
// digits, as "A-x1": one list names its vertices alike), with its text.
struct EdgeList {
    std::string text;
    Value edges = Value::array();
    std::vector<std::string> vertices;
};

EdgeList edge_list(dm::SlotDraws& d, bool arrows) {
    const auto& shapes = name_shapes();
    const size_t shape = d.below(shapes.size());
    std::vector<std::string> pool = shapes[shape];
    if ((shape == 1 || shape == 3) && d.below(3) == 0) {
        const std::vector<std::string>& other = shapes[shape == 1 ? 3 : 1];
        pool.insert(pool.end(), other.begin(), other.end());
    }
    std::sort(pool.begin(), pool.end());
    pool.erase(std::unique(pool.begin(), pool.end()), pool.end());
    EdgeList out;
    std::set<std::pair<std::string, std::string>> seen;
    const size_t count = 1 + d.below(6);
    for (size_t k = 0; k < count; ++k) {
        const std::string& u = d.pick(pool);
        const std::string& v = d.pick(pool);
        if (u == v || seen.contains({u, v}) || seen.contains({v, u})) continue;
        seen.insert({u, v});
        out.text += (out.text.empty() ? "" : ", ") + u + (arrows ? "->" : "-") + v;
        Value edge = Value::array();
        edge.as_array().push_back(Value::string(u));
        edge.as_array().push_back(Value::string(v));
        out.edges.as_array().push_back(std::move(edge));
        for (const std::string* name : {&u, &v})
            if (std::find(out.vertices.begin(), out.vertices.end(), *name) == out.vertices.end())
                out.vertices.push_back(*name);
    }
    if (out.text.empty()) return edge_list(d, arrows);
    return out;
}

// A documented graph question (or a check that writes the same tokens) and
// where its edges and vertices stand.
struct GraphBase {
    const ze::DocumentedForm* form = nullptr;
    std::string question;
    const Value* inputs = nullptr;
    const ze::FormInput* edges = nullptr;
    std::vector<const ze::FormInput*> vertex_places;
};

std::vector<GraphBase> graph_bases(const ze::Model& model) {
    const std::shared_ptr<const ze::ReadingIndex> index = ze::reading_index(model);
    std::vector<GraphBase> out;
    for (size_t i = 0; i < model.forms.size(); ++i) {
        const ze::DocumentedForm& f = index->documented_forms[i];
        if (f.key.empty()) continue;
        GraphBase base;
        base.form = &f;
        for (const ze::FormInput& in : f.inputs) {
            if (!in.value.slot) continue;
            if (in.value.slot->kind.type == ze::SlotType::EdgeSpanSlot) base.edges = &in;
            if (in.value.slot->kind.type == ze::SlotType::WordSlot && in.value.slot->kind.vertex)
                base.vertex_places.push_back(&in);
        }
        if (base.edges == nullptr) continue;
        const Value& entry = model.forms[i];
        base.question = entry.find("q")->as_string();
        base.inputs = entry.find("inputs");
        out.push_back(base);
        if (const Value* checks = entry.find("checks"); checks != nullptr && checks->is_array())
            for (const Value& c : checks->as_array()) {
                const std::vector<ze::QuestionToken> t = ze::tokenize_question(c.find("q")->as_string());
                const auto [from, to] = ze::trim_question(t);
                if (to - from != f.tokens.size()) continue;
                GraphBase check = base;
                check.question = c.find("q")->as_string();
                check.inputs = c.find("inputs");
                out.push_back(check);
            }
    }
    return out;
}

// The base question with a generated edge list, its vertex places filled
// from it; `tail` is written right after the list.
struct Generated {
    std::string question;
    Value inputs;
    EdgeList list;
};

Generated generate(dm::SlotDraws& d, const GraphBase& base, const std::string& tail) {
    const std::vector<ze::QuestionToken> all = ze::tokenize_question(base.question);
    const size_t start = ze::trim_question(all).first;
    const ze::ValueSlot& slot = *base.edges->value.slot;
    Generated g;
    g.list = edge_list(d, slot.kind.arrows);
    g.inputs = *base.inputs;
    const auto set = [&](const std::string& name, Value v) {
        for (ze::json::Member& m : g.inputs.as_object())
            if (m.first == name) m.second = std::move(v);
    };
    std::vector<Replacement> edits{{start + slot.position, slot.length, g.list.text + tail}};
    set(base.edges->name, g.list.edges);
    for (const ze::FormInput* place : base.vertex_places) {
        const std::string& name = d.pick(g.list.vertices);
        edits.push_back({start + place->value.slot->position, 1, name});
        set(place->name, Value::string(name));
    }
    g.question = rewritten(all, edits);
    return g;
}

TEST(EdgeSlots, GeneratedEdgeListsAndVertexNamesAreReadAsWritten) {
    const ze::Model& model = dm::get_model();
    const std::vector<GraphBase> bases = graph_bases(model);
    ASSERT_GE(bases.size(), 40u);
    dm::SlotDraws d{{20261217}};
    size_t made = 0, solved = 0, directed = 0, places = 0;
    for (const GraphBase& base : bases) {
        for (int n = 0; n < 12; ++n) {
            const Generated g = generate(d, base, "");
            ++made;
            directed += base.edges->value.slot->kind.arrows ? 1 : 0;
            places += base.vertex_places.size();
            const Value out = ze::ask(model, g.question);
            const std::string text = g.question + " -> " + ze::json::write(out);
            EXPECT_EQ(member_text(out, "reading"), "form") << text;
            EXPECT_EQ(member_text(out, "capability"), base.form->key) << text;
            // The solver may refuse a graph (too many vertices for the
            // chromatic number, a Pruefer code of names): it was still read.
            const std::string outcome = member_text(out, "outcome");
            EXPECT_TRUE(outcome == "SOLVED" || outcome == "INVALID_INPUT") << text;
            solved += outcome == "SOLVED" ? 1 : 0;
            EXPECT_EQ(dm::account_fault(g.question, out), "") << text;
            EXPECT_EQ(member_text(out, "inputs"), ze::json::write(g.inputs)) << text;
        }
    }
    std::printf("  %zu questions (%zu directed, %zu vertex places), %zu solved\n", made, directed, places, solved);
    EXPECT_GT(directed, 50u);
    EXPECT_GT(places, 100u);
    EXPECT_GT(solved, made / 2);
}

// Words after an edge list, of every shape: one to three words of any
// script, numbers and marks, after a comma, on a new line or in the middle of
// the sentence before the rest of the question.
std::vector<std::string> tail_words() {
    return {"thanks",   "many",        "everyone",   "ignoring", "direction", "part",    "b",
            "I",        "think",       "mod",        "7",        "10",        "Punkte",  "points",
            "a",        "triangle",    "once",       "again",    "Mr",        "Smith",   "complement",
            "graph",    "the",         "and",        "x",        "2.5",       "1e3",     "-3",
            "\u0441\u043f\u0430\u0441\u0438\u0431\u043e", "\u8c22\u8c22", "\u8001\u5e08", "danke",   "gracias",
            "te\u015fekk\u00fcrler", "\u0634\u0643\u0631\u0627", "\u00a1gracias!", ":)", "?", "!", "(2)",
            "x4",       "P1",          "a_1",        "\u03a9",   "\u6771\u4eac", "ok.",    "&",        "#5"};
}

TEST(EdgeSlots, NoWordsAfterTheListAreReadAsAnEdge) {
    const ze::Model& model = dm::get_model();
    const std::vector<GraphBase> bases = graph_bases(model);
    const std::vector<std::string> words = tail_words();
    dm::SlotDraws d{{20261218}};
    // "after a comma", "on a new line", "after a comma, then a comma":
    // the last one stands in the middle of the sentence where the question
    // goes on after the list.
    const std::vector<std::pair<std::string, std::string>> frames{{", ", ""}, {"\n", ""}, {", ", ","},
                                                                  {",\n", ""}, {"; ", ""}};
    // The questions are drawn in one order from the seed, then asked on
    // every core; each question keeps the edge list and the edge input's
    // name that it was written with.
    std::vector<std::string> questions;
    std::vector<std::pair<std::string, std::string>> written;  // input name, edges as JSON
    for (const GraphBase& base : bases) {
        for (const auto& [before, after] : frames) {
            for (size_t count = 1; count <= 3; ++count) {
                for (int n = 0; n < 6; ++n) {
                    std::string tail;
                    for (size_t w = 0; w < count; ++w) tail += (w == 0 ? "" : " ") + d.pick(words);
                    const Generated g = generate(d, base, before + tail + after);
                    questions.push_back(g.question);
                    written.emplace_back(base.edges->name, ze::json::write(g.list.edges));
                }
            }
        }
    }
    std::vector<std::string> indices;
    for (size_t i = 0; i < questions.size(); ++i) indices.push_back(std::to_string(i));
    size_t solved = 0;
    const std::vector<std::string> faults =
        dm::faults_over(indices, &solved, [&](const std::string& index, std::vector<std::string>& found, size_t& count) {
            const size_t i = std::stoul(index);
            const Value out = ze::ask(model, questions[i]);
            if (member_text(out, "outcome") != "SOLVED") return;
            ++count;
            // Answered only where the words were taken out around the
            // question: with the edges written, no other.
            const Value* inputs = out.find("inputs");
            const Value* edges = inputs == nullptr ? nullptr : inputs->find(written[i].first);
            const std::string got = edges == nullptr ? "(no edges)" : ze::json::write(*edges);
            if (got != written[i].second)
                found.push_back(questions[i] + " -> " + ze::json::write(out) + "\n    wrote " + written[i].second);
        });
    std::printf("  %zu questions with words after the edges, %zu answered\n", questions.size(), solved);
    EXPECT_GT(questions.size(), 2000u);
    for (size_t i = 0; i < faults.size() && i < 20; ++i) ADD_FAILURE() << faults[i];
    EXPECT_EQ(faults.size(), 0u);
}

}  // namespace
