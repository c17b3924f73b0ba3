#include "figures/graph_radial.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <tuple>
#include <utility>

#include "figures/graph_trees.h"

namespace ze::network {

namespace {

// The node of a tree at the top of its drawing: its centre (the node
// nearest to all others; of those, the one of the most neighbours), or
// with `hub`, the node of the most neighbours (of those, the most central).
size_t tree_root(const std::vector<std::vector<size_t>>& next, const std::vector<size_t>& tree, bool hub) {
    size_t root = tree.front();
    std::pair<size_t, size_t> least{std::numeric_limits<size_t>::max(), 0};
    for (const size_t i : tree) {
        const std::vector<size_t> d = tree_distances(next, i);
        size_t far = 0;
        for (const size_t j : tree) far = std::max(far, d[j]);
        // Smaller is better: eccentricity then fewer neighbours, or the
        // other way round for a hub.
        const size_t fewer = std::numeric_limits<size_t>::max() - next[i].size();
        const std::pair<size_t, size_t> rank = hub ? std::pair{fewer, far} : std::pair{far, fewer};
        if (rank < least) {
            least = rank;
            root = i;
        }
    }
    return root;
}

// The trees side by side, left to right, a unit and a half apart, in the
// order of their first nodes.
void side_by_side(TreeDrawing& t) {
    double packed = 0.0;
    for (size_t k = 0; k < t.trees.size(); ++k) {
        double left = INFINITY, right = -INFINITY;
        for (const size_t i : t.trees[k]) {
            left = std::min(left, t.unit[i].first);
            right = std::max(right, t.unit[i].first);
        }
        const double shift = k == 0 ? -left : packed + 1.5 - left;
        for (const size_t i : t.trees[k]) t.unit[i].first += shift;
        packed = right + shift;
    }
}

// Each tree round its root: a node of depth d stands on the d-th ring
// round the root, at the middle of its wedge; each node's wedge is split
// among its children by their share of its leaves (`by_size`: of its
// nodes), the root's from `turn` + `gap` / 2 on, so that an opening of
// `gap` centred on `turn` is left for the root's name. Each ring lies as
// far out as its own nodes need:
//   - one unit past the ring inside it;
//   - far enough that neighbours on the ring stand a unit apart;
//   - far enough that the edge from a parent, at angle δ to its child, runs
//     outwards all the way (R_d cos δ > R_{d-1}), so it never cuts back
//     across the parent's ring and the nodes on it.
TreeDrawing radial_units(const std::vector<std::vector<size_t>>& next, bool hub, bool by_size, double turn, double gap,
                         bool stagger = false) {
    const size_t count = next.size();
    TreeDrawing t;
    t.unit.assign(count, {0.0, 0.0});
    std::vector<bool> seen(count, false);
    for (size_t first = 0; first < count; ++first) {
        if (seen[first]) continue;
        const std::vector<size_t> from_first = tree_distances(next, first);
        std::vector<size_t> tree;
        for (size_t i = 0; i < count; ++i)
            if (from_first[i] != std::numeric_limits<size_t>::max()) tree.push_back(i);
        const size_t root = tree_root(next, tree, hub);
        t.roots.push_back(root);
        t.trees.push_back(tree);
        // Breadth first from the root, children in node order.
        std::vector<size_t> order{root}, depth(count, 0), parent(count, count);
        std::vector<std::vector<size_t>> children(count);
        seen[root] = true;
        for (size_t k = 0; k < order.size(); ++k)
            for (const size_t j : next[order[k]])
                if (!seen[j]) {
                    seen[j] = true;
                    depth[j] = depth[order[k]] + 1;
                    parent[j] = order[k];
                    children[order[k]].push_back(j);
                    order.push_back(j);
                }
        std::vector<double> share(count, 1.0), angle(count, turn), from(count, turn), span(count, 0.0);
        for (size_t k = order.size(); k-- > 0;)
            if (!children[order[k]].empty()) {
                share[order[k]] = by_size ? 1.0 : 0.0;
                for (const size_t c : children[order[k]]) share[order[k]] += share[c];
            }
        span[root] = 2.0 * std::numbers::pi - gap;
        from[root] = turn + gap / 2.0;
        for (const size_t i : order) {
            double at = from[i];
            // A node's own share (by size) is left out of its children's.
            const double shared = share[i] - (by_size ? 1.0 : 0.0);
            for (const size_t c : children[i]) {
                from[c] = at;
                span[c] = span[i] * share[c] / shared;
                angle[c] = at + span[c] / 2.0;
                at += span[c];
            }
        }
        // With `stagger`, the leaves of a node of six leaves or more stand
        // alternately on their ring and 0.6 of a unit past it: neighbours
        // then part across the rings, and twice as many fit round a ring of
        // the same size.
        constexpr double kLift = 0.6;
        std::vector<double> lift(count, 0.0);
        if (stagger)
            for (const size_t i : order) {
                size_t leaves_here = 0;
                for (const size_t c : children[i]) leaves_here += children[c].empty() ? 1 : 0;
                if (leaves_here < 6) continue;
                bool up = false;
                for (const size_t c : children[i])
                    if (children[c].empty()) {
                        lift[c] = up ? kLift : 0.0;
                        up = !up;
                    }
            }
        const size_t deepest = depth[order.back()];
        std::vector<double> ring(deepest + 1, 0.0);
        for (size_t d = 1; d <= deepest; ++d) {
            double lifted = 0.0;  // the most a node of the ring inside stands past it
            for (const size_t i : order)
                if (depth[i] == d - 1) lifted = std::max(lifted, lift[i]);
            double r = ring[d - 1] + 1.0 + lifted;
            std::vector<double> on, raised;
            for (const size_t i : order)
                if (depth[i] == d) {
                    on.push_back(angle[i]);
                    raised.push_back(lift[i]);
                    if (d >= 2) {
                        const double bend = std::fabs(angle[i] - angle[parent[i]]);
                        // Short of a right angle; past it the check of the
                        // whole layout decides.
                        if (bend < 1.4) r = std::max(r, 1.05 * ring[d - 1] / std::cos(bend) + 0.3);
                    }
                }
            // Breadth first keeps a ring's nodes in the order of their angles.
            // Neighbours on one ring stand a unit apart; a node and its
            // neighbour past it 0.8 of a unit across (a unit in all), and
            // then the next one round, on its own ring, a unit apart.
            // Without raised nodes the next one round is never the closer.
            const size_t n = on.size();
            for (size_t step = 1; step <= (stagger ? 2u : 1u) && step < n; ++step)
                for (size_t k = 0; k < n; ++k) {
                    if (step == 2 && raised[k] != raised[(k + 2) % n]) continue;
                    const double gap = k + step < n ? on[k + step] - on[k] : on[(k + step) % n] + 2.0 * std::numbers::pi - on[k];
                    const double opening = std::min(gap, std::numbers::pi);
                    const double need = raised[k] == raised[(k + step) % n] ? 1.0 : 0.8;
                    if (opening > 1e-9) r = std::max(r, need / (2.0 * std::sin(opening / 2.0)));
                }
            ring[d] = r;
        }
        const auto radius = [&](size_t i) { return ring[depth[i]] + lift[i]; };
        for (const size_t i : tree) t.unit[i] = {radius(i) * std::cos(angle[i]), radius(i) * std::sin(angle[i])};
        if (t.trees.size() == 1) {
            t.polar.assign(count, {0.0, 0.0});
            for (const size_t i : tree) t.polar[i] = {radius(i), angle[i]};
        } else {
            t.polar.clear();
        }
    }
    side_by_side(t);
    return t;
}

// Each tree relaxed from where it stands towards the drawing whose
// distances best match the distances in the tree (stress majorization:
// nodes k edges apart stand about k units apart, near pairs weighing
// most). A radial drawing of an uneven tree leaves a long branch thin
// and its rings crowded; the relaxed one spreads every branch into the
// room beside it.
void relax(const std::vector<std::vector<size_t>>& next, TreeDrawing& t, double power) {
    for (const std::vector<size_t>& tree : t.trees) {
        if (tree.size() < 3) continue;
        // An edge at a node of k neighbours is k / 6 units long (a unit
        // at least): the neighbours round it then stand about a unit apart.
        const auto length = [&](size_t a, size_t b) {
            return std::max(1.0, static_cast<double>(std::max(next[a].size(), next[b].size())) / 6.0);
        };
        std::vector<std::vector<double>> d;
        for (const size_t i : tree) {
            std::vector<double> far(next.size(), 0.0);
            std::vector<bool> reached(next.size(), false);
            std::vector<size_t> queue{i};
            reached[i] = true;
            for (size_t k = 0; k < queue.size(); ++k)
                for (const size_t j : next[queue[k]])
                    if (!reached[j]) {
                        reached[j] = true;
                        far[j] = far[queue[k]] + length(queue[k], j);
                        queue.push_back(j);
                    }
            d.push_back(std::move(far));
        }
        for (std::vector<double>& row : d)
            for (double& far : row) far = std::pow(far, power);
        for (int round = 0; round < 300; ++round) {
            double moved = 0.0;
            for (size_t a = 0; a < tree.size(); ++a) {
                const size_t i = tree[a];
                double x = 0.0, y = 0.0, weights = 0.0;
                for (const size_t j : tree) {
                    if (j == i) continue;
                    const double want = d[a][j], w = 1.0 / (want * want);
                    const double dx = t.unit[i].first - t.unit[j].first, dy = t.unit[i].second - t.unit[j].second;
                    const double apart = length_of(dx, dy);
                    x += w * (t.unit[j].first + (apart > 1e-9 ? want * dx / apart : 0.0));
                    y += w * (t.unit[j].second + (apart > 1e-9 ? want * dy / apart : 0.0));
                    weights += w;
                }
                const Point to{x / weights, y / weights};
                moved = std::max(moved, length_of(to.first - t.unit[i].first, to.second - t.unit[i].second));
                t.unit[i] = to;
            }
            if (moved < 1e-4) break;
        }
    }
    t.polar.clear();
    side_by_side(t);
}

// The leaves of each node of six leaves or more, taken in the order of
// their angles round it, alternately where they stand and `lift` times as
// far out along their edge: neighbours then part across the two rows, and
// the edge to a far leaf runs between the two near ones beside it.
void stagger_leaves(const std::vector<std::vector<size_t>>& next, TreeDrawing& t, double lift) {
    for (size_t i = 0; i < next.size(); ++i) {
        std::vector<std::pair<double, size_t>> leaves;  // angle round i, leaf
        for (const size_t j : next[i])
            if (next[j].size() == 1)
                leaves.emplace_back(std::atan2(t.unit[j].second - t.unit[i].second, t.unit[j].first - t.unit[i].first), j);
        if (leaves.size() < 6) continue;
        std::stable_sort(leaves.begin(), leaves.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t k = 1; k < leaves.size(); k += 2) {
            Point& p = t.unit[leaves[k].second];
            p = {t.unit[i].first + lift * (p.first - t.unit[i].first), t.unit[i].second + lift * (p.second - t.unit[i].second)};
        }
    }
    t.polar.clear();
    side_by_side(t);
}

// One tree turned about its middle so that its longest extent (the
// principal axis of its nodes) lies across, or `slope` radians from
// across: a long branch drawn aslant then has the canvas's width, or its
// diagonal, to spread along.
void turn_level(TreeDrawing& t, double slope = 0.0) {
    if (t.trees.size() != 1 || t.unit.size() < 3) return;
    double mx = 0.0, my = 0.0;
    for (const auto& [x, y] : t.unit) {
        mx += x;
        my += y;
    }
    mx /= static_cast<double>(t.unit.size());
    my /= static_cast<double>(t.unit.size());
    double xx = 0.0, xy = 0.0, yy = 0.0;
    for (const auto& [x, y] : t.unit) {
        xx += (x - mx) * (x - mx);
        xy += (x - mx) * (y - my);
        yy += (y - my) * (y - my);
    }
    const double angle = 0.5 * std::atan2(2.0 * xy, xx - yy) - slope;
    const double c = std::cos(-angle), sn = std::sin(-angle);
    for (auto& [x, y] : t.unit) {
        const double dx = x - mx, dy = y - my;
        x = dx * c - dy * sn;
        y = dx * sn + dy * c;
    }
    t.polar.clear();
}

// Each tree of a forest turned about its middle so that its longest extent
// (the principal axis of its nodes) stands upright, then the trees side by
// side: upright, narrow trees leave each other the most room across.
void stand_upright(TreeDrawing& t) {
    for (const std::vector<size_t>& tree : t.trees) {
        if (tree.size() < 2) continue;
        double mx = 0.0, my = 0.0;
        for (const size_t i : tree) {
            mx += t.unit[i].first;
            my += t.unit[i].second;
        }
        mx /= static_cast<double>(tree.size());
        my /= static_cast<double>(tree.size());
        double xx = 0.0, xy = 0.0, yy = 0.0;
        for (const size_t i : tree) {
            const double dx = t.unit[i].first - mx, dy = t.unit[i].second - my;
            xx += dx * dx;
            xy += dx * dy;
            yy += dy * dy;
        }
        const double angle = 0.5 * std::atan2(2.0 * xy, xx - yy) - std::numbers::pi / 2.0;
        const double c = std::cos(-angle), sn = std::sin(-angle);
        for (const size_t i : tree) {
            const double dx = t.unit[i].first - mx, dy = t.unit[i].second - my;
            t.unit[i] = {dx * c - dy * sn, dx * sn + dy * c};
        }
    }
    t.polar.clear();
    side_by_side(t);
}

// The trees of a forest in `rows` rows, one under another a unit and a
// half apart, each row the trees side by side in their order (a unit and
// a half apart) up to its share of the whole width: in one row, many small
// trees leave their names no room across.
void in_rows(TreeDrawing& t, size_t rows) {
    std::vector<Extent> extent;
    double total = 0.0;
    for (const std::vector<size_t>& tree : t.trees) {
        std::vector<Point> at;
        for (const size_t i : tree) at.push_back(t.unit[i]);
        extent.push_back(extent_of(at.data(), at.size()));
        total += extent.back().right - extent.back().left + (total > 0.0 ? 1.5 : 0.0);
    }
    const double share = total / static_cast<double>(rows);
    double x = 0.0, top = 0.0, row_height = 0.0;
    size_t row = 1;
    for (size_t k = 0; k < t.trees.size(); ++k) {
        const Extent& e = extent[k];
        const double wide = e.right - e.left;
        if (x > 0.0 && x + wide > share + 1e-9 && row < rows) {
            top += row_height + 1.5;
            x = row_height = 0.0;
            ++row;
        }
        for (const size_t i : t.trees[k]) t.unit[i] = {t.unit[i].first - e.left + x, t.unit[i].second - e.top + top};
        x += wide + 1.5;
        row_height = std::max(row_height, e.bottom - e.top);
    }
    t.rows = row;
    t.polar.clear();
}

// The points of the ellipse (a cos u, b sin u) by their share of its
// length round from u = 0: `along(angle)` is the parameter u of the point
// that lies the share angle / 2π of the way round.
class EvenAlong {
public:
    EvenAlong(double a, double b) {
        // The steps' cosines and sines are the same for every ellipse: a
        // layout fits its drawings many times over, once for each room its
        // names leave, and computes them once.
        static const std::array<Point, kSteps + 1> unit_circle = [] {
            std::array<Point, kSteps + 1> at{};
            for (size_t k = 0; k <= kSteps; ++k) {
                const double u = kTurn * static_cast<double>(k) / kSteps;
                at[k] = {std::cos(u), std::sin(u)};
            }
            return at;
        }();
        for (size_t k = 1; k <= kSteps; ++k) {
            const auto [c0, s0] = unit_circle[k - 1];
            const auto [c1, s1] = unit_circle[k];
            length_[k] = length_[k - 1] + length_of(a * (c1 - c0), b * (s1 - s0));
        }
    }
    double along(double angle) const {
        double share = std::fmod(angle, kTurn);
        if (share < 0.0) share += kTurn;
        const double want = share / kTurn * length_[kSteps];
        const size_t k = static_cast<size_t>(
            std::clamp<std::ptrdiff_t>(std::upper_bound(length_.begin(), length_.end(), want) - length_.begin() - 1, 0,
                                       static_cast<std::ptrdiff_t>(kSteps) - 1));
        const double span = length_[k + 1] - length_[k];
        const double within = span > 0.0 ? std::clamp((want - length_[k]) / span, 0.0, 1.0) : 0.0;
        return kTurn * (static_cast<double>(k) + within) / kSteps;
    }

private:
    static constexpr size_t kSteps = 720;
    static constexpr double kTurn = 2.0 * std::numbers::pi;
    std::array<double, kSteps + 1> length_{};
};

}  // namespace

std::vector<TreeDrawing> radial_drawings(const std::vector<std::vector<size_t>>& forest) {
    // A forest round the root of each tree: from the centre and from the
    // node of the most neighbours, each wedge by its share of the leaves
    // or of the nodes, with no opening or an opening for the root's name,
    // turned each of four ways; and relaxed from there, the long distances
    // kept whole, or shrunk (so that a long branch bends back).
    std::vector<TreeDrawing> drawings;
    for (const bool from_hub : {false, true})
        for (const bool by_size : {false, true})
            for (const double gap : {0.0, 1.2, 2.0})
                for (const double quarter : {-1.0, 0.0, 1.0, 2.0})
                    drawings.push_back(radial_units(forest, from_hub, by_size, quarter * std::numbers::pi / 2.0, gap));
    // Each node's leaves before its branches, so that the branches of a
    // node stand side by side: a hub between long branches then leaves
    // them one side of the canvas together, its leaves the other.
    std::vector<std::vector<size_t>> leaves_first = forest;
    for (std::vector<size_t>& list : leaves_first)
        std::stable_partition(list.begin(), list.end(), [&](size_t j) { return forest[j].size() == 1; });
    // Turned each of four ways, and with their longest extent across.
    for (const bool from_hub : {false, true})
        for (const bool stagger : {false, true}) {
            for (const double quarter : {-1.0, 0.0, 1.0, 2.0})
                drawings.push_back(radial_units(leaves_first, from_hub, false, quarter * std::numbers::pi / 2.0, 0.0, stagger));
            for (const double slope : {0.0, 0.5, -0.5}) {
                TreeDrawing t = radial_units(leaves_first, from_hub, false, 0.0, 0.0, stagger);
                turn_level(t, slope);
                drawings.push_back(std::move(t));
            }
        }
    // A node of many leaves, its leaves on two rings.
    for (const double gap : {0.0, 1.2})
        for (const double quarter : {-1.0, 0.0, 1.0, 2.0})
            drawings.push_back(radial_units(forest, true, true, quarter * std::numbers::pi / 2.0, gap, true));
    for (const bool from_hub : {false, true})
        for (const double power : {1.0, 0.75, 0.5}) {
            TreeDrawing t = radial_units(forest, from_hub, true, 0.0, 0.0);
            relax(forest, t, power);
            drawings.push_back(t);
            // A node of many leaves with its leaves on two rows.
            TreeDrawing staggered = t;
            stagger_leaves(forest, staggered, 1.6);
            drawings.push_back(staggered);
            // Both turned with their longest extent across.
            for (TreeDrawing* u : {&t, &staggered}) {
                turn_level(*u);
                drawings.push_back(std::move(*u));
            }
        }
    // A forest of many small trees also in two and three rows, as drawn
    // round their roots and with each tree stood upright.
    if (!drawings.empty() && drawings.front().trees.size() >= 4)
        for (const size_t rows : {size_t{2}, size_t{3}})
            for (const bool upright : {false, true}) {
                TreeDrawing t = radial_units(forest, false, true, 0.0, 0.0);
                if (upright) stand_upright(t);
                in_rows(t, rows);
                drawings.push_back(std::move(t));
            }
    return drawings;
}

Arrangement fitted(const std::vector<std::vector<size_t>>& next, const TreeDrawing& t, const Point& margin, double top,
                   double stretch) {
    const size_t count = next.size();
    Arrangement a;
    a.round = true;
    a.roots = t.roots;
    a.rows = t.rows;
    a.at.assign(count, {0.0, 0.0});
    const auto [margin_x, margin_y] = margin;
    const double upper = top + margin_y;
    const double room_x = kCanvasWidth - 2.0 * margin_x, room_y = kCanvasHeight - margin_y - upper;
    // The scales that fit the units into the room.
    const auto scales = [&](const std::vector<Point>& unit) {
        const Extent e = extent_of(unit.data(), count);
        const double width = e.right - e.left, height = e.bottom - e.top;
        double sx = width > 1e-9 ? room_x / width : INFINITY, sy = height > 1e-9 ? room_y / height : INFINITY;
        if (!std::isfinite(sx) && !std::isfinite(sy)) sx = sy = 1.0;
        sx = std::min(sx, stretch * sy);
        sy = std::min(sy, stretch * sx);
        return std::tuple{e, sx, sy};
    };
    auto [e, sx, sy] = scales(t.unit);
    std::vector<Point> unit = t.unit;
    if (!t.polar.empty() && std::fabs(sx - sy) > 1e-9 * std::max(sx, sy)) {
        const EvenAlong even(sx, sy);
        for (size_t i = 0; i < count; ++i) {
            const auto [ring, angle] = t.polar[i];
            const double u = even.along(angle);
            unit[i] = {ring * std::cos(u), ring * std::sin(u)};
        }
        std::tie(e, sx, sy) = scales(unit);
    }
    const double cx = kCanvasWidth / 2.0, cy = (upper + kCanvasHeight - margin_y) / 2.0;
    for (size_t i = 0; i < count; ++i)
        a.at[i] = {cx + (unit[i].first - (e.left + e.right) / 2.0) * sx, cy + (unit[i].second - (e.top + e.bottom) / 2.0) * sy};
    // One tree is drawn around the node nearest the middle of the drawing:
    // a relaxed or turned drawing may leave its root aside (a complete
    // ternary tree drawn from its hub, a child of the top node, stands
    // round the top node).
    if (a.roots.size() == 1) {
        size_t& root = a.roots.front();
        for (size_t i = 0; i < count; ++i)
            if (length_of(a.at[i].first - cx, a.at[i].second - cy) <
                length_of(a.at[root].first - cx, a.at[root].second - cy) - 1e-6)
                root = i;
    }
    a.away = leaning_away(next, a.at);
    return a;
}

double height_of(const Arrangement& a) {
    if (a.at.empty()) return 0.0;
    const Extent e = extent_of(a.at.data(), a.at.size());
    return e.bottom - e.top;
}

}  // namespace ze::network
