// The graph-structure capabilities against the stored answers of
// fixtures/make_structure_fixtures.py (networkx, sympy, and brute force for
// the tie rules), the graphs drawn again here from the same seed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "procedures/graph_structure/prufer.h"
#include "structure_test_support.h"

namespace dm {
namespace {

// Splits on runs of whitespace, so repeated or trailing blanks yield no empty words. A blank line
// yields an empty vector, and expected_rows reads w[0] at once, so each stored answer must hold at
// least one word.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Turns a joined list of names into JSON array text: 1,01 becomes ["1","01"], which keeps names
// apart that are equal as numbers. Empty text gives [].
std::string quoted_list(const std::string& comma_separated, char sep = ',') {
    std::string s = "[";
    std::istringstream in(comma_separated);
    bool first = true;
    // The flag is cleared in the loop's step, after the append, so the first name goes in without
    // a comma and each later one gets it in front.
    for (std::string name; std::getline(in, name, sep); first = false) s += (first ? "" : ",") + json_name(name);
    return s + "]";
}

// What checked_rows shows for a case, from the stored answer line.
std::string expected_rows(std::string_view key, const std::string& line) {
    // The first word is the number or flag, and any names follow from the second word on. The
    // branches index w without testing its length, so the stored line must have the shape its key
    // expects.
    const std::vector<std::string> w = words(line);
    if (key == "spanning_tree_count") return "spanning_trees=" + w[0];
    if (key == "graph_triangles") return "triangles=" + w[0];
    if (key == "bipartite") return std::string("is_bipartite=") + (w[0] == "1" ? "true" : "false");
    // A graph without a cycle is stored as None and is expected as a bare null, not as a quoted
    // name.
    if (key == "girth") return "girth=" + (w[0] == "None" ? std::string("null") : w[0]);
    if (key == "clique_number") return "clique_number=" + w[0] + " clique=" + quoted_list(w[1]);
    if (key == "independence_number")
        return "independence_number=" + w[0] + " independent_set=" + quoted_list(w[1]);
    if (key == "chromatic_number") {
        std::string c;
        for (std::size_t k = 1; k < w.size(); ++k) {
            // Splitting at the last colon takes the colour from the end of the word and leaves the
            // rest as the name: 01:2 becomes "01":2.
            const std::size_t colon = w[k].rfind(':');
            c += (c.empty() ? "{" : ",") + json_name(w[k].substr(0, colon)) + ":" + w[k].substr(colon + 1);
        }
        // The opening brace comes with the first pair, so the text balances only when at least one
        // vertex is stored. The line "2 a:0 b:1" gives chromatic_number=2 colouring={"a":0,"b":1}.
        return "chromatic_number=" + w[0] + " colouring=" + c + "}";
    }
    if (key == "hamiltonian_cycle") {
        // With no cycle the line carries no names to list, so this returns before the loop that
        // would open the bracket.
        if (w[0] == "0") return "exists=false cycle=null";
        std::string c;
        for (std::size_t k = 1; k < w.size(); ++k) c += (c.empty() ? "[" : ",") + json_name(w[k]);
        return "exists=true cycle=" + c + "]";
    }
    // A key without a branch above gets text that is no name=value row, so adding it to the test's
    // table alone makes the comparison fail.
    return "?";
}

// Compares whole row texts, so a different clique, colouring or cycle of the right size still
// fails: the choice among equal answers is part of what is tested.
TEST(GraphStructureFixtures, RandomGraphsAgree) {
    const struct {
        const char* key;
        // This bound goes into the modulus that draws the vertex count, so it must equal the one
        // the fixture was made with. Another value changes the graphs and leaves the stored
        // answers describing different ones.
        uint64_t max_n;
    } keys[] = {{"spanning_tree_count", 24}, {"clique_number", 16}, {"independence_number", 16},
                {"chromatic_number", 8},     {"hamiltonian_cycle", 9}, {"bipartite", 40},
                {"girth", 40},               {"graph_triangles", 40}};
    for (const auto& k : keys) {
        // structure_answers fills the seed by reference from the file's header, so the call has to
        // come before the generator is built from it.
        uint64_t seed = 0;
        const std::vector<std::string> answers = structure_answers(k.key, seed);
        // One generator serves all lines of a key. Graphs use varying numbers of draws, so
        // skipping or reordering one would shift every graph after it.
        SplitMix64 rng{seed};
        for (const std::string& line : answers) {
            const StructureEdges edges = draw_structure_graph(rng, k.max_n);
            EXPECT_EQ(checked_rows(structure_hook(k.key, edges)), expected_rows(k.key, line))
                << k.key << ": " << edges_text(edges, false);
        }
    }
}

// The order and number of draws here are the contract with the script: count, base, code, one draw
// per name, one per edge, then the shuffle. Moving any of them pairs the later lines with other
// trees.
TEST(GraphStructureFixtures, RandomTreesEncodeAsNetworkxDoes) {
    uint64_t seed = 0;
    const std::vector<std::string> answers = structure_answers("prufer_encode", seed);
    SplitMix64 rng{seed};
    for (const std::string& line : answers) {
        // The script's draw_tree(): the tree of a drawn code on 0..n-1 (its
        // edges as the decoder lists them, which for a right decoder are the
        // tree networkx builds), renumbered from the base, some vertices named
        // with a leading zero, shuffled and turned round at random.
        const uint64_t n = 2 + rng.next() % 39;
        const int64_t base = static_cast<int64_t>(rng.next() % 2);
        std::vector<int64_t> seq;
        // A tree on n vertices has a code of n - 2 entries: n = 5 draws three, and n = 2 draws
        // none.
        for (uint64_t k = 0; k + 2 < n; ++k) seq.push_back(static_cast<int64_t>(rng.next() % n));
        // Decoding from base 0 makes the endpoints direct indices into names; the drawn base
        // enters only through the labels.
        const auto tree = prufer::decode(seq, static_cast<int64_t>(n), 0);
        ASSERT_TRUE(tree.ok());
        std::vector<std::string> names;
        for (uint64_t v = 0; v < n; ++v) {
            const std::string label = std::to_string(static_cast<int64_t>(v) + base);
            // The draw is made for every vertex, whether or not it gets the zero. Names stay
            // distinct because their numbers differ, even where vertex 0 is written 00.
            names.push_back(rng.next() % 6 == 0 ? "0" + label : label);
        }
        StructureEdges edges;
        for (const auto& [u, v] : tree.value()) {
            const std::string& a = names[static_cast<std::size_t>(u)];
            const std::string& b = names[static_cast<std::size_t>(v)];
            if (rng.next() % 2 == 0) edges.push_back({a, b, std::nullopt});
            else edges.push_back({b, a, std::nullopt});
        }
        // Shuffles from the back: with four edges k takes 3, 2, 1, each swapped with a drawn place
        // from 0 to k. A single edge makes no draw.
        for (std::size_t k = edges.size(); k-- > 1;) std::swap(edges[k], edges[rng.next() % (k + 1)]);
        // A lone dash stands for the empty code, which a tree of two vertices has.
        const std::string expected = line == "-" ? "[]" : "[" + line + "]";
        EXPECT_EQ(checked_rows(structure_hook("prufer_encode", edges)),
                  "sequence=" + expected + " vertices=" + std::to_string(n))
            << edges_text(edges, false);
    }
}

TEST(GraphStructureFixtures, RandomCodesDecodeAsNetworkxDoes) {
    uint64_t seed = 0;
    const std::vector<std::string> answers = structure_answers("prufer_decode", seed);
    SplitMix64 rng{seed};
    for (const std::string& line : answers) {
        // The length is drawn first because it fixes the label range: a code of length 3 belongs
        // to a tree on the vertices 1 to 5.
        const uint64_t length = 1 + rng.next() % 40;
        std::vector<double> seq;
        for (uint64_t k = 0; k < length; ++k) seq.push_back(static_cast<double>(1 + rng.next() % (length + 2)));
        ze::CoercedInputs in;
        in.insert_or_assign("sequence", ze::CoercedInput::from_vector(seq));
        std::string edges;
        std::istringstream pieces(line);
        for (std::string e; std::getline(pieces, e, ',');) {
            // Labels start at 1, so the first dash is the separator and never a minus sign. The
            // piece 1-3 becomes [1,3], and the outer bracket is closed in the expectation below.
            const std::size_t dash = e.find('-');
            edges += (edges.empty() ? "[[" : ",[") + e.substr(0, dash) + "," + e.substr(dash + 1) + "]";
        }
        EXPECT_EQ(checked_rows(run_procedure("prufer_decode", in)),
                  "edges=" + edges + "] vertices=" + std::to_string(length + 2))
            << line;
    }
}

}  // namespace
}  // namespace dm
