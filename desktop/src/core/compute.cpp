#include "core/compute.h"

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <cmath>
#include <exception>
#include <map>
#include <mutex>
#include <span>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "base/bulk.h"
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

// A copy of a request text. A long one (a list of millions of numbers) goes
// into room backed by huge pages, whose first writes fault 512 times less
// often than those of ordinary pages (base/bulk.h).
std::string request_text_copy(std::string_view text) {
    std::string copy;
    ze::reserve_bulk(copy, text.size());
    copy.append(text);
    return copy;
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

// A request text read: the request object, or what is wrong with the text
// when it is no JSON object.
struct ReadRequest {
    std::string error;
    Value request;
};

ReadRequest read_request(std::string_view request_text) {
    ReadRequest read;
    // A byte-order mark before the text is skipped, as JSON readers commonly
    // do: editors on some systems put one at the start of every file.
    if (request_text.starts_with("\xEF\xBB\xBF")) request_text.remove_prefix(3);
    ze::json::Result parsed = ze::json::parse(request_text);
    if (!parsed.ok()) read.error = parse_error_text(request_text, *parsed.error);
    else if (!parsed.value.is_object()) read.error = "expected an object";
    else read.request = std::move(parsed.value);
    return read;
}

// Appends the input list of a request object (see request_input_list). With
// `borrow`, arrays and objects given as inputs are borrowed from the request,
// which then must outlive the list: a list of millions is not copied before
// its input's count refuses it.
void append_request_inputs(ze::RequestInputs& list, const Value& request, size_t limit, bool borrow = false) {
    const Value* inputs = request.find("inputs");
    if (inputs == nullptr) return;
    list.reserve(std::min(inputs->size(), limit));
    if (inputs->is_object()) {
        for (const auto& [name, value] : inputs->as_object()) {
            if (list.size() >= limit) break;
            list.emplace_back(name, borrow ? ze::input_value_borrowing_json(value) : ze::input_value_from_json(value));
        }
    } else if (inputs->is_array()) {
        for (const Value& item : inputs->as_array()) {
            if (list.size() >= limit) break;
            static const Value none;
            std::string name;
            const Value* value = &none;
            if (item.is_array()) {
                const ze::json::Array& pair = item.as_array();
                if (!pair.empty() && pair[0].is_string()) name = pair[0].as_string();
                if (pair.size() >= 2) value = &pair[1];
            }
            list.emplace_back(std::move(name),
                              borrow ? ze::input_value_borrowing_json(*value) : ze::input_value_from_json(*value));
        }
    }
}

// Solves a request into the outcome this thread's last-solved slot holds,
// whose texts and rows lend their storage (solve_request replaces every
// part of it), and gives the work steps the solve took. The slot's request
// text is cleared first, so the outcome in the making matches no figures
// request; keep_for_figures then names its request or empties the slot, as
// does an exception out of the solve.
uint64_t solve_read_request(const ze::Model& model, const Value& request) {
    std::optional<ze::LastSolved>& slot = ze::last_solved_slot();
    if (slot) slot->keep({}, 0);
    else slot.emplace(ze::Outcome{}, std::string{}, 0);
    try {
        // The input list of this thread's last request lends its storage; a
        // long one is not kept past its solve.
        thread_local ze::RequestInputs inputs;
        inputs.clear();
        append_request_inputs(inputs, request, std::numeric_limits<size_t>::max(), /*borrow=*/true);
        struct Release {
            ze::RequestInputs& list;
            ~Release() {
                list.clear();
                if (list.capacity() > 64) ze::RequestInputs().swap(list);
            }
        } release{inputs};
        const std::string* key = string_member(request, "key");
        const std::string* target_text = string_member(request, "target");
        const std::optional<std::string> target =
            target_text != nullptr ? std::optional<std::string>(*target_text) : std::nullopt;

        const uint64_t steps_before = ze::work_budget().steps;
        // Lists of machine integers stay runtime lists: their rows are read or
        // written as text straight from them (see ze::OutputRow::list).
        const ze::RuntimeListScope lists;
        ze::solve_request(slot->outcome, model, key != nullptr ? std::string_view(*key) : std::string_view(), inputs,
                          target);
        return ze::work_budget().steps - steps_before;
    } catch (...) {
        slot.reset();
        throw;
    }
}

// The outcome solve_read_request left in the slot.
ze::Outcome& solved_outcome() { return ze::last_solved_slot()->outcome; }

// Keeps a solved outcome for the figures, named by its request, and empties
// the slot otherwise. The outcome stays where it was solved: a period of
// millions of terms is not held twice.
void keep_for_figures(uint64_t steps, std::string_view request_text) {
    std::optional<ze::LastSolved>& slot = ze::last_solved_slot();
    if (slot && slot->outcome.outcome == "SOLVED") slot->keep(request_text, steps);
    else slot.reset();
}

// Reading the request, solving it, keeping a solved outcome for the figures
// and writing the outcome; the clock is the caller's.
std::string solve_to_text(const ze::Model& model, std::string_view request_text) {
    ReadRequest read = read_request(request_text);
    if (!read.error.empty()) return unrecognized_request_text(std::move(read.error));
    const uint64_t steps = solve_read_request(model, read.request);

    // A writer that fails leaves the empty text, which reads back as
    // INTERNAL_ERROR; it must not take the whole Compute down.
    std::string text;
    try {
        text = ze::outcome_json_text(solved_outcome());
    } catch (const std::exception&) {
        text.clear();
    }
    keep_for_figures(steps, request_text);
    return text;
}

// The typed input map of a typed input list: each entry {"value", "unit": ""}.
Value typed_input_map_of(const TypedInputList& list) {
    Value map = Value::object();
    ze::json::Object& members = map.as_object();
    members.reserve(list.size());
    for (const TypedInput& given : list) {
        Value entry = Value::object();
        ze::json::Object& entry_members = entry.as_object();
        entry_members.reserve(2);
        entry_members.emplace_back("value", given.value);
        entry_members.emplace_back("unit", Value::string(std::string()));
        members.emplace_back(std::string(given.symbol), std::move(entry));
    }
    return map;
}

using Clock = std::chrono::steady_clock;

double milliseconds_since(Clock::time_point start) {
    const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
    return elapsed.count() > 0.0 ? elapsed.count() : 0.0;
}

// Builds a result from a request read from its text; shared by the form and
// JSON roads. The solved outcome is read as it stands rather than written as
// text and parsed again (a period of millions of terms costs that twice
// over): its rows' values are lent to the read-back and then kept for the
// figures. An outcome whose text would not read back as the very same
// outcome (see ze::outcome_reads_back_as_is) goes the way of the text, so
// every result reads as that text does.
//
// The typed inputs come as the form's map or as a request's inputs typed as
// the explanation reads them (whose map the text road builds when it needs
// one).
const Value& typed_map(const Value& typed_inputs, std::optional<Value>&) { return typed_inputs; }

const Value& typed_map(const RequestTypedInputs& typed_inputs, std::optional<Value>& built) {
    if (!built) built = typed_request_inputs(typed_inputs.fields, *typed_inputs.request);
    return *built;
}

template <class TypedInputs>
ComputeResult solve_and_read_back(const ModelEntry& entry, const ModelData* data, const ReadBackForm& form,
                                  const TypedInputs& typed_inputs, const ReadRequest& read, std::string request_text,
                                  Clock::time_point start, size_t list_entries = kWholeLists) {
    std::optional<Value> built;
    const ze::Model& model = entry.model();
    if (!read.error.empty())
        return read_back_text(unrecognized_request_text(read.error), form, data, typed_map(typed_inputs, built),
                              milliseconds_since(start), std::move(request_text));
    const uint64_t steps = solve_read_request(model, read.request);
    ze::Outcome& outcome = solved_outcome();

    if (ze::outcome_reads_back_as_is(outcome)) {
        ComputeResult result;
        try {
            result = read_back_as_is(outcome, form, data, typed_inputs, milliseconds_since(start),
                                     std::move(request_text), list_entries);
        } catch (...) {
            ze::last_solved_slot().reset();
            throw;
        }
        keep_for_figures(steps, result.request_text);
        return result;
    }

    std::string text;
    try {
        text = ze::outcome_json_text(outcome);
    } catch (const std::exception&) {
        // As a writer that fails: the empty text reads back as
        // INTERNAL_ERROR, and the outcome is not kept for the figures.
        ze::last_solved_slot().reset();
        return read_back_text("", form, data, typed_map(typed_inputs, built), milliseconds_since(start),
                              std::move(request_text));
    }
    keep_for_figures(steps, request_text);
    return read_back_text(text, form, data, typed_map(typed_inputs, built), milliseconds_since(start),
                          std::move(request_text));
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
    append_request_inputs(list, request, limit);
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

namespace {

// run_request; the outcome kept for the figures holds at most `list_entries`
// entries of each list (see read_back_as_is).
ComputeResult run_form_request(const ModelEntry& entry, const CapabilityForm& form, size_t list_entries) {
    FormRequest request = build_form_request(form);
    const Clock::time_point start = Clock::now();
    const ReadRequest read = read_request(request.text);
    return solve_and_read_back(entry, model_data(entry.id), ReadBackForm::of(form), request.typed_inputs, read,
                               std::move(request.text), start, list_entries);
}

}  // namespace

ComputeResult run_request(const ModelEntry& entry, const CapabilityForm& form) {
    return run_form_request(entry, form, kWholeLists);
}

void keep_freed_memory() {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
    mallopt(M_ARENA_MAX, 1);
}

ComputeResult stopped_result() {
    ComputeResult result;
    result.code = "INTERNAL_ERROR";
    result.message = std::string(stopped_message);
    return result;
}

namespace {

// The form of a capability with its fields' texts cleared, built once per
// model and key and kept for the run: it comes from the model's fixed data.
// Keys that name no capability are not kept, so odd requests cannot grow
// the store.
using FormPlace = std::tuple<const ze::Model*, const ModelData*, std::string>;
using FormPlaceView = std::tuple<const ze::Model*, const ModelData*, std::string_view>;

struct FormPlaceLess {
    using is_transparent = void;
    static FormPlaceView view(const FormPlace& p) { return {std::get<0>(p), std::get<1>(p), std::get<2>(p)}; }
    static const FormPlaceView& view(const FormPlaceView& v) { return v; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return view(a) < view(b);
    }
};

const CapabilityForm* kept_form(const ze::Model& model, const ModelData* data, std::string_view key) {
    using Place = FormPlace;
    using PlaceLess = FormPlaceLess;
    static std::mutex guard;
    static std::map<Place, std::unique_ptr<const CapabilityForm>, PlaceLess> forms;
    // The form this thread asked for last, looked up without the lock.
    thread_local Place last_place;
    thread_local const CapabilityForm* last_form = nullptr;
    const FormPlaceView place{&model, data, key};
    if (last_form != nullptr && FormPlaceLess::view(last_place) == place) return last_form;
    {
        const std::lock_guard lock(guard);
        const auto found = forms.find(place);
        if (found != forms.end()) {
            last_place = Place{&model, data, std::string(key)};
            last_form = found->second.get();
            return last_form;
        }
    }
    std::optional<CapabilityForm> built = build_capability_form(model, data, key);
    if (!built) return nullptr;
    for (FormField& field : built->fields) {
        field.value.clear();
        field.unit.clear();
    }
    const std::lock_guard lock(guard);
    auto [at, fresh] = forms.try_emplace(Place{&model, data, std::string(key)}, nullptr);
    if (fresh) at->second = std::make_unique<const CapabilityForm>(std::move(*built));
    return at->second.get();
}

}  // namespace

TypedInputList typed_request_input_list(std::span<const FormField> fields, const Value& request) {
    TypedInputList list;
    const Value* inputs = request.find("inputs");
    if (inputs == nullptr || !(inputs->is_object() || inputs->is_array())) return list;
    list.reserve(inputs->size());
    // A repeated name keeps its first place and takes the later value, as
    // Value::set does; the index keeps that linear for requests with very
    // many inputs (100,000 names would otherwise take seconds). Small lists
    // are searched in place.
    constexpr size_t linear_limit = 16;
    std::unordered_map<std::string_view, size_t> place;
    if (inputs->size() > linear_limit) place.reserve(inputs->size());
    const auto add = [&](const std::string& name, const Value& given) {
        std::string_view input_type;
        for (const FormField& field : fields)
            if (field.symbol == name) {
                input_type = field.input_type;
                break;
            }
        Value value;
        if (given.is_string()) {
            const std::string_view trimmed = ze::strip_white_space(given.as_string());
            if (trimmed.empty()) return;
            value = typed_input_value(trimmed, input_type);
        } else {
            value = given;
        }
        if (inputs->size() <= linear_limit) {
            for (TypedInput& entry : list)
                if (entry.symbol == name) {
                    entry.value = std::move(value);
                    return;
                }
            list.push_back(TypedInput{name, std::move(value)});
            return;
        }
        const auto [at, fresh] = place.try_emplace(name, list.size());
        if (fresh) list.push_back(TypedInput{name, std::move(value)});
        else list[at->second].value = std::move(value);
    };
    if (inputs->is_object()) {
        for (const auto& [name, value] : inputs->as_object()) add(name, value);
    } else {
        for (const Value& item : inputs->as_array())
            if (item.is_array() && item.size() >= 2 && item.as_array()[0].is_string())
                add(item.as_array()[0].as_string(), item.as_array()[1]);
    }
    return list;
}

Value typed_request_inputs(std::span<const FormField> fields, const Value& request) {
    return typed_input_map_of(typed_request_input_list(fields, request));
}

// A JSON request reads back with the form of its key (when the model has
// one), which lends meanings and input types, and with the request's own
// target; a request without a key has a bare form.
ComputeResult run_json_request(const ModelEntry& entry, std::string_view request_text) {
    try {
        const Clock::time_point start = Clock::now();
        const ReadRequest read = read_request(request_text);
        const Value& request = read.request;
        const std::string* key = string_member(request, "key");
        const ModelData* data = model_data(entry.id);
        const CapabilityForm* form = key != nullptr ? kept_form(entry.model(), data, *key) : nullptr;
        ReadBackForm frame;
        if (key != nullptr) frame.key = *key;
        if (form != nullptr) frame.fields = form->fields;
        if (const std::string* target = string_member(request, "target")) frame.target = *target;
        return solve_and_read_back(entry, data, frame, RequestTypedInputs{frame.fields, &request}, read,
                                   request_text_copy(request_text), start);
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
    if (slot && slot->is_request(request_text, request)) {
        figures.outcome_steps = slot->steps;
        if (take_slot) {
            figures.outcome = std::move(slot->outcome);
            slot.reset();
        } else {
            figures.outcome = slot->outcome;
        }
        // The figures read every row's value as JSON, and no further into
        // a list than its first 401 entries.
        ze::settle_runtime_lists(*figures.outcome, ze::kFigureListEntries);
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

ComputedJob compute_answer(const ModelEntry& entry, const CapabilityForm& form) {
    try {
        ComputedJob job;
        // The outcome is kept for the figures alone, which read no further
        // into a list than its first 401 entries: a longer list is cut as
        // soon as its text is written, before the answer goes out.
        job.result = run_form_request(entry, form, ze::kFigureListEntries);
        job.figures_follow = job.result.solved;
        return job;
    } catch (...) {
        return ComputedJob{stopped_result(), {}};
    }
}

std::vector<RenderedFigure> compute_figures(const ModelEntry& entry, const std::string& request_text, bool dark,
                                            float scale) {
    try {
        return figures_for_request(entry.model, request_text, dark, scale);
    } catch (...) {
        // The outcome kept for these figures is not held past them.
        ze::last_solved_slot().reset();
        return {};
    }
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
