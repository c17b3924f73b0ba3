#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/cli.h"
#include "core/compute.h"
#include "core/selftest.h"
#include "window/selftest_services.h"
#include "window/window.h"

// On Linux the process already writes to the terminal it was started from,
// so unlike on Windows there is no parent console to attach for --help.
int main(int argc, char** argv) {
    using namespace velmora;
    keep_freed_memory();
    const std::vector<std::string> args = command_arguments(argc, argv);
    const CliDecision decision = decide_action(args);
    switch (decision.action) {
    case CliAction::PrintVersion:
        fmt::print("{}\n", version_line());
        return 0;
    case CliAction::PrintHelp:
        fmt::print("{}\n", usage_line());
        return 0;
    case CliAction::SelfTest:
        return run_selftest(desktop_selftest_services());
    case CliAction::Launch:
        break;
    }
    const int code = run_window(decision.launch);
    // Jobs may still be running on their threads: end the process without
    // running static destructors (the shared model must not die under them).
    std::fflush(nullptr);
    std::_Exit(code);
}
