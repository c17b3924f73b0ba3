// Formulas of the model pack: the JSON node format, the owned tree it is
// read into, and its evaluation in complex double precision.
//
// A node is a small JSON object, e.g. x^2 + 1 is
//     {"+": [{"^": [{"s": "x"}, {"n": 2}]}, {"n": 1}]}
// Reading never stops the program: every refusal is an error text that the
// pack loader reports as its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "json/json.h"

namespace ze {

// A value or an error text. The pack reader, the unit reader and formula
// evaluation report failures this way.
struct TextError {
    std::string message;
};

template <class T>
class TextResult {
public:
    TextResult(T value) : data_(std::in_place_index<0>, std::move(value)) {}
    TextResult(TextError error) : data_(std::in_place_index<1>, std::move(error)) {}
    bool ok() const { return data_.index() == 0; }
    const T& value() const { return std::get<0>(data_); }
    T& value() { return std::get<0>(data_); }
    const std::string& error() const { return std::get<1>(data_).message; }

private:
    std::variant<T, TextError> data_;
};

inline TextError text_error(std::string message) { return TextError{std::move(message)}; }

// Function kinds of a call node; the name is the text of "f".
enum class PackFunc : uint8_t {
    Sin, Cos, Tan, Asin, Acos, Atan, Exp, Expm1, Log, Log1p, Abs, Sinh, Cosh, Tanh,
    LambertW,       // principal branch
    LambertWLower,  // branch -1
};

enum class PackExprKind : uint8_t { Num, Quot, Complex, Symbol, Sum, Product, Power, Call };

// An owned formula tree. Which fields matter depends on the kind:
//   Num      x
//   Quot     x / y
//   Complex  x + y i
//   Symbol   name
//   Sum, Product   children (empty sum 0, empty product 1)
//   Power    children[0] ^ children[1]
//   Call     func of children[0]; a LambertW call may keep its branch node
//            as a second child, which evaluation ignores
struct PackExpr {
    PackExprKind kind = PackExprKind::Num;
    double x = 0.0;
    double y = 0.0;
    std::string name;
    PackFunc func = PackFunc::Sin;
    std::vector<PackExpr> children;
};

// One node and its children. Refusals: "an expression node must be an
// object", "bad number", "unknown constant {}", "bad complex", "bad symbol",
// "bad list", "bad power", "unknown expression node", "unsupported function
// {}", "bad LambertW arguments", "bad LambertW branch", "unsupported LambertW
// branch {}". A "q" or "c" with fewer than two elements, and a call without
// arguments, are refused with "bad list": evaluation needs them.
TextResult<PackExpr> expr_from_json(const json::Value& node);
// Every element of an array, in order; the first refusal is the result.
TextResult<std::vector<PackExpr>> pack_expr_list(const json::Array& items);

// ---------------------------------------------------------------------------
// Evaluation

struct Cx {
    double re = 0.0;
    double im = 0.0;
};

using PackEnv = std::unordered_map<std::string, double>;

// The value of a tree with every symbol bound in env (an unbound one fails
// with "no value for {}"). Arithmetic never fails: overflow and division by
// zero give infinities or NaN. Other refusals: "complex atan", "LambertW of a
// complex number" and those of lambert_w.
TextResult<Cx> eval_complex(const PackExpr& e, const PackEnv& env);

// The real Lambert W of x, principal branch or (lower) branch -1.
TextResult<double> lambert_w(double x, bool lower_branch);

Cx complex_exp(Cx z);
Cx complex_log(Cx z);
Cx complex_sin(Cx z);
Cx complex_cos(Cx z);
Cx complex_pow(Cx base, Cx exponent);
Cx complex_asin(Cx z);
Cx complex_acos(Cx z);

// A value together with an absolute bound on its accumulated rounding error
// (never negative; +infinity when nothing useful can be said).
struct CxBound {
    Cx value;
    double bound = 0.0;
};

// The same value as eval_complex, with a bound grown node by node from the
// relative rounding unit 2^-52: 1/x at x = 0 is infinite with an infinite
// bound. The refusals are those of eval_complex.
TextResult<CxBound> eval_with_error(const PackExpr& e, const PackEnv& env);

// log10 |value|; none when evaluation fails, a part is not finite or the
// value is zero.
std::optional<double> pack_log10_abs(const PackEnv& env, const PackExpr& e);
// An estimate of log10 |value| that also works where doubles overflow or
// underflow: exp(800) gives 800 / ln 10 although its value is infinite.
std::optional<double> pack_log10_magnitude(const PackExpr& e, const PackEnv& env);

// Whether the value is finite and at least twice its error bound, so its
// sign and leading digit can be trusted (an exact 0 with bound 0 counts).
bool pack_value_certain(const PackEnv& env, const PackExpr& e);
// Whether pack_log10_magnitude can be trusted to within about half a decade.
bool pack_magnitude_reliable(const PackExpr& e, const PackEnv& env);
// +1 or -1, also for values beyond the range of doubles: exp(800) - 1 is +1;
// none when the sign cannot be told ((-2)^0.5, a complex value, zero).
std::optional<double> pack_sign(const PackExpr& e, const PackEnv& env);
// Whether a log1p call occurs anywhere in the tree.
bool pack_has_log1p(const PackExpr& e);

// The sum of the terms' real values and of their error bounds, with `name`
// bound to `value` in a copy of env; none when a term fails or is not a
// finite real number. No terms give (0, 0).
std::optional<std::pair<double, double>> pack_eval_terms_at(const std::vector<PackExpr>& terms, const PackEnv& env,
                                                             const std::string& name, double value);

}  // namespace ze
