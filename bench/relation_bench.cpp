// Relation solving: one request to a made-up relation y = x1 + ... + x10
// whose target has 10 solved forms of 10 algebraically equal variants each,
// so every form is evaluated, refined over its variants, polished by Newton
// steps and accepted against the residual.
//
//     Relation/TenFormsOfTenVariants
#include <benchmark/benchmark.h>

#include <string>

#include "solver/engine.h"

namespace {

std::string sum_of_inputs(int shift) {
    // x1 + ... + x10, the terms rotated by `shift` so each variant differs.
    std::string s = R"({"+": [)";
    for (int k = 0; k < 10; ++k) {
        if (k) s += ", ";
        s += R"({"s": "x)" + std::to_string((k + shift) % 10 + 1) + R"("})";
    }
    return s + "]}";
}

std::string pack_text() {
    std::string order = R"(["y")", symbols = R"({"y": {"kind": "length"})";
    for (int k = 1; k <= 10; ++k) {
        order += R"(, "x)" + std::to_string(k) + "\"";
        symbols += R"(, "x)" + std::to_string(k) + R"(": {"kind": "length"})";
    }
    std::string variants = "[";
    for (int v = 0; v < 10; ++v) variants += (v ? ", " : "") + sum_of_inputs(v);
    variants += "]";
    std::string forms = "[";
    for (int f = 0; f < 10; ++f)
        forms += std::string(f ? ", " : "") + R"({"terms": [], "bounded_terms": [], "form": )" + sum_of_inputs(f) +
                 R"(, "variants": )" + variants + "}";
    forms += "]";
    return R"({"kinds": {"length": {"dim": ["0", "1"], "unit": "m"}}, "relations": [{"key": "sum", "name": "Sum",
        "lhs": "y", "order": )" + order + "], \"symbols\": " + symbols + R"(}, "dimensions_consistent": true,
        "residual_terms": [{"s": "y"}, {"*": [{"n": -1}, )" + sum_of_inputs(0) + R"(]}], "residual_bounded": [],
        "forms": {"y": )" + forms + "}}]}";
}

void bm_ten_forms(benchmark::State& state) {
    const ze::TextResult<ze::Model> m = ze::load_pack(pack_text());
    if (!m.ok()) {
        state.SkipWithError(m.error().c_str());
        return;
    }
    ze::RequestInputs inputs;
    for (int k = 1; k <= 10; ++k)
        inputs.emplace_back("x" + std::to_string(k), ze::InputValue::text(std::to_string(k) + ".5 m"));
    for (auto _ : state) {
        ze::Outcome o;
        ze::solve_request(o, m.value(), "sum", inputs, std::nullopt);
        if (o.outcome != "SOLVED") state.SkipWithError(o.outcome.c_str());
        benchmark::DoNotOptimize(o);
    }
}
BENCHMARK(bm_ten_forms)->Name("Relation/TenFormsOfTenVariants")->Unit(benchmark::kMicrosecond);

}  // namespace
