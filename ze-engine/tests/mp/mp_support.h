// Helpers of the arbitrary-precision tests: exact number texts as the
// fixture generators write them ("-0x1abp-5", "0", "inf", "-inf", "nan"),
// and the lines of a fixture file beside this header.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exact/num.h"
#include "symbolic/expr.h"
#include "runtime/pympf.h"

namespace ze {
inline namespace mp_test {

// The number a text denotes, exactly (at as many bits as its mantissa has).
inline Mpf mpf_from_text(const std::string& t) {
    if (t == "nan" || t == "inf" || t == "-inf" || t == "0") {
        Mpf x(64);
        if (t == "nan") mpfr_set_nan(x.get());
        if (t == "inf") mpfr_set_inf(x.get(), 1);
        if (t == "-inf") mpfr_set_inf(x.get(), -1);
        return x;
    }
    const bool negative = t[0] == '-';
    const std::size_t x_at = t.find('x'), p_at = t.find('p');
    BigInt man;
    mpz_set_str(man.get_mpz_t(), t.substr(x_at + 1, p_at - x_at - 1).c_str(), 16);
    const long exp = std::stol(t.substr(p_at + 1));
    if (negative) man = -man;
    Mpf x(std::max<uint64_t>(bit_length(man), 2));
    mpfr_set_z_2exp(x.get(), man.get_mpz_t(), exp, MPFR_RNDN);
    return x;
}

// The text of a number in the same form (odd mantissa, so one text per value).
inline std::string mpf_text(const Mpf& x) {
    if (mpfr_nan_p(x.get())) return "nan";
    if (mpfr_inf_p(x.get())) return mpfr_signbit(x.get()) ? "-inf" : "inf";
    if (mpfr_zero_p(x.get())) return "0";
    BigInt m;
    long e = mpfr_get_z_2exp(m.get_mpz_t(), x.get());
    const bool negative = sgn(m) < 0;
    mpz_abs(m.get_mpz_t(), m.get_mpz_t());
    const mp_bitcnt_t zeros = mpz_scan1(m.get_mpz_t(), 0);
    mpz_fdiv_q_2exp(m.get_mpz_t(), m.get_mpz_t(), zeros);
    e += static_cast<long>(zeros);
    return std::string(negative ? "-" : "") + "0x" + m.get_str(16) + "p" + std::to_string(e);
}

// The whitespace-separated fields of every line of fixtures/<name> in the
// folder of `beside` (a test file's __FILE__), lines starting with '#'
// skipped.
inline std::vector<std::vector<std::string>> fixture_rows_beside(const std::string& beside, const std::string& name) {
    const std::string path = beside.substr(0, beside.rfind('/')) + "/fixtures/" + name;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::vector<std::string> row;
        for (std::string f; fields >> f;) row.push_back(f);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The same for a fixture of the arbitrary-precision tests.
inline std::vector<std::vector<std::string>> fixture_rows(const std::string& name) {
    return fixture_rows_beside(__FILE__, name);
}

// FNV-1a over bytes: the fixture generators hash long tables the same way,
// so a test can check 100,000 results against one stored number.
inline uint64_t fnv1a(uint64_t h, const std::string& s) {
    for (const unsigned char c : s) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}
inline constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;

// Reads the fixtures' prefix form: (add a b), (pow b e), (sin a), 3/7, pi,
// E, x. Nodes are made raw, so the tree is exactly the generator's.
class TreeReader {
public:
    explicit TreeReader(const std::string& text) {
        std::string spaced;
        for (char c : text) {
            if (c == '(' || c == ')') {
                spaced += ' ';
                spaced += c;
                spaced += ' ';
            } else {
                spaced += c;
            }
        }
        std::istringstream in(spaced);
        for (std::string t; in >> t;) tokens_.push_back(t);
    }
    Expr read() {
        const std::string t = tokens_[pos_++];
        if (t != "(") return leaf(t);
        const std::string head = tokens_[pos_++];
        std::vector<Expr> args;
        while (tokens_[pos_] != ")") args.push_back(read());
        ++pos_;
        if (head == "add") return Expr::raw_add(std::move(args));
        if (head == "mul") return Expr::raw_mul(std::move(args));
        if (head == "pow") return Expr::raw_pow(args[0], args[1]);
        for (int k = 0; k < kFuncKindCount; ++k)
            if (head == func_kind_name(static_cast<FuncKind>(k))) return Expr::raw_func(static_cast<FuncKind>(k), args[0]);
        ADD_FAILURE() << "unknown head " << head;
        return Expr();
    }

private:
    static Expr leaf(const std::string& t) {
        if (t == "pi") return Expr::pi();
        if (t == "E") return Expr::e();
        if (t[0] == '-' || (t[0] >= '0' && t[0] <= '9')) {
            Rational q(t);
            q.canonicalize();
            return Expr::number(q);
        }
        return Expr::symbol(t);
    }
    std::vector<std::string> tokens_;
    std::size_t pos_ = 0;
};

}  // namespace mp_test
}  // namespace ze
