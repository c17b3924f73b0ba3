// A reading of a question as one capability, and what the reader does with
// readings: order them, find the ones that compete, name alternatives, and
// write the chosen one as the reader's outcome object, solving it when it is
// complete:
//
//     {"capability":"is_prime","name":"Primality test","kind":"procedure",
//      "inputs":{"n":97},"target":null,"request":{"key":"is_prime","inputs":{"n":97},"target":null},
//      "reading":"form","outcome":"SOLVED","message":"Primality test.","answer":{...}}
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/index.h"
#include "ask/search.h"
#include "json/json.h"
#include "solver/engine.h"
#include "solver/pack.h"

namespace ze {

struct Reading {
    std::string key;
    RequestInputs inputs;
    std::vector<std::string> needs;
    std::vector<std::string> doubts;  // lower-case sentences without a final stop
    // Needs whose value the question writes but the reading could not read
    // (a doubt names them): the note does not say they are missing.
    std::vector<std::string> written;
    std::optional<std::string> target;
    uint64_t unread = 0;
    float score = 0.0f;
    float read_score = 0.0f;

    bool complete() const { return needs.empty() && doubts.empty() && unread == 0; }
};

// Larger score first, equal scores by key (bytes); NaN last. Sort with
// std::stable_sort.
bool reading_before(const Reading& a, const Reading& b);

struct CapabilityLabel {
    std::string name;
    std::string kind;  // "formula", "procedure", or empty for an unknown key
};
CapabilityLabel capability_label(const Model& model, std::string_view key);

// {"capability": key, "name": display name} per key, in order.
json::Value alternative_entries(const Model& model, std::span<const std::string> keys);
// The keys of the first `limit` hits.
std::vector<std::string> alternative_keys(std::span<const CapabilityScore> hits, size_t limit,
                                          const ReadingIndex& index);
std::vector<std::string> reading_keys(std::span<const Reading> readings);

// The normalised head words of the meaning of the output the reading asks
// for; none without a target or for a relation.
std::optional<std::vector<std::string>> answer_words(const Model& model, const Reading& reading);
// Whether `other` (complete, after `best`) is close enough to `best` to make
// the question ambiguous: within 1.2x, or within 2x when both ask for the
// same target or for outputs described by the same words.
bool is_competitor(const Reading& best, const Reading& other, const Model& model);

// Keeps only the readings whose key names a relation.
void keep_relation_readings(std::vector<Reading>& readings, const std::vector<Relation>& relations);
// Removes "answer"; the last member takes its place. Returns its value.
std::optional<json::Value> remove_answer_member(json::Value& outcome);

// "it needs: …" naming, as messages name inputs, the needs (symbols of
// `p`'s inputs) that no box holds as typed (`written`); none when there
// are none.
std::optional<std::string> needs_note(const Procedure* p, std::span<const std::string> needs,
                                      std::span<const std::string> written);

// The message of a question read in part: "This looks like <label>, but the
// question could not be read completely (<notes>). Check the inputs and
// solve it from the form."
std::string partly_read_message(std::string_view label, std::span<const std::string> notes);

// The outcome object of a reading: NEEDS_INPUT when something is missing,
// else the solver's answer.
json::Value reading_outcome(const Model& model, const Reading& reading, std::string_view stage,
                            json::Value alternatives);

}  // namespace ze
