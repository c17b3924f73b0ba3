// Test support for the Euclid family, the congruences and the number
// representations.
//
//     hook_with("crt", {{"residues", vec({2, 3, 2})}, {"moduli", vec({3, 5, 7})}})
//     residual_of("mod_pow", inputs_dict, outputs_dict)      the check's residual
//     finish_under_work_limit(...)                           NaN and the ZE_DEBUG line
//
// The random cases are drawn again from the seeded stream exactly as
// fixtures/make_euclid_fixtures.py draws them (each draw_* below is that
// script's function of the same name, step for step), and the stored
// answers that come with them:
//
//     EuclidFixture f = read_euclid_fixture("crt");
//     RandomCases rng(f.seed);
//     for (const std::string& answer : f.answers) { const CrtCase c = draw_crt(rng); ... }
//
// An answer that starts with "!" is a refusal; expected_text() turns it
// into "error: <message>" as rows_text() writes a refusal.
#pragma once

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string_view>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/pyjson.h"
#include "test_support.h"

namespace dm {

// Runs procedures and their checks on test inputs, and rebuilds the random cases whose answers are
// stored as fixtures. read_euclid_fixture yields a seed and answer lines; a test seeds one
// RandomCases with it and makes one draw per answer, so case and answer pair up by position alone.
// The draws share that generator's state: adding, dropping or reordering an rng call, even in a
// seldom taken branch, shifts the numbers that follow and unpairs the remaining answers. Many
// draws build an ordinary case first, then let a number called special replace part of it with an
// edge value, often kLimit or kLimit + 1.
inline constexpr int64_t kLimit = 1000000000000000;  // 10^15

// ---- Calling the procedures ----

// A coerced vector input, as the solver hands "2, 3, 2" to a procedure.
inline ze::CoercedInput vec(std::initializer_list<double> xs) { return ze::CoercedInput::from_vector(std::vector<double>(xs)); }
inline ze::CoercedInput vec_ints(const std::vector<int64_t>& xs) {
    std::vector<double> out;
    // Exact even for kLimit + 1: 10^15 + 1 is below 2^53 (about 9.007 * 10^15), up to which a
    // double holds each whole number.
    for (int64_t x : xs) out.push_back(static_cast<double>(x));
    return ze::CoercedInput::from_vector(std::move(out));
}
inline ze::CoercedInput num(int64_t n) { return ze::CoercedInput::from_integer(n); }
inline ze::CoercedInput text(std::string t) { return ze::CoercedInput::from_text(std::move(t)); }

inline ze::ProcedureResult hook_with(std::string_view key,
                                     std::initializer_list<std::pair<const char*, ze::CoercedInput>> inputs) {
    ze::CoercedInputs in;
    // A name given twice keeps its last value.
    for (const auto& [name, v] : inputs) in.insert_or_assign(name, v);
    return run_procedure(key, in);
}

// The best of three solves in milliseconds, with the last outcome. Timing
// tests bound it only to catch a hang or a runaway; the speed figures come
// from the benchmarks.
inline double best_solve_ms(std::string_view key, const std::string& inputs_json, ze::Outcome& last) {
    // Larger than a real timing, so the first round replaces it.
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        last = solve_json(key, inputs_json);
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The residual the finish gives the key's check on these dicts, NaN when the
// check ends in the runtime's Unsupported error.
inline double residual_of(std::string_view key, const ze::PyValue& inputs, const ze::PyValue& outputs) {
    const ze::PyResult r = check_residual(find_procedure_spec(key)->check, inputs, outputs);
    // NaN compares unequal to everything, itself included, so a test must ask std::isnan rather
    // than compare.
    return r.ok() ? r.value().as_float() : std::nan("");
}

// A run's outputs finished with the work budget already spent: the check
// cannot run, so the residual is NaN, with the ZE_DEBUG line that says why.
struct LimitedFinish {
    double residual = 0;
    std::string stderr_text;
};
inline LimitedFinish finish_under_work_limit(std::string_view key, const ze::CoercedInputs& inputs) {
    const ProcedureSpec& spec = *find_procedure_spec(key);
    std::vector<ze::PyValue> args;
    // run reads its arguments by position, so they follow the order of spec.params, not that of
    // the inputs; each parameter's symbol must be among the inputs.
    for (const Param& p : spec.params) args.push_back(ze::input_to_py(inputs.at(std::string(p.symbol))));
    ze::PyResult outputs = spec.run(args);
    EXPECT_TRUE(outputs.ok()) << key;
    const DebugSwitch debug(true);
    ze::WorkBudget& budget = ze::work_budget();
    // A copy, while budget refers to the shared one. It is taken after spec.run, which needs a
    // working budget to produce the outputs at all.
    const ze::WorkBudget saved = budget;
    // The limit equals the steps already used, so nothing is left for the check that
    // finish_checked runs.
    budget.limit = budget.steps;
    testing::internal::CaptureStderr();
    const ze::ProcedureResult r = finish_checked(std::move(outputs), inputs, spec.check);
    LimitedFinish f;
    f.stderr_text = testing::internal::GetCapturedStderr();
    // Puts the shared budget back; otherwise later solves would start with it spent.
    budget = saved;
    // -1 marks a finish that gave no rows, to tell it from the expected NaN.
    f.residual = r.kind == ze::ProcedureResult::Kind::Rows ? r.rows.residual : -1.0;
    return f;
}
// A digit's value is its index, up to Z = 35, so an index below the base is a valid digit and one
// from the base upward is not.
inline constexpr const char* kDigitAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

struct EuclidFixture {
    uint64_t seed = 0;
    std::vector<std::string> answers;  // one line per case
};

// The file holds the seed and the case count, then one answer per line. If it is missing, both
// numbers stay 0 and no answers are read, so the count comparison passes and the expectation on
// the stream is what reports it.
inline EuclidFixture read_euclid_fixture(const std::string& kind) {
    EuclidFixture f;
    const auto path = fixture_path(kind + "_random.txt");
    std::ifstream in(path);
    EXPECT_TRUE(in) << "missing fixture " << path;
    std::size_t count = 0;
    in >> f.seed >> count;
    std::string line;
    // Takes the rest of the line the count stands on; without it the first answer would be that
    // empty remainder and all answers would sit one place late.
    std::getline(in, line);
    while (f.answers.size() < count && std::getline(in, line)) f.answers.push_back(line);
    EXPECT_EQ(f.answers.size(), count) << "fixture " << path << " ends early";
    return f;
}

// "!a~must~be~at~least~1" -> "error: a must be at least 1"; others unchanged.
inline std::string expected_text(const std::string& answer) {
    if (answer.empty() || answer[0] != '!') return answer;
    std::string message = answer.substr(1);
    std::replace(message.begin(), message.end(), '~', ' ');
    return "error: " + message;
}

// Words of an answer line.
inline std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Gives 0 to n - 1 and uses one number of the stream, even for n = 1; n must be positive.
inline int64_t pick(RandomCases& rng, int64_t n) { return static_cast<int64_t>(rng.next() % static_cast<uint64_t>(n)); }

// ---- gcd and lcm ----

inline std::vector<int64_t> draw_gcd_lcm(RandomCases& rng) {
    // 2 to 20 numbers; special 4 below fills the list to 21, one more than this can give.
    const int64_t count = 2 + pick(rng, 19);
    const int64_t shared = pick(rng, 3) == 0 ? 1 + rng.sized(6) : 1;
    std::vector<int64_t> nums;
    for (int64_t k = 0; k < count; ++k) nums.push_back(shared > 1 ? shared * (1 + rng.sized(9)) : 1 + rng.sized(15));
    // Values 8 to 39 leave the list alone. Where both sides of an assignment below draw, C++17
    // evaluates the right side first, as Python does: the new number is drawn before its index.
    const int64_t special = pick(rng, 40);
    if (special == 0) nums[pick(rng, count)] = 0;
    else if (special == 1) nums[pick(rng, count)] = -(1 + rng.sized(15));
    else if (special == 2) nums[pick(rng, count)] = kLimit + 1;
    else if (special == 3) nums.resize(1);
    else if (special == 4) { for (int64_t k = count; k < 21; ++k) nums.push_back(1 + rng.sized(3)); }
    else if (special == 5 || special == 6) nums[pick(rng, count)] = kLimit;
    else if (special == 7) nums.assign(count, 1);
    return nums;
}

// ---- extended gcd ----

inline int64_t draw_positive(RandomCases& rng) {
    const int64_t r = pick(rng, 20);
    if (r == 0) return 1;
    if (r == 1) return kLimit;
    return 1 + rng.sized(15);
}

inline std::pair<int64_t, int64_t> draw_extended_gcd(RandomCases& rng) {
    int64_t a = 0, b = 0;
    // One case in four gives both numbers the factor f, so their gcd is a multiple of f: f = 6
    // with 10 and 21 gives 60 and 126, gcd 6.
    if (pick(rng, 4) == 0) {
        const int64_t f = 1 + rng.sized(5);
        a = f * (1 + rng.sized(10));
        b = f * (1 + rng.sized(10));
    } else {
        a = draw_positive(rng);
        b = draw_positive(rng);
    }
    const int64_t special = pick(rng, 40);
    if (special == 0) a = 0;
    else if (special == 1) a = -(1 + rng.sized(15));
    else if (special == 2) b = kLimit + 1;
    else if (special == 3) a = b;
    return {a, b};
}

// ---- linear Diophantine equations ----

struct Triple {
    // draw_linear_diophantine, draw_linear_congruence and draw_mod_pow all return this; in the
    // last two c is the modulus.
    int64_t a, b, c;
};

inline Triple draw_linear_diophantine(RandomCases& rng) {
    Triple t{};
    if (pick(rng, 4) == 0) {
        const int64_t f = 1 + rng.sized(3);
        t.a = f * rng.signed_sized(4);
        t.b = f * rng.signed_sized(4);
        // Drawn without f, so the equation may have no solution: a = 6, b = 9, c = 10 has none, as
        // 3 does not divide 10.
        t.c = rng.signed_sized(6);
    } else {
        t.a = rng.signed_sized(15);
        t.b = rng.signed_sized(15);
        t.c = rng.signed_sized(15);
    }
    const int64_t special = pick(rng, 30);
    if (special == 0) t.a = pick(rng, 2) != 0 ? kLimit : -kLimit;
    else if (special == 1) t.b = -kLimit;
    else if (special == 2) t.c = kLimit + 1;
    else if (special == 3) t.c = 0;
    else if (special == 4) t.a = -(kLimit + 1);
    return t;
}

// ---- modular inverses ----

inline std::pair<int64_t, int64_t> draw_mod_inverse(RandomCases& rng) {
    int64_t a = 0, m = 0;
    if (pick(rng, 6) == 0) {
        // a and m share f, which rules out an inverse: f = 3 can give a = 6, m = 9, with gcd 3.
        const int64_t f = 2 + rng.sized(3);
        a = f * rng.signed_sized(12);
        m = f * (1 + rng.sized(12));
    } else {
        a = rng.signed_sized(15);
        m = 2 + rng.sized(15);
    }
    const int64_t special = pick(rng, 30);
    if (special == 0) m = pick(rng, 2);
    else if (special == 1) a = pick(rng, 2) != 0 ? kLimit + 1 : -(kLimit + 1);
    else if (special == 2) a = pick(rng, 2) != 0 ? kLimit : -kLimit;
    else if (special == 3) m = kLimit;
    return {a, m};
}

// ---- linear congruences (a, b, m) ----

inline Triple draw_linear_congruence(RandomCases& rng) {
    Triple t{};
    if (pick(rng, 3) == 0) {
        const int64_t f = 1 + rng.sized(3);
        t.a = f * rng.signed_sized(5);
        t.c = f * (1 + rng.sized(5));
        // The modulus is drawn before b. Half the time b is a multiple of f too: with a = 4 and
        // modulus 6, b = 2 has the solution 2, while b = 3 has none, since 4x stays even modulo 6.
        t.b = pick(rng, 2) != 0 ? f * rng.signed_sized(5) : rng.signed_sized(6);
    } else {
        t.a = rng.signed_sized(15);
        t.b = rng.signed_sized(15);
        t.c = 1 + rng.sized(15);
    }
    const int64_t special = pick(rng, 30);
    if (special == 0) t.c = -pick(rng, 3);
    else if (special == 1) t.c = 1;
    else if (special == 2) t.a = 0;
    else if (special == 3) t.b = 0;
    else if (special == 4) t.c = kLimit;
    else if (special == 5) t.b = -(kLimit + 1);
    return t;  // m is t.c
}

// ---- the Chinese remainder theorem ----

struct CrtCase {
    std::vector<int64_t> residues, moduli;
};

inline CrtCase draw_crt(RandomCases& rng) {
    const int64_t k = 2 + pick(rng, 11);
    const int64_t mode = pick(rng, 6);
    CrtCase c;
    // Modes 0, 4 and 5, half the cases, take their residues from one common x, so the system has a
    // solution though the moduli need not be coprime.
    if (mode == 0 || mode > 3) {
        // Drawn in its own statement because C++ leaves the order of two draws within one sum
        // open. The product can near 10^30, past 64 bits but well within 128.
        const unsigned __int128 high = static_cast<uint64_t>(rng.sized(15));
        const unsigned __int128 x = high * static_cast<uint64_t>(kLimit) + static_cast<uint64_t>(rng.sized(15));
        for (int64_t i = 0; i < k; ++i) {
            const int64_t m = 1 + rng.sized(15);
            int64_t r = static_cast<int64_t>(x % static_cast<uint64_t>(m));
            // The same residue class written below zero: x = 23, m = 5 gives 3 or -2.
            if (pick(rng, 2) != 0) r -= m;
            c.moduli.push_back(m);
            c.residues.push_back(r);
        }
    } else if (mode == 1) {
        const int64_t x = rng.sized(15);
        for (int64_t i = 0; i < k; ++i) {
            const int64_t m = 1 + rng.sized(3);
            c.moduli.push_back(m);
            // Still consistent with x but not reduced: x = 23, m = 5 gives 3, 8 or 13.
            c.residues.push_back(x % m + m * pick(rng, 3));
        }
    } else if (mode == 2) {
        // Residues unrelated to each other can contradict: 1 modulo 4 is odd, 2 modulo 6 is even.
        for (int64_t i = 0; i < k; ++i) {
            c.moduli.push_back(1 + rng.sized(2));
            c.residues.push_back(rng.signed_sized(3));
        }
    } else {
        for (int64_t i = 0; i < k; ++i) {
            c.moduli.push_back(1 + rng.sized(15));
            c.residues.push_back(rng.signed_sized(15));
        }
    }
    const int64_t special = pick(rng, 30);
    if (special == 0) c.moduli[pick(rng, k)] = 0;
    else if (special == 1) c.residues.pop_back();
    else if (special == 2) c.residues[pick(rng, k)] = kLimit + 1;
    else if (special == 3) c.moduli[pick(rng, k)] = kLimit;
    else if (special == 4) {
        // 13 congruences, one more than the largest k of 12; the added 1 modulo 1 holds for every
        // integer.
        c.residues.resize(13, 1);
        c.moduli.resize(13, 1);
    } else if (special == 5) c.moduli.assign(k, 1);
    return c;
}

// ---- remainders and powers ----

inline int64_t draw_signed_bounded(RandomCases& rng) {
    const int64_t r = pick(rng, 25);
    if (r == 0) return kLimit;
    if (r == 1) return -kLimit;
    if (r == 2) return pick(rng, 2) != 0 ? -(kLimit + 1) : kLimit + 1;
    return rng.signed_sized(15);
}

inline std::pair<int64_t, int64_t> draw_mod_reduce(RandomCases& rng) {
    const int64_t a0 = draw_signed_bounded(rng);
    int64_t a = a0;
    int64_t m = pick(rng, 2) != 0 ? 1 + rng.sized(15) : 1 + rng.sized(2);
    const int64_t special = pick(rng, 30);
    if (special == 0) m = -pick(rng, 6);
    else if (special == 1) m = kLimit;
    else if (special == 2) m = 1;
    else if (special == 3) a = 0;
    return {a, m};
}

inline Triple draw_mod_pow(RandomCases& rng) {
    Triple t{};
    t.a = draw_signed_bounded(rng);
    t.b = pick(rng, 2) != 0 ? rng.sized(15) : rng.sized(3);
    t.c = pick(rng, 2) != 0 ? 1 + rng.sized(15) : 1 + rng.sized(4);
    const int64_t special = pick(rng, 30);
    if (special == 0) t.b = -1;
    else if (special == 1) t.c = pick(rng, 2) - 1;
    else if (special == 2) t.c = 1;
    else if (special == 3) t.b = 0;
    else if (special == 4) t.b = kLimit;
    else if (special == 5) t.b = kLimit + 1;
    return t;  // base, exponent, modulus
}

// ---- base conversion ----

struct BaseCase {
    std::string text;
    int64_t from_base, to_base;
};

inline BaseCase draw_base_convert(RandomCases& rng) {
    BaseCase c;
    c.from_base = 2 + pick(rng, 35);
    c.to_base = 2 + pick(rng, 35);
    const bool long_text = pick(rng, 8) == 0;
    const int64_t length = 1 + pick(rng, long_text ? 200 : 30);
    for (int64_t k = 0; k < length; ++k) c.text += kDigitAlphabet[pick(rng, c.from_base)];
    if (pick(rng, 2) != 0) {
        for (char& ch : c.text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    // The sign goes on before the decoration, so the underscore can land ahead of it, the bad
    // character can replace it, and the zeros stand in front of it, as in "000-12".
    if (pick(rng, 3) == 0) c.text = "-" + c.text;
    const int64_t deco = pick(rng, 10);
    if (deco == 0) {
        c.text = "  " + c.text + " ";
    } else if (deco == 1) {
        const auto p = static_cast<std::size_t>(pick(rng, static_cast<int64_t>(c.text.size()) + 1));
        c.text.insert(p, "_");
    } else if (deco == 2) {
        const auto p = static_cast<std::size_t>(pick(rng, static_cast<int64_t>(c.text.size())));
        // A digit too large for the base: base 16 picks from G to Z. Base 36 uses the whole
        // alphabet, hence the '#'.
        const char bad = c.from_base < 36 ? kDigitAlphabet[c.from_base + pick(rng, 36 - c.from_base)] : '#';
        c.text[p] = bad;
    } else if (deco == 3) {
        // One character longer than the longest drawn text of 200; 1 is a digit in every base from
        // 2 up.
        c.text = std::string(201, '1');
    } else if (deco == 4) {
        c.text = "000" + c.text;
    }
    return c;
}

// ---- two's complement ----

inline std::pair<int64_t, int64_t> draw_twos_complement(RandomCases& rng) {
    int64_t bits = 2 + pick(rng, 63);
    // For 64 bits this is 2^63, one past the largest int64_t, hence the wider type.
    const __int128 half = static_cast<__int128>(1) << (bits - 1);
    const int64_t mode = pick(rng, 4);
    __int128 n = 0;
    if (mode == 0) {
        // The + 1 lets the lowest value in: 8 bits give half = 128, a remainder of 0 to 128 and n
        // from -128 to 0. The next mode leaves it out for 0 to 127.
        n = -static_cast<__int128>(rng.next() % static_cast<uint64_t>(std::min<__int128>(half, kLimit) + 1));
    } else if (mode == 1) {
        n = rng.next() % static_cast<uint64_t>(std::min<__int128>(half, kLimit + 1));
    } else if (mode == 2) {
        n = rng.signed_sized(15);
    } else {
        // For 8 bits: -128 and 127, which just fit, and 128 and -129, which just do not.
        const __int128 edges[] = {-half, half - 1, half, -half - 1};
        n = edges[pick(rng, 4)];
        // Takes effect from 51 bits on, where half = 2^50 exceeds 10^15 + 1, and keeps the final
        // cast to int64_t exact.
        n = std::max<__int128>(-(kLimit + 1), std::min<__int128>(kLimit + 1, n));
    }
    // The widths just outside 2 to 64; n stays as drawn for the earlier width.
    if (pick(rng, 40) == 0) bits = pick(rng, 2) != 0 ? 1 : 65;
    return {static_cast<int64_t>(n), bits};
}

}  // namespace dm
