#include "framework/diagnostics.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace dm {

bool debug_enabled() { return std::getenv("ZE_DEBUG") != nullptr; }

void write_diagnostic_line(std::string_view line) {
    std::string whole(line);
    whole += '\n';
    // One stdio call takes the stream's lock once for the whole line.
    std::fwrite(whole.data(), 1, whole.size(), stderr);
}



std::string plain_decimal(double x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    // Fixed notation without a precision is the shortest text that reads
    // back as x; the largest double needs 309 digits before the point and
    // the smallest subnormal about 770 after it.
    char buf[1100];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

}  // namespace dm
