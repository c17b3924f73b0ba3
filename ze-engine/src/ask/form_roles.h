// The role of each token of a question that a documented form read: the
// form's own text, or the value of one of its inputs.
//
//     "Is 7919 prime" read as "Is 97 prime" (n at token 1)
//         -> "", "n", ""
#pragma once

#include <string>
#include <vector>

#include "ask/forms.h"

namespace ze {

// One entry per token of the trimmed question the form matched: the name of
// the input whose slot the token is, or "" for the form's text (a unit after
// a measured number is text too).
std::vector<std::string> form_token_inputs(const DocumentedForm& form, size_t count);

}  // namespace ze
