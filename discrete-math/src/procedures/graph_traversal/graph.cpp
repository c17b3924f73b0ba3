#include "procedures/graph_traversal/graph.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "base/typed_chars.h"
#include "base/utf8.h"
#include "helpers/work_steps.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime/pyfunc.h"
#include "runtime/pyiter.h"
#include "runtime/pystrmethods.h"
#include "solver/coerce.h"
#include "solver/vertex_identity.h"

namespace dm::graph {

namespace {

using ze::PyResult;
using ze::PyValue;

const char kWeightMessage[] = "this capability takes an unweighted graph: give edges without weights";

// ---- Vertex keys ------------------------------------------------------------

// A name's place in the vertex order. A whole number is held by its sign and
// its digits without leading zeros (zero has no digits and no sign), so
// values of any length compare exactly.
struct VertexKey {
    bool number = false;
    bool negative = false;
    std::string_view digits;
    std::string_view text;
};

// A whole number in ASCII: an optional "-", then one or more of 0-9.
bool is_ascii_integer(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

VertexKey key_of(std::string_view text) {
    VertexKey k;
    k.text = text;
    if (!is_ascii_integer(text)) return k;
    k.number = true;
    std::string_view digits = text;
    const bool minus = digits.front() == '-';
    if (minus) digits.remove_prefix(1);
    while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
    k.negative = minus && !digits.empty();
    k.digits = digits;
    return k;
}

// -1, 0 or 1 as the value of a is below, equal to or above that of b.
int compare_values(const VertexKey& a, const VertexKey& b) {
    if (a.negative != b.negative) return a.negative ? -1 : 1;
    int c = 0;
    if (a.digits.size() != b.digits.size()) {
        c = a.digits.size() < b.digits.size() ? -1 : 1;
    } else {
        const int d = a.digits.compare(b.digits);
        c = d < 0 ? -1 : d > 0 ? 1 : 0;
    }
    return a.negative ? -c : c;
}

// Whether a comes before b. Texts compare by code point, which for UTF-8 is
// the order of their bytes (std::string_view compares bytes as unsigned).
bool key_less(const VertexKey& a, const VertexKey& b, Ties ties) {
    if (a.number != b.number) return a.number;
    if (a.number) {
        const int c = compare_values(a, b);
        if (c != 0 || ties == Ties::Stable) return c < 0;
    }
    return a.text < b.text;
}

// ---- Reading ----------------------------------------------------------------

uint32_t add_vertex(Graph& g, const PyValue& name) {
    const auto [item, fresh] = g.index.emplace(name.str_view(), static_cast<uint32_t>(g.names.size()));
    if (fresh) {
        g.names.push_back(name);
        g.neighbours.emplace_back();
        g.weights.emplace_back();
    }
    return item->second;
}

uint64_t pair_id(uint32_t u, uint32_t v) { return (static_cast<uint64_t>(u) << 32) | v; }

// A stable sort by a strict weak order: insertion for a few items, which
// needs no buffer, else std::stable_sort. A stable sort's result is the one
// order that keeps equal items as they came, so both give the same.
template <class Less>
void stable_sort_small(std::vector<uint32_t>& items, Less less) {
    if (items.size() > 24) {
        std::stable_sort(items.begin(), items.end(), less);
        return;
    }
    for (std::size_t i = 1; i < items.size(); ++i) {
        const uint32_t x = items[i];
        std::size_t j = i;
        for (; j > 0 && less(x, items[j - 1]); --j) items[j] = items[j - 1];
        items[j] = x;
    }
}

PyValue str_value(std::string_view text) { return ze::py_str_from(text); }

}  // namespace

std::optional<uint32_t> Graph::find(std::string_view name) const {
    const uint32_t* v = index.find(name);
    if (v == nullptr) return std::nullopt;
    return *v;
}

ze::PyResult trimmed_name(const PyValue& value) {
    const PyValue text = value.is_str() ? value : ze::py_str_take(ze::py_str(value));
    return ze::str_strip(text, {});
}

namespace {

// The edges already seen: (u, v) is present exactly when v is in u's
// neighbour list. Short lists are searched; once some list grows long, a bit
// table is made from the lists for the vertices a graph may have, with a
// hash set beyond them (a list that is refused for its size once read).
class PairSet {
public:
    explicit PairSet(const Graph& g) : g_(g) {}
    bool contains(uint32_t u, uint32_t v) {
        if (bits_.empty()) {
            const std::vector<uint32_t>& row = g_.neighbours[u];
            if (row.size() < kSearched) return std::find(row.begin(), row.end(), v) != row.end();
            build();
        }
        if (u < kTable && v < kTable) return (bits_[u * kWords + v / 64] >> (v % 64) & 1u) != 0;
        return beyond_.count(pair_id(u, v)) != 0;
    }
    // Called once the pair is in u's list.
    void inserted(uint32_t u, uint32_t v) {
        if (!bits_.empty()) put(u, v);
    }

private:
    static constexpr std::size_t kSearched = 16;
    static constexpr uint32_t kTable = 512, kWords = kTable / 64;
    void put(uint32_t u, uint32_t v) {
        if (u < kTable && v < kTable) bits_[u * kWords + v / 64] |= uint64_t{1} << (v % 64);
        else beyond_.insert(pair_id(u, v));
    }
    void build() {
        bits_.assign(kTable * kWords, 0);
        for (uint32_t u = 0; u < g_.size(); ++u)
            for (const uint32_t v : g_.neighbours[u]) put(u, v);
    }
    const Graph& g_;
    std::vector<uint64_t> bits_;
    std::unordered_set<uint64_t> beyond_;
};

// Whether a name needs no strip(): its first and last bytes are printable
// ASCII other than the space, which no white space can be.
bool is_stripped(std::string_view s) {
    const auto plain = [](char c) { return c > ' ' && c < 0x7F; };
    return !s.empty() && plain(s.front()) && plain(s.back());
}

// Whether every entry is a tuple of two or three items whose first two are
// strs, as the request's edge lists are: these are read without the
// runtime's generic item access, to the same graph.
bool is_plain_edge_list(const PyValue& edges) {
    if (!edges.is_list()) return false;
    for (const PyValue& e : edges.as_list().items) {
        if (!e.is_tuple()) return false;
        const std::vector<PyValue>& items = e.as_tuple().items;
        if (items.size() < 2 || items.size() > 3 || !items[0].is_str() || !items[1].is_str()) return false;
    }
    return true;
}

// The vertex of each str already read, by the str's payload: a name that
// recurs as one shared str is found without hashing its text again.
class SeenStrs {
public:
    std::optional<uint32_t> find(const PyValue& s) const {
        if (slots_.empty()) return std::nullopt;
        for (std::size_t i = slot_of(s.payload());; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i].key == nullptr) return std::nullopt;
            if (slots_[i].key == s.payload()) return slots_[i].vertex;
        }
    }
    void insert(const PyValue& s, uint32_t vertex) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        std::size_t i = slot_of(s.payload());
        while (slots_[i].key != nullptr) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = {s.payload(), vertex};
        ++count_;
        kept_.push_back(s);  // the payload stays alive, so its address is not reused
    }

private:
    struct Slot {
        const void* key = nullptr;
        uint32_t vertex = 0;
    };
    std::size_t slot_of(const void* p) const {
        const auto x = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(x >> 32) & (slots_.size() - 1);
    }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
        for (const Slot& s : old) {
            if (s.key == nullptr) continue;
            std::size_t i = slot_of(s.key);
            while (slots_[i].key != nullptr) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = s;
        }
    }
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    std::vector<PyValue> kept_;
};

// The reader on such a list.
ze::PyResultOf<Graph> read_plain_edges(const std::vector<PyValue>& entries, bool directed, bool weighted) {
    if (!weighted) {
        for (const PyValue& e : entries)
            if (e.as_tuple().items.size() == 3) return ze::value_error(kWeightMessage);
    }
    Graph g;
    g.directed = directed;
    const std::size_t room = std::min<std::size_t>(2 * entries.size(), 2 * kMaxVertices);
    g.names.reserve(room);
    g.neighbours.reserve(room);
    g.weights.reserve(room);
    // First the vertex of every end, so each neighbour list is made at its
    // size; numbering the vertices fails on nothing, so every refusal below
    // still comes at its edge.
    const bool long_list = entries.size() >= 32;
    SeenStrs seen;
    const auto vertex_of = [&](const PyValue& item) -> ze::PyResultOf<uint32_t> {
        if (long_list) {
            if (const std::optional<uint32_t> known = seen.find(item)) return *known;
        }
        const PyValue name = is_stripped(item.str_view()) ? item : PY_TRY(trimmed_name(item));
        const uint32_t v = add_vertex(g, name);
        if (long_list) seen.insert(item, v);
        return v;
    };
    std::vector<uint32_t> ends(2 * entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const std::vector<PyValue>& items = entries[k].as_tuple().items;
        ends[2 * k] = PY_TRY(vertex_of(items[0]));
        ends[2 * k + 1] = PY_TRY(vertex_of(items[1]));
    }
    {
        std::vector<uint32_t> degree(g.size(), 0);
        for (std::size_t k = 0; k < entries.size(); ++k) {
            ++degree[ends[2 * k]];
            if (!directed) ++degree[ends[2 * k + 1]];
        }
        for (uint32_t v = 0; v < g.size(); ++v) {
            g.neighbours[v].reserve(degree[v]);
            g.weights[v].reserve(degree[v]);
        }
    }
    PairSet stored(g);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const std::vector<PyValue>& items = entries[k].as_tuple().items;
        const uint32_t u = ends[2 * k], v = ends[2 * k + 1];
        const std::string_view u_text = g.name(u), v_text = g.name(v);
        if (u == v) return ze::value_error("self-loop at " + std::string(u_text) + ": simple graphs only");
        if (stored.contains(u, v) || (!directed && stored.contains(v, u))) {
            return ze::value_error("the edge " + std::string(u_text) + "-" + std::string(v_text) + " is given twice");
        }
        double w = 1.0;
        if (items.size() == 3) w = PY_TRY(ze::py_to_float(PY_TRY(ze::builtin_float(items[2]))));
        g.neighbours[u].push_back(v);
        g.weights[u].push_back(w);
        stored.inserted(u, v);
        if (!directed) {
            g.neighbours[v].push_back(u);
            g.weights[v].push_back(w);
            stored.inserted(v, u);
        }
        ++g.edge_count;
    }
    if (g.size() == 0) return ze::value_error("the graph has no edges");
    if (g.size() > kMaxVertices) return ze::value_error("at most 400 vertices");
    return g;
}

}  // namespace

ze::PyResultOf<Graph> read_edges(const PyValue& edges, bool directed, bool weighted) {
    if (is_plain_edge_list(edges)) return read_plain_edges(edges.as_list().items, directed, weighted);
    const std::vector<PyValue> entries = PY_TRY(ze::py_iter(edges));
    if (!weighted) {
        // Every entry is measured before any is read, so a weight anywhere
        // is the first thing reported.
        bool any_weight = false;
        for (const PyValue& e : entries) {
            const PyValue n = PY_TRY(ze::builtin_len(e));
            any_weight = any_weight || (n.is_small_int() && n.as_small_int() == 3);
        }
        if (any_weight) return ze::value_error(kWeightMessage);
    }
    Graph g;
    g.directed = directed;
    std::unordered_set<uint64_t> stored;  // (u, v) pairs present in u's neighbour map
    const PyValue zero = PyValue::small_int(0), one = PyValue::small_int(1), two = PyValue::small_int(2);
    for (const PyValue& e : entries) {
        const PyValue u_name = PY_TRY(trimmed_name(PY_TRY(ze::py_getitem(e, zero))));
        const PyValue v_name = PY_TRY(trimmed_name(PY_TRY(ze::py_getitem(e, one))));
        const std::string_view u_text = u_name.str_view(), v_text = v_name.str_view();
        if (u_text == v_text) return ze::value_error("self-loop at " + std::string(u_text) + ": simple graphs only");
        const uint32_t u = add_vertex(g, u_name);
        const uint32_t v = add_vertex(g, v_name);
        if (stored.count(pair_id(u, v)) != 0 || (!directed && stored.count(pair_id(v, u)) != 0)) {
            return ze::value_error("the edge " + std::string(u_text) + "-" + std::string(v_text) + " is given twice");
        }
        double w = 1.0;
        const PyValue n = PY_TRY(ze::builtin_len(e));
        if (n.is_small_int() && n.as_small_int() == 3) {
            w = PY_TRY(ze::py_to_float(PY_TRY(ze::builtin_float(PY_TRY(ze::py_getitem(e, two))))));
        }
        g.neighbours[u].push_back(v);
        g.weights[u].push_back(w);
        stored.insert(pair_id(u, v));
        if (!directed) {
            g.neighbours[v].push_back(u);
            g.weights[v].push_back(w);
            stored.insert(pair_id(v, u));
        }
        ++g.edge_count;
    }
    if (g.size() == 0) return ze::value_error("the graph has no edges");
    if (g.size() > kMaxVertices) return ze::value_error("at most 400 vertices");
    return g;
}

PyValue to_adjacency(const Graph& g) {
    std::vector<std::pair<PyValue, PyValue>> vertices;
    vertices.reserve(g.size());
    for (uint32_t u = 0; u < g.size(); ++u) {
        std::vector<std::pair<PyValue, PyValue>> row;
        row.reserve(g.neighbours[u].size());
        for (std::size_t i = 0; i < g.neighbours[u].size(); ++i)
            row.emplace_back(g.names[g.neighbours[u][i]], PyValue(g.weights[u][i]));
        vertices.emplace_back(g.names[u], ze::py_dict_from_vec(std::move(row)));
    }
    return ze::py_dict_from_vec(std::move(vertices));
}

ze::PyResult read_graph(const PyValue& edges, const PyValue& directed, const PyValue& weighted) {
    const Graph g = PY_TRY(read_edges(edges, ze::py_truthy(directed), ze::py_truthy(weighted)));
    return to_adjacency(g);
}

ze::PyResultOf<Graph> graph_of_adjacency(const PyValue& adjacency) {
    if (!adjacency.is_dict()) return ze::type_error("a graph dict is required");
    const ze::PyDict& dict = adjacency.as_dict();
    Graph g;
    // One vertex per key, at the key's position; neighbours are found as the
    // dict finds its keys.
    for (const auto& [name, row] : dict.items()) {
        const PyValue text = name.is_str() ? name : ze::py_str_take(ze::py_str(name));
        g.index.emplace(std::string(text.str_view()), static_cast<uint32_t>(g.names.size()));
        g.names.push_back(text);
        g.neighbours.emplace_back();
        g.weights.emplace_back();
    }
    for (std::size_t u = 0; u < dict.size(); ++u) {
        for (const PyValue& w : PY_TRY(ze::py_iter(dict.items()[u].second))) {
            const std::optional<std::size_t> v = dict.index_of(w);
            if (!v) return ze::key_error(ze::py_repr(w));
            g.neighbours[u].push_back(static_cast<uint32_t>(*v));
            g.weights[u].push_back(1.0);
        }
    }
    return g;
}

// ---- The vertex order -------------------------------------------------------

std::vector<uint32_t> vertex_ranks(std::span<const std::string_view> texts, Ties ties) {
    std::vector<VertexKey> keys;
    keys.reserve(texts.size());
    for (const std::string_view t : texts) keys.push_back(key_of(t));
    std::vector<uint32_t> by_order(texts.size());
    std::iota(by_order.begin(), by_order.end(), 0u);
    // A strict weak order on machine keys, each computed once.
    stable_sort_small(by_order, [&](uint32_t a, uint32_t b) { return key_less(keys[a], keys[b], ties); });
    std::vector<uint32_t> rank(texts.size(), 0);
    uint32_t r = 0;
    for (std::size_t i = 0; i < by_order.size(); ++i) {
        if (i > 0 && key_less(keys[by_order[i - 1]], keys[by_order[i]], ties)) ++r;
        rank[by_order[i]] = r;
    }
    return rank;
}

std::vector<uint32_t> vertex_ranks(const Graph& g, Ties ties) {
    std::vector<std::string_view> texts;
    texts.reserve(g.size());
    for (const PyValue& n : g.names) texts.push_back(n.str_view());
    return vertex_ranks(texts, ties);
}

void sort_by_rank(std::vector<uint32_t>& vertices, const std::vector<uint32_t>& rank) {
    stable_sort_small(vertices, [&](uint32_t a, uint32_t b) { return rank[a] < rank[b]; });
}

ze::PyStatus sort_by_rank_charged(std::vector<uint32_t>& vertices, const std::vector<uint32_t>& rank) {
    uint64_t comparisons = 0;
    std::stable_sort(vertices.begin(), vertices.end(), [&](uint32_t a, uint32_t b) {
        ++comparisons;
        return rank[a] < rank[b];
    });
    return dm::charge_steps(comparisons);
}

ze::PyResult vertex_key(const PyValue& name) {
    const PyValue text = name.is_str() ? name : ze::py_str_take(ze::py_str(name));
    if (is_ascii_integer(text.str_view())) {
        const PyValue value = PY_TRY(ze::builtin_int(text));
        return ze::py_tuple_from_vec({PyValue::small_int(0), value, text});
    }
    return ze::py_tuple_from_vec({PyValue::small_int(1), PyValue::small_int(0), text});
}

PyValue vertex_key_function() {
    return ze::make_function_value([](std::span<const PyValue> args) -> PyResult {
        return vertex_key(args.empty() ? PyValue::none() : args[0]);
    });
}

ze::PyResult sorted_vertices(const PyValue& items) {
    std::vector<PyValue> list;
    if (items.is_dict()) {
        for (const auto& [k, v] : items.as_dict().items()) list.push_back(k);
    } else {
        list = PY_TRY(ze::py_iter(items));
    }
    std::vector<std::string> owned;
    owned.reserve(list.size());
    for (const PyValue& x : list) owned.push_back(x.is_str() ? std::string(x.str_view()) : ze::py_str(x));
    const std::vector<std::string_view> texts(owned.begin(), owned.end());
    const std::vector<uint32_t> rank = vertex_ranks(texts, Ties::ByName);
    std::vector<uint32_t> at(list.size());
    std::iota(at.begin(), at.end(), 0u);
    sort_by_rank(at, rank);
    std::vector<PyValue> out;
    out.reserve(list.size());
    for (const uint32_t i : at) out.push_back(list[i]);
    return ze::py_list_from_vec(std::move(out));
}

// ---- Searches ---------------------------------------------------------------

std::vector<std::vector<uint32_t>> components(const Graph& g, const std::vector<uint32_t>& rank) {
    std::vector<uint32_t> starts(g.size());
    std::iota(starts.begin(), starts.end(), 0u);
    sort_by_rank(starts, rank);
    std::vector<bool> seen(g.size(), false);
    std::vector<std::vector<uint32_t>> out;
    for (const uint32_t s : starts) {
        if (seen[s]) continue;
        std::vector<uint32_t> component;
        std::vector<uint32_t> stack{s};
        seen[s] = true;
        while (!stack.empty()) {
            const uint32_t u = stack.back();
            stack.pop_back();
            component.push_back(u);
            for (const uint32_t w : g.neighbours[u]) {
                if (!seen[w]) {
                    seen[w] = true;
                    stack.push_back(w);
                }
            }
        }
        sort_by_rank(component, rank);
        out.push_back(std::move(component));
    }
    return out;
}

std::size_t component_count(const Graph& g) {
    std::vector<uint32_t> rank(g.size());
    std::iota(rank.begin(), rank.end(), 0u);  // any order finds the same components
    return components(g, rank).size();
}

ze::PyResultOf<BreadthFirst> breadth_first(const Graph& g, uint32_t source, const std::vector<uint32_t>& rank) {
    BreadthFirst r;
    r.distance.assign(g.size(), -1);
    r.distance[source] = 0;
    r.order.push_back(source);
    // The order is also the queue: every vertex enters it once, when first seen.
    for (std::size_t head = 0; head < r.order.size(); ++head) {
        const uint32_t u = r.order[head];
        std::vector<uint32_t> next = g.neighbours[u];
        sort_by_rank(next, rank);
        for (const uint32_t w : next) {
            if (r.distance[w] >= 0) continue;
            PY_TRY(ze::work_tick());  // distance of u + 1
            r.distance[w] = r.distance[u] + 1;
            r.order.push_back(w);
        }
    }
    return r;
}

ze::PyResult graph_components(const PyValue& graph) {
    const Graph g = PY_TRY(graph_of_adjacency(graph));
    const std::vector<uint32_t> rank = vertex_ranks(g, Ties::ByName);
    std::vector<PyValue> out;
    for (const std::vector<uint32_t>& c : components(g, rank)) out.push_back(name_list(g, c));
    return ze::py_list_from_vec(std::move(out));
}

std::size_t component_count_without(const Graph& g, std::optional<uint32_t> vertex,
                                    std::optional<std::pair<uint32_t, uint32_t>> edge) {
    Graph h;
    h.names = g.names;
    h.neighbours.resize(g.size());
    h.weights.resize(g.size());
    for (uint32_t u = 0; u < g.size(); ++u) {
        if (u == vertex) continue;
        for (const uint32_t w : g.neighbours[u]) {
            if (w == vertex) continue;
            if (edge && ((u == edge->first && w == edge->second) || (u == edge->second && w == edge->first))) continue;
            h.neighbours[u].push_back(w);
        }
    }
    // The deleted vertex stays behind as a component of its own; it is not
    // counted.
    return component_count(h) - (vertex ? 1 : 0);
}

ze::PyResult components_without(const PyValue& graph, const PyValue& vertex, const PyValue& edge) {
    const Graph g = PY_TRY(graph_of_adjacency(graph));
    const ze::PyDict& dict = graph.as_dict();
    std::optional<uint32_t> v;
    if (const auto at = dict.index_of(vertex)) v = static_cast<uint32_t>(*at);
    // The edge {a, b} is dropped from every neighbour list where the pair
    // {u, w} equals it as a set; a set of other than two vertices of the
    // graph matches no edge.
    std::optional<std::pair<uint32_t, uint32_t>> e;
    if (ze::py_truthy(edge) && edge.is_set() && edge.as_set().size() == 2) {
        const auto a = dict.index_of(edge.as_set().items()[0]);
        const auto b = dict.index_of(edge.as_set().items()[1]);
        if (a && b && *a != *b) e = std::pair{static_cast<uint32_t>(*a), static_cast<uint32_t>(*b)};
    }
    return PyValue(static_cast<int64_t>(component_count_without(g, v, e)));
}

ze::PyResult bfs_from(const PyValue& graph, const PyValue& source) {
    const Graph g = PY_TRY(graph_of_adjacency(graph));
    const std::optional<std::size_t> s = graph.as_dict().index_of(source);
    if (!s) return ze::key_error(ze::py_repr(source));
    const BreadthFirst b = PY_TRY(breadth_first(g, static_cast<uint32_t>(*s), vertex_ranks(g, Ties::ByName)));
    std::vector<std::pair<PyValue, PyValue>> distances;
    distances.reserve(b.order.size());
    for (const uint32_t v : b.order) distances.emplace_back(g.names[v], PyValue(b.distance[v]));
    return ze::py_tuple_from_vec({name_list(g, b.order), ze::py_dict_from_vec(std::move(distances))});
}

// ---- The checks' view of the raw edge list --------------------------------

ze::PyResultOf<std::vector<std::pair<std::string, std::string>>> edge_end_texts(const PyValue& edges) {
    const std::vector<PyValue> entries = PY_TRY(ze::py_iter(edges));
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(entries.size());
    const PyValue zero = PyValue::small_int(0), one = PyValue::small_int(1);
    for (const PyValue& e : entries) {
        const PyValue a = PY_TRY(ze::py_getitem(e, zero));
        const PyValue b = PY_TRY(ze::py_getitem(e, one));
        out.emplace_back(ze::py_str(a), ze::py_str(b));
    }
    return out;
}

ze::PyResultOf<EdgeEndViews> edge_end_views(const PyValue& edges) {
    EdgeEndViews out;
    out.list = is_plain_edge_list(edges) ? edges : ze::py_list_from_vec(PY_TRY(ze::py_iter(edges)));
    const std::vector<PyValue>& entries = out.list.as_list().items;
    out.ends.reserve(entries.size());
    const PyValue zero = PyValue::small_int(0), one = PyValue::small_int(1);
    const auto text_of = [&](const PyValue& v) -> std::string_view {
        if (v.is_str()) return v.str_view();
        return out.texts.emplace_back(ze::py_str(v));
    };
    for (const PyValue& e : entries) {
        if (e.is_tuple() && e.as_tuple().items.size() >= 2 && e.as_tuple().items[0].is_str() &&
            e.as_tuple().items[1].is_str()) {
            out.ends.emplace_back(e.as_tuple().items[0].str_view(), e.as_tuple().items[1].str_view());
            continue;
        }
        // Items looked up as the runtime does; they are kept with the entry
        // only when they are strs (a fresh item may not outlive this turn).
        const PyValue a = PY_TRY(ze::py_getitem(e, zero));
        const PyValue b = PY_TRY(ze::py_getitem(e, one));
        const std::string_view ta = a.is_str() ? std::string_view(out.texts.emplace_back(a.str_view())) : text_of(a);
        const std::string_view tb = b.is_str() ? std::string_view(out.texts.emplace_back(b.str_view())) : text_of(b);
        out.ends.emplace_back(ta, tb);
    }
    return out;
}

uint32_t TextForest::add(std::string_view text) {
    const auto [item, fresh] = ids_.emplace(text, static_cast<uint32_t>(parent_.size()));
    if (fresh) parent_.push_back(item->second);
    return item->second;
}

uint32_t TextForest::find_root(uint32_t x) const {
    uint32_t root = x;
    while (parent_[root] != root) root = parent_[root];
    while (parent_[x] != root) {
        const uint32_t up = parent_[x];
        parent_[x] = root;
        x = up;
    }
    return root;
}

uint32_t TextForest::find_root_halving(uint32_t x) {
    while (parent_[x] != x) {
        parent_[x] = parent_[parent_[x]];
        x = parent_[x];
    }
    return x;
}

// ---- Small shared pieces ------------------------------------------------------

std::string not_a_vertex_message(std::string_view input, std::string_view name) {
    // An empty name would leave the message starting with a blank.
    if (name.empty()) return std::string(input) + " is empty";
    return std::string(name) + " is not a vertex of the graph";
}

namespace {

bool is_quotation_mark(char32_t c) {
    return c <= 0x10FFFF && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_QUOTATION_MARK) != 0;
}

// The vertex a start name may mean: without quotation marks around it
// ("'A'" is A), and a number whose sign is another dash or stands apart
// from its digits ("\u20141", "\uff0d1", "\ufe631", "- 1") with the sign
// next to its digits, "-1". The name itself when it is neither.
std::string meant_vertex(std::string_view name) {
    std::string_view t = name;
    size_t first = 0;
    if (!t.empty() && is_quotation_mark(ze::next_utf8_char(t, first))) {
        size_t last = t.size() - 1;
        while (last > first && (static_cast<unsigned char>(t[last]) & 0xC0) == 0x80) --last;
        size_t after = last;
        if (last >= first && is_quotation_mark(ze::next_utf8_char(t, after)))
            t = ze::trim_white_space(t.substr(first, last - first));
    }
    const size_t sign = ze::sign_prefix_length(t);
    if (sign > 0 && t[0] != '+') {
        const std::string_view digits = ze::trim_white_space(t.substr(sign));
        if (ze::sign_prefix_length(digits) == 0 && ze::exact_number(digits)) return "-" + std::string(digits);
    }
    return std::string(t);
}

}  // namespace

std::string not_a_vertex_message(std::string_view input, std::string_view name, const Graph& g) {
    std::string out = not_a_vertex_message(input, name);
    if (name.empty()) return out;
    const std::string meant = meant_vertex(name);
    if (meant != name)
        for (uint32_t v = 0; v < g.size(); ++v)
            if (g.name(v) == meant)
                return out + ": the edges write this vertex as " + ze::quoted_for_message(g.name(v)) + "; write it so";
    const std::optional<ze::ExactNumber> number = ze::exact_number(meant);
    const std::string look = ze::look_key(meant);
    for (uint32_t v = 0; v < g.size(); ++v) {
        const std::optional<ze::ExactNumber> other = number ? ze::exact_number(g.name(v)) : std::nullopt;
        if (other && other->key() == number->key())
            return out + ": the edges write this number as " + ze::quoted_for_message(g.name(v)) + "; write it so";
        if (ze::look_key(g.name(v)) == look)
            return out + ": the edges hold " + ze::quoted_for_message(g.name(v)) +
                   ", which looks alike; write it as the edges do";
    }
    return out;
}

PyValue name_list(const Graph& g, std::span<const uint32_t> vertices) {
    std::vector<PyValue> out;
    out.reserve(vertices.size());
    for (const uint32_t v : vertices) out.push_back(g.names[v]);
    return ze::py_list_from_vec(std::move(out));
}

PyValue get_or_none(const PyValue& dict, std::string_view key) {
    if (!dict.is_dict()) return PyValue::none();
    const PyValue* v = dict.as_dict().find(str_value(key));
    return v != nullptr ? *v : PyValue::none();
}

}  // namespace dm::graph
