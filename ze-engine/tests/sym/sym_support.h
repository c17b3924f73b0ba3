// Test helpers for the symbolic layer: a small reader of expression text
// for writing tables ("x**2 + 2*x + 1", "3*cos(2*x + 1)"), built straight
// through the canonical builders, and a reader of the prefix form the
// fixtures store ("(+ (* 3 x) (^ x 2))").
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/pyexpr.h"
#include "symbolic/exprbuild.h"
#include "symbolic/exprdisplay.h"

namespace ze::symtest {

// Tries every kind from 0 to kFuncKindCount - 1, so the enum values have to be contiguous from
// zero. An unknown name gives nullopt, which both readers turn into a throw.
inline std::optional<FuncKind> func_by_name(std::string_view name) {
    for (int k = 0; k < kFuncKindCount; ++k)
        if (name == func_kind_name(static_cast<FuncKind>(k))) return static_cast<FuncKind>(k);
    return std::nullopt;
}

// Infix text: + - * / ** and unary minus, integers, names, pi, E, zoo,
// function calls. Throws on malformed text (a test bug).
class InfixReader {
public:
    // Keeps a view, not a copy: the text must outlive the reader. ex() meets this by building and
    // reading within one expression.
    explicit InfixReader(std::string_view s) : s_(s) {}
    // Each level calls the next tighter one: sum, product, unary, power, atom. Text left over is
    // an error, so "2x" throws after reading the 2 instead of quietly returning it.
    Expr read() {
        Expr e = sum();
        skip();
        if (i_ != s_.size()) throw std::runtime_error("trailing text in " + std::string(s_));
        return e;
    }

private:
    void skip() {
        while (i_ < s_.size() && s_[i_] == ' ') ++i_;
    }
    // Leading blanks are consumed even when the token does not match; only the token itself is
    // left in place.
    bool eat(std::string_view t) {
        skip();
        if (s_.substr(i_, t.size()) == t) {
            i_ += t.size();
            return true;
        }
        return false;
    }
    // Folding into e as it goes makes the operators left-associative: "a - b - c" is (a - b) - c.
    Expr sum() {
        Expr e = product();
        for (;;) {
            if (eat("+")) e = expr_sum({e, product()});
            else if (eat("-")) e = expr_sum({e, expr_neg(product())});
            else return e;
        }
    }
    Expr product() {
        Expr e = unary();
        for (;;) {
            skip();
            if (s_.substr(i_, 2) == "**") return e;
            if (eat("*")) e = expr_mul2(e, unary());
            else if (eat("/")) {
                Expr d = unary();
                // A divisor that is the number zero gives zoo here, so "1/0" can be written in a
                // table and expr_div2 is not called with it.
                e = d.is_number() && sgn(d.number_value()) == 0 ? Expr::complex_infinity() : expr_div2(e, d);
            } else return e;
        }
    }
    Expr unary() {
        // The minus applies to a whole power, so "-x**2" is -(x**2).
        if (eat("-")) return expr_neg(unary());
        return power();
    }
    Expr power() {
        Expr b = atom();
        // Reading the exponent through unary allows "x**-1" and makes powers group to the right:
        // "2**3**2" is 2**(3**2) = 2**9.
        if (eat("**")) return expr_pow(b, unary());
        return b;
    }
    Expr atom() {
        skip();
        if (eat("(")) {
            Expr e = sum();
            if (!eat(")")) throw std::runtime_error("missing )");
            return e;
        }
        const std::size_t start = i_;
        // Digits only, with no decimal point: "1.5" reads 1 and then fails as trailing text.
        // Fractions are written as a division.
        if (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) {
            while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
            return Expr::number(Rational(BigInt(std::string(s_.substr(start, i_ - start)))));
        }
        while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_')) ++i_;
        const std::string name(s_.substr(start, i_ - start));
        if (name.empty()) throw std::runtime_error("bad text " + std::string(s_));
        // A parenthesis after a name makes it a call with a single argument. This is tested before
        // the constants below, so a bare "pi", "E", "zoo" or "nan" cannot be used as a symbol
        // name.
        if (eat("(")) {
            Expr a = sum();
            if (!eat(")")) throw std::runtime_error("missing )");
            if (name == "sqrt") return expr_sqrt(a);
            const std::optional<FuncKind> k = func_by_name(name);
            if (!k) throw std::runtime_error("unknown function " + name);
            return expr_func(*k, a);
        }
        if (name == "pi") return Expr::pi();
        if (name == "E") return Expr::e();
        if (name == "zoo") return Expr::complex_infinity();
        if (name == "nan") return Expr::nan();
        return Expr::symbol(name);
    }
    std::string_view s_;
    std::size_t i_ = 0;
};

inline Expr ex(std::string_view text) { return InfixReader(text).read(); }
inline PyValue exv(std::string_view text) { return make_expr_value(ex(text)); }

// Prefix form: an integer, a fraction n/d, a name, pi, E, or
// "(op a b ...)" with op one of + * ^ or a function name.
class PrefixReader {
public:
    explicit PrefixReader(std::string_view s) : s_(s) {}
    Expr read() {
        Expr e = item();
        skip();
        if (i_ != s_.size()) throw std::runtime_error("trailing prefix text");
        return e;
    }

private:
    void skip() {
        while (i_ < s_.size() && s_[i_] == ' ') ++i_;
    }
    // Stops at a blank or a parenthesis without consuming it, and may return an empty string,
    // which item rejects.
    std::string word() {
        skip();
        const std::size_t start = i_;
        while (i_ < s_.size() && s_[i_] != ' ' && s_[i_] != '(' && s_[i_] != ')') ++i_;
        return std::string(s_.substr(start, i_ - start));
    }
    // Recursive: each argument is itself an item, so "(+ (* 3 x) (^ x 2))" builds the product and
    // the power first and then passes both to expr_sum.
    Expr item() {
        skip();
        if (i_ < s_.size() && s_[i_] == '(') {
            ++i_;
            const std::string op = word();
            std::vector<Expr> args;
            for (;;) {
                skip();
                if (i_ >= s_.size()) throw std::runtime_error("unclosed prefix form");
                if (s_[i_] == ')') {
                    ++i_;
                    break;
                }
                args.push_back(item());
            }
            if (op == "+") return expr_sum(args);
            if (op == "*") return expr_product(args);
            // at() makes a missing argument throw instead of reading past the end of the vector.
            if (op == "^") return expr_pow(args.at(0), args.at(1));
            const std::optional<FuncKind> k = func_by_name(op);
            if (!k) throw std::runtime_error("unknown prefix op " + op);
            return expr_func(*k, args.at(0));
        }
        const std::string w = word();
        if (w.empty()) throw std::runtime_error("empty prefix item");
        if (w == "pi") return Expr::pi();
        if (w == "E") return Expr::e();
        if (std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '-') {
            Rational q(w);
            // GMP does not reduce a fraction parsed from text, and its arithmetic and comparisons
            // expect lowest terms: "2/4" has to become 1/2 first.
            q.canonicalize();
            return Expr::number(q);
        }
        return Expr::symbol(w);
    }
    std::string_view s_;
    std::size_t i_ = 0;
};

inline Expr prefix(std::string_view text) { return PrefixReader(text).read(); }

}  // namespace ze::symtest
