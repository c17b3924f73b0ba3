// The node-name, arrowhead and layout checks shared by the graph figure
// tests, the worked examples' figure tests and the figure geometry test.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "text_boxes_support.h"

namespace ze {

// The node names of a graph figure that leave their node's fill: each node
// circle followed by its name, whose box (widths estimated wide for the
// bold sans face: M, W, m, w 1.05 em, other capitals 0.8 em, "." 0.4 em,
// the rest 0.72 em; 0.74 em high) must lie inside the circle.
inline std::vector<std::string> names_off_their_nodes(const std::string& svg, size_t& nodes) {
    std::vector<std::string> off;
    const std::string circle = "<circle class=\"zep-d";
    for (size_t at = svg.find(circle); at != std::string::npos; at = svg.find(circle, at + 1)) {
        const size_t r_at = svg.find(" r=\"", at), end = svg.find("/>", at);
        const size_t text = svg.find("<text class=\"zep-nt\"", at);
        if (r_at == std::string::npos || r_at > end || text != end + 2) continue;
        const double r = std::stod(svg.substr(r_at + 4));
        const size_t open = svg.find('>', text), close = svg.find("</text>", text);
        const std::string tag = svg.substr(text, open - text);
        const size_t fs_at = tag.find("style=\"font-size:");
        const double size = fs_at == std::string::npos ? 13.0 : std::stod(tag.substr(fs_at + 17));
        const std::string name = svg.substr(open + 1, close - open - 1);
        double em = 0.0;
        for (size_t k = 0; k < name.size(); ++k) {
            const unsigned char c = static_cast<unsigned char>(name[k]);
            if ((c & 0xC0) == 0x80) continue;
            em += c == 'M' || c == 'W' || c == 'm' || c == 'w' || c > 0x7F ? 1.05
                  : c >= 'A' && c <= 'Z'                                  ? 0.8
                  : c == '.'                                              ? 0.4
                                                                          : 0.72;
        }
        ++nodes;
        if (std::hypot(em * size / 2.0, 0.37 * size) > r) off.push_back(name + " in r=" + std::to_string(r));
    }
    return off;
}

// The nodes of a graph figure by their drawn names: centre and radius.
struct DrawnNode {
    double x = 0.0, y = 0.0, r = 0.0;
};
inline std::map<std::string, DrawnNode> drawn_nodes(const std::string& svg) {
    std::map<std::string, DrawnNode> nodes;
    const std::string circle = "<circle class=\"zep-d";
    const auto number = [&](size_t from, size_t end, const std::string& name) {
        const size_t a = svg.find(" " + name + "=\"", from);
        return a == std::string::npos || a > end ? NAN : std::stod(svg.substr(a + name.size() + 3));
    };
    for (size_t at = svg.find(circle); at != std::string::npos; at = svg.find(circle, at + 1)) {
        const size_t end = svg.find("/>", at);
        // The name follows its node: on the node's fill (zep-nt) or beside
        // it (zep-bt).
        const size_t text = svg.find("<text class=\"zep-", at);
        if (text != end + 2 || (svg.compare(text, 20, "<text class=\"zep-nt\"") != 0 &&
                                svg.compare(text, 20, "<text class=\"zep-bt\"") != 0))
            continue;
        const size_t open = svg.find('>', text), close = svg.find("</text>", text);
        nodes[svg.substr(open + 1, close - open - 1)] = {number(at, end, "cx"), number(at, end, "cy"),
                                                         number(at, end, "r")};
    }
    return nodes;
}

// The arrowheads of a graph figure in drawing order: tip, then the two
// corners of the base.
inline std::vector<std::vector<std::pair<double, double>>> drawn_arrowheads(const std::string& svg) {
    std::vector<std::vector<std::pair<double, double>>> heads;
    const std::string polygon = "<polygon class=\"zep-d4\" points=\"";
    for (size_t at = svg.find(polygon); at != std::string::npos; at = svg.find(polygon, at + 1)) {
        const size_t from = at + polygon.size();
        std::istringstream in(svg.substr(from, svg.find('"', from) - from));
        std::vector<std::pair<double, double>> points;
        double x = 0.0, y = 0.0;
        char comma = 0;
        while (in >> x >> comma >> y) points.emplace_back(x, y);
        heads.push_back(std::move(points));
    }
    return heads;
}

// What is wrong with the arrowheads of a figure of the directed edges
// `edges` (tail, head), drawn in that order: one arrowhead per edge, its tip
// on the head's rim (to the written tenth of a pixel), its base outside the
// head and pointing at it. Empty when all is well.
inline std::vector<std::string> arrowhead_faults(const std::string& svg,
                                                 const std::vector<std::pair<std::string, std::string>>& edges) {
    std::vector<std::string> faults;
    const std::map<std::string, DrawnNode> nodes = drawn_nodes(svg);
    const auto heads = drawn_arrowheads(svg);
    if (heads.size() != edges.size())
        return {std::to_string(heads.size()) + " arrowheads for " + std::to_string(edges.size()) + " edges"};
    for (size_t i = 0; i < edges.size(); ++i) {
        const std::string name = edges[i].first + "->" + edges[i].second;
        const auto head = nodes.find(edges[i].second);
        if (head == nodes.end() || heads[i].size() != 3) {
            faults.push_back(name + ": no head node or no triangle");
            continue;
        }
        const DrawnNode& n = head->second;
        const auto [tx, ty] = heads[i][0];
        const double bx = (heads[i][1].first + heads[i][2].first) / 2.0;
        const double by = (heads[i][1].second + heads[i][2].second) / 2.0;
        const double tip = std::hypot(tx - n.x, ty - n.y), base = std::hypot(bx - n.x, by - n.y);
        if (std::fabs(tip - n.r) > 0.15) faults.push_back(name + ": tip " + std::to_string(tip) + " from the centre");
        if (!(base > n.r + 5.0)) faults.push_back(name + ": base inside the head");
    }
    return faults;
}

// What a graph figure draws over what: a node (a filled circle followed by
// its name and, when it has one, its number) over another node's circle,
// name or number or over any other text; an edge with no visible stretch
// between its ends' circles (nor past any other node on its way: 4 units at
// least must show). One line each; none for a clean figure.
inline std::vector<std::string> graph_layout_faults(const std::string& svg) {
    struct Node {
        double x = 0.0, y = 0.0, r = 0.0;
        std::string name;
        std::vector<size_t> texts;  // indices into `boxes`
    };
    std::vector<Node> nodes;
    std::vector<testing::TextBox> boxes;
    std::vector<std::pair<std::pair<double, double>, std::pair<double, double>>> edges;
    const auto number = [&](const std::string& tag, const std::string& name) {
        const std::optional<std::string> v = testing::attribute(tag, name);
        return v ? std::atof(v->c_str()) : NAN;
    };
    // The node whose texts follow; kNoOwner between nodes.
    constexpr size_t kNoOwner = std::numeric_limits<size_t>::max();
    size_t owner = kNoOwner;
    for (size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
        if (svg.compare(at, 7, "<circle") == 0) {
            const std::string tag = svg.substr(at, svg.find('>', at) - at);
            owner = kNoOwner;
            const std::optional<std::string> cls = testing::attribute(tag, "class");
            if (!cls || !cls->starts_with("zep-d") || svg.compare(svg.find('>', at) + 1, 5, "<text") != 0) continue;
            nodes.push_back({number(tag, "cx"), number(tag, "cy"), number(tag, "r"), "", {}});
            owner = nodes.size() - 1;
        } else if (svg.compare(at, 5, "<text") == 0) {
            const size_t close = svg.find("</text>", at);
            std::vector<testing::TextBox> one = testing::svg_text_boxes(svg.substr(at, close + 7 - at));
            if (one.empty()) continue;
            boxes.push_back(std::move(one.front()));
            if (owner != kNoOwner) {
                if (nodes[owner].texts.empty()) nodes[owner].name = boxes.back().text;
                nodes[owner].texts.push_back(boxes.size() - 1);
            }
        } else if (svg.compare(at, 5, "<line") == 0) {
            const std::string tag = svg.substr(at, svg.find('>', at) - at);
            owner = kNoOwner;
            if (testing::attribute(tag, "class").value_or("") == "zep-k")
                edges.push_back({{number(tag, "x1"), number(tag, "y1")}, {number(tag, "x2"), number(tag, "y2")}});
        } else if (svg.compare(at, 2, "</") != 0) {
            owner = kNoOwner;
        }
    }
    std::vector<std::string> faults;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& a = nodes[i];
        for (size_t j = i + 1; j < nodes.size(); ++j) {
            const Node& b = nodes[j];
            if (std::hypot(a.x - b.x, a.y - b.y) < a.r + b.r + 2.0)
                faults.push_back("node " + a.name + " over node " + b.name);
        }
        for (size_t k = 0; k < boxes.size(); ++k) {
            if (std::find(a.texts.begin(), a.texts.end(), k) != a.texts.end()) continue;
            // The distance from the centre to the text's box.
            const auto& c = boxes[k].corners;
            bool inside = true;
            double d = INFINITY;
            for (size_t e = 0; e < 4; ++e) {
                const auto [px, py] = c[e];
                const auto [qx, qy] = c[(e + 1) % 4];
                inside = inside && (qx - px) * (a.y - py) - (qy - py) * (a.x - px) >= 0.0;
                const double len2 = (qx - px) * (qx - px) + (qy - py) * (qy - py);
                const double t = len2 > 0 ? std::clamp(((a.x - px) * (qx - px) + (a.y - py) * (qy - py)) / len2, 0.0, 1.0) : 0.0;
                d = std::min(d, std::hypot(a.x - (px + t * (qx - px)), a.y - (py + t * (qy - py))));
            }
            if (inside || d < a.r - 0.5) faults.push_back("node " + a.name + " over the text " + boxes[k].markup);
        }
    }
    for (const auto& [p, q] : edges) {
        const double length = std::hypot(q.first - p.first, q.second - p.second);
        const int steps = std::max(1, static_cast<int>(std::ceil(length)));
        double shown = 0.0;
        for (int t = 0; t < steps; ++t) {
            const double u = (t + 0.5) / steps;
            const double x = p.first + (q.first - p.first) * u, y = p.second + (q.second - p.second) * u;
            bool covered = false;
            for (const Node& n : nodes) covered = covered || std::hypot(x - n.x, y - n.y) < n.r;
            shown += covered ? 0.0 : length / steps;
        }
        if (shown < 4.0 && length > 0.0)
            faults.push_back("an edge hidden under its nodes: " + std::to_string(p.first) + "," + std::to_string(p.second));
    }
    return faults;
}

// The edge lines of a graph figure (from centre to centre), each with the
// names of the nodes at its ends ("?" where no node sits there).
struct DrawnLine {
    double x1, y1, x2, y2;
    std::string from, to;
};

inline std::vector<DrawnLine> drawn_lines(const std::string& svg, const std::map<std::string, DrawnNode>& nodes) {
    std::vector<DrawnLine> lines;
    const std::string line = "<line class=\"zep-k\"";
    for (size_t at = svg.find(line); at != std::string::npos; at = svg.find(line, at + 1)) {
        const std::string tag = svg.substr(at, svg.find("/>", at) - at);
        const auto number = [&](const std::string& name) {
            const std::optional<std::string> v = testing::attribute(tag, name);
            return v ? std::atof(v->c_str()) : NAN;
        };
        DrawnLine l{number("x1"), number("y1"), number("x2"), number("y2"), "?", "?"};
        for (const auto& [name, n] : nodes) {
            if (std::hypot(n.x - l.x1, n.y - l.y1) < 0.2) l.from = name;
            if (std::hypot(n.x - l.x2, n.y - l.y2) < 0.2) l.to = name;
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

// The edges of an undirected graph figure (lines from centre to centre)
// that run through the circle of a node not one of their ends, or pass it
// closer than `margin` units: a student would read an adjacency that is
// not there. One line each ("edge A-B through C"); none for a clean figure.
inline std::vector<std::string> edges_through_nodes(const std::string& svg, double margin = 1.0) {
    const std::map<std::string, DrawnNode> nodes = drawn_nodes(svg);
    std::vector<std::string> faults;
    for (const DrawnLine& l : drawn_lines(svg, nodes)) {
        const double dx = l.x2 - l.x1, dy = l.y2 - l.y1, len2 = dx * dx + dy * dy;
        for (const auto& [name, n] : nodes) {
            if (name == l.from || name == l.to || !(len2 > 0.0)) continue;
            const double t = std::clamp(((n.x - l.x1) * dx + (n.y - l.y1) * dy) / len2, 0.0, 1.0);
            if (std::hypot(n.x - (l.x1 + t * dx), n.y - (l.y1 + t * dy)) < n.r + margin)
                faults.push_back("edge " + l.from + "-" + l.to + " through " + name);
        }
    }
    return faults;
}

// The pairs of edges of a graph figure (lines from centre to centre) that
// cross each other away from a shared end: on a forest, where a drawing
// without them always exists, a crossing reads as a node that is not
// there ("edge A-B crosses C-D"). None for a clean figure.
inline std::vector<std::string> crossing_edges(const std::string& svg) {
    using Line = DrawnLine;
    const std::vector<Line> lines = drawn_lines(svg, drawn_nodes(svg));
    const auto side = [](double ax, double ay, double bx, double by, double px, double py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    const auto shares_end = [](const Line& a, const Line& b) {
        for (const auto& [px, py] : {std::pair{a.x1, a.y1}, std::pair{a.x2, a.y2}})
            for (const auto& [qx, qy] : {std::pair{b.x1, b.y1}, std::pair{b.x2, b.y2}})
                if (std::hypot(px - qx, py - qy) < 0.2) return true;
        return false;
    };
    std::vector<std::string> faults;
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = i + 1; j < lines.size(); ++j) {
            const Line& a = lines[i];
            const Line& b = lines[j];
            if (shares_end(a, b)) continue;
            const double s1 = side(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1), s2 = side(a.x1, a.y1, a.x2, a.y2, b.x2, b.y2);
            const double s3 = side(b.x1, b.y1, b.x2, b.y2, a.x1, a.y1), s4 = side(b.x1, b.y1, b.x2, b.y2, a.x2, a.y2);
            if (((s1 < 0.0 && s2 > 0.0) || (s1 > 0.0 && s2 < 0.0)) && ((s3 < 0.0 && s4 > 0.0) || (s3 > 0.0 && s4 < 0.0)))
                faults.push_back("edge " + a.from + "-" + a.to + " crosses " + b.from + "-" + b.to);
        }
    return faults;
}

}  // namespace ze
