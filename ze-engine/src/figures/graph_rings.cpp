#include "figures/graph_rings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "figures/graph_trees.h"

namespace ze::network {

namespace {

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// A circle of nodes: its centre and half-axes.
struct Ring {
    double cx, cy, a, b;
};

std::vector<Point> ring_positions(const Ring& ring, size_t n) {
    std::vector<Point> at;
    for (size_t i = 0; i < n; ++i) {
        const double t = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n) - std::numbers::pi / 2.0;
        at.emplace_back(ring.cx + ring.a * std::cos(t), ring.cy + ring.b * std::sin(t));
    }
    return at;
}

// n nodes evenly spaced along the ellipse (by length, not by angle), the
// first at the top and the others clockwise on screen: on a flat ellipse
// the nodes at its ends do not crowd.
constexpr size_t kRingSteps = 720;

// The cosine and sine of each step's angle round the ring, from the top:
// the same for every ellipse, so worked out once (a layout tries dozens of
// ellipses, and each would otherwise take 1 440 of them afresh).
const std::array<Point, kRingSteps + 1>& ring_step_angles() {
    static const std::array<Point, kRingSteps + 1> angles = [] {
        std::array<Point, kRingSteps + 1> out{};
        for (size_t k = 0; k <= kRingSteps; ++k) {
            const double t =
                2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(kRingSteps) - std::numbers::pi / 2.0;
            out[k] = {std::cos(t), std::sin(t)};
        }
        return out;
    }();
    return angles;
}

std::vector<Point> even_ring_positions(const Ring& ring, size_t n) {
    constexpr size_t kSteps = kRingSteps;
    const std::array<Point, kRingSteps + 1>& angles = ring_step_angles();
    const auto at_angle = [&](size_t k) {
        return Point{ring.cx + ring.a * angles[k].first, ring.cy + ring.b * angles[k].second};
    };
    // The length of each step first, each on its own (so they are worked
    // out side by side), then their running sum, in order.
    std::array<double, kSteps + 1> along;
    along[0] = 0.0;
    along[1] = length_of(at_angle(1).first - ring.cx, at_angle(1).second - (ring.cy - ring.b));
    for (size_t k = 2; k <= kSteps; ++k) {
        const double dx = ring.a * angles[k].first + ring.cx - (ring.a * angles[k - 1].first + ring.cx);
        const double dy = ring.b * angles[k].second + ring.cy - (ring.b * angles[k - 1].second + ring.cy);
        along[k] = length_of(dx, dy);
    }
    for (size_t k = 1; k <= kSteps; ++k) along[k] += along[k - 1];
    std::vector<Point> at;
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
        const double want = along.back() * static_cast<double>(i) / static_cast<double>(n);
        while (k + 1 < kSteps && along[k + 1] <= want) ++k;
        const double span = along[k + 1] - along[k];
        const double u = span > 0.0 ? (want - along[k]) / span : 0.0;
        const Point p = at_angle(k), q = at_angle(k + 1);
        at.emplace_back(p.first + (q.first - p.first) * u, p.second + (q.second - p.second) * u);
    }
    return at;
}

// The places of a circle (the first at its top) with the hub at its
// centre and the other nodes, in their order, in the places after the
// hub's: the place at the top stays empty, and the hub's name has room
// along the ray up into it.
std::vector<Point> hub_at_centre(const std::vector<Point>& places, size_t hub, const Point& centre) {
    const size_t n = places.size();
    std::vector<Point> at(n);
    for (size_t i = 0; i < n; ++i) at[i] = i == hub ? centre : places[(i + n - hub) % n];
    return at;
}

// Each component of `walks` on a circle of its own, its nodes in walk
// order `spacing` apart round it (a pair side by side, a lone node
// alone), the circles in rows `gap` apart, the rows centred on the canvas
// below `top`. Empty where they do not fit.
Arrangement circles_apart(const std::vector<std::vector<size_t>>& walks, size_t count, double spacing, double gap,
                          double top) {
    std::vector<double> radius;
    for (const std::vector<size_t>& w : walks)
        radius.push_back(w.size() <= 1 ? 0.0
                         : w.size() == 2 ? spacing / 2.0
                                         : spacing / (2.0 * std::sin(std::numbers::pi / static_cast<double>(w.size()))));
    // The rows: the components of each, and its width and height.
    struct Row {
        std::vector<size_t> parts;
        double width = 0.0, height = 0.0;
    };
    constexpr double kRoom = 480.0;
    std::vector<Row> rows(1);
    for (size_t k = 0; k < walks.size(); ++k) {
        const double wide = 2.0 * radius[k];
        if (!rows.back().parts.empty() && rows.back().width + gap + wide > kRoom) rows.emplace_back();
        Row& row = rows.back();
        row.width += (row.parts.empty() ? 0.0 : gap) + wide;
        row.height = std::max(row.height, wide);
        row.parts.push_back(k);
    }
    double high = gap * static_cast<double>(rows.size() - 1);
    for (const Row& row : rows) high += row.height;
    const double room = kCanvasHeight - 20.0 - top;
    Arrangement a;
    if (rows.front().width > kRoom || high > room) return a;
    a.parts = true;
    a.at.assign(count, {0.0, 0.0});
    a.away.assign(count, {0.0, 1.0});
    double y = top + (room - high) / 2.0;
    for (const Row& row : rows) {
        double x = (kCanvasWidth - row.width) / 2.0;
        const double cy = y + row.height / 2.0;
        for (const size_t k : row.parts) {
            const double r = radius[k], cx = x + r;
            const std::vector<size_t>& w = walks[k];
            for (size_t j = 0; j < w.size(); ++j) {
                const double t = 2.0 * std::numbers::pi * static_cast<double>(j) / static_cast<double>(w.size()) -
                                 (w.size() == 2 ? std::numbers::pi : std::numbers::pi / 2.0);
                a.at[w[j]] = {cx + r * std::cos(t), cy + r * std::sin(t)};
                if (w.size() > 1) a.away[w[j]] = {std::cos(t), std::sin(t)};
            }
            x += 2.0 * r + gap;
        }
        y += row.height + gap;
    }
    return a;
}

}  // namespace

std::optional<size_t> hub_of(const GraphScene& s) {
    const size_t count = s.names.size();
    if (count < 4) return std::nullopt;
    std::vector<std::vector<bool>> next(count, std::vector<bool>(count, false));
    for (const auto& [a, b] : s.edges)
        if (a != b && a < count && b < count) next[a][b] = next[b][a] = true;
    size_t best = 0, most = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t d = static_cast<size_t>(std::count(next[i].begin(), next[i].end(), true));
        if (d > most) {
            best = i;
            most = d;
        }
    }
    if (most < 3 || 2 * most < count - 1) return std::nullopt;
    return best;
}

// The components of a graph whose nodes have two neighbours at most (paths
// and cycles, no loop), each in the order of a walk along it from an end
// (a cycle's first node); none for any other graph. On a circle in that
// order every edge joins neighbours, where the order the nodes were named
// in may join nodes across the circle.
std::vector<std::vector<size_t>> walks_of(const GraphScene& s) {
    const size_t count = s.names.size();
    std::vector<std::vector<size_t>> next(count);
    for (const auto& [a, b] : s.edges) {
        if (a >= count || b >= count || a == b) return {};
        if (std::find(next[a].begin(), next[a].end(), b) != next[a].end()) continue;
        next[a].push_back(b);
        next[b].push_back(a);
        if (next[a].size() > 2 || next[b].size() > 2) return {};
    }
    std::vector<std::vector<size_t>> walks;
    std::vector<bool> seen(count, false);
    for (size_t first = 0; first < count; ++first) {
        if (seen[first]) continue;
        std::vector<size_t> part;
        const std::vector<size_t> d = tree_distances(next, first);
        size_t start = first;
        for (size_t i = 0; i < count; ++i)
            if (d[i] != std::numeric_limits<size_t>::max() && next[i].size() < 2) {
                start = i;
                break;
            }
        for (size_t at = start, from = count; at < count;) {
            part.push_back(at);
            seen[at] = true;
            size_t to = count;
            for (const size_t j : next[at])
                if (j != from && !seen[j]) to = j;
            from = at;
            at = to;
        }
        walks.push_back(std::move(part));
    }
    return walks;
}

std::vector<Arrangement> fill_rings(size_t count, std::optional<size_t> hub) {
    std::vector<Arrangement> layouts;
    for (const double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        const Ring ring{lerp(300.0, 260.0, t), lerp(165.0, 183.0, t), lerp(136.25, 250.0, t), lerp(109.0, 150.0, t)};
        layouts.push_back({ring_positions(ring, count), std::nullopt, {}, {}});
        if (hub) layouts.push_back({hub_at_centre(layouts.back().at, *hub, {ring.cx, ring.cy}), hub, {}, {}});
    }
    return layouts;
}

std::vector<Arrangement> level_name_rings(size_t count, std::optional<size_t> hub, const Point& centre) {
    std::vector<Arrangement> ellipses;
    for (const double t : {1.0, 0.8, 0.6, 0.4, 0.2, 0.0}) {
        ellipses.push_back(
            {even_ring_positions(Ring{260.0, 183.0, lerp(70.0, 250.0, t), lerp(70.0, 150.0, t)}, count), std::nullopt, {}, {}});
        if (hub) ellipses.push_back({hub_at_centre(ellipses.back().at, *hub, centre), hub, {}, {}});
    }
    return ellipses;
}

std::vector<Arrangement> ray_name_rings(size_t count, std::optional<size_t> hub, const Point& centre) {
    std::vector<Arrangement> circles;
    for (double r = 150.0; r >= 80.0; r -= 5.0) {
        circles.push_back({ring_positions(Ring{260.0, 183.0, r, r}, count), std::nullopt, {}, {}});
        if (hub) circles.push_back({hub_at_centre(circles.back().at, *hub, centre), hub, {}, {}});
    }
    return circles;
}

namespace {

double flat_width(double longest) { return 259.0 - kNumberNodeRadius - kNameGap - longest; }

}  // namespace

std::vector<double> flat_ring_heights(double longest) {
    std::vector<double> heights;
    for (double b = 120.0; b >= 50.0; b -= 5.0)
        if (flat_width(longest) > b) heights.push_back(b);
    return heights;
}

std::vector<Arrangement> flat_ring(size_t count, std::optional<size_t> hub, const Point& centre, double longest,
                                   double height) {
    std::vector<Arrangement> rings;
    rings.push_back({even_ring_positions(Ring{260.0, 183.0, flat_width(longest), height}, count), std::nullopt, {}, {}});
    if (hub) rings.push_back({hub_at_centre(rings.back().at, *hub, centre), hub, {}, {}});
    return rings;
}

std::vector<Arrangement> flat_rings(size_t count, std::optional<size_t> hub, const Point& centre, double longest) {
    std::vector<Arrangement> rings;
    for (const double b : flat_ring_heights(longest))
        for (Arrangement& a : flat_ring(count, hub, centre, longest, b)) rings.push_back(std::move(a));
    return rings;
}

std::vector<Arrangement> walk_rings(const std::vector<std::vector<size_t>>& walks, size_t count, bool note) {
    std::vector<Arrangement> rings;
    if (walks.size() == 1) {
        for (const double t : {1.0, 0.6, 0.2}) {
            const Ring ring{260.0, 183.0, lerp(70.0, 250.0, t), lerp(70.0, 150.0, t)};
            const std::vector<Point> places = even_ring_positions(ring, count);
            Arrangement a;
            a.at.assign(count, {0.0, 0.0});
            a.away.assign(count, {0.0, 1.0});
            for (size_t k = 0; k < count; ++k) {
                const size_t i = walks.front()[k];
                a.at[i] = places[k];
                // Square to the ellipse, outwards.
                a.away[i] = {(places[k].first - ring.cx) / (ring.a * ring.a), (places[k].second - ring.cy) / (ring.b * ring.b)};
            }
            rings.push_back(std::move(a));
        }
    } else if (walks.size() > 1) {
        for (const double spacing : {40.0, 55.0, 70.0, 90.0})
            for (const double gap : {24.0, 40.0, 60.0})
                if (Arrangement a = circles_apart(walks, count, spacing, gap, note ? 48.0 : 30.0); !a.at.empty())
                    rings.push_back(std::move(a));
    }
    return rings;
}

}  // namespace ze::network
