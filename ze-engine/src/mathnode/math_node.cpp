/*
 * Walks a formula tree recursively and returns the first fault as text, or nothing when the tree
 * is accepted. Each level makes sure the value carries a text tag, then checks the depth, then
 * enters the branch for that tag, which tests the argument count before it indexes and sends child
 * nodes back through the same function one level deeper. A child's fault is passed up unchanged.
 */
#include "mathnode/math_node.h"

#include <cmath>
#include <string_view>

namespace ze {

namespace {

using json::Value;
using Fault = std::optional<std::string>;

bool is_text_tag(std::string_view tag) {
    return tag == "i" || tag == "k" || tag == "n" || tag == "o" || tag == "p" || tag == "r" || tag == "t";
}

// `depth` is the node level of v: 1 for the tree's root.
Fault check_at(const Value& v, int depth) {
    // The size test must precede [0], and it also keeps the argument count below from wrapping
    // under zero.
    if (!v.is_array() || v.size() == 0 || !v.as_array()[0].is_string()) return "not a node: " + json::write(v);
    const json::Array& a = v.as_array();
    const std::string& tag = a[0].as_string();
    if (depth > max_math_node_depth) return tag + ": depth";
    const size_t n = a.size() - 1;
    const auto unknown = [&] { return "unknown node " + tag + " with " + std::to_string(n) + " arguments"; };
    const auto text_fault = [&] { return tag + ": text"; };
    const auto child = [&](const Value& c) { return check_at(c, depth + 1); };

    if (is_text_tag(tag)) {
        if (n < 1 || !a[1].is_string()) return text_fault();
        return std::nullopt;  // further arguments are ignored
    }
    if (tag == "s") {
        // A number beyond double's range, such as 1e400, reads as infinity and is refused here.
        if (n < 1 || !a[1].is_number() || !std::isfinite(a[1].as_double())) return std::string("s: em");
        return std::nullopt;
    }
    if (tag == "g") {
        if (n < 1 || !a[1].is_array()) return std::string("g: row");
        for (const Value& item : a[1].as_array())
            if (Fault f = child(item)) return f;
        return std::nullopt;
    }
    if (tag == "^" || tag == "_" || tag == "^_") {
        if (n != (tag == "^_" ? 3u : 2u)) return unknown();
        for (size_t i = 1; i <= n; ++i)
            if (Fault f = child(a[i])) return f;
        return std::nullopt;
    }
    if (tag == "f") {
        if (n < 2) return unknown();
        if (Fault f = child(a[1])) return f;
        return child(a[2]);  // the bar flag is read by the layout, not checked
    }
    if (tag == "a") {
        if (n != 2) return unknown();
        if (!a[1].is_string()) return text_fault();
        return child(a[2]);
    }
    if (tag == "d") {
        if (n != 3) return unknown();
        if (!a[1].is_string() || !a[2].is_string()) return text_fault();
        return child(a[3]);
    }
    if (tag == "L") {
        if (n != 3) return unknown();
        if (!a[1].is_string()) return text_fault();
        // Either limit may be null, but both places must be present: n is 3 even without limits.
        for (size_t i = 2; i <= 3; ++i)
            if (!a[i].is_null())
                if (Fault f = child(a[i])) return f;
        return std::nullopt;
    }
    if (tag == "q") {
        if (n < 1) return unknown();
        if (Fault f = child(a[1])) return f;
        // Unlike the limits of "L", a null here is not skipped: it fails as "not a node: null".
        if (n >= 2) return child(a[2]);
        return std::nullopt;
    }
    if (tag == "m") {
        if (n < 3) return unknown();
        if (!a[1].is_array()) return std::string("m: rows");
        for (const Value& row : a[1].as_array()) {
            if (!row.is_array()) return std::string("m: row");
            for (const Value& cell : row.as_array())
                if (Fault f = child(cell)) return f;
        }
        // Tested after the cells, so a bad cell is reported before a bad text argument.
        if (!a[2].is_string() || !a[3].is_string()) return text_fault();
        return std::nullopt;  // the alignment is read by the layout, not checked
    }
    return unknown();
}

}  // namespace

// The root counts as level 1, so 64 levels pass and a node on the 65th is refused.
std::optional<std::string> check_math_node(const json::Value& node) { return check_at(node, 1); }

}  // namespace ze
