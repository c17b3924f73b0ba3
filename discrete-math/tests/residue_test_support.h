// Shared by the tests of the quadratic-residue and two-squares procedures:
//     hook("sqrt_mod", {{"a", 10}, {"p", 13}})   the hook's result
//     rows_text(result)                        "roots=[6,7] count=2 smallest=6"
//     RandomCases rng(seed); rng.sized(15)      the stream that
//                                              fixtures/make_residue_fixtures.py draws
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "dispatch.h"
#include "json.h"

namespace dm {

inline ze::ProcedureResult hook(std::string_view key, std::initializer_list<std::pair<const char*, int64_t>> inputs) {
    ze::CoercedInputs in;
    for (const auto& [name, v] : inputs) in.insert_or_assign(name, ze::CoercedInput::from_integer(v));
    return run_procedure(key, in);
}

inline std::string rows_text(const ze::ProcedureResult& r) {
    if (r.kind == ze::ProcedureResult::Kind::Error) return "error: " + r.message;
    if (r.kind == ze::ProcedureResult::Kind::None) return "none";
    std::string s;
    for (const auto& [symbol, value] : r.rows.rows) s += (s.empty() ? "" : " ") + symbol + "=" + ze::json::write(value);
    return s;
}

inline std::filesystem::path residue_fixture(const char* name) {
    return std::filesystem::path(__FILE__).parent_path() / "fixtures" / name;
}

// splitmix64 and the draws of make_residue_fixtures.py.
class RandomCases {
public:
    explicit RandomCases(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        state_ += 0x9E3779B97F4A7C15ull;
        uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Below 10^k for k drawn from 1..max_digits.
    int64_t sized(int max_digits) {
        const uint64_t k = 1 + next() % static_cast<uint64_t>(max_digits);
        uint64_t bound = 1;
        for (uint64_t i = 0; i < k; ++i) bound *= 10;
        return static_cast<int64_t>(next() % bound);
    }
    int64_t signed_sized(int max_digits) {
        const int64_t v = sized(max_digits);
        return next() % 2 != 0 ? -v : v;
    }

private:
    uint64_t state_;
};

}  // namespace dm
