/*
 * Ranks a model's capabilities against free text and writes the best ones as JSON. The text is cut
 * and split into words, each word is expanded into weighted vocabulary words, and every capability
 * in the index is scored on those lists. Scoring only on words is a separate step from the
 * search's own bonuses, so it can be called with a ready-made query. Scores refer to capabilities
 * by position in the index, so scores, name words and capabilities must come from the same index.
 * Each change to the scores is followed by a new sort, because the hit limit is applied to the
 * sorted order.
 */
#include "ask/search.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "json/json.h"
#include "solver/coerce.h"

namespace ze {
namespace {

constexpr size_t kSearchCharLimit = 200;
constexpr size_t kSearchWordLimit = 12;
constexpr size_t kVariantLimit = 40;
// Bounds the cost of the edit-distance table, which grows with the product of both lengths.
constexpr size_t kEditCharLimit = 40;
constexpr size_t kSnippetChars = 160;

constexpr float kExactWeight = 1.0f;
constexpr float kTypedPrefixWeight = 0.85f;
constexpr float kPrefixWeight = 0.7f;
constexpr float kOneEditWeight = 0.65f;
constexpr float kTwoEditWeight = 0.5f;
constexpr float kNameCoverageFactor = 4.0f;
constexpr float kNameWordFactor = 3.0f;
constexpr float kKeyBonus = 10.0f;
constexpr float kNameBonus = 3.0f;

std::u32string chars_of(std::string_view text, size_t limit) {
    std::u32string out;
    for (size_t i = 0; i < text.size() && out.size() < limit;) out += next_utf8_char(text, i);
    return out;
}

// The first `limit` characters of a text, as bytes.
std::string_view first_chars(std::string_view text, size_t limit) {
    // The index moves by whole characters, so the cut never splits a multi-byte one.
    size_t i = 0;
    for (size_t n = 0; i < text.size() && n < limit; ++n) next_utf8_char(text, i);
    return text.substr(0, i);
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The views point into `w`, which must outlive them. A hyphen at either end gives an empty part:
// "a-" yields "a" and "".
std::vector<std::string_view> hyphen_parts(std::string_view w) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    while (from <= w.size()) {
        size_t dash = w.find('-', from);
        if (dash == std::string_view::npos) dash = w.size();
        parts.push_back(w.substr(from, dash - from));
        from = dash + 1;
    }
    return parts;
}

// Rounds to three decimals, so 1.23456 is written as 1.235. JSON has no number for NaN or
// infinity, so those become null.
json::Value hit_score(float score) {
    const double wide = static_cast<double>(score);
    if (!std::isfinite(wide)) return json::Value::null();
    return json::Value::from_double(std::round(wide * 1000.0) / 1000.0);
}

// Picks the first sample question that shares a content word with `words`, and falls back to the
// summary when none does.
std::string snippet(const IndexedCapability& c, const std::unordered_set<std::string>& words) {
    std::string chosen = c.summary;
    if (!words.empty()) {
        for (const std::string& q : c.questions) {
            const std::vector<std::string> own = content_words(q);
            if (std::any_of(own.begin(), own.end(), [&](const std::string& w) { return words.contains(w); })) {
                chosen = q;
                break;
            }
        }
    }
    const std::string_view cut = first_chars(chosen, kSnippetChars);
    if (cut.size() == chosen.size()) return chosen;
    return std::string(cut) + "\u2026";
}

}  // namespace

// Keeps two rows of the table: `row[j]` is the distance from the first i - 1 characters of `a` to
// the first j of `b`, and `next` is the row for i. For "cat" and "cut" the single substitution
// gives 1.
size_t bounded_edit_distance(const std::u32string& a, const std::u32string& b, size_t bound) {
    std::vector<size_t> row(b.size() + 1), next(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        next[0] = i;
        size_t row_min = next[0];
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t substitute = row[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            next[j] = std::min({row[j] + 1, next[j - 1] + 1, substitute});
            row_min = std::min(row_min, next[j]);
        }
        // The smallest value of a row never falls in later rows, so once it passes the bound the
        // final distance must too.
        if (row_min > bound) return bound + 1;
        std::swap(row, next);
    }
    return std::min(row[b.size()], bound + 1);
}

void sort_scores(std::vector<CapabilityScore>& scores, const ReadingIndex& index) {
    std::stable_sort(scores.begin(), scores.end(), [&](const CapabilityScore& x, const CapabilityScore& y) {
        const bool x_nan = std::isnan(x.score), y_nan = std::isnan(y.score);
        // NaN is ranked before any score is compared, since a plain comparison with NaN would
        // break the strict ordering the sort requires.
        if (x_nan != y_nan) return y_nan;
        if (!x_nan && x.score != y.score) return x.score > y.score;
        return index.capabilities[x.capability].key < index.capabilities[y.capability].key;
    });
}

std::vector<WordVariant> expand_word(std::span<const std::string> vocabulary, std::string_view word, bool typing) {
    std::vector<WordVariant> out;
    if (vocabulary.empty()) return out;
    const std::u32string w = chars_of(word, SIZE_MAX);
    const size_t n = w.size();
    // Words of up to six characters may differ by one edit, longer ones by two.
    const size_t bound = n < 7 ? 1 : 2;
    const std::u32string w_cut = w.substr(0, kEditCharLimit);
    for (const std::string& v : vocabulary) {
        if (v == word) {
            out.push_back({v, kExactWeight});
            continue;
        }
        // An empty or one-character word can match only exactly.
        if (n <= 1) continue;
        // A two-character prefix counts only while the word is being typed; from three characters
        // it counts in finished words too.
        if (starts_with(v, word) && (n >= 3 || typing)) {
            out.push_back({v, typing ? kTypedPrefixWeight : kPrefixWeight});
            continue;
        }
        if (n < 4) continue;
        const std::u32string v_cut = chars_of(v, kEditCharLimit);
        // The difference in length is a lower bound on the distance, so a larger gap skips the
        // table.
        const size_t gap = v_cut.size() > w_cut.size() ? v_cut.size() - w_cut.size() : w_cut.size() - v_cut.size();
        if (gap > bound) continue;
        const size_t d = bounded_edit_distance(w_cut, v_cut, bound);
        // The distance can be 0 here, when two words differ only after the edit cut; they get the
        // one-edit weight, not the exact one.
        if (d <= bound) out.push_back({v, d <= 1 ? kOneEditWeight : kTwoEditWeight});
    }
    // The vocabulary is in byte order, so a stable sort by weight leaves equal
    // weights in byte order of their words.
    std::stable_sort(out.begin(), out.end(),
                     [](const WordVariant& a, const WordVariant& b) { return a.weight > b.weight; });
    // Cutting after the sort drops the weakest variants.
    if (out.size() > kVariantLimit) out.resize(kVariantLimit);
    return out;
}

std::vector<CapabilityScore> score_capabilities(const ReadingIndex& index, const Query& query) {
    std::vector<CapabilityScore> scores;
    if (query.empty()) return scores;
    // Each variant's weight is looked up once. A word with no weight is in
    // no capability's fields, or adds nothing where it is: it is left out.
    struct Weighted {
        // Points into `query`, which outlives these lists.
        const WordVariant* variant;
        float idf;
    };
    std::vector<std::vector<Weighted>> weighted(query.size());
    for (size_t k = 0; k < query.size(); ++k)
        for (const WordVariant& v : query[k])
            if (const auto it = index.idf.find(v.word); it != index.idf.end()) weighted[k].push_back({&v, it->second});
    for (size_t i = 0; i < index.capabilities.size(); ++i) {
        const IndexedCapability& c = index.capabilities[i];
        float total = 0.0f;
        for (const std::vector<Weighted>& list : weighted) {
            // Only the strongest variant and field count for a query word, so a word found in
            // several fields is not added up. Field weight 2, variant weight 0.5 and idf 3
            // contribute 3.
            float best = 0.0f;
            for (const auto& [variant, idf] : list) {
                const WordVariant& v = *variant;
                for (const WordField& f : c.fields) {
                    if (!f.words.contains(v.word)) continue;
                    const float contribution = (f.weight * v.weight) * idf;
                    if (contribution > best) best = contribution;
                }
            }
            total += best;
        }
        if (total > 0.0f) scores.push_back({i, total});
    }
    sort_scores(scores, index);

    std::unordered_set<std::string> exact;
    for (const std::vector<WordVariant>& list : query)
        for (const WordVariant& v : list)
            if (v.weight >= 1.0f) exact.insert(v.word);
    for (CapabilityScore& s : scores) {
        const NameWords& nw = index.name_words[s.capability];
        // Written as a negation so that a NaN sum is skipped along with zero, which would
        // otherwise be a divisor.
        if (!(nw.idf_sum > 0.0f)) continue;
        float covered = 0.0f;
        for (const std::string& w : nw.words)
            if (exact.contains(w)) covered += index.idf_of(w);
        // Adds up to 4 for a fully covered name: exact words worth 2 of an idf sum of 5 add 1.6.
        s.score += (covered * kNameCoverageFactor) / nw.idf_sum;
    }
    sort_scores(scores, index);
    return scores;
}

std::string search_capabilities(const Model& model, std::string_view text, size_t limit) {
    const std::shared_ptr<const ReadingIndex> index = reading_index(model);
    const std::string_view cut = first_chars(text, kSearchCharLimit);
    bool typing = true;
    if (!cut.empty()) {
        // Steps back over UTF-8 continuation bytes to the start of the last character. Unless that
        // character is a space, the last word counts as still being typed.
        size_t last = cut.size() - 1;
        while (last > 0 && (static_cast<unsigned char>(cut[last]) & 0xC0) == 0x80) --last;
        size_t at = last;
        typing = !is_reader_space(next_utf8_char(cut, at));
    }

    std::vector<std::string> words;
    for (const QuestionToken& t : tokenize_question(cut)) {
        if (t.kind != TokenKind::Word) continue;
        // Stop words use up this limit too, as they are filtered out later.
        if (words.size() == kSearchWordLimit) break;
        words.push_back(without_apostrophes(t.lower));
    }
    Query query;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        const bool typed = typing && i + 1 == words.size();
        // A stop word still being typed is kept, since it may be the start of a longer word.
        if (is_stop_word(w) && !typed) continue;
        query.push_back(expand_word(index->vocabulary, normalize_word(w), typed));
        // A hyphenated word also adds its parts as query words of their own: "chi-square" gives
        // three lists, whose scores add up. Parts are expanded as finished words, even at the end
        // of the text.
        if (w.find('-') == std::string::npos) continue;
        for (const std::string_view part : hyphen_parts(w))
            if (part.size() >= 2) query.push_back(expand_word(index->vocabulary, normalize_word(part), false));
    }
    const std::string query_text = lower_text(trim_reader_space(cut));

    std::vector<CapabilityScore> scores = score_capabilities(*index, query);
    // Bonuses reach only capabilities that already scored on a word; they cannot bring in a new
    // one.
    for (CapabilityScore& s : scores) {
        const IndexedCapability& c = index->capabilities[s.capability];
        const NameWords& nw = index->name_words[s.capability];
        if (!nw.words.empty()) {
            float sum = 0.0f;
            for (const std::string& w : nw.words) {
                float best = 0.0f;
                for (const std::vector<WordVariant>& list : query)
                    for (const WordVariant& v : list)
                        if (v.word == w && v.weight > best) best = v.weight;
                sum += best;
            }
            // Averages the best match of each name word, inexact variants included and without
            // idf. Two name words matched at 1.0 and 0.5 add 3 x 1.5 / 2 = 2.25.
            s.score += (kNameWordFactor * sum) / static_cast<float>(nw.words.size());
        }
        if (query_text.empty()) continue;
        std::string as_key = query_text;
        // Lets "is prime" equal the key "is_prime". A text that equals the key gets that bonus
        // alone, not the one for the name as well.
        std::replace(as_key.begin(), as_key.end(), ' ', '_');
        if (as_key == lower_text(c.key))
            s.score += kKeyBonus;
        else if (reader_char_count(query_text) >= 3 && lower_text(c.name).find(query_text) != std::string::npos)
            s.score += kNameBonus;
    }
    sort_scores(scores, *index);

    // Holds the vocabulary's spellings and not the typed ones, so a mistyped word can still select
    // a matching question for the snippet.
    std::unordered_set<std::string> all_words;
    for (const std::vector<WordVariant>& list : query)
        for (const WordVariant& v : list) all_words.insert(v.word);
    json::Value hits = json::Value::array();
    for (size_t i = 0; i < scores.size() && i < limit; ++i) {
        const IndexedCapability& c = index->capabilities[scores[i].capability];
        json::Value hit = json::Value::object();
        hit.set("key", json::Value::string(c.key));
        hit.set("name", json::Value::string(c.name));
        hit.set("kind", json::Value::string(c.kind));
        hit.set("topic", json::Value::string(c.topic));
        hit.set("score", hit_score(scores[i].score));
        hit.set("snippet", json::Value::string(snippet(c, all_words)));
        hits.push_back(std::move(hit));
    }
    return json::write(hits);
}

}  // namespace ze
