// Reading the question reader's fixtures (tests/ask/fixtures, written once
// by make_ask_fixtures.py from CPython): one row a line, fields split at tabs.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ze {

inline std::vector<std::vector<std::string>> read_fixture(const std::string& name) {
    const std::string here(__FILE__);
    const std::string path = here.substr(0, here.rfind('/')) + "/ask/fixtures/" + name;
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        std::vector<std::string> fields;
        std::stringstream ss(line);
        for (std::string f; std::getline(ss, f, '\t');) fields.push_back(f);
        if (line.back() == '\t') fields.emplace_back();
        rows.push_back(std::move(fields));
    }
    return rows;
}

inline std::string from_hex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

}  // namespace ze
