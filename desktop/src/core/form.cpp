#include "core/form.h"

#include <algorithm>

namespace velmora {

std::string kind_unit(const ze::Model& model, std::string_view kind) {
    const auto it = model.kinds.find(std::string(kind));
    return it == model.kinds.end() ? std::string() : it->second.unit;
}

namespace {

// The worked example's value and unit for a field; an empty example unit
// falls back to the field's base unit, and a missing entry leaves the value empty.
void fill_from_example(FormField& field, const CapData* cap) {
    const ExampleValue* example = nullptr;
    if (cap != nullptr) {
        const auto it = cap->example.find(field.symbol);
        if (it != cap->example.end()) example = &it->second;
    }
    if (example != nullptr) {
        field.value = example->value;
        field.unit = example->unit.empty() ? field.base_unit : example->unit;
    } else {
        field.value.clear();
        field.unit = field.base_unit;
    }
    field.example_value = field.value;
    field.example_unit = field.unit;
}

// A relation symbol without a description is labelled by its kind:
// "angular_speed" -> "angular speed".
std::string kind_label(std::string_view kind) {
    std::string label(kind);
    std::replace(label.begin(), label.end(), '_', ' ');
    return label;
}

}  // namespace

std::optional<CapabilityForm> build_capability_form(const ze::Model& model, const ModelData* data,
                                                    std::string_view key) {
    const CapData* cap = data != nullptr ? data->find_cap(key) : nullptr;
    CapabilityForm form;
    form.key = std::string(key);
    form.model_id = "discrete_math";

    const auto relation = std::find_if(model.relations.begin(), model.relations.end(),
                                       [&](const ze::Relation& r) { return r.key == key; });
    if (relation != model.relations.end()) {
        form.is_relation = true;
        for (const ze::RelationSymbol& symbol : relation->symbols) {
            FormField field;
            field.symbol = symbol.name;
            field.meaning = symbol.desc.empty() ? kind_label(symbol.kind) : symbol.desc;
            field.base_unit = kind_unit(model, symbol.kind);
            field.input_type = "number";
            field.required = !symbol.default_value.has_value();
            fill_from_example(field, cap);
            form.fields.push_back(std::move(field));
        }
        const bool names_symbol =
            cap != nullptr && cap->target &&
            std::any_of(relation->symbols.begin(), relation->symbols.end(),
                        [&](const ze::RelationSymbol& s) { return s.name == *cap->target; });
        form.target = names_symbol ? *cap->target : relation->lhs;
    } else {
        const auto procedure = std::find_if(model.procedures.begin(), model.procedures.end(),
                                            [&](const ze::Procedure& p) { return p.key == key; });
        if (procedure == model.procedures.end()) return std::nullopt;
        for (const ze::InputSpec& input : procedure->inputs) {
            FormField field;
            field.symbol = input.symbol;
            field.meaning = input.meaning;
            field.base_unit = kind_unit(model, input.kind);
            field.input_type = input.type.empty() ? std::string("number") : input.type;
            field.choices = input.choices;
            field.required = input.required;
            fill_from_example(field, cap);
            form.fields.push_back(std::move(field));
        }
    }
    form.initial_target = form.target;
    return form;
}

std::optional<CapabilityForm> capability_form(std::string_view key) {
    const ModelEntry& entry = model_table().front();
    const ze::Model& model = entry.model();
    return build_capability_form(model, model_data(entry.id), key);
}

}  // namespace velmora
