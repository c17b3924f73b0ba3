/*
 * Measures a network drawing and counts its faults, on plain coordinates with y growing downwards
 * and no state kept between calls. Texts become four-cornered boxes, and a few basic tests of
 * extents, separating directions and distances to a segment carry the rest. To judge a layout, the
 * boxes of its numbers, weights and answer line are gathered first; the count of overlaps then
 * reads them by node index, so both steps must be given the same layout. The counts of edges
 * through nodes and of crossing edges need only the scene and the node positions.
 */
#include "figures/graph_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "figures/graph.h"

namespace ze::network {

Corners text_corners(double width, double size, std::string_view anchor, double x, double y, double degrees) {
    // The left edge is relative to the anchor point; an anchor other than "middle" or "end" starts
    // the text there. With width 40 and size 10, "middle" at (100, 50) unturned gives x from 80 to
    // 120 and y from 42.4 to 52.4.
    const double left = anchor == "middle" ? -width / 2 : anchor == "end" ? -width : 0.0;
    const double top = -0.76 * size, bottom = 0.24 * size;
    // The order runs top left, top right, bottom right, bottom left. The inside tests of
    // box_distance and circle_meets rely on it: reversed, their cross products would change sign
    // and points inside would be taken for outside.
    const std::array<Point, 4> own = {Point{left, top}, Point{left + width, top}, Point{left + width, bottom},
                                      Point{left, bottom}};
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = degrees == 0.0 ? 1.0 : std::cos(a), s = degrees == 0.0 ? 0.0 : std::sin(a);
    Corners out{};
    for (size_t i = 0; i < 4; ++i) out[i] = {x + own[i].first * c - own[i].second * s, y + own[i].first * s + own[i].second * c};
    return out;
}

// Reads p[0] before the loop, so n must be at least 1.
Extent extent_of(const Point* p, size_t n) {
    Extent e{p[0].first, p[0].second, p[0].first, p[0].second};
    for (size_t i = 1; i < n; ++i) {
        e.left = std::min(e.left, p[i].first);
        e.right = std::max(e.right, p[i].first);
        e.top = std::min(e.top, p[i].second);
        e.bottom = std::max(e.bottom, p[i].second);
    }
    return e;
}

bool shapes_meet(const Point* a, size_t na, const Point* b, size_t nb, double slack) {
    const Extent ea = extent_of(a, na), eb = extent_of(b, nb);
    // A cheap way out before the projections. A negative slack widens the test: at -1, boxes with
    // a gap of 0.5 overlap by -0.5, which is more than -1, and so still count as meeting.
    if (std::min(ea.right, eb.right) - std::max(ea.left, eb.left) <= slack ||
        std::min(ea.bottom, eb.bottom) - std::max(ea.top, eb.top) <= slack)
        return false;
    for (const auto& [poly, n] : {std::pair{a, na}, std::pair{b, nb}})
        for (size_t i = 0; i < (n == 2 ? 1 : n); ++i) {
            // Both shapes are projected on the normal of each side; one direction that parts them
            // settles it, as the shapes are convex. A segment has a single side, since going back
            // from its second point would give the same normal.
            const Point& p = poly[i];
            const Point& q = poly[(i + 1) % n];
            const double nx = -(q.second - p.second), ny = q.first - p.first;
            const double length = length_of(nx, ny);
            // A side of no length has no normal and would divide by zero; the remaining sides
            // decide.
            if (!(length > 0.0)) continue;
            double a_lo = INFINITY, a_hi = -INFINITY, b_lo = INFINITY, b_hi = -INFINITY;
            for (size_t k = 0; k < na; ++k) {
                const double t = (a[k].first * nx + a[k].second * ny) / length;
                a_lo = std::min(a_lo, t);
                a_hi = std::max(a_hi, t);
            }
            for (size_t k = 0; k < nb; ++k) {
                const double t = (b[k].first * nx + b[k].second * ny) / length;
                b_lo = std::min(b_lo, t);
                b_hi = std::max(b_hi, t);
            }
            if (std::min(a_hi, b_hi) - std::max(a_lo, b_lo) <= slack) return false;
        }
    return true;
}

bool boxes_meet(const Corners& a, const Corners& b, double slack) {
    return shapes_meet(a.data(), 4, b.data(), 4, slack);
}

bool segment_meets(const Point& p, const Point& q, const Corners& box) {
    const Point seg[2] = {p, q};
    // The edge reaches 1 unit to either side of its middle line, so a slack of -1.5 leaves another
    // half unit of room.
    return shapes_meet(seg, 2, box.data(), 4, -1.5);
}

double segment_distance(const Point& p, const Point& a, const Point& b) {
    const double dx = b.first - a.first, dy = b.second - a.second;
    const double len2 = dx * dx + dy * dy;
    // Where the foot of the perpendicular falls along the segment, 0 at a and 1 at b. Clamping
    // makes the nearer end count beyond them: from (13, 4) to the segment (0, 0)-(10, 0), t is
    // 1.3, cut to 1, and the distance is 5. A segment of no length is measured from a.
    double t = len2 > 0.0 ? ((p.first - a.first) * dx + (p.second - a.second) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return length_of(p.first - (a.first + t * dx), p.second - (a.second + t * dy));
}

double box_distance(const Point& c, const Corners& box) {
    bool inside = true;
    for (size_t i = 0; i < 4; ++i) {
        const Point& p = box[i];
        const Point& q = box[(i + 1) % 4];
        inside = inside && (q.first - p.first) * (c.second - p.second) - (q.second - p.second) * (c.first - p.first) >= 0.0;
    }
    if (inside) return 0.0;
    double d = INFINITY;
    for (size_t i = 0; i < 4; ++i) d = std::min(d, segment_distance(c, box[i], box[(i + 1) % 4]));
    return d;
}

bool circle_meets(const Point& c, double r, const Corners& box) {
    const Extent e = extent_of(box.data(), 4);
    if (c.first + r <= e.left || c.first - r >= e.right || c.second + r <= e.top || c.second - r >= e.bottom) return false;
    // A small circle deep within a large box is farther than r from all four sides, so the
    // distances alone would miss it.
    bool inside = true;
    for (size_t i = 0; i < 4; ++i) {
        const Point& p = box[i];
        const Point& q = box[(i + 1) % 4];
        const double cross = (q.first - p.first) * (c.second - p.second) - (q.second - p.second) * (c.first - p.first);
        inside = inside && cross >= 0.0;
    }
    if (inside) return true;
    for (size_t i = 0; i < 4; ++i)
        if (segment_distance(c, box[i], box[(i + 1) % 4]) < r) return true;
    return false;
}

bool on_canvas(const Corners& box) {
    for (const auto& [x, y] : box)
        if (x < 1.0 || x > kCanvasWidth - 1.0 || y < 1.0 || y > kCanvasHeight - 1.0) return false;
    return true;
}

bool circle_on_canvas(const Point& c, double r) {
    return c.first - r >= 1.0 && c.first + r <= kCanvasWidth - 1.0 && c.second - r >= 1.0 &&
           c.second + r <= kCanvasHeight - 1.0;
}

Fixed fixed_boxes(const GraphScene& s, const GraphLayout& l) {
    Fixed f;
    for (size_t i = 0; i < l.at.size(); ++i) {
        // An empty entry still holds the node's place, so that numbers[i] belongs to node i
        // throughout.
        if (s.numbers.size() != l.at.size() || l.numbers_on_nodes) {
            f.numbers.emplace_back();
            continue;
        }
        const auto [x, y] = l.at[i];
        f.numbers.push_back(text_corners(text_width(s.numbers[i], kNumberSize, TextFace::Sans), kNumberSize, "middle", x,
                                         y + l.radius[i] + kNumberDrop, 0.0));
    }
    // The shorter of the two lists ends the loop. Each weight is anchored 4 right of and 4 above
    // its edge's middle: for ends (100, 100) and (200, 100), at (154, 96).
    for (size_t e = 0; e < s.edges.size() && e < s.weights.size(); ++e) {
        if (s.weights[e].empty()) continue;
        const auto [x1, y1] = l.at[s.edges[e].first];
        const auto [x2, y2] = l.at[s.edges[e].second];
        f.others.push_back(text_corners(text_width(s.weights[e], kNumberSize, TextFace::Sans), kNumberSize, "middle",
                                        (x1 + x2) / 2.0 + 4.0, (y1 + y2) / 2.0 - 4.0, 0.0));
    }
    if (s.note) f.others.push_back(*s.note);
    return f;
}

// A pair may be counted under several tests, so the result is a tally of faults, not of faulty
// nodes.
size_t node_overlaps(const GraphScene& s, const GraphLayout& l, const Fixed& f) {
    size_t n = 0;
    const size_t count = l.at.size();
    // The smaller nodes of a crowded tree may stand closer.
    const double shown = l.beside && l.dot < kDotRadius ? kEdgeShownCrowded : kEdgeShown;
    for (size_t i = 0; i < count; ++i) {
        const double ri = outer_radius(s, l, i);
        if (!circle_on_canvas(l.at[i], ri)) ++n;
        if (f.numbers[i] && !on_canvas(*f.numbers[i])) ++n;
        for (size_t j = i + 1; j < count; ++j) {
            if (f.numbers[i] && f.numbers[j] && boxes_meet(*f.numbers[i], *f.numbers[j], -1.0)) ++n;
            const double dx = l.at[i].first - l.at[j].first, dy = l.at[i].second - l.at[j].second;
            // Two plain nodes of radius 8 need max(18, 22) = 22 between centres when 6 units of
            // edge must show; with a ring round both, max(30, 22) = 30.
            const double near = std::max(ri + outer_radius(s, l, j) + 2.0, l.radius[i] + l.radius[j] + shown);
            // Farther apart along one axis than the nearest they may come
            // (with room for the rounding of the length): apart, without
            // the square root that most of the pairs would otherwise take.
            if (std::fabs(dx) > near * (1.0 + 1e-9) + 1e-9 || std::fabs(dy) > near * (1.0 + 1e-9) + 1e-9) continue;
            if (length_of(dx, dy) < near) ++n;
        }
        // A node's own number is left out: its box starts about 5.1 units below the rim, within
        // the 6 that a ring reaches, so a ringed node would always clash with it.
        for (size_t j = 0; j < count; ++j)
            if (j != i && f.numbers[j] && circle_meets(l.at[i], ri + 1.0, *f.numbers[j])) ++n;
        for (const Corners& other : f.others) {
            if (circle_meets(l.at[i], ri + 1.0, other)) ++n;
            if (f.numbers[i] && boxes_meet(*f.numbers[i], other, -1.0)) ++n;
        }
    }
    // An arrow's head takes the last kArrowLength of its edge: the stretch
    // that shows lies between the tail's rim and the head's base.
    if (s.arrows)
        for (const auto& [a, b] : s.edges)
            if (a != b && length_of(l.at[a].first - l.at[b].first, l.at[a].second - l.at[b].second) <
                              l.radius[a] + l.radius[b] + shown + kArrowLength)
                ++n;
    return n;
}

size_t edges_through(const GraphScene& s, const GraphLayout& l) {
    size_t n = 0;
    for (const auto& [a, b] : s.edges) {
        if (a == b) continue;
        const Point ends[2] = {l.at[a], l.at[b]};
        const Extent e = extent_of(ends, 2);
        for (size_t k = 0; k < l.at.size(); ++k) {
            if (k == a || k == b) continue;
            const double reach = outer_radius(s, l, k) + 1.5;
            const auto [x, y] = l.at[k];
            // Skips only nodes that the exact distance below would pass over too, as the segment
            // lies wholly within its extent.
            if (x <= e.left - reach || x >= e.right + reach || y <= e.top - reach || y >= e.bottom + reach) continue;
            if (segment_distance(l.at[k], l.at[a], l.at[b]) < reach) ++n;
        }
    }
    return n;
}

size_t edges_crossing(const GraphScene& s, const GraphLayout& l) {
    const auto side = [](const Point& a, const Point& b, const Point& p) {
        return (b.first - a.first) * (p.second - a.second) - (b.second - a.second) * (p.first - a.first);
    };
    const auto opposite = [](double u, double v) { return (u < 0.0 && v > 0.0) || (u > 0.0 && v < 0.0); };
    size_t n = 0;
    for (size_t i = 0; i < s.edges.size(); ++i)
        for (size_t j = i + 1; j < s.edges.size(); ++j) {
            const auto [a, b] = s.edges[i];
            const auto [c, d] = s.edges[j];
            // Edges with a common node meet there by design.
            if (a == c || a == d || b == c || b == d) continue;
            const Point &p = l.at[a], &q = l.at[b], &u = l.at[c], &v = l.at[d];
            // Both tests are needed: (15, -5)-(15, 5) has its ends on opposite sides of the line
            // through (0, 0)-(10, 0), yet passes beyond that edge. The signs are strict, so an end
            // that just touches the other edge is no crossing.
            if (opposite(side(p, q, u), side(p, q, v)) && opposite(side(u, v, p), side(u, v, q))) ++n;
        }
    return n;
}

}  // namespace ze::network
