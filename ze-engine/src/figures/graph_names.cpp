#include "figures/graph_names.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "figures/graph.h"

namespace ze {

namespace network {

void names_inside(GraphLayout& l, double base, double bound) {
    const NodeFit fit = node_fit(l.shown, base, bound);
    l.font_size = fit.font_size;
    l.beside = false;
    l.radius.assign(l.at.size(), fit.radius);
    l.name.clear();
    for (size_t i = 0; i < l.at.size(); ++i)
        l.name.push_back({l.at[i].first, l.at[i].second + 4.5 * fit.font_size / 13.0, "middle", 0.0});
}

namespace {

// The places beside node i for its name, best first: level, in the eight
// directions from the one that points away from `centre`; or along the ray
// from `centre` through the node.
// `places` is filled afresh: a buffer the caller keeps from name to name.
void name_places(const GraphScene& s, const GraphLayout& l, size_t i, const Point& centre, bool along_ray, const Fixed& f,
                 std::vector<NamePlace>& places) {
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
    places.clear();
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
        // Measured only where the node has a number under it to keep clear of.
        const double width = f.numbers[i] ? name_width(l.shown[i], size) : 0.0;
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
        if (l.away.empty()) return;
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
}

}  // namespace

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

namespace {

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
                   bool along_ray, const NameRoom& room, size_t skip, double width) {
    const Fixed& f = room.fixed;
    NameFit fit{{}, {std::numeric_limits<size_t>::max(), 0}, 0};
    const bool tree = !l.away.empty() && !l.parts;
    thread_local std::vector<NamePlace> places;
    name_places(s, l, i, centre, along_ray, f, places);
    for (const NamePlace& p : places) {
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
        const double near = own + kNameGap + 3.0;
        // Past this along either axis from the box's extent, a node is
        // farther than `near` from it (with room for the rounding of the
        // length), and its circle, as circle_meets tells first, is clear.
        const double far = near * (1.0 + 1e-9) + 1e-9;
        for (size_t j = 0; j < l.at.size() && !no_better(); ++j) {
            const auto [x, y] = l.at[j];
            const double r = outer_radius(s, l, j) + 1.0;
            const double off_x = std::max({e.left - x, 0.0, x - e.right}), off_y = std::max({e.top - y, 0.0, y - e.bottom});
            if (!(x + r <= e.left || x - r >= e.right || y + r <= e.top || y - r >= e.bottom) &&
                circle_meets(l.at[j], r, box))
                ++clashes;
            // No nearer to the box than to its extent: most nodes are
            // told apart by that alone.
            if (j != i && off_x < far && off_y < far && length_of(off_x, off_y) < near && box_distance(l.at[j], box) < near)
                ++lesser;
            if (f.numbers[j] && boxes_meet(box, *f.numbers[j], -1.0)) ++clashes;
        }
        // On a tree, two level names one over the other, closer than
        // kNameBlock, read as one block of two lines standing between their
        // nodes, not each at its own.
        for (size_t k = 0; k < room.placed.size() && !no_better(); ++k) {
            if (k == skip || apart(e, room.placed_extent[k], -kNameBlock)) continue;
            const Extent& other = room.placed_extent[k];
            if (boxes_meet(box, room.placed[k], -1.0))
                ++clashes;
            else if (tree && p.degrees == 0.0 && l.name[k].degrees == 0.0 &&
                     std::min(e.right, other.right) > std::max(e.left, other.left))
                ++lesser;
        }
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

}  // namespace

size_t names_beside(const GraphScene& s, GraphLayout& l, const Point& centre, bool along_ray, const FaultLimit& limit,
                    std::optional<size_t> node_faults, const std::vector<size_t>& suspects) {
    small_nodes(s, l);
    l.detour = 0;
    l.along_ray = along_ray;
    NameRoom room = name_room(s, l);
    size_t n = node_faults ? *node_faults : node_overlaps(s, l, room.fixed);
    l.name.clear();
    l.clashes = n;
    // A name with a fault in each of its places before any other name is
    // placed has one whatever they do: the layout has a fault.
    for (const size_t i : suspects) {
        if (limit.clashes != 0 || limit.overlaps != 0 || n > 0 || i >= l.at.size()) break;
        const NameFit fit = place_name(s, l, i, l.shown[i], centre, along_ray, room, room.placed.size(),
                                       name_width(l.shown[i], l.font_size));
        if (fit.faults.first + fit.faults.second == 0) continue;
        l.clashes += fit.faults.first;
        return n + fit.faults.first + fit.faults.second;
    }
    l.name.reserve(l.at.size());
    room.placed.reserve(l.at.size());
    room.placed_extent.reserve(l.at.size());
    l.clashes = n;
    for (size_t i = 0; i < l.at.size(); ++i) {
        const double width = name_width(l.shown[i], l.font_size);
        const NameFit fit = place_name(s, l, i, l.shown[i], centre, along_ray, room, room.placed.size(), width);
        if (fit.faults.first + fit.faults.second == 0) {
            l.detour += fit.tried - 1;
        } else {
            n += fit.faults.first + fit.faults.second;
            l.clashes += fit.faults.first;
        }
        l.name.push_back(fit.place);
        const NamePlace& chosen = fit.place;
        room.placed.push_back(text_corners(width, l.font_size, chosen.anchor, chosen.x, chosen.y, chosen.degrees));
        room.placed_extent.push_back(extent_of(room.placed.back().data(), 4));
        if (l.clashes > limit.clashes || (l.clashes == limit.clashes && n > limit.overlaps)) return n;
    }
    return n;
}

void grow_names(const GraphScene& s, GraphLayout& l, const std::vector<std::u32string>& chars, const Point& centre) {
    const size_t count = l.at.size();
    if (!l.beside || l.name.size() != count || l.shown.size() != count) return;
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
    // A name drawn as its place in the caption's list ("#3") takes instead
    // the shortest cut of 4 characters or more that no other name begins
    // with, where that finds a place clear of everything else, and grows
    // from there: the places stay only where no such cut fits.
    for (size_t i = 0; i < count && l.marks; ++i) {
        if (!l.shown[i].starts_with("#") || l.shown[i] == s.names[i]) continue;
        size_t keep = kNumberDigitsKept;
        const auto shared = [&](size_t k) {
            for (size_t j = 0; j < count; ++j)
                if (j != i && chars[j].size() > k && chars[j].compare(0, k, chars[i], 0, k) == 0) return true;
            return false;
        };
        while (keep + 1 < chars[i].size() && shared(keep)) ++keep;
        const bool whole = keep + 1 >= chars[i].size();
        const std::string text = whole ? s.names[i] : utf8_text(std::u32string_view(chars[i]).substr(0, keep)) + "\u2026";
        const NameFit fit = place_name(s, l, i, text, centre, l.along_ray, room, i, name_width(text, l.font_size));
        if (fit.faults.first + fit.faults.second > 0) continue;
        l.shown[i] = text;
        l.name[i] = fit.place;
        room.placed[i] = text_corners(name_width(text, l.font_size), l.font_size, fit.place.anchor, fit.place.x,
                                      fit.place.y, fit.place.degrees);
        room.placed_extent[i] = extent_of(room.placed[i].data(), 4);
        head[i] = keep;
        tail[i] = 0;
        growing[i] = !whole;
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
            const NameFit fit =
                same ? NameFit{} : place_name(s, l, i, text, centre, l.along_ray, room, i, name_width(text, l.font_size));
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

namespace {

// What every two different names have alike at their ends, measured once
// for all the cuts tried: the characters they begin with alike and end
// with alike, and the shorter one's length. Whether two names read alike
// once cut hangs on these alone, so each such triple is kept once.
struct PairAlike {
    size_t start = 0, end = 0, shorter = 0;
};
struct NamePairs {
    std::vector<PairAlike> alike;
};

NamePairs name_pairs(const std::vector<std::string>& names, const std::vector<std::u32string>& chars) {
    std::set<std::tuple<size_t, size_t, size_t>> seen;
    NamePairs pairs;
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j) {
            if (names[i] == names[j]) continue;
            const std::u32string& a = chars[i];
            const std::u32string& b = chars[j];
            const size_t shorter = std::min(a.size(), b.size());
            size_t start = 0, end = 0;
            while (start < shorter && a[start] == b[start]) ++start;
            while (end < shorter && a[a.size() - 1 - end] == b[b.size() - 1 - end]) ++end;
            if (seen.emplace(start, end, shorter).second) pairs.alike.push_back({start, end, shorter});
        }
    return pairs;
}

// Every name longer than `whole` characters cut to whole - 1 of them, its
// last `tail` after the "…".
std::vector<std::string> cut_with(const std::vector<std::string>& names, const std::vector<std::u32string>& chars,
                                  size_t whole, size_t tail) {
    const size_t keep = std::max<size_t>(whole, 2) - 1;
    std::vector<std::string> shown;
    for (size_t i = 0; i < names.size(); ++i)
        shown.push_back(!(chars[i].size() > whole && keep < chars[i].size())
                            ? names[i]
                            : utf8_text(std::u32string_view(chars[i]).substr(0, keep - tail)) + "\u2026" +
                                  utf8_text(std::u32string_view(chars[i]).substr(chars[i].size() - tail)));
    return shown;
}

// The count of last characters the names keep where shown_names cuts them
// to `whole`, from the pairs measured once; none where no split tells them
// apart, or where `fits` (of that count) refuses the cut.
template <typename Fits>
std::optional<size_t> cut_alike(const std::vector<std::string>& names, const std::vector<std::u32string>& chars,
                                const NamePairs& pairs, size_t whole, const Fits& fits) {
    const size_t keep = std::max<size_t>(whole, 2) - 1;
    const auto cut = [&](size_t i) { return chars[i].size() > whole && keep < chars[i].size(); };
    // Two cut names read the same while their first `keep - tail` and last
    // `tail` characters agree: for each pair of different names, the tails
    // that do not tell them apart form one range [keep - common start,
    // common end]. A name drawn whole is compared as drawn. The ranges are
    // added up as steps, so that each tail is looked up at once.
    std::vector<ptrdiff_t> alike(keep + 1, 0);
    for (const PairAlike& pair : pairs.alike) {
        // Both names are cut where the shorter is; a name drawn whole is
        // told apart below, as drawn.
        if (!(pair.shorter > whole && keep < pair.shorter)) continue;
        const size_t start = std::min(pair.start, keep);
        const size_t end = std::min(pair.end, keep);
        if (start + end < keep) continue;
        const size_t low = keep - start, high = std::min(end, keep - 1);
        if (low > high) continue;
        ++alike[low];
        --alike[high + 1];
    }
    // A whole name can read like a cut one only where it holds "…"; two
    // cut names read alike only as the ranges above say.
    bool ellipsis = false;
    for (size_t i = 0; i < names.size() && !ellipsis; ++i)
        ellipsis = !cut(i) && chars[i].find(U'\u2026') != std::u32string::npos;
    ptrdiff_t blocking = 0;
    for (size_t tail = 0; tail < keep; ++tail) {
        blocking += alike[tail];
        if (blocking > 0) continue;
        if (ellipsis) {
            const std::vector<std::string> shown = cut_with(names, chars, whole, tail);
            bool same = false;
            for (size_t i = 0; i < names.size() && !same; ++i)
                for (size_t j = i + 1; j < names.size() && !same; ++j) same = shown[i] == shown[j] && names[i] != names[j];
            if (same) continue;
        }
        if (!fits(tail)) return std::nullopt;
        return tail;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::string>> shown_names(const std::vector<std::string>& names,
                                                    const std::vector<std::u32string>& chars, size_t whole) {
    const std::optional<size_t> tail =
        cut_alike(names, chars, name_pairs(names, chars), whole, [](size_t) { return true; });
    if (!tail) return std::nullopt;
    return cut_with(names, chars, whole, *tail);
}

std::vector<std::string> cut_names(const std::vector<std::string>& names, const std::vector<std::u32string>& chars,
                                   const NameCut& cut) {
    return cut_with(names, chars, cut.whole, cut.tail);
}

std::vector<NameCut> name_cuts(const std::vector<std::string>& names, const std::vector<std::u32string>& chars) {
    const size_t count = names.size();
    size_t longest = 0;
    for (const std::u32string& c : chars) longest = std::max(longest, c.size());
    longest = std::min(longest, static_cast<size_t>(kCanvasWidth / (0.19 * kNodeMinFontSize)) + 2);
    // A number cut to fewer than 4 digits reads as a shorter number ("291…"
    // for 291868791657): such cuts are not tried.
    size_t longest_number = 0;
    for (size_t i = 0; i < count; ++i)
        if (!chars[i].empty() && std::all_of(chars[i].begin(), chars[i].end(), [](char32_t c) { return c >= U'0' && c <= U'9'; }))
            longest_number = std::max(longest_number, chars[i].size());
    // Each name measured once: its width whole, and the advances of its
    // characters, whose sums give the width of every cut of it (the
    // advances are whole units, so any sum is the one text_width makes).
    const NamePairs pairs = name_pairs(names, chars);
    std::vector<double> whole_units(count, 0.0);
    std::vector<std::vector<double>> head_units(count);
    for (size_t i = 0; i < count; ++i) {
        whole_units[i] = text_width(names[i], 2048.0, TextFace::Bold);
        head_units[i].assign(1, 0.0);
        for (const char32_t c : chars[i]) head_units[i].push_back(head_units[i].back() + char_units(c, TextFace::Bold));
    }
    const double ellipsis = char_units(U'\u2026', TextFace::Bold);
    const double room = kCanvasWidth - 2.0 * (kDotRadius + kNameGap + 1.0);
    // A cut differs from the one before it (one character longer) exactly
    // where it cuts some name: the cut name is one character shorter.
    size_t longest_name = 0;
    for (const std::u32string& c : chars) longest_name = std::max(longest_name, c.size());
    std::vector<NameCut> cuts;  // the longest first
    for (size_t keep = longest; keep-- > 2;) {
        if (keep < kNumberDigitsKept + 1 && longest_number > keep) break;
        if (longest_name <= keep) continue;
        // The widest name of the cut keeping `tail` last characters, at
        // 10 px, from the advances measured above.
        const auto fits = [&](size_t tail) {
            const size_t head = keep - 1 - tail;
            double wide = 0.0;
            for (size_t i = 0; i < count; ++i) {
                const size_t n = chars[i].size();
                const double units = n > keep ? head_units[i][head] + ellipsis + (head_units[i][n] - head_units[i][n - tail])
                                              : whole_units[i];
                wide = std::max(wide, units * kNodeMinFontSize / 2048.0);
            }
            return wide <= room;
        };
        if (const std::optional<size_t> tail = cut_alike(names, chars, pairs, keep, fits)) cuts.push_back({keep, *tail});
    }
    return cuts;
}

std::vector<std::string> place_marks(const std::vector<std::string>& names, const std::vector<std::u32string>& chars,
                                     size_t& marked) {
    std::vector<std::string> marks;
    marked = 0;
    for (size_t i = 0; i < names.size(); ++i)
        marks.push_back(chars[i].size() > 3 ? "#" + std::to_string(++marked) : names[i]);
    return marks;
}

}  // namespace network

std::optional<std::vector<std::string>> shown_node_names(const std::vector<std::string>& names, size_t whole) {
    std::vector<std::u32string> chars;
    for (const std::string& name : names) chars.push_back(utf8_chars(name));
    return network::shown_names(names, chars, whole);
}

}  // namespace ze
