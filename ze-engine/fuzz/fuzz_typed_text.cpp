// The typed-text normaliser over the variables x, y, t and H0.
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "symparse/normalise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > 1000) return 0;
    static const std::vector<std::string> variables = {"x", "y", "t", "H0"};
    (void)ze::parse_text_expr(ze::fuzz_text(data, size), variables);
    return 0;
}
