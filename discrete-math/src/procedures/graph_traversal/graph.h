// The shared graph functions of the graph capabilities: the edge-list
// reader, the one vertex order, the component search, the deletion counts,
// breadth-first search and the union-find of the checks.
//
// A graph comes from a request as a list of edges, each a tuple (u, v) or
// (u, v, weight) of vertex names. The reader trims the names and refuses,
// in this order, a weight anywhere, then edge by edge a self-loop or an edge
// given twice, then an empty list, then more than 400 vertices:
//
//     [("A", "B"), ("B", "C"), ("C", "A")]     A: {B, C}  B: {A, C}  C: {B, A}
//     [("A", "B"), ("B", "A")]                 the edge B-A is given twice
//     [("A", "B", 2.5), ("C", "C")]            this capability takes an unweighted graph: ...
//
// The vertex order puts names that are whole numbers in ASCII digits (an
// optional "-" and then 0-9 only) first, by value, and every other name
// after them by its characters' code points:
//
//     2, 10, -3, a, B              ->  -3, 2, 10, B, a
//     1, 01, 001, 0, -0            ->  -0, 0, 001, 01, 1
//
// Two spellings of one number (01 and 1) tie on value; they then go by
// their text, so the order is total and a run and its check, which meet the
// names in different orders, sort them alike. Only the depth-first search
// keeps the looser order of its hand-written search, where such ties stay
// in the order they came in (Ties::Stable).
//
// The procedures work on Graph, the reader's result as machine data; the
// runtime forms (an Adjacency dict {name: {neighbour: weight}} and the
// functions on it) serve the procedures that compute on runtime values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "helpers/text_index.h"
#include "runtime/py.h"

namespace dm::graph {

// The reader's vertex limit.
inline constexpr std::size_t kMaxVertices = 400;

using dm::TextIndex;

struct Graph {
    std::vector<ze::PyValue> names;                   // strs, in order of first appearance
    std::vector<std::vector<uint32_t>> neighbours;    // in the order their edges were read
    std::vector<std::vector<double>> weights;         // parallel to neighbours
    TextIndex index;                                  // name text -> vertex
    bool directed = false;
    std::size_t edge_count = 0;  // edges read (an undirected edge once); 0 when made from a dict

    std::size_t size() const { return names.size(); }
    std::string_view name(uint32_t v) const { return names[v].str_view(); }
    std::optional<uint32_t> find(std::string_view name) const;
};

// ---- Reading ----------------------------------------------------------------

// The graph of an edge list, or the reader's Value error. An entry without a
// length or with fewer than two items fails with the runtime's own error.
ze::PyResultOf<Graph> read_edges(const ze::PyValue& edges, bool directed, bool weighted);

// The same as an Adjacency: a new dict {name: {neighbour: weight}}.
ze::PyResult read_graph(const ze::PyValue& edges, const ze::PyValue& directed, const ze::PyValue& weighted);
ze::PyValue to_adjacency(const Graph& g);

// A Graph of any dict {name: neighbours}, the neighbours being a dict (its
// keys) or any iterable of names. A neighbour that is not a key of the dict
// fails with the Key error of the lookup.
ze::PyResultOf<Graph> graph_of_adjacency(const ze::PyValue& adjacency);

// The name text of a vertex given as a runtime value (its str()), without
// surrounding white space.
ze::PyResult trimmed_name(const ze::PyValue& value);

// ---- The vertex order -------------------------------------------------------

enum class Ties : uint8_t {
    ByName,  // equal values go by their text: a total order
    Stable,  // equal values tie, and a stable sort keeps them as they came
};

// The rank of each text in the vertex order: a < b in that order exactly
// when rank[a] < rank[b]. Equal texts share a rank, and so, with
// Ties::Stable, do two spellings of one number.
std::vector<uint32_t> vertex_ranks(std::span<const std::string_view> texts, Ties ties);
std::vector<uint32_t> vertex_ranks(const Graph& g, Ties ties);

// Orders vertices by rank, keeping the given order among equal ranks.
void sort_by_rank(std::vector<uint32_t>& vertices, const std::vector<uint32_t>& rank);
// The same sort, charging one step of the thread's work budget per
// comparison, as the runtime's sort of the vertex keys does; fails with
// "work limit" once the budget is spent.
ze::PyStatus sort_by_rank_charged(std::vector<uint32_t>& vertices, const std::vector<uint32_t>& rank);

// The runtime key of a name, compared as a tuple: (0, value, name) for a
// whole number, (1, 0, name) for any other name. Any value is keyed by its
// str(). A number of more than 4300 digits fails as int() fails on it.
ze::PyResult vertex_key(const ze::PyValue& name);
// The key as a function value, for sorts with a key function.
ze::PyValue vertex_key_function();
// A new list of the items (a dict's keys, or the items of any iterable) in
// the vertex order; equal items keep their order.
ze::PyResult sorted_vertices(const ze::PyValue& items);

// ---- Searches ---------------------------------------------------------------

// The connected components of an undirected graph, each in the vertex order,
// the components in the order of their smallest vertex.
std::vector<std::vector<uint32_t>> components(const Graph& g, const std::vector<uint32_t>& rank);
std::size_t component_count(const Graph& g);
// The number of components once the vertex, or the undirected edge (a, b),
// is deleted; the graph itself is not changed.
std::size_t component_count_without(const Graph& g, std::optional<uint32_t> vertex,
                                    std::optional<std::pair<uint32_t, uint32_t>> edge);

// Breadth-first search from `source`, neighbours taken in rank order:
// the vertices in visiting order and each one's distance in edges (-1 for a
// vertex not reached). Each distance beyond the source is one addition, one
// step of the work budget.
struct BreadthFirst {
    std::vector<uint32_t> order;
    std::vector<int64_t> distance;
};
ze::PyResultOf<BreadthFirst> breadth_first(const Graph& g, uint32_t source, const std::vector<uint32_t>& rank);

// The runtime forms, on an Adjacency or any dict {name: neighbours}:
//     graph_components(graph)                  [[A, B, E], [C, D]]
//     components_without(graph, v, {a, b})     the component count without
//                                              the vertex v (None: none) or
//                                              the edge {a, b} (None: none)
//     bfs_from(graph, source)                  ([A, B, D, C], {A: 0, B: 1, D: 1, C: 2})
// A source that is not a vertex fails with the Key error of the lookup.
ze::PyResult graph_components(const ze::PyValue& graph);
ze::PyResult components_without(const ze::PyValue& graph, const ze::PyValue& vertex, const ze::PyValue& edge);
ze::PyResult bfs_from(const ze::PyValue& graph, const ze::PyValue& source);

// ---- The checks' view of the raw edge list --------------------------------

// The str() texts of the first two entries of every edge, as given (not
// trimmed): the checks count and join vertices from these, not from the
// reader's graph.
ze::PyResultOf<std::vector<std::pair<std::string, std::string>>> edge_end_texts(const ze::PyValue& edges);

// The same texts as views: into the strs themselves where the entries hold
// strs (kept alive here), else into the str() texts kept here.
struct EdgeEndViews {
    std::vector<std::pair<std::string_view, std::string_view>> ends;
    ze::PyValue list;                  // the edge list, or a list of its entries:
                                       // keeps the strs the views look into
    std::deque<std::string> texts;     // the str() of items that are no strs
};
ze::PyResultOf<EdgeEndViews> edge_end_views(const ze::PyValue& edges);

// A union-find over texts, a text becoming its own root when first looked
// up (the parent dict's setdefault). find_root finds the root and then links
// every text on the way straight to it; find_root_halving links each visited
// text to its grandparent on the way. Either way each set keeps its root, so
// the roots, and all that is decided from them, are those of following
// every link. Neither counts a work step: they only look up and compare.
class TextForest {
public:
    uint32_t add(std::string_view text);  // the text's id, added as its own root when new
    uint32_t find_root(uint32_t x) const;
    uint32_t find_root_halving(uint32_t x);
    void set_parent(uint32_t x, uint32_t parent) { parent_[x] = parent; }
    std::size_t size() const { return ids_.size(); }
    std::string_view text(uint32_t x) const { return ids_.items()[x].first; }

private:
    mutable std::vector<uint32_t> parent_;  // find_root shortens paths; no root changes
    TextIndex ids_;                         // the texts in order of first lookup
};

// ---- Small shared pieces of the procedures ----------------------------------

// The message of a start vertex that the graph does not have.
// "Z is not a vertex of the graph"; for an empty (trimmed) name, the input
// named instead: "source is empty".
std::string not_a_vertex_message(std::string_view input, std::string_view name);
// The same, saying how the edges write the vertex meant when one vertex of
// `g` writes the same number ("\u22122" for "-2") or looks alike (issue
// 107): "-2 is not a vertex of the graph: the edges write this number as
// '\u22122'; write it so".
std::string not_a_vertex_message(std::string_view input, std::string_view name, const Graph& g);
// A runtime list of the names of the given vertices.
ze::PyValue name_list(const Graph& g, std::span<const uint32_t> vertices);
// inputs.get(key): the value, or None when the dict has no such key.
ze::PyValue get_or_none(const ze::PyValue& dict, std::string_view key);

}  // namespace dm::graph
