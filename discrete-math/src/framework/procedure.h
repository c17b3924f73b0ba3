// The shape every procedure of the model shares.
//
// A procedure is a run and a check, registered under its capability key:
//   - run computes on the runtime from the inputs in the order the model
//     pack declares them and returns the dict of outputs {symbol: value},
//     or a Value error whose message the user sees;
//   - check confirms the outputs by another route. It receives the inputs
//     dict {symbol: value} and the run's own outputs dict, and returns a
//     verdict: True when the outputs are right, False (or None) when not, or
//     a number that is itself the residual. The shared finish turns the
//     verdict into the residual (True 0.0, False or None 1.0, an error inside
//     the check 1.0, the work limit NaN).
//
// A procedure file defines, in namespace dm::procedures::<key>, its
// parameter list and its `spec`; procedures.inc lists the key once.
//
//     namespace dm::procedures::mobius {
//     ze::PyResult run(std::span<const ze::PyValue> args);          // args[0] is n
//     ze::PyResult check(const ze::PyValue& in, const ze::PyValue& out);
//     constexpr Param params[] = {{"n"}};
//     extern constinit const ProcedureSpec spec{params, &run, &check};
//     }
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>

#include "runtime/py.h"
#include "runtime/pydict.h"
#include "runtime/short_text.h"

namespace dm {

// What a run receives for an input that the request left out.
enum class Absent : uint8_t {
    Required,  // the input must be present; without it there is no result
    None,      // None
    False,     // the bool False
    Zero,      // the int 0
};

// One argument of a run. An empty symbol is an argument that no input
// supplies: the run always receives its `absent` value there.
struct Param {
    std::string_view symbol;
    Absent absent = Absent::Required;
};

using RunFn = ze::PyResult (*)(std::span<const ze::PyValue> args);
using CheckFn = ze::PyResult (*)(const ze::PyValue& inputs, const ze::PyValue& outputs);

struct ProcedureSpec {
    std::span<const Param> params;  // in the pack's order of the inputs
    RunFn run = nullptr;
    CheckFn check = nullptr;  // the check's tests, yielding the verdict
};

// inputs[key] or outputs[key]; a missing key is the Key error of a
// subscript, which inside a check makes the residual 1.
ze::PyResult item(const ze::PyValue& dict, std::string_view key);

// The runtime text of an input or output name. Names come from the model's
// fixed lists, so each is made once per thread and shared after (a text is
// never changed): a small request then makes no text for its dicts' keys.
ze::PyValue name_text(std::string_view name);

// Whether `dict` (a dict) holds exactly the names of `pairs` as its keys, in
// their order: a kept dict of an earlier request can then take the values.
// `pairs` holds (name, value) pairs whose names view as texts.
template <class Pairs>
bool dict_keys_are(const ze::PyValue& dict, const Pairs& pairs) {
    const std::span<const ze::PyPair> items = dict.as_dict().items();
    if (items.size() != pairs.size()) return false;
    std::size_t i = 0;
    for (const auto& [name, value] : pairs) {
        const ze::PyValue& key = items[i++].first;
        if (!key.is_str() || !ze::same_text(key.str_view(), name)) return false;
    }
    return true;
}

// The outputs dict {symbol: value}, its pairs in the order given.
ze::PyValue outputs_dict(std::initializer_list<std::pair<std::string_view, ze::PyValue>> pairs);

// Hands a dict that is no longer needed to `spare` for the next request of
// this thread, when nothing else holds it: its keys stay, and its values
// that hold memory (all but None, bools, ints and floats) become None at
// once. `dict` is None afterwards if it was taken.
void give_back_dict(ze::PyValue& dict, ze::PyValue& spare);
// The same for the run's outputs dict, which outputs_dict then reuses when
// the next outputs have the same keys.
void give_back_outputs(ze::PyValue& outputs);

}  // namespace dm
