// Edge lists: an "edges" input read into the edges of a graph.
//
// A text is cut into edges at ",", ";" and line breaks; each edge is "u-v",
// "u->v" or "u v", with an optional weight after it:
//     "A-B 4, B->C 2"  -> {A, B, 4}, {B, C, 2}
//     "1-2 2-3"        -> "edges: '1-2 2-3' reads as one edge between '1-2'
//                          and '2-3'; separate edges with commas"
// Brackets around the list or around one edge (full-width ones too) and
// full stops at the end of an edge or a line, doubled or beside the closing
// brackets, are punctuation, never part of a name, unless the list writes
// its names with stops; brackets inside a name are the name's:
//     "[1-2, 2-3, 3-1.]"  -> {1, 2}, {2, 3}, {3, 1}
//     "1-2.\n2-3.\n3-1." -> {1, 2}, {2, 3}, {3, 1}
//     "v(1)-v(2)"         -> {v(1), v(2)}
// Any other bracket or quotation mark at a name's start or end ("<A-B",
// "\u27e8A-B"), a stop, comma or semicolon of another script or width
// ("A-B\u3001B-C") and digits of two scripts ("\uff11-2, 2-3") are refused,
// naming the character.
// Quotation marks around every edge or the whole list ("\"A-B\", \"B-C\"",
// "['1-2', '2-3']") and a final "?" or "!" are the list's punctuation; a
// list ending in "\u2026", "..." or "etc." goes on, and is refused. A name
// read from a text is letters, numbers and combining marks of one script
// and "_", with ".", "'", "\u2032" and a pair of brackets after its first
// character ("A'", "St.", "v(1)"), or a signed number ("-1"); any other
// name is refused naming the character ("A:", "\u00bfA", "A\u201c").
// A list holds only edges: the entries at its end, fewer than its edges,
// each written unlike every edge before them, that add a word or a name
// with a stop ("1 2, 2 3, et cetera", "A-B, B-C, z. B.", "1-2, 2-3,
// et-cetera") are words about the list and refused, naming them, and count
// toward no vertex limit. No phrase of solver/list_phrases.h is an edge,
// wherever it stands ("1-2, for example, 2-3", "edges are\n1-2", "and
// ETC."), nor glued to a name ("3-4\u7b49"). A list writes every edge one
// way, all with a mark or all with a blank: "A-B, B C" is refused, naming
// "B C"; so is an empty edge, a
// "," or ";" at an end of the list, doubled, or with only blanks before the
// next ("1-2,, 2-3", "3-1;;"), and "u -v" with v a number, which is the edge
// u-v to the dash form and an edge to -v to the blank form ("1 -2"; a
// negative vertex is written "\u22122"). A refusal advises the value meant:
// "\u20142" is advised as "\u22122", ".5" as "0.5", "A\u2033" as "A''".
// A JSON list gives its edges as lists of two or three items, or as texts
// each read as one edge by this grammar ("1-2", "A B 4"); a number there
// names its vertex by the exact value its text writes (1 and 1.0 are "1",
// 1e16 is "10000000000000000"), never through a double.
// Two names of one list name one vertex exactly when they are written alike;
// names a student cannot tell apart ("1" and "001", "A" and the Greek
// "\u0391", "A" and "A\u2063", "x" and "x.") are refused, naming both
// (solver/vertex_identity.h). What draws nothing is the name's inside a
// name, and a blank at a name's start or end ("C-A\u200b" is C-A).
//
// The pieces shared with the other input types (the message's prefix, the
// count of entries, the items of one element) are declared here too; they
// are defined with the rest of coercion.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "solver/coerce.h"

namespace ze {

// `directed`: the request makes the graph directed (see CoerceContext), so
// the edges a refusal advises are written u->v: "A<->B" gives "write
// 'A->B, B->A'", never "A-B", which would be the one edge from A to B.
CoerceAnswer coerce_edges(const InputSpec& spec, const InputValue& v, bool directed = false);

// The text without the characters that draw nothing outside a name: a run
// of them is kept only with a character of a name on both sides of it
// ("\u0915\u094d\u200d\u0937", "A\u2063B"). At a name's start or end,
// beside a separator, a mark between names, a bracket or a blank, it is a
// blank: "C-A\u200b" is the edge C-A, "A\u200b-B" the edge A-B. The
// unknowns of an equation keep the same rule: "x1\u200b" is x1, "x\u200b1"
// a name of its own.
std::string without_loose_silent_chars(std::string_view text);

// "n: ", the start of every refusal of the input.
std::string who_prefix(const InputSpec& spec);
// The refusal of a count outside the input's length bounds, or empty.
std::string count_message(const InputSpec& spec, size_t count);
// A Text element is its characters ("12" -> "1", "2"); any other element
// its list (an array its elements, an object its keys).
std::optional<std::vector<InputValue>> element_items(const InputValue& e);

}  // namespace ze
