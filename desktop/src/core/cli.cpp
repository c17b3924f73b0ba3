/*
 * Turns the process arguments into one decision and builds the version and usage texts, printing
 * nothing itself. Raw argv goes through command_arguments into owned UTF-8 strings, which
 * decide_action then scans afresh for each flag, so no parsing state is kept between flags.
 */
#include "core/cli.h"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

#include "core/app_info.h"
#include "base/utf8.h"
#include "solver/coerce.h"

namespace velmora {
namespace {

bool contains(std::span<const std::string> args, std::string_view flag) {
    return std::find(args.begin(), args.end(), flag) != args.end();
}

// The end test must come first, since stepping past end() is undefined. An empty argument after
// the flag gives an empty string, not none.
std::optional<std::string> value_after_first(std::span<const std::string> args, std::string_view flag) {
    const auto it = std::find(args.begin(), args.end(), flag);
    if (it == args.end() || it + 1 == args.end()) return std::nullopt;
    return *(it + 1);
}

}  // namespace

CliDecision decide_action(std::span<const std::string> args) {
    // These scans do not tell flags from values, so `--ask --help` prints the help.
    if (contains(args, "--version") || contains(args, "-V")) return {CliAction::PrintVersion, {}};
    if (contains(args, "--help") || contains(args, "-h")) return {CliAction::PrintHelp, {}};
    if (contains(args, "--selftest")) return {CliAction::SelfTest, {}};
    return {CliAction::Launch,
            LaunchOptions{
                .open = value_after_first(args, "--open"),
                .theme = value_after_first(args, "--theme"),
                .ask = value_after_first(args, "--ask"),
            }};
}

std::string valid_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        const char32_t c = ze::next_utf8_char(text, i);
        // U+FFFD comes back for a bad byte and for a real U+FFFD alike; only the latter spans
        // these three bytes. "a\xFFb" thus grows from 3 bytes to 5.
        if (c == 0xFFFD && !(i - start == 3 && text.substr(start, 3) == "\xEF\xBF\xBD"))
            ze::append_utf8(out, 0xFFFD);
        else
            out.append(text.substr(start, i - start));
    }
    return out;
}

std::vector<std::string> command_arguments(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // With argc 0 the result is empty.
    for (int i = 1; i < argc; ++i)
        if (argv[i] != nullptr) args.push_back(valid_utf8(argv[i]));
    return args;
}

std::string version_line() {
    return fmt::format("{} {} (model {})", window_title(), app_version, model_id);
}

std::string usage_line() {
    return fmt::format(
        "usage: {} [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] | --selftest | --version",
        program_name());
}

}  // namespace velmora
