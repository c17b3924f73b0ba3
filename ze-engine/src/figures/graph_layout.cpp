// The chooser of a network's layout. It lists the candidate arrangements
// (graph_rings.h, graph_trees.h, graph_radial.h) in the order they are
// tried, places the names on each (graph_names.h), and keeps the one that
// ranks first by one ordered list of faults (Ranking below), counted by
// graph_geometry.h. The stages, each tried only where the one before
// keeps nothing apart:
//   1. names on their nodes' fill;
//   2. whole names beside small nodes, level, then along the rays;
//   3. the names cut, all the same way, as little as the room allows;
//   4. the names as their places in the caption's list ("#3").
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
#include "figures/graph_names.h"
#include "figures/graph_radial.h"
#include "figures/graph_rings.h"
#include "figures/graph_trees.h"
#include "figures/texts.h"

namespace ze {

using namespace network;

namespace {

constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

// How far a flat drawing of a forest, or one whose names are cut to stubs,
// may be stretched one way.
constexpr double kFlatStretch = 6.0;

// A name cut to fewer characters than this ("W…18" of "Wrocław…18"), or
// drawn as its place in the caption's list, tells the reader little more
// than which node it is.
constexpr size_t kStubChars = 4;

// The one ordered list of faults that ranks the layouts, and the best so
// far. On a graph at large: the fewest clashes (texts off the canvas or
// over others), then the fewest overlaps, then the fewest edges through
// nodes. On a forest, a path or a cycle ("untangled"), the edges through
// nodes (and across each other) come first, then the clashes, the
// overlaps and the names turned least from pointing out: such a graph
// always has a drawing without them, and where the names do not fit it,
// the names yield, never the edges.
struct Ranking {
    const GraphScene& s;
    bool untangled = false;
    std::optional<GraphLayout> best;

    std::tuple<size_t, size_t, size_t, size_t> key(const GraphLayout& l) const {
        return untangled ? std::tuple{l.through, l.clashes, l.overlaps, l.detour}
                         : std::tuple{l.clashes, l.overlaps, l.through, size_t{0}};
    }
    size_t through_of(const GraphLayout& l) const { return edges_through(s, l) + (untangled ? edges_crossing(s, l) : 0); }
    // Keeps the layout if it ranks first so far; true once the kept one
    // has no fault at all.
    bool consider(GraphLayout l) {
        if (!best || key(l) < key(*best)) best = std::move(l);
        return done();
    }
    bool done() const { return best && best->overlaps == 0 && best->through == 0; }
    // A layout that keeps everything apart ends the search, on a forest
    // only with no edge through a node.
    bool kept() const { return best && best->overlaps == 0 && (!untangled || best->through == 0); }
};

// A Chooser that only probes places names no further once a layout's
// texts clash: such a layout is never kept, and where names are long, most
// are. What it keeps when it keeps everything apart is what the full count
// keeps (a layout kept clean never clashes, so it is always counted whole);
// only the layout that ranks first among those that fail may differ, and
// the marked names say when that one is needed (then the full count is
// made afresh). So the cost of the names that do not fit stays near that
// of measuring them.
enum class Count { probe, full };

// How far try_beside looks on a graph that is not untangled (where a
// layout that keeps everything apart is kept whatever edges run through
// nodes): through every arrangement; past those whose nodes alone have
// more edges through them than a clean layout already found (they cannot
// be taken over it); or only until the first clean layout, where all that
// is asked is whether some layout keeps everything apart.
enum class Search { every, better, first_clean };

class Chooser {
public:
    Chooser(const GraphScene& s, Count count);

    // 1. Names on their nodes' fill, when the nodes need not grow past
    // their usual size for them nor the names shrink below 12 px: the
    // usual circle, then larger ones, then the trees.
    bool names_on_fill();
    // 2. Whole names beside small nodes: level, then along the rays; from
    // 13 px down to 10 px.
    bool whole_names_beside();
    // 3. The names cut, all the same way, as little as the room allows;
    // each then grown where its own room allows.
    std::optional<GraphLayout> cut_names();
    // 4. The names as their places in the caption's list, where no cut
    // keeps the texts apart; or whatever ranks first. None from a probe
    // where what ranks first is needed and some layout was not counted
    // whole.
    std::optional<GraphLayout> marked_names();

    GraphLayout best() const { return *rank_.best; }

private:
    // The arrangements for names beside their nodes: rings (for a forest,
    // a star's alone), the trees in layers, and the forest round its roots
    // with room for the longest name, stretched where it stands flat.
    // `spread`: only the forest round its roots, each drawing of it that
    // does not fill the canvas's room stretched to fill it.
    std::vector<Arrangement> beside_candidates(const std::vector<std::string>& shown, double size, bool along_ray,
                                               bool spread = false) const;
    // Whether some name of `shown` is cut to a stub: fewer than kStubChars
    // characters kept, or its place in the caption's list.
    bool stub_names(const std::vector<std::string>& shown) const;
    // The names `shown` at `size` beside small nodes on each candidate:
    // the one that ranks first is kept. True once it has no fault.
    bool try_beside(const std::vector<std::string>& shown, double size, bool along_ray,
                    Search search = Search::every, bool spread = false);
    // Whether the k-th way of cutting fits: the layout found is then kept
    // aside, and the one to fall back on stays as it was. Asked `only`
    // whether, the layout kept aside is merely one that fits (a cut is
    // measured whole once the search has chosen it).
    bool fits(size_t k, bool only = false);
    // On a graph that is not untangled, what the search for the longest
    // cut asks of each cut is only whether some arrangement keeps its names
    // apart (at the least size, beside the usual small nodes): there, what
    // fits counts of the layouts that do not is never drawn, so each
    // arrangement is given up at its first fault, and the flat rings are
    // built only where visited. The answer is fits' own.
    bool clean_somewhere(const std::vector<std::string>& shown, double size = kNodeMinFontSize);
    // The layout fits keeps for a cut whose names some arrangement keeps
    // apart, on such a graph: of those that keep everything apart, the one
    // with the fewest edges through nodes, then the fewest names turned,
    // the first in the candidates' order, level names before names along
    // the rays on a tie; found with each arrangement given up at its first
    // fault, and none looked at past one that nothing after it can beat.
    std::optional<GraphLayout> clean_ranked(const std::vector<std::string>& shown);
    // The arrangements beside_candidates gives such a graph (rings alone),
    // by their place among them; the flat rings of names `longest` wide
    // are built when first asked for.
    struct FlatRings {
        double longest = 0.0;
        std::vector<double> heights;
        std::vector<std::vector<Arrangement>> built;  // by height, empty until asked for
    };
    FlatRings& flat_rings_of(const std::vector<std::string>& shown, double size, bool along_ray);
    size_t ring_count(const FlatRings& flat, bool along_ray) const;
    const Arrangement& ring_at(FlatRings& flat, bool along_ray, size_t k) const;
    // Whether the k-th arrangement is a flat ring whose top node's name
    // (`shown` at `size`) certainly stands off the canvas or over the
    // answer line: no layout on it keeps the names apart, and it need not
    // be built.
    bool top_name_blocked(const FlatRings& flat, bool along_ray, size_t k, const std::vector<std::string>& shown,
                          double size) const;
    // The names `shown` at the least size beside the usual small nodes of
    // the arrangement, placed until the first fault: whether none has one,
    // and the layout where none has.
    // `nodes_first`: the arrangement's own faults are known already.
    bool clean_on(const Arrangement& a, std::vector<std::string>& shown, bool along_ray, double size, bool nodes_first,
                  GraphLayout& l);
    // The whole names beside small nodes, as whole_names_beside tries them.
    bool try_whole_names();
    bool whole_skipped_ = false;  // whole_names_beside found no size to try them at
    bool ring_kept(const Arrangement& a) const { return !forest_ || (star_ && a.centre_node); }
    // Whether the names `shown` at `size` have the canvas's room, whatever
    // the arrangement.
    bool room_for(const std::vector<std::string>& shown, double size) const;
    // The edges through the arrangement's small nodes (of radius `dot`,
    // their numbers under them or not), and whether the nodes alone keep
    // apart (on a forest, with no edge through a node). Names do not
    // change either: each is counted once for all the names tried.
    // Also how much they overlap (node_overlaps), which names_beside
    // starts from. Off a forest, path or cycle the edges through nodes are
    // counted only when asked for (`through`): they rank only the
    // arrangements whose names are placed.
    struct NodeFaults {
        std::optional<size_t> through;
        bool hopeful = false;
        size_t overlaps = 0;
    };
    NodeFaults node_faults(const Arrangement& a, double dot, bool under, bool through = true);
    // Where a layout kept everything apart: names along the rays or not,
    // and the arrangement's place among the candidates, counted from their
    // end (the flat rings near their end drop their tallest first as the
    // names grow).
    struct Spot {
        bool along_ray = false;
        size_t from_end = 0;
    };

    const GraphScene& s_;
    const size_t count_;
    const Count counting_;
    bool partial_ = false;  // some layout considered was not counted whole
    Ranking rank_;
    std::optional<std::vector<std::vector<size_t>>> forest_;
    std::optional<size_t> hub_;
    bool star_ = false;
    Point centre_{260.0, 183.0};
    std::vector<Arrangement> trees_;        // layered trees, or walks on rings
    std::vector<TreeDrawing> drawings_;     // the forest round its roots, in units
    std::vector<Arrangement> ellipses_, circles_;  // rings for level names, names along rays
    // The flat rings for names along the rays, by the longest name's width.
    mutable std::map<uint64_t, std::vector<Arrangement>> flat_;
    std::map<uint64_t, FlatRings> lazy_flat_;
    // The names at which the last arrangements clean_on tried had their
    // first fault, the latest first.
    std::vector<size_t> suspects_;
    // None, for a graph whose rings take no flat ones (names level, or
    // nodes at given places).
    FlatRings no_flat_;
    std::vector<std::u32string> chars_;
    bool fits_whole_ = false;
    // The ways to cut the names, and the names of each as cut, written out
    // when it is first tried (then the place marks, where tried).
    std::vector<NameCut> ways_;
    std::vector<std::optional<std::vector<std::string>>> cuts_;
    const std::vector<std::string>& cut(size_t k) {
        if (!cuts_[k]) cuts_[k] = network::cut_names(s_.names, chars_, ways_[k]);
        return *cuts_[k];
    }
    std::vector<std::optional<GraphLayout>> fitting_;
    // Where the last cut found to fit kept everything apart. Where all that
    // is asked is whether a cut fits, the order of the tries does not
    // change the answer, and a cut of about the same length most likely
    // fits near there: it is tried there first, then ever farther off.
    std::optional<Spot> fitted_at_;
    // node_faults by the places' bits, the node's radius and `under`.
    std::map<std::tuple<std::vector<uint64_t>, uint64_t, bool>, NodeFaults> node_faults_;
};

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

std::vector<Arrangement> Chooser::beside_candidates(const std::vector<std::string>& shown, double size,
                                                    bool along_ray, bool spread) const {
    std::vector<Arrangement> rings = spread ? std::vector<Arrangement>{} : along_ray ? circles_ : ellipses_;
    double longest = 0.0;
    for (const std::string& name : shown) longest = std::max(longest, name_width(name, size));
    if (along_ray && !s_.placed && (!forest_ || star_) && !spread) {
        // The same cut is tried again once the search has chosen it.
        auto found = flat_.find(std::bit_cast<uint64_t>(longest));
        if (found == flat_.end()) found = flat_.emplace(std::bit_cast<uint64_t>(longest), flat_rings(count_, hub_, centre_, longest)).first;
        rings.insert(rings.end(), found->second.begin(), found->second.end());
    }
    std::erase_if(rings, [&](const Arrangement& a) { return !ring_kept(a); });
    if (!spread) rings.insert(rings.end(), trees_.begin(), trees_.end());
    if (forest_ && count_ >= 2) {
        // The forest round its roots, with room at the sides for the
        // longest name beside its node (above and below too, where the
        // names stand along the rays).
        const double rim = kNumberNodeRadius + kNameGap + 6.0;
        const Point margin{longest + rim, along_ray ? longest + rim : size + rim};
        // A flat drawing of trees side by side (its nodes within half the
        // canvas's height) is also tried stretched to the canvas's height,
        // after all the others: its names then find room above and below
        // their nodes before they are cut. (One tree is drawn flat on
        // purpose, its longest extent across.)
        // Names cut to stubs ("W…18", "#3") are the last resort: they are
        // drawn on no flat drawing, one tree's or many, but on the same
        // stretched instead, the nodes parted as far as the canvas allows.
        // Where no arrangement keeps such names apart, the taller drawings
        // are tried again (`spread`), each stretched to fill the canvas: a
        // crowded hub's leaves then part up and down, where its long branch
        // spreads across.
        const bool stubs = stub_names(shown);
        const double top = s_.note ? 25.0 : 0.0;
        std::vector<Arrangement> stretched;
        for (const TreeDrawing& t : drawings_) {
            Arrangement own = fitted(*forest_, t, margin, top);
            const bool flat = height_of(own) < kCanvasHeight / 2.0;
            if (spread) {
                if (flat) continue;
                Arrangement filled = fitted(*forest_, t, margin, top, kFlatStretch);
                if (filled.at != own.at) rings.push_back(std::move(filled));
            } else if (flat && stubs) {
                rings.push_back(fitted(*forest_, t, margin, top, kFlatStretch));
            } else {
                rings.push_back(std::move(own));
                if (flat && t.trees.size() > 1) stretched.push_back(fitted(*forest_, t, margin, top, kFlatStretch));
            }
        }
        for (Arrangement& a : stretched) rings.push_back(std::move(a));
    }
    return rings;
}

bool Chooser::stub_names(const std::vector<std::string>& shown) const {
    for (size_t i = 0; i < count_; ++i) {
        if (shown[i] == s_.names[i]) continue;
        const std::u32string chars = utf8_chars(shown[i]);
        if (chars.size() - static_cast<size_t>(std::count(chars.begin(), chars.end(), U'\u2026')) < kStubChars)
            return true;
    }
    return false;
}

Chooser::NodeFaults Chooser::node_faults(const Arrangement& a, double dot, bool under, bool through) {
    std::vector<uint64_t> places;
    for (const auto& [x, y] : a.at) {
        places.push_back(std::bit_cast<uint64_t>(x));
        places.push_back(std::bit_cast<uint64_t>(y));
    }
    auto key = std::tuple{std::move(places), std::bit_cast<uint64_t>(dot), under};
    auto found = node_faults_.find(key);
    if (found != node_faults_.end() && (found->second.through || !(through || rank_.untangled))) return found->second;
    GraphLayout l;
    apply(l, a);
    l.dot = dot;
    l.numbers_under = under;
    small_nodes(s_, l);
    if (found == node_faults_.end()) {
        const size_t overlaps = node_overlaps(s_, l, fixed_boxes(s_, l));
        found = node_faults_.emplace(std::move(key), NodeFaults{std::nullopt, overlaps == 0, overlaps}).first;
    }
    NodeFaults& faults = found->second;
    if (through || rank_.untangled) {
        faults.through = rank_.through_of(l);
        faults.hopeful = faults.overlaps == 0 && (!rank_.untangled || *faults.through == 0);
    }
    return faults;
}

// Names only add to what the nodes alone overlap: where some arrangement
// keeps the nodes apart (on a forest, with no edge through a node), only
// those are tried. On a forest that no arrangement draws clean with the
// usual small nodes, the nodes are made smaller and may stand closer, so
// that the names find room and the edges between them still show. Of the
// arrangements that keep everything apart, the one whose names stand
// farthest out (fewest turned from pointing away from the centre).
// Names kept apart stand on the canvas (1 px in from its edge) with 1 px
// at least between any two (boxes_meet's slack): each box grown by half a
// pixel all round then covers a part of the canvas grown likewise that no
// other covers. Where those parts add up to more than the canvas, some name
// clashes on every arrangement.
bool Chooser::room_for(const std::vector<std::string>& shown, double size) const {
    double area = 0.0;
    for (const std::string& name : shown) {
        const double width = name_width(name, size);
        area += width * size + width + size + std::numbers::pi / 4.0;
    }
    return area <= (kCanvasWidth - 1.0) * (kCanvasHeight - 1.0);
}

bool Chooser::try_beside(const std::vector<std::string>& shown, double size, bool along_ray, Search search,
                         bool spread) {
    // A probe does not try names that cannot all find room: none of its
    // layouts would be kept.
    if (counting_ == Count::probe && !room_for(shown, size)) {
        partial_ = true;
        return rank_.done();
    }
    const std::vector<Arrangement> rings = beside_candidates(shown, size, along_ray, spread);
    const bool untangled = rank_.untangled;
    std::optional<GraphLayout>& best = rank_.best;
    std::optional<GraphLayout> clean;
    std::vector<std::string> spare = shown;
    // The numbers of the nodes, on them or under the smallest ones.
    for (const auto& [dot, under] :
         {std::pair{kDotRadius, false}, std::pair{kSmallestDot, false}, std::pair{kSmallestDot, true}}) {
        if (dot < kDotRadius && (!untangled || rank_.kept())) break;
        if (under && s_.numbers.size() != count_) break;
        std::vector<bool> hopeful(rings.size(), true);
        std::vector<size_t> overlaps(rings.size(), 0);
        bool any = false;
        for (size_t k = 0; k < rings.size(); ++k) {
            const NodeFaults faults = node_faults(rings[k], dot, under, false);
            overlaps[k] = faults.overlaps;
            hopeful[k] = faults.hopeful;
            any = any || hopeful[k];
        }
        // The edges through the nodes alone (which names do not change),
        // counted where an arrangement is looked at.
        std::vector<size_t> through(rings.size(), 0);
        std::vector<size_t> order(rings.size());
        for (size_t k = 0; k < rings.size(); ++k) order[k] = k;
        if (search == Search::first_clean && fitted_at_ && fitted_at_->along_ray == along_ray && !rings.empty()) {
            // From the place where the last cut fitted, then alternately
            // after and before it.
            const size_t start = rings.size() - std::min(fitted_at_->from_end, rings.size());
            size_t next = 0;
            order[next++] = start;
            for (size_t d = 1; next < rings.size(); ++d) {
                if (start + d < rings.size()) order[next++] = start + d;
                if (d <= start) order[next++] = start - d;
            }
        }
        for (const size_t k : order) {
            if (any && !hopeful[k]) continue;
            if (!untangled && clean && search == Search::first_clean) continue;
            through[k] = *node_faults(rings[k], dot, under).through;
            // On a forest, an edge through a node is never taken over a
            // layout kept without one, whatever its names do.
            if (untangled && best && through[k] > best->through) continue;
            // Elsewhere a clean layout found here is taken over any with
            // more edges through its nodes, or over any at all where the
            // question is only whether one fits.
            if (!untangled && clean && (search == Search::first_clean ||
                                        (search == Search::better && through[k] > clean->through)))
                continue;
            GraphLayout l;
            // The names, copied only for a layout that is kept.
            l.shown = std::move(spare);
            apply(l, rings[k]);
            l.dot = dot;
            l.numbers_under = under;
            l.font_size = size;
            // On a forest, against the best kept so far with no edge
            // through a node, a hopeful arrangement has to do as well.
            FaultLimit limit;
            if (untangled && best && best->through == through[k]) limit = {best->clashes, best->overlaps};
            const FaultLimit ranked = limit;
            // A probe counts no further once a text clashes.
            if (counting_ == Count::probe && std::pair{limit.clashes, limit.overlaps} > std::pair{size_t{0}, kNoLimit})
                limit = {0, kNoLimit};
            l.overlaps = names_beside(s_, l, centre_, along_ray, limit, overlaps[k]);
            // Stopped by the probe alone: its faults are fewer than it has.
            if (l.name.size() < count_ &&
                std::pair{l.clashes, l.overlaps} <= std::pair{ranked.clashes, ranked.overlaps})
                partial_ = true;
            l.through = through[k];
            // On a forest the ranking alone decides: a layout with an edge
            // through a node is never taken over one without.
            if (l.overlaps > 0 || untangled) {
                if (!best || rank_.key(l) < rank_.key(*best)) {
                    spare = l.shown;
                    rank_.consider(std::move(l));
                } else {
                    spare = std::move(l.shown);
                }
            } else if (!clean || l.through < clean->through ||
                       (l.through == clean->through && l.detour < clean->detour)) {
                if (!clean) fitted_at_ = Spot{along_ray, rings.size() - k};
                spare = l.shown;
                clean = std::move(l);
            } else {
                spare = std::move(l.shown);
            }
        }
    }
    // The clean one found here, unless an earlier one is clean with no
    // more edges through nodes.
    if (clean && (!best || best->overlaps > 0 || clean->through < best->through)) best = std::move(clean);
    return rank_.done();
}

bool Chooser::whole_names_beside() {
    // Level names beside nodes on ellipses as wide as the figure allows;
    // names along the rays on true circles, whose rays part evenly.
    if (s_.placed) {
        ellipses_.push_back({*s_.placed, std::nullopt, {}, {}});
    } else {
        ellipses_ = level_name_rings(count_, hub_, centre_);
        circles_ = ray_name_rings(count_, hub_, centre_);
        std::erase_if(ellipses_, [&](const Arrangement& a) { return !ring_kept(a); });
        std::erase_if(circles_, [&](const Arrangement& a) { return !ring_kept(a); });
    }
    if (forest_ && count_ >= 2) drawings_ = radial_drawings(*forest_);
    if (!fits_whole_) return rank_.kept();
    if (!rank_.untangled && !rank_.kept()) {
        // Where nothing is kept yet, what the tries below count of layouts
        // that do not keep everything apart is drawn only where no cut of
        // the names fits either: first asked only whether some size fits
        // (cut_names tries them again where nothing fits).
        bool any = false;
        // The smallest size first: names that fit at any size most likely
        // fit at that one.
        for (const double size : {kNodeMinFontSize, 13.0}) any = any || clean_somewhere(s_.names, size);
        if (!any) {
            whole_skipped_ = true;
            return false;
        }
    }
    if (try_whole_names()) return true;
    // Whole names with some edge through a node rather than cut names.
    return rank_.kept();
}

bool Chooser::try_whole_names() {
    for (const bool along_ray : {false, true}) {
        if (along_ray && s_.placed) break;
        for (const double size : {13.0, kNodeMinFontSize})
            if (try_beside(s_.names, size, along_ray)) return true;
    }
    return false;
}

bool Chooser::fits(size_t k, bool only) {
    const std::optional<GraphLayout> before = rank_.best;
    // Where the layout kept does not hang on what was kept before (a graph
    // not untangled, whose best so far never keeps everything apart here),
    // a clean layout answers the question at once.
    const Search search = rank_.untangled ? Search::every : only ? Search::first_clean : Search::better;
    const bool ray_first = search == Search::first_clean && fitted_at_ && fitted_at_->along_ray;
    for (const bool along_ray : {ray_first, !ray_first}) {
        if (along_ray && s_.placed) continue;
        if (try_beside(cut(k), kNodeMinFontSize, along_ray, search)) break;
        if (search == Search::first_clean && rank_.kept()) break;
    }
    // Stubs that no arrangement keeps apart: the forest's drawings again,
    // stretched to fill the canvas.
    if (forest_ && !rank_.kept() && stub_names(cut(k)))
        for (const bool along_ray : {false, true})
            if (try_beside(cut(k), kNodeMinFontSize, along_ray, search, true)) break;
    const bool kept_here = rank_.kept();
    if (kept_here) {
        fitting_[k] = rank_.best;
        rank_.best = before;
    }
    return kept_here;
}

Chooser::FlatRings& Chooser::flat_rings_of(const std::vector<std::string>& shown, double size, bool along_ray) {
    if (!along_ray || s_.placed) return no_flat_;
    double longest = 0.0;
    for (const std::string& name : shown) longest = std::max(longest, name_width(name, size));
    auto found = lazy_flat_.find(std::bit_cast<uint64_t>(longest));
    if (found == lazy_flat_.end()) {
        FlatRings flat{longest, flat_ring_heights(longest), {}};
        flat.built.resize(flat.heights.size());
        found = lazy_flat_.emplace(std::bit_cast<uint64_t>(longest), std::move(flat)).first;
    }
    return found->second;
}

size_t Chooser::ring_count(const FlatRings& flat, bool along_ray) const {
    return (along_ray ? circles_ : ellipses_).size() + flat.heights.size() * (hub_ ? 2 : 1);
}

const Arrangement& Chooser::ring_at(FlatRings& flat, bool along_ray, size_t k) const {
    const std::vector<Arrangement>& rings = along_ray ? circles_ : ellipses_;
    if (k < rings.size()) return rings[k];
    const size_t per = hub_ ? 2 : 1;
    const size_t height = (k - rings.size()) / per;
    std::vector<Arrangement>& built = flat.built[height];
    if (built.empty()) built = flat_ring(count_, hub_, centre_, flat.longest, flat.heights[height]);
    return built[(k - rings.size()) % per];
}

bool Chooser::top_name_blocked(const FlatRings& flat, bool along_ray, size_t k, const std::vector<std::string>& shown,
                               double size) const {
    const size_t base = (along_ray ? circles_ : ellipses_).size();
    const size_t per = hub_ ? 2 : 1;
    // The ring with the hub at its centre leaves its top place empty; a
    // node with a number or a ring round it sets its name farther out.
    if (k < base || (k - base) % per != 0 || count_ == 0 || !s_.numbers.empty() || (!s_.ringed.empty() && s_.ringed[0]))
        return false;
    // Node 0 stands at the ring's top, (260, 183 - height), and its name
    // along the ray from a rim 8 units round, 3 units off it, centred on
    // the ray: the box holds the stretch of the ray from `near` to `far`
    // units above the node. The nodes part evenly round the ring, so the
    // ray there is square to the level within far less than a hundredth
    // of a radian (sin 0.01, cos 0.9999 below).
    const double top = 183.0 - flat.heights[(k - base) / per];
    const double near = kDotRadius + kNameGap, far = near + name_width(shown[0], size);
    constexpr double kSin = 0.01, kCos = 0.9999;
    // Its far corners above the canvas.
    if (top - far * kCos + 0.5 * size * kSin < 0.5) return true;
    if (!s_.note) return false;
    // The stretch through the answer line's box.
    const Extent note = extent_of(s_.note->data(), 4);
    const double sway = far * kSin + 1e-6;
    return 260.0 - sway > note.left + 0.5 && 260.0 + sway < note.right - 0.5 && top - far * kCos < note.bottom - 0.5 &&
           top - near > note.top + 0.5;
}

bool Chooser::clean_on(const Arrangement& a, std::vector<std::string>& shown, bool along_ray, double size,
                       bool nodes_first, GraphLayout& l) {
    if (nodes_first && node_faults(a, kDotRadius, false, false).overlaps > 0) return false;
    l = GraphLayout{};
    l.shown = std::move(shown);
    apply(l, a);
    l.dot = kDotRadius;
    l.font_size = size;
    // Otherwise the names first: on a ring new to this cut, most are
    // given up at their first name, before the nodes' faults are counted.
    // The names that last had a fault are tried alone first: the
    // arrangements tried one after another are much alike, and most fail
    // at the same few names (the top one on a tall ring).
    l.overlaps = names_beside(s_, l, centre_, along_ray, FaultLimit{0, 0}, 0, suspects_);
    if (l.overlaps > 0 && !l.name.empty()) {
        const size_t at = l.name.size() - 1;
        std::erase(suspects_, at);
        suspects_.insert(suspects_.begin(), at);
        if (suspects_.size() > 3) suspects_.pop_back();
    }
    const bool clean =
        l.overlaps == 0 && l.name.size() == count_ && node_faults(a, kDotRadius, false, false).overlaps == 0;
    if (!clean) shown = std::move(l.shown);
    return clean;
}

bool Chooser::clean_somewhere(const std::vector<std::string>& shown, double size) {
    // Names that cannot all find room on the canvas clash on every
    // arrangement.
    if (!room_for(shown, size)) return false;
    std::vector<std::string> names = shown;
    GraphLayout l;
    // A cut of about the length of the last one that fitted most likely
    // fits near where it did: tried there first, then ever farther off.
    const bool ray_first = fitted_at_ && fitted_at_->along_ray;
    for (const bool along_ray : {ray_first, !ray_first}) {
        if (along_ray && s_.placed) continue;
        FlatRings& flat = flat_rings_of(names, size, along_ray);
        const size_t count = ring_count(flat, along_ray);
        const size_t base = (along_ray ? circles_ : ellipses_).size();
        const size_t start = fitted_at_ && fitted_at_->along_ray == along_ray
                                 ? count - std::min(fitted_at_->from_end, count)
                                 : 0;
        for (size_t d = 0; d < 2 * count; ++d) {
            // start, start + 1, start - 1, start + 2, ...
            const size_t step = (d + 1) / 2;
            const bool after = d % 2 == 1 || d == 0;
            if (after ? start + step >= count : step > start) continue;
            const size_t k = after ? start + step : start - step;
            if (top_name_blocked(flat, along_ray, k, names, size)) continue;
            if (!clean_on(ring_at(flat, along_ray, k), names, along_ray, size, k < base, l)) continue;
            fitted_at_ = Spot{along_ray, count - k};
            return true;
        }
    }
    return false;
}

std::optional<GraphLayout> Chooser::clean_ranked(const std::vector<std::string>& shown) {
    std::vector<std::string> names = shown;
    std::optional<GraphLayout> level;
    GraphLayout l;
    for (const bool along_ray : {false, true}) {
        if (along_ray && s_.placed) break;
        std::optional<GraphLayout> clean;
        FlatRings& flat = flat_rings_of(names, kNodeMinFontSize, along_ray);
        const size_t count = ring_count(flat, along_ray);
        // None can beat a layout with no edge through a node and no name
        // turned from pointing out: it is taken only over more of either.
        for (size_t k = 0; k < count && !(clean && clean->through == 0 && clean->detour == 0); ++k) {
            // The edges through the nodes are counted only for an
            // arrangement that keeps the names apart: it is passed over
            // where it has more than the one kept.
            if (top_name_blocked(flat, along_ray, k, names, kNodeMinFontSize)) continue;
            const Arrangement& a = ring_at(flat, along_ray, k);
            if (!clean_on(a, names, along_ray, kNodeMinFontSize, k < (along_ray ? circles_ : ellipses_).size(), l))
                continue;
            const size_t through = *node_faults(a, kDotRadius, false).through;
            if (clean && through > clean->through) {
                names = std::move(l.shown);
                continue;
            }
            l.through = through;
            if (!clean || l.through < clean->through || (l.through == clean->through && l.detour < clean->detour)) {
                names = l.shown;
                clean = std::move(l);
            } else {
                names = std::move(l.shown);
            }
        }
        // Level names with no edge through a node are taken at once;
        // names along the rays only over more edges through nodes.
        if (!along_ray) {
            level = std::move(clean);
            if (level && level->through == 0) break;
        } else if (clean && (!level || clean->through < level->through)) {
            return clean;
        }
    }
    return level;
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

}  // namespace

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
