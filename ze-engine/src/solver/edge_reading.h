// How strictly an edge list text is read.
//
// The form reads every edge list by the grammar of edge_list.h (plain). The
// question reader reads the same text by the same grammar with rules more
// (strict): a question answers only a list written as its documented
// question writes one, since a list that may hold more than edges is
// withheld rather than answered. The strict reading refuses, once the
// grammar has read every edge:
//   - another separator than the question's between two edges:
//       "A-B; B-C" -> "edges: the edges 'A-B' and 'B-C' are separated by
//                     ';', where this question separates edges by ','"
//   - an entry without the question's mark, or with a blank on one side of
//     it only ("x -3" is a word and a negative number):
//       "A B"  -> "edges: 'A B' is not an edge: this question writes each
//                  edge as 'A-B'"
//       "A -B" -> "edges: 'A -B' has a blank before the '-' and none after
//                  it; this question writes each edge as 'A-B'"
//   - an arrow where the question writes dashes, or the other way round:
//       "A->B" -> "edges: 'A->B' is written with an arrow, where this
//                  question reads undirected edges written 'A-B'"
//   - a vertex name that is not letters and digits of one script and "_"
//     (strict_vertex_name_refusal):
//       "A'-B" -> "edges: the vertex 'A'' holds '''; a vertex name here is
//                  letters, digits and '_'"
//   - an edge whose names are written unlike the first edge's, numbers,
//     letters (alone or with digits) or words, which may be words after the
//     list that look like an edge:
//       "1-2, 2-3, 1-A" -> "edges: '1-A' names its vertices unlike '1-2', so
//                           it may be no edge: write every vertex name alike"
//   - a character beside the edges that the plain reading takes as the
//     list's punctuation: quotation marks around an edge, a final "!" (a
//     factorial in a question), a stop after a name:
//       "1-2, 2-3!" -> "edges: '1-2, 2-3!' holds '!', which the value read
//                       there does not write; an edge here is two vertex
//                       names joined by its mark"
//     One pair of brackets around the list and around each edge is the
//     list's own.
// A typographic dash between two names is the question's dash ("A\u2013B").
// Where the grammar refuses the text, both readings give its message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "solver/coerce.h"

namespace ze {

struct EdgeReading {
    bool strict = false;
    // The question writes its edges with arrows, "A->B", and its graph is
    // directed: the edges a refusal advises are written so.
    bool arrows = false;
    // Strict: the one separator the question writes between two edges.
    char32_t separator = ',';
};

struct EdgeTextReading {
    CoerceAnswer answer;
    // The grammar read every edge: a refusal is the strict rules' own.
    bool read = false;
    // Strict: every edge was read, and the refusal is of a character that a
    // vertex name holds ("A'", "b.c") or that stands beside the edges
    // ("'A-B', 'B-C'"), not of where the list ends.
    bool name_refused = false;
};

// The edges of a text as typed, or a refusal naming the input.
EdgeTextReading read_edge_text(const InputSpec& spec, std::string_view text, const EdgeReading& reading);

// The strict reading's refusal of a vertex name `name` of the input named
// `input`, or none when it is letters (with their marks) and digits of one
// script, and "_": "1", "x4", "Cairo", "a_1". `foreign` is set when the name
// holds a character no vertex name holds ("A'", "b.c").
std::optional<std::string> strict_vertex_name_refusal(std::string_view input, std::string_view name,
                                                      bool* foreign = nullptr);

// Whether an edge list text says by its marks where it ends: it stands
// whole in one pair of round or square brackets ("[('A','B'), ('B','C')]";
// not "(A-B), (B-C)"), or it or each of its entries between "," and ";"
// stands in quotation marks ("'A-B, B-C'", "\u2018A-B\u2019, \u2018B-C\u2019").
bool edge_list_in_marks(std::string_view text);

// The text without one pair of brackets around it (round, square or curly,
// full-width ones too), blanks aside. The bracket that opens the text
// closes it: "(A-B), (B-C)" is two edges, each in its own pair, with no pair
// around the list.
std::string_view without_list_brackets(std::string_view text);

// Whether the letters of a word come from more than one script:
// "\u0399HHWVCSWFRCP" writes a Greek capital iota where the Latin I looks
// the same.
bool mixes_scripts(std::string_view word);

}  // namespace ze
