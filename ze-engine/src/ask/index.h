// The reading index: the question reader's read-only view of one model.
//
// Every capability (relations first, then procedures, in pack order) gets
// weighted word fields; every word a weight by how rare it is among the
// capabilities (idf = ln(N / df + 1): with 99 capabilities a word of one
// weighs 4.6051702, a word of all of them 0.6931472); the documented forms
// become templates; the input symbols and input signatures are tabled.
//
// reading_index() builds it on the first search or question for a model
// and keeps it in a small process-wide cache keyed by the model's address
// and a fingerprint of its keys and names, so a model must live as long as
// the process (every model of the program does).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ask/forms.h"
#include "ask/tokens.h"
#include "solver/pack.h"

namespace ze {

struct WordField {
    float weight = 0.0f;
    std::unordered_set<std::string> words;
};

struct IndexedCapability {
    std::string key;
    std::string name;
    std::string topic;  // "_" as spaces; "other" (procedure) or "formulas" (relation) when empty
    std::vector<WordField> fields;
    std::vector<std::string> questions;  // templates, questions, then the method
    std::string summary;
    std::string kind;  // "procedure" or "formula"
};

struct NameWords {
    std::vector<std::string> words;  // ascending, no repeats
    float idf_sum = -0.0f;
};

// (type, kind) pairs, sorted; an empty type counts as "number".
using InputSignature = std::vector<std::pair<std::string, std::string>>;

// The pack's documented forms, then the templates of the capabilities that
// no documented form or check writes, as form entries ({"q", "key", "inputs",
// "outcome": "SOLVED"}), so that they are read as documented questions too:
// "What is the RSA ciphertext of 42 with e = 7 and n = 143?" states e and n
// by name and m = 42 as the one number left. A template whose numbers do not
// state every required input, one each, is left out. The index's
// documented_forms are made from these entries in this order. A documented
// question that needs more inputs than it gives (NEEDS_INPUT) carries the
// key of the capability it opens and the inputs it names: "Find the
// Diffie-Hellman shared secret for p = 23 and g = 5." gives p and g.
std::vector<json::Value> form_entries(const Model& model);

struct ReadingIndex {
    const Model* model = nullptr;  // the model it was built from; lives as long as the process
    std::vector<IndexedCapability> capabilities;
    std::vector<std::string> vocabulary;  // ascending by bytes
    std::vector<DocumentedForm> documented_forms;
    std::vector<NameWords> name_words;  // parallel to capabilities
    std::unordered_map<std::string, float> idf;
    std::unordered_set<std::string> input_symbols;
    std::map<InputSignature, std::vector<std::string>> signatures;
    // By procedure key, the words of the capability's own texts: its
    // documented questions and their checks, its name, and the labels of its
    // inputs and outputs (symbols and meanings). See text_word_forms.
    std::unordered_map<std::string, std::unordered_set<std::string>> own_words;
    // The words that ask or frame a question ("find", "how", "many"), as the
    // documented questions of the capabilities use them.
    std::unordered_set<std::string> framing_words;
    // The normalised words that any capability's own texts use: names, keys,
    // keywords, templates and questions, the documented questions and their
    // checks, and the words of at least three characters of the input and
    // output meanings ("km" of "k1, ..., km" is a symbol, not a word). Words
    // inside double quotes are values ("HELLO"), not words of it. A sentence
    // that holds none of them says nothing of any capability.
    std::unordered_set<std::string> capability_words;
    // Word sets the reader makes from a capability's own texts, by kind and
    // key, each made on its first use and kept (see kept_word_set).
    struct KeptWordSets {
        std::mutex lock;
        std::map<std::pair<std::string, std::string>, std::shared_ptr<const std::unordered_set<std::string>>> sets;
    };
    std::shared_ptr<KeptWordSets> kept_word_sets = std::make_shared<KeptWordSets>();

    float idf_of(const std::string& word) const;
};

// The word set of `kind` ("page", "own texts", ...) for the capability
// `key`: make() on the first call for the pair, the kept set after. A set
// of a capability's own texts is the same for every question, and making
// it reads all of them; make() reads only the index's model.
std::shared_ptr<const std::unordered_set<std::string>> kept_word_set(
    const ReadingIndex& index, std::string_view kind, std::string_view key,
    const std::function<std::unordered_set<std::string>()>& make);

// kept_word_set for the procedure `p` where it is the index's model's own
// (the first of its key); make() every time for any other.
std::shared_ptr<const std::unordered_set<std::string>> kept_word_set(
    const ReadingIndex& index, std::string_view kind, const Procedure& p,
    const std::function<std::unordered_set<std::string>()>& make);

// The model's index, built on first use and shared; never fails.
std::shared_ptr<const ReadingIndex> reading_index(const Model& model);
ReadingIndex build_reading_index(const Model& model);

// The forms under which a written word is looked up in own_words: its lower
// text, without apostrophes, and normalised ("Partitions" -> partitions,
// partition). A hyphenated word also gives its pieces, each so.
std::vector<std::string> text_word_forms(std::string_view lower);

void add_word_field(std::vector<WordField>& fields, float weight, std::span<const std::string> texts);
InputSignature input_signature(const std::vector<InputSpec>& inputs, bool required_only);

// SipHash-1-3 with both keys zero over the model id, version, form count,
// relation keys and each procedure's key, name, template and input counts.
uint64_t model_fingerprint(const Model& model);
uint64_t siphash13(std::string_view bytes, uint64_t k0 = 0, uint64_t k1 = 0);

// The token range left after lead-in phrases ("please", "can you", "what
// is", ... "the") and the marks that close the question, final ".", "?",
// "!" with the ";", "," or ")" glued after them: "Please compute the gcd of
// 12 and 18?" keeps "gcd" to "18", "Is 97 prime?;" keeps "Is 97 prime". A
// phrase goes only when a token remains after it. A "!" glued to a number
// stays, a factorial: "Factorize 12!." keeps "12!"; so does an ellipsis,
// "...", which says the question goes on.
std::pair<size_t, size_t> trim_question(std::span<const QuestionToken> tokens);

// The first record whose key is `key`; nullptr when none.
template <class Record>
const Record* find_procedure(const std::vector<Record>& records, std::string_view key) {
    for (const Record& r : records)
        if (r.key == key) return &r;
    return nullptr;
}

}  // namespace ze
