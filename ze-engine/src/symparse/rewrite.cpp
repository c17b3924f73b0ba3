/*
 * Text helpers on which both readers of typed math build their rewriting passes: regular
 * expressions through the runtime's re engine, word splitting and parenthesis matching. Positions
 * are byte offsets into the text given. An engine failure never becomes an error here: the lookups
 * return none and the replacement returns its input.
 */
#include "symparse/rewrite.h"

#include <algorithm>

#include "symparse/normalise.h"

namespace ze {

std::optional<PyValue> fixed_pattern(std::string_view pattern) {
    PyResult compiled = re_compile(pattern, 0);
    if (!compiled.ok() || !compiled.value().is_pattern()) return std::nullopt;
    return std::move(compiled).value();
}

std::optional<std::vector<std::pair<std::size_t, std::size_t>>> fixed_match_spans(std::string_view pattern,
                                                                                     std::string_view text) {
    const std::optional<PyValue> p = fixed_pattern(pattern);
    if (!p) return std::nullopt;
    PyResultOf<ReByteSpans> spans = re_match_spans(p->as_pattern(), text);
    if (!spans.ok()) return std::nullopt;
    return std::move(spans).value();
}

std::string regex_replace_fixed(std::string_view pattern, std::string_view replacement, std::string_view text) {
    const std::optional<PyValue> p = fixed_pattern(pattern);
    if (!p) return std::string(text);
    // The final 0 is the count of Python's re.sub, where zero means no limit on replacements.
    PyResult out = re_sub(p->as_pattern(), py_str_from(replacement), py_str_from(text), 0);
    if (!out.ok() || !out.value().is_str()) return std::string(text);
    return std::string(out.value().str_view());
}

bool is_listed(std::string_view name, std::span<const std::string> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Compares single bytes, so variables with longer names never match here. An empty word is no
// product and gives false.
bool splits_into_variables(std::string_view word, std::span<const std::string> variables, std::string_view extra) {
    if (word.empty()) return false;
    for (char c : word) {
        const std::string_view one(&c, 1);
        if (!is_listed(one, variables) && one != extra) return false;
    }
    return true;
}

std::string join_characters(std::string_view word) {
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (i > 0) out += '*';
        out += word[i];
    }
    return out;
}

// The position given must be that of a "(", which brings the depth to 1. In "(a(b))c" from 0 the
// depth runs 1, 2, 1, 0 and reaches zero at index 5, so the result is 6.
std::optional<std::size_t> closing_parenthesis(std::string_view text, std::size_t open) {
    int64_t depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        else if (text[i] == ')' && --depth == 0) return i + 1;
    }
    return std::nullopt;
}

}  // namespace ze
