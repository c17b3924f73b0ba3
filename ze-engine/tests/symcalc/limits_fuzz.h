// Random math texts at the lenient reader's limits (up to 300 characters,
// under 160 syntax nodes), for the tests and the bench of limits at infinity.
// Each text is built from a small grammar of sums, products, powers and the
// reader's function names, and kept only when the reader accepts it.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "symbolic/expr.h"
#include "symbolic/exprbuild.h"
#include "symparse/mathtext.h"

namespace ze::limitsfuzz {

class TextMaker {
public:
    explicit TextMaker(uint64_t seed) : rng_(seed) {}

    // One random term of a sum, with up to `atoms` atoms.
    std::string next_term(int atoms) {
        budget_ = atoms;
        return term(1);
    }
    std::string sign() { return pick(2) ? " + " : " - "; }

    std::string expr(int depth) {
        std::string s = term(depth);
        for (int n = pick(3); n > 0 && room(); --n) s += (pick(2) ? " + " : " - ") + term(depth);
        return s;
    }

private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
    bool room() const { return budget_ > 0; }

    std::string term(int depth) {
        std::string s = factor(depth);
        for (int n = pick(3); n > 0 && room(); --n) s += (pick(3) ? "*" : "/") + factor(depth);
        return s;
    }

    std::string factor(int depth) {
        std::string s = atom(depth);
        if (pick(4) == 0) {
            switch (pick(5)) {
                case 0: s += "^x"; break;
                case 1: s += "^(" + std::to_string(pick(7) - 3) + "/" + std::to_string(pick(4) + 1) + ")"; break;
                case 2: s += "^(" + expr(depth + 1) + ")"; break;
                default: s += "^" + std::to_string(pick(6) + 1); break;
            }
        }
        return s;
    }

    std::string atom(int depth) {
        budget_ -= 1;
        static const char* const kNames[] = {"sin", "cos", "tan", "sec", "csc", "cot", "asin", "acos", "atan",
                                             "sinh", "cosh", "tanh", "exp", "log", "sqrt", "ln"};
        if (depth > 6 || !room() || pick(3) == 0) {
            switch (pick(6)) {
                case 0: return std::to_string(pick(9) + 1);
                case 1: return pick(2) ? "pi" : "e";
                default: return "x";
            }
        }
        if (pick(4) == 0) return "(" + expr(depth + 1) + ")";
        return std::string(kNames[pick(16)]) + "(" + expr(depth + 1) + ")";
    }

    std::mt19937_64 rng_;
    int budget_ = 24;  // atoms per term
};

// `count` texts that the reader accepts, each with its expression. A text
// grows term by term for as long as the reader still accepts it, so each
// ends near the 300-character or the 160-node limit.
struct FuzzCase {
    std::string text;
    Expr expr;
};
inline std::vector<FuzzCase> fuzz_cases(uint64_t seed, int count) {
    std::vector<FuzzCase> out;
    const std::vector<std::string> vars = {"x"};
    for (uint64_t i = 0; static_cast<int>(out.size()) < count && i < 100000; ++i) {
        TextMaker maker(seed * 1000003 + i);
        std::string text;
        std::optional<Expr> expr;
        for (int misses = 0; misses < 16;) {
            // A large first term, then smaller ones that fill up to the limits.
            const std::string candidate =
                text.empty() ? maker.next_term(24) : text + maker.sign() + maker.next_term(2 + misses % 6);
            ExprRead r = candidate.size() <= 300 ? parse_math_text(candidate, vars) : ExprRead::fail("too long");
            if (!r.ok()) {
                ++misses;
                continue;
            }
            text = candidate;
            expr = std::move(r).expr();
        }
        if (expr) out.push_back({text, *expr});
    }
    return out;
}

// A random expression of at most `budget` nodes built straight through the
// canonical builders: powers with symbolic exponents, every function kind
// (Abs too, which the reader does not offer), nesting to depth 12.
inline Expr random_expr(std::mt19937_64& rng, int& budget, int depth) {
    const Expr x = Expr::symbol("x");
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
    --budget;
    if (budget <= 0 || depth > 12 || pick(4) == 0) {
        switch (pick(6)) {
            case 0: return Expr::integer(pick(9) - 4);
            case 1: return Expr::number(rational_from_i64(pick(13) - 6, static_cast<uint64_t>(pick(7) + 1)));
            case 2: return pick(2) ? Expr::pi() : Expr::e();
            default: return x;
        }
    }
    switch (pick(5)) {
        case 0:
        case 1: {
            std::vector<Expr> args;
            const int n = 2 + pick(3);
            for (int i = 0; i < n && budget > 0; ++i) args.push_back(random_expr(rng, budget, depth + 1));
            return pick(2) ? expr_sum(args) : expr_product(args);
        }
        case 2: {
            const Expr b = random_expr(rng, budget, depth + 1);
            if (pick(3) == 0) return expr_pow(b, random_expr(rng, budget, depth + 1));
            return expr_pow(b, Expr::number(rational_from_i64(pick(17) - 8, static_cast<uint64_t>(pick(4) + 1))));
        }
        default: return expr_func(static_cast<FuncKind>(pick(kFuncKindCount)), random_expr(rng, budget, depth + 1));
    }
}

}  // namespace ze::limitsfuzz
