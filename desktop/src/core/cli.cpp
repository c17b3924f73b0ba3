#include "core/cli.h"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

#include "core/app_info.h"

namespace velmora {
namespace {

bool contains(std::span<const std::string> args, std::string_view flag) {
    return std::find(args.begin(), args.end(), flag) != args.end();
}

std::optional<std::string> value_after_first(std::span<const std::string> args, std::string_view flag) {
    const auto it = std::find(args.begin(), args.end(), flag);
    if (it == args.end() || it + 1 == args.end()) return std::nullopt;
    return *(it + 1);
}

}  // namespace

CliDecision decide_action(std::span<const std::string> args) {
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

std::string version_line() {
    return fmt::format("{} {} (model {})", window_title, app_version, model_id);
}

std::string usage_line() {
    return fmt::format(
        "usage: {} [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] | --selftest | --version",
        program_name);
}

}  // namespace velmora
