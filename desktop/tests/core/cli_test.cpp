/*
 * Runs tables of argument lists through decide_action and compares the chosen action and, for a
 * launch, the open, theme and ask values it picks out. The printed version and usage lines are
 * checked letter for letter, and raw argument bytes are checked to come out as valid UTF-8. Rows
 * are independent of each other, so a new case is one more table entry; the small helpers only
 * make a failing row readable.
 */
#include "core/cli.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace velmora {
namespace {

const char* action_name(CliAction action) {
    switch (action) {
    case CliAction::PrintVersion: return "PrintVersion";
    case CliAction::PrintHelp: return "PrintHelp";
    case CliAction::SelfTest: return "SelfTest";
    case CliAction::Launch: return "Launch";
    }
    // Reached only by a value outside the listed enumerators. With no default label, a compiler's
    // switch warning can point out an enumerator that was added but not named here.
    return "?";
}

// Brackets keep empty and blank-led arguments visible in a failure: {"--theme", ""} reads "args:
// [--theme] []".
std::string describe(const std::vector<std::string>& args) {
    std::string s = "args:";
    for (const std::string& a : args) s += " [" + a + "]";
    return s;
}

struct ActionCase {
    std::vector<std::string> args;
    CliAction expected;
};

// Rank decides, not position: "--selftest -h x -V" holds all three options and still gives
// PrintVersion, though -V comes last.
TEST(DecideAction, PrecedenceIsVersionThenHelpThenSelftest) {
    const std::vector<ActionCase> cases = {
        {{}, CliAction::Launch},
        {{"--version"}, CliAction::PrintVersion},
        {{"-V"}, CliAction::PrintVersion},
        {{"-V", "--help"}, CliAction::PrintVersion},
        {{"--help", "--version"}, CliAction::PrintVersion},
        {{"--selftest", "-h", "x", "-V"}, CliAction::PrintVersion},
        {{"--open", "--version"}, CliAction::PrintVersion},  // even as another flag's value
        {{"--help"}, CliAction::PrintHelp},
        {{"-h"}, CliAction::PrintHelp},
        {{"--selftest", "--help"}, CliAction::PrintHelp},
        {{"--ask", "q", "-h"}, CliAction::PrintHelp},
        {{"--selftest"}, CliAction::SelfTest},
        {{"--theme", "dark", "--selftest"}, CliAction::SelfTest},
        // Exact, case-sensitive comparison: none of these is an option.
        {{"-v"}, CliAction::Launch},
        {{"--Version"}, CliAction::Launch},
        {{"-H"}, CliAction::Launch},
        {{"--help=1"}, CliAction::Launch},
        {{"-version"}, CliAction::Launch},
        {{"--self-test"}, CliAction::Launch},
        {{" --help"}, CliAction::Launch},
        {{"-Vh"}, CliAction::Launch},
    };
    // Comparing names rather than enum values makes a failure print words such as "PrintHelp".
    for (const ActionCase& c : cases)
        EXPECT_STREQ(action_name(decide_action(c.args).action), action_name(c.expected)) << describe(c.args);
}

struct LaunchCase {
    std::vector<std::string> args;
    LaunchOptions expected;
};

TEST(DecideAction, LaunchTakesTheArgumentAfterTheFirstOccurrence) {
    using S = std::string;
    // Designated initialisers must follow the member order of LaunchOptions, so rows write open,
    // theme, ask whatever the order of their arguments. A member left out keeps its default, which
    // the checks below compare too. In "--ask --ask x" the first flag takes the second as its
    // value, and x is not used.
    const std::vector<LaunchCase> cases = {
        {{}, {}},
        {{"--open", "discrete_math/gcd"}, {.open = S("discrete_math/gcd")}},
        {{"--theme", "light", "--ask", "is 97 prime?", "--open", "m/c"},
         {.open = S("m/c"), .theme = S("light"), .ask = S("is 97 prime?")}},
        // A flag that is last has no value.
        {{"--open"}, {}},
        {{"--theme", "dark", "--ask"}, {.theme = S("dark")}},
        // The next argument is the value whatever it looks like; each flag
        // is still searched for on its own.
        {{"--open", "--theme", "dark"}, {.open = S("--theme"), .theme = S("dark")}},
        {{"--open", "--ask"}, {.open = S("--ask")}},
        {{"--ask", "--ask", "x"}, {.ask = S("--ask")}},
        {{"--theme", "--selftes", "--open", "-x"}, {.open = S("-x"), .theme = S("--selftes")}},
        {{"--theme", ""}, {.theme = S("")}},
        // The first occurrence wins.
        {{"--theme", "dark", "--theme", "light"}, {.theme = S("dark")}},
        {{"--open", "a/b", "--open"}, {.open = S("a/b")}},
        {{"--ask"}, {}},
        // Anything else is ignored, wherever it stands.
        {{"stray", "--theme", "light", "--unknown", "-x"}, {.theme = S("light")}},
        {{"--OPEN", "a/b", "-open", "c/d"}, {}},
    };
    for (const LaunchCase& c : cases) {
        const CliDecision d = decide_action(c.args);
        // A wrong action ends the test here, before launch values are compared; the checks below
        // let the remaining rows run.
        ASSERT_EQ(d.action, CliAction::Launch) << describe(c.args);
        EXPECT_EQ(d.launch.open, c.expected.open) << describe(c.args);
        EXPECT_EQ(d.launch.theme, c.expected.theme) << describe(c.args);
        EXPECT_EQ(d.launch.ask, c.expected.ask) << describe(c.args);
    }
}

TEST(CommandLineText, VersionAndUsageLinesAreExact) {
    EXPECT_EQ(version_line(), "Velmora Discrete Math 1.2.0 (model discrete_math)");
    // Adjacent literals join into one line, so the blank closing the first piece is part of the
    // expected text.
    EXPECT_EQ(usage_line(),
              "usage: velmora-discrete-math [--open <model>/<capability>] [--theme dark|light] "
              "[--ask \"question\"] | --selftest | --version");
}

// Expected texts as python3 gives them: bytes.decode("utf-8", "replace")
// where the two agree (each bad byte on its own is one U+FFFD).
TEST(CommandLineText, ArgumentsBecomeValidUtf8) {
    // A hex escape takes in every hex digit that follows it, so text after one must start with
    // another character or go in a separate literal.
    const std::pair<std::string, std::string> rows[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xE2\x88\x91 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x88\x91 \xF0\x9F\x98\x80"},
        {"caf\xE9", "caf\xEF\xBF\xBD"},                        // Latin-1
        {"\xFF\xFEx", "\xEF\xBF\xBD\xEF\xBF\xBDx"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},           // overlong '/'
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},                    // U+FFFD itself stays
        {"", ""},
    };
    for (const auto& [in, want] : rows) EXPECT_EQ(valid_utf8(in), want) << in;

    const char* argv[] = {"/path/velmora", "--ask", "caf\xE9?", nullptr};
    // The program path is dropped. E9 would open a three-byte sequence, but the "?" after it
    // cannot continue one, so only E9 is replaced and "?" stays.
    EXPECT_EQ(command_arguments(3, argv), (std::vector<std::string>{"--ask", "caf\xEF\xBF\xBD?"}));
    // The count rules, not the array: zero gives an empty list even though argv has entries.
    EXPECT_TRUE(command_arguments(0, argv).empty());
}

}  // namespace
}  // namespace velmora
