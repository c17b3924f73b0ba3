// The desktop's own embedded documents, read once into typed records:
//
//   * the capability data of each carried model (display names, purposes,
//     worked questions and examples, equations, conditions, output meanings
//     and explanation templates), looked up with model_data();
//   * the catalogue of models with their topics, read with catalogue_index().
//
// Both documents are read by one set of rules (see read_model_data and
// read_catalogue): a record is a JSON object whose members are its fields, or
// an array that lists the field values in declaration order; members a record
// does not declare are skipped; a field named twice, a missing required field,
// a value of the wrong kind or text after the document fail the whole read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "json/json.h"
#include "solver/pack.h"

namespace velmora {

// One run of a capability's equation text with its style: 0 plain text,
// 1 raised (an exponent, the upper limit over a sum), 2 lowered (an index,
// the lower limit under a sum or product).
struct EqRun {
    std::string text;
    uint8_t style = 0;
};

// One input of a worked example, as a user would type it.
struct ExampleValue {
    std::string value;
    std::string unit;  // empty where no unit applies
};

// One output's description. Fields in declaration order: symbol, meaning, unit.
struct Output {
    std::string symbol;
    std::string meaning;
    std::string unit;
};

// A capability's descriptive data. Fields in declaration order (the order of
// the array form): name, kind, purpose, eq, math, conditions, cond_math,
// outputs, question, target, example. Only `name` is required.
struct CapData {
    std::string name;
    std::string kind;
    std::string purpose;
    std::vector<EqRun> eq;
    std::optional<ze::json::Value> math;  // a formula tree
    std::vector<ze::json::Value> conditions;
    // Runs parallel to `conditions` when present; none where a condition has no formula.
    std::vector<std::optional<ze::json::Value>> cond_math;
    std::vector<Output> outputs;
    std::string question;
    std::optional<std::string> target;
    std::unordered_map<std::string, ExampleValue> example;  // input symbol -> value
};

// A capability's explanation templates, with {in:..}, {out:..}, {val:..} and
// {unit:..} placeholders. Fields in declaration order: standard, then the
// one-sentence form, which the document names "short" (a C++ keyword, hence
// `short_text` here).
struct Explain {
    std::optional<std::string> standard;
    std::optional<std::string> short_text;
};

// Hashes a text however it is held, so a map keyed by std::string can be
// searched with a string_view without making a string of it first.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <class T>
using TextMap = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;

// One capability data document. Fields in declaration order: id, dist,
// display, version, caps, explain; id, display and caps are required.
struct ModelData {
    std::string id;
    std::string dist;
    std::string display;
    std::string version;
    TextMap<CapData> caps;
    TextMap<Explain> explain;

    const CapData* find_cap(std::string_view key) const;
    const Explain* find_explain(std::string_view key) const;
};

// One capability of a catalogue topic: (key, display name, kind).
struct IndexCap {
    std::string key;
    std::string display;
    std::string kind;
};

// One topic of a catalogue model. Both fields are required.
struct IndexTopic {
    std::string name;
    std::vector<IndexCap> caps;
};

// One model of the catalogue. All six fields are required.
struct IndexModel {
    std::string id;
    std::string display;
    std::string field;
    std::string summary;
    std::string version;
    std::vector<IndexTopic> topics;
};

// The outcome of reading a document: the records, or the description of the
// first error (with its line and column).
template <class T>
struct DocumentRead {
    std::optional<T> value;
    std::string error;
    bool ok() const { return value.has_value(); }
};

DocumentRead<ModelData> read_model_data(std::string_view text);
DocumentRead<std::vector<IndexModel>> read_catalogue(std::string_view text);

// One model the program carries; its position in model_table() is its index.
struct ModelEntry {
    std::string_view id;
    const ze::Model& (*model)();       // the shared, lazily built model
    std::string_view capability_data;  // the JSON text of its capability data
};

// The fixed table of carried models: one entry, "discrete_math".
std::span<const ModelEntry> model_table();
const ModelEntry* find_model_entry(std::string_view model_id);

// The capability data of a carried model, read from its document on the first
// call (callers on other threads wait for that read) and shared read-only for
// the rest of the run. nullptr when no table entry has the id. A document that
// does not read gives the empty ModelData, silently.
const ModelData* model_data(std::string_view model_id);
// Reads the document of the table entry at `model_index`; never fails.
ModelData load_capability_data(size_t model_index);
// The record of a document, or the empty ModelData when it does not read.
ModelData capability_data_from(std::string_view text);

// The catalogue, loaded on the first call and kept for the rest of the run:
// the entries of carried models only, in document order. A catalogue that
// does not read stops the program with "the bundled index is valid".
const std::vector<IndexModel>& catalogue_index();
std::vector<IndexModel> load_catalogue_index();
// The loading of one catalogue text, as load_catalogue_index does it with the
// embedded one: read, stop the program on failure, keep the carried models.
std::vector<IndexModel> catalogue_from(std::string_view text);
// The first entry with the id, or nullptr.
const IndexModel* find_index_model(const std::vector<IndexModel>& catalogue, std::string_view model_id);

}  // namespace velmora
