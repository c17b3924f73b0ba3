// Helpers of the factorisation and arithmetic-function tests:
//     hook("euler_phi", 36)       the dispatcher's result for {"n": 36}
//     rows_text(result)           "phi=12"
//     read_fixture("x.txt")       the lines of tests/fixtures/x.txt, split at blanks
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dispatch.h"
#include "json.h"

namespace dm {

inline ze::ProcedureResult hook(std::string_view key, int64_t n) {
    return run_procedure(key, {{"n", ze::CoercedInput::from_integer(n)}});
}
inline ze::ProcedureResult hook(std::string_view key, ze::CoercedInput n) { return run_procedure(key, {{"n", n}}); }

// The rows as "symbol=json" joined by blanks, leaving out the symbols listed.
inline std::string rows_text(const ze::ProcedureResult& r, std::initializer_list<std::string_view> skip = {}) {
    std::string s;
    for (const auto& [symbol, value] : r.rows.rows) {
        bool skipped = false;
        for (std::string_view k : skip) skipped = skipped || k == symbol;
        if (!skipped) s += (s.empty() ? "" : " ") + symbol + "=" + ze::json::write(value);
    }
    return s;
}

// The JSON text of one row's value, "" when the row is missing.
inline std::string row_value(const ze::ProcedureResult& r, std::string_view symbol) {
    for (const auto& [s, value] : r.rows.rows)
        if (s == symbol) return ze::json::write(value);
    return "";
}

inline std::vector<std::vector<std::string>> read_fixture(const char* name) {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "fixtures" / name);
    std::vector<std::vector<std::string>> lines;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string w; words >> w;) fields.push_back(w);
        if (!fields.empty()) lines.push_back(std::move(fields));
    }
    return lines;
}

}  // namespace dm
