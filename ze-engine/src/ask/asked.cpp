/*
 * Picks the one output of a procedure that a question asks for, or none when the words leave a
 * choice. The question is reduced to normalised asked words, and one of them becomes the head.
 * Outputs are first matched on that head and then ranked by how many asked words they hold. With
 * no head, the words of the question clause are compared with each output instead; with a head
 * that no output holds, the procedure's name is tried last. A tie gives none rather than the first
 * output.
 */
#include "ask/asked.h"

#include <algorithm>

#include "ask/words.h"

namespace ze {
namespace {

bool dropped(const std::string& w) { return is_stop_word(w) || is_generic_noun(w); }

// The content words of the meaning, the normalised pieces of the
// lower-cased symbol, and the whole symbol normalised.
WordSet output_words(const OutputSpec& out) {
    // The pieces go in unfiltered. That cannot raise a count in asked_output, because its asked
    // words have already lost every stop word and generic noun.
    WordSet set = content_word_set(out.meaning);
    for (std::string& piece : symbol_pieces(out.symbol)) set.insert(std::move(piece));
    set.insert(normalize_word(lower_text(out.symbol)));
    return set;
}

// Fallback for a question without a head: the output sharing strictly the most words with the
// clause wins. Overlaps of 2 and 1 pick the first, 2 and 2 pick none, and 0 never picks.
std::optional<std::string> choice_by_clause(const Procedure& procedure, std::span<const QuestionToken> tokens) {
    const auto [start, end] = question_span(tokens);
    WordSet clause;
    for (size_t i = start; i < end && i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        std::string w = normalize_word(without_apostrophes(tokens[i].lower));
        if (!dropped(w)) clause.insert(std::move(w));
    }
    const std::vector<OutputSpec>& outputs = procedure.outputs;
    if (outputs.empty()) return std::nullopt;
    std::vector<std::pair<size_t, size_t>> overlaps;  // (overlap, position)
    for (size_t i = 0; i < outputs.size(); ++i) {
        WordSet words = content_word_set(outputs[i].meaning);
        words.insert(normalize_word(lower_text(outputs[i].symbol)));
        // A yes-or-no answer is named by its symbol's word: "Is the
        // sequence ... graphical?" asks for is_graphical.
        if (outputs[i].kind == "boolean")
            for (std::string& piece : symbol_pieces(outputs[i].symbol))
                if (!dropped(piece)) words.insert(std::move(piece));
        overlaps.emplace_back(overlap_count(words, clause), i);
    }
    // A sole output has no rival, so one shared word is enough. It must return here, because the
    // comparison below reads overlaps[1].
    if (outputs.size() == 1)
        return overlaps[0].first > 0 ? std::optional(outputs[0].symbol) : std::nullopt;
    std::stable_sort(overlaps.begin(), overlaps.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    if (overlaps[0].first > 0 && overlaps[0].first > overlaps[1].first) return outputs[overlaps[0].second].symbol;
    return std::nullopt;
}

}  // namespace

std::string last_head_word(std::string_view text) {
    const std::vector<QuestionToken> t = tokenize_question(text);
    const NounPhrase np = noun_phrase(t, t.size(), 0, t.size());
    // Takes the last head word even when it is a generic noun, unlike name_head_word, which walks
    // back past those.
    return np.head.empty() ? std::string() : normalize_word(np.head.back());
}

namespace {

// The last head word of a name that is neither a stop word nor a generic
// noun, as the asked words are taken: "Stirling numbers of the second kind"
// -> "stirling", as "the Stirling number" asks for "stirling".
std::string name_head_word(std::string_view name) {
    const std::vector<QuestionToken> t = tokenize_question(name);
    const NounPhrase np = noun_phrase(t, t.size(), 0, t.size());
    for (auto it = np.head.rbegin(); it != np.head.rend(); ++it) {
        std::string w = normalize_word(*it);
        if (!dropped(w)) return w;
    }
    return {};
}

}  // namespace

namespace {

// The asked words, normalised, hyphenated ones also in pieces.
std::vector<std::string> normalised_asked_words(std::span<const QuestionToken> tokens) {
    std::vector<std::string> asked;
    for (const std::string& w : asked_words(tokens, tokens.size())) {
        // The whole word goes in before its pieces, so head_of, which searches from the end, meets
        // a piece of a hyphenated last word first.
        asked.push_back(normalize_word(w));
        if (w.find('-') != std::string::npos)
            for (const std::string& piece : hyphen_pieces(w)) asked.push_back(normalize_word(piece));
    }
    // Filtering comes after normalising and splitting, so a stop word that appears only as a piece
    // is removed too.
    std::erase_if(asked, dropped);
    return asked;
}

std::optional<std::string> head_of(const std::vector<std::string>& asked) {
    // A lone word is the head whatever its length. Among several, one-character words are passed
    // over: "root", "n" gives "root", while "x", "y" gives none, as does an empty list.
    if (asked.size() == 1) return asked[0];
    for (auto it = asked.rbegin(); it != asked.rend(); ++it)
        if (reader_char_count(*it) >= 2) return *it;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> asked_head(std::span<const QuestionToken> tokens) {
    return head_of(normalised_asked_words(tokens));
}

std::optional<std::string> asked_output(const Procedure& procedure, std::span<const QuestionToken> tokens) {
    const std::vector<std::string> asked = normalised_asked_words(tokens);
    const std::optional<std::string> head = head_of(asked);
    if (!head) return choice_by_clause(procedure, tokens);

    // These point into procedure.outputs itself, which the subtraction below relies on to recover
    // an output's position.
    std::vector<const OutputSpec*> candidates;
    for (const OutputSpec& out : procedure.outputs) {
        bool match = last_head_word(out.meaning) == *head;
        for (const std::string& piece : symbol_pieces(out.symbol)) match = match || piece == *head;
        if (match) candidates.push_back(&out);
    }
    // When no output ends in the head or has it as a symbol piece, all are tried, and the check in
    // the loop keeps those that hold it anywhere in their words.
    if (candidates.empty())
        for (const OutputSpec& out : procedure.outputs) candidates.push_back(&out);

    std::optional<size_t> best;
    size_t best_count = 0;
    bool shared = false;
    for (const OutputSpec* out : candidates) {
        const WordSet words = output_words(*out);
        if (!words.contains(*head)) continue;
        size_t count = 0;
        for (const std::string& w : asked) count += words.contains(w) ? 1 : 0;
        // `shared` records a tie at the current best only. Counts 2, 2, 3 set it at the second
        // output and clear it at the third; a lower count leaves it alone.
        if (!best || count > best_count) {
            best = static_cast<size_t>(out - procedure.outputs.data());
            best_count = count;
            shared = false;
        } else if (count == best_count) {
            shared = true;
        }
    }
    // A tie ends the search here, without going on to the procedure's name.
    if (best) return shared ? std::nullopt : std::optional(procedure.outputs[*best].symbol);

    // No output's words hold the head: the procedure's own name may.
    const std::string name_head = name_head_word(procedure.name);
    // The name says which procedure is meant, not which output, so its primary output is taken, or
    // the only one there is.
    if (name_head.empty() || name_head != *head || procedure.outputs.empty()) return std::nullopt;
    for (const OutputSpec& out : procedure.outputs)
        if (out.symbol == procedure.primary) return out.symbol;
    if (procedure.outputs.size() == 1) return procedure.outputs[0].symbol;
    return std::nullopt;
}

}  // namespace ze
