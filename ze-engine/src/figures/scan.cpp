/*
 * Splits short texts into variables, operators and constants, or into name and value pairs,
 * without parsing or evaluating them. Both formula readers share one left-to-right pass,
 * read_formula_lexis, and differ only in what they demand of its counts. The assignment reader
 * walks its text separately, with the same rules for names. Results carry byte offsets into the
 * text given, so they hold only for that exact text, and one unacceptable character makes the
 * whole result none.
 */
#include "figures/scan.h"

#include <algorithm>
#include <array>
#include <utility>

#include "solver/coerce.h"

namespace ze {

namespace {

// Plain range tests, independent of the locale; the bytes of a multi-byte UTF-8 character fail
// them whether char is signed or not.
bool ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool ident_start(char c) { return ascii_letter(c) || c == '_'; }
bool ident_char(char c) { return ascii_letter(c) || ascii_digit(c) || c == '_'; }

// Only A to Z change, one byte for one byte, so any other bytes pass through as they are.
std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

// Expects a whole word already in lower case: "order" is not taken for "or".
bool is_operator_word(std::string_view lower) {
    constexpr std::array<std::string_view, 9> words = {"or",  "and", "not",  "xor",    "iff",
                                                       "nor", "nand", "xnor", "implies"};
    return std::find(words.begin(), words.end(), lower) != words.end();
}

// Takes a decoded character, since some of these need several bytes. The arrows that start with
// '-', '=' or '<' are read as sequences before this test.
bool is_operator_char(char32_t c) {
    switch (c) {
        case '!': case '&': case '^': case '|': case '~':
        case 0x00AC: case 0x2192: case 0x2194: case 0x21D2: case 0x21D4: case 0x2227: case 0x2228: case 0x2295:
            return true;
        default:
            return false;
    }
}

bool assignment_separator(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == ',' || c == ';'; }
// Narrower than the separators: around the '=' or ':' a comma is not skipped, so "p = , q = 1"
// finds an empty value and is refused.
bool assignment_blank(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

}  // namespace

namespace {

// One pass of the formula's rules: the scan with its operator and constant
// counts, or none for a character no formula holds.
struct FormulaLexis {
    FormulaScan scan;
    // Counts marks rather than meanings: "&&" adds two. That does no harm while the count is only
    // compared with zero.
    size_t operators = 0;
    size_t constants = 0;
};

std::optional<FormulaLexis> read_formula_lexis(std::string_view text) {
    if (text.size() > kMaxScanBytes) return std::nullopt;
    FormulaLexis lexis;
    FormulaScan& scan = lexis.scan;
    size_t& operators = lexis.operators;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const char b = text[at];
        // Words come before digits, so the "1" of "p1" belongs to the name and is never read as a
        // constant.
        if (ident_start(b)) {
            size_t end = at + 1;
            while (end < text.size() && ident_char(text[end])) ++end;
            const std::string_view word = text.substr(at, end - at);
            const std::string lower = ascii_lower(word);
            // Operators and constants match in any case, but a variable keeps its spelling: "P"
            // and "p" are two variables.
            if (is_operator_word(lower)) ++operators;
            else if (lower == "true" || lower == "false") ++lexis.constants;
            else scan.occurrences.push_back({at, end, std::string(word)});
            i = end;
            continue;
        }
        if (b == '0' || b == '1') {
            // At the end of the text the zero byte stands in and fails all three tests. "10",
            // "1.5" and "1p" are refused rather than split.
            const char next = at + 1 < text.size() ? text[at + 1] : '\0';
            if (next == '.' || ascii_letter(next) || ascii_digit(next)) return std::nullopt;
            ++lexis.constants;
            i = at + 1;
            continue;
        }
        if (b == '-' || b == '=') {
            // Accepts "->" and "=>"; a lone '-' or '=' ends the scan.
            if (at + 1 >= text.size() || text[at + 1] != '>') return std::nullopt;
            ++operators;
            i = at + 2;
            continue;
        }
        if (b == '<') {
            // substr stops at the end of the text, so a trailing "<-" compares as two characters
            // and is refused.
            const std::string_view three = text.substr(at, 3);
            if (three != "<->" && three != "<=>") return std::nullopt;
            ++operators;
            i = at + 3;
            continue;
        }
        // This path never moves i itself: the call has to advance it past the character, or the
        // loop would stand still.
        const char32_t c = next_utf8_char(text, i);
        if (c == '(' || c == ')' || is_white_space_char(c)) continue;
        if (is_operator_char(c)) {
            ++operators;
            continue;
        }
        return std::nullopt;
    }
    for (const VariableOccurrence& o : scan.occurrences) scan.variables.push_back(o.name);
    // unique drops only equal neighbours, so the sort must come first. "q & p & q" gives the
    // variables p, q but keeps three occurrences.
    std::sort(scan.variables.begin(), scan.variables.end());
    scan.variables.erase(std::unique(scan.variables.begin(), scan.variables.end()), scan.variables.end());
    return lexis;
}

}  // namespace

// Variables are counted once however often they occur, so a long formula over six names passes and
// one over seven does not.
std::optional<FormulaScan> scan_formula(std::string_view text) {
    std::optional<FormulaLexis> lexis = read_formula_lexis(text);
    if (!lexis) return std::nullopt;
    const FormulaScan& scan = lexis->scan;
    if (lexis->operators == 0 || scan.variables.empty() || scan.variables.size() > kMaxTableVariables)
        return std::nullopt;
    // A member of the optional's content is not moved implicitly on return; without std::move both
    // lists would be copied.
    return std::move(lexis->scan);
}

// "(1)" gives a scan with no variables, which callers must tell apart from none. An operator
// alone, such as "&", gives none.
std::optional<FormulaScan> scan_formula_part(std::string_view text) {
    std::optional<FormulaLexis> lexis = read_formula_lexis(text);
    if (!lexis) return std::nullopt;
    // Something to evaluate: white space and parentheses alone are not.
    if (lexis->scan.occurrences.empty() && lexis->constants == 0) return std::nullopt;
    // Any number of variables: the table counts those of all its formulas.
    return std::move(lexis->scan);
}

// In "p = true, q:0" the value of p spans bytes 4 to 8 and that of q bytes 12 to 13.
std::optional<std::vector<AssignmentEntry>> read_assignment(std::string_view text) {
    if (text.empty() || text.size() > kMaxScanBytes) return std::nullopt;
    std::vector<AssignmentEntry> entries;
    size_t i = 0;
    for (;;) {
        while (i < text.size() && assignment_separator(text[i])) ++i;
        // The text may end only here, between entries; separators alone hold no entry and give
        // none.
        if (i == text.size()) {
            if (entries.empty()) return std::nullopt;
            return entries;
        }
        if (!ident_start(text[i])) return std::nullopt;
        const size_t name_start = i;
        while (i < text.size() && ident_char(text[i])) ++i;
        std::string name(text.substr(name_start, i - name_start));
        while (i < text.size() && assignment_blank(text[i])) ++i;
        // Exactly one sign is taken: in "p == 1" the second '=' leaves the value empty, and the
        // text is refused.
        if (i == text.size() || (text[i] != '=' && text[i] != ':')) return std::nullopt;
        ++i;
        while (i < text.size() && assignment_blank(text[i])) ++i;
        const size_t value_start = i;
        while (i < text.size() && (ascii_letter(text[i]) || ascii_digit(text[i]))) ++i;
        // The whole run of letters and digits is the value, so "p=1q=0" is refused for "1q", while
        // "p=1_q=0" reads a second name, "_q".
        const std::string value = ascii_lower(text.substr(value_start, i - value_start));
        if (value != "true" && value != "false" && value != "t" && value != "f" && value != "1" && value != "0")
            return std::nullopt;
        // A repeated name refuses the text even when both values agree; "p" and "P" count as
        // different names.
        for (const AssignmentEntry& e : entries)
            if (e.name == name) return std::nullopt;
        // A seventh entry refuses the whole text instead of being dropped.
        if (entries.size() == kMaxTableVariables) return std::nullopt;
        entries.push_back({std::move(name), value_start, i});
        // Whatever follows a value must be a separator, the end or the next name.
        if (i < text.size() && !assignment_separator(text[i]) && !ident_start(text[i])) return std::nullopt;
    }
}

}  // namespace ze
