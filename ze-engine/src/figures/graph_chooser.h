// The chooser of a network's layout, shared by the files of its stages:
// graph_layout.cpp (the chooser, names on the nodes' fill, cut names and
// names as their places in the list), graph_beside.cpp (whole names beside
// small nodes) and graph_cut_fit.cpp (whether a cut of the names fits, and
// where). Only those include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "figures/graph.h"
#include "figures/graph_arrangement.h"
#include "figures/graph_geometry.h"
#include "figures/graph_layout.h"
#include "figures/graph_names.h"
#include "figures/graph_radial.h"
#include "figures/graph_trees.h"

namespace ze::network {

inline constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

// How far a flat drawing of a forest, or one whose names are cut to stubs,
// may be stretched one way.
inline constexpr double kFlatStretch = 6.0;

// A name cut to fewer characters than this ("W…18" of "Wrocław…18"), or
// drawn as its place in the caption's list, tells the reader little more
// than which node it is.
inline constexpr size_t kStubChars = 4;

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

}  // namespace ze::network
