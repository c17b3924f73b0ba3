#pragma once

namespace velmora {

// Runs the self-test, reports on stdout, and returns the process exit code:
// 0 only when every check passed.
int run_selftest();

}  // namespace velmora
