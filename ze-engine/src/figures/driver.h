// The figure driver: the single entry of the figure generator. Given a
// computed request it settles what the figures are about (the answer values
// to plot, a one-line summary, the declared inputs, the inputs that may be
// varied), offers the request to the figure kinds in one fixed order and
// frames at most four figures. It never fails: every problem ends in fewer
// figures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "figures/context.h"
#include "figures/frame.h"
#include "figures/sampler.h"
#include "solver/engine.h"
#include "solver/outcome.h"
#include "solver/pack.h"

namespace ze {

struct FigureRequest {
    const Model* model = nullptr;
    std::string key;
    RequestInputs inputs;
    std::optional<std::string> target;
    std::optional<uint64_t> budget;  // the most samples the figures may take
    std::optional<double> ms;        // the time one solve took; used when positive and finite
    // The outcome of this very request with the work steps its solve took,
    // when the caller still holds it.
    std::optional<Outcome> outcome;
    uint64_t outcome_steps = 0;
    FigureClock clock;  // the steady clock when empty
    // The entries each sample keeps of a list it answers with (tests give
    // every entry to compare).
    size_t sample_list_entries = kSampleListEntries;
};

std::vector<Figure> build_figures(const FigureRequest& request);
// The same, the request's outcome given up to the figures instead of copied.
std::vector<Figure> build_figures(FigureRequest&& request);

// The context every builder reads, from the request's base outcome; none
// when the outcome has no values.
std::optional<FigureContext> figure_context(const Model& model, std::string_view key, const RequestInputs& inputs,
                                            const Outcome& base);
std::optional<FigureContext> figure_context(const Model& model, std::string_view key, const RequestInputs& inputs,
                                            Outcome&& base);

// The pieces of the context.
std::vector<AnswerRef> answer_series(const std::vector<SampleValue>& values, const std::string& focus);
std::string answer_line(const std::vector<SampleValue>& values, const std::string& focus,
                        const std::vector<AnswerRef>& series);
std::optional<std::string> text_answer_name(const std::vector<SampleValue>& values);
std::vector<FigureField> figure_fields(const Model& model, std::string_view key);
// " Your inputs: a = 1, b = 2." for the first eight inputs that hold
// something: an input left empty (or blank) is not listed, so no caption
// reads "total = .". An input is named by its symbol with blanks for
// underscores, each word spelled as the input's label spells it ("dont
// cares" is "don't cares" beside the label "the don't-care rows").
std::string input_note(const RequestInputs& inputs, const std::vector<FigureField>& fields = {});

}  // namespace ze
