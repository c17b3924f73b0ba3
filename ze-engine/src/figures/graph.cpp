#include "figures/graph.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "base/numtext.h"
#include "figures/axes.h"
#include "figures/graph_layout.h"
#include "figures/texts.h"
#include "figures/values.h"
#include "solver/coerce.h"

namespace ze {

namespace {

struct GraphEdges {
    std::vector<Edge> edges;
    std::string name;
    bool given = false;
    bool directed = false;
};

bool contains(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

const FigureField* declared_field(const FigureContext& ctx, std::string_view name, std::string_view type) {
    const FigureField* field = ctx.field(name);
    if (field == nullptr || field->declaration == nullptr || field->declaration->type != type) return nullptr;
    return field;
}

// Whether `text` names a directed graph: the word "directed" that is not
// the end of "undirected".
bool names_directed(std::string_view text) {
    for (size_t at = text.find("directed"); at != std::string_view::npos; at = text.find("directed", at + 1))
        if (at < 2 || text.substr(at - 2, 2) != "un") return true;
    return false;
}

// Whether the edges run one way, u->v: the edges input says it holds a
// directed graph ("the directed graph as edges u->v"), or a yes-or-no
// input named "directed" reads true (a search that runs on either kind).
bool edges_directed(const FigureContext& ctx, const FigureField& edges) {
    if (names_directed(edges.meaning)) return true;
    for (const auto& [name, value] : ctx.inputs) {
        if (name != "directed") continue;
        const FigureField* field = ctx.field(name);
        if (field == nullptr || field->declaration == nullptr) continue;
        const CoerceAnswer answer = coerce_input(*field->declaration, value);
        return answer.value && answer.value->kind() == CoercedKind::Bool && answer.value->as_bool();
    }
    return false;
}

// The first edges input that coerces to edges: its list, possibly empty.
std::optional<GraphEdges> edges_from_inputs(const FigureContext& ctx) {
    for (const auto& [name, value] : ctx.inputs) {
        const FigureField* field = declared_field(ctx, name, "edges");
        if (field == nullptr) continue;
        const CoerceAnswer answer = coerce_input(*field->declaration, value);
        if (!answer.value || answer.value->kind() != CoercedKind::Edges) continue;
        return GraphEdges{answer.value->as_edges(), name, true, edges_directed(ctx, *field)};
    }
    return std::nullopt;
}

std::string json_item_text(const json::Value& v) { return v.is_string() ? v.as_string() : json::write(v); }

// Pairs listed by outputs named like "edge"; none when some listed item is
// not a pair (the output is then no graph at all).
std::optional<GraphEdges> edges_from_answer(const FigureContext& ctx) {
    GraphEdges found;
    for (const SampleValue& v : ctx.values) {
        if (v.name.find("edge") == std::string::npos || !v.value.is_array()) continue;
        const json::Array& items = v.value.as_array();
        for (size_t i = 0; i < items.size() && i < kGraphMaxEdges; ++i) {
            const json::Value& item = items[i];
            if (!item.is_array() || item.size() < 2) return std::nullopt;
            found.edges.push_back(Edge{json_item_text(item.as_array()[0]), json_item_text(item.as_array()[1]), {}});
        }
        found.name = v.name;
    }
    return found;
}

// "+12" or "7" below `rows`: the row index a node name stands for.
std::optional<size_t> row_index(std::string_view name, size_t rows) {
    if (!name.empty() && name.front() == '+') name.remove_prefix(1);
    if (name.empty()) return std::nullopt;
    uint64_t value = 0;
    for (const char c : name) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (value >= rows) return std::nullopt;
    return static_cast<size_t>(value);
}

// Node coordinates from the last two-column matrix input that has a row
// for every node.
std::optional<std::vector<std::pair<double, double>>> given_coordinates(const FigureContext& ctx,
                                                                        const std::vector<std::string>& nodes) {
    std::optional<std::vector<std::pair<double, double>>> found;
    for (const auto& [name, value] : ctx.inputs) {
        const FigureField* field = declared_field(ctx, name, "matrix");
        if (field == nullptr) continue;
        const CoerceAnswer answer = coerce_input(*field->declaration, value);
        if (!answer.value || answer.value->kind() != CoercedKind::Matrix) continue;
        const CoercedInput::Matrix& rows = answer.value->as_matrix();
        if (rows.empty()) continue;
        bool pairs = true;
        for (const auto& row : rows) pairs = pairs && row.size() == 2;
        if (!pairs) continue;
        std::vector<std::pair<double, double>> points;
        for (const std::string& node : nodes) {
            const std::optional<size_t> index = row_index(node, rows.size());
            if (!index) break;
            points.emplace_back(rows[*index][0], rows[*index][1]);
        }
        if (points.size() == nodes.size()) found = std::move(points);
    }
    return found;
}

bool names_a_node_role(std::string_view name) {
    for (const std::string_view word : {"best", "most", "node", "nearest", "farthest"})
        if (name.find(word) != std::string_view::npos) return true;
    return false;
}

struct PerNode {
    // What the number under a node is, in a few words ("degree" for the
    // degree of each vertex), as "Under each node: its degree." says it.
    std::string words;
    std::vector<std::string> texts;
};

// The quantity of a per-node output after "its": "degree" for "degree of
// each vertex" and for "the degree", "colour" for "an optimal colouring:
// each vertex with its colour 1 to χ".
std::string per_node_words(const SampleValue& v) {
    std::string words = lower_first(quantity_label(v));
    for (const std::string_view article : {"the ", "an ", "a "})
        if (words.starts_with(article) && words.size() > article.size()) {
            words.erase(0, article.size());
            break;
        }
    return words;
}

// One finite number per node, read from an output that maps every node's
// name to a number ({"A": 2, "B": 3, ...}, in any order): the values in node
// order, or none.
std::optional<std::vector<std::string>> values_by_node(const json::Value& value, const std::vector<std::string>& nodes) {
    if (!value.is_object() || value.as_object().size() != nodes.size()) return std::nullopt;
    std::vector<std::string> shown;
    for (const std::string& node : nodes) {
        const json::Value* item = value.find(node);
        if (item == nullptr || !item->is_number() || !std::isfinite(item->as_double())) return std::nullopt;
        shown.push_back(number_text(item->as_double(), 3));
    }
    return shown;
}

// A list whose meaning says it is sorted ("degrees in descending order") is
// not in node order, however many entries it has.
bool sorted_list(const SampleValue& v) {
    const std::string meaning = lower_text(v.label);
    for (const std::string_view word : {"order", "sorted", "ascending", "descending", "increasing", "decreasing"})
        if (meaning.find(word) != std::string::npos) return true;
    return false;
}

// The nodes the answer names (filled) and the first output that gives one
// number per node: an output that maps each node's name to its number wins
// over a list, which is read in node order.
void read_answer_nodes(const FigureContext& ctx, const std::vector<std::string>& nodes,
                       std::vector<std::string>& filled, std::optional<PerNode>& per_node) {
    for (const SampleValue& v : ctx.values) {
        if (per_node) break;
        if (std::optional<std::vector<std::string>> shown = values_by_node(v.value, nodes))
            per_node = PerNode{per_node_words(v), std::move(*shown)};
    }
    for (const SampleValue& v : ctx.values) {
        if (v.value.is_array()) {
            const json::Array& items = v.value.as_array();
            if (items.empty() || items.size() > 64) continue;
            std::vector<std::optional<std::string>> texts;
            bool all_numbers = true;
            for (const json::Value& item : items) {
                all_numbers = all_numbers && item.is_number();
                if (item.is_string()) texts.emplace_back(item.as_string());
                else if (item.is_number() && item.is_integer_text()) texts.emplace_back(item.number_text());
                else texts.emplace_back(std::nullopt);
            }
            bool all_named = true;
            for (const auto& text : texts) all_named = all_named && text && contains(nodes, *text);
            if (items.size() == nodes.size() && all_numbers && !per_node && !all_named && !sorted_list(v)) {
                std::vector<std::string> shown;
                bool finite = true;
                for (const json::Value& item : items) {
                    const double x = item.as_double();
                    finite = finite && std::isfinite(x);
                    shown.push_back(number_text(x, 3));
                }
                if (finite) {
                    per_node = PerNode{per_node_words(v), std::move(shown)};
                    continue;
                }
            }
            if (all_named && items.size() < nodes.size())
                for (const auto& text : texts)
                    if (!contains(filled, *text)) filled.push_back(*text);
        } else if (v.value.is_string() || (v.value.is_number() && v.value.is_integer_text())) {
            const std::string text = v.value.is_string() ? v.value.as_string() : v.value.number_text();
            if (contains(nodes, text) && names_a_node_role(v.name)) filled.push_back(text);
        }
    }
}

// The nodes the other inputs name (a start, a target), when they name
// fewer than all nodes and nothing else.
std::vector<std::string> ringed_nodes(const FigureContext& ctx, const std::vector<std::string>& nodes,
                                      std::string_view graph_name) {
    std::vector<std::string> ringed;
    for (const auto& [name, value] : ctx.inputs) {
        if (name == graph_name) continue;
        const FigureField* field = ctx.field(name);
        if (field == nullptr) continue;
        const std::string text = input_text(value).value_or(std::string());
        std::vector<std::string> pieces;
        if (field->type == "text" || field->type == "integer" || field->type == "vector") {
            pieces = split_list_text(text);
        } else if (field->type == "number") {
            const std::string_view whole = trim_white_space(text);
            if (!whole.empty()) pieces.emplace_back(whole);
        } else {
            continue;
        }
        if (pieces.size() >= nodes.size()) continue;
        bool all_nodes = true;
        for (const std::string& piece : pieces) all_nodes = all_nodes && contains(nodes, piece);
        if (!all_nodes) continue;
        for (const std::string& piece : pieces)
            if (!contains(ringed, piece)) ringed.push_back(piece);
    }
    return ringed;
}

// The nodes' names as the caption lists them, cut to 40 characters the way
// every caption cuts names (names_for_caption), so that 24 names of 20 000
// characters make no caption of half a million.
std::vector<std::string> caption_names(const std::vector<std::string>& names) { return names_for_caption(names); }

std::string join(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) text += (i == 0 ? "" : ", ") + items[i];
    return text;
}

using NodeAt = std::pair<double, double>;

// One directed edge from a node at `from` to a node of radius `r` at `to`:
// a line that ends in a filled triangle whose tip touches the head node's
// rim. `offset` moves the edge sideways (to the right of its direction), so
// the two edges of a 2-cycle run side by side instead of on top of each
// other. Edges between nodes drawn at one point have no direction to show
// and draw nothing.
void draw_arrow(std::string& body, NodeAt from, NodeAt to, double r, double offset) {
    const double dx = to.first - from.first, dy = to.second - from.second;
    const double length = std::hypot(dx, dy);
    if (!(length > 0.0) || !std::isfinite(length)) return;
    const double ux = dx / length, uy = dy / length;
    const double nx = -uy, ny = ux;
    // The offset line meets the rim this far before the head's centre.
    const double inside = std::sqrt(std::max(r * r - offset * offset, 0.0));
    const double tip_x = to.first + nx * offset - ux * inside, tip_y = to.second + ny * offset - uy * inside;
    const double base_x = tip_x - ux * kArrowLength, base_y = tip_y - uy * kArrowLength;
    body += fmt::format("<line class=\"zep-k\" x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\"/>",
                        from.first + nx * offset, from.second + ny * offset, base_x, base_y);
    // Grey like the edges: the fill of the plain nodes.
    body += fmt::format("<polygon class=\"zep-d4\" points=\"{:.1f},{:.1f} {:.1f},{:.1f} {:.1f},{:.1f}\"/>", tip_x, tip_y,
                        base_x + nx * kArrowHalfWidth, base_y + ny * kArrowHalfWidth, base_x - nx * kArrowHalfWidth,
                        base_y - ny * kArrowHalfWidth);
}

bool has_edge(const std::vector<Edge>& edges, std::string_view first, std::string_view second) {
    for (const Edge& e : edges)
        if (e.first == first && e.second == second) return true;
    return false;
}

// The box of the answer line along the top, as draw_note sets it.
Corners note_corners(std::string_view note) {
    const LabelBox box = note_box(note).value_or(LabelBox{96, 20, 96, 20});
    return Corners{std::pair{box.left, box.top}, std::pair{box.right, box.top}, std::pair{box.right, box.bottom},
                   std::pair{box.left, box.bottom}};
}

void widen_if_empty(double& low, double& high) {
    if (low < high && std::isfinite(high - low)) return;
    const double pad = low == 0.0 ? 1.0 : 0.1 * std::fabs(low);
    low -= pad;
    high += pad;
}

}  // namespace

double name_width_em(std::string_view name) {
    double em = 0.0;
    for (const char32_t c : utf8_chars(name)) {
        if (c == 'M' || c == 'W' || c == 'm' || c == 'w' || c > 0x7F) em += 1.05;
        else if (c >= 'A' && c <= 'Z') em += 0.8;
        else if (c == '.') em += 0.4;
        else em += 0.72;
    }
    return em;
}

NodeFit node_fit(const std::vector<std::string>& shown_names, double base, double bound) {
    double widest = 0.0;
    for (const std::string& name : shown_names) widest = std::max(widest, name_width_em(name));
    // The box of a name at size f, w·f wide and 0.74·f high, fits a circle
    // of radius f·√((w/2)² + 0.37²), with 1.5 units to spare.
    const double half_diagonal = std::sqrt(widest * widest / 4.0 + 0.37 * 0.37);
    NodeFit fit{base, 13.0};
    const double needed = 13.0 * half_diagonal + 1.5;
    if (needed <= base) return fit;
    // Half units keep the drawing's numbers short.
    fit.radius = std::min(std::ceil(needed * 2.0) / 2.0, bound);
    if (needed <= fit.radius) return fit;
    fit.font_size = std::floor((fit.radius - 1.5) / half_diagonal * 2.0) / 2.0;
    if (fit.font_size >= kNodeMinFontSize) return fit;
    // Below the smallest readable size the name keeps that size and the
    // node grows past `bound` around it.
    fit.font_size = kNodeMinFontSize;
    fit.radius = std::ceil((kNodeMinFontSize * half_diagonal + 1.5) * 2.0) / 2.0;
    return fit;
}

std::pair<double, double> circle_position(size_t i, size_t n, double inset) {
    const double t = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n) - std::numbers::pi / 2.0;
    return {300.0 + (136.25 - inset) * std::cos(t), 165.0 + (109.0 - inset) * std::sin(t)};
}

GraphWindow graph_window(const std::vector<std::pair<double, double>>& points) {
    double x_min = NAN, x_max = NAN, y_min = NAN, y_max = NAN;
    for (const auto& [x, y] : points) {
        if (!std::isnan(x)) {
            x_min = std::isnan(x_min) ? x : std::min(x_min, x);
            x_max = std::isnan(x_max) ? x : std::max(x_max, x);
        }
        if (!std::isnan(y)) {
            y_min = std::isnan(y_min) ? y : std::min(y_min, y);
            y_max = std::isnan(y_max) ? y : std::max(y_max, y);
        }
    }
    const double x_width = x_max - x_min;
    const double y_width = y_max - y_min;
    double span = std::isnan(y_width) ? x_width : std::max(x_width, y_width);
    if (!(span >= 1e-300)) span = 1e-300;
    const double y_half = 0.58 * span;
    const double x_half = y_half * 408.0 / 234.0;
    const double x_centre = (x_min + x_max) / 2.0;
    const double y_centre = (y_min + y_max) / 2.0;
    GraphWindow w{x_centre - x_half, x_centre + x_half, y_centre - y_half, y_centre + y_half};
    widen_if_empty(w.x_low, w.x_high);
    widen_if_empty(w.y_low, w.y_high);
    return w;
}

std::optional<FigureContent> graph_figure(const FigureContext& ctx) {
    std::optional<GraphEdges> graph = edges_from_inputs(ctx);
    if (!graph || graph->edges.empty()) {
        graph = edges_from_answer(ctx);
        if (!graph) return std::nullopt;
    }
    const std::vector<Edge>& edges = graph->edges;
    if (edges.empty() || edges.size() > kGraphMaxEdges) return std::nullopt;

    std::vector<std::string> nodes;
    for (const Edge& e : edges) {
        if (!contains(nodes, e.first)) nodes.push_back(e.first);
        if (!contains(nodes, e.second)) nodes.push_back(e.second);
    }
    if (nodes.size() > kGraphMaxNodes) return std::nullopt;

    const std::optional<std::vector<std::pair<double, double>>> coordinates = given_coordinates(ctx, nodes);
    std::vector<std::string> filled;
    std::optional<PerNode> per_node;
    read_answer_nodes(ctx, nodes, filled, per_node);
    const std::vector<std::string> ringed = ringed_nodes(ctx, nodes, graph->name);

    const auto index = [&](const std::string& node) {
        return static_cast<size_t>(std::find(nodes.begin(), nodes.end(), node) - nodes.begin());
    };
    const bool weight_labels = edges.size() <= kGraphMaxWeightLabels;
    GraphScene scene;
    // A name is drawn as the page writes it: a character the figure's font
    // lacks (an emoji, say) as its escape, never as a box that any other
    // such name would share.
    for (const std::string& node : nodes) scene.names.push_back(visible_controls(node));
    if (per_node) scene.numbers = per_node->texts;
    for (const std::string& node : nodes) scene.ringed.push_back(contains(ringed, node));
    bool weighted = false;
    for (const Edge& e : edges) {
        scene.edges.emplace_back(index(e.first), index(e.second));
        scene.weights.push_back(e.weight && weight_labels ? number_text(*e.weight) : std::string());
        weighted = weighted || e.weight.has_value();
    }
    scene.arrows = graph->directed;
    if (!ctx.answer_line.empty()) scene.note = note_corners(ctx.answer_line);
    if (coordinates) {
        const GraphWindow w = graph_window(*coordinates);
        std::vector<std::pair<double, double>> placed;
        for (const auto& [x, y] : *coordinates)
            placed.emplace_back(96.0 + 408.0 * (x - w.x_low) / (w.x_high - w.x_low),
                                278.0 - 234.0 * (y - w.y_low) / (w.y_high - w.y_low));
        scene.placed = std::move(placed);
    }
    const GraphLayout layout = graph_layout(scene);
    const std::vector<std::pair<double, double>>& at = layout.at;
    // The names as the caption lists them: as typed, and as drawn (with
    // escapes) in the list of names shortened. A name the drawing cuts is
    // given whole where the caption gives names whole (40 characters at
    // most), else exactly as drawn: a cut of the caption's own ("…_har…1"
    // of a name drawn "…besid…1") would match neither.
    std::vector<std::string> listed = caption_names(nodes), listed_drawn = caption_names(scene.names);
    if (!layout.marks)
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (layout.shown[i] == scene.names[i]) continue;
            const bool whole = char_count(scene.names[i]) <= kCaptionNameChars;
            listed[i] = whole ? nodes[i] : layout.shown[i];
            listed_drawn[i] = whole ? scene.names[i] : layout.shown[i];
        }
    const auto listed_of = [&](const std::vector<std::string>& named) {
        std::vector<std::string> out;
        for (const std::string& node : named) out.push_back(listed[index(node)]);
        return out;
    };
    std::vector<std::string> shortened;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (layout.shown[i] != scene.names[i])
            shortened.push_back(layout.marks ? listed_drawn[i] + " (" + layout.shown[i] + ")" : listed_drawn[i]);
    const auto position = [&](const std::string& node) { return at[index(node)]; };

    std::string body;
    draw_note(body, ctx.answer_line);
    for (size_t k = 0; k < edges.size(); ++k) {
        const Edge& e = edges[k];
        const auto [x1, y1] = position(e.first);
        const auto [x2, y2] = position(e.second);
        if (graph->directed && e.first != e.second) {
            const bool both_ways = has_edge(edges, e.second, e.first);
            draw_arrow(body, {x1, y1}, {x2, y2}, layout.radius[index(e.second)], both_ways ? kTwoCycleOffset : 0.0);
        } else {
            body += fmt::format("<line class=\"zep-k\" x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\"/>", x1,
                                y1, x2, y2);
        }
        if (!scene.weights[k].empty())
            body += fmt::format("<text class=\"zep-vt\" x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"middle\">{}</text>",
                                (x1 + x2) / 2.0 + 4.0, (y1 + y2) / 2.0 - 4.0, text_markup(scene.weights[k], 13));
    }
    // The default face needs no attribute; a smaller name says its size in
    // a style attribute, as the sheet's class would win over a font-size one.
    const std::string font_size =
        layout.font_size < 13.0 ? fmt::format(" style=\"font-size:{}px\"", layout.font_size) : "";
    for (size_t i = 0; i < nodes.size(); ++i) {
        const auto [x, y] = at[i];
        const double r = layout.radius[i];
        if (contains(ringed, nodes[i]))
            body += fmt::format("<circle class=\"zep-k\" cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"{:.1f}\"/>", x, y, r + 5.0);
        const NamePlace& name = layout.name[i];
        // A name on its node's fill in the dark text made for it; beside the
        // node in the grey of labels, which reads on either theme.
        // A name along a ray is turned about its anchor.
        const std::string place =
            name.degrees != 0.0
                ? fmt::format(" transform=\"translate({:.1f},{:.1f}) rotate({:.1f})\"", name.x, name.y, name.degrees)
                : fmt::format(" x=\"{:.1f}\" y=\"{:.1f}\"", name.x, name.y);
        body += fmt::format(
            "<circle class=\"{}\" cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"{}\"/><text class=\"{}\"{} text-anchor=\"{}\"{}>{}</text>",
            contains(filled, nodes[i]) ? "zep-d" : "zep-d4", x, y, r, layout.beside ? "zep-bt" : "zep-nt", place,
            name.anchor, font_size, xml_escape(layout.shown[i]));
        if (per_node && layout.numbers_on_nodes)
            body += fmt::format("<text class=\"zep-nt\" x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"middle\"{}>{}</text>", x,
                                y + 4.5 * layout.number_size / 13.0,
                                layout.number_size < 13.0 ? fmt::format(" style=\"font-size:{}px\"", layout.number_size) : "",
                                text_markup(per_node->texts[i], layout.number_size));
        else if (per_node)
            body += fmt::format("<text class=\"zep-vt\" x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"middle\">{}</text>", x,
                                y + r + 15.0, text_markup(per_node->texts[i], 13));
    }

    FigureContent content;
    content.title = graph->given
                        ? fmt::format("The network of {} ({}, {})", graph->name, counted(nodes.size(), "node", "nodes"),
                                      counted(edges.size(), "edge", "edges"))
                        : fmt::format("The computed {} as a graph", graph->name);
    // Above 30 edges the weights are not drawn, so the caption does not
    // promise them either.
    content.caption = fmt::format("The {} as given{}, drawn {}.", counted(edges.size(), "edge", "edges"),
                                  weighted && weight_labels ? " (weights written on them)" : "",
                                  coordinates           ? std::string("at the given coordinates")
                                  : layout.centre_node ? fmt::format("with {} at the centre and the other nodes around it",
                                                                     listed[*layout.centre_node])
                                  : layout.roots.size() == 1
                                      ? (layout.round      ? "as a tree around "
                                         : layout.sideways ? "as a tree lying on its side from "
                                                           : "as a tree hanging from ") +
                                            listed[layout.roots.front()]
                                  : !layout.roots.empty()
                                      ? (layout.sideways
                                             ? fmt::format("as {} trees one above another, lying on their side",
                                                           layout.roots.size())
                                             : layout.rows > 1
                                                 ? fmt::format("as {} trees side by side, in {} rows",
                                                               layout.roots.size(), layout.rows)
                                                 : fmt::format("as {} trees side by side", layout.roots.size()))
                                  : layout.parts ? std::string("with each connected component on a circle of its own")
                                                          : std::string("with the nodes on a circle"));
    if (!filled.empty()) content.caption += fmt::format(" Filled: nodes named by the answer ({}).", join(listed_of(filled)));
    if (!ringed.empty()) content.caption += fmt::format(" Ringed: nodes named in the inputs ({}).", join(listed_of(ringed)));
    if (per_node)
        content.caption += fmt::format(" {} each node: its {}.", layout.numbers_on_nodes ? "On" : "Under", per_node->words);
    if (!shortened.empty()) content.caption += fmt::format(" Names shortened on the drawing: {}.", join(shortened));
    // Where no layout keeps every edge clear of the other nodes.
    if (layout.through > 0) content.caption += " Some edges pass over or close by a node that is not one of their ends.";
    content.body = std::move(body);
    return content;
}

}  // namespace ze
