// The lenient math-text reader over the variables x, y, z and e.
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "symparse/mathtext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > 1000) return 0;
    static const std::vector<std::string> variables = {"x", "y", "z", "e"};
    (void)ze::parse_math_text(ze::fuzz_text(data, size), variables);
    return 0;
}
