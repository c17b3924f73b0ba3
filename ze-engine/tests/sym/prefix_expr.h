// Reads the prefix notation of the fixture scripts (fixtures/sym_exprs.py)
// into an Expr through the canonical builders, and puts rational values in
// for symbols the same way, so a derivative at a rational point is exact
// wherever the builders can make it exact.
//
//     (+ a b) (- a b) (* a b) (/ a b) (^ a b) (sin a) ... (Abs a)
//     x  y  pi  E  3  -1/2
#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "symbolic/expr.h"
#include "symbolic/exprbuild.h"

namespace ze::prefixtest {

inline Rational read_rational(const std::string& w) {
    const std::size_t slash = w.find('/');
    if (slash == std::string::npos) return Rational(BigInt(w));
    Rational q(BigInt(w.substr(0, slash)), BigInt(w.substr(slash + 1)));
    q.canonicalize();
    return q;
}

class PrefixReader {
public:
    explicit PrefixReader(std::string_view text) : s_(text) {}

    // The expression, or none on a malformed text.
    std::optional<Expr> read() {
        std::optional<Expr> e = term();
        skip();
        if (!e || pos_ != s_.size()) return std::nullopt;
        return e;
    }

private:
    void skip() {
        while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
    }
    std::string word() {
        skip();
        const std::size_t start = pos_;
        while (pos_ < s_.size() && s_[pos_] != ' ' && s_[pos_] != '(' && s_[pos_] != ')') ++pos_;
        return std::string(s_.substr(start, pos_ - start));
    }
    std::optional<Expr> term() {
        skip();
        if (pos_ >= s_.size()) return std::nullopt;
        if (s_[pos_] != '(') return atom(word());
        ++pos_;
        const std::string head = word();
        std::vector<Expr> args;
        for (;;) {
            skip();
            if (pos_ >= s_.size()) return std::nullopt;
            if (s_[pos_] == ')') {
                ++pos_;
                break;
            }
            std::optional<Expr> a = term();
            if (!a) return std::nullopt;
            args.push_back(*a);
        }
        return apply(head, args);
    }
    static std::optional<Expr> atom(const std::string& w) {
        if (w.empty()) return std::nullopt;
        if (w == "pi") return Expr::pi();
        if (w == "E") return Expr::e();
        if (w[0] == '-' || (w[0] >= '0' && w[0] <= '9')) return Expr::number(read_rational(w));
        return Expr::symbol(w);
    }
    static std::optional<Expr> apply(const std::string& head, const std::vector<Expr>& a) {
        if (a.size() == 2) {
            if (head == "+") return expr_sum({a[0], a[1]});
            if (head == "-") return expr_sum({a[0], expr_neg(a[1])});
            if (head == "*") return expr_mul2(a[0], a[1]);
            if (head == "/") return expr_div2(a[0], a[1]);
            if (head == "^") return expr_pow(a[0], a[1]);
            return std::nullopt;
        }
        if (a.size() != 1) return std::nullopt;
        for (int k = 0; k < kFuncKindCount; ++k)
            if (head == func_kind_name(static_cast<FuncKind>(k))) return expr_func(static_cast<FuncKind>(k), a[0]);
        return std::nullopt;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

inline Expr read_prefix(std::string_view text) {
    std::optional<Expr> e = PrefixReader(text).read();
    return e ? *e : Expr::nan();
}

// e with the symbols of `values` replaced, rebuilt through the builders.
inline Expr substitute(const Expr& e, const std::map<std::string, Expr>& values) {
    switch (e.kind()) {
        case ExprKind::Symbol: {
            auto it = values.find(e.symbol_name());
            return it == values.end() ? e : it->second;
        }
        case ExprKind::Add:
        case ExprKind::Mul: {
            std::vector<Expr> parts;
            for (const Expr& a : e.args()) parts.push_back(substitute(a, values));
            return e.is(ExprKind::Add) ? expr_sum(parts) : expr_product(parts);
        }
        case ExprKind::Pow: return expr_pow(substitute(e.base(), values), substitute(e.exponent(), values));
        case ExprKind::Func: return expr_func(e.func(), substitute(e.arg(), values));
        default: return e;
    }
}

// The lines of a fixture file beside this header's tests, split at " | ".
inline std::vector<std::vector<std::string>> fixture_rows(const char* name) {
    const std::string here = __FILE__;
    std::ifstream in(here.substr(0, here.rfind('/')) + "/fixtures/" + name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> cols;
        std::size_t start = 0;
        for (;;) {
            const std::size_t bar = line.find(" | ", start);
            cols.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos) break;
            start = bar + 3;
        }
        rows.push_back(std::move(cols));
    }
    return rows;
}

}  // namespace ze::prefixtest
