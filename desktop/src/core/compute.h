// The compute bridge: the desktop's one way into the solver.
//
// It speaks JSON on both sides. A filled-in form becomes a compact request
// text such as
//     {"key":"mobius","inputs":{"n":"30"},"target":null}
// which is read back, solved with solve_request, written as an outcome text
//     {"outcome":"SOLVED","message":"...","value":-1.0,"unit":null,"values":[["mu",-1,""],...],...}
// and read back into the ComputeResult the answer view shows (readback.h).
// Every input value travels as the text the user typed; the solver coerces
// it by the input's declared type.
//
// Everything here runs on the calling thread. Per thread it touches the work
// budget's step counter and the last-solved slot, both thread-local, so
// bridges on different threads never see each other's state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/data.h"
#include "solver/engine.h"
#include "core/form.h"
#include "json/json.h"
#include "core/readback.h"
#include "core/rasterize.h"
#include "figures/driver.h"

namespace velmora {

// The message of a computation that stopped unexpectedly (an exception, an
// allocation that failed) instead of producing an outcome.
inline constexpr std::string_view stopped_message = "This computation stopped unexpectedly. Try other inputs.";

// The request a form sends, and the typed input map its explanation uses.
// Both skip the same fields: the chosen target's and those left blank.
struct FormRequest {
    std::string text;               // compact JSON: {"key":..,"inputs":{..},"target":..}
    ze::json::Value typed_inputs;   // symbol -> {"value", "unit"}
};

// A field's input text: the trimmed value, followed by one blank and the
// trimmed unit when the field takes a unit (base unit neither "" nor "1") and
// one was typed. "5" with unit " kg " -> "5 kg"; none when the value is blank.
std::optional<std::string> field_input_text(const FormField& field);

FormRequest build_form_request(const CapabilityForm& form);

// The solver's input list from a request object's "inputs": an object gives
// its members in order, an array its [name, value] pairs (a name that is no
// string reads as "", a missing value as null); anything else no inputs.
// At most `limit` entries are read.
ze::RequestInputs request_input_list(const ze::json::Value& request,
                                     size_t limit = std::numeric_limits<size_t>::max());

// The outcome text of a request text and how long it took. A text that is
// no JSON object gives {"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON
// request: ..."} and leaves the step counter and the last-solved slot alone.
// Otherwise the solve's step count goes to the last-solved slot when the
// outcome is SOLVED and the slot is emptied when it is not.
struct SolvedText {
    std::string outcome_text;  // empty when the outcome could not be written
    double elapsed_ms = 0.0;   // reading the request, the solve, the slot, writing the outcome
};
SolvedText solve_request_text(const ze::Model& model, std::string_view request_text);

// One Compute of a form: builds the request, solves it and reads the outcome
// back. Never fails: every problem is an outcome code in the result. An
// exception out of the solver is not caught here (see compute_job).
ComputeResult run_request(const ModelEntry& entry, const CapabilityForm& form);

// The typed input map of a JSON request for its explanation: each input
// text typed by its field's input type (so "true" for a boolean field is
// true, "+007" is 7), blank texts left out, values that are not texts as
// they are; a repeated name keeps its first place and takes the later value.
// No units: a request text carries its unit inside the value.
ze::json::Value typed_request_inputs(std::span<const FormField> fields, const ze::json::Value& request);
// The same entries as a list, in the same order (see TypedInputList).
TypedInputList typed_request_input_list(std::span<const FormField> fields, const ze::json::Value& request);

// A request text as a tool or test writes it, e.g.
//     {"key": "mobius", "inputs": {"n": "30"}}
// solved like a Compute: the form of its key (when the model has one) lends
// meanings and input types; the request text is kept byte for byte. An
// unexpected stop gives stopped_result().
ComputeResult run_json_request(const ModelEntry& entry, std::string_view request_text);

// INTERNAL_ERROR with stopped_message, nothing else.
ComputeResult stopped_result();

// Lets the process keep the memory a request frees (up to 256 MB at the top
// of the heap, grown 64 MB at a time) instead of handing it back to the
// system after every request. A request on a large graph (80,000 edges)
// makes and frees tens of megabytes of small values; taking fresh pages
// from the system again for the next one cost more than the request's own
// work. All threads share that one heap: every job runs on a thread of its
// own, and with a heap per thread the memory a job left in its heap was not
// reused by the next one's (the resident size grew by about 1.3 MB a run of
// the heaviest page). Called once at start, before any thread runs.
void keep_freed_memory();

// ---------------------------------------------------------------------------
// Figures of a solved request: the engine's figure generator draws them as
// SVG texts, which pass through a JSON array (as every bridge speaks JSON)
// and are rasterised (core/rasterize.h).

// One figure as the user interface keeps it. Copies share the image; the
// reference count is atomic, so images may cross threads.
struct RenderedFigure {
    std::string slug;
    std::string title;
    std::string caption;
    std::string svg;
    std::shared_ptr<const FigureImage> image;  // none when drawing failed
};

bool figures_available();

// A figure request reads at most this many inputs; the rest are ignored.
inline constexpr size_t kFigureInputLimit = 64;

// The figure generator's request from a figures request text: the compute
// request's "key", "inputs" (at most 64) and "target", with "budget" (a
// plain decimal integer that fits 64 bits: 25 and +25, not 2.5, -3 or "25")
// and "ms" (finite and above 0). The outcome this thread's last Compute left
// goes along when it is of the same request. None for a text that is no
// JSON object.
std::optional<uint64_t> figure_budget(const ze::json::Value& request);
std::optional<double> figure_duration_ms(const ze::json::Value& request);
std::optional<ze::FigureRequest> figure_request(const ze::Model& model, std::string_view request_text);

// The figures of the request `request_text`, drawn at `scale` pixels per SVG
// unit in the dark or light theme. Never fails; possibly empty. The outcome
// of the same request in this thread's last-solved slot is handed to the
// figures, not copied: the slot is empty afterwards.
std::vector<RenderedFigure> figures_for_request(const ze::Model& (*model)(), std::string_view request_text,
                                                bool dark, float scale);

// What a compute job produces: run_request and, for a solved result, its
// figures, under a guard. Anything that stops the two unexpectedly (an
// exception, a failed allocation; also in the figures after a solved
// answer) gives stopped_result() and no figures.
struct ComputedJob {
    ComputeResult result;
    std::vector<RenderedFigure> figures;
    bool figures_follow = false;  // the figures are drawn next, by compute_figures
};
ComputedJob compute_job(const ModelEntry& entry, const CapabilityForm& form, bool dark, float scale);

// The two halves of compute_job, for a caller that shows the answer before
// the figures are drawn; both on the same thread, the answer first (the
// figures take over the solved outcome it leaves on the thread).
// compute_answer: run_request under the same guard, no figures,
// figures_follow when solved; the outcome it leaves holds no more of a list
// than the figures read (ze::kFigureListEntries), so a period of millions
// of terms is not held once its text is written. compute_figures: the
// figures of a solved request text under a guard; none when drawing them
// stops unexpectedly.
ComputedJob compute_answer(const ModelEntry& entry, const CapabilityForm& form);
std::vector<RenderedFigure> compute_figures(const ModelEntry& entry, const std::string& request_text, bool dark,
                                            float scale);

}  // namespace velmora
