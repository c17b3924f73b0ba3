/*
 * Converts labelled trees to Prüfer sequences and back. A graph must pass read_labelled_tree
 * before encode sees it, because encode indexes its arrays by label minus base and counts on
 * finding a leaf in each round. Both directions keep the current leaves in a min-heap, which
 * yields the smallest label next, and charge the heap work to a step meter whose failure ends the
 * call. graph_of_pairs builds a graph from text pairs, which can then go through the same two
 * steps.
 */
#include "procedures/graph_structure/prufer.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <queue>
#include <unordered_set>

#include "helpers/work_steps.h"
#include "runtime/pyfmt.h"

namespace dm::prufer {

namespace {

using ze::PyValue;

const char kNumbering[] = "the vertices must be numbered 1..n (or 0..n-1)";
const char kNotATree[] = "the graph is not a tree";

// An empty name is refused, and only ASCII digits pass, so label_of can subtract '0' from each
// character.
bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

using MinHeap = std::priority_queue<int64_t, std::vector<int64_t>, std::greater<>>;

// One step per comparison a binary heap of this size makes.
uint64_t heap_steps(std::size_t size) { return std::bit_width(size + 1); }

}  // namespace

int64_t label_of(std::string_view digits) {
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    // Leading zeros are gone by now, so 007 counts as one digit and 000 as a single 0. Nine digits
    // give at most 999999999, so the loop below cannot overflow.
    if (digits.size() > 9) return std::numeric_limits<int64_t>::max();
    int64_t v = 0;
    for (const char c : digits) v = v * 10 + (c - '0');
    return v;
}

ze::PyResultOf<LabelledTree> read_labelled_tree(const graph::Graph& g) {
    for (uint32_t v = 0; v < g.size(); ++v)
        if (!all_digits(g.name(v))) return ze::value_error(kNumbering);
    LabelledTree t;
    for (uint32_t v = 0; v < g.size(); ++v) t.label.push_back(label_of(g.name(v)));
    std::vector<int64_t> sorted = t.label;
    std::sort(sorted.begin(), sorted.end());
    const auto n = static_cast<int64_t>(g.size());
    // Without duplicates, n integers with minimum 1 and maximum n must be exactly 1..n. Labels 1,
    // 2, 4 fail because 4 is not n = 3, and the names 7 and 007 in one graph fail as duplicates.
    // Reading front() and back() needs at least one vertex.
    if (sorted.front() == 1 && sorted.back() == n && std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
        t.base = 1;
    else if (sorted.front() == 0 && sorted.back() == n - 1 && std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
        t.base = 0;
    else
        return ze::value_error(kNumbering);
    // Each edge sits in two neighbour rows, so half the sum is the edge count. The count alone is
    // not enough: a triangle 1-2-3 beside the edge 4-5 has n - 1 = 4 edges, and only the component
    // count refuses it.
    std::size_t ends = 0;
    for (const auto& row : g.neighbours) ends += row.size();
    if (static_cast<int64_t>(ends / 2) != n - 1) return ze::value_error(kNotATree);
    if (graph::component_count(g) != 1) return ze::value_error(kNotATree);
    return t;
}

ze::PyResultOf<std::vector<int64_t>> encode(const graph::Graph& g, const LabelledTree& t) {
    const std::size_t n = g.size();
    std::vector<uint32_t> vertex_of(n);
    for (uint32_t v = 0; v < n; ++v) vertex_of[static_cast<std::size_t>(t.label[v] - t.base)] = v;
    std::vector<std::size_t> degree(n);
    std::vector<bool> removed(n, false);
    MinHeap leaves;
    for (uint32_t v = 0; v < n; ++v) {
        degree[v] = g.neighbours[v].size();
        if (degree[v] == 1) leaves.push(t.label[v]);
    }
    std::vector<int64_t> seq;
    StepMeter meter;
    // Written as step + 2 < n because n - 2 would wrap around for an unsigned n below 2. At least
    // three vertices remain in each round, and a tree of that size has leaves, so the heap is not
    // empty.
    for (std::size_t step = 0; step + 2 < n; ++step) {
        meter.add(heap_steps(leaves.size()));
        const uint32_t leaf = vertex_of[static_cast<std::size_t>(leaves.top() - t.base)];
        leaves.pop();
        removed[leaf] = true;
        uint32_t nbr = 0;
        // The degree counts neighbours not yet removed and is 1 for a leaf, so exactly one
        // neighbour passes the test.
        for (const uint32_t w : g.neighbours[leaf])
            if (!removed[w]) nbr = w;
        seq.push_back(t.label[nbr]);
        --degree[nbr];
        // For 1-4, 2-4, 3-4, 4-5, 5-6 the heap starts as 1, 2, 3, 6. Removing 1, 2 and 3 lowers
        // the degree of 4 from 4 to 1, so 4 enters the heap and is taken before 6, writing 5.
        if (degree[nbr] == 1) {
            meter.add(heap_steps(leaves.size()));
            leaves.push(t.label[nbr]);
        }
        PY_TRY(meter.poll());
    }
    PY_TRY(meter.flush());
    return seq;
}

ze::PyResultOf<std::vector<std::pair<int64_t, int64_t>>> decode(const std::vector<int64_t>& seq, int64_t n, int64_t base) {
    // degree[x - base] for the labels base..base + n - 1
    std::vector<int64_t> degree(static_cast<std::size_t>(n), 1);
    StepMeter meter;
    // A label's degree in the tree is one more than its number of entries in the code. This pass
    // also checks the range of every entry before the second loop uses them as indices.
    for (const int64_t x : seq) {
        if (x < base || x - base >= n) return ze::key_error(std::to_string(x));
        ++degree[static_cast<std::size_t>(x - base)];
        meter.add(1);
    }
    MinHeap leaves;
    for (int64_t i = 0; i < n; ++i)
        if (degree[static_cast<std::size_t>(i)] == 1) leaves.push(base + i);
    std::vector<std::pair<int64_t, int64_t>> edges;
    edges.reserve(static_cast<std::size_t>(n) - 1);
    // For 5, 4, 3 with n = 5 the leaves start as 1, 2. The rounds give 1-5, 2-4 and 3-4, each
    // freeing its entry as a new leaf, and 3 and 5 are left.
    for (const int64_t x : seq) {
        meter.add(heap_steps(leaves.size()) + 1);  // the pop and the degree change
        const int64_t leaf = leaves.top();
        leaves.pop();
        edges.emplace_back(std::min(leaf, x), std::max(leaf, x));
        if (--degree[static_cast<std::size_t>(x - base)] == 1) {
            meter.add(heap_steps(leaves.size()));
            leaves.push(x);
        }
        PY_TRY(meter.poll());
    }
    // Every label enters the heap once and each entry removes one, so exactly two remain only if
    // seq has n - 2 entries; the caller must ensure that.
    const int64_t a = leaves.top();
    leaves.pop();
    const int64_t b = leaves.top();
    edges.emplace_back(std::min(a, b), std::max(a, b));
    std::sort(edges.begin(), edges.end());
    PY_TRY(meter.flush());
    return edges;
}

ze::PyResultOf<graph::Graph> graph_of_pairs(const std::vector<std::pair<std::string, std::string>>& pairs) {
    graph::Graph g;
    std::unordered_set<uint64_t> stored;
    const auto vertex = [&](const std::string& name) {
        // An existing name keeps its number. A new one takes the next index, so names, neighbours
        // and weights must grow together.
        const auto [it, fresh] = g.index.emplace(name, static_cast<uint32_t>(g.names.size()));
        if (fresh) {
            g.names.push_back(ze::py_str_from(name));
            g.neighbours.emplace_back();
            g.weights.emplace_back();
        }
        return it->second;
    };
    for (const auto& [a, b] : pairs) {
        if (a == b) return ze::value_error("self-loop at " + a + ": simple graphs only");
        const uint32_t u = vertex(a), v = vertex(b);
        // Both directions are packed into 64-bit keys, so b-a after a-b is also refused as a
        // repeat.
        const uint64_t uv = (static_cast<uint64_t>(u) << 32) | v, vu = (static_cast<uint64_t>(v) << 32) | u;
        if (stored.count(uv) != 0 || stored.count(vu) != 0)
            return ze::value_error("the edge " + a + "-" + b + " is given twice");
        stored.insert(uv);
        stored.insert(vu);
        g.neighbours[u].push_back(v);
        g.weights[u].push_back(1.0);
        g.neighbours[v].push_back(u);
        g.weights[v].push_back(1.0);
        ++g.edge_count;
    }
    if (g.size() == 0) return ze::value_error("the graph has no edges");
    return g;
}

}  // namespace dm::prufer
