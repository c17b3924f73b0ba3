// Test helpers for symbolic expressions: short makers and a tree dump that
// shows the stored structure (argument order included), which the display
// text hides: Add(3, Mul(2, x)) is the sum stored as 3 then 2*x.
#pragma once

#include <string>

#include "symbolic/expr.h"
#include "symbolic/exprbuild.h"

namespace ze::exprtest {

inline Expr sym(const char* name) { return Expr::symbol(name); }
inline Expr num(int64_t n) { return Expr::integer(n); }
// The denominator is unsigned, so a negative fraction carries its sign in n: frac(-1, 2) is minus
// one half.
inline Expr frac(int64_t n, uint64_t d) { return Expr::number(rational_from_ints(n, d)); }
// Takes the digits as text so a test can write integers too large for the int64_t that num
// accepts.
inline Expr big(const char* decimal) { return Expr::number(Rational(BigInt(decimal))); }
inline Expr add(Expr a, Expr b) { return expr_sum({a, b}); }
// Goes through expr_sum with b negated, since tree has no case for a difference: expect the dump
// of a sub to show what the sum stores, not a "Sub" head.
inline Expr sub(Expr a, Expr b) { return expr_sum({a, expr_neg(b)}); }
inline Expr mul(Expr a, Expr b) { return expr_mul2(a, b); }
inline Expr pw(Expr a, Expr b) { return expr_pow(a, b); }
inline Expr fn(FuncKind k, Expr a) { return expr_func(k, a); }

// Recurses through the arguments in stored order and never sorts or simplifies, so two expressions
// that are equal in value but stored differently give different strings.
inline std::string tree(const Expr& e) {
    auto list = [](const char* head, std::span<const Expr> args) {
        std::string s = head;
        s += "(";
        for (std::size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + tree(args[i]);
        return s + ")";
    };
    switch (e.kind()) {
        case ExprKind::Number: {
            const Rational& q = e.number_value();
            // A whole number prints without its denominator: 6/1 gives "6", while 3/2 gives "3/2".
            return q.get_den() == 1 ? q.get_num().get_str() : q.get_num().get_str() + "/" + q.get_den().get_str();
        }
        case ExprKind::Pi: return "pi";
        case ExprKind::E: return "E";
        case ExprKind::Symbol: return e.symbol_name();
        case ExprKind::Add: return list("Add", e.args());
        case ExprKind::Mul: return list("Mul", e.args());
        case ExprKind::Pow: return "Pow(" + tree(e.base()) + ", " + tree(e.exponent()) + ")";
        case ExprKind::Func: return std::string(func_kind_name(e.func())) + "(" + tree(e.arg()) + ")";
        case ExprKind::ComplexInfinity: return "zoo";
        case ExprKind::NaN: return "nan";
    }
    // Reached only if the kind matches none of the cases above.
    return "?";
}

}  // namespace ze::exprtest
