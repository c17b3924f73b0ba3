// Random math texts at the reader's limits (up to 300 characters, fewer than
// 160 syntax nodes) in one variable, for the tests and the bench that check
// that every sum and integral ends in bounded time.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "symparse/mathtext.h"

namespace ze {
inline namespace sums_test {

class RandomMathText {
public:
    RandomMathText(uint32_t seed, std::string variable) : rng_(seed), var_(std::move(variable)) {}

    // One text of at most max_chars characters.
    std::string next(std::size_t max_chars) {
        for (;;) {
            std::string t = expr(6);
            while (t.size() < max_chars * 3 / 4) t = "(" + t + ")" + op() + "(" + expr(4) + ")";
            if (t.size() <= max_chars) return t;
        }
    }

    // A text the reader accepts, at the limits where possible: the longest
    // of a few tries whose parse succeeds.
    std::string next_readable(std::size_t max_chars = 300) {
        const std::string names[1] = {var_};
        for (int tries = 0;; ++tries) {
            std::string t = next(tries < 20 ? max_chars : max_chars / 2);
            if (parse_math_text(t, names).ok()) return t;
        }
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::string op() {
        static const char* ops[] = {"+", "-", "*", "/"};
        return ops[pick(4)];
    }

    std::string leaf() {
        switch (pick(6)) {
            case 0: return var_;
            case 1: return std::to_string(pick(9) + 1);
            case 2: return std::to_string(pick(9) + 1) + "." + std::to_string(pick(100));
            case 3: return "pi";
            case 4: return "e";
            default: return std::to_string(pick(5) + 1) + var_;
        }
    }

    std::string expr(int depth) {
        if (depth == 0 || pick(4) == 0) return leaf();
        static const char* fns[] = {"sin", "cos", "tan", "exp", "log", "sqrt", "atan", "sinh", "cosh", "tanh", "asin", "ln"};
        switch (pick(5)) {
            case 0: return fns[pick(12)] + std::string("(") + expr(depth - 1) + ")";
            case 1: return "(" + expr(depth - 1) + ")^" + std::to_string(pick(7) - 3);
            case 2: return expr(depth - 1) + "^" + (pick(2) ? var_ : std::string("(") + expr(depth - 2 < 0 ? 0 : depth - 2) + ")");
            default: return expr(depth - 1) + op() + expr(depth - 1);
        }
    }

    std::mt19937 rng_;
    std::string var_;
};

}  // namespace sums_test
}  // namespace ze
