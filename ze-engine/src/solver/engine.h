// The solver: one structured request (capability key, named inputs, optional
// target) against the loaded Model, answered with exactly one Outcome.
//
//     solve_request(out, model, "affine_cipher",
//                   {{"message", text("AFFINE CIPHER")}, {"a", integer(5)}, ...}, std::nullopt)
//
// A procedure's inputs are checked by name and coerced by declared type, the
// missing ones reported, conditions tested, and the result computed by the
// model's native hook or from the output formulas, then judged by its check
// residual. Everything runs on the caller's thread and keeps no state.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "solver/coerce.h"
#include "solver/outcome.h"
#include "solver/pack.h"

namespace ze {

using RequestInputs = std::vector<std::pair<std::string, InputValue>>;

// `out` may hold an earlier outcome: every member of it is replaced, and a
// solved procedure reuses the storage of its texts.
void solve_request(Outcome& out, const Model& model, std::string_view key, const RequestInputs& inputs,
                   const std::optional<std::string>& target);
// The procedure path; solve_request hands over to it when the key names a
// procedure.
void call_procedure(Outcome& out, const Model& model, std::string_view key, const RequestInputs& inputs,
                    const std::optional<std::string>& target);

// A number with an optional unit: the integer 7 -> (7.0, default unit),
// " -2e3kg " -> (-2000.0, "kg"), "3e" -> (3.0, "e"); "abc", ".", "-", "e5" ->
// none, and so does any value that is not a number or a text.
std::optional<std::pair<double, std::string>> split_number_unit(const InputValue& value,
                                                                std::string_view default_unit);

// Which symbol of a relation a name means: the exact name, "kind/role", a
// kind alone, a label of the model, or a description; none when no symbol or
// several fit.
std::optional<std::string> resolve_quantity_name(const std::vector<RelationSymbol>& symbols, const Model& model,
                                                 std::string_view name);

}  // namespace ze
