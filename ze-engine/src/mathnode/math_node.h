// The formula trees of the capability data, and the one check that every
// consumer runs before it lays a tree out.
//
// A node is a JSON array whose first element is its tag, a text; the
// elements after the tag are its arguments:
//
//     ["g", [["i", "a"], ["o", "−"], ["i", "b"]]]       a − b
//     ["^", ["i", "r"], ["g", [["n", "2"]]]]             r²
//     ["L", "∑", ["g", [["i", "k"]]], null]              ∑ with a lower limit
//
// Text nodes: "i" identifier, "n" number, "o" operator, "p" punctuation,
// "r" upright text, "k" bold symbol, "t" prose. Constructs: "s" space (em),
// "g" group, "^" "_" "^_" scripts, "L" big operator, "d" delimiters,
// "f" fraction, "a" accent, "q" root, "m" matrix or case list.
//
// The check has no state and no side effects: the data assembler runs it
// at build time and the desktop runs it again before drawing, so both
// refuse a tree with the same words.
#pragma once

#include <optional>
#include <string>

#include "json/json.h"

namespace ze {

// Nodes nested deeper than this many node levels are refused ("{tag}:
// depth"), so that the check and the layout, which recurse with the tree,
// stay within a small, known stack. The capability data nests at most 6 deep.
inline constexpr int max_math_node_depth = 64;

// Nothing when the tree is accepted; otherwise the first fault, depth first
// in argument order:
//     "not a node: {json}"              not an array, empty, or no text tag
//     "unknown node {tag} with {n} arguments"
//     "{tag}: text"                     a text argument that is not a text
//     "g: row", "m: rows", "m: row"     a group or matrix without its arrays
//     "s: em"                           a space that is no finite number
//     "{tag}: depth"                    more than max_math_node_depth levels
std::optional<std::string> check_math_node(const json::Value& node);

}  // namespace ze
