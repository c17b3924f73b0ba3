// The node-name check shared by the graph figure tests and the worked
// examples' figure tests.
#pragma once

#include <cmath>
#include <string>
#include <vector>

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
        const double size = fs_at == std::string::npos ? 13.0 : std::stod(tag.substr(fs_at + 18));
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

}  // namespace ze
