#include "ask/index.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <mutex>

#include "solver/coerce.h"

namespace ze {

float ReadingIndex::idf_of(const std::string& word) const {
    const auto it = idf.find(word);
    return it == idf.end() ? 0.0f : it->second;
}

namespace {

// Field weights. 0.7f is the float nearest to 0.7.
constexpr float kNameWeight = 4.0f;
constexpr float kKeyWeight = 3.5f;
constexpr float kKeywordWeight = 3.0f;
constexpr float kTopicWeight = 2.0f;
constexpr float kMeaningWeight = 1.5f;
constexpr float kQuestionWeight = 1.0f;
constexpr float kMethodWeight = 0.7f;

constexpr size_t kIndexCacheLimit = 64;

std::string underscores_as_spaces(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '_', ' ');
    return out;
}

void add_field(std::vector<WordField>& fields, float weight, std::initializer_list<std::string> texts) {
    const std::vector<std::string> list(texts);
    add_word_field(fields, weight, list);
}

IndexedCapability relation_entry(const Relation& r) {
    IndexedCapability c;
    c.key = r.key;
    c.name = r.name;
    c.topic = r.family.empty() ? "formulas" : underscores_as_spaces(r.family);
    add_field(c.fields, kNameWeight, {r.name});
    add_field(c.fields, kKeyWeight, {underscores_as_spaces(r.key)});
    add_field(c.fields, kTopicWeight, {underscores_as_spaces(r.family)});
    std::vector<std::string> symbols;
    for (const RelationSymbol& s : r.symbols) symbols.push_back(s.desc + " " + underscores_as_spaces(s.kind));
    add_word_field(c.fields, kMeaningWeight, symbols);
    add_word_field(c.fields, kQuestionWeight, r.examples);
    add_word_field(c.fields, kMethodWeight, r.assumptions);
    c.questions = r.examples;
    c.questions.push_back(r.equation);
    c.summary = r.equation;
    c.kind = "formula";
    return c;
}

IndexedCapability procedure_entry(const Procedure& p) {
    IndexedCapability c;
    c.key = p.key;
    c.name = p.name;
    c.topic = p.topic.empty() ? "other" : underscores_as_spaces(p.topic);
    add_field(c.fields, kNameWeight, {p.name});
    add_field(c.fields, kKeyWeight, {underscores_as_spaces(p.key)});
    add_word_field(c.fields, kKeywordWeight, p.keywords);
    add_field(c.fields, kTopicWeight, {underscores_as_spaces(p.topic)});
    std::vector<std::string> meanings;
    for (const InputSpec& in : p.inputs) meanings.push_back(in.meaning);
    for (const OutputSpec& out : p.outputs) meanings.push_back(out.meaning);
    add_word_field(c.fields, kMeaningWeight, meanings);
    std::vector<std::string> questions = p.templates;
    questions.insert(questions.end(), p.questions.begin(), p.questions.end());
    add_word_field(c.fields, kQuestionWeight, questions);
    add_field(c.fields, kMethodWeight, {p.method});
    c.questions = std::move(questions);
    c.questions.push_back(p.method);
    c.summary = p.method;
    c.kind = "procedure";
    return c;
}

// The content words of the text outside its double quotes, each of at least
// `least` characters.
void add_text_words(std::unordered_set<std::string>& words, std::string_view text, size_t least = 1) {
    std::string outside;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            outside += ' ';
        } else if (!quoted) {
            outside += c;
        }
    }
    for (std::string& w : content_words(outside))
        if (reader_char_count(w) >= least) words.insert(std::move(w));
}

void add_capability_words(const Model& model, std::unordered_set<std::string>& words) {
    for (const Relation& r : model.relations) {
        add_text_words(words, r.name);
        add_text_words(words, underscores_as_spaces(r.key));
        for (const std::string& e : r.examples) add_text_words(words, e);
        for (const RelationSymbol& s : r.symbols) add_text_words(words, s.desc, 3);
    }
    for (const Procedure& p : model.procedures) {
        add_text_words(words, p.name);
        add_text_words(words, underscores_as_spaces(p.key));
        for (const std::string& k : p.keywords) add_text_words(words, k);
        for (const std::string& q : p.templates) add_text_words(words, q);
        for (const std::string& q : p.questions) add_text_words(words, q);
        for (const InputSpec& in : p.inputs) add_text_words(words, in.meaning, 3);
        for (const OutputSpec& out : p.outputs) add_text_words(words, out.meaning, 3);
    }
    for (const json::Value& entry : model.forms) {
        if (const json::Value* q = entry.find("q"); q != nullptr && q->is_string())
            add_text_words(words, q->as_string());
        const json::Value* checks = entry.find("checks");
        if (checks == nullptr || !checks->is_array()) continue;
        for (const json::Value& check : checks->as_array())
            if (const json::Value* q = check.find("q"); q != nullptr && q->is_string())
                add_text_words(words, q->as_string());
    }
}

// ln(N / df + 1): the quotient and the sum in 32-bit floats, the logarithm
// in 64 bits, rounded once to a float.
float idf_weight(size_t n, size_t df) {
    const float q = static_cast<float>(n) / static_cast<float>(df);
    const float s = q + 1.0f;
    return static_cast<float>(std::log(static_cast<double>(s)));
}

// ---------------------------------------------------------------------------
// SipHash-1-3

uint64_t read_le64(const unsigned char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

struct SipState {
    uint64_t v0, v1, v2, v3;
    void round() {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }
    void absorb(uint64_t m) {
        v3 ^= m;
        round();
        v0 ^= m;
    }
};

void append_u64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void append_field(std::string& out, std::string_view text) {
    out += text;
    out += '\xFF';
}

struct CacheEntry {
    const Model* model;
    uint64_t fingerprint;
    std::shared_ptr<const ReadingIndex> index;
};

std::mutex& cache_lock() {
    static std::mutex lock;
    return lock;
}

std::vector<CacheEntry>& index_cache() {
    static std::vector<CacheEntry> cache;
    return cache;
}

// The words that ask or frame a question; only those that some documented
// question uses are framing words of the model.
constexpr std::string_view kFramingCandidates[] = {
    "how",   "many",  "much",    "what",    "whats",     "which", "find",   "compute", "calculate",
    "determine", "give", "evaluate", "please", "state", "obtain", "express", "list",    "show",
    "tell",  "number", "ways",   "count",
};

void insert_text_words(std::unordered_set<std::string>& set, std::string_view text) {
    for (const QuestionToken& t : tokenize_question(text))
        if (t.kind == TokenKind::Word)
            for (std::string& w : text_word_forms(t.lower)) set.insert(std::move(w));
}

// Each procedure's own words, and the framing words the documented
// questions use.
void add_own_words(const Model& model, ReadingIndex& index) {
    std::unordered_set<std::string> documented;
    for (const Procedure& p : model.procedures) {
        std::unordered_set<std::string>& own = index.own_words[p.key];
        insert_text_words(own, p.name);
        for (const InputSpec& in : p.inputs) {
            insert_text_words(own, in.meaning);
            insert_text_words(own, in.symbol);
        }
        for (const OutputSpec& out : p.outputs) {
            insert_text_words(own, out.meaning);
            insert_text_words(own, out.symbol);
        }
    }
    for (const json::Value& entry : model.forms) {
        const json::Value* key = entry.find("key");
        std::vector<std::string> texts;
        if (const json::Value* q = entry.find("q"); q != nullptr && q->is_string()) texts.push_back(q->as_string());
        if (const json::Value* checks = entry.find("checks"); checks != nullptr && checks->is_array())
            for (const json::Value& c : checks->as_array())
                if (const json::Value* q = c.find("q"); q != nullptr && q->is_string()) texts.push_back(q->as_string());
        for (const std::string& text : texts) {
            insert_text_words(documented, text);
            if (key != nullptr && key->is_string()) insert_text_words(index.own_words[key->as_string()], text);
        }
    }
    for (const std::string_view w : kFramingCandidates)
        if (documented.contains(std::string(w))) index.framing_words.insert(std::string(w));
}


// A template of a capability that no documented form writes, as a form
// entry: "What is the RSA ciphertext of 42 with e = 7 and n = 143?" states
// e and n by name, and its one other number is the one input left, m = 42.
// A template whose numbers do not name every required input this way, one
// each, stays unread by the forms (the general pass still reads it).
std::optional<json::Value> template_entry(const Procedure& p, const std::string& text) {
    std::vector<QuestionToken> tokens = tokenize_question(text);
    read_written_numbers(tokens);
    json::Object inputs;
    std::vector<const QuestionToken*> unnamed;
    const auto has = [&](std::string_view symbol) {
        return std::any_of(inputs.begin(), inputs.end(), [&](const json::Member& m) { return m.first == symbol; });
    };
    const auto input_named = [&](std::string_view symbol) {
        return std::find_if(p.inputs.begin(), p.inputs.end(), [&](const InputSpec& in) { return in.symbol == symbol; });
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const QuestionToken& t = tokens[i];
        if (t.kind != TokenKind::Number) continue;
        if (!is_decimal_text(t.lower) || t.lower.find_first_of(".eE") != std::string::npos) return std::nullopt;
        const bool named = i >= 2 && symbol_is(tokens[i - 1], "=") && tokens[i - 2].kind == TokenKind::Word &&
                           input_named(tokens[i - 2].text) != p.inputs.end();
        if (!named) {
            unnamed.push_back(&t);
            continue;
        }
        if (has(tokens[i - 2].text)) return std::nullopt;
        inputs.emplace_back(tokens[i - 2].text, json::Value::number_text(t.lower));
    }
    std::vector<const InputSpec*> left;
    for (const InputSpec& in : p.inputs)
        if (in.required && !has(in.symbol)) left.push_back(&in);
    if (unnamed.size() != left.size() || left.size() > 1) return std::nullopt;
    if (left.size() == 1) {
        if (left.front()->kind != "number") return std::nullopt;
        inputs.emplace_back(left.front()->symbol, json::Value::number_text(unnamed.front()->lower));
    }
    if (inputs.empty()) return std::nullopt;
    // The inputs in the capability's order, as a documented form states them.
    json::Object ordered;
    for (const InputSpec& in : p.inputs)
        for (json::Member& m : inputs)
            if (m.first == in.symbol) ordered.push_back(std::move(m));
    inputs = std::move(ordered);
    json::Value entry = json::Value::object();
    entry.set("q", json::Value::string(text));
    entry.set("key", json::Value::string(p.key));
    entry.set("inputs", json::Value::object(std::move(inputs)));
    entry.set("outcome", json::Value::string("SOLVED"));
    return entry;
}


// A documented question that needs more inputs than it gives, as a form
// entry of the capability it opens: "Find the Diffie-Hellman shared secret
// for p = 23 and g = 5." (NEEDS_INPUT) opens the Diffie-Hellman form with p
// and g. The pack lists each capability's documented questions together, so
// the capability is that of the answered question before it; the question
// names each value it gives by an input of that capability ("p = 23"). One
// that writes a number otherwise stays the pack's refusal.
std::optional<json::Value> needs_input_entry(const Model& model, const json::Value& entry, const std::string& key) {
    const Procedure* p = find_procedure(model.procedures, key);
    const json::Value* q = entry.find("q");
    if (p == nullptr || q == nullptr || !q->is_string()) return std::nullopt;
    std::vector<QuestionToken> tokens = tokenize_question(q->as_string());
    read_written_numbers(tokens);
    json::Object inputs;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const QuestionToken& t = tokens[i];
        if (t.kind == TokenKind::Group) return std::nullopt;
        if (t.kind != TokenKind::Number) continue;
        if (!is_decimal_text(t.lower) || t.lower.find_first_of(".eE") != std::string::npos) return std::nullopt;
        const bool named = i >= 2 && symbol_is(tokens[i - 1], "=") && tokens[i - 2].kind == TokenKind::Word &&
                           std::any_of(p->inputs.begin(), p->inputs.end(),
                                       [&](const InputSpec& in) { return in.symbol == tokens[i - 2].text; });
        const bool again = std::any_of(inputs.begin(), inputs.end(),
                                       [&](const json::Member& m) { return named && m.first == tokens[i - 2].text; });
        if (!named || again) return std::nullopt;
        inputs.emplace_back(tokens[i - 2].text, json::Value::number_text(t.lower));
    }
    json::Value out = entry;
    out.set("key", json::Value::string(key));
    out.set("inputs", json::Value::object(std::move(inputs)));
    return out;
}

}  // namespace

std::vector<std::string> text_word_forms(std::string_view lower) {
    std::vector<std::string> out;
    const auto add = [&](std::string w) {
        if (w.empty()) return;
        std::string n = normalize_word(w);
        out.push_back(std::move(w));
        if (n != out.back()) out.push_back(std::move(n));
    };
    const std::string whole = without_apostrophes(lower);
    add(whole);
    if (whole.find('-') == std::string::npos) return out;
    size_t from = 0;
    while (from <= whole.size()) {
        size_t dash = whole.find('-', from);
        if (dash == std::string::npos) dash = whole.size();
        add(whole.substr(from, dash - from));
        from = dash + 1;
    }
    return out;
}

uint64_t siphash13(std::string_view bytes, uint64_t k0, uint64_t k1) {
    SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
               k1 ^ 0x7465646279746573ULL};
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) s.absorb(read_le64(p + i));
    uint64_t last = static_cast<uint64_t>(n & 0xFF) << 56;
    for (size_t k = 0; i + k < n; ++k) last |= static_cast<uint64_t>(p[i + k]) << (8 * k);
    s.absorb(last);
    s.v2 ^= 0xFF;
    for (int r = 0; r < 3; ++r) s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

uint64_t model_fingerprint(const Model& model) {
    std::string bytes;
    append_field(bytes, model.model);
    append_field(bytes, model.version);
    append_u64(bytes, model.forms.size());
    for (const Relation& r : model.relations) append_field(bytes, r.key);
    for (const Procedure& p : model.procedures) {
        append_field(bytes, p.key);
        append_field(bytes, p.name);
        append_u64(bytes, p.templates.size());
        append_u64(bytes, p.inputs.size());
    }
    return siphash13(bytes);
}

void add_word_field(std::vector<WordField>& fields, float weight, std::span<const std::string> texts) {
    WordField field;
    field.weight = weight;
    for (const std::string& text : texts)
        for (std::string& w : content_words(text)) field.words.insert(std::move(w));
    fields.push_back(std::move(field));
}

InputSignature input_signature(const std::vector<InputSpec>& inputs, bool required_only) {
    InputSignature out;
    for (const InputSpec& in : inputs) {
        if (required_only && !in.required) continue;
        out.emplace_back(in.type.empty() ? "number" : in.type, in.kind);
    }
    std::stable_sort(out.begin(), out.end());
    return out;
}

std::vector<json::Value> form_entries(const Model& model) {
    std::unordered_set<std::string> written;
    for (const json::Value& entry : model.forms) {
        if (const json::Value* q = entry.find("q"); q != nullptr && q->is_string()) written.insert(q->as_string());
        if (const json::Value* checks = entry.find("checks"); checks != nullptr && checks->is_array())
            for (const json::Value& c : checks->as_array())
                if (const json::Value* q = c.find("q"); q != nullptr && q->is_string()) written.insert(q->as_string());
    }
    std::vector<json::Value> out = model.forms;
    std::string key;
    for (json::Value& entry : out) {
        const json::Value* k = entry.find("key");
        const json::Value* outcome = entry.find("outcome");
        if (k != nullptr && k->is_string()) key = k->as_string();
        if (k != nullptr || key.empty() || outcome == nullptr || !outcome->is_string() ||
            outcome->as_string() != "NEEDS_INPUT")
            continue;
        if (std::optional<json::Value> opened = needs_input_entry(model, entry, key)) entry = std::move(*opened);
    }
    for (const Procedure& p : model.procedures)
        for (const std::string& text : p.templates)
            if (!written.contains(text))
                if (std::optional<json::Value> entry = template_entry(p, text)) out.push_back(std::move(*entry));
    return out;
}

ReadingIndex build_reading_index(const Model& model) {
    ReadingIndex index;
    index.model = &model;
    for (const Relation& r : model.relations) index.capabilities.push_back(relation_entry(r));
    for (const Procedure& p : model.procedures) index.capabilities.push_back(procedure_entry(p));

    std::unordered_map<std::string, size_t> df;
    for (const IndexedCapability& c : index.capabilities) {
        std::unordered_set<std::string> all;
        for (const WordField& f : c.fields) all.insert(f.words.begin(), f.words.end());
        for (const std::string& w : all) ++df[w];
    }
    const size_t n = index.capabilities.empty() ? 1 : index.capabilities.size();
    for (const auto& [word, count] : df) {
        index.idf.emplace(word, idf_weight(n, count));
        index.vocabulary.push_back(word);
    }
    std::sort(index.vocabulary.begin(), index.vocabulary.end());

    for (const json::Value& entry : form_entries(model))
        if (std::optional<DocumentedForm> form = index_documented_forms(model, entry))
            index.documented_forms.push_back(std::move(*form));

    for (const Relation& r : model.relations)
        for (const RelationSymbol& s : r.symbols) index.input_symbols.insert(lower_text(s.name));
    for (const Procedure& p : model.procedures)
        for (const InputSpec& in : p.inputs) index.input_symbols.insert(lower_text(in.symbol));

    for (const IndexedCapability& c : index.capabilities) {
        NameWords nw;
        nw.words = content_words(c.name);
        std::sort(nw.words.begin(), nw.words.end());
        nw.words.erase(std::unique(nw.words.begin(), nw.words.end()), nw.words.end());
        for (const std::string& w : nw.words) nw.idf_sum += index.idf_of(w);
        index.name_words.push_back(std::move(nw));
    }

    add_own_words(model, index);
    add_capability_words(model, index.capability_words);

    for (const Procedure& p : model.procedures) {
        index.signatures[input_signature(p.inputs, true)].push_back(p.key);
        InputSignature all = input_signature(p.inputs, false);
        all.emplace_back("*", "all");
        index.signatures[all].push_back(p.key);
    }
    return index;
}

std::shared_ptr<const ReadingIndex> reading_index(const Model& model) {
    const uint64_t fingerprint = model_fingerprint(model);
    {
        std::lock_guard guard(cache_lock());
        for (const CacheEntry& e : index_cache())
            if (e.model == &model && e.fingerprint == fingerprint) return e.index;
    }
    // Built outside the lock: two threads that miss together both build, and
    // later look-ups find the older entry.
    auto index = std::make_shared<const ReadingIndex>(build_reading_index(model));
    std::lock_guard guard(cache_lock());
    std::vector<CacheEntry>& cache = index_cache();
    if (cache.size() >= kIndexCacheLimit) cache.erase(cache.begin());
    cache.push_back({&model, fingerprint, index});
    return index;
}

std::shared_ptr<const std::unordered_set<std::string>> kept_word_set(
    const ReadingIndex& index, std::string_view kind, std::string_view key,
    const std::function<std::unordered_set<std::string>()>& make) {
    ReadingIndex::KeptWordSets& kept = *index.kept_word_sets;
    std::pair<std::string, std::string> name{std::string(kind), std::string(key)};
    {
        const std::lock_guard<std::mutex> guard(kept.lock);
        if (const auto it = kept.sets.find(name); it != kept.sets.end()) return it->second;
    }
    // Made outside the lock: two threads that miss together make the same
    // set, and the first one kept is used.
    auto words = std::make_shared<const std::unordered_set<std::string>>(make());
    const std::lock_guard<std::mutex> guard(kept.lock);
    return kept.sets.emplace(std::move(name), std::move(words)).first->second;
}

std::shared_ptr<const std::unordered_set<std::string>> kept_word_set(
    const ReadingIndex& index, std::string_view kind, const Procedure& p,
    const std::function<std::unordered_set<std::string>()>& make) {
    if (index.model == nullptr || index.model->find_procedure(p.key) != &p)
        return std::make_shared<const std::unordered_set<std::string>>(make());
    return kept_word_set(index, kind, p.key, make);
}

std::pair<size_t, size_t> trim_question(std::span<const QuestionToken> tokens) {
    static constexpr std::string_view lead_phrases[][2] = {
        {"please", ""}, {"can", "you"},  {"could", "you"}, {"what", "is"}, {"what", "are"}, {"what's", ""},
        {"whats", ""},  {"find", ""},    {"compute", ""},  {"calculate", ""}, {"determine", ""},
        {"evaluate", ""}, {"give", ""},  {"get", ""},      {"obtain", ""}, {"tell", "me"},  {"work", "out"},
        {"me", ""},     {"the", ""},
    };
    const size_t n = tokens.size();
    size_t start = 0;
    bool removed = true;
    while (removed) {
        removed = false;
        for (const auto& phrase : lead_phrases) {
            const size_t k = phrase[1].empty() ? 1 : 2;
            if (n - start <= k) continue;
            bool match = true;
            for (size_t i = 0; i < k && match; ++i)
                match = tokens[start + i].kind == TokenKind::Word && tokens[start + i].lower == phrase[i];
            if (match) {
                start += k;
                removed = true;
                break;
            }
        }
    }
    // The marks that close the question go: the final ".", "?" and "!", and
    // the marks glued after them that join the next sentence or close a
    // bracket opened before the question ("5-6?; find ...", "p & ~p.; how
    // ...", "5-6?, ", "5-6?) ..."), as a sentence ends there. A bracket the
    // question opens is its own: "gcd(4!, 6!)" keeps its ")".
    const auto final_mark = [](const QuestionToken& t) {
        return t.kind == TokenKind::Symbol && in_list(t.text, {".", "?", "!"});
    };
    const auto closes_outside = [&](size_t k) {
        if (!symbol_is(tokens[k], ")") && !symbol_is(tokens[k], "]")) return false;
        size_t depth = 0;
        for (size_t i = 0; i < k; ++i) {
            if (symbol_is(tokens[i], "(") || symbol_is(tokens[i], "[")) ++depth;
            if ((symbol_is(tokens[i], ")") || symbol_is(tokens[i], "]")) && depth > 0) --depth;
        }
        return depth == 0;
    };
    // A "!" ends the sentence only after a word. After a number, a name, a
    // closing bracket or a group it is the mathematics, glued or not:
    // "Factorize 12!." asks about 12! and keeps it, as "B_10!", "x1!",
    // "C(5, 2)!" and "(5/13)!?" keep theirs, so that the question is never
    // read as if it were not there.
    const auto factorial = [&](const auto& self, size_t k) -> bool {
        if (!symbol_is(tokens[k], "!") || k <= start) return false;
        const QuestionToken& before = tokens[k - 1];
        if (symbol_is(before, "!")) return !tokens[k].after_space && self(self, k - 1);
        // A name (one letter, or letters run into digits: a vertex "E", a
        // variable "q", "x1") is a value's place, no word.
        // Its last part after a "-" counts: "D-E" ends in the vertex E.
        const std::string_view last =
            std::string_view(before.text).substr(std::min(before.text.rfind('-') + 1, before.text.size()));
        const bool name = before.kind == TokenKind::Word && !last.empty() &&
                          (reader_char_count(last) == 1 || std::isdigit(static_cast<unsigned char>(last.back())));
        return before.kind == TokenKind::Number || before.kind == TokenKind::Group || before.unread || name ||
               ((symbol_is(before, ")") || symbol_is(before, "]")) && !closes_outside(k - 1)) ||
               symbol_is(before, "}");
    };
    // Three stops or more, glued or each after one space, are an ellipsis,
    // which says the sentence goes on ("with edges A-B, B-C, ...?", "D-A,
    // . . .?"): no final mark, it stays.
    const auto stop_on = [&](size_t k) {
        return tokens[k].text == "." && (tokens[k].kind == TokenKind::Symbol || tokens[k].unread) &&
               (!tokens[k].after_space || tokens[k].gap == " ");
    };
    const auto ellipsis = [&](size_t k) {
        return k >= start + 2 && stop_on(k) && stop_on(k - 1) && tokens[k - 2].text == "." &&
               tokens[k].after_space == tokens[k - 1].after_space;
    };
    // A stop glued to a name (one letter, or letters run into digits) and
    // followed by the question's own final mark is the name's: "... C.-A.,
    // C.-D.?" keeps the stop of "D.", as a list that writes its names with
    // stops writes it.
    const auto name_stop = [&](size_t k) {
        if (!symbol_is(tokens[k], ".") || tokens[k].after_space || k <= start || k + 1 >= n ||
            tokens[k + 1].after_space || !final_mark(tokens[k + 1]))
            return false;
        const QuestionToken& before = tokens[k - 1];
        return before.kind == TokenKind::Word && !before.unread &&
               (reader_char_count(before.text) == 1 || std::isdigit(static_cast<unsigned char>(before.text.back())));
    };
    size_t end = n;
    for (;;) {
        while (end > start && final_mark(tokens[end - 1]) && !factorial(factorial, end - 1) && !ellipsis(end - 1) &&
               !name_stop(end - 1))
            --end;
        size_t glued = end;
        while (glued > start && !tokens[glued - 1].after_space &&
               (symbol_is(tokens[glued - 1], ";") || symbol_is(tokens[glued - 1], ",") || closes_outside(glued - 1)))
            --glued;
        if (glued == end || glued == start || !final_mark(tokens[glued - 1]) || factorial(factorial, glued - 1)) break;
        end = glued;
    }
    return {start, end};
}

}  // namespace ze
