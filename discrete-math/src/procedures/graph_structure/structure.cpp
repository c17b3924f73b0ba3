/*
 * Supplies vertex ordering, bit-set adjacency and clique search to the graph procedures. ordered
 * fixes the vertex order, and adjacency_rows then turns neighbour lists into rows where bit i
 * means position i, not vertex index i. max_clique and clique_check both search by branch and
 * bound over such rows, but with different colouring bounds, the first returning the clique and
 * the second only its size. The remaining functions renumber rows and read vertex names and
 * booleans from values.
 */
#include "procedures/graph_structure/structure.h"

#include "helpers/work_steps.h"
#include "runtime/pyiter.h"
#include "runtime/pyfmt.h"

namespace dm::graph_structure {

namespace {

using ze::PyResult;
using ze::PyValue;

// An upper bound on the clique number of the candidates: the number of
// colour classes of a greedy colouring, each class grown from the lowest
// position left by adding every later position that is joined to none of
// the class so far.
int class_bound(const std::vector<Bits>& rows, Bits candidates) {
    // No two members of a class are joined, so a clique takes at most one from each. On the path
    // 0-1-2 the classes are {0, 2} and {1}, which gives the bound 2.
    int classes = 0;
    while (candidates != 0) {
        ++classes;
        Bits open = candidates;
        while (open != 0) {
            const uint32_t v = lowest(open);
            candidates &= ~bit(v);
            // v is cleared separately because a row without self-loops does not hold its own bit,
            // and open would then never become empty.
            open &= ~bit(v) & ~rows[v];
        }
    }
    return classes;
}

// The same bound by the other greedy colouring: each candidate in turn
// takes the first colour that none of its already coloured neighbours has.
int sequential_bound(const std::vector<Bits>& rows, Bits candidates) {
    std::vector<Bits> classes;
    for (Bits left = candidates; left != 0; left &= left - 1) {
        const uint32_t v = lowest(left);
        std::size_t c = 0;
        while (c < classes.size() && (classes[c] & rows[v]) != 0) ++c;
        if (c == classes.size()) classes.push_back(0);
        classes[c] |= bit(v);
    }
    return static_cast<int>(classes.size());
}

// Invariant: chosen is a clique and every candidate is joined to all of it. The rows are held by
// reference and must outlive the search.
struct CliqueSearch {
    const std::vector<Bits>& rows;
    std::vector<uint32_t> chosen;
    std::vector<uint32_t> best;
    StepMeter meter;

    ze::PyStatus expand(Bits candidates) {
        // The strict comparison keeps the first clique of the largest size. Since branches run in
        // ascending order and only those that cannot beat best are cut, this is the first in
        // position order.
        if (chosen.size() > best.size()) best = chosen;
        if (candidates == 0) return ze::py_ok();
        const int bound = class_bound(rows, candidates);
        meter.add(2 + static_cast<uint64_t>(bound));  // the sum and the comparison of the bound
        PY_TRY(meter.poll());
        if (chosen.size() + static_cast<std::size_t>(bound) <= best.size()) return ze::py_ok();
        for (Bits left = candidates; left != 0; left &= left - 1) {
            // left only shrinks, so once it is too small no later round can succeed either. With 1
            // chosen, 2 left and a best of 3, the loop stops.
            if (chosen.size() + static_cast<std::size_t>(count(left)) <= best.size()) break;
            const uint32_t v = lowest(left);
            chosen.push_back(v);
            // Positions below v have already left the set, so each clique is built once, in
            // ascending order.
            PY_TRY(expand(left & rows[v] & above(v)));
            chosen.pop_back();
        }
        return ze::py_ok();
    }
};

// Keeps only sizes, so no path has to be undone when a branch returns.
struct CheckSearch {
    const std::vector<Bits>& compatible;
    std::size_t best = 0;
    StepMeter meter;

    ze::PyStatus grow(std::size_t chosen, Bits candidates) {
        meter.add(3);  // max(best, len(chosen)); the sum and the test of the bound
        PY_TRY(meter.poll());
        if (chosen > best) best = chosen;
        // The plain count is tried first because it is cheaper than the colouring, which can still
        // cut branches the count lets through.
        if (chosen + static_cast<std::size_t>(count(candidates)) <= best) return ze::py_ok();
        if (chosen + static_cast<std::size_t>(sequential_bound(compatible, candidates)) <= best) return ze::py_ok();
        for (Bits left = candidates; left != 0; left &= left - 1) {
            const uint32_t j = lowest(left);
            meter.add(1);  // can_join(chosen, order[j])
            PY_TRY(grow(chosen + 1, left & compatible[j] & above(j)));
        }
        return ze::py_ok();
    }
};

}  // namespace

Ordered ordered(graph::Graph g) {
    Ordered o;
    const std::vector<uint32_t> rank = graph::vertex_ranks(g, graph::Ties::ByName);
    o.order.resize(g.size());
    for (uint32_t v = 0; v < g.size(); ++v) o.order[v] = v;
    graph::sort_by_rank(o.order, rank);
    o.position.resize(g.size());
    // position is the inverse of order: order [2, 0, 1] gives position [1, 2, 0].
    for (uint32_t i = 0; i < o.order.size(); ++i) o.position[o.order[i]] = i;
    // The graph is moved last, as the steps above still read its size.
    o.g = std::move(g);
    return o;
}

std::vector<Bits> adjacency_rows(const Ordered& o) {
    std::vector<Bits> rows(o.size(), 0);
    for (uint32_t i = 0; i < o.size(); ++i)
        for (const uint32_t w : o.g.neighbours[o.order[i]]) rows[i] |= bit(o.position[w]);
    return rows;
}

ze::PyResultOf<std::vector<uint32_t>> max_clique(const std::vector<Bits>& rows) {
    CliqueSearch s{rows, {}, {}, {}};
    // Shifting a 64-bit value by 64 is undefined, so a full set is written as all ones. Three rows
    // give 8 - 1 = 7, and no rows give an empty set and an empty clique.
    const Bits all = rows.size() >= 64 ? ~Bits{0} : bit(rows.size()) - 1;
    PY_TRY(s.expand(all));
    PY_TRY(s.meter.flush());
    return s.best;
}

ze::PyResultOf<std::size_t> clique_check(const std::vector<Bits>& compatible) {
    CheckSearch s{compatible, 0, {}};
    const Bits all = compatible.size() >= 64 ? ~Bits{0} : bit(compatible.size()) - 1;
    PY_TRY(s.grow(0, all));
    PY_TRY(s.meter.flush());
    return s.best;
}

std::vector<Bits> reorder_rows(const std::vector<Bits>& rows, const std::vector<uint32_t>& order) {
    // order lists old positions in their new sequence and must be a permutation; at maps each old
    // position to its new one, so both the rows and the bits inside them are renumbered.
    std::vector<uint32_t> at(order.size());
    for (uint32_t i = 0; i < order.size(); ++i) at[order[i]] = i;
    std::vector<Bits> out(order.size(), 0);
    for (uint32_t i = 0; i < order.size(); ++i)
        for (Bits left = rows[order[i]]; left != 0; left &= left - 1) out[i] |= bit(at[lowest(left)]);
    return out;
}

// Keeps the order and any repeats of the list, so a caller that needs distinct vertices must test
// that itself. An entry that is not a string fails like an unknown name.
ze::PyResultOf<std::vector<uint32_t>> named_vertices(const graph::Graph& g, const PyValue& list) {
    std::vector<uint32_t> out;
    for (const PyValue& item : PY_TRY(ze::py_iter(list))) {
        std::optional<uint32_t> v;
        if (item.is_str()) v = g.find(item.str_view());
        if (!v) return ze::key_error(ze::py_repr(item));
        out.push_back(*v);
    }
    return out;
}

// A value that is not a boolean, such as the integer 1, is neither true nor false here, so a
// caller must test both to reject it.
bool is_true(const PyValue& v) { return v.is_bool() && v.as_bool(); }
bool is_false(const PyValue& v) { return v.is_bool() && !v.as_bool(); }

}  // namespace dm::graph_structure
