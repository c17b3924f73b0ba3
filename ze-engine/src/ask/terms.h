// Relation question reading: a question in words against the model's
// relations (equation families of quantities with kinds and roles).
//
// The numbers with units that the question states become quantities; the
// pack's "terms" set situations and flag wordings this reader does not
// read; the model's labels name the asked quantity. For each relation among
// the scored capabilities the asked symbol becomes the target and the
// stated quantities go to its other symbols by dimension and by the words
// around them:
//     "A 3 kg object moves at 4 m/s. What is its kinetic energy?"
//         -> kinetic_energy, target E, inputs m "3 kg", v "4 m/s"
#pragma once

#include <span>
#include <string>
#include <vector>

#include "ask/index.h"
#include "ask/reading.h"
#include "ask/search.h"
#include "ask/tokens.h"

namespace ze {

struct TermReadings {
    std::vector<Reading> readings;  // in the order of the scored capabilities
    std::vector<std::string> notes;  // about the whole question, in the order found
};

// Reads the model of `index.model`; never fails.
TermReadings read_terms(const ReadingIndex& index, std::span<const QuestionToken> tokens,
                        std::span<const CapabilityScore> scores);

}  // namespace ze
