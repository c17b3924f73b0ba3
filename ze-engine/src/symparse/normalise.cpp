/*
 * Reads typed mathematics by rewriting it into the syntax of the strict reader,
 * parse_limited_expr, and lets that reader build the Expr. Hyperbolic calls take a detour: each is
 * cut out of the text, its argument is read on its own, and a placeholder name stands in its place
 * while the rest is read. The finished calls are then substituted for the placeholders. The result
 * is checked for undefined parts last, when the calls are back in place. Messages quote the
 * caller's text, not the rewritten one.
 */
#include "symparse/normalise.h"

#include <fmt/format.h>

#include "runtime/pyfmt.h"
#include "sym/symedit.h"
#include "symbolic/exprbuild.h"
#include "symparse/rewrite.h"
#include "symparse/syntax_expr.h"
#include "symparse/text_chars.h"

namespace ze {

namespace {

// Names the word pass leaves alone: the reader's own function names, the
// hyperbolic names cut out later, and pi.
constexpr std::string_view kReservedWords[] = {"pi",   "sin",  "cos",  "tan",  "exp",  "log",  "sqrt",
                                               "asin", "acos", "atan", "sinh", "cosh", "tanh"};

bool reserved_word(std::string_view w) {
    for (std::string_view r : kReservedWords)
        if (w == r) return true;
    return false;
}

// The typographic characters and brackets a person types, as the reader's
// syntax. Braces stay: a set display fails in the reader.
std::string replace_characters(std::string_view text) {
    std::string s = replace_all(text, "^", "**");
    s = replace_all(s, "\u2212", "-");
    s = replace_all(s, "\u00B7", "*");
    s = replace_all(s, "\u00D7", "*");
    s = replace_all(s, "\u03C0", "pi");
    s = replace_all(s, "\u00B2", "**2");
    s = replace_all(s, "\u00B3", "**3");
    s = replace_all(s, "[", "(");
    return replace_all(s, "]", ")");
}

// e becomes exp(1); a variable before "(" gets a "*"; a word made of
// one-character variables is split into their product (xy -> x*y).
std::string rewrite_words(const std::string& text, std::span<const std::string> variables) {
    // The lookbehind stops a word from starting after a letter, digit, underscore or dot, so the e
    // of "2e3" stays part of its number. The digit pass must have run before: it turns "2e**x"
    // into "2*e**x", where the e follows "*" and is found here.
    const auto spans = fixed_match_spans(R"((?<![\w.])[A-Za-z_]+)", text);
    if (!spans) return text;
    std::string out;
    std::size_t at = 0;
    for (const auto& [start, end] : *spans) {
        out.append(text, at, start - at);
        const std::string_view w(text.data() + start, end - start);
        const bool before_paren = end < text.size() && text[end] == '(';
        // Tested before the variables, so e is the constant even when a variable has that name. No
        // "*" is needed before "(": the later parenthesis pass turns "exp(1)(x+1)" into
        // "exp(1)*(x+1)".
        if (w == "e") {
            out += "exp(1)";
        } else if (reserved_word(w)) {
            out += w;
        } else if (is_listed(w, variables)) {
            out += w;
            if (before_paren) out += '*';
        } else if (splits_into_variables(w, variables)) {
            out += join_characters(w);
            if (before_paren) out += '*';
        } else {
            out += w;
        }
        at = end;
    }
    out.append(text, at);
    return out;
}

struct Placeholder {
    std::string name;
    Expr value;
};

// sinh(u), cosh(u) and tanh(u), which the strict reader does not know, are
// read one by one and replaced by the placeholders H0, H1, ...; an argument
// is not searched again, so nested hyperbolic calls stay unsupported.
ExprRead cut_hyperbolic(std::string& text, std::span<const std::string> variables, std::vector<Placeholder>& out) {
    // An ok result holds an empty Expr and means only that the cutting succeeded; the output is
    // the changed text and the list. After a failure the text may already carry the marked names,
    // so the caller must not read it further.
    static constexpr std::pair<std::string_view, FuncKind> kNames[] = {
        {"sinh", FuncKind::Sinh}, {"cosh", FuncKind::Cosh}, {"tanh", FuncKind::Tanh}};
    bool any = false;
    for (const auto& [name, kind] : kNames) any = any || text.find(name) != std::string::npos;
    if (!any) return Expr();
    for (const auto& [name, kind] : kNames) {
        if (text.find(name) == std::string::npos) continue;
        // The underscore marks whole names followed by "(". The word boundary leaves a longer name
        // such as asinh unmarked.
        text = regex_replace_fixed(fmt::format(R"(\b{}\()", name), fmt::format("_{}(", name), text);
    }
    const std::optional<PyValue> pattern = fixed_pattern(R"(_(sinh|cosh|tanh)\()");
    if (!pattern) return Expr();
    std::string rebuilt;
    std::size_t cut = 0;
    while (cut <= text.size()) {
        // The search runs on the rest of the text from cut, so the spans it returns are relative
        // to cut and need it added back.
        PyResult found = re_match_at(pattern->as_pattern(), "search", py_str_from(std::string_view(text).substr(cut)), 0);
        if (!found.ok() || !found.value().is_match()) break;
        const PyMatch& m = found.value().as_match();
        const std::size_t start = cut + m.spans[0].start;
        const std::size_t open = cut + m.spans[0].end - 1;
        const std::string_view fname = m.group_text(1);
        const std::optional<std::size_t> close = closing_parenthesis(text, open);
        if (!close) return ExprRead::fail("unbalanced parentheses");
        // close lies one past the ")". In "_sinh(x)*2" open is 5 and close is 8, so the argument
        // is 1 character from index 6, "x"; the text becomes "H0*2" and the search resumes at 8.
        const std::string argument = text.substr(open + 1, *close - 1 - (open + 1));
        ExprRead arg = parse_limited_expr(argument, variables);
        if (!arg.ok()) return arg;
        const FuncKind kind = fname == "sinh" ? FuncKind::Sinh : fname == "cosh" ? FuncKind::Cosh : FuncKind::Tanh;
        // Numbering by the size of the list keeps the names distinct, provided the caller passes
        // in an empty list.
        Placeholder p{fmt::format("H{}", out.size()), expr_func(kind, std::move(arg).expr())};
        rebuilt.append(text, cut, start - cut);
        rebuilt += p.name;
        out.push_back(std::move(p));
        cut = *close;
    }
    rebuilt.append(text, std::min(cut, text.size()));
    text = std::move(rebuilt);
    return Expr();
}

}  // namespace

std::string read_error_message(std::string_view text, std::string_view message) {
    return fmt::format("cannot read the expression {}: {}", quote_text(text), message);
}

// Looks through the operands of sums, products, powers and functions and stops at the first hit.
// Kinds without operands to search answer false.
bool expr_has_undefined(const Expr& e) {
    switch (e.kind()) {
        case ExprKind::ComplexInfinity:
        case ExprKind::NaN: return true;
        case ExprKind::Add:
        case ExprKind::Mul:
            for (const Expr& a : e.args())
                if (expr_has_undefined(a)) return true;
            return false;
        case ExprKind::Pow: return expr_has_undefined(e.base()) || expr_has_undefined(e.exponent());
        case ExprKind::Func: return expr_has_undefined(e.arg());
        default: return false;
    }
}

// Runs the passes in order, for "sinh(x)^2" giving "sinh(x)**2", then "H0**2", then the Expr with
// sinh(x) put back for H0.
ExprRead parse_text_expr(std::string_view text, std::span<const std::string> variables) {
    const std::string_view trimmed = trim_unicode(text);
    if (trimmed.empty()) return ExprRead::fail("the expression is missing");

    std::string s = replace_characters(trimmed);
    // Done before the word pass, which would otherwise split ln into l*n when l and n are
    // variables; log is a reserved word there.
    s = regex_replace_fixed(R"(\bln\b)", "log", s);
    s = regex_replace_fixed(R"((\d)\s*(?![eE][-+]?\d)([A-Za-z(]))", R"(\1*\2)", s);
    s = rewrite_words(s, variables);
    // Must follow the word pass, because that is what creates the closing parenthesis of exp(1).
    s = regex_replace_fixed(R"(\)\s*([A-Za-z0-9(]))", R"()*\1)", s);

    std::vector<Placeholder> placeholders;
    if (ExprRead cut = cut_hyperbolic(s, variables, placeholders); !cut.ok())
        return ExprRead::fail(read_error_message(text, cut.message()));

    // The strict reader accepts just the names it is given, so the placeholders are listed as
    // extra variables for this one call.
    std::vector<std::string> names(variables.begin(), variables.end());
    for (const Placeholder& p : placeholders) names.push_back(p.name);
    ExprRead read = parse_limited_expr(s, names);
    if (!read.ok()) return ExprRead::fail(read_error_message(text, read.message()));

    Expr e = std::move(read).expr();
    if (!placeholders.empty()) {
        std::vector<SubstitutionPair> pairs;
        // The pairs take over the names and values; names holds its own copies, and the
        // placeholders are not used after this.
        for (Placeholder& p : placeholders) pairs.push_back({std::move(p.name), std::move(p.value)});
        e = expr_subs(e, pairs);
    }
    if (expr_has_undefined(e)) return ExprRead::fail("the expression is undefined");
    return e;
}

}  // namespace ze
