#include "framework/lib.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "framework/diagnostics.h"
#include "framework/dispatch.h"
#include "framework/documents.h"

namespace dm {

ze::Model build_model(std::string_view pack_text) {
    ze::TextResult<ze::Model> loaded = ze::load_pack(pack_text);
    if (!loaded.ok()) {
        write_diagnostic_line("the bundled model data is valid: " + ze::debug_quoted(loaded.error()));
        std::abort();
    }
    ze::Model model = std::move(loaded.value());
    model.native = &run_procedure;
    return model;
}

// A function-local static is built exactly once, under the compiler's
// one-time initialisation: later calls only test the built flag with an
// acquire load and take no lock.
const ze::Model& get_model() {
    static const ze::Model model = build_model(model_pack_json());
    return model;
}

}  // namespace dm
