#include "figures/graph_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

#include "figures/graph.h"
#include "figures/texts.h"

namespace ze {

namespace {

using Point = std::pair<double, double>;

constexpr double kCanvasWidth = 520.0, kCanvasHeight = 340.0;
// The small node of a name drawn beside it, and the room between a node's
// rim and its name.
constexpr double kDotRadius = 8.0;
// The smallest such node, for a tree crowded on the canvas.
constexpr double kSmallestDot = 6.0;
constexpr double kNameGap = 3.0;
// Two nodes stand at least this far apart rim to rim, so the edge between
// them shows; a ring around a node may come closer to its neighbour.
constexpr double kEdgeShown = 6.0;
constexpr double kEdgeShownCrowded = 5.0;
constexpr double kNumberSize = 13.0;  // the monospace of class zep-vt
constexpr double kNumberDrop = 15.0;  // the number's baseline below the rim
// The smallest size of a name on its node's fill; a name that needs a
// smaller one goes beside its node instead, larger.
constexpr double kInsideMinFont = 12.0;
// The fewest digits a number name cut short keeps.
constexpr size_t kNumberDigitsKept = 4;
// The largest small node that takes its number on its fill.
constexpr double kNumberNodeRadius = 14.0;

// The box of a text `width` wide at `size`, anchored at (x, y) and turned
// by `degrees` about that point: 0.76 em above the baseline, 0.24 below.
Corners text_corners(double width, double size, std::string_view anchor, double x, double y, double degrees) {
    const double left = anchor == "middle" ? -width / 2 : anchor == "end" ? -width : 0.0;
    const double top = -0.76 * size, bottom = 0.24 * size;
    const std::array<Point, 4> own = {Point{left, top}, Point{left + width, top}, Point{left + width, bottom},
                                      Point{left, bottom}};
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = degrees == 0.0 ? 1.0 : std::cos(a), s = degrees == 0.0 ? 0.0 : std::sin(a);
    Corners out{};
    for (size_t i = 0; i < 4; ++i) out[i] = {x + own[i].first * c - own[i].second * s, y + own[i].first * s + own[i].second * c};
    return out;
}

// The length of (dx, dy). The layout measures millions of lengths of a
// few hundred units, where std::hypot's guard against overflow costs most
// of the time.
double length_of(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

struct Extent {
    double left, top, right, bottom;
};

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

// Whether two convex shapes (corners in order; a segment has two) share
// more than `slack` units across every separating direction.
bool shapes_meet(const Point* a, size_t na, const Point* b, size_t nb, double slack) {
    const Extent ea = extent_of(a, na), eb = extent_of(b, nb);
    if (std::min(ea.right, eb.right) - std::max(ea.left, eb.left) <= slack ||
        std::min(ea.bottom, eb.bottom) - std::max(ea.top, eb.top) <= slack)
        return false;
    for (const auto& [poly, n] : {std::pair{a, na}, std::pair{b, nb}})
        for (size_t i = 0; i < (n == 2 ? 1 : n); ++i) {
            const Point& p = poly[i];
            const Point& q = poly[(i + 1) % n];
            const double nx = -(q.second - p.second), ny = q.first - p.first;
            const double length = length_of(nx, ny);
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

// Whether two shapes with these extents are told apart by them alone, as
// shapes_meet tells them first.
bool apart(const Extent& a, const Extent& b, double slack) {
    return std::min(a.right, b.right) - std::max(a.left, b.left) <= slack ||
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) <= slack;
}

bool boxes_meet(const Corners& a, const Corners& b, double slack = 0.0) {
    return shapes_meet(a.data(), 4, b.data(), 4, slack);
}

// Whether an edge drawn from p to q (2 units wide) touches the box.
bool segment_meets(const Point& p, const Point& q, const Corners& box) {
    const Point seg[2] = {p, q};
    return shapes_meet(seg, 2, box.data(), 4, -1.5);
}

double segment_distance(const Point& p, const Point& a, const Point& b) {
    const double dx = b.first - a.first, dy = b.second - a.second;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((p.first - a.first) * dx + (p.second - a.second) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return length_of(p.first - (a.first + t * dx), p.second - (a.second + t * dy));
}

// How far a point is from the box (0 inside it).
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

// Whether a circle reaches into the box (closer than r to it).
bool circle_meets(const Point& c, double r, const Corners& box) {
    const Extent e = extent_of(box.data(), 4);
    if (c.first + r <= e.left || c.first - r >= e.right || c.second + r <= e.top || c.second - r >= e.bottom) return false;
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

double name_width(const std::string& name, double size) { return text_width(name, size, TextFace::Bold); }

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
std::vector<Point> even_ring_positions(const Ring& ring, size_t n) {
    constexpr size_t kSteps = 720;
    std::vector<double> along{0.0};
    Point last{ring.cx, ring.cy - ring.b};
    const auto at_angle = [&](size_t k) {
        const double t = 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(kSteps) - std::numbers::pi / 2.0;
        return Point{ring.cx + ring.a * std::cos(t), ring.cy + ring.b * std::sin(t)};
    };
    for (size_t k = 1; k <= kSteps; ++k) {
        const Point p = at_angle(k);
        along.push_back(along.back() + length_of(p.first - last.first, p.second - last.second));
        last = p;
    }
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

// The fixed boxes of a layout: the numbers under the nodes, the weights
// on the edges and the answer line.
struct Fixed {
    std::vector<std::optional<Corners>> numbers;
    std::vector<Corners> others;
};

Fixed fixed_boxes(const GraphScene& s, const GraphLayout& l) {
    Fixed f;
    for (size_t i = 0; i < l.at.size(); ++i) {
        if (s.numbers.size() != l.at.size() || l.numbers_on_nodes) {
            f.numbers.emplace_back();
            continue;
        }
        const auto [x, y] = l.at[i];
        f.numbers.push_back(text_corners(text_width(s.numbers[i], kNumberSize, TextFace::Mono), kNumberSize, "middle", x,
                                         y + l.radius[i] + kNumberDrop, 0.0));
    }
    for (size_t e = 0; e < s.edges.size() && e < s.weights.size(); ++e) {
        if (s.weights[e].empty()) continue;
        const auto [x1, y1] = l.at[s.edges[e].first];
        const auto [x2, y2] = l.at[s.edges[e].second];
        f.others.push_back(text_corners(text_width(s.weights[e], kNumberSize, TextFace::Mono), kNumberSize, "middle",
                                        (x1 + x2) / 2.0 + 4.0, (y1 + y2) / 2.0 - 4.0, 0.0));
    }
    if (s.note) f.others.push_back(*s.note);
    return f;
}

double outer_radius(const GraphScene& s, const GraphLayout& l, size_t i) {
    return l.radius[i] + (i < s.ringed.size() && s.ringed[i] ? 6.0 : 0.0);
}

// The overlaps among the nodes and the fixed boxes: nodes over nodes (or
// too close for their edge to show), nodes over numbers, weights or the
// answer line, numbers over each other, anything off the canvas.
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
            const double d = length_of(l.at[i].first - l.at[j].first, l.at[i].second - l.at[j].second);
            if (d < std::max(ri + outer_radius(s, l, j) + 2.0, l.radius[i] + l.radius[j] + shown)) ++n;
            if (f.numbers[i] && f.numbers[j] && boxes_meet(*f.numbers[i], *f.numbers[j], -1.0)) ++n;
        }
        for (size_t j = 0; j < count; ++j)
            if (j != i && f.numbers[j] && circle_meets(l.at[i], ri + 1.0, *f.numbers[j])) ++n;
        for (const Corners& other : f.others) {
            if (circle_meets(l.at[i], ri + 1.0, other)) ++n;
            if (f.numbers[i] && boxes_meet(*f.numbers[i], other, -1.0)) ++n;
        }
    }
    return n;
}

// The edges that run through a node not one of their ends, or pass its
// rim (its ring's, if ringed) closer than 1.5 units: each such pair counts.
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
            if (x <= e.left - reach || x >= e.right + reach || y <= e.top - reach || y >= e.bottom + reach) continue;
            if (segment_distance(l.at[k], l.at[a], l.at[b]) < reach) ++n;
        }
    }
    return n;
}

// The pairs of edges with no end in common that cross each other: on a
// tree the crossing reads as a node that is not there, and a drawing
// without any always exists.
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
            if (a == c || a == d || b == c || b == d) continue;
            const Point &p = l.at[a], &q = l.at[b], &u = l.at[c], &v = l.at[d];
            if (opposite(side(p, q, u), side(p, q, v)) && opposite(side(u, v, p), side(u, v, q))) ++n;
        }
    return n;
}

// The node with the most neighbours, when it has 3 or more and is joined
// to half the other nodes at least, in a graph of 4 nodes or more: a hub
// whose spokes, drawn from a place on the circle, run along the circle
// through the nodes next to it.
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

// The names on their nodes' fill: the node grows for a long name up to
// `bound`, past that the name shrinks.
void names_inside(GraphLayout& l, double base, double bound) {
    const NodeFit fit = node_fit(l.shown, base, bound);
    l.font_size = fit.font_size;
    l.beside = false;
    l.radius.assign(l.at.size(), fit.radius);
    l.name.clear();
    for (size_t i = 0; i < l.at.size(); ++i)
        l.name.push_back({l.at[i].first, l.at[i].second + 4.5 * fit.font_size / 13.0, "middle", 0.0});
}

// The places beside node i for its name, best first: level, in the eight
// directions from the one that points away from `centre`; or along the ray
// from `centre` through the node.
std::vector<NamePlace> name_places(const GraphScene& s, const GraphLayout& l, size_t i, const Point& centre,
                                   bool along_ray, const Fixed& f) {
    const auto [x, y] = l.at[i];
    const double r = outer_radius(s, l, i);
    const double size = l.font_size;
    double ux = x - centre.first, uy = y - centre.second;
    // On a tree, away from the node's own edges.
    if (i < l.away.size()) std::tie(ux, uy) = l.away[i];
    const double length = length_of(ux, uy);
    if (length > 1e-9) {
        ux /= length;
        uy /= length;
    } else {
        ux = 0.0;
        uy = -1.0;
    }
    std::vector<NamePlace> places;
    if (along_ray && l.at.size() >= 3 && l.away.empty()) {
        // Along the ring's outward normal, square to the line through the
        // two neighbours: on a flat ring the names then part as far as the
        // nodes do, where rays from the centre would close up.
        // The neighbours on the ring, past a hub at its centre.
        const size_t count = l.at.size();
        const auto at_centre = [&](size_t k) {
            return length_of(l.at[k].first - centre.first, l.at[k].second - centre.second) < 1e-6;
        };
        size_t before = (i + count - 1) % count, after = (i + 1) % count;
        if (at_centre(before)) before = (before + count - 1) % count;
        if (at_centre(after)) after = (after + 1) % count;
        const auto [px, py] = l.at[before];
        const auto [qx, qy] = l.at[after];
        double nx = qy - py, ny = -(qx - px);
        const double n = length_of(nx, ny);
        if (n > 1e-9) {
            nx /= n;
            ny /= n;
            if (nx * ux + ny * uy < 0.0) {
                nx = -nx;
                ny = -ny;
            }
            ux = nx;
            uy = ny;
        }
    }
    if (along_ray) {
        const double phi = std::atan2(uy, ux) * 180.0 / std::numbers::pi;
        const bool right = ux >= -1e-9;
        // Turned at most a quarter either way, so the name reads upwards or
        // downwards, never upside down.
        double turn = right ? phi : phi - 180.0;
        if (turn <= -180.0) turn += 360.0;
        if (std::fabs(turn) < 1e-9) turn = 0.0;
        const double a = turn * std::numbers::pi / 180.0;
        // Centred on the ray: the baseline 0.26 em below the middle of the box.
        const double sx = -std::sin(a) * 0.26 * size, sy = std::cos(a) * 0.26 * size;
        const double width = name_width(l.shown[i], size);
        for (double d = r + kNameGap; d <= r + kNameGap + 40.0; d += 2.0) {
            const NamePlace p{x + ux * d + sx, y + uy * d + sy, right ? "start" : "end", turn};
            // Past the node's own number when the ray runs through it.
            if (f.numbers[i] && boxes_meet(text_corners(width, size, p.anchor, p.x, p.y, p.degrees), *f.numbers[i], -1.0))
                continue;
            places.push_back(p);
            break;
        }
        // On a tree, level places beside the node after that one: a node
        // of many edges may have no opening wide enough for a turned name.
        if (l.away.empty()) return places;
    }
    const double phi = std::atan2(uy, ux) * 4.0 / std::numbers::pi;  // in eighths of a turn
    const double nearest = std::round(phi);
    const int first = static_cast<int>(nearest);
    const int lean = phi >= nearest ? 1 : -1;
    const double d = 0.7071 * (r + 2.0);
    const double below = f.numbers[i] ? l.radius[i] + kNumberDrop + 0.24 * kNumberSize + kNameGap : r + kNameGap;
    for (int k = 0; k < 8; ++k) {
        const int step = (k + 1) / 2 * (k % 2 == 1 ? lean : -lean);
        switch (((first + step) % 8 + 8) % 8) {
            case 0: places.push_back({x + r + kNameGap, y + 0.26 * size, "start", 0.0}); break;
            case 1: places.push_back({x + d + 1.0, y + d + 0.76 * size, "start", 0.0}); break;
            case 2: places.push_back({x, y + below + 0.76 * size, "middle", 0.0}); break;
            case 3: places.push_back({x - d - 1.0, y + d + 0.76 * size, "end", 0.0}); break;
            case 4: places.push_back({x - r - kNameGap, y + 0.26 * size, "end", 0.0}); break;
            case 5: places.push_back({x - d - 1.0, y - d - 0.24 * size, "end", 0.0}); break;
            case 6: places.push_back({x, y - r - kNameGap - 0.24 * size, "middle", 0.0}); break;
            default: places.push_back({x + d + 1.0, y - d - 0.24 * size, "start", 0.0}); break;
        }
    }
    return places;
}

// Small nodes with their names beside them, each name in the first place
// that keeps clear of every node, number, weight, edge, earlier name and
// the canvas's edge.
// The small nodes of names drawn beside them. Short numbers go on the
// small nodes, in the dark text made for the fill, where no edge runs
// through them; longer ones stay under them.
void small_nodes(const GraphScene& s, GraphLayout& l) {
    l.beside = true;
    double radius = l.dot;
    l.numbers_on_nodes = false;
    if (s.numbers.size() == l.at.size() && !l.numbers_under) {
        double widest = 0.0;
        // On the smaller nodes of a crowded tree, at the smallest size of a name.
        const double size = l.dot < kDotRadius ? kNodeMinFontSize : kNumberSize;
        l.number_size = size;
        for (const std::string& number : s.numbers) widest = std::max(widest, name_width(number, size));
        const double need = std::ceil((length_of(widest / 2.0, 0.37 * size) + 1.5) * 2.0) / 2.0;
        if (need <= kNumberNodeRadius) {
            l.numbers_on_nodes = true;
            radius = std::max(radius, need);
        }
    }
    l.radius.assign(l.at.size(), radius);
}

// What a layout must not exceed to be of use: once its texts clash more
// than `clashes`, or as much with more than `overlaps` overlaps, the names
// are placed no further (it can only do worse, and is never drawn).
struct FaultLimit {
    size_t clashes = std::numeric_limits<size_t>::max();
    size_t overlaps = std::numeric_limits<size_t>::max();
};

// The names drawn so far and the edges, with the extents that tell most
// of them apart from a name's box at once.
struct NameRoom {
    Fixed fixed;
    std::vector<Corners> placed;
    std::vector<Extent> placed_extent, edge_extent;
};

NameRoom name_room(const GraphScene& s, const GraphLayout& l) {
    NameRoom room{fixed_boxes(s, l), {}, {}, {}};
    for (const auto& [a, b] : s.edges) {
        const Point ends[2] = {l.at[a], l.at[b]};
        room.edge_extent.push_back(extent_of(ends, 2));
    }
    return room;
}

// Where node i's name `text` goes: the first of its places that keeps clear
// of every node, number, weight, edge, name of `room` (but the one at
// `skip`) and the canvas's edge; failing that, the place with the fewest
// clashes (off the canvas, over a node or a text), then the fewest lesser
// faults. Gives the place, its faults and how many places were tried.
struct NameFit {
    NamePlace place;
    std::pair<size_t, size_t> faults;  // clashes, lesser faults
    size_t tried = 0;
};

NameFit place_name(const GraphScene& s, const GraphLayout& l, size_t i, const std::string& text, const Point& centre,
                   bool along_ray, const NameRoom& room, size_t skip) {
    const Fixed& f = room.fixed;
    const double width = name_width(text, l.font_size);
    NameFit fit{{}, {std::numeric_limits<size_t>::max(), 0}, 0};
    for (const NamePlace& p : name_places(s, l, i, centre, along_ray, f)) {
        ++fit.tried;
        const Corners box = text_corners(width, l.font_size, p.anchor, p.x, p.y, p.degrees);
        size_t clashes = on_canvas(box) ? 0 : 1, lesser = 0;
        // The name stands clearly nearer its own node than any other,
        // so that it is read as that node's.
        const double own = box_distance(l.at[i], box);
        const Extent e = extent_of(box.data(), 4);
        // A place already no better than the best so far is not
        // counted further: its faults only grow.
        const auto no_better = [&] { return std::pair{clashes, lesser} >= fit.faults; };
        for (size_t j = 0; j < l.at.size() && !no_better(); ++j) {
            if (circle_meets(l.at[j], outer_radius(s, l, j) + 1.0, box)) ++clashes;
            // No nearer to the box than to its extent: most nodes are
            // told apart by that alone.
            const auto [x, y] = l.at[j];
            const double near = own + kNameGap + 3.0;
            if (j != i && length_of(std::max({e.left - x, 0.0, x - e.right}), std::max({e.top - y, 0.0, y - e.bottom})) < near &&
                box_distance(l.at[j], box) < near)
                ++lesser;
            if (f.numbers[j] && boxes_meet(box, *f.numbers[j], -1.0)) ++clashes;
        }
        for (size_t k = 0; k < room.placed.size() && !no_better(); ++k)
            clashes += k != skip && !apart(e, room.placed_extent[k], -1.0) && boxes_meet(box, room.placed[k], -1.0) ? 1 : 0;
        for (const Corners& other : f.others) clashes += boxes_meet(box, other, -1.0) ? 1 : 0;
        // An edge through a name makes it hard to read.
        for (size_t k = 0; k < s.edges.size() && !no_better(); ++k) {
            const auto [a, b] = s.edges[k];
            lesser += a != b && !apart(e, room.edge_extent[k], -1.5) && segment_meets(l.at[a], l.at[b], box) ? 1 : 0;
        }
        if (std::pair{clashes, lesser} < fit.faults) {
            fit.faults = {clashes, lesser};
            fit.place = p;
        }
        if (clashes + lesser == 0) break;
    }
    return fit;
}

size_t names_beside(const GraphScene& s, GraphLayout& l, const Point& centre, bool along_ray, const FaultLimit& limit = {}) {
    small_nodes(s, l);
    l.detour = 0;
    l.along_ray = along_ray;
    NameRoom room = name_room(s, l);
    size_t n = node_overlaps(s, l, room.fixed);
    l.name.clear();
    l.clashes = n;
    for (size_t i = 0; i < l.at.size(); ++i) {
        const NameFit fit = place_name(s, l, i, l.shown[i], centre, along_ray, room, room.placed.size());
        if (fit.faults.first + fit.faults.second == 0) {
            l.detour += fit.tried - 1;
        } else {
            n += fit.faults.first + fit.faults.second;
            l.clashes += fit.faults.first;
        }
        l.name.push_back(fit.place);
        const NamePlace& chosen = fit.place;
        room.placed.push_back(text_corners(name_width(l.shown[i], l.font_size), l.font_size, chosen.anchor, chosen.x, chosen.y, chosen.degrees));
        room.placed_extent.push_back(extent_of(room.placed.back().data(), 4));
        if (l.clashes > limit.clashes || (l.clashes == limit.clashes && n > limit.overlaps)) return n;
    }
    return n;
}

// On a forest, whose names stand in rooms of very different sizes (a
// ring's are alike, and stay cut alike), names cut all alike to the length
// the most crowded of them allows keep more where their own room allows (a name that stands over or close to
// something else stays as it is): round by round, each cut name that
// can still grow takes one more of its first characters (keeping its last
// ones), in the first of its places clear of everything else, until none
// can; a name that comes to its whole length is drawn whole. A longer
// head still reads as that name alone, as a number keeps its digits.
void grow_names(const GraphScene& s, GraphLayout& l, const std::vector<std::u32string>& chars, const Point& centre) {
    const size_t count = l.at.size();
    if (!l.beside || l.marks || l.name.size() != count || l.shown.size() != count) return;
    // The characters each cut name keeps before its "…" and after it.
    std::vector<size_t> head(count, 0), tail(count, 0);
    std::vector<bool> growing(count, false);
    for (size_t i = 0; i < count; ++i) {
        if (l.shown[i] == s.names[i]) continue;
        const std::u32string shown = utf8_chars(l.shown[i]);
        if (shown.empty() || shown.size() > chars[i].size()) continue;
        const size_t keep = shown.size() - 1;
        for (size_t t = 0; t <= keep && !growing[i]; ++t) {
            const std::u32string cut = chars[i].substr(0, keep - t) + U"\u2026" + chars[i].substr(chars[i].size() - t);
            if (cut != shown) continue;
            head[i] = keep - t;
            tail[i] = t;
            growing[i] = true;
        }
    }
    NameRoom room = name_room(s, l);
    for (size_t i = 0; i < count; ++i) {
        const NamePlace& p = l.name[i];
        room.placed.push_back(text_corners(name_width(l.shown[i], l.font_size), l.font_size, p.anchor, p.x, p.y, p.degrees));
        room.placed_extent.push_back(extent_of(room.placed.back().data(), 4));
    }
    for (bool grown = true; grown;) {
        grown = false;
        for (size_t i = 0; i < count; ++i) {
            if (!growing[i]) continue;
            const bool whole = head[i] + 1 + tail[i] >= chars[i].size();
            const std::string text =
                whole ? s.names[i]
                      : utf8_text(std::u32string_view(chars[i]).substr(0, head[i] + 1)) + "\u2026" +
                            utf8_text(std::u32string_view(chars[i]).substr(chars[i].size() - tail[i]));
            bool same = false;
            for (size_t j = 0; j < count && !same; ++j) same = j != i && l.shown[j] == text;
            const NameFit fit = same ? NameFit{} : place_name(s, l, i, text, centre, l.along_ray, room, i);
            if (same || fit.faults.first + fit.faults.second > 0) {
                growing[i] = false;
                continue;
            }
            l.shown[i] = text;
            l.name[i] = fit.place;
            room.placed[i] = text_corners(name_width(text, l.font_size), l.font_size, fit.place.anchor, fit.place.x,
                                          fit.place.y, fit.place.degrees);
            room.placed_extent[i] = extent_of(room.placed[i].data(), 4);
            ++head[i];
            growing[i] = !whole;
            grown = true;
        }
    }
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Where the nodes go before their names are placed: on a ring, a hub
// perhaps at its centre, or as trees.
struct Arrangement {
    std::vector<Point> at;
    std::optional<size_t> centre_node;
    std::vector<size_t> roots;  // trees: the top node of each
    std::vector<Point> away;    // trees: the way each name leans out
    bool round = false;         // a tree round its centre, not hanging
    bool sideways = false;      // hanging trees turned on their side, levels left to right
    bool parts = false;         // each component on a circle of its own
};

// The neighbours of each node, each listed once, when the graph is a
// forest: no loop and no cycle (an edge given twice is one edge).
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

// The distances from `from` to the nodes of its tree (SIZE_MAX elsewhere).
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

// A forest in layers: each tree hangs from its centre (the node nearest
// to all others; of those, the one of the most neighbours), its leaves
// side by side in the order of a walk from the top, each parent above the
// middle of its children, the trees side by side in the order of their
// first nodes. The layers part evenly from `top` to `bottom`, the leaves
// from `left` to `right`; a name leans away from its node's edges (a
// leaf's, down).
// With `radial`, one tree is drawn round its centre instead: the layers
// on circles from (260, 183) out to `bottom` - `top` units, the leaves at
// even angles in the same order; names lean out along the rays.
Arrangement layered_forest(const std::vector<std::vector<size_t>>& next, double top, double bottom, double left,
                           double right, bool radial = false, bool packed = false, bool fans = false) {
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

// A forest drawn in units, each tree round its root (or its trees
// relaxed from there): where each node goes, and the root of each tree.
struct TreeDrawing {
    std::vector<Point> unit;
    std::vector<size_t> roots;
    std::vector<std::vector<size_t>> trees;  // the nodes of each tree
    // For one tree round its root: each node's ring and angle.
    std::vector<Point> polar;
};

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

// The points of the ellipse (a cos u, b sin u) by their share of its
// length round from u = 0: `along(angle)` is the parameter u of the point
// that lies the share angle / 2π of the way round.
class EvenAlong {
public:
    EvenAlong(double a, double b) {
        for (size_t k = 1; k <= kSteps; ++k) {
            const double u0 = kTurn * static_cast<double>(k - 1) / kSteps, u1 = kTurn * static_cast<double>(k) / kSteps;
            length_[k] = length_[k - 1] + length_of(a * (std::cos(u1) - std::cos(u0)), b * (std::sin(u1) - std::sin(u0)));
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

// A drawing in units scaled into the canvas, `margin` in from its sides
// (room for the names leaning out) and below `top`, stretched at most 1.6
// times one way to fill it. A tree round its root, stretched, keeps its
// nodes evenly spaced along each ring: an angle goes to the point as far
// round the ellipse by length, so that the ends of the long axis do not
// crowd.
Arrangement fitted(const std::vector<std::vector<size_t>>& next, const TreeDrawing& t, const Point& margin, double top) {
    const size_t count = next.size();
    Arrangement a;
    a.round = true;
    a.roots = t.roots;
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
        sx = std::min(sx, 1.6 * sy);
        sy = std::min(sy, 1.6 * sx);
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
    a.away = leaning_away(next, a.at);
    return a;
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

namespace {

// shown_node_names of the names and their characters, decoded once.
std::optional<std::vector<std::string>> shown_names(const std::vector<std::string>& names,
                                                    const std::vector<std::u32string>& chars, size_t whole) {
    const size_t keep = std::max<size_t>(whole, 2) - 1;
    const auto cut = [&](size_t i) { return chars[i].size() > whole && keep < chars[i].size(); };
    // Two cut names read the same while their first `keep - tail` and last
    // `tail` characters agree: for each pair of different names, the tails
    // that do not tell them apart form one range [keep - common start,
    // common end]. A name drawn whole is compared as drawn.
    std::vector<std::pair<size_t, size_t>> alike;  // tails that leave some pair alike, as ranges
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j) {
            if (names[i] == names[j]) continue;
            const std::u32string& a = chars[i];
            const std::u32string& b = chars[j];
            // A name drawn whole is told apart below, as drawn.
            if (!cut(i) || !cut(j)) continue;
            size_t start = 0, end = 0;
            const size_t shorter = std::min(a.size(), b.size());
            while (start < shorter && start < keep && a[start] == b[start]) ++start;
            while (end < shorter && end < keep && a[a.size() - 1 - end] == b[b.size() - 1 - end]) ++end;
            if (start + end >= keep) alike.emplace_back(keep - start, end);
        }
    for (size_t tail = 0; tail < keep; ++tail) {
        bool apart = true;
        for (const auto& [low, high] : alike) apart = apart && !(tail >= low && tail <= high);
        if (!apart) continue;
        std::vector<std::string> shown;
        for (size_t i = 0; i < names.size(); ++i)
            shown.push_back(!cut(i) ? names[i]
                                    : utf8_text(std::u32string_view(chars[i]).substr(0, keep - tail)) + "\u2026" +
                                          utf8_text(std::u32string_view(chars[i]).substr(chars[i].size() - tail)));
        // A whole name reads like a cut one only where it holds "…".
        bool same = false;
        for (size_t i = 0; i < names.size() && !same; ++i)
            for (size_t j = i + 1; j < names.size() && !same; ++j) same = shown[i] == shown[j] && names[i] != names[j];
        if (!same) return shown;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::string>> shown_node_names(const std::vector<std::string>& names, size_t whole) {
    std::vector<std::u32string> chars;
    for (const std::string& name : names) chars.push_back(utf8_chars(name));
    return shown_names(names, chars, whole);
}

GraphLayout graph_layout(const GraphScene& s) {
    const size_t count = s.names.size();
    const bool few = count <= 16;
    const double base = few ? 13.0 : 9.0, bound = few ? 22.0 : 14.0;
    const std::optional<std::vector<std::vector<size_t>>> forest = s.placed ? std::nullopt : forest_neighbours(s);
    // Paths and cycles (no node of more than two neighbours) are drawn
    // with each edge between neighbours on a circle, so like a forest's,
    // their edges through nodes count before the names.
    const std::vector<std::vector<size_t>> walks = s.placed || forest ? std::vector<std::vector<size_t>>{} : walks_of(s);
    const bool untangled = forest.has_value() || !walks.empty();
    std::optional<GraphLayout> best;
    // Keeps the layout with the fewest clashes (texts off the canvas or
    // over others), then the fewest overlaps, then the fewest edges through
    // nodes; true once the kept one has none. On a forest the edges through
    // nodes (and across each other) come first, then the clashes, the
    // overlaps and the names turned least from pointing out: a tree always
    // has a drawing without them, and where the names do not fit it, the
    // names yield, never the edges.
    const auto done = [&] { return best && best->overlaps == 0 && best->through == 0; };
    const auto key = [&](const GraphLayout& l) {
        return untangled ? std::tuple{l.through, l.clashes, l.overlaps, l.detour}
                      : std::tuple{l.clashes, l.overlaps, l.through, size_t{0}};
    };
    const auto through_of = [&](const GraphLayout& l) {
        return edges_through(s, l) + (untangled ? edges_crossing(s, l) : 0);
    };
    const auto consider = [&](GraphLayout l) {
        if (!best || key(l) < key(*best)) best = std::move(l);
        return done();
    };
    // A layout that keeps everything apart ends the search, on a forest
    // only with no edge through a node.
    const auto kept = [&] { return best && best->overlaps == 0 && (!untangled || best->through == 0); };
    const std::optional<size_t> hub = s.placed ? std::nullopt : hub_of(s);
    // A forest is never drawn on a circle: its nodes in a ring join by
    // chords that cross and run by other nodes. A star alone keeps its hub
    // at the centre of the others, which is a tree round its hub.
    bool star = hub.has_value();
    for (const auto& [a, b] : s.edges) star = star && (a == *hub || b == *hub);
    const bool rings_of_forest = !forest || star;
    const auto ring_kept = [&](const Arrangement& a) { return !forest || (star && a.centre_node); };
    Point centre{260.0, 183.0};
    if (s.placed && !s.placed->empty()) {
        double sx = 0.0, sy = 0.0;
        for (const auto& [x, y] : *s.placed) {
            sx += x;
            sy += y;
        }
        centre = {sx / static_cast<double>(s.placed->size()), sy / static_cast<double>(s.placed->size())};
    }
    const auto apply = [](GraphLayout& l, const Arrangement& a) {
        l.at = a.at;
        l.centre_node = a.centre_node;
        l.roots = a.roots;
        l.away = a.away;
        l.round = a.round;
        l.sideways = a.sideways;
        l.parts = a.parts;
    };
    // A forest is also drawn as trees, after the rings: hanging from the
    // top, with room under the lowest layer for names, as wide as the
    // canvas or narrower.
    std::vector<Arrangement> trees;
    if (forest && count >= 2) {
        const double top = s.note ? 48.0 : 30.0;
        for (const double bottom : {300.0, 270.0, 240.0, 210.0})
            for (const double inset : {20.0, 60.0, 110.0}) trees.push_back(layered_forest(*forest, top, bottom, inset, 520.0 - inset));
        // The same with the subtrees packed close, level by level: a deep
        // tree whose leaves stand at many depths then takes less room across.
        for (const double bottom : {300.0, 250.0})
            for (const double inset : {20.0, 80.0}) trees.push_back(layered_forest(*forest, top, bottom, inset, 520.0 - inset, false, true));
        // Levels under wide fans deeper, hanging and on their side.
        for (const bool packed : {false, true})
            for (const double inset : {20.0, 80.0}) {
                trees.push_back(layered_forest(*forest, top, 300.0, inset, 520.0 - inset, false, packed, true));
                Arrangement a = layered_forest(*forest, inset, 520.0 - inset, top, 340.0 - top + (s.note ? 18.0 : 0.0), false, packed, true);
                for (Point& p : a.at) std::swap(p.first, p.second);
                a.away = leaning_away(*forest, a.at);
                a.sideways = true;
                trees.push_back(std::move(a));
            }
        // Turned on their side, the levels from left to right: a deep tree
        // (a long path) has more room across the canvas than down it.
        for (const bool packed : {false, true})
        for (const double inset : {30.0, 70.0, 120.0})
            for (const double edge : {top, top + 30.0}) {
                Arrangement a = layered_forest(*forest, inset, 520.0 - inset, edge, 340.0 - edge + (s.note ? 18.0 : 0.0), false, packed);
                for (Point& p : a.at) std::swap(p.first, p.second);
                a.away = leaning_away(*forest, a.at);
                a.sideways = true;
                trees.push_back(std::move(a));
            }
        // One tree: also round its centre, out to 150 down to 60 units.
        if (trees.front().roots.size() == 1)
            for (const double out : {150.0, 130.0, 110.0, 90.0, 75.0, 60.0})
                trees.push_back(layered_forest(*forest, 0.0, out, 0.0, 0.0, true));
    }

    // Paths and cycles: one on a ring in the order of a walk along it, or
    // each on a circle of its own.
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
            trees.push_back(std::move(a));
        }
    } else if (walks.size() > 1) {
        for (const double spacing : {40.0, 55.0, 70.0, 90.0})
            for (const double gap : {24.0, 40.0, 60.0})
                if (Arrangement a = circles_apart(walks, count, spacing, gap, s.note ? 48.0 : 30.0); !a.at.empty())
                    trees.push_back(std::move(a));
    }

    std::vector<std::u32string> chars;
    for (const std::string& name : s.names) chars.push_back(utf8_chars(name));
    const std::vector<std::string> whole = s.names;
    // The widest name at the smallest size: past the canvas's width no
    // layout draws it whole.
    double widest = 0.0;
    for (const std::string& name : whole) widest = std::max(widest, name_width(name, 10.0));
    const bool fits_whole = widest <= kCanvasWidth - 2.0 * (kDotRadius + kNameGap + 1.0);

    // 1. Names on their nodes' fill, when the nodes need not grow past
    // their usual size for them nor the names shrink below 12 px: the usual
    // circle, then larger ones.
    if (const NodeFit fit = fits_whole ? node_fit(whole, base, bound) : NodeFit{bound + 1.0, kInsideMinFont};
        fit.radius <= bound && fit.font_size >= kInsideMinFont) {
        GraphLayout l;
        l.shown = whole;
        l.at.assign(count, {0.0, 0.0});
        names_inside(l, base, bound);
        std::vector<Arrangement> layouts;
        if (s.placed) {
            layouts.push_back({*s.placed, std::nullopt, {}, {}});
        } else {
            for (const double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
                const Ring ring{lerp(300.0, 260.0, t), lerp(165.0, 183.0, t), lerp(136.25, 250.0, t), lerp(109.0, 150.0, t)};
                layouts.push_back({ring_positions(ring, count), std::nullopt, {}, {}});
                if (hub) layouts.push_back({hub_at_centre(layouts.back().at, *hub, {ring.cx, ring.cy}), hub, {}, {}});
            }
            std::erase_if(layouts, [&](const Arrangement& a) { return !ring_kept(a); });
            layouts.insert(layouts.end(), trees.begin(), trees.end());
        }
        for (const Arrangement& a : layouts) {
            apply(l, a);
            for (size_t i = 0; i < count; ++i)
                l.name[i] = {l.at[i].first, l.at[i].second + 4.5 * l.font_size / 13.0, "middle", 0.0};
            l.overlaps = node_overlaps(s, l, fixed_boxes(s, l));
            l.clashes = l.overlaps;
            l.through = through_of(l);
            if (consider(l)) return *best;
        }
    }

    // 2 and 3. Small nodes with the names beside them: level, then along
    // the rays; from 13 px down to 10 px; the largest circle that leaves
    // them room.
    // Level names beside nodes on ellipses as wide as the figure allows;
    // names along the rays on true circles, whose rays part evenly.
    std::vector<Arrangement> ellipses, circles;
    if (s.placed) {
        ellipses.push_back({*s.placed, std::nullopt, {}, {}});
    } else {
        for (const double t : {1.0, 0.8, 0.6, 0.4, 0.2, 0.0}) {
            ellipses.push_back(
                {even_ring_positions(Ring{260.0, 183.0, lerp(70.0, 250.0, t), lerp(70.0, 150.0, t)}, count), std::nullopt, {}, {}});
            if (hub) ellipses.push_back({hub_at_centre(ellipses.back().at, *hub, centre), hub, {}, {}});
        }
        for (double r = 150.0; r >= 80.0; r -= 5.0) {
            circles.push_back({ring_positions(Ring{260.0, 183.0, r, r}, count), std::nullopt, {}, {}});
            if (hub) circles.push_back({hub_at_centre(circles.back().at, *hub, centre), hub, {}, {}});
        }
        std::erase_if(ellipses, [&](const Arrangement& a) { return !ring_kept(a); });
        std::erase_if(circles, [&](const Arrangement& a) { return !ring_kept(a); });
    }
    // A forest round the root of each tree: from the centre and from the
    // node of the most neighbours, each wedge by its share of the leaves
    // or of the nodes, with no opening or an opening for the root's name,
    // turned each of four ways; and relaxed from there, the long distances
    // kept whole, or shrunk (so that a long branch bends back).
    std::vector<TreeDrawing> drawings;
    if (forest && count >= 2) {
        for (const bool from_hub : {false, true})
            for (const bool by_size : {false, true})
                for (const double gap : {0.0, 1.2, 2.0})
                    for (const double quarter : {-1.0, 0.0, 1.0, 2.0})
                        drawings.push_back(radial_units(*forest, from_hub, by_size, quarter * std::numbers::pi / 2.0, gap));
        // Each node's leaves before its branches, so that the branches of a
        // node stand side by side: a hub between long branches then leaves
        // them one side of the canvas together, its leaves the other.
        std::vector<std::vector<size_t>> leaves_first = *forest;
        for (std::vector<size_t>& list : leaves_first)
            std::stable_partition(list.begin(), list.end(), [&](size_t j) { return (*forest)[j].size() == 1; });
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
                drawings.push_back(radial_units(*forest, true, true, quarter * std::numbers::pi / 2.0, gap, true));
        for (const bool from_hub : {false, true})
            for (const double power : {1.0, 0.75, 0.5}) {
                TreeDrawing t = radial_units(*forest, from_hub, true, 0.0, 0.0);
                relax(*forest, t, power);
                drawings.push_back(t);
                // A node of many leaves with its leaves on two rows.
                TreeDrawing staggered = t;
                stagger_leaves(*forest, staggered, 1.6);
                drawings.push_back(staggered);
                // Both turned with their longest extent across.
                for (TreeDrawing* u : {&t, &staggered}) {
                    turn_level(*u);
                    drawings.push_back(std::move(*u));
                }
            }
    }
    // Of the circles that keep everything apart, the one whose names stand
    // farthest out (fewest turned from pointing away from the centre), the
    // largest of those.
    const auto try_beside = [&](const std::vector<std::string>& shown, double size, bool along_ray) {
        std::vector<Arrangement> rings = along_ray ? circles : ellipses;
        double longest = 0.0;
        for (const std::string& name : shown) longest = std::max(longest, name_width(name, size));
        if (along_ray && !s.placed) {
            // As wide as the longest name leaves room for at the sides, and
            // from 120 down to 50 high: room along the rays all round.
            const double wide = 259.0 - kNumberNodeRadius - kNameGap - longest;
            for (double b = 120.0; b >= 50.0; b -= 5.0)
                if (wide > b && rings_of_forest) {
                    rings.push_back({even_ring_positions(Ring{260.0, 183.0, wide, b}, count), std::nullopt, {}, {}});
                    if (hub) rings.push_back({hub_at_centre(rings.back().at, *hub, centre), hub, {}, {}});
                }
        }
        std::erase_if(rings, [&](const Arrangement& a) { return !ring_kept(a); });
        rings.insert(rings.end(), trees.begin(), trees.end());
        if (forest && count >= 2) {
            // The forest round its roots, with room at the sides for the
            // longest name beside its node (above and below too, where the
            // names stand along the rays).
            const double rim = kNumberNodeRadius + kNameGap + 6.0;
            const Point margin{longest + rim, along_ray ? longest + rim : size + rim};
            for (const TreeDrawing& t : drawings) rings.push_back(fitted(*forest, t, margin, s.note ? 25.0 : 0.0));
        }
        // Names only add to what the nodes alone overlap: where some
        // arrangement keeps the nodes apart (on a forest, with no edge
        // through a node), only those are tried.
        // On a forest that no arrangement draws clean with the usual small
        // nodes, the nodes are made smaller and may stand closer, so that
        // the names find room and the edges between them still show.
        std::optional<GraphLayout> clean;
        // The numbers of the nodes, on them or under the smallest ones.
        for (const auto& [dot, under] : {std::pair{kDotRadius, false}, std::pair{kSmallestDot, false},
                                         std::pair{kSmallestDot, true}}) {
            if (dot < kDotRadius && (!untangled || kept())) break;
            if (under && s.numbers.size() != count) break;
            std::vector<bool> hopeful(rings.size(), true);
            std::vector<size_t> through(rings.size(), 0);  // of the nodes alone, which names do not change
            bool any = false;
            for (size_t k = 0; k < rings.size(); ++k) {
                GraphLayout l;
                apply(l, rings[k]);
                l.dot = dot;
                l.numbers_under = under;
                small_nodes(s, l);
                through[k] = through_of(l);
                hopeful[k] = node_overlaps(s, l, fixed_boxes(s, l)) == 0 && (!untangled || through[k] == 0);
                any = any || hopeful[k];
            }
            for (size_t k = 0; k < rings.size(); ++k) {
                if (any && !hopeful[k]) continue;
                // On a forest, an edge through a node is never taken over
                // a layout kept without one, whatever its names do.
                if (untangled && best && through[k] > best->through) continue;
                GraphLayout l;
                l.shown = shown;
                apply(l, rings[k]);
                l.dot = dot;
                l.numbers_under = under;
                l.font_size = size;
                // On a forest, against the best kept so far with no edge
                // through a node, a hopeful arrangement has to do as well.
                FaultLimit limit;
                if (untangled && best && best->through == through[k]) limit = {best->clashes, best->overlaps};
                l.overlaps = names_beside(s, l, centre, along_ray, limit);
                l.through = through_of(l);
                // On a forest the order of `key` alone decides: a layout with
                // an edge through a node is never taken over one without.
                if (l.overlaps > 0 || untangled) {
                    consider(std::move(l));
                } else if (!clean || l.through < clean->through ||
                           (l.through == clean->through && l.detour < clean->detour)) {
                    clean = std::move(l);
                }
            }
        }
        // The clean one found here, unless an earlier one is clean with
        // no more edges through nodes.
        if (clean && (!best || best->overlaps > 0 || clean->through < best->through)) best = std::move(clean);
        return done();
    };
    if (fits_whole)
        for (const bool along_ray : {false, true}) {
            if (along_ray && s.placed) break;
            for (const double size : {13.0, 12.0, 11.0, 10.0})
                if (try_beside(whole, size, along_ray)) return *best;
        }
    // Whole names with some edge through a node rather than cut names.
    if (kept()) return *best;

    // 4. Names cut, all the same way, as little as the room allows: no
    // cut longer than the canvas is wide at 10 px (no character is
    // narrower than a fifth of an em) is tried.
    size_t longest = 0;
    for (const std::u32string& c : chars) longest = std::max(longest, c.size());
    longest = std::min(longest, static_cast<size_t>(kCanvasWidth / (0.19 * 10.0)) + 2);
    // A number cut to fewer than 4 digits reads as a shorter number ("291…"
    // for 291868791657): such cuts are not tried.
    size_t longest_number = 0;
    for (size_t i = 0; i < count; ++i)
        if (!chars[i].empty() && std::all_of(chars[i].begin(), chars[i].end(), [](char32_t c) { return c >= U'0' && c <= U'9'; }))
            longest_number = std::max(longest_number, chars[i].size());
    std::vector<std::vector<std::string>> cuts;  // the longest first
    std::vector<std::string> previous = whole;
    for (size_t keep = longest; keep-- > 2;) {
        if (keep < kNumberDigitsKept + 1 && longest_number > keep) break;
        std::optional<std::vector<std::string>> shown = shown_names(s.names, chars, keep);
        if (!shown || *shown == previous) continue;
        previous = *shown;
        double wide = 0.0;
        for (const std::string& name : *shown) wide = std::max(wide, name_width(name, 10.0));
        if (wide <= kCanvasWidth - 2.0 * (kDotRadius + kNameGap + 1.0)) cuts.push_back(std::move(*shown));
    }
    // Whether the names cut the k-th way fit: the layout found is then
    // kept aside, and the one to fall back on stays as it was.
    std::vector<std::optional<GraphLayout>> fitting(cuts.size());
    const auto fits = [&](size_t k) {
        const std::optional<GraphLayout> before = best;
        bool kept_here = false;
        for (const bool along_ray : {false, true}) {
            if (along_ray && s.placed) break;
            if (try_beside(cuts[k], 10.0, along_ray)) break;
        }
        kept_here = kept();
        if (kept_here) {
            fitting[k] = best;
            best = before;
        }
        return kept_here;
    };
    // A shorter cut leaves more room: the longest that fits is found by
    // halving, from the longest and the shortest.
    if (!cuts.empty() && (fits(0) || (cuts.size() > 1 && fits(cuts.size() - 1)))) {
        size_t low = 0, high = fitting[0] ? 0 : cuts.size() - 1;  // cuts[low] does not fit; cuts[high] does
        while (high > low + 1) {
            const size_t middle = low + (high - low) / 2;
            (fits(middle) ? high : low) = middle;
        }
        GraphLayout l = *fitting[high];
        if (forest) grow_names(s, l, chars, centre);
        return l;
    }
    // No cut fits without some text over another (or off the canvas):
    // every name longer than 3 characters is drawn as its place among
    // them ("#1", "#2", ...), which the caption's list of the names
    // shortened gives in the same order. A cut whose names only come close
    // to an edge or another node is drawn rather than their places.
    std::vector<std::string> marks;
    size_t marked = 0;
    for (size_t i = 0; i < count; ++i)
        marks.push_back(chars[i].size() > 3 ? "#" + std::to_string(++marked) : whole[i]);
    bool distinct = marked > 0 && !(best && best->clashes == 0 && (!untangled || best->through == 0));
    for (size_t i = 0; i < count; ++i)
        if (chars[i].size() <= 3 && whole[i].starts_with("#")) distinct = false;
    if (distinct) {
        const std::optional<GraphLayout> before = best;
        cuts.push_back(std::move(marks));
        fitting.emplace_back();
        if (fits(cuts.size() - 1)) {
            GraphLayout l = *fitting.back();
            l.marks = true;
            return l;
        }
        // The places drawn rather than a cut only where they clear texts
        // that the cut leaves clashing.
        if (before && best &&
            std::pair{before->through, before->clashes} <= std::pair{best->through, best->clashes})
            best = before;
        if (best && best->shown == cuts.back()) best->marks = true;
    }
    // Names that no cut tells apart (they differ only far from both ends)
    // and too long for the canvas: drawn whole, at the smallest size.
    if (!best) try_beside(whole, 10.0, false);
    // Cut names that stand clear keep more where their room allows, as
    // above, though others come close to an edge or a node.
    GraphLayout l = *best;
    if (forest) grow_names(s, l, chars, centre);
    return l;
}

}  // namespace ze
