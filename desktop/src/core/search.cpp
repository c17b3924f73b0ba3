/*
 * Turns the engine's JSON, from capability searches and from questions typed in words, into the
 * plain records the panels show. A question goes from ask_question through the reader to
 * question_answer_from, which builds a reading when the answer names a capability and a notice
 * with suggestions when it does not. Both kinds, like plain searches, take names and topics from
 * the catalogue through make_search_result. The last search is kept under a lock, so that searches
 * may come from several threads.
 */
#include "core/search.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <tuple>

#include "ask/ask.h"
#include "ask/search.h"
#include "ask/tokens.h"
#include "core/app_info.h"
#include "core/search_order.h"
#include "core/data.h"
#include "core/form.h"
#include "framework/lib.h"

namespace velmora {
namespace {

constexpr std::string_view kEmptyQuestion = "Type a question, e.g. one of the worked examples.";
constexpr std::string_view kNoModelReads =
    "No model reads this question. Try other words, use a worked example's wording, or search on the left.";

// Holds a single search. Query and limit together are its key, since the same words may give a
// longer list under a larger limit.
struct SearchCache {
    std::mutex lock;
    std::optional<std::tuple<std::string, size_t, std::vector<SearchResult>>> entry;
};

SearchCache& search_cache() {
    static SearchCache cache;
    return cache;
}

std::string text_member(const ze::json::Value& v, std::string_view name) {
    const ze::json::Value* m = v.find(name);
    return m != nullptr && m->is_string() ? m->as_string() : std::string();
}

// Leading white space only: a last word without white space after it is
// searched as a prefix.
std::string_view strip_leading_space(std::string_view text) {
    // The trim works on both ends, so only its start is used: the distance between the two data
    // pointers is the length of the leading space, which holds because the trimmed view points
    // into text. "  gcd " becomes "gcd ".
    const std::string_view both = ze::trim_reader_space(text);
    return text.substr(static_cast<size_t>(both.data() - text.data()));
}

// A read list of edges as the form's edges box takes it: "A-B, B-C", "A->B"
// where the input is a directed graph's, "A-B 4" with a weight, and the
// blank form "A-1 B-2" when a name holds a dash. None when some entry is no
// pair or triple of names and a weight.
std::optional<std::string> edge_list_text(const ze::json::Value& edges, bool directed) {
    const auto name_of = [](const ze::json::Value& e) -> std::optional<std::string> {
        if (e.is_string()) return e.as_string();
        if (e.is_number()) return e.number_text();
        return std::nullopt;
    };
    // The first pass only checks the entries and settles the joint, because one joint serves the
    // whole list: a dash in the last edge's name changes how the first edge is written. It also
    // lets the second pass dereference name_of without a test.
    bool blank = false;
    for (const ze::json::Value& edge : edges.as_array()) {
        if (!edge.is_array() || edge.size() < 2 || edge.size() > 3) return std::nullopt;
        if (edge.size() == 3 && !edge.as_array()[2].is_number()) return std::nullopt;
        for (size_t i = 0; i < 2; ++i) {
            const std::optional<std::string> n = name_of(edge.as_array()[i]);
            // A name with white space, a comma or a semicolon could not be told from the text's
            // own separators, so the whole list is refused and question_input writes it as JSON
            // instead.
            if (!n || n->empty() || n->find_first_of(" \t\r\n,;") != std::string::npos) return std::nullopt;
            if (n->find_first_of("->") != std::string::npos || n->find("\u2013") != std::string::npos) blank = true;
        }
    }
    // The edges [["A","B",4],["B","C"]] give "A-B 4, B-C", or "A->B 4, B->C" when directed.
    const std::string_view joint = blank ? " " : directed ? "->" : "-";
    std::string text;
    for (const ze::json::Value& edge : edges.as_array()) {
        if (!text.empty()) text += ", ";
        text += *name_of(edge.as_array()[0]);
        text += joint;
        text += *name_of(edge.as_array()[1]);
        if (edge.size() == 3) text += " " + edge.as_array()[2].number_text();
    }
    return text;
}

// `directed`: the reading says the graph is directed (its "directed" input).
// `needed`: the reading still needs the input, so a text it holds is the
// question's own that the field refuses ("4\u200315"), which the box of a
// field without a unit shows whole.
QuestionInput question_input(const std::string& name, const ze::json::Value& v, const ze::InputSpec* spec,
                             bool directed, bool needed) {
    QuestionInput in{name, {}, {}};
    if (spec != nullptr && spec->type == "edges" && v.is_array()) {
        if (std::optional<std::string> text =
                edge_list_text(v, directed || spec->meaning.find("->") != std::string::npos)) {
            in.value = std::move(*text);
            return in;
        }
    }
    switch (v.kind()) {
    case ze::json::Kind::Null: break;
    case ze::json::Kind::Bool: in.value = v.as_bool() ? "true" : "false"; break;
    case ze::json::Kind::Number: in.value = v.number_text(); break;
    // A text such as "12 kg" is split into value and unit. Edges and vectors must stay whole, as
    // "1 2, 2 3" would otherwise become the value "1" with the unit "2, 2 3".
    case ze::json::Kind::String:
        // A list or an edge list as the question writes it ("1 2, 2 3"),
        // which the reader left to the form: its field takes it whole.
        if (spec != nullptr && (spec->type == "edges" || spec->type == "vector" ||
                                (needed && kind_unit(dm::get_model(), spec->kind) == "1")))
            in.value = v.as_string();
        else
            std::tie(in.value, in.unit) = split_value_unit(v.as_string());
        break;
    case ze::json::Kind::Array: {
        // A list of plain values is joined with commas, its strings without quotes; one nested
        // array or object is enough to write the whole value as JSON, which keeps the brackets.
        const bool flat = std::all_of(v.as_array().begin(), v.as_array().end(), [](const ze::json::Value& e) {
            return !e.is_array() && !e.is_object();
        });
        if (!flat) {
            in.value = ze::json::write(v);
            break;
        }
        for (size_t i = 0; i < v.size(); ++i) {
            const ze::json::Value& e = v.as_array()[i];
            if (i > 0) in.value += ", ";
            in.value += e.is_string() ? e.as_string() : ze::json::write(e);
        }
        break;
    }
    case ze::json::Kind::Object: in.value = ze::json::write(v); break;
    }
    return in;
}

// The search score of a capability for the question, 0 when it is not
// among the first hits.
float reading_score(std::string_view question, std::string_view key) {
    // Runs a search of its own, past the cache. A result of 0 stands alike for a failed parse, a
    // key outside the hits and a hit without a numeric score.
    const ze::json::Result hits = ze::json::parse(ze::search_capabilities(dm::get_model(), question, kReadingScoreLimit));
    if (!hits.ok() || !hits.value.is_array()) return 0.0f;
    for (const ze::json::Value& hit : hits.value.as_array()) {
        const ze::json::Value* k = hit.find("key");
        if (k == nullptr || !k->is_string() || k->as_string() != key) continue;
        const ze::json::Value* s = hit.find("score");
        return s != nullptr && s->is_number() ? static_cast<float>(s->as_double()) : 0.0f;
    }
    return 0.0f;
}

QuestionNotice notice_from(const ze::json::Value& v, std::string_view question) {
    QuestionNotice notice;
    if (const ze::json::Value* alts = v.find("alternatives"); alts != nullptr && alts->is_array())
        for (const ze::json::Value& alt : alts->as_array()) {
            const ze::json::Value* key = alt.find("capability");
            if (key == nullptr || !key->is_string()) continue;
            notice.suggestions.push_back(
                make_search_result(model_id, key->as_string(), text_member(alt, "name"), "", 0.0f));
        }
    // The reader's own sentence says why it refuses the question ("The
    // question is longer than 2000 characters."); the fixed one only stands
    // in where it gives none.
    const std::string message = text_member(v, "message");
    notice.message = !message.empty() ? message : std::string(kNoModelReads);
    // One usable alternative is enough to skip this search. When it does run, it goes through
    // search_model and so replaces the cached entry.
    if (notice.suggestions.empty()) notice.suggestions = search_model(question, kSuggestionLimit);
    if (notice.suggestions.size() > kSuggestionLimit) notice.suggestions.resize(kSuggestionLimit);
    return notice;
}

QuestionReading reading_from(const ze::json::Value& r, std::string_view question) {
    // The capability must be present and a string, as find() is dereferenced without a test;
    // question_answer_from checks this before it calls.
    const std::string key = r.find("capability")->as_string();
    QuestionReading reading;
    const ze::json::Value* request = r.find("request");
    const ze::json::Value* inputs = request != nullptr ? request->find("inputs") : nullptr;
    if (inputs == nullptr || !inputs->is_object()) inputs = r.find("inputs");
    const ze::json::Value* needs = r.find("needs");
    const auto needed = [&](const std::string& name) {
        return needs != nullptr && needs->is_array() &&
               std::any_of(needs->as_array().begin(), needs->as_array().end(),
                           [&](const ze::json::Value& n) { return n.is_string() && n.as_string() == name; });
    };
    if (inputs != nullptr && inputs->is_object()) {
        // The direction is an input of its own but changes how edge inputs are written, so it is
        // looked up before the loop, whatever its place among the members.
        const ze::json::Value* directed = inputs->find("directed");
        const bool is_directed = directed != nullptr && directed->is_bool() && directed->as_bool();
        for (const auto& [name, value] : inputs->as_object()) {
            const ze::InputSpec* spec = nullptr;
            // Without a procedure for the key, or without a matching symbol, spec stays null and
            // question_input goes by the JSON type alone.
            if (const ze::Procedure* procedure = dm::get_model().find_procedure(key))
                for (const ze::InputSpec& in : procedure->inputs)
                    if (in.symbol == name) spec = &in;
            reading.inputs.push_back(question_input(name, value, spec, is_directed, needed(name)));
        }
    }
    if (const ze::json::Value* t = request != nullptr ? request->find("target") : nullptr; t != nullptr && t->is_string())
        reading.target = t->as_string();
    if (const ze::json::Value* alts = r.find("alternatives"); alts != nullptr && alts->is_array())
        for (const ze::json::Value& alt : alts->as_array()) {
            const ze::json::Value* k = alt.find("capability");
            // Repeats of the head or of an earlier alternative are skipped before the push, so
            // they do not use up one of the six places.
            if (k == nullptr || !k->is_string() || reading.alternatives.size() == kSuggestionLimit) continue;
            SearchResult result = make_search_result(model_id, k->as_string(), text_member(alt, "name"), "", 0.0f);
            const auto same = [&](const SearchResult& s) { return s.model_id == result.model_id && s.key == result.key; };
            if ((result.model_id == model_id && result.key == key) ||
                std::any_of(reading.alternatives.begin(), reading.alternatives.end(), same))
                continue;
            reading.alternatives.push_back(std::move(result));
        }
    reading.outcome = text_member(r, "outcome");
    const ze::json::Value* answer = r.find("answer");
    reading.has_answer = answer != nullptr && !answer->is_null() && reading.outcome != "AMBIGUOUS";
    reading.head = make_search_result(model_id, key, text_member(r, "name"), "", reading_score(question, key));
    reading.message = text_member(r, "message");
    if (needs != nullptr && needs->is_array())
        for (const ze::json::Value& n : needs->as_array())
            if (n.is_string()) reading.needs.push_back(n.as_string());
    return reading;
}

}  // namespace

// Scans an optional sign, a run of digits and dots, and an exponent, then splits only if the run
// held a digit, white space follows it and a unit comes after that. "-3.2e4 m" gives "-3.2e4" and
// "m"; "12" comes back whole with an empty unit.
std::pair<std::string, std::string> split_value_unit(std::string_view text) {
    const std::string_view s = ze::trim_reader_space(text);
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t run_start = i;
    bool digit = false;
    for (; i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.'); ++i)
        if (s[i] != '.') digit = true;
    // The exponent is taken only when digits follow, so i moves past all of it or stays put. In
    // "1e x" the scan stops at the e, and since that is not white space the text stays whole.
    if (i > run_start && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
            i = j;
        }
    }
    const std::string_view rest = s.substr(i);
    size_t first = 0;
    const bool space_after = !rest.empty() && ze::is_reader_space(ze::next_utf8_char(rest, first));
    const std::string_view unit = ze::trim_reader_space(rest);
    if (digit && space_after && !unit.empty()) return {std::string(s.substr(0, i)), std::string(unit)};
    return {std::string(s), std::string()};
}

// Fills the record from the arguments, then lets the catalogue override name and topic. For an
// unlisted key the given texts remain, with the key standing in for an empty name; an unlisted
// model also shows its id as its display name.
SearchResult make_search_result(std::string_view model, std::string_view key, std::string_view name,
                                std::string_view topic, float score) {
    SearchResult r;
    r.key = std::string(key);
    r.name = name.empty() ? std::string(key) : std::string(name);
    r.topic = std::string(topic);
    r.model_display = std::string(model);
    r.model_id = std::string(model);
    r.score = score;
    const IndexModel* entry = find_index_model(catalogue_index(), model);
    if (entry == nullptr) return r;
    r.model_display = entry->display;
    for (const IndexTopic& t : entry->topics)
        for (const IndexCap& cap : t.caps)
            if (cap.key == key) {
                r.name = cap.display;
                r.topic = t.name;
                return r;
            }
    return r;
}

std::vector<SearchResult> search_model(std::string_view text, size_t limit) {
    const std::string query(strip_leading_space(text));
    // Blank text returns before the cache is touched, so the last real search stays cached.
    if (ze::trim_reader_space(query).empty()) return {};
    SearchCache& cache = search_cache();
    {
        // The lock covers the lookup and the copy, not the search below. Two threads with the same
        // new query may both search; the later one to finish replaces the entry, and each returns
        // its own results.
        std::lock_guard guard(cache.lock);
        if (cache.entry && std::get<0>(*cache.entry) == query && std::get<1>(*cache.entry) == limit)
            return std::get<2>(*cache.entry);
    }
    const ze::json::Result hits = ze::json::parse(ze::search_capabilities(dm::get_model(), query, limit));
    std::vector<SearchResult> results;
    if (hits.ok() && hits.value.is_array())
        for (const ze::json::Value& hit : hits.value.as_array()) {
            const ze::json::Value* key = hit.find("key");
            if (key == nullptr || !key->is_string()) continue;
            const ze::json::Value* s = hit.find("score");
            // A missing, non-numeric or non-finite score becomes 0, which keeps NaN out of the
            // sort, where it would tie with every score.
            float score = 0.0f;
            if (s != nullptr && s->is_number() && std::isfinite(s->as_double()))
                score = static_cast<float>(s->as_double());
            results.push_back(
                make_search_result(model_id, key->as_string(), text_member(hit, "name"), text_member(hit, "topic"), score));
        }
    // Sorting comes before the cut, so what exceeds the limit is the lowest ranked, and the cached
    // list is already in its final order.
    sort_search_results(results);
    if (results.size() > limit) results.resize(limit);
    std::lock_guard guard(cache.lock);
    cache.entry.emplace(query, limit, results);
    return results;
}

QuestionAnswer question_answer_from(const ze::json::Value& answer, std::string_view question) {
    const ze::json::Value* capability = answer.find("capability");
    if (capability != nullptr && capability->is_string()) return reading_from(answer, question);
    return notice_from(answer, question);
}

QuestionAnswer ask_question(std::string_view question) {
    const std::string_view trimmed = ze::trim_reader_space(question);
    if (trimmed.empty()) return QuestionNotice{std::string(kEmptyQuestion), {}};
    return question_answer_from(ze::ask(dm::get_model(), trimmed), trimmed);
}

void warm_up_engine() {
    dm::get_model();
    // The hits are dropped; the call matters for the index it builds. It goes straight to the
    // engine and leaves the search cache alone.
    ze::search_capabilities(dm::get_model(), "energy", 1);
}

}  // namespace velmora
