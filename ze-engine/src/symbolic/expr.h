// Symbolic expressions: immutable trees in one canonical form.
//
// A Number keeps its Rational inline; every other payload sits in a shared,
// immutable node, so an Expr copies cheaply. Sums, products, powers and
// function nodes are made only by the canonical builders; the raw makers
// below exist for them (and for tests that need a shape the builders never
// produce).
#pragma once

#include <cassert>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exact/num.h"
#include "base/rc.h"

namespace ze {

// The variant number is the first key of the canonical order.
enum class ExprKind : uint8_t { Number, Pi, E, Symbol, Add, Mul, Pow, Func, ComplexInfinity, NaN };

enum class FuncKind : uint8_t { Sin, Cos, Tan, Sec, Csc, Cot, Asin, Acos, Atan, Sinh, Cosh, Tanh, Exp, Log, Abs };
inline constexpr int kFuncKindCount = 15;
// "sin", "cos", ..., "Abs".
const char* func_kind_name(FuncKind kind);

struct ExprNode;

class Expr {
public:
    // The number 0.
    Expr() = default;
    static Expr number(Rational q);
    static Expr integer(int64_t n);
    static Expr pi();
    static Expr e();
    static Expr symbol(std::string name);
    static Expr complex_infinity();
    static Expr nan();

    // Raw makers: store their arguments as given. Only builders that have
    // already put the arguments in canonical form call these.
    static Expr raw_add(std::vector<Expr> terms);
    static Expr raw_mul(std::vector<Expr> factors);
    static Expr raw_pow(Expr base, Expr exponent);
    static Expr raw_func(FuncKind kind, Expr arg);

    ExprKind kind() const { return kind_; }
    bool is_number() const { return kind_ == ExprKind::Number; }
    bool is_symbol() const { return kind_ == ExprKind::Symbol; }
    bool is(ExprKind k) const { return kind_ == k; }

    const Rational& number_value() const;     // Number
    const std::string& symbol_name() const;   // Symbol
    std::span<const Expr> args() const;       // Add terms, Mul factors
    const Expr& base() const;                 // Pow
    const Expr& exponent() const;             // Pow
    FuncKind func() const;                    // Func
    const Expr& arg() const;                  // Func
    // Shared node identity: two handles to one node are equal without looking inside.
    const ExprNode* node() const { return node_.get(); }

private:
    ExprKind kind_ = ExprKind::Number;
    Rational number_;
    Rc<const ExprNode> node_;
};

struct ExprNode final : RcObject {
    std::string name;         // Symbol
    std::vector<Expr> args;   // Add, Mul; Pow as {base, exponent}; Func as {argument}
    FuncKind func = FuncKind::Sin;
};

// ---------------------------------------------------------------------------
// Canonical order, equality and queries

// The canonical total order: negative when a sorts before b, 0 when they are
// structurally equal, positive after. The variant number decides first
// (Number < Pi < E < Symbol < Add < Mul < Pow < Func < ComplexInfinity < NaN);
// then numbers by value, symbols by their bytes ("X" < "x" < "x1" < "y"), sums
// and products element by element (a prefix first), powers base then
// exponent, function nodes kind then argument. So 2 < pi < E < x < 2*x < x**2
// < sin(x) < cos(x).
int expr_cmp(const Expr& a, const Expr& b);

// Structural equality: exactly when expr_cmp gives 0 (NaN equals NaN here).
bool expr_eq(const Expr& a, const Expr& b);

// Appends to out every symbol name of e that out does not hold yet, in order
// of first occurrence (depth first: sums and products in stored order, a
// power's base before its exponent).
void expr_symbols(const Expr& e, std::vector<std::string>& out);
std::vector<std::string> expr_symbols(const Expr& e);

// True when e holds no symbol: 2*pi is constant, x + 1 is not.
bool expr_is_constant(const Expr& e);

// True when e is the Number 1.
bool expr_is_one(const Expr& e);

// The reduced rational n/d; d must not be 0.
Rational rational_from_ints(int64_t n, uint64_t d);

// Evaluation in doubles. Symbols resolve through the caller's lookup, a plain
// function that answers a name with an optional double.
enum class ExprFloatFailure : uint8_t { NotReal, OutOfDomain };
using SymbolLookup = std::optional<double> (*)(std::string_view name);
struct ExprFloat {
    bool ok = false;
    double value = 0.0;
    ExprFloatFailure failure = ExprFloatFailure::NotReal;
};
ExprFloat expr_to_float(const Expr& e, SymbolLookup lookup);
// A lookup that binds no symbol.
std::optional<double> no_symbols(std::string_view name);

}  // namespace ze
