// The input form of one capability page: one field per declared input,
// prefilled with the capability's worked example.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data.h"
#include "solver/pack.h"

namespace velmora {

struct FormField {
    std::string symbol;
    std::string meaning;     // the field's label
    std::string base_unit;   // "1" when dimensionless, empty for a kind the model lacks
    std::string input_type;  // "integer", "edges", "text", "choice", "boolean", ...; "number" when undeclared
    std::vector<std::string> choices;
    std::string value;  // edited by the user
    std::string unit;   // edited by the user
    std::string example_value;
    std::string example_unit;
    bool required = false;
};

struct CapabilityForm {
    std::string key;
    std::vector<FormField> fields;
    std::optional<std::string> target;  // what to solve for; none for a procedure
    std::optional<std::string> initial_target;
    std::string model_id;
    bool is_relation = false;
};

// The base unit of a kind of the model, or the empty text when it has none.
std::string kind_unit(const ze::Model& model, std::string_view kind);

// The form of a capability of the carried model, or none when no relation and
// no procedure has the key. Builds the model first when that has not happened.
std::optional<CapabilityForm> capability_form(std::string_view key);

// The same from a given model and its capability data (nullptr for none).
std::optional<CapabilityForm> build_capability_form(const ze::Model& model, const ModelData* data,
                                                    std::string_view key);

}  // namespace velmora
