// A list of numbers as a value: the list text read by the one list grammar
// (solver/list_text.h), each entry read as a number, nested lists read level
// by level.
//
// A flat list, in one pair of brackets or bare, is the list grammar's
// whole: it cuts the entries, joins digit groups, closes up signs and
// refuses a text with two readings. A list of lists holds lists in brackets
// with ',' between them, each of which the grammar reads the same way:
//     "[84, 36]"              -> [84, 36]
//     "(52, 5)"               -> [52, 5]
//     "[84\u00a0360, 12]"     -> [84360, 12]
//     "[[1, 2], [3, 4]]"      -> [[1, 2], [3, 4]]
//     "[84, 3 6]"   strict    -> "numbers: cannot tell whether '3 6' is one
//                                number or several: ..."
//     "[2, , 1]"              -> "numbers: no entry stands between ',' and ','
//                                after '2'; ..."
//     "[[1, 2], 3]"           -> "numbers: cannot read '3': a list of lists
//                                holds lists in brackets, ..."
// Brackets nest at most kBracketDepthLimit levels. An entry keeps the number
// as written where JSON writes it so ("5.0", "1e3", 20 digits); a sign
// written with a dash is a minus ("\u22125" -> -5).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "json/json.h"
#include "solver/list_text.h"

namespace ze {

inline constexpr size_t kBracketDepthLimit = 3;

struct BracketValue {
    json::Value value;    // an array of numbers or of such arrays, when read
    std::string refusal;  // a message starting with the input's name, or empty
    bool read() const { return refusal.empty(); }
};

// The numbers of a list text, or a refusal naming the input `name`.
BracketValue read_bracket_value(std::string_view text, std::string_view name, ListReading reading);

// Whether a text is a number as JSON writes it:
// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool json_number_syntax(std::string_view t);

// One entry the list grammar gave, as a JSON number: "84" -> 84, "+5" -> 5,
// "\u22125" -> -5, "2.50" stays 2.50; a refusal naming `name` for a text
// that is no number.
BracketValue list_entry_number(std::string_view entry, std::string_view name);

}  // namespace ze
