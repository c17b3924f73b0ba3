/*
 * Solves a relation for one unknown quantity and words the result, or the reason there is none,
 * for the user. A request flows from typed inputs to numbers in each kind's base unit, then
 * defaults, then the choice of target, and from there into the numeric solver. The solver tries
 * each stored solved form of the target, refines a candidate against the relation's own residual,
 * and keeps it only if sign and residual agree. Reasons for failure pile up across the forms and
 * count only when no form yields a root. The verdict then becomes either a filled outcome or a
 * refusal code with a text.
 */
#include "solver/relation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/numtext.h"
#include "solver/coerce.h"
#include "solver/units.h"

namespace ze {

namespace {

// Stands for "no useful error estimate", so taking the smaller of two bounds picks the other one.
constexpr double kInf = std::numeric_limits<double>::infinity();

double modulus(Cx z) { return std::hypot(z.re, z.im); }

// An evaluation error counts the same as an infinite or NaN part: in both cases the caller moves
// on to another tree.
bool finite_value(const PackExpr& e, const PackEnv& env) {
    const TextResult<Cx> v = eval_complex(e, env);
    return v.ok() && std::isfinite(v.value().re) && std::isfinite(v.value().im);
}

std::string join(const std::vector<std::string>& items, std::string_view sep) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += sep;
        out += items[i];
    }
    return out;
}

// The first reliable tree of a solved form: the form itself, else the first
// reliable variant.
const PackExpr* reliable_tree(const FormVariant& fv, const PackEnv& env) {
    // The result points into fv, so it lives only as long as the caller's form does.
    if (pack_magnitude_reliable(fv.form, env)) return &fv.form;
    for (const PackExpr& v : fv.variants)
        if (pack_magnitude_reliable(v, env)) return &v;
    return nullptr;
}

// The relative error bound of a tree's value: bound / |value|, +infinity
// at zero.
double relative_bound(const CxBound& b) {
    const double m = modulus(b.value);
    // The infinite result at zero means that a tree whose value vanishes never wins the strict
    // comparison in root_of_form.
    return m > 0.0 ? b.bound / m : kInf;
}

// Zero fails only "positive". Any other sign text, such as "any", accepts every value, and a NaN
// passes too because both comparisons are false for it.
bool violates(const std::string& sign, double v) {
    return (sign == "nonnegative" && v < 0.0) || (sign == "positive" && v <= 0.0);
}

// Flags a solved form can leave behind when it gives no root.
struct Flags {
    // Holds log10 of the size, not the value: above 307 for a result too large, negative for one
    // too small. bounds_messages picks its wording by this sign.
    std::optional<double> out_of_range;
    // The magnitude is again a log10. As with the other flags, a later form overwrites what an
    // earlier one left, and nothing resets it between forms.
    std::optional<std::pair<double, double>> impossible_sign;  // sign, magnitude
    bool unreliable = false;
};

// The infinite default of u says that polishing gave no estimate; root_of_form then falls back on
// the error bound of the evaluated tree.
struct Newton {
    double x = 0.0;
    double u = kInf;
};

// A few Newton steps on the residual terms, with the target bound to the
// trial value; the uncertainty from the last residual and slope.
Newton polish(const Relation& rel, const PackEnv& env, const std::string& target, double x0) {
    // Gives the residual sum and its rounding bound at t. The target is bound in a copy of env, so
    // the caller's env never sees trial values.
    auto at = [&](double t) { return pack_eval_terms_at(rel.residual_terms, env, target, t); };
    std::optional<std::pair<double, double>> fg = at(x0);
    if (!fg) return {x0, kInf};
    double x = x0, f = fg->first, g = fg->second, d = 0.0;
    for (int i = 0; i < 6; ++i) {
        // The step is a ten-millionth of x, for example 2e-7 at x = 2. The floor of 1e-300 keeps h
        // above zero, since the slope below divides by it.
        const double h = std::max(std::fabs(x), 1e-300) * 1e-7;
        const auto up = at(x + h);
        const auto down = at(x - h);
        if (!up || !down) return {x0, kInf};
        d = (up->first - down->first) / (2.0 * h);
        // Stops when the residual is at most twice its own rounding bound, because a further step
        // would only follow noise. The slope is computed before this test on purpose: a start
        // value that is already good enough still leaves a d for the uncertainty after the loop.
        if (f == 0.0 || 2.0 * g >= std::fabs(f) || d == 0.0 || !std::isfinite(d)) break;
        const double next = x - f / d;
        // A step may move x by at most a thousandth of its size, so from x = 2 by no more than
        // 0.002. Six such steps stay within about 0.6 percent, which keeps the result near the
        // root the form gave instead of leaping to another one.
        if (!std::isfinite(next) || std::fabs(next - x) > 0.001 * std::max(std::fabs(x), 1e-300)) break;
        const auto fg_next = at(next);
        // A failed evaluation discards the steps already taken and hands back the start value
        // without an estimate.
        if (!fg_next) return {x0, kInf};
        // A step that does not shrink the residual is dropped; x, f and g stay those of the last
        // good point.
        if (std::fabs(fg_next->first) >= std::fabs(f)) break;
        x = next;
        f = fg_next->first;
        g = fg_next->second;
    }
    // Turns the leftover residual plus its rounding bound into a distance in x by dividing by the
    // slope: f = 1e-12, g = 3e-12 and d = 2 give 2e-12. A flat or non-finite slope says nothing
    // about x, so the estimate is infinite.
    const double u = (std::isfinite(d) && d != 0.0) ? (std::fabs(f) + g) / std::fabs(d) : kInf;
    return {x, u};
}

// One solved form of the target: a root with its uncertainty, or nothing
// (with the flags or the wrong-sign list updated).
struct Root {
    double x;
    double uncertainty;
};

// Works in a fixed order: find a tree with a finite value, switch to a more accurate one, rule out
// underflow and complex values, polish, then test sign and residual. An empty result may leave its
// reason in flags or wrong_sign, but a complex value or a failed residual drops the form without a
// trace.
std::optional<Root> root_of_form(const Relation& rel, const FormVariant& fv, const std::string& target,
                                 const std::string& target_sign, const PackEnv& env, Flags& flags,
                                 std::vector<double>& wrong_sign) {
    // The tree to evaluate: the form, its alternative, or a variant, the
    // first whose value is finite.
    const PackExpr* e = nullptr;
    if (finite_value(fv.form, env)) e = &fv.form;
    else if (fv.alt && finite_value(*fv.alt, env)) e = &*fv.alt;
    else {
        for (const PackExpr& v : fv.variants)
            if (finite_value(v, env)) {
                e = &v;
                break;
            }
    }
    if (!e) {
        // No finite value: beyond the doubles, or not computable at all.
        const PackExpr* r = reliable_tree(fv, env);
        if (!r) {
            // Without a reliable tree only a log1p in the form is reported; other forms are passed
            // over so that the next one can still give a root.
            if (pack_has_log1p(fv.form)) flags.unreliable = true;
            return std::nullopt;
        }
        const std::optional<double> m = pack_log10_magnitude(*r, env);
        // Below this limit the magnitude would fit in a double, so the failure was not plain
        // overflow and the form simply gives nothing. For exp(800) the magnitude is 800 / 2.3026,
        // about 347.4, and the code goes on to the sign.
        if (!m || *m <= 307.0) return std::nullopt;
        const std::optional<double> s = pack_sign(*r, env);
        // An untold sign makes the size useless, so it counts as unreliable. A negative overflow
        // of a target that may not be negative is an impossible sign rather than a range problem;
        // everything else beyond the doubles is out of range.
        if (!s) flags.unreliable = true;
        else if (*s == -1.0 && (target_sign == "nonnegative" || target_sign == "positive"))
            flags.impossible_sign = {-1.0, *m};
        else flags.out_of_range = *m;
        return std::nullopt;
    }

    // The variant with the smallest relative error bound.
    for (const PackExpr& v : fv.variants) {
        const TextResult<CxBound> bv = eval_with_error(v, env);
        // Evaluated again on each pass because e may have just changed to an earlier variant, and
        // the next one has to beat that.
        const TextResult<CxBound> be = eval_with_error(*e, env);
        if (!bv.ok() || !be.ok()) continue;
        const Cx z = bv.value().value;
        if (!std::isfinite(z.re) || !std::isfinite(z.im) || !(modulus(z) > 0.0)) continue;
        // The comparison is strict, so on a tie the earlier tree stays. A tree with value 1 and
        // bound 1e-3 gives way to a variant with value 1 and bound 1e-15.
        if (relative_bound(bv.value()) < relative_bound(be.value())) e = &v;
    }
    // A small bound alone is not enough here: if the chosen tree's magnitude cannot be relied on,
    // the first variant that is both reliable and finite replaces it, even with a larger bound. If
    // there is none, e stays as it is.
    if (!pack_magnitude_reliable(*e, env)) {
        for (const PackExpr& v : fv.variants)
            if (pack_magnitude_reliable(v, env) && finite_value(v, env)) {
                e = &v;
                break;
            }
    }

    const TextResult<Cx> value = eval_complex(*e, env);
    if (!value.ok()) return std::nullopt;
    const double a = value.value().re, b = value.value().im;
    // A subnormal number has already lost digits to underflow, so it is not used as a root. A
    // value of 1e-310 is reported as out of range with a magnitude of about -310.
    if (b == 0.0 && a != 0.0 && std::fpclassify(a) == FP_SUBNORMAL) {
        flags.out_of_range = std::log10(std::fabs(a));
        return std::nullopt;
    }
    if (a == 0.0 && b == 0.0) {
        if (!pack_magnitude_reliable(*e, env) && pack_has_log1p(*e)) {
            // A zero from log1p that cannot be trusted: an underflow or
            // cancellation.
            const PackExpr* r = reliable_tree(fv, env);
            if (!r) {
                flags.unreliable = true;
                return std::nullopt;
            }
            // Zero is only a problem for a target that must be positive. For other signs the zero
            // goes on as a candidate and still has to pass the residual check.
            if (target_sign == "positive") {
                const std::optional<double> m = pack_log10_magnitude(*r, env);
                if (m && *m < -307.0) flags.out_of_range = *m;
                else flags.unreliable = true;
                return std::nullopt;
            }
        } else if (target_sign == "positive") {
            // Tells underflow from a true zero: exp(-800) is 0 in doubles, but its magnitude of
            // about -347.4 shows that the value is merely too small. Without such a magnitude the
            // zero goes on and ends in wrong_sign.
            const std::optional<double> m = pack_log10_magnitude(*e, env);
            if (m && *m < -307.0) {
                flags.out_of_range = *m;
                return std::nullopt;
            }
        }
    }
    // The allowed imaginary part is 1e-9 of the real part, but never less than 1e-9 itself. At a =
    // 100 a part of 5e-8 passes as rounding and 2e-7 does not; from here on b is ignored.
    if (std::fabs(b) > std::max(std::fabs(a), 1.0) * 1e-9) return std::nullopt;  // complex

    double x = a == 0.0 ? 0.0 : a;  // -0 counts as +0
    const TextResult<CxBound> be = eval_with_error(*e, env);
    Newton polished{x, kInf};
    bool skip_polish = x == 0.0;
    // When the error bound reaches the value itself, not even the sign is known, so 1e-17 with a
    // bound of 2e-16 becomes an exact 0. Polishing is skipped because its step limit is relative
    // to x and could hardly move away from 0.
    if (be.ok() && x != 0.0 && be.value().bound >= std::fabs(x)) {
        x = 0.0;
        skip_polish = true;
    }
    polished.x = x;
    if (!skip_polish) polished = polish(rel, env, target, x);
    x = polished.x;

    // Tested after polishing and after the collapse to zero, since both can change x. The rejected
    // value is kept for the WrongSign text.
    if (violates(target_sign, x)) {
        wrong_sign.push_back(x);
        return std::nullopt;
    }
    // The candidate is put back into the whole relation, which drops roots that solve only the
    // rearranged form, such as the extra one that squaring brings in.
    PackEnv with_target = env;
    with_target[target] = x;
    const std::optional<std::pair<double, double>> res = relation_residual(rel, with_target);
    if (!res || !residual_accepts(res->first, res->second)) return std::nullopt;

    const double e_bound = be.ok() ? be.value().bound : kInf;
    // Takes the tighter of the two estimates. When polishing was skipped or failed its u is
    // infinite, so the tree's own bound stands.
    const double u = std::isnan(polished.u) ? e_bound : std::min(e_bound, polished.u);
    return Root{x, u};
}

}  // namespace

// Both numbers are relative to the relation's scale. Beyond the fixed 1e-9, a residual passes if
// rounding can explain it: with e = 1e-8, r = 3e-8 is accepted and 5e-8 is not. An infinite e must
// not count, or it would let every residual through.
bool residual_accepts(double r, double e) { return r <= 1e-9 || (std::isfinite(e) && r <= 4.0 * e); }

// Returns the size of the summed terms and of their rounding bounds, both divided by a common
// scale so that the units of the relation do not matter. Terms 3 and -3.000003 leave 3e-6 over a
// scale of about 6, so r is about 5e-7. A term that fails or is not finite gives none.
std::optional<std::pair<double, double>> relation_residual(const Relation& rel, const PackEnv& env) {
    Cx sum;
    double moduli = 0.0, bounds = 0.0;
    for (const PackExpr& t : rel.residual_terms) {
        const TextResult<CxBound> v = eval_with_error(t, env);
        if (!v.ok()) return std::nullopt;
        const Cx z = v.value().value;
        if (!std::isfinite(z.re) || !std::isfinite(z.im)) return std::nullopt;
        sum.re += z.re;
        sum.im += z.im;
        moduli += modulus(z);
        bounds += v.value().bound;
    }
    // These expressions never enter the sum; only their sizes count, and they can only raise the
    // scale. Terms 1 and -1.000001 with a bounded size of 1000 give a relative residual of about
    // 1e-9 instead of 5e-7.
    double bounded = 0.0;
    for (const PackExpr& t : rel.residual_bounded) {
        const TextResult<Cx> v = eval_complex(t, env);
        if (!v.ok() || !std::isfinite(v.value().re) || !std::isfinite(v.value().im)) return std::nullopt;
        bounded += modulus(v.value());
    }
    const double scale = std::max(moduli, bounded);
    if (scale > 0.0) return std::pair{modulus(sum) / scale, bounds / scale};
    // A scale of zero means that every term is exactly zero, or that there are none; the relation
    // then holds and the division is avoided.
    return std::pair{0.0, 0.0};
}

// Inputs are checked against their signs before any form is tried, so a bad input is named itself
// instead of showing up as a strange result. The first offender in the order of rel.symbols is
// reported; symbols without a value in env are passed over.
SolveVerdict solve_unknown(const Relation& rel, const std::string& target, const PackEnv& env) {
    for (const RelationSymbol& s : rel.symbols) {
        const auto it = env.find(s.name);
        if (it != env.end() && violates(s.sign, it->second)) return InputOutOfDomain{it->second, s.name};
    }
    const RelationSymbol* ts = find_relation_symbol(rel.symbols, target);
    const std::string target_sign = ts ? ts->sign : "any";
    const auto forms = rel.forms.find(target);
    // A target with no stored form, or with an empty list of them, gets the same verdict as one
    // whose forms all fail without a flag.
    if (forms == rel.forms.end() || forms->second.empty()) return NoRealValue{target};

    std::vector<double> roots, uncertainties, wrong_sign;
    Flags flags;
    for (const FormVariant& fv : forms->second) {
        const std::optional<Root> r = root_of_form(rel, fv, target, target_sign, env, flags, wrong_sign);
        if (!r) continue;
        // Roots closer than a millionth of their size are one root. The
        // tolerance is relative at every scale, so that +s and -s of a
        // quantity measured in small SI values (1e-28 m) stay two roots; a
        // candidate lost in rounding noise was already made an exact 0.
        const bool duplicate = std::any_of(roots.begin(), roots.end(), [&](double y) {
            // Roots 2 and 2.000001 differ by 1e-6, within the 2e-6 allowed, and count as one; the
            // first found is kept with its uncertainty. The "or equal" matters for zero: two exact
            // zeros have a tolerance of 0 and must still merge.
            return std::fabs(r->x - y) <= 1e-6 * std::max(std::fabs(r->x), std::fabs(y));
        });
        if (duplicate) continue;
        roots.push_back(r->x);
        uncertainties.push_back(r->uncertainty);
    }

    if (roots.size() >= 2) return SeveralValues{target, roots};
    if (roots.size() == 1) {
        const double x = roots[0], u = uncertainties[0];
        // An infinite uncertainty means no estimate, so the value stands. A finite one as large as
        // the value, such as 3e-9 on 1e-9, makes it indistinguishable from zero: the answer
        // becomes 0, or a wrong sign if the target must be positive.
        if (!std::isfinite(u) || u < std::fabs(x)) return Solved{x, u};
        if (target_sign == "positive") return WrongSign{target, {0.0}};
        return Solved{0.0, u};
    }
    // No form gave a root, so the flags are read in a fixed order and the first one set decides. A
    // range problem in one form therefore outranks a wrong sign found in another.
    if (flags.out_of_range) return OutOfRange{*flags.out_of_range, target};
    if (flags.impossible_sign)
        return ImpossibleSign{flags.impossible_sign->first, flags.impossible_sign->second, target};
    if (flags.unreliable) return Unreliable{target};
    if (!wrong_sign.empty()) return WrongSign{target, wrong_sign};
    return NoRealValue{target};
}

// The pointer refers into the caller's vector and is void once that vector changes. Null means
// that no symbol has this name.
const RelationSymbol* find_relation_symbol(const std::vector<RelationSymbol>& symbols, const std::string& name) {
    for (const RelationSymbol& s : symbols)
        if (s.name == name) return &s;
    return nullptr;
}

std::vector<std::string> spaced_names(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const std::string& n : names) out.push_back(blanks_for_underscores(n));
    return out;
}

std::string kind_unit(const Model& model, const std::string& kind) {
    const auto it = model.kinds.find(kind);
    return it == model.kinds.end() ? std::string() : it->second.unit;
}

// Each name must have an entry in numbers, because at() throws otherwise. A name without a text or
// a known symbol only leaves its text or unit empty.
std::vector<GivenInput> given_input_rows(const std::vector<std::string>& names, const Relation& rel,
                                         const Model& model, const std::map<std::string, double>& numbers,
                                         const std::map<std::string, std::string>& texts) {
    std::vector<GivenInput> rows;
    for (const std::string& name : names) {
        const RelationSymbol* s = find_relation_symbol(rel.symbols, name);
        const auto text = texts.find(name);
        rows.push_back(GivenInput{name, s ? kind_unit(model, s->kind) : std::string(), numbers.at(name),
                                  text == texts.end() ? std::string() : text->second});
    }
    return rows;
}

// ---- Texts ------------------------------------------------------------------------

namespace {

std::string display_text(const RelationSymbol& s) { return s.desc.empty() ? blanks_for_underscores(s.kind) : s.desc; }

// A plain number has the unit "1" or none at all; both become none so that messages do not print a
// stray 1 after the value.
std::optional<std::string> symbol_unit(const Model& model, const RelationSymbol& s) {
    std::string u = kind_unit(model, s.kind);
    if (u.empty() || u == "1") return std::nullopt;
    return u;
}

std::string requirement(const std::string& sign) {
    if (sign == "nonnegative") return "zero or more";
    if (sign == "positive") return "greater than zero";
    return "valid";
}

constexpr std::string_view kAdvice = "These inputs cannot all hold at once: check each value and its unit.";

// floor(M) written as a whole number: 400, -331.
std::string exponent_text(double m) {
    const double f = std::floor(m);
    // Converting an infinity or NaN to an integer is undefined, so such values are formatted as
    // they are.
    if (!std::isfinite(f)) return format_general(f, 6);
    return std::to_string(static_cast<long long>(f));
}

std::string unit_part(const std::optional<std::string>& unit) { return unit ? " " + *unit : std::string(); }

// Returns a reference into v, so the verdict has to outlive it; Solved carries no name and borrows
// a static empty string. Every other alternative must have a target member, or this does not
// compile.
const std::string& verdict_quantity(const SolveVerdict& v) {
    return std::visit(
        [](const auto& x) -> const std::string& {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, InputOutOfDomain>) return x.name;
            else if constexpr (std::is_same_v<T, Solved>) {
                static const std::string none;
                return none;
            } else return x.target;
        },
        v);
}

}  // namespace

std::string value_text(double value, const std::optional<std::string>& unit) {
    return format_general(value, 4) + unit_part(unit && !unit->empty() && *unit != "1" ? unit : std::nullopt);
}

std::vector<std::string> value_list_texts(const std::vector<double>& values) {
    std::vector<std::string> out;
    for (const double v : values) out.push_back(format_general(v, 6));
    return out;
}

std::vector<std::string> example_assignments(const std::vector<RelationSymbol>& symbols, const std::string& target,
                                             const Model& model) {
    std::vector<std::string> out;
    // Yields pieces such as h='... m', which the caller joins into the sample solve call; the
    // quantity to compute is left out.
    for (const RelationSymbol& s : symbols)
        if (s.name != target) out.push_back(s.name + "='... " + kind_unit(model, s.kind) + "'");
    return out;
}

std::vector<std::string> needed_symbol_texts(const std::vector<std::string>& names,
                                             const std::vector<RelationSymbol>& symbols, const Model& model) {
    std::vector<std::string> out;
    for (const std::string& name : names) {
        const RelationSymbol* s = find_relation_symbol(symbols, name);
        if (!s) continue;  // callers pass only the relation's own names
        out.push_back(name + " (" + (s->desc.empty() ? s->kind : s->desc) + ", " + kind_unit(model, s->kind) + ")");
    }
    return out;
}

// Gives none for a solved verdict, for a quantity not among the symbols and for a wrong sign
// without values. The request code then uses the fallback text of refusal_of.
std::optional<std::string> bounds_messages(const std::vector<RelationSymbol>& symbols, const Model& model,
                                           const SolveVerdict& verdict,
                                           const std::map<std::string, std::string>& input_texts) {
    if (std::holds_alternative<Solved>(verdict)) return std::nullopt;
    const RelationSymbol* s = find_relation_symbol(symbols, verdict_quantity(verdict));
    if (!s) return std::nullopt;
    const std::string d = display_text(*s), n = s->name, p = requirement(s->sign);
    const std::optional<std::string> u = symbol_unit(model, *s);
    const std::string who = d + " (" + n + ")";

    if (const auto* v = std::get_if<InputOutOfDomain>(&verdict)) {
        const auto text = input_texts.find(n);
        // Quotes the input in the unit it was given in, so the user sees -5 cm and not the
        // converted -0.05 m.
        const std::string given = text != input_texts.end() ? text->second : value_text(v->value, u);
        return who + " must be " + p + ", but it was given as " + given + ". Check this input.";
    }
    if (const auto* v = std::get_if<WrongSign>(&verdict)) {
        if (v->values.empty()) return std::nullopt;
        return "with these inputs, " + who + " would come out as " + value_text(v->values.front(), u) +
               ", which is impossible: it must be " + p + ". " + std::string(kAdvice);
    }
    if (std::holds_alternative<NoRealValue>(verdict)) {
        return "with these inputs, no real value of " + who +
               " satisfies the formula (it would need, for example, the square root or logarithm of a negative "
               "number, or a division by zero). " +
               std::string(kAdvice);
    }
    if (const auto* v = std::get_if<SeveralValues>(&verdict)) {
        std::vector<std::string> texts;
        for (const double x : v->values) texts.push_back(value_text(x, u));
        return "these inputs allow " + std::to_string(v->values.size()) + " values of " + who + ": " +
               join(texts, ", ") +
               ". The formula alone cannot choose between them; use a capability or a condition that tells them "
               "apart.";
    }
    if (const auto* v = std::get_if<OutOfRange>(&verdict)) {
        if (v->magnitude < 0.0)
            return "with these inputs, " + who + " comes out at about 1e" + exponent_text(v->magnitude) +
                   unit_part(u) +
                   ", smaller than the smallest number this program can represent (about 1e-308): it is effectively "
                   "zero.";
        return "with these inputs, " + who + " comes out at about 1e" + exponent_text(v->magnitude) + unit_part(u) +
               ", larger than the largest number this program can represent (about 1e308).";
    }
    if (std::holds_alternative<Unreliable>(verdict)) {
        return "with these inputs " + who +
               " cannot be computed reliably: nearly equal quantities cancel in the formula and no digit of the "
               "result survives in double precision. Check each value and its unit.";
    }
    // The only alternative left at this point. A new verdict type needs its own branch above,
    // because std::get throws on any other.
    const auto& v = std::get<ImpossibleSign>(verdict);
    return "with these inputs, " + who + " would come out at about " + (v.sign < 0.0 ? "-" : "") + "1e" +
           exponent_text(v.magnitude) + unit_part(u) + ", which is impossible: it must be " + p + ". " +
           std::string(kAdvice);
}

// ---- The request ------------------------------------------------------------------

namespace {

struct Refusal {
    const char* code;
    std::string fallback;
};

// Chooses the error code, which is used in every case, and a short text for when bounds_messages
// has none. Wrong sign, impossible sign and no real value share the last return.
Refusal refusal_of(const SolveVerdict& verdict, const Relation& rel) {
    if (const auto* v = std::get_if<InputOutOfDomain>(&verdict)) {
        const RelationSymbol* s = find_relation_symbol(rel.symbols, v->name);
        return {"INVALID_INPUT",
                v->name + " = " + format_general(v->value, 6) + " violates '" + (s ? s->sign : "") + "'."};
    }
    if (const auto* v = std::get_if<SeveralValues>(&verdict))
        return {"AMBIGUOUS", std::to_string(v->values.size()) + " admissible values for " + v->target + " (" +
                                 join(value_list_texts(v->values), ", ") + "); the branch is not determined."};
    if (const auto* v = std::get_if<OutOfRange>(&verdict))
        return {"OUT_OF_SCOPE", "no admissible real value for " + v->target + "."};
    if (const auto* v = std::get_if<Unreliable>(&verdict))
        return {"OUT_OF_SCOPE", v->target + " cannot be computed reliably."};
    return {"INVALID_INPUT", "no admissible real value for " + verdict_quantity(verdict) + "."};
}

}  // namespace

std::optional<std::string> cancellation_text(const RelationSymbol& target, const Model& model, double x,
                                            double relative) {
    // Written as a negated comparison so that a NaN also counts as no warning.
    if (!(relative > 1e-5)) return std::nullopt;
    const std::string phrase = display_text(target);
    const double digits = std::floor(-std::log10(relative));
    // An uncertainty of 3e-4 gives 3.52 and so 3 certain digits; 0.05 gives 1 and is set to 0,
    // which leads to the text without a value. An infinite uncertainty lands there too and never
    // reaches the integer conversion.
    const long long n = digits >= 2.0 ? static_cast<long long>(digits) : 0;
    if (n >= 2) {
        const std::string unit = kind_unit(model, target.kind);
        return "with these inputs only about " + std::to_string(n) + " significant digits of " + phrase + " (" +
               target.name + ") are certain (nearly equal quantities cancel in the formula): " + phrase + " ≈ " +
               format_general(x, static_cast<uint64_t>(n)) + (unit.empty() || unit == "1" ? "" : " " + unit) +
               ". Give the inputs with more significant digits, or check that they are not almost equal by "
               "mistake.";
    }
    return "with these inputs " + phrase + " (" + target.name +
           ") cannot be computed reliably: nearly equal quantities cancel in the formula. Give the inputs with more "
           "significant digits, or check that they are not almost equal by mistake.";
}

// Replaces out on every path. Failures before the solve carry only a code and a text, while later
// ones also carry the target and the converted inputs. The order matters: the target is settled
// before defaults are filled in, so that a default never takes the place of the quantity asked
// for.
void solve_relation_request(Outcome& out, const Model& model, const Relation& rel, const RequestInputs& inputs,
                            const std::optional<std::string>& target_text) {
    // "h (length, m), g (acceleration, m/s^2), t (time, s)"
    std::vector<std::string> quantity_items;
    for (const RelationSymbol& s : rel.symbols)
        quantity_items.push_back(s.name + " (" + blanks_for_underscores(s.kind) +
                                 (s.role != "plain" ? "/" + s.role : std::string()) + ", " +
                                 kind_unit(model, s.kind) + ")");
    const std::string quantities = join(quantity_items, ", ");

    std::map<std::string, double> numbers;
    std::map<std::string, std::string> texts;
    std::vector<std::string> given_order;
    for (const auto& [input_name, value] : inputs) {
        const std::optional<std::string> name = resolve_quantity_name(rel.symbols, model, input_name);
        if (!name) {
            out = fail_outcome("INVALID_INPUT", "'" + input_name + "' is not an input of " + rel.key +
                                                    ". It takes: " + quantities + ".");
            return;
        }
        const RelationSymbol& s = *find_relation_symbol(rel.symbols, *name);
        const Kind& k = model.kinds.at(s.kind);  // the pack reader refuses symbols of unknown kinds
        const std::optional<std::pair<double, std::string>> split = split_number_unit(value, k.unit);
        if (!split) {
            out = cannot_read_outcome(input_name, value, k);
            return;
        }
        const TextResult<Unit> unit = unit_from_text(split->second);
        if (!unit.ok()) {
            out = cannot_read_outcome(input_name, value, k);
            return;
        }
        // The unit was readable but measures something else, so the message names the expected
        // kind of unit instead of calling the input unreadable.
        if (unit.value().dims != k.dim) {
            out = fail_outcome("INVALID_INPUT", input_name + " is a " + blanks_for_underscores(k.name) +
                                                    ": its unit must be like " + k.unit + ", not '" + split->second +
                                                    "'.");
            return;
        }
        // Two typed names can resolve to the same quantity. The later value then replaces the
        // earlier one, while the name keeps its single place in the order.
        if (!numbers.contains(*name)) given_order.push_back(*name);
        // The offset is for scales whose zero is shifted: with scale 1 and offset 273.15, an input
        // of 20 becomes 293.15. For a kind that measures a difference it is left out and 20 stays
        // 20.
        numbers[*name] = unit.value().scale * split->first + (k.difference ? 0.0 : unit.value().offset);
        texts[*name] = std::string(trim_white_space(format_general(split->first, 6) + " " + split->second));
    }

    std::optional<std::string> target;
    if (target_text) {
        target = resolve_quantity_name(rel.symbols, model, *target_text);
        if (!target) {
            out = fail_outcome("INVALID_INPUT", "target '" + *target_text + "' is not a quantity of " + rel.key +
                                                    ". It has: " + quantities + ".");
            return;
        }
        if (numbers.contains(*target)) {
            out = fail_outcome("INVALID_INPUT", *target + " is given as an input and asked for as the target.");
            return;
        }
    }

    std::vector<std::string> assumptions = rel.assumptions;
    for (const RelationSymbol& s : rel.symbols) {
        // A default gives way to a typed input and is not applied to the requested target, which
        // would otherwise count as known.
        if (!s.default_value || numbers.contains(s.name) || (target && *target == s.name)) continue;
        const SymbolDefault& def = *s.default_value;
        const TextResult<Unit> unit = unit_from_text(def.unit);
        if (!unit.ok()) continue;  // an unreadable default leaves the quantity unknown
        // From here on a default is treated like an input: it appears among the given rows and the
        // converted values, and its text marks it as a default.
        given_order.push_back(s.name);
        numbers[s.name] = unit.value().offset + unit.value().scale * def.value;
        texts[s.name] = "default: " + def.assumption.value_or("");
        assumptions.push_back(def.assumption ? *def.assumption : "default " + s.name);
    }

    std::vector<std::string> unknowns;
    for (const RelationSymbol& s : rel.symbols)
        if (!numbers.contains(s.name)) unknowns.push_back(s.name);
    // Without an explicit target a single unknown is the obvious choice. With several, the
    // left-hand side is preferred, so that the message below asks only for the others; if that one
    // is known, no target is set and all unknowns are listed.
    if (!target) {
        if (unknowns.size() == 1) target = unknowns.front();
        else if (std::find(unknowns.begin(), unknowns.end(), rel.lhs) != unknowns.end()) target = rel.lhs;
    }
    if (unknowns.empty()) {
        out = fail_outcome("INVALID_INPUT", "every quantity of " + rel.key +
                                                " is given; leave out the one to compute (or pass target=).");
        return;
    }
    std::vector<std::string> rest;
    for (const std::string& u : unknowns)
        if (!target || u != *target) rest.push_back(u);
    // Only one quantity can be computed, so any unknown besides the target has to be supplied
    // first.
    if (!target || !rest.empty()) {
        const std::string left_out = target ? *target : rel.lhs;
        out = fail_outcome("NEEDS_INPUT", rel.key + " needs " + join(needed_symbol_texts(rest, rel.symbols, model), ", ") +
                                              ". Example: solve(" + input_value_repr(InputValue::text(rel.key)) +
                                              ", " + join(example_assignments(rel.symbols, left_out, model), ", ") +
                                              ").");
        return;
    }

    // Kept as a list because it preserves the order in which the inputs were given; numbers is
    // sorted by name and env has no order.
    std::vector<std::pair<std::string, double>> si;
    for (const std::string& name : given_order) si.emplace_back(name, numbers[name]);
    PackEnv env;
    for (const auto& [name, v] : numbers) env[name] = v;

    // Call this only once target is set, since it is dereferenced. The outcome is assigned first
    // and its fields after, because fail_outcome replaces the whole object.
    auto refused = [&](const char* code, const std::string& text) {
        out = fail_outcome(code, rel.name + ": " + text);
        out.solved_for = *target;
        out.si = si;
    };

    const SolveVerdict verdict = solve_unknown(rel, *target, env);
    if (!std::holds_alternative<Solved>(verdict)) {
        const Refusal r = refusal_of(verdict, rel);
        const std::optional<std::string> text = bounds_messages(rel.symbols, model, verdict, texts);
        refused(r.code, text && !text->empty() ? *text : r.fallback);
        return;
    }
    const Solved solved = std::get<Solved>(verdict);
    const double x = solved.value;

    PackEnv with_target = env;
    with_target[*target] = x;
    // The residual is checked again because solve_unknown may have turned an accepted root into an
    // exact 0 afterwards, and that value has not been through the check.
    const std::optional<std::pair<double, double>> res = relation_residual(rel, with_target);
    if (!res) {
        refused("INVALID_INPUT", bounds_messages(rel.symbols, model, NoRealValue{*target}, texts).value_or(""));
        return;
    }
    const bool holds = residual_accepts(res->first, res->second);
    // For an exact zero there is no relative uncertainty; using 0 avoids the division and keeps
    // the cancellation text from appearing.
    const double relative = x == 0.0 ? 0.0 : solved.uncertainty / std::fabs(x);

    const RelationSymbol& ts = *find_relation_symbol(rel.symbols, *target);
    const std::string phrase = display_text(ts);
    // Lost digits are only worth explaining for a value that passed; one that did not goes on to
    // the internal error below.
    if (holds && rel.dimensions_consistent) {
        if (const std::optional<std::string> text = cancellation_text(ts, model, x, relative)) {
            refused("OUT_OF_SCOPE", *text);
            return;
        }
    }

    if (!rel.requires_list.empty())
        assumptions.push_back("the situation is: " + join(spaced_names(rel.requires_list), ", "));
    // Built apart from out and moved there at the end. Only the solved branch sets the value,
    // while the unit, target and given rows are filled in either way.
    Outcome o;
    if (holds && rel.dimensions_consistent) {
        o.outcome = "SOLVED";
        o.value = x;
    } else {
        // A value that failed its own check is never shown.
        o.outcome = "INTERNAL_ERROR";
        o.message = "I computed a value but it did not pass the checks, so I am not showing it.";
    }
    o.unit = kind_unit(model, ts.kind);
    o.solved_for = *target;
    o.target = *target;
    o.si = si;
    o.phrase = phrase;
    o.assumptions = std::move(assumptions);
    o.name = rel.name;
    o.equation = rel.equation;
    // Every name in given_order was entered in numbers at the same time, which the lookup in
    // given_input_rows relies on.
    o.given = given_input_rows(given_order, rel, model, numbers, texts);
    out = std::move(o);
}

}  // namespace ze
