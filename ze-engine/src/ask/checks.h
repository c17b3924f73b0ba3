// The checks of the documented questions, read word for word. A check is
// a documented question with other values ("Is 1 prime?" beside "Is 97
// prime?"), and the pack states its inputs. A question that is a check's
// text exactly, as the documented forms compare words, is read as that
// check, even where no slot of its form was proven for the value it
// changes ("What is the gcd of 85 and 36?").
#pragma once

#include <optional>
#include <span>
#include <string>

#include "ask/tokens.h"
#include "solver/engine.h"
#include "solver/pack.h"

namespace ze {

struct CheckReading {
    std::string key;
    RequestInputs inputs;
    std::optional<std::string> target;
};

// The check of `model` whose trimmed text `trimmed` is; none when no check,
// or checks of different requests, are.
std::optional<CheckReading> read_as_check(const Model& model, std::span<const QuestionToken> trimmed);

}  // namespace ze
