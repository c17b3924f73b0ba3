#include "selftest.h"

#include <fmt/format.h>

namespace velmora {

// There is nothing to check yet, and saying PASS would be a lie: report that
// the self-test is missing and fail, so scripts relying on it notice.
int run_selftest() {
    fmt::print("self-test: not available in this build\n");
    return 1;
}

}  // namespace velmora
