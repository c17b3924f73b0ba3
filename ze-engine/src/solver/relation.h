// Solving a relation of the model pack for one unknown quantity.
//
// A relation ties its quantities by one equation and carries closed-form
// solutions of it for each quantity. A request names some quantities (a
// number with an optional unit each) and perhaps the one to compute:
//
//     free_fall, h = "20 m"  ->  g takes its default 9.81 m/s^2, t is the
//                                unknown: SOLVED, t = 2.019275109384609 s
//
// The solved forms are evaluated in doubles, the most trustworthy variant of
// each chosen, the value polished by Newton steps on the relation's residual
// and accepted only when the relation then holds. When no value can be given
// the reason is told in words: a given input of the wrong sign, no real
// value, several values, a value beyond doubles, cancellation.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "solver/engine.h"
#include "solver/outcome.h"
#include "solver/pack.h"

namespace ze {

// ---- Verdicts of the numeric solver ------------------------------------------

struct Solved {
    double value = 0.0;
    double uncertainty = 0.0;  // absolute; may be +infinity
};
struct InputOutOfDomain {
    double value = 0.0;
    std::string name;  // the input that violates its own sign
};
struct WrongSign {
    std::string target;
    std::vector<double> values;
};
struct NoRealValue {
    std::string target;
};
struct SeveralValues {
    std::string target;
    std::vector<double> values;  // in the order found
};
struct OutOfRange {
    double magnitude = 0.0;  // log10 of the value's size
    std::string target;
};
struct Unreliable {
    std::string target;
};
struct ImpossibleSign {
    double sign = 0.0;  // +1 or -1
    double magnitude = 0.0;
    std::string target;
};
using SolveVerdict = std::variant<Solved, InputOutOfDomain, WrongSign, NoRealValue, SeveralValues, OutOfRange,
                                  Unreliable, ImpossibleSign>;

// The value of `target` from the relation's solved forms, every other
// quantity bound in env (base units). Never fails otherwise: each reason for
// having no value is a verdict.
SolveVerdict solve_unknown(const Relation& rel, const std::string& target, const PackEnv& env);

// How far the relation is from holding with env (the target bound too): the
// residual relative to the terms' scale and its relative error bound; none
// when a term cannot be evaluated to a finite value.
std::optional<std::pair<double, double>> relation_residual(const Relation& rel, const PackEnv& env);

// Whether a residual r with relative bound e shows the relation holding. A
// bound that is not finite says nothing, so then only r <= 1e-9 accepts.
bool residual_accepts(double r, double e);

const RelationSymbol* find_relation_symbol(const std::vector<RelationSymbol>& symbols, const std::string& name);
std::vector<std::string> spaced_names(const std::vector<std::string>& names);
// The unit text of a kind exactly as the model writes it; empty for a kind
// the model lacks.
std::string kind_unit(const Model& model, const std::string& kind);
std::vector<GivenInput> given_input_rows(const std::vector<std::string>& names, const Relation& rel,
                                         const Model& model, const std::map<std::string, double>& numbers,
                                         const std::map<std::string, std::string>& texts);

// ---- Texts of the relation path -----------------------------------------------

// The sentence that says why a verdict gives no value; none for Solved, for an
// empty WrongSign list and for a quantity that is not one of the symbols.
std::optional<std::string> bounds_messages(const std::vector<RelationSymbol>& symbols, const Model& model,
                                           const SolveVerdict& verdict,
                                           const std::map<std::string, std::string>& input_texts);
// 4 significant digits and the unit: "-2.5 m/s", "1.235e+06 m", "3".
std::string value_text(double value, const std::optional<std::string>& unit);
std::vector<std::string> value_list_texts(const std::vector<double>& values);
// "h='... m'" for every symbol but the target, in declared order.
std::vector<std::string> example_assignments(const std::vector<RelationSymbol>& symbols, const std::string& target,
                                             const Model& model);
// "h (height of the fall, m)" for each name.
std::vector<std::string> needed_symbol_texts(const std::vector<std::string>& names,
                                             const std::vector<RelationSymbol>& symbols, const Model& model);

// The refusal text when cancellation leaves too few certain digits of the
// target's value x: none at a relative uncertainty of at most 1e-5.
std::optional<std::string> cancellation_text(const RelationSymbol& target, const Model& model, double x,
                                            double relative);

// ---- The request --------------------------------------------------------------

// Answers a request whose key names `rel`: reads and converts the inputs,
// fills defaults, chooses the target, asks for what is missing, solves and
// judges the value. Every problem becomes the outcome.
void solve_relation_request(Outcome& out, const Model& model, const Relation& rel, const RequestInputs& inputs,
                            const std::optional<std::string>& target);

}  // namespace ze
