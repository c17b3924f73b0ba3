// The chooser of a network's layout: it lists the candidate arrangements
// (graph_rings.h, graph_trees.h, graph_radial.h), places the names on each
// (graph_names.h), and keeps the one that ranks first by the faults of
// graph_layout.h, counted by graph_geometry.h.
#include "figures/graph_layout.h"

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "figures/graph.h"
#include "figures/graph_arrangement.h"
#include "figures/graph_names.h"
#include "figures/graph_radial.h"
#include "figures/graph_rings.h"
#include "figures/graph_trees.h"
#include "figures/texts.h"

namespace ze {

using namespace network;

namespace {

// How far a flat drawing of a forest may be stretched one way.
constexpr double kFlatStretch = 6.0;

}  // namespace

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
    // A forest is also drawn as trees, after the rings; paths and cycles on
    // rings in the order of a walk along each.
    std::vector<Arrangement> trees;
    if (forest && count >= 2) trees = layered_trees(*forest, s.note.has_value());
    for (Arrangement& a : walk_rings(walks, count, s.note.has_value())) trees.push_back(std::move(a));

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
            layouts = fill_rings(count, hub);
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
        ellipses = level_name_rings(count, hub, centre);
        circles = ray_name_rings(count, hub, centre);
        std::erase_if(ellipses, [&](const Arrangement& a) { return !ring_kept(a); });
        std::erase_if(circles, [&](const Arrangement& a) { return !ring_kept(a); });
    }
    // A forest round the root of each tree (graph_radial.h).
    std::vector<TreeDrawing> drawings;
    if (forest && count >= 2) drawings = radial_drawings(*forest);
    // Of the circles that keep everything apart, the one whose names stand
    // farthest out (fewest turned from pointing away from the centre), the
    // largest of those.
    const auto try_beside = [&](const std::vector<std::string>& shown, double size, bool along_ray) {
        std::vector<Arrangement> rings = along_ray ? circles : ellipses;
        double longest = 0.0;
        for (const std::string& name : shown) longest = std::max(longest, name_width(name, size));
        if (along_ray && !s.placed && rings_of_forest)
            for (Arrangement& a : flat_rings(count, hub, centre, longest)) rings.push_back(std::move(a));
        std::erase_if(rings, [&](const Arrangement& a) { return !ring_kept(a); });
        rings.insert(rings.end(), trees.begin(), trees.end());
        if (forest && count >= 2) {
            // The forest round its roots, with room at the sides for the
            // longest name beside its node (above and below too, where the
            // names stand along the rays).
            const double rim = kNumberNodeRadius + kNameGap + 6.0;
            const Point margin{longest + rim, along_ray ? longest + rim : size + rim};
            // A flat drawing of trees side by side (its nodes within half the
            // canvas's height) is also tried stretched to the canvas's
            // height, after all the others: its names then find room above
            // and below their nodes before they are cut. (One tree is drawn
            // flat on purpose, its longest extent across.)
            std::vector<Arrangement> stretched;
            for (const TreeDrawing& t : drawings) {
                rings.push_back(fitted(*forest, t, margin, s.note ? 25.0 : 0.0));
                if (t.trees.size() > 1 && height_of(rings.back()) < kCanvasHeight / 2.0)
                    stretched.push_back(fitted(*forest, t, margin, s.note ? 25.0 : 0.0, kFlatStretch));
            }
            for (Arrangement& a : stretched) rings.push_back(std::move(a));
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

    // 4. Names cut, all the same way, as little as the room allows.
    std::vector<std::vector<std::string>> cuts = name_cuts(s.names, chars);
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
    size_t marked = 0;
    std::vector<std::string> marks = place_marks(whole, chars, marked);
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
            if (forest) grow_names(s, l, chars, centre);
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
