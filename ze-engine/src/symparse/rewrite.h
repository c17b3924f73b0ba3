// Rewriting steps shared by the two readers of typed math text.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/pyre.h"

namespace ze {

// This thread's compiled form of a fixed pattern, as a re.Pattern value;
// none if it does not compile (a defect of the build, never of the user's
// text).
std::optional<PyValue> fixed_pattern(std::string_view pattern);

// Byte spans of every match of a fixed pattern in text; none when the
// pattern engine fails.
std::optional<std::vector<std::pair<std::size_t, std::size_t>>> fixed_match_spans(std::string_view pattern,
                                                                                     std::string_view text);

// True when every character of the word, as a one-character name, is one of
// the variables or the extra name (xy with the variables x and y).
bool splits_into_variables(std::string_view word, std::span<const std::string> variables,
                           std::string_view extra = {});

// The word's characters joined by "*": "xy" -> "x*y".
std::string join_characters(std::string_view word);

bool is_listed(std::string_view name, std::span<const std::string> names);

// The position just after the parenthesis that closes the one at open, or
// none when the text ends first.
std::optional<std::size_t> closing_parenthesis(std::string_view text, std::size_t open);

}  // namespace ze
