/*
 * Links a value in a question to the input it belongs to. value_context gathers weighted words on
 * both sides of the value, context_score adds up those that an input's word set holds, and
 * assign_by_margin takes a table of scores and pairs rows with columns. A pair too close to a
 * rival is left unmatched, so a caller has to handle the unmatched lists as well as the pairs.
 */
#include "ask/context.h"

#include <cmath>

namespace ze {
namespace {

// Stop ends the walk, Pass skips a token without using up a place, and Word takes one of the
// limited places.
enum class Walk { Stop, Pass, Word };

Walk walk_step(const QuestionToken& t) {
    switch (t.kind) {
        case TokenKind::Number:
        case TokenKind::Group:
            return Walk::Stop;
        case TokenKind::Symbol:
            return (t.text == "." || t.text == "?" || t.text == "!" || t.text == ";" || t.text == ",") ? Walk::Stop
                                                                                                       : Walk::Pass;
        case TokenKind::Word:
            // "and" ends the walk so that in "85 and 36" the words leading to 85 are not also
            // credited to 36.
            return t.lower == "and" ? Walk::Stop : Walk::Word;
    }
    return Walk::Stop;
}

// Pieces of a hyphenated word each carry the full weight of their token, which still fills a
// single place in the walk.
void add_pieces(ValueContext& out, const QuestionToken& t, float weight) {
    for (const std::string& piece : hyphen_pieces(t.lower)) {
        std::string w = normalize_word(without_apostrophes(piece));
        if (w.empty() || is_stop_word(w)) continue;
        out.push_back({std::move(w), weight});
    }
}

}  // namespace

ValueContext value_context(std::span<const QuestionToken> tokens, size_t count, size_t index, size_t span) {
    ValueContext out;
    const size_t n = std::min(count, tokens.size());
    size_t taken = 0;
    // An index past the end starts the walk from the last token, and the walk after the value then
    // finds nothing.
    for (size_t i = std::min(index, n); i > 0 && taken < 6; --i) {
        const QuestionToken& t = tokens[i - 1];
        // Words outside the bracket that holds the value say nothing of it:
        // "(on Windows 2) Compute ...".
        if (t.kind == TokenKind::Symbol && (t.text == "(" || t.text == "[")) break;
        const Walk w = walk_step(t);
        if (w == Walk::Stop) break;
        if (w == Walk::Pass) continue;
        add_pieces(out, t, taken < 2 ? 1.0f : 0.8f);
        // Counted even when add_pieces kept nothing, so stop words use up places and lower the
        // weight of words further off.
        ++taken;
    }
    taken = 0;
    // index + span + 1 cannot overflow: both are token positions and counts.
    for (size_t i = index + span + 1; i < n && taken < 3; ++i) {
        const QuestionToken& t = tokens[i];
        if (t.kind == TokenKind::Symbol && (t.text == ")" || t.text == "]")) break;
        const Walk w = walk_step(t);
        if (w == Walk::Stop) break;
        if (w == Walk::Pass) continue;
        add_pieces(out, t, taken == 0 ? 1.5f : 0.5f);
        ++taken;
    }
    return out;
}

float context_score(const ValueContext& context, const WordSet& words,
                    const std::unordered_map<std::string, float>& weights) {
    if (context.empty() || words.empty()) return 0.0f;
    float score = 0.0f;
    WordSet counted;
    for (const ContextWord& c : context) {
        // The words before the value come first in the context, so one standing on both sides
        // keeps its earlier weight: 1.0 before and 1.5 after counts as 1.0.
        if (!words.contains(c.word) || !counted.insert(c.word).second) continue;
        const auto it = weights.find(c.word);
        // An index weight of 0.2 is raised to 0.5, so directly after the value, at 1.5, that word
        // adds 0.75.
        const float word_weight = it == weights.end() ? 1.0f : std::max(it->second, 0.5f);
        const float term = word_weight * c.weight;
        score = score + term;
    }
    return score;
}

MarginAssignment assign_by_margin(const std::vector<std::vector<float>>& scores, float ratio) {
    MarginAssignment out;
    const size_t rows = scores.size();
    // The first row fixes the number of columns; cells beyond it in a longer row are not read.
    const size_t cols = rows == 0 ? 0 : scores.front().size();
    const auto cell = [&](size_t r, size_t c) { return c < scores[r].size() ? scores[r][c] : 0.0f; };
    std::vector<bool> row_done(rows, false), row_matched(rows, false);
    std::vector<bool> col_done(cols, false), col_matched(cols, false);
    if (rows != 0 && cols != 0) {
        // Each pass closes at least one row or column or ends the loop, so rows + cols passes are
        // enough.
        for (size_t pass = 0; pass < rows + cols; ++pass) {
            bool found = false;
            size_t br = 0, bc = 0;
            float best = 0.0f;
            for (size_t r = 0; r < rows; ++r) {
                if (row_done[r]) continue;
                for (size_t c = 0; c < cols; ++c) {
                    if (col_done[c]) continue;
                    const float s = cell(r, c);
                    // The strict comparison settles equal scores in favour of the lowest row, then
                    // the lowest column.
                    if (s > 0.0f && (!found || s > best)) {
                        found = true;
                        best = s;
                        br = r;
                        bc = c;
                    }
                }
            }
            if (!found) break;
            // Rivals are sought among closed rows and columns too. With rows (5, 0), (4, 3) and
            // ratio 1.25, the 5 is accepted, but the 3 then faces 4 x 1.25 = 5 and its row is
            // blocked although column 0 is taken.
            float row_rival = 0.0f, col_rival = 0.0f;
            for (size_t c = 0; c < cols; ++c)
                if (c != bc && cell(br, c) > row_rival) row_rival = cell(br, c);
            for (size_t r = 0; r < rows; ++r)
                if (r != br && cell(r, bc) > col_rival) col_rival = cell(r, bc);
            const float row_bar = row_rival * ratio;
            const float col_bar = col_rival * ratio;
            // A score equal to the bar passes: 3 against a rival of 2 at ratio 1.5 is accepted. A
            // blocked row or column is closed without being matched, so it ends up in the
            // unmatched lists.
            if (row_bar > best) {
                row_done[br] = true;
            } else if (col_bar > best) {
                col_done[bc] = true;
            } else {
                row_done[br] = row_matched[br] = true;
                col_done[bc] = col_matched[bc] = true;
                out.pairs.emplace_back(br, bc);
            }
        }
    }
    for (size_t r = 0; r < rows; ++r)
        if (!row_matched[r]) out.unmatched_rows.push_back(r);
    for (size_t c = 0; c < cols; ++c)
        if (!col_matched[c]) out.unmatched_columns.push_back(c);
    return out;
}

}  // namespace ze
