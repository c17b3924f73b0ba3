// Stage 2 of a network's layout (graph_chooser.h): the whole names
// beside small nodes, level and then along the rays, on each candidate
// arrangement, and the faults of the nodes alone that rank the
// arrangements before any name is placed.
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

}  // namespace ze::network
