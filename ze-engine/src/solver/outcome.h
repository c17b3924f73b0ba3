// The engine's answer to one request and the builders that make every
// answer of the procedure path.
//
// Its JSON form has, in this order, "outcome", "message", "value" (null when
// there is none or it is not finite) and "unit", then each of "solved_for",
// "si", "values", "target", "phrase", "assumptions", "name" and "equation"
// only when it is not empty.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "solver/coerce.h"
#include "json/json.h"
#include "runtime/py.h"
#include "solver/pack.h"

namespace ze {

struct Outcome;

struct OutputRow {
    std::string symbol;
    json::Value value;  // exactly as the procedure produced it
    std::string unit;
    // When not None: the row's value is this runtime list of machine
    // integers (see RuntimeListScope) and `value` is null. It is written,
    // read and shown exactly as its JSON list would be.
    PyValue list = PyValue();

    bool holds_list() const { return !list.is_none(); }
};

// The JSON text of a row's list of machine integers, appended to `out`
// with `separator` between the items: "[1,2]" with ",", "[1, 2]" with ", ".
void append_int_list_text(std::string& out, const PyValue& list, std::string_view separator);
// The JSON value of a row, also of one that holds a list.
json::Value row_json_value(const OutputRow& row);
// Turns every row that holds a list into the row of its JSON value, for a
// reader that needs the values as JSON (the figures), keeping at most the
// first `most` entries of each such list.
void settle_runtime_lists(Outcome& o, size_t most = std::numeric_limits<size_t>::max());

// One input as the solver read it (kept in memory, never written as JSON).
struct GivenInput {
    std::string symbol;
    std::string unit;
    double value = 0.0;  // base units; NaN for a text input
    std::string text;
};

struct Outcome {
    std::string outcome;
    std::string message;
    std::optional<double> value;
    std::optional<std::string> unit;
    std::optional<std::string> solved_for;
    std::vector<std::pair<std::string, double>> si;
    std::vector<OutputRow> values;
    std::optional<std::string> target;
    std::string phrase;
    std::vector<std::string> assumptions;
    std::string name;
    std::string equation;
    std::vector<GivenInput> given;
};

json::Value outcome_to_json(const Outcome& o);
// The same document with the rows' values moved into it rather than copied;
// give_back_values moves them back into the outcome's rows afterwards, so a
// caller that only reads the document need not copy a list of millions.
json::Value take_outcome_json(Outcome& o);
void give_back_values(Outcome& o, json::Value& document);
// The same document as text, written straight from the outcome: its output
// rows are not copied into a document first (a list may hold millions).
std::string outcome_json_text(const Outcome& o);

// Whether the outcome's text (outcome_json_text) reads back as the outcome
// itself: every text in it is well-formed UTF-8 and every row value reads
// back as is (json::reads_back_as_is). A reader may then take the outcome
// as it stands instead of writing and parsing its text.
bool outcome_reads_back_as_is(const Outcome& o);

// Empty outcome with a code and a message.
Outcome fail_outcome(std::string_view code, std::string message);
// "{name}: {message}." from a procedure's own refusal.
Outcome invalid_input_outcome(const Procedure& p, std::vector<std::pair<std::string, double>> si,
                              std::string_view message);
// A kind or quantity name for a sentence: "angular_velocity" -> "angular velocity".
std::string blanks_for_underscores(std::string text);

Outcome cannot_read_outcome(std::string_view name, const InputValue& value, const Kind& kind);
Outcome internal_error_outcome();

// The unit text of a kind: empty for "number" and for kinds the model lacks.
std::string unit_of_kind(const Model& model, std::string_view kind);
std::vector<OutputRow> output_rows(const Model& model, const Procedure& p,
                                   std::vector<std::pair<std::string, json::Value>> rows,
                                   std::vector<std::pair<std::size_t, PyValue>> lists = {});
// The same written into `out`, replacing what it held but keeping its room;
// the symbols, values and lists are moved out of `rows` and `lists`, which
// keep their room.
void output_rows_into(std::vector<OutputRow>& out, const Model& model, const Procedure& p,
                      std::vector<std::pair<std::string, json::Value>>& rows,
                      std::vector<std::pair<std::size_t, PyValue>>& lists);

// A result passes its check when the residual is at most this (NaN fails).
inline constexpr double kResidualThreshold = 1e-9;

Outcome finish_solved(const Procedure& p, std::vector<OutputRow> rows, double residual,
                      const std::vector<std::pair<std::string, double>>& si,
                      const std::vector<std::string>& number_names, const std::map<std::string, double>& numbers,
                      const std::map<std::string, std::string>& texts, const Model& model);
// The same written into `o`, every member of it: an earlier outcome passed
// as `o` lends its texts' storage (a solve then copies the procedure's name,
// method and assumptions without allocating them again).
void finish_solved_into(Outcome& o, const Procedure& p, std::vector<OutputRow> rows, double residual,
                        const std::vector<std::pair<std::string, double>>& si,
                        const std::vector<std::string>& number_names, const std::map<std::string, double>& numbers,
                        const std::map<std::string, std::string>& texts, const Model& model);
// The same for rows already in `o.values` (output_rows_into): they stay
// when the residual passes and are dropped when it does not.
void finish_solved_values(Outcome& o, const Procedure& p, double residual,
                          const std::vector<std::pair<std::string, double>>& si,
                          const std::vector<std::string>& number_names, const std::map<std::string, double>& numbers,
                          const std::map<std::string, std::string>& texts, const Model& model);

// The identity of a compute request: ["key", inputs, target] as compact JSON,
// so a figures request ("budget", "ms" added) matches its compute request.
std::string request_key(const json::Value& request);

// This thread's last solved request. Its key is worked out from the
// request's text only when a figures request asks for it: most solves are
// never drawn, and writing the key cost as much as a small solve.
struct LastSolved {
    Outcome outcome;
    std::string request_text;  // the compute request, a JSON object, as it came
    uint64_t steps = 0;

    LastSolved(Outcome&& solved, std::string&& text, uint64_t solve_steps)
        : outcome(std::move(solved)), request_text(std::move(text)), steps(solve_steps) {}

    // Names the request the outcome in place was solved for: its text (the
    // storage of the text before is reused) and its steps.
    void keep(std::string_view text, uint64_t solve_steps) {
        request_text.assign(text);
        steps = solve_steps;
        key_.reset();
    }

    // request_key of the request.
    const std::string& key() const;
    // Whether `request` (its text and what it reads as) is the same request.
    bool is_request(std::string_view text, const json::Value& request) const;

private:
    mutable std::optional<std::string> key_;
};
std::optional<LastSolved>& last_solved_slot();

}  // namespace ze
