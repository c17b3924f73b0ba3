#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The command line, decided without side effects so tests can table it.
namespace velmora {

// Values taken for the window; each is the argument after the first
// occurrence of its flag, absent when the flag is missing or last.
struct LaunchOptions {
    std::optional<std::string> open{};   // --open <model>/<capability>
    std::optional<std::string> theme{};  // --theme dark|light
    std::optional<std::string> ask{};    // --ask "question"

    bool operator==(const LaunchOptions&) const = default;
};

enum class CliAction { PrintVersion, PrintHelp, SelfTest, Launch };

struct CliDecision {
    CliAction action = CliAction::Launch;
    LaunchOptions launch;  // filled only for CliAction::Launch
};

// Options are found anywhere in `args` (the program path excluded) by exact,
// case-sensitive comparison. Precedence, first match wins:
//     --version / -V   anywhere    -> PrintVersion   (so `-V --help` prints the version)
//     --help / -h      anywhere    -> PrintHelp
//     --selftest       anywhere    -> SelfTest
//     otherwise                    -> Launch, unknown arguments ignored
// Each flag is searched for on its own, and its value is whatever follows
// it: `--open --ask x` gives open "--ask" and ask "x".
CliDecision decide_action(std::span<const std::string> args);

// The process arguments without the program path, each made valid UTF-8:
// a byte that does not start a well-formed sequence becomes U+FFFD, so an
// argument from a terminal in another encoding still reaches the window as
// text ("caf\xE9" -> "caf\uFFFD").
std::vector<std::string> command_arguments(int argc, const char* const* argv);
std::string valid_utf8(std::string_view text);

// "Velmora Discrete Math 1.2.0 (model discrete_math)", no newline.
std::string version_line();

// The one-line usage text, no newline.
std::string usage_line();

}  // namespace velmora
