#include "figures/graph_trees.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace ze::network {

std::optional<std::vector<std::vector<size_t>>> forest_neighbours(const GraphScene& s) {
    const size_t count = s.names.size();
    std::vector<std::vector<size_t>> next(count);
    std::vector<size_t> group(count);
    for (size_t i = 0; i < count; ++i) group[i] = i;
    const auto find = [&](size_t i) {
        while (group[i] != i) i = group[i] = group[group[i]];
        return i;
    };
    for (const auto& [a, b] : s.edges) {
        if (a >= count || b >= count || a == b) return std::nullopt;
        if (std::find(next[a].begin(), next[a].end(), b) != next[a].end()) continue;
        const size_t ga = find(a), gb = find(b);
        if (ga == gb) return std::nullopt;
        group[ga] = gb;
        next[a].push_back(b);
        next[b].push_back(a);
    }
    for (std::vector<size_t>& list : next) std::stable_sort(list.begin(), list.end());
    return next;
}

std::vector<size_t> tree_distances(const std::vector<std::vector<size_t>>& next, size_t from) {
    std::vector<size_t> d(next.size(), std::numeric_limits<size_t>::max());
    std::vector<size_t> queue{from};
    d[from] = 0;
    for (size_t k = 0; k < queue.size(); ++k)
        for (const size_t j : next[queue[k]])
            if (d[j] == std::numeric_limits<size_t>::max()) {
                d[j] = d[queue[k]] + 1;
                queue.push_back(j);
            }
    return d;
}

// The way each node's name leans out: along the middle of the widest
// opening between its own edges (a leaf's, straight on from its one
// edge), down for a node without any. The middle of the widest opening
// leaves the name most room on both sides, where the sum of the ways away
// from each edge may point between two edges close together.
std::vector<Point> leaning_away(const std::vector<std::vector<size_t>>& next, const std::vector<Point>& at) {
    std::vector<Point> away(next.size(), {0.0, 1.0});
    for (size_t i = 0; i < next.size(); ++i) {
        std::vector<double> ways;
        for (const size_t j : next[i]) {
            const double dx = at[j].first - at[i].first, dy = at[j].second - at[i].second;
            if (length_of(dx, dy) > 1e-9) ways.push_back(std::atan2(dy, dx));
        }
        if (ways.empty()) continue;
        std::stable_sort(ways.begin(), ways.end());
        // The opening after ways[k], up to the next way round.
        double widest = -1.0, middle = 0.0;
        for (size_t k = 0; k < ways.size(); ++k) {
            const double opening =
                k + 1 < ways.size() ? ways[k + 1] - ways[k] : ways.front() + 2.0 * std::numbers::pi - ways[k];
            if (opening > widest + 1e-9) {
                widest = opening;
                middle = ways[k] + opening / 2.0;
            }
        }
        away[i] = {std::cos(middle), std::sin(middle)};
    }
    return away;
}

Arrangement layered_forest(const std::vector<std::vector<size_t>>& next, double top, double bottom, double left,
                           double right, bool radial, bool packed, bool fans) {
    const size_t count = next.size();
    Arrangement a;
    a.round = radial;
    a.at.assign(count, {0.0, 0.0});
    std::vector<bool> seen(count, false);
    std::vector<size_t> depth(count, 0), parent(count, count);
    std::vector<std::vector<size_t>> children(count);
    std::vector<size_t> order;  // nodes of all trees, each tree in walk order from its root
    size_t deepest = 0;
    for (size_t first = 0; first < count; ++first) {
        if (seen[first]) continue;
        std::vector<size_t> tree;
        const std::vector<size_t> from_first = tree_distances(next, first);
        for (size_t i = 0; i < count; ++i)
            if (from_first[i] != std::numeric_limits<size_t>::max()) tree.push_back(i);
        size_t root = first, least = std::numeric_limits<size_t>::max();
        for (const size_t i : tree) {
            const std::vector<size_t> d = tree_distances(next, i);
            size_t far = 0;
            for (const size_t j : tree) far = std::max(far, d[j]);
            if (far < least || (far == least && next[i].size() > next[root].size())) {
                least = far;
                root = i;
            }
        }
        a.roots.push_back(root);
        // A walk from the root, children in node order.
        std::vector<size_t> stack{root};
        seen[root] = true;
        while (!stack.empty()) {
            const size_t i = stack.back();
            stack.pop_back();
            order.push_back(i);
            deepest = std::max(deepest, depth[i]);
            for (const size_t j : next[i])
                if (!seen[j]) {
                    seen[j] = true;
                    parent[j] = i;
                    depth[j] = depth[i] + 1;
                    children[i].push_back(j);
                }
            for (size_t k = children[i].size(); k-- > 0;) stack.push_back(children[i][k]);
        }
    }
    // Leaves in walk order, one slot each, a slot between trees.
    std::vector<double> slot(count, 0.0);
    double next_slot = 0.0;
    for (size_t k = 0; k < order.size(); ++k) {
        const size_t i = order[k];
        if (parent[i] == count && k > 0) next_slot += 1.0;
        if (children[i].empty()) slot[i] = next_slot++;
    }
    // Parents over the middle of their children: deepest first.
    for (size_t k = order.size(); k-- > 0;) {
        const size_t i = order[k];
        if (!children[i].empty()) slot[i] = (slot[children[i].front()] + slot[children[i].back()]) / 2.0;
    }
    if (packed) {
        // Each subtree as close to the one before it as every level allows,
        // a slot apart at each depth they share, so that leaves at
        // different depths share the room across: a subtree's contour is
        // the least and most slot at each depth below its root, relative
        // to its root.
        std::vector<std::vector<std::pair<double, double>>> contour(count);
        std::vector<double> offset(count, 0.0);  // from the parent
        for (size_t k = order.size(); k-- > 0;) {
            const size_t i = order[k];
            std::vector<std::pair<double, double>> merged;  // of the children placed so far
            std::vector<double> at;                         // the children, from the first
            for (const size_t c : children[i]) {
                double shift = 0.0;
                if (!merged.empty()) {
                    shift = -std::numeric_limits<double>::infinity();
                    for (size_t d = 0; d < std::min(merged.size(), contour[c].size()); ++d)
                        shift = std::max(shift, merged[d].second - contour[c][d].first + 1.0);
                }
                at.push_back(shift);
                for (size_t d = 0; d < contour[c].size(); ++d) {
                    const std::pair<double, double> span{contour[c][d].first + shift, contour[c][d].second + shift};
                    if (d < merged.size())
                        merged[d] = {std::min(merged[d].first, span.first), std::max(merged[d].second, span.second)};
                    else
                        merged.push_back(span);
                }
            }
            const double middle = at.empty() ? 0.0 : (at.front() + at.back()) / 2.0;
            for (size_t c = 0; c < children[i].size(); ++c) offset[children[i][c]] = at[c] - middle;
            contour[i] = {{0.0, 0.0}};
            for (const auto& [low, high] : merged) contour[i].emplace_back(low - middle, high - middle);
        }
        // The trees side by side, two slots apart; each node from its parent.
        double taken = 0.0;  // the slots the trees placed so far take
        bool first = true;
        for (const size_t i : order) {
            if (parent[i] != count) {
                slot[i] = slot[parent[i]] + offset[i];
                continue;
            }
            double low = 0.0, high = 0.0;
            for (const auto& [l, h] : contour[i]) {
                low = std::min(low, l);
                high = std::max(high, h);
            }
            slot[i] = (first ? 0.0 : taken + 2.0) - low;
            taken = slot[i] + high;
            first = false;
        }
        next_slot = taken + 1.0;
    }
    const double across = next_slot > 1.0 ? (right - left) / (next_slot - 1.0) : 0.0;
    const double down = deepest > 0 ? (bottom - top) / static_cast<double>(deepest) : 0.0;
    // With `fans`, a level under a wide fan of children is deeper: the
    // edge from a parent to a child far to its side runs nearly level, past
    // the children beside it, unless it drops about half as far as it runs
    // across. The other levels share what is left.
    std::vector<double> level(deepest + 1, 0.0);
    {
        std::vector<double> weight(deepest, 1.0);
        for (size_t i = 0; i < count; ++i)
            for (const size_t c : children[i]) {
                const double run = std::fabs(slot[c] - slot[i]) * across;
                if (fans && down > 0.0) weight[depth[i]] = std::max(weight[depth[i]], run / (2.0 * down));
            }
        double total = 0.0;
        for (const double w : weight) total += w;
        for (size_t d = 1; d <= deepest; ++d) level[d] = level[d - 1] + weight[d - 1] / total * (bottom - top);
    }
    for (size_t i = 0; i < count; ++i) {
        if (radial) {
            const double t = 2.0 * std::numbers::pi * slot[i] / std::max(next_slot, 1.0) - std::numbers::pi / 2.0;
            const double r = down * static_cast<double>(depth[i]);
            // Wider than high, as the canvas is.
            a.at[i] = {260.0 + 1.5 * r * std::cos(t), 183.0 + r * std::sin(t)};
            continue;
        }
        a.at[i] = {next_slot > 1.0 ? left + slot[i] * across : (left + right) / 2.0,
                   deepest > 0 ? top + level[depth[i]] : (top + bottom) / 2.0};
    }
    a.away = leaning_away(next, a.at);
    return a;
}

std::vector<Arrangement> layered_trees(const std::vector<std::vector<size_t>>& forest, bool note) {
    std::vector<Arrangement> trees;
    const double top = note ? 48.0 : 30.0;
    for (const double bottom : {300.0, 270.0, 240.0, 210.0})
        for (const double inset : {20.0, 60.0, 110.0}) trees.push_back(layered_forest(forest, top, bottom, inset, 520.0 - inset));
    // The same with the subtrees packed close, level by level: a deep
    // tree whose leaves stand at many depths then takes less room across.
    for (const double bottom : {300.0, 250.0})
        for (const double inset : {20.0, 80.0}) trees.push_back(layered_forest(forest, top, bottom, inset, 520.0 - inset, false, true));
    // Levels under wide fans deeper, hanging and on their side.
    for (const bool packed : {false, true})
        for (const double inset : {20.0, 80.0}) {
            trees.push_back(layered_forest(forest, top, 300.0, inset, 520.0 - inset, false, packed, true));
            Arrangement a = layered_forest(forest, inset, 520.0 - inset, top, 340.0 - top + (note ? 18.0 : 0.0), false, packed, true);
            for (Point& p : a.at) std::swap(p.first, p.second);
            a.away = leaning_away(forest, a.at);
            a.sideways = true;
            trees.push_back(std::move(a));
        }
    // Turned on their side, the levels from left to right: a deep tree
    // (a long path) has more room across the canvas than down it.
    for (const bool packed : {false, true})
        for (const double inset : {30.0, 70.0, 120.0})
            for (const double edge : {top, top + 30.0}) {
                Arrangement a = layered_forest(forest, inset, 520.0 - inset, edge, 340.0 - edge + (note ? 18.0 : 0.0), false, packed);
                for (Point& p : a.at) std::swap(p.first, p.second);
                a.away = leaning_away(forest, a.at);
                a.sideways = true;
                trees.push_back(std::move(a));
            }
    // One tree: also round its centre, out to 150 down to 60 units.
    if (trees.front().roots.size() == 1)
        for (const double out : {150.0, 130.0, 110.0, 90.0, 75.0, 60.0})
            trees.push_back(layered_forest(forest, 0.0, out, 0.0, 0.0, true));
    return trees;
}

}  // namespace ze::network
