// Reading a solved request's outcome text back into what the answer view
// shows: the code and message, one row per output, the headline, the
// assumptions and the filled explanation template.
#pragma once

#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/data.h"
#include "core/form.h"
#include "json/json.h"
#include "solver/outcome.h"

namespace velmora {

struct ResultRow {
    std::string symbol;
    std::string meaning;     // from the form or the capability data; may be empty
    std::string value_text;  // as shown
    std::string raw_text;    // the value's own text, for copying
    std::string unit;        // empty when the unit is "1"
};

struct ComputeResult {
    std::string code;
    std::string message;
    std::vector<ResultRow> rows;           // empty unless solved
    std::string headline;                  // empty unless solved
    std::vector<std::string> assumptions;  // empty unless solved
    std::optional<std::string> explanation;
    double elapsed_ms = 0.0;
    bool solved = false;
    std::string request_text;
};

// The typed value of a trimmed input text, for the explanation context:
//   "TRUE" (boolean field) -> true      "+007" -> 7        "-0" -> -0
//   "1e3" -> 1000.0                     "1e400", "yes", "0x1" -> the string itself
ze::json::Value typed_input_value(std::string_view trimmed, std::string_view input_type);

// The typed input map of a form: each sent field's symbol -> {"value", "unit"}.
// Skips the fields a request leaves out: the chosen target's field and fields
// whose value is blank. The unit is the trimmed unit text for a field whose
// base unit is neither empty nor "1", else "".
ze::json::Value typed_input_map(const CapabilityForm& form);

// The typed inputs of a request text as a list: each name (a view into the
// request, which must outlive the list) once, with its typed value. The
// entries of the typed input map (typed_request_inputs), whose units are all
// empty.
struct TypedInput {
    std::string_view symbol;
    ze::json::Value value;
};
using TypedInputList = std::vector<TypedInput>;

// The typed inputs of a request object, typed one at a time as an
// explanation asks for them: for a name, the entry typed_request_input_list
// (core/compute.h) would hold, and none when it holds none. A view: the
// fields and the request must outlive it. Most explanations read a few
// inputs; typing all of them up front cost more than a small solve.
struct RequestTypedInputs {
    std::span<const FormField> fields;
    const ze::json::Value* request = nullptr;
};
std::optional<ze::json::Value> typed_request_input(const RequestTypedInputs& inputs, std::string_view name);

// What a read-back takes from the form: the capability key (for its data),
// the target (names the row of a single value) and the fields (lend the rows
// their meanings). A view: the form it comes from must outlive it.
struct ReadBackForm {
    std::string_view key;
    std::optional<std::string_view> target;
    std::span<const FormField> fields;

    static ReadBackForm of(const CapabilityForm& form);
};

// Reads an outcome text into a ComputeResult, taking output meanings and the
// explanation templates from the capability data of `model_id`. Never fails:
// a text that does not read is INTERNAL_ERROR with an empty message.
ComputeResult read_back_outcome(std::string_view outcome_text, const CapabilityForm& form,
                                std::string_view model_id, const ze::json::Value& typed_inputs,
                                double elapsed_ms, std::string request_text);

// The same with the capability data given (nullptr for none).
ComputeResult read_back_with_data(std::string_view outcome_text, const CapabilityForm& form, const ModelData* data,
                                  const ze::json::Value& typed_inputs, double elapsed_ms,
                                  std::string request_text);

// The same from the outcome as its text reads (null for a text that does not
// read), for a caller that holds it already.
ComputeResult read_back_value(ze::json::Value outcome, const CapabilityForm& form, const ModelData* data,
                              const ze::json::Value& typed_inputs, double elapsed_ms, std::string request_text);
// The same, leaving `outcome` as it was given (the read-back reads its long
// lists where they are, not copied).
ComputeResult read_back_in_place(ze::json::Value& outcome, const CapabilityForm& form, const ModelData* data,
                                 const ze::json::Value& typed_inputs, double elapsed_ms, std::string request_text);

// read_back_with_data for a form given as a view.
ComputeResult read_back_text(std::string_view outcome_text, const ReadBackForm& form, const ModelData* data,
                             const ze::json::Value& typed_inputs, double elapsed_ms, std::string request_text);

// The same read straight from the solver's outcome, which must read back as
// itself (ze::outcome_reads_back_as_is): the result is exactly what its text
// (ze::outcome_json_text) reads back as, without writing or parsing a text.
// The rows' values are read where they are, so `outcome` is as it was at the
// end, also when this throws; except that with `list_entries` given, its
// runtime lists are settled to at most that many entries
// (ze::settle_runtime_lists) as soon as the rows are read, for a caller that
// needs no more of them: a list of millions is then not held while the
// explanation is written.
inline constexpr size_t kWholeLists = std::numeric_limits<size_t>::max();
ComputeResult read_back_as_is(ze::Outcome& outcome, const ReadBackForm& form, const ModelData* data,
                              const ze::json::Value& typed_inputs, double elapsed_ms, std::string request_text,
                              size_t list_entries = kWholeLists);
// The same with the typed inputs of a request, typed as they are read; the
// result is the one of the typed input map of the same request
// (typed_request_inputs, whose units are all empty).
ComputeResult read_back_as_is(ze::Outcome& outcome, const ReadBackForm& form, const ModelData* data,
                              const RequestTypedInputs& typed_inputs, double elapsed_ms, std::string request_text,
                              size_t list_entries = kWholeLists);

}  // namespace velmora
