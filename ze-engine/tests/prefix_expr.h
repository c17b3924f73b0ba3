// A reader of expressions in prefix form for the tables and fixtures of the
// condition and continuity tests, built through the canonical builders:
//     (+ t...) (* f...) (^ b e) (/ a b) (- a) (sin u) ... (Abs u), n, n/d, pi, E, zoo, nan, names
#pragma once

#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "symbolic/expr.h"
#include "symbolic/exprbuild.h"

namespace ze::testing_support {

// A recursive reader over one text: read() calls itself for each operand, and all calls advance
// the same pos_, so an inner expression leaves the position just where the outer one goes on.
class PrefixReader {
public:
    explicit PrefixReader(const std::string& text) : s_(text) {}

    Expr read() {
        skip();
        // An empty or blank text, or one that ends where an expression is due, throws here before
        // s_[pos_] is read.
        if (pos_ >= s_.size()) throw std::runtime_error("unexpected end: " + s_);
        if (s_[pos_] != '(') return atom(word());
        ++pos_;
        const std::string head = word();
        std::vector<Expr> args;
        // Blanks are skipped before each test, so in "(+ x 2 )" the blank before the parenthesis
        // does not start a third operand.
        for (skip(); pos_ < s_.size() && s_[pos_] != ')'; skip()) args.push_back(read());
        ++pos_;
        if (head == "+") return expr_sum(args);
        if (head == "*") return expr_product(args);
        // at() throws std::out_of_range when an operand is missing, where operator[] would read
        // past the vector.
        if (head == "^") return expr_pow(args.at(0), args.at(1));
        if (head == "/") return expr_div2(args.at(0), args.at(1));
        if (head == "-") return expr_neg(args.at(0));
        // Function heads are matched against the name of each FuncKind, so a kind counted by
        // kFuncKindCount can be read without a change here.
        for (int k = 0; k < kFuncKindCount; ++k)
            if (head == func_kind_name(static_cast<FuncKind>(k))) return expr_func(static_cast<FuncKind>(k), args.at(0));
        throw std::runtime_error("unknown head " + head);
    }

private:
    void skip() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    std::string word() {
        skip();
        const std::size_t start = pos_;
        // A word ends before a blank or a parenthesis and leaves it unread, so the callers see the
        // parenthesis themselves.
        while (pos_ < s_.size() && !std::isspace(static_cast<unsigned char>(s_[pos_])) && s_[pos_] != '(' &&
               s_[pos_] != ')')
            ++pos_;
        return s_.substr(start, pos_ - start);
    }
    static Expr atom(const std::string& w) {
        if (w == "pi") return Expr::pi();
        if (w == "E") return Expr::e();
        if (w == "zoo") return Expr::complex_infinity();
        if (w == "nan") return Expr::nan();
        if (std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '-') {
            Rational q(w);
            // GMP does not reduce a fraction read from text: "-3/6" becomes -1/2 only through this
            // call, and GMP arithmetic and comparison expect the reduced form.
            q.canonicalize();
            return Expr::number(q);
        }
        return Expr::symbol(w);
    }
    std::string s_;
    std::size_t pos_ = 0;
};

inline Expr prefix_expr(const std::string& text) { return PrefixReader(text).read(); }

}  // namespace ze::testing_support
