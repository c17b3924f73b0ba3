/*
 * Runs each non-empty line of the file named by the PROBE environment variable as one JSON request
 * and prints the outcome to read by eye, asserting nothing.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <string>
#include "core/compute.h"
namespace velmora {
TEST(ZzProbe, Print) {
    const char* path = std::getenv("PROBE");
    if (!path) return;
    std::ifstream in(path);
    std::string line;
    // A file that fails to open ends the loop at once, so the test still passes, printing nothing.
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const ComputeResult r = run_json_request(model_table().front(), line);
        std::printf("== %s\ncode=%s msg=%s\nheadline=%s\n", line.c_str(), r.code.c_str(), r.message.c_str(), r.headline.c_str());
        for (auto& a : r.assumptions) std::printf("assume: %s\n", a.c_str());
        for (auto& row : r.rows) std::printf("row %s = %s [%s] (%s)\n", row.symbol.c_str(), row.value_text.c_str(), row.raw_text.c_str(), row.meaning.c_str());
        // The explanation can be absent, so it is tested before being dereferenced.
        std::printf("explain: %s\n", r.explanation ? r.explanation->c_str() : "(none)");
    }
}
}
