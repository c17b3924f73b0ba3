// What every figure builder receives: the request's answer values, the
// answer series to plot, the declared inputs as the figures see them, and
// the inputs that may be varied (sweep knobs).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "figures/answer_colours.h"
#include "figures/sampler.h"
#include "solver/engine.h"
#include "solver/pack.h"

namespace ze {

// One plotted answer series: a whole output, or entry `index` of an array output.
struct AnswerRef {
    std::string name;
    std::optional<size_t> index;
    bool operator==(const AnswerRef&) const = default;
};

// One declared input as the figures see it.
struct FigureField {
    std::optional<double> lower;
    std::optional<double> upper;
    const InputSpec* declaration = nullptr;  // none for a relation's symbols
    std::string name;
    std::string label;    // the meaning, or the name when that is empty
    std::string meaning;
    std::string type;     // "number" when the declaration gives none
    std::string unit;     // the base unit of the kind; empty for "number"
    std::vector<std::string> choices;  // "true", "false" for a boolean
};

struct FigureContext {
    std::string focus_name;
    std::vector<SampleValue> values;  // of the base outcome
    std::vector<AnswerRef> series;    // at most four
    std::string answer_line;          // at most 64 characters
    std::vector<FigureField> fields;
    std::optional<std::string> text_answer;
    RequestInputs inputs;
    // The capability turns a text's letters into letters moved along the
    // alphabet: its topic is ciphers. Only then is a letter-shift figure true.
    bool shifts_letters = false;
    // The colours the page's figures give the answer texts they shade by,
    // shared by every figure of the request.
    std::shared_ptr<AnswerColours> colours = std::make_shared<AnswerColours>();

    const FigureField* field(std::string_view name) const;
};

// Where a number written inside a text input stands.
struct TextPlace {
    std::string text;
    size_t start = 0;  // byte offsets of the digits, end exclusive
    size_t end = 0;
};

// One number of the request's inputs that a figure may vary.
struct SweepKnob {
    int kind = 0;  // 0: a whole input or a number inside a text; 1: an entry of a vector or matrix
    size_t entry = 0;  // kind 1: index into the flattened entries, row by row
    std::optional<double> lower;
    std::optional<double> upper;
    std::optional<double> step;
    bool matrix = false;
    size_t columns = 0;
    std::string input;
    std::string words;         // the input as a sentence names it (field_words); the input's name when empty
    std::string written_unit;  // the unit text typed after a number input's value
    std::string label;
    std::string unit;
    std::vector<double> entries;
    std::vector<AnswerRef> series;
    std::optional<TextPlace> place;
    std::optional<std::string> text_answer;
    std::optional<std::vector<double>> candidates;
    double value = 0.0;
    bool integer = false;
    bool sign_wide = false;
    bool decade = false;
    bool wide_integer = false;
    // The input takes primes only ("a prime modulus"): it is swept and
    // probed over primes, odd ones for "an odd prime".
    bool prime = false;
    bool odd_prime = false;
    double score = 0.0;  // the probe's effect, for ordering
};

}  // namespace ze
