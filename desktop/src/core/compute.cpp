#include "core/compute.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <unordered_map>
#include <utility>

#include "base/numtext.h"
#include "core/rasterize.h"
#include "runtime/py.h"

namespace velmora {

using ze::json::Value;

namespace {

bool takes_unit(const FormField& field) { return !field.base_unit.empty() && field.base_unit != "1"; }

const std::string* string_member(const Value& object, std::string_view name) {
    const Value* member = object.find(name);
    return member != nullptr && member->is_string() ? &member->as_string() : nullptr;
}

// "expected value at line 1 column 3"
std::string parse_error_text(std::string_view text, const ze::json::ParseError& error) {
    const ze::json::TextPosition at = ze::json::text_position(text, error.offset);
    return error.message + " at line " + std::to_string(at.line) + " column " + std::to_string(at.column);
}

std::string unrecognized_request_text(std::string detail) {
    Value outcome = Value::object();
    outcome.set("outcome", Value::string("UNRECOGNIZED_FORMAT"));
    outcome.set("message", Value::string("not a JSON request: " + std::move(detail) + "."));
    return ze::json::write(outcome);
}

// A request text read and solved. `error` says what is wrong when the text
// is no JSON object; nothing is solved then.
struct SolvedRequest {
    std::string error;
    Value request;
    ze::Outcome outcome;
    uint64_t steps = 0;
};

SolvedRequest read_and_solve(const ze::Model& model, std::string_view request_text) {
    SolvedRequest solved;
    ze::json::Result read = ze::json::parse(request_text);
    if (!read.ok()) {
        solved.error = parse_error_text(request_text, *read.error);
        return solved;
    }
    if (!read.value.is_object()) {
        solved.error = "expected an object";
        return solved;
    }
    solved.request = std::move(read.value);
    const Value& request = solved.request;

    const ze::RequestInputs inputs = request_input_list(request);
    const std::string* key = string_member(request, "key");
    const std::string* target_text = string_member(request, "target");
    const std::optional<std::string> target =
        target_text != nullptr ? std::optional<std::string>(*target_text) : std::nullopt;

    const uint64_t steps_before = ze::work_budget().steps;
    ze::solve_request(solved.outcome, model, key != nullptr ? std::string_view(*key) : std::string_view(), inputs,
                      target);
    solved.steps = ze::work_budget().steps - steps_before;
    return solved;
}

// Keeps a solved outcome for the figures and empties the slot otherwise.
// The outcome moves into the slot once written: a period of millions of
// terms is not held twice.
void keep_for_figures(SolvedRequest& solved) {
    std::optional<ze::LastSolved>& slot = ze::last_solved_slot();
    if (solved.outcome.outcome == "SOLVED")
        slot = ze::LastSolved{std::move(solved.outcome), ze::request_key(solved.request), solved.steps};
    else
        slot.reset();
}

// Reading the request, solving it, keeping a solved outcome for the figures
// and writing the outcome; the clock is the caller's.
std::string solve_to_text(const ze::Model& model, std::string_view request_text) {
    SolvedRequest solved = read_and_solve(model, request_text);
    if (!solved.error.empty()) return unrecognized_request_text(std::move(solved.error));

    // A writer that fails leaves the empty text, which reads back as
    // INTERNAL_ERROR; it must not take the whole Compute down.
    std::string text;
    try {
        text = ze::outcome_json_text(solved.outcome);
    } catch (const std::exception&) {
        text.clear();
    }
    keep_for_figures(solved);
    return text;
}

// Builds a result from a request text; shared by the form and JSON roads.
// The solved outcome is read as it stands rather than written as text and
// parsed again (a period of millions of terms costs that twice over): its
// rows' values are lent to the read-back and then kept for the figures. An
// outcome whose text would not read back as the very same value (see
// json::reads_back_as_is) goes the way of the text, so every result reads
// as that text does.
ComputeResult solve_and_read_back(const ModelEntry& entry, const CapabilityForm& form, const Value& typed_inputs,
                                  std::string request_text) {
    const ze::Model& model = entry.model();
    const ModelData* data = model_data(entry.id);
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed_ms = [&] {
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        return elapsed.count() > 0.0 ? elapsed.count() : 0.0;
    };
    SolvedRequest solved = read_and_solve(model, request_text);

    std::string text;
    if (!solved.error.empty()) {
        text = unrecognized_request_text(std::move(solved.error));
    } else {
        std::optional<Value> document;
        try {
            document = ze::take_outcome_json(solved.outcome);
            if (!ze::json::reads_back_as_is(*document)) {
                ze::give_back_values(solved.outcome, *document);
                document.reset();
                text = ze::outcome_json_text(solved.outcome);
            }
        } catch (const std::exception&) {
            // As a writer that fails: the empty text reads back as
            // INTERNAL_ERROR. Values taken half way are lost, so the
            // outcome is not kept for the figures.
            ze::last_solved_slot().reset();
            return read_back_with_data("", form, data, typed_inputs, elapsed_ms(), std::move(request_text));
        }
        if (document) {
            const double ms = elapsed_ms();
            ComputeResult result;
            try {
                result = read_back_in_place(*document, form, data, typed_inputs, ms, std::move(request_text));
            } catch (...) {
                ze::last_solved_slot().reset();
                throw;
            }
            ze::give_back_values(solved.outcome, *document);
            keep_for_figures(solved);
            return result;
        }
        keep_for_figures(solved);
    }
    return read_back_with_data(text, form, data, typed_inputs, elapsed_ms(), std::move(request_text));
}

}  // namespace

std::optional<std::string> field_input_text(const FormField& field) {
    const std::string_view value = ze::strip_white_space(field.value);
    if (value.empty()) return std::nullopt;
    std::string text(value);
    if (takes_unit(field)) {
        const std::string_view unit = ze::strip_white_space(field.unit);
        if (!unit.empty()) {
            text += ' ';
            text += unit;
        }
    }
    return text;
}

FormRequest build_form_request(const CapabilityForm& form) {
    Value inputs = Value::object();
    for (const FormField& field : form.fields) {
        if (form.target && field.symbol == *form.target) continue;
        std::optional<std::string> text = field_input_text(field);
        if (!text) continue;
        inputs.set(field.symbol, Value::string(std::move(*text)));  // a repeated symbol keeps its place
    }
    Value request = Value::object();
    request.set("key", Value::string(form.key));
    request.set("inputs", std::move(inputs));
    request.set("target", form.target ? Value::string(*form.target) : Value::null());
    return FormRequest{ze::json::write(request), typed_input_map(form)};
}

ze::RequestInputs request_input_list(const Value& request, size_t limit) {
    ze::RequestInputs list;
    const Value* inputs = request.find("inputs");
    if (inputs == nullptr) return list;
    if (inputs->is_object()) {
        for (const auto& [name, value] : inputs->as_object()) {
            if (list.size() >= limit) break;
            list.emplace_back(name, ze::input_value_from_json(value));
        }
    } else if (inputs->is_array()) {
        for (const Value& item : inputs->as_array()) {
            if (list.size() >= limit) break;
            std::string name;
            Value value;
            if (item.is_array()) {
                const ze::json::Array& pair = item.as_array();
                if (!pair.empty() && pair[0].is_string()) name = pair[0].as_string();
                if (pair.size() >= 2) value = pair[1];
            }
            list.emplace_back(std::move(name), ze::input_value_from_json(value));
        }
    }
    return list;
}

SolvedText solve_request_text(const ze::Model& model, std::string_view request_text) {
    const auto start = std::chrono::steady_clock::now();
    SolvedText solved;
    solved.outcome_text = solve_to_text(model, request_text);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    solved.elapsed_ms = elapsed.count() > 0.0 ? elapsed.count() : 0.0;
    return solved;
}

ComputeResult run_request(const ModelEntry& entry, const CapabilityForm& form) {
    FormRequest request = build_form_request(form);
    return solve_and_read_back(entry, form, request.typed_inputs, std::move(request.text));
}

ComputeResult stopped_result() {
    ComputeResult result;
    result.code = "INTERNAL_ERROR";
    result.message = std::string(stopped_message);
    return result;
}

namespace {

// The form that lends a JSON request its meanings and input types: the
// capability's own when the model has one, else a bare form with the key.
// The fields hold the request's texts, so the read-back sees what was sent.
CapabilityForm form_for_request(const ModelEntry& entry, const Value& request) {
    const std::string* key = string_member(request, "key");
    std::optional<CapabilityForm> found;
    if (key != nullptr) found = build_capability_form(entry.model(), model_data(entry.id), *key);
    CapabilityForm form = found ? std::move(*found) : CapabilityForm{};
    if (key != nullptr) form.key = *key;
    const std::string* target = string_member(request, "target");
    form.target = target != nullptr ? std::optional<std::string>(*target) : std::nullopt;
    for (FormField& field : form.fields) {
        field.value.clear();
        field.unit.clear();
    }
    return form;
}

// The typed input map of a JSON request: each input text typed by its
// field's input type (so "true" for a boolean field is true, "+007" is 7);
// values that are not texts go in as they are. No units: a request text
// carries its unit inside the value.
Value typed_request_inputs(const CapabilityForm& form, const Value& request) {
    std::vector<std::pair<std::string, Value>> named;
    const Value* inputs = request.find("inputs");
    if (inputs != nullptr && inputs->is_object()) {
        for (const auto& [name, value] : inputs->as_object()) named.emplace_back(name, value);
    } else if (inputs != nullptr && inputs->is_array()) {
        for (const Value& item : inputs->as_array())
            if (item.is_array() && item.size() >= 2 && item.as_array()[0].is_string())
                named.emplace_back(item.as_array()[0].as_string(), item.as_array()[1]);
    }
    // A repeated name keeps its first place and takes the later value, as
    // Value::set does; the index keeps that linear for requests with very
    // many inputs (100,000 names would otherwise take seconds).
    Value map = Value::object();
    std::unordered_map<std::string_view, size_t> place;
    place.reserve(named.size());
    for (auto& [name, value] : named) {
        std::string_view input_type;
        for (const FormField& field : form.fields)
            if (field.symbol == name) {
                input_type = field.input_type;
                break;
            }
        if (value.is_string()) {
            const std::string_view trimmed = ze::strip_white_space(value.as_string());
            if (trimmed.empty()) continue;
            value = typed_input_value(trimmed, input_type);
        }
        Value entry = Value::object();
        entry.set("value", std::move(value));
        entry.set("unit", Value::string(std::string()));
        ze::json::Object& members = map.as_object();
        const auto [at, fresh] = place.try_emplace(name, members.size());
        if (fresh) members.emplace_back(name, std::move(entry));
        else members[at->second].second = std::move(entry);
    }
    return map;
}

}  // namespace

ComputeResult run_json_request(const ModelEntry& entry, std::string_view request_text) {
    try {
        ze::json::Result read = ze::json::parse(request_text);
        const Value request = read.ok() ? std::move(read.value) : Value();
        const CapabilityForm form = form_for_request(entry, request);
        return solve_and_read_back(entry, form, typed_request_inputs(form, request), std::string(request_text));
    } catch (...) {
        return stopped_result();
    }
}

// ---------------------------------------------------------------------------
// Figures.

bool figures_available() { return true; }

std::optional<uint64_t> figure_budget(const Value& request) {
    const Value* budget = request.find("budget");
    if (budget == nullptr || !budget->is_number()) return std::nullopt;
    std::string_view text = budget->number_text();
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<uint64_t>(c - '0');
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<double> figure_duration_ms(const Value& request) {
    const Value* ms = request.find("ms");
    if (ms == nullptr || !ms->is_number()) return std::nullopt;
    const double value = ms->as_double();
    if (!std::isfinite(value) || !(value > 0.0)) return std::nullopt;
    return value;
}

namespace {

// The figure request; the outcome this thread's last Compute left is copied,
// or, with `take_slot`, moved out of the slot (which is then emptied).
std::optional<ze::FigureRequest> read_figure_request(const ze::Model& model, std::string_view request_text,
                                                     bool take_slot) {
    ze::json::Result read = ze::json::parse(request_text);
    if (!read.ok() || !read.value.is_object()) return std::nullopt;
    const Value& request = read.value;
    ze::FigureRequest figures;
    figures.model = &model;
    figures.inputs = request_input_list(request, kFigureInputLimit);
    figures.budget = figure_budget(request);
    figures.ms = figure_duration_ms(request);
    // The outcome run_request just left on this thread, when it is of this
    // very request: the figures then need not solve it again.
    std::optional<ze::LastSolved>& slot = ze::last_solved_slot();
    if (slot && slot->key == ze::request_key(request)) {
        figures.outcome_steps = slot->steps;
        if (take_slot) {
            figures.outcome = std::move(slot->outcome);
            slot.reset();
        } else {
            figures.outcome = slot->outcome;
        }
    }
    if (const std::string* key = string_member(request, "key")) figures.key = *key;
    if (const std::string* target = string_member(request, "target")) figures.target = *target;
    return figures;
}

}  // namespace

std::optional<ze::FigureRequest> figure_request(const ze::Model& model, std::string_view request_text) {
    return read_figure_request(model, request_text, false);
}

namespace {

std::string figures_to_json(const std::vector<ze::Figure>& figures) {
    try {
        Value list = Value::array();
        for (const ze::Figure& figure : figures) {
            Value item = Value::object();
            item.set("slug", Value::string(figure.slug));
            item.set("title", Value::string(figure.title));
            item.set("svg", Value::string(figure.svg));
            item.set("caption", Value::string(figure.caption));
            list.push_back(std::move(item));
        }
        return ze::json::write(list);
    } catch (const std::exception&) {
        return "[]";
    }
}

std::string text_member(const Value& object, std::string_view name) {
    const std::string* text = object.is_object() ? string_member(object, name) : nullptr;
    return text != nullptr ? *text : std::string();
}

}  // namespace

std::vector<RenderedFigure> figures_for_request(const ze::Model& (*model)(), std::string_view request_text,
                                                bool dark, float scale) {
    const ze::Model& loaded = model();
    // The solved outcome goes to the figures instead of being copied: a
    // period of millions of terms is then not held twice.
    std::optional<ze::FigureRequest> request = read_figure_request(loaded, request_text, true);
    if (!request) return {};
    const std::string list_text = figures_to_json(ze::build_figures(std::move(*request)));

    std::vector<RenderedFigure> rendered;
    ze::json::Result read = ze::json::parse(list_text);
    if (!read.ok() || !read.value.is_array()) return rendered;
    for (const Value& item : read.value.as_array()) {
        RenderedFigure figure;
        figure.slug = text_member(item, "slug");
        figure.title = text_member(item, "title");
        figure.caption = text_member(item, "caption");
        figure.svg = text_member(item, "svg");
        if (std::optional<FigureImage> image = rasterize_figure(figure.svg, dark, scale))
            figure.image = std::make_shared<const FigureImage>(std::move(*image));
        rendered.push_back(std::move(figure));
    }
    return rendered;
}

ComputedJob compute_job(const ModelEntry& entry, const CapabilityForm& form, bool dark, float scale) {
    try {
        ComputedJob job;
        job.result = run_request(entry, form);
        if (job.result.solved) job.figures = figures_for_request(entry.model, job.result.request_text, dark, scale);
        return job;
    } catch (...) {
        return ComputedJob{stopped_result(), {}};
    }
}

}  // namespace velmora
