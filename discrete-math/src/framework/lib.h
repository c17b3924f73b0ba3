// The model "discrete_math": built once per process from the model pack the
// program carries, with the procedure dispatcher as its native hook, and
// shared read-only by every thread afterwards.
#pragma once

#include <string_view>

#include "solver/pack.h"

namespace dm {

// The model. The first call, from whichever thread comes first, builds it;
// threads that ask meanwhile wait for that build and receive the same
// object. The reference stays valid until the process ends.
const ze::Model& get_model();

// Loads a model pack and installs run_procedure as its native hook. A pack
// that does not load stops the program with
//     the bundled model data is valid: "<the loader's message>"
// on standard error: the pack is part of the program, so this is a defect
// of the build, never of a request.
ze::Model build_model(std::string_view pack_text);

}  // namespace dm
