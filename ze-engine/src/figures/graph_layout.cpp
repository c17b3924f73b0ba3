// The chooser of a network's layout. It lists the candidate arrangements
// (graph_rings.h, graph_trees.h, graph_radial.h) in the order they are
// tried, places the names on each (graph_names.h), and keeps the one that
// ranks first by one ordered list of faults (Ranking, graph_chooser.h), counted by
// graph_geometry.h. The stages, each tried only where the one before
// keeps nothing apart:
//   1. names on their nodes' fill;
//   2. whole names beside small nodes, level, then along the rays;
//   3. the names cut, all the same way, as little as the room allows;
//   4. the names as their places in the caption's list ("#3").
// The chooser itself is declared in graph_chooser.h; this file holds its
// set-up and stages 1, 3 and 4, graph_beside.cpp stage 2 and
// graph_cut_fit.cpp the search for a cut that fits.
#include "figures/graph_layout.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "figures/graph.h"
#include "figures/graph_arrangement.h"
#include "figures/graph_chooser.h"
#include "figures/graph_names.h"
#include "figures/graph_radial.h"
#include "figures/graph_rings.h"
#include "figures/graph_trees.h"
#include "figures/texts.h"

namespace ze::network {

Chooser::Chooser(const GraphScene& s, Count count)
    : s_(s), count_(s.names.size()), counting_(count), rank_{s, false, std::nullopt} {
    forest_ = s.placed ? std::nullopt : forest_neighbours(s);
    // Paths and cycles (no node of more than two neighbours) are drawn
    // with each edge between neighbours on a circle, so like a forest's,
    // their edges through nodes count before the names.
    const std::vector<std::vector<size_t>> walks =
        s.placed || forest_ ? std::vector<std::vector<size_t>>{} : walks_of(s);
    rank_.untangled = forest_.has_value() || !walks.empty();
    hub_ = s.placed ? std::nullopt : hub_of(s);
    // A forest is never drawn on a circle: its nodes in a ring join by
    // chords that cross and run by other nodes. A star alone keeps its hub
    // at the centre of the others, which is a tree round its hub.
    star_ = hub_.has_value();
    for (const auto& [a, b] : s.edges) star_ = star_ && (a == *hub_ || b == *hub_);
    if (s.placed && !s.placed->empty()) {
        double sx = 0.0, sy = 0.0;
        for (const auto& [x, y] : *s.placed) {
            sx += x;
            sy += y;
        }
        centre_ = {sx / static_cast<double>(s.placed->size()), sy / static_cast<double>(s.placed->size())};
    }
    // A forest is also drawn as trees, after the rings; paths and cycles on
    // rings in the order of a walk along each.
    if (forest_ && count_ >= 2) trees_ = layered_trees(*forest_, s.note.has_value());
    for (Arrangement& a : walk_rings(walks, count_, s.note.has_value())) trees_.push_back(std::move(a));
    for (const std::string& name : s.names) chars_.push_back(utf8_chars(name));
    // The widest name at the smallest size: past the canvas's width no
    // layout draws it whole.
    double widest = 0.0;
    for (const std::string& name : s.names) widest = std::max(widest, name_width(name, kNodeMinFontSize));
    fits_whole_ = widest <= kCanvasWidth - 2.0 * (kDotRadius + kNameGap + 1.0);
}

bool Chooser::names_on_fill() {
    const bool few = count_ <= 16;
    const double base = few ? 13.0 : 9.0, bound = few ? 22.0 : 14.0;
    const NodeFit fit = fits_whole_ ? node_fit(s_.names, base, bound) : NodeFit{bound + 1.0, kInsideMinFont};
    if (fit.radius > bound || fit.font_size < kInsideMinFont) return false;
    GraphLayout l;
    l.shown = s_.names;
    l.at.assign(count_, {0.0, 0.0});
    names_inside(l, base, bound);
    std::vector<Arrangement> layouts;
    if (s_.placed) {
        layouts.push_back({*s_.placed, std::nullopt, {}, {}});
    } else {
        layouts = fill_rings(count_, hub_);
        std::erase_if(layouts, [&](const Arrangement& a) { return !ring_kept(a); });
        layouts.insert(layouts.end(), trees_.begin(), trees_.end());
    }
    for (const Arrangement& a : layouts) {
        apply(l, a);
        for (size_t i = 0; i < count_; ++i)
            l.name[i] = {l.at[i].first, l.at[i].second + 4.5 * l.font_size / 13.0, "middle", 0.0};
        l.overlaps = node_overlaps(s_, l, fixed_boxes(s_, l));
        l.clashes = l.overlaps;
        l.through = rank_.through_of(l);
        if (rank_.consider(l)) return true;
    }
    return false;
}

std::optional<GraphLayout> Chooser::cut_names() {
    ways_ = name_cuts(s_.names, chars_);
    cuts_.assign(ways_.size(), std::nullopt);
    fitting_.assign(cuts_.size(), std::nullopt);
    if (!rank_.untangled) {
        const size_t last = cuts_.empty() ? 0 : cuts_.size() - 1;
        const bool first = !cuts_.empty() && clean_somewhere(cut(0));
        if (first || (last > 0 && clean_somewhere(cut(last)))) {
            size_t low = 0, high = first ? 0 : last;
            while (high > low + 1) {
                const size_t middle = low + (high - low) / 2;
                (clean_somewhere(cut(middle)) ? high : low) = middle;
            }
            if (std::optional<GraphLayout> l = clean_ranked(cut(high))) return l;
        }
        // No cut fits: what is drawn instead ranks among the layouts the
        // whole names and these two tries count (marked_names), counted
        // as they are, in their order.
        if (whole_skipped_) try_whole_names();
        if (!cuts_.empty() && !fits(0, true) && last > 0) fits(last, true);
        return std::nullopt;
    }
    // A shorter cut leaves more room: the longest that fits is found by
    // halving, from the longest and the shortest.
    if (cuts_.empty() || !(fits(0, true) || (cuts_.size() > 1 && fits(cuts_.size() - 1, true)))) return std::nullopt;
    size_t low = 0, high = fitting_[0] ? 0 : cuts_.size() - 1;  // cuts_[low] does not fit; cuts_[high] does
    while (high > low + 1) {
        const size_t middle = low + (high - low) / 2;
        (fits(middle, true) ? high : low) = middle;
    }
    // The cut chosen, measured whole: what it keeps does not hang on the
    // cuts tried before it (fits).
    if (!rank_.untangled) fits(high);
    GraphLayout l = *fitting_[high];
    if (forest_) grow_names(s_, l, chars_, centre_);
    return l;
}

// No cut fits without some text over another (or off the canvas): every
// name longer than 3 characters is drawn as its place among them ("#1",
// "#2", ...), which the caption's list of the names shortened gives in the
// same order. A cut whose names only come close to an edge or another node
// is drawn rather than their places.
std::optional<GraphLayout> Chooser::marked_names() {
    std::optional<GraphLayout>& best = rank_.best;
    // A layout with no clash (on a forest, nor an edge through a node) is
    // counted whole, and ranks before every one that clashes: it is the
    // one the full count ranks first, whatever the probe left uncounted.
    const bool sure = best && best->clashes == 0 && (!rank_.untangled || best->through == 0);
    size_t marked = 0;
    std::vector<std::string> marks = place_marks(s_.names, chars_, marked);
    bool distinct = marked > 0 && !(best && best->clashes == 0 && (!rank_.untangled || best->through == 0));
    for (size_t i = 0; i < count_; ++i)
        if (chars_[i].size() <= 3 && s_.names[i].starts_with("#")) distinct = false;
    if (distinct) {
        const std::optional<GraphLayout> before = best;
        cuts_.push_back(std::move(marks));
        fitting_.emplace_back();
        if (fits(cuts_.size() - 1)) {
            GraphLayout l = *fitting_.back();
            l.marks = true;
            if (forest_) grow_names(s_, l, chars_, centre_);
            return l;
        }
        // The places drawn rather than a cut only where they clear texts
        // that the cut leaves clashing.
        if (before && best && std::pair{before->through, before->clashes} <= std::pair{best->through, best->clashes})
            best = before;
        if (best && best->shown == *cuts_.back()) best->marks = true;
    }
    // Names that no cut tells apart (they differ only far from both ends)
    // and too long for the canvas: drawn whole, at the smallest size.
    if (!best) try_beside(s_.names, kNodeMinFontSize, false);
    if (partial_ && !sure) return std::nullopt;
    // Cut names that stand clear keep more where their room allows, as
    // above, though others come close to an edge or a node.
    GraphLayout l = *best;
    if (forest_) grow_names(s_, l, chars_, centre_);
    return l;
}

}  // namespace ze::network

namespace ze {

using namespace network;

namespace {

std::optional<GraphLayout> chosen(const GraphScene& s, Count count) {
    Chooser choose(s, count);
    if (choose.names_on_fill() || choose.whole_names_beside()) return choose.best();
    if (std::optional<GraphLayout> cut = choose.cut_names()) return cut;
    return choose.marked_names();
}

}  // namespace

GraphLayout graph_layout(const GraphScene& s) {
    if (std::optional<GraphLayout> l = chosen(s, Count::probe)) return *std::move(l);
    // The full count always gives one.
    return chosen(s, Count::full).value();
}

}  // namespace ze
