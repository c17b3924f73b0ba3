#include "ask/formula_text.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "base/utf8.h"
#include "solver/coerce.h"

namespace ze {
namespace {

// The formula reader's limit on the length of a formula, in characters.
constexpr size_t kFormulaCharLimit = 400;

// The operator signs and parentheses, in the order the formula reader tries
// them: "<->" before "->", "&&" before "&", "||" before "|".
constexpr std::array<std::string_view, 21> kFormulaSigns = {
    "<->", "<=>", "\u2194", "\u21D4", "->", "=>", "\u2192", "\u21D2", "~", "\u00AC", "!",
    "&&",  "&",   "\u2227", "||",     "|",  "\u2228", "^", "\u2295", "(", ")",
};
constexpr std::array<std::string_view, 6> kOperatorWords = {"not", "and", "or", "xor", "implies", "iff"};

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool identifier_char(char c) { return ascii_letter(c) || ascii_digit(c) || c == '_'; }

// An identifier as the formula reader takes one: a letter or "_", then
// letters, digits and "_", all ASCII.
bool is_identifier(std::string_view w) {
    return !w.empty() && (ascii_letter(w[0]) || w[0] == '_') && std::all_of(w.begin(), w.end(), identifier_char);
}

std::string ascii_lower(std::string_view w) {
    std::string out(w);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool is_operator_word(std::string_view w) {
    const std::string lower = ascii_lower(w);
    return std::find(kOperatorWords.begin(), kOperatorWords.end(), lower) != kOperatorWords.end();
}

enum class Piece : uint8_t { Not, Binary, Open, Close, Operand };

// The pieces of a formula text with its variables, or none where the
// formula reader finds no token.
std::optional<std::vector<std::pair<Piece, std::string>>> formula_pieces(std::string_view text) {
    std::vector<std::pair<Piece, std::string>> out;
    size_t i = 0;
    while (i < text.size()) {
        size_t next = i;
        if (is_reader_space(next_utf8_char(text, next))) {
            i = next;
            continue;
        }
        const std::string_view rest = text.substr(i);
        const auto sign = std::find_if(kFormulaSigns.begin(), kFormulaSigns.end(),
                                       [&](std::string_view s) { return rest.starts_with(s); });
        if (sign != kFormulaSigns.end()) {
            const std::string_view s = *sign;
            const Piece piece = s == "(" ? Piece::Open
                                : s == ")" ? Piece::Close
                                : (s == "~" || s == "\u00AC" || s == "!") ? Piece::Not
                                                                           : Piece::Binary;
            out.emplace_back(piece, std::string());
            i += s.size();
            continue;
        }
        if (ascii_letter(rest[0]) || rest[0] == '_') {
            size_t n = 1;
            while (n < rest.size() && identifier_char(rest[n])) ++n;
            const std::string_view word = rest.substr(0, n);
            const std::string lower = ascii_lower(word);
            if (lower == "not")
                out.emplace_back(Piece::Not, std::string());
            else if (is_operator_word(lower))
                out.emplace_back(Piece::Binary, std::string());
            else if (lower == "true" || lower == "false")
                out.emplace_back(Piece::Operand, std::string());
            else
                out.emplace_back(Piece::Operand, std::string(word));
            i += n;
            continue;
        }
        // A digit that continues no identifier is a constant of its own.
        if (rest[0] == '0' || rest[0] == '1') {
            out.emplace_back(Piece::Operand, std::string());
            ++i;
            continue;
        }
        return std::nullopt;
    }
    return out;
}

// The shapes a formula's variables are written in. The documented
// questions and their checks write one-letter variables (p, q, A, B); a
// letter with a number (x1, x_12) reads the same way.
enum class NameShape : uint8_t { Letter, LowerWord, UpperWord, CapitalWord, MixedWord };

NameShape shape_of(std::string_view name) {
    std::string_view rest = name.substr(1);
    if (ascii_letter(name[0])) {
        if (rest.starts_with('_') && rest.size() > 1) rest.remove_prefix(1);
        if (std::all_of(rest.begin(), rest.end(), ascii_digit)) return NameShape::Letter;
    }
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    const bool any_upper = std::any_of(name.begin(), name.end(), upper);
    if (!any_upper) return NameShape::LowerWord;
    if (!std::any_of(name.begin(), name.end(), lower)) return NameShape::UpperWord;
    if (upper(name[0]) && !std::any_of(name.begin() + 1, name.end(), upper)) return NameShape::CapitalWord;
    return NameShape::MixedWord;
}

}  // namespace

bool formula_token(const QuestionToken& t) {
    switch (t.kind) {
    case TokenKind::Word: return t.unread || is_identifier(t.text);
    case TokenKind::Number:
    case TokenKind::Symbol: return true;
    case TokenKind::Group: return false;
    }
    return false;
}

bool formula_variable_at(const Procedure& procedure, std::span<const QuestionToken> tokens, size_t p) {
    if (p >= tokens.size() || tokens[p].kind != TokenKind::Word || !is_identifier(tokens[p].text) ||
        is_operator_word(tokens[p].text))
        return false;
    const bool takes_formula = std::any_of(procedure.inputs.begin(), procedure.inputs.end(), [](const InputSpec& in) {
        return in.type == "text" && in.meaning.find("formula") != std::string::npos;
    });
    if (!takes_formula) return false;
    // A sign of the formula: a run of its sign characters ("-" and ">" of
    // "->" come as two tokens), or a bracket.
    const auto sign = [](const QuestionToken& t) {
        if (t.kind != TokenKind::Symbol) return false;
        std::string_view rest = t.text;
        while (!rest.empty()) {
            const auto s = std::find_if(kFormulaSigns.begin(), kFormulaSigns.end(),
                                        [&](std::string_view x) { return rest.starts_with(x); });
            if (s != kFormulaSigns.end()) {
                rest.remove_prefix(s->size());
                continue;
            }
            if (rest[0] != '-' && rest[0] != '<' && rest[0] != '>' && rest[0] != '=') return false;
            rest.remove_prefix(1);
        }
        return !t.text.empty();
    };
    const auto strong_sign = [&](const QuestionToken& t) { return sign(t) && t.text != "(" && t.text != ")" && t.text != "!"; };
    if (std::none_of(tokens.begin(), tokens.end(), strong_sign)) return false;
    const auto joint = [&](const QuestionToken& t) {
        return sign(t) || (t.kind == TokenKind::Word && is_operator_word(t.text));
    };
    return (p > 0 && joint(tokens[p - 1])) || (p + 1 < tokens.size() && joint(tokens[p + 1]));
}

std::optional<std::vector<std::string>> formula_variables(std::string_view text) {
    if (reader_char_count(text) > kFormulaCharLimit) return std::nullopt;
    const std::optional<std::vector<std::pair<Piece, std::string>>> pieces = formula_pieces(text);
    if (!pieces || pieces->empty()) return std::nullopt;
    // The grammar: operands joined by binary operators, each operand any
    // number of negations before a variable, a constant or a bracketed
    // formula. Precedence and grouping make no difference to which texts
    // read, so a count of open brackets is all the state it needs.
    bool operand_next = true;
    size_t depth = 0;
    std::vector<std::string> names;
    for (const auto& [piece, name] : *pieces) {
        if (operand_next) {
            if (piece == Piece::Not) continue;
            if (piece == Piece::Open) {
                ++depth;
                continue;
            }
            if (piece != Piece::Operand) return std::nullopt;
            if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
            operand_next = false;
            continue;
        }
        if (piece == Piece::Binary) {
            operand_next = true;
            continue;
        }
        if (piece != Piece::Close || depth == 0) return std::nullopt;
        --depth;
    }
    if (operand_next || depth != 0) return std::nullopt;
    return names;
}

std::optional<std::string> formula_wording_doubt(std::span<const QuestionToken> tokens,
                                                 std::pair<size_t, size_t> range,
                                                 std::span<const std::pair<size_t, size_t>> others) {
    const auto within = [&](std::pair<size_t, size_t> r) {
        return r.second > 0 && r.first + r.second <= tokens.size();
    };
    if (!within(range)) return std::nullopt;
    const QuestionToken& first = tokens[range.first];
    const QuestionToken& last = tokens[range.first + range.second - 1];
    // "Is not p -> q a tautology?" may ask whether p -> q is not one.
    if (range.first > 0 && first.kind == TokenKind::Word && first.lower == "not") {
        const QuestionToken& verb = tokens[range.first - 1];
        if (verb.kind == TokenKind::Word && (verb.lower == "is" || verb.lower == "are"))
            return fmt::format("'{} not' could negate the question or the formula: write the formula's negation as "
                               "'~'",
                               verb.text);
    }
    // "Is p | ~p not a tautology?"
    if (last.kind == TokenKind::Word && last.lower == "not")
        return fmt::format("'not' after the formula '{}' negates the question, which this reader does not read",
                           cut_for_message(tokens_text(tokens, range.first, range.first + range.second - 2)));
    // The words that the formula reader would take as variables, whether
    // or not it reads the whole text: "p -> q always" is refused for
    // 'always' as much as for where it stands.
    // The variables of all the question's formulas, in the order written,
    // each with the formula it stands in.
    std::vector<std::pair<size_t, size_t>> all{range};
    for (const std::pair<size_t, size_t>& other : others)
        if (within(other) && other != range) all.push_back(other);
    std::sort(all.begin(), all.end());
    std::vector<std::pair<std::string_view, size_t>> names;
    for (size_t f = 0; f < all.size(); ++f)
        for (size_t i = all[f].first; i < all[f].first + all[f].second; ++i) {
            const QuestionToken& t = tokens[i];
            if (t.kind != TokenKind::Word || !is_identifier(t.text) || is_operator_word(t.text)) continue;
            const std::string lower = ascii_lower(t.text);
            if (lower != "true" && lower != "false") names.emplace_back(t.text, f);
        }
    if (names.empty()) return std::nullopt;
    const auto text_of = [&](size_t f) {
        return cut_for_message(tokens_text(tokens, all[f].first, all[f].first + all[f].second - 1));
    };
    const NameShape shape = shape_of(names.front().first);
    for (const auto& [name, f] : names) {
        if (shape_of(name) == shape) continue;
        const std::string where = f == names.front().second
                                      ? fmt::format("the formula '{}' writes", text_of(f))
                                      : fmt::format("the formulas '{}' and '{}' write", text_of(names.front().second),
                                                    text_of(f));
        return fmt::format("{} the variables '{}' and '{}' in different ways, so a word of the question could be "
                           "read as a variable: write them alike (as p, q, x1, or as words in one letter case)",
                           where, names.front().first, name);
    }
    const std::string text = tokens_text(tokens, range.first, range.first + range.second - 1);
    if (shape == NameShape::Letter) return std::nullopt;
    for (size_t i = range.first; i < range.first + range.second; ++i)
        if (tokens[i].kind == TokenKind::Word && is_operator_word(tokens[i].text))
            return fmt::format("the formula '{}' joins word variables with the word '{}', so a word of the question "
                               "could be read as a variable: write its operators as signs (~, &, |, ->)",
                               cut_for_message(text), tokens[i].text);
    return std::nullopt;
}

}  // namespace ze
