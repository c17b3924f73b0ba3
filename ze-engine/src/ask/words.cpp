/*
 * Reads a question's tokens in two ways: as a bag of search words, and as a clause whose noun
 * phrase names what is asked. query_words builds the search side, first checking for a logic
 * formula so that its variables stay out. For the asked side, question_span finds the clause, then
 * noun_phrase or head_positions walks it with the same word tables. Those tables hold lower-case
 * words without apostrophes, so tokens are matched through their lower text. Nothing is kept
 * between calls.
 */
#include "ask/words.h"

#include <algorithm>
#include <unordered_set>

#include "ask/word_sets.h"
#include "solver/coerce.h"

namespace ze {
namespace {

template <size_t N>
bool in_table(const std::string_view (&table)[N], std::string_view word) {
    return std::find(std::begin(table), std::end(table), word) != std::end(table);
}

// These end a noun phrase once its head has begun. Each word of of_link_words must be listed here
// too, or the head would swallow "of" instead of stopping at it.
constexpr std::string_view connective_words[] = {
    "given", "with",  "when",  "if",   "where",  "using", "that",  "which",    "whose", "assuming", "for",
    "from",  "of",    "in",    "at",   "to",     "by",    "on",    "after",    "before", "under",   "between",
    "while", "as",    "than",  "and",  "or",     "is",    "are",   "was",      "were",  "be",       "will",
    "does",  "do",    "would", "should", "can",  "could", "must",  "has",      "have",  "had",      "about",
    "around", "over", "across", "among", "within", "per", "versus", "vs",      "into",  "onto",     "through",
};
// Skipped only in front of the head: in "the total value" nothing is left, while in "edge value"
// the second word stays.
constexpr std::string_view head_filler_words[] = {
    "a",        "an",    "is",    "be",    "are",    "was",    "the",      "its",       "new",       "were",
    "this",     "that",  "will",  "much",  "many",   "their",  "these",    "would",     "value",     "exact",
    "total",    "values", "needed", "required", "expected", "resulting", "numerical", "approximate",
    "corresponding",
};
constexpr std::string_view of_link_words[] = {"of", "in", "for", "about", "around"};
constexpr std::string_view of_skip_words[] = {"a", "an", "of", "the", "its", "for", "this", "each", "these", "their"};
constexpr std::string_view question_words[] = {
    "how",     "what",    "find",     "give",     "which",     "state",     "obtain",
    "compute", "express", "predict",  "estimate", "evaluate", "calculate", "determine",
};
// A text without a question word that opens with one of these is taken as a statement or a task,
// and gives no asked words.
constexpr std::string_view statement_lead_words[] = {
    "verify", "check", "show",  "prove", "decide", "test",  "confirm", "is",      "are",   "does",
    "do",     "can",   "will",  "would", "should", "could", "if",      "given",   "suppose", "assume",
    "consider", "let", "use",   "using", "with",  "for",   "in",      "a",       "an",    "there",
    "we",     "i",     "you",   "they",  "it",    "here",  "this",    "that",    "these", "those",
    "imagine", "assess", "tell", "say",  "on",    "at",    "after",   "when",    "two",   "three",
};

bool is_sentence_mark(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol && (t.text == "." || t.text == "?" || t.text == "!" || t.text == ";");
}

}  // namespace

// Only Word tokens count, so numbers and symbols vanish. A piece made of apostrophes alone is
// dropped after they are removed.
std::vector<std::string> token_words(std::span<const QuestionToken> tokens) {
    std::vector<std::string> out;
    for (const QuestionToken& t : tokens) {
        if (t.kind != TokenKind::Word) continue;
        const std::string_view lower = t.lower;
        size_t from = 0;
        while (from <= lower.size()) {
            size_t dash = lower.find('-', from);
            if (dash == std::string_view::npos) dash = lower.size();
            const std::string_view piece = lower.substr(from, dash - from);
            if (!piece.empty()) {
                std::string w = without_apostrophes(piece);
                if (!w.empty()) out.push_back(std::move(w));
            }
            from = dash + 1;
        }
    }
    return out;
}

// The blanks go in before tokenizing, so the pieces of a name such as "source_node" are read as
// separate words.
std::vector<std::string> phrase_words(std::string_view text) {
    std::string lower = lower_text(text);
    std::replace(lower.begin(), lower.end(), '-', ' ');
    std::replace(lower.begin(), lower.end(), '_', ' ');
    return token_words(tokenize_question(lower));
}

// The length check comes first, and the loop adds to i rather than subtracting sizes, so the
// unsigned arithmetic cannot wrap.
bool holds_phrase(const std::vector<std::string>& words, const std::vector<std::string>& phrase) {
    if (phrase.empty() || phrase.size() > words.size()) return false;
    for (size_t i = 0; i + phrase.size() <= words.size(); ++i)
        if (std::equal(phrase.begin(), phrase.end(), words.begin() + static_cast<ptrdiff_t>(i))) return true;
    return false;
}

namespace {

constexpr std::string_view logic_operators[] = {"&", "|", "~", "\u00AC", "\u2227", "\u2228", "\u2192", "\u2194"};
constexpr std::string_view logic_operator_words[] = {"xor", "implies", "iff"};

}  // namespace

// For a glued "->" both marks answer true, so a caller standing on either one sees the connective.
// In "p -> q" these are tokens 1 and 2; "p - > q" has none, because the ">" follows a space.
bool logic_connective_at(std::span<const QuestionToken> tokens, size_t i) {
    if (i >= tokens.size()) return false;
    const QuestionToken& t = tokens[i];
    if (in_table(logic_operators, t.text) || in_table(logic_operator_words, t.lower)) return true;
    if (t.text == "-" && i + 1 < tokens.size() && tokens[i + 1].text == ">" && !tokens[i + 1].after_space) return true;
    return t.text == ">" && !t.after_space && i > 0 && tokens[i - 1].text == "-";
}

bool holds_logic_formula(std::span<const QuestionToken> tokens) {
    for (size_t i = 0; i < tokens.size(); ++i)
        if (logic_connective_at(tokens, i)) return true;
    return false;
}

namespace {

// "5^3" and "(-2)^5": a power written with "^" after a number.
bool is_power_sign(std::span<const QuestionToken> tokens, size_t i) {
    // The bounds are tested before the neighbours are read, so a "^" at either end of the tokens
    // is refused.
    if (tokens[i].kind != TokenKind::Symbol || tokens[i].text != "^" || i == 0 || i + 1 >= tokens.size()) return false;
    const QuestionToken& before = tokens[i - 1];
    // "x^2" does not count, since its base is a word, nor does "2^n", whose exponent is no number.
    return (before.kind == TokenKind::Number || before.text == ")") && tokens[i + 1].kind == TokenKind::Number;
}

}  // namespace

// The set `seen` spans the whole question, so a word keeps the place of its first appearance. Stop
// words never enter it.
Query query_words(std::span<const QuestionToken> tokens) {
    Query out;
    std::unordered_set<std::string> seen;
    // In a formula the one-letter words, alone or with digits, are its
    // variables: "p -> q" names no capability whose inputs are called p and
    // q, nor "x1 & x2" one whose equation writes x1 + x2.
    const bool formula = holds_logic_formula(tokens);
    // One character, or one single-byte character followed by digits only: "x" and "x12" are
    // variables, "ab1" and "x1y" are not.
    const auto variable = [](const QuestionToken& t) {
        if (reader_char_count(t.text) == 1) return true;
        const size_t digits = t.text.find_first_of("0123456789");
        return digits == 1 && t.text.find_first_not_of("0123456789", 1) == std::string::npos;
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const QuestionToken& t = tokens[i];
        if (out.size() == kQueryWordLimit) break;
        // The sign adds the word "power" itself, so that "5^3" can match a capability by that
        // word. It goes through `seen`, so several powers add it once.
        if (is_power_sign(tokens, i) && seen.insert("power").second) out.push_back({WordVariant{"power", 1.0f}});
        if (t.kind != TokenKind::Word || (formula && variable(t))) continue;
        const std::string whole = without_apostrophes(t.lower);
        // The whole word goes first, its parts after it: "rsa-encrypt" can add up to three
        // entries.
        std::vector<std::string> words{normalize_word(whole)};
        // A hyphenated word counts in its parts too, as in the search box:
        // "RSA-encrypt" is also "rsa" and "encrypt".
        if (whole.find('-') != std::string::npos)
            for (const std::string& part : hyphen_pieces(whole))
                if (part.size() >= 2 && !is_stop_word(part)) words.push_back(normalize_word(part));
        for (std::string& w : words) {
            // Checked again here because one hyphenated token can add several words and pass the
            // limit midway.
            if (out.size() == kQueryWordLimit) break;
            // The stop word test is repeated on the normalised form, which may differ from the
            // part tested above. `seen` takes its copy before the word is moved out below.
            if (is_stop_word(w) || !seen.insert(w).second) continue;
            out.push_back({WordVariant{std::move(w), 1.0f}});
        }
    }
    return out;
}

// The last question word wins, and `end` is the first sentence mark after it, not included. "Given
// x. Find the sum." has Find at 3 and the final mark at 6, so it gives {3, 6}. Without a question
// word start is 0, which looks the same as one standing first, so callers test tokens[start]
// again.
std::pair<size_t, size_t> question_span(std::span<const QuestionToken> tokens) {
    size_t start = 0;
    for (size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == TokenKind::Word && in_table(question_words, tokens[i].lower)) start = i;
    size_t end = tokens.size();
    for (size_t i = start + 1; i < tokens.size(); ++i)
        if (is_sentence_mark(tokens[i])) {
            end = i;
            break;
        }
    return {start, end};
}

// In "many different paths of length 3" the filler "many" is skipped, "different" and "paths" form
// the head, "of" links, and the number 3 ends the of-words at "length". An empty or reversed range
// gives an empty phrase.
NounPhrase noun_phrase(std::span<const QuestionToken> tokens, size_t count, size_t start, size_t end) {
    NounPhrase np;
    const size_t range_end = std::min({count, end, tokens.size()});
    if (start >= range_end) return np;
    size_t i = start;
    for (; i < range_end; ++i) {
        // Stopping here leaves i on the token after the eighth head word, so an "of" at that place
        // still opens the of-words.
        if (np.head.size() == 8) break;
        const QuestionToken& t = tokens[i];
        if (np.head.empty()) {
            if (t.kind != TokenKind::Word) {
                // Numbers, apostrophes and percent signs may stand before the head; another symbol
                // there ends the search with no head. Once the head has begun, they end it as
                // well.
                const bool pass = t.kind == TokenKind::Number ||
                                  (t.kind == TokenKind::Symbol && (t.text == "'" || t.text == "%"));
                if (pass) continue;
                break;
            }
            std::string w = without_apostrophes(t.lower);
            if (in_table(head_filler_words, w)) continue;
            np.head.push_back(std::move(w));
            continue;
        }
        if (t.kind != TokenKind::Word) break;
        std::string w = without_apostrophes(t.lower);
        if (in_table(connective_words, w)) break;
        np.head.push_back(std::move(w));
    }
    // i is the token that ended the head (the link candidate).
    if (i >= range_end || !in_table(of_link_words, tokens[i].lower)) return np;
    for (size_t j = i + 1; j < range_end && np.of_words.size() < 6; ++j) {
        const QuestionToken& t = tokens[j];
        if (t.kind != TokenKind::Word) break;
        std::string w = without_apostrophes(t.lower);
        // The skip test must come before the connective test: "of" and "for" are in both tables
        // and would otherwise end the list.
        if (in_table(of_skip_words, w)) continue;
        if (in_table(connective_words, w)) break;
        np.of_words.push_back(std::move(w));
    }
    return np;
}

namespace {

// The positions of the head words of the noun phrase from `start` to `end`,
// taken as noun_phrase takes them.
std::vector<size_t> head_positions(std::span<const QuestionToken> tokens, size_t start, size_t end) {
    // Repeats the head walk of noun_phrase with the same tables and the same limit of 8. A change
    // to one has to be made in the other, or the positions stop matching the words.
    std::vector<size_t> out;
    const size_t range_end = std::min(end, tokens.size());
    for (size_t i = start; i < range_end && out.size() < 8; ++i) {
        const QuestionToken& t = tokens[i];
        const std::string w = t.kind == TokenKind::Word ? without_apostrophes(t.lower) : std::string();
        if (out.empty()) {
            if (t.kind != TokenKind::Word) {
                if (t.kind == TokenKind::Number || (t.kind == TokenKind::Symbol && (t.text == "'" || t.text == "%")))
                    continue;
                break;
            }
            if (!in_table(head_filler_words, w)) out.push_back(i);
            continue;
        }
        if (t.kind != TokenKind::Word || in_table(connective_words, w)) break;
        out.push_back(i);
    }
    return out;
}

}  // namespace

// In "What is the chromatic number of the graph" the walk starts at 1, skips "is" and "the", and
// gives 3 and 4.
std::vector<size_t> asked_word_positions(std::span<const QuestionToken> tokens) {
    const auto [start, end] = question_span(tokens);
    if (start < tokens.size() && tokens[start].kind == TokenKind::Word && in_table(question_words, tokens[start].lower))
        return head_positions(tokens, start + 1, end);
    // Without a question word the text may be a bare noun phrase, "Chromatic number of the graph",
    // which is read from its first token. An opening number or symbol gives nothing.
    if (tokens.empty() || tokens[0].kind != TokenKind::Word || in_table(statement_lead_words, tokens[0].lower)) return {};
    return head_positions(tokens, 0, end);
}

// "how" has to be the last question word: "Find how many primes" passes, but "How many edges, and
// what is the sum" does not, since the span starts at "what".
bool asks_how_many(std::span<const QuestionToken> tokens) {
    const size_t start = question_span(tokens).first;
    return start + 1 < tokens.size() && tokens[start].kind == TokenKind::Word && tokens[start].lower == "how" &&
           tokens[start + 1].kind == TokenKind::Word &&
           tokens[start + 1].lower == "many";
}

// Tokens from `count` on are cut off before the span is sought, so a question word there has no
// effect. asked_word_positions has no such limit and matches this result when `count` covers the
// whole question.
std::vector<std::string> asked_words(std::span<const QuestionToken> tokens, size_t count) {
    const size_t n = std::min(count, tokens.size());
    const std::span<const QuestionToken> used = tokens.first(n);
    const auto [start, end] = question_span(used);
    if (start < n && used[start].kind == TokenKind::Word && in_table(question_words, used[start].lower))
        return noun_phrase(used, n, start + 1, end).head;
    if (n == 0 || used[0].kind != TokenKind::Word || in_table(statement_lead_words, used[0].lower)) return {};
    return noun_phrase(used, n, 0, end).head;
}

}  // namespace ze
