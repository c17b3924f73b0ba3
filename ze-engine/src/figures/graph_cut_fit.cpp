// The search for the longest cut of a network's names that fits (stage 3
// of its layout, graph_chooser.h): whether the k-th way of cutting keeps
// every text apart on some arrangement, the flat rings built only where
// visited, and of the arrangements that keep a cut apart, the one ranked
// first.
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

}  // namespace ze::network
