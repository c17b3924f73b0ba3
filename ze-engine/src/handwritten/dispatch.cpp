#include <optional>
#include <utility>
#include <string>

#include "handwritten.h"
#include "handwritten/discrete_math.h"
#include "handwritten/korvath/korvath.h"
#include "handwritten/korvath_text.h"
#include "handwritten/mirelda.h"
#include "handwritten/pontrel.h"

namespace ze {

namespace {

PyError no_hand_written(std::string_view module, std::string_view function) {
    return unsupported("no hand-written " + std::string(module) + "." + std::string(function));
}

}  // namespace

PyResult arg_at(std::span<const PyValue> args, std::size_t i, std::string_view name, std::string_view function) {
    if (i < args.size()) return args[i];
    return type_error(std::string(function) + "() missing argument " + std::string(name));
}

// The modules pontrel, korvath and mirelda hold functions of other models
// that share this engine; a name without a module is a function of pontrel.
PyResult call_handwritten(std::string_view qualified_name, std::span<const PyValue> args) {
    const std::size_t colon = qualified_name.find(':');
    if (colon == std::string_view::npos) return call_pontrel(qualified_name, args);
    const std::string_view module = qualified_name.substr(0, colon);
    const std::string_view function = qualified_name.substr(colon + 1);  // may hold further colons

    if (module == "pontrel") return call_pontrel(function, args);
    if (module == "korvath") {
        // parse_text, compile_float and _fn are answered here; the module
        // itself holds every other function of korvath.
        if (std::optional<PyResult> r = call_korvath_text(function, args)) return std::move(*r);
        if (std::optional<PyResult> r = call_handwritten_ode(function, args)) return std::move(*r);
    }
    if (module == "discrete_math") {
        if (std::optional<PyResult> r = call_discrete_math(function, args)) return std::move(*r);
    }
    if (module == "mirelda") {
        if (std::optional<PyResult> r = call_mirelda(function, args)) return std::move(*r);
    }
    return no_hand_written(module, function);
}

}  // namespace ze
