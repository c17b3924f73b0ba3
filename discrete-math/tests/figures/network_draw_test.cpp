// A fixed seeded draw of network pages, each figure of a network kept as a
// hash of its title, caption and SVG: a change that is to leave the layout
// as it is (moving code between files, say) must leave every hash as it is.
//
// The draw covers the graph capabilities that take an edge list, with
// trees, forests, stars, paths, cycles, sparse and dense graphs, directed
// edges, of 2 to 32 nodes named by letters, numbers, 12-digit
// numbers, words of 1 to 40 characters and names with accents.
//
// The test draws the first pages and compares them with the hashes pinned
// below. To compare a longer draw before and after a change, run it with
//     ZE_NETWORK_DRAW_PAGES=2000 ZE_NETWORK_DRAW_OUT=/tmp/hashes.txt
// on both trees and compare the two files (one line per page: its hash,
// number and key); the pins are not checked then. When a change is meant to
// move the drawing, print the new pins with ZE_NETWORK_DRAW_OUT and the
// default count, and put them below.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "figures/solved_figures.h"
#include "figures/values.h"

namespace dm {
namespace {

// FNV-1a over the bytes: the same on every machine and library.
uint64_t fnv1a(const std::string& text, uint64_t h = 14695981039346656037ull) {
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

struct Page {
    std::string key;
    ze::RequestInputs inputs;
};

// Page `number` of the draw: each page from its own seed, so that a page
// reads the same whatever pages come before it.
Page drawn_page(uint32_t number) {
    std::mt19937 random(20261216u + 7919u * number);
    const auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
    static const std::vector<std::string> keys = {
        "articulation_points", "bfs_order",       "bipartite",        "bridges",           "chromatic_number",
        "clique_number",       "connected_components", "cycle_rank",  "dfs_order",         "directed_cycle",
        "eulerian",            "girth",           "graph_degrees",    "graph_diameter",    "graph_triangles",
        "hamiltonian_cycle",   "independence_number", "is_tree",      "prufer_encode",     "spanning_tree_count",
        "strongly_connected",  "topological_sort", "walks_count"};
    Page page;
    page.key = keys[below(keys.size())];
    const bool directed = page.key == "directed_cycle" || page.key == "strongly_connected" || page.key == "topological_sort";
    // The exponential searches take 12 nodes at most.
    const bool small = page.key == "chromatic_number" || page.key == "hamiltonian_cycle";
    const size_t n = below(4) == 0 || small ? 2 + below(11) : 14 + below(19);
    // The names; a Prüfer code wants the nodes numbered 1 to n.
    const size_t kind = page.key == "prufer_encode" ? 1 : below(6);
    const size_t length = 1 + below(40);
    std::vector<std::string> names;
    for (size_t i = 0; i < n; ++i) {
        std::string name;
        switch (kind) {
            case 0: name = std::string(1, static_cast<char>('A' + i % 26)) + (i < 26 ? "" : std::to_string(i)); break;
            case 1: name = std::to_string(i + 1); break;
            case 2:
                for (int k = 0; k < 12; ++k) name += static_cast<char>(k == 0 ? '1' + below(9) : '0' + below(10));
                break;
            case 3: {
                static const std::string word = "Hollowbridgeway";
                name = std::string(1, static_cast<char>('A' + below(26)));
                while (name.size() + 2 < length) name += word[name.size() % word.size()];
                name += std::to_string(i);
                break;
            }
            case 4: {
                static const std::vector<std::string> syllables = {"Pel", "ta", "vof", "Kri", "ö", "mi", "Ziñ",
                                                                   "Ru", "ññ", "No", "é", "Q", "be"};
                const size_t parts = 1 + below(4);
                for (size_t k = 0; k < parts; ++k) name += syllables[below(syllables.size())];
                name += std::to_string(i);
                break;
            }
            default: name = "node_" + std::to_string(i + 1); break;
        }
        names.push_back(name);
    }
    // The shape, over nodes 0 .. n - 1.
    std::vector<std::pair<size_t, size_t>> edges;
    const size_t shape = page.key == "prufer_encode" ? below(3) : below(9);
    switch (shape) {
        case 0:  // a tree, each node from any earlier one
            for (size_t i = 1; i < n; ++i) edges.emplace_back(below(i), i);
            break;
        case 1:  // a long thin tree
            for (size_t i = 1; i < n; ++i) edges.emplace_back(i - 1 - std::min(i - 1, below(3)), i);
            break;
        case 2:  // a star, or a complete ternary tree
            for (size_t i = 1; i < n; ++i) edges.emplace_back(below(2) == 0 ? 0 : (i - 1) / 3, i);
            break;
        case 3:  // a path or a cycle
            for (size_t i = 1; i < n; ++i) edges.emplace_back(i - 1, i);
            if (n > 2 && below(2) == 0) edges.emplace_back(n - 1, 0);
            break;
        case 4:  // a forest of small trees
            for (size_t first = 0; first + 1 < n;) {
                const size_t size = std::min(2 + below(5), n - first);
                for (size_t i = 1; i < size; ++i) edges.emplace_back(first + below(i), first + i);
                first += size;
            }
            break;
        case 5:  // a hub beside a tree
            for (size_t i = 1; i < n; ++i) edges.emplace_back(below(3) == 0 ? below(i) : 0, i);
            break;
        case 6: {  // a dense graph on few nodes
            const size_t m = std::min<size_t>(n, 9);
            for (size_t i = 0; i < m; ++i)
                for (size_t j = i + 1; j < m; ++j)
                    if (below(3) != 0) edges.emplace_back(i, j);
            if (edges.empty()) edges.emplace_back(0, 1);
            break;
        }
        default: {  // a sparse graph: a tree and a few more edges
            for (size_t i = 1; i < n; ++i) edges.emplace_back(below(i), i);
            const size_t more = 1 + below(std::max<size_t>(n / 3, 1));
            for (size_t k = 0; k < more && n > 2; ++k) {
                const size_t a = below(n), b = below(n);
                if (a != b) edges.emplace_back(a, b);
            }
            break;
        }
    }
    // Each pair once, either way round (an edge given twice is refused).
    std::vector<std::pair<size_t, size_t>> once;
    for (const auto& [a, b] : edges)
        if (std::find(once.begin(), once.end(), std::pair{a, b}) == once.end() &&
            std::find(once.begin(), once.end(), std::pair{b, a}) == once.end())
            once.emplace_back(a, b);
    edges = std::move(once);
    for (size_t i = edges.size(); i-- > 1;) std::swap(edges[i], edges[below(i + 1)]);
    std::string text;
    for (const auto& [a, b] : edges) text += (text.empty() ? "" : ", ") + names[a] + (directed ? "->" : "-") + names[b];
    page.inputs.emplace_back("edges", ze::InputValue::text(text));
    const std::string& first = names[edges.front().first];
    if (page.key == "bfs_order" || page.key == "dfs_order") page.inputs.emplace_back("source", ze::InputValue::text(first));
    if (page.key == "walks_count") {
        page.inputs.emplace_back("source", ze::InputValue::text(first));
        page.inputs.emplace_back("target", ze::InputValue::text(names[edges.back().second]));
        page.inputs.emplace_back("length", ze::InputValue::text(std::to_string(1 + below(4))));
    }
    return page;
}

// The hash of the page's network figures (none: 0).
uint64_t network_hash(const Page& page) {
    const Solved solved = solve_with_figures(page.key, page.inputs);
    uint64_t h = 0;
    for (const ze::Figure& f : solved.figures) {
        if (!f.title.starts_with("The network of") && !f.title.ends_with(" as a graph")) continue;
        h = fnv1a(f.title + "\n" + f.caption + "\n" + f.svg, h == 0 ? 14695981039346656037ull : h);
    }
    return h;
}

// The hashes of the first pages of the draw, as the layout draws them.
constexpr uint64_t kPinned[] = {
#include "network_draw_pins.inc"
};

TEST(NetworkDraw, SeededPagesDrawnAsPinned) {
    const char* count_text = std::getenv("ZE_NETWORK_DRAW_PAGES");
    const char* out_path = std::getenv("ZE_NETWORK_DRAW_OUT");
    const size_t pinned = std::size(kPinned);
    const size_t count = count_text != nullptr ? static_cast<size_t>(std::strtoul(count_text, nullptr, 10)) : pinned;
    std::ofstream out;
    if (out_path != nullptr) out.open(out_path);
    size_t drawn = 0, changed = 0;
    std::string report;
    for (uint32_t k = 0; k < count; ++k) {
        const Page page = drawn_page(k);
        const uint64_t h = network_hash(page);
        drawn += h != 0 ? 1 : 0;
        if (out_path != nullptr) out << fmt::format("{:#018x},  // {} {}\n", h, k, page.key);
        if (count_text == nullptr && out_path == nullptr && k < pinned && h != kPinned[k]) {
            ++changed;
            if (changed <= 10)
                report += fmt::format("\n  page {} ({}): {:#018x}, pinned {:#018x}; edges {}", k, page.key, h, kPinned[k],
                                      ze::input_text(page.inputs.front().second).value_or("").substr(0, 80));
        }
    }
    // Most pages draw a network (a few requests are refused: a cycle given
    // to is_tree's checks is not, but a directed graph with a cycle to
    // topological_sort is).
    EXPECT_GT(drawn, count * 3 / 4);
    EXPECT_EQ(changed, 0u) << count << " pages" << report;
}

}  // namespace
}  // namespace dm
