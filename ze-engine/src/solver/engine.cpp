/*
 * Answers a request by its key: a procedure's inputs are read into base-unit numbers and typed
 * values, checked, and then handed to native code or put through the procedure's formulas, while a
 * relation's request goes on to its own solver. Refusals are written to the same outcome as solved
 * values, so a caller reads one object either way. The order of checks matters: inputs are read
 * first, then looked over for missing ones, whole numbers and conditions, and computing comes
 * last. Storage for coerced inputs is kept per thread between native runs. The rest splits typed
 * numbers from their units and matches typed quantity names to a relation's symbols.
 */
#include "solver/engine.h"

#include <bit>
#include <cmath>
#include <map>

#include "base/numtext.h"
#include "runtime/short_text.h"
#include "solver/relation.h"

namespace ze {

namespace {

using NumberPairs = std::vector<std::pair<std::string, double>>;

// The decimal reader of the number path: a decimal literal or inf, infinity,
// nan in any case; no digit-group underscores.
std::optional<double> read_decimal(std::string_view text) {
    if (text.find('_') != std::string_view::npos) return std::nullopt;
    return parse_float_text(text);
}

// A number input's own value. Non-finite values are refused here as well as
// in the quotient form: "inf/1", "nan/1" and "1e999" would otherwise hand a
// procedure a value it cannot use although "inf" alone is refused.
std::optional<double> plain_number(const InputValue& v) {
    // A double holds whole numbers exactly up to 2^53; a larger integer is rounded to the nearest
    // double here.
    switch (v.kind()) {
        case InputValue::Kind::Int: return static_cast<double>(v.as_int());
        case InputValue::Kind::Float:
            if (!std::isfinite(v.as_float())) return std::nullopt;
            return v.as_float();
        case InputValue::Kind::Bool: return v.as_bool() ? 1.0 : 0.0;
        case InputValue::Kind::Text: break;
        default: return std::nullopt;
    }
    // White space is dropped inside the text too, not just at its ends, so "1 000" is read as 1000
    // and "1 / 4" as 0.25.
    std::string t;
    const std::string& raw = v.as_text();
    for (size_t i = 0; i < raw.size();) {
        const size_t start = i;
        if (!is_white_space_char(next_utf8_char(raw, i))) t.append(raw, start, i - start);
    }
    std::optional<double> d;
    // A quotient is divided here rather than evaluated as a formula: "3/8" gives 0.375. Both sides
    // must be finite and the divisor not zero, which also keeps "5/inf" from passing as 0.
    if (const size_t slash = t.find('/'); slash != std::string::npos) {
        const std::optional<double> num = read_decimal(std::string_view(t).substr(0, slash));
        const std::optional<double> den = read_decimal(std::string_view(t).substr(slash + 1));
        if (!num || !den || *den == 0.0 || !std::isfinite(*num) || !std::isfinite(*den)) return std::nullopt;
        d = *num / *den;
    } else {
        // Letters other than the exponent's "e" are refused before the decimal reader sees them,
        // since it would take "inf" and "nan" as numbers.
        for (size_t i = 0; i < t.size();) {
            const char32_t c = next_utf8_char(t, i);
            if (c != 'e' && c != 'E' && is_alphabetic_char(c)) return std::nullopt;
        }
        if (t.empty()) return std::nullopt;
        d = read_decimal(t);
    }
    // Two finite sides can still overflow when divided, as in "1e300/1e-300", so the result is
    // tested once more.
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return d;
}

// The formulas look their variables up by the names used here, with the values already in base
// units.
PackEnv env_of(const std::map<std::string, double>& numbers) {
    PackEnv env;
    for (const auto& [k, v] : numbers) env[k] = v;
    return env;
}

// The real value of a formula, NaN when it fails or is not real enough.
double real_value(const PackExpr& e, const PackEnv& env) {
    const TextResult<Cx> v = eval_complex(e, env);
    if (!v.ok()) return NAN;
    const Cx z = v.value();
    // The imaginary part may be rounding left over from complex arithmetic. Its limit grows with
    // the real part but not below 1e-12: beside 1000 up to 1e-9 is dropped, beside 0.001 up to
    // 1e-12. A NaN part fails the comparison and ends as NaN below.
    if (std::fabs(z.im) <= 1e-12 * std::fmax(std::fabs(z.re), 1.0)) return z.re;
    return NAN;
}

// "a vector", "an edges", "an integer".
std::string with_article(const std::string& word) {
    const bool vowel = !word.empty() && std::string_view("aeiou").find(word[0]) != std::string_view::npos;
    return (vowel ? "an " : "a ") + word;
}

// What a value of this input type looks like, for the wrong-form refusal.
std::string expected_form(const std::string& type) {
    if (type == "edges") return "an edge list such as 'A-B, B-C'";
    if (type == "vector") return "a list of numbers such as '1, 2, 3'";
    if (type == "matrix") return "a matrix such as '1 2; 3 4'";
    return with_article(type);
}

// The answer to a key that names no capability: an empty key names none; a
// key that differs from one only in case names that one.
std::string unknown_capability(const Model& model, std::string_view key) {
    if (key.empty()) return "the request names no capability.";
    const std::string lower = lower_text(key);
    // The first match is kept, and procedures are searched before relations, the order in which
    // solve_request looks a key up.
    const std::string* near = nullptr;
    for (const Procedure& p : model.procedures)
        if (!near && lower_text(p.key) == lower) near = &p.key;
    for (const Relation& r : model.relations)
        if (!near && lower_text(r.key) == lower) near = &r.key;
    const std::string head = "unknown capability '" + shown_in_message(key) + "'";
    if (near) return head + "; the key is written '" + *near + "'.";
    return head + ".";
}

// A procedure's refusal begins with the symbol of the input it refuses
// ("dont_cares: allows at most 64 entries", "from_base must be at least 2");
// a symbol with an underscore is named there as messages name inputs.
std::string with_inputs_named(const Procedure& p, const std::string& message) {
    for (const InputSpec& in : p.inputs) {
        const std::string_view symbol = in.symbol;
        if (symbol.find('_') == std::string_view::npos || !std::string_view(message).starts_with(symbol)) continue;
        // The character after the symbol must end it, so a message about "from_base_2" is not
        // taken for one about "from_base". A message that is the symbol alone counts as ended.
        const char after = message.size() > symbol.size() ? message[symbol.size()] : ' ';
        if (after == ' ' || after == ':') return input_name(in) + message.substr(symbol.size());
    }
    return message;
}

// Compares the value of a condition's difference with zero. NaN, which real_value gives for a
// formula that fails or is not real, holds under no operator, so such inputs are refused. "!="
// asks for more than 1e-12 of distance, since two equal quantities can differ by rounding.
bool condition_holds(const std::string& op, double v) {
    if (std::isnan(v)) return false;
    if (op == ">") return v > 0.0;
    if (op == "<") return v < 0.0;
    if (op == ">=") return v >= 0.0;
    if (op == "<=") return v <= 0.0;
    if (op == "!=") return std::fabs(v) > 1e-12;
    return false;
}

}  // namespace

namespace {
// Declared ahead because the two entry points below call it before its definition. The unnamed
// namespaces of one source file are the same namespace, so this declaration and the later
// definition are one function.
void solve_procedure(Outcome& out, const Model& model, const Procedure& p, std::string_view key,
                     const RequestInputs& inputs);

// One per thread, so no lock is needed. A request moves it out at its start, and it is put back
// after a native call; a request refused before that, or computed from formulas, lets the storage
// go.
thread_local CoercedInputs spare_coerced;
}  // namespace

// Procedures are tried first, so a key that named both would be solved as a procedure. The target
// matters to relations alone. On the procedure path `out` is passed on as it came, because its
// value list may still hold room worth reusing.
void solve_request(Outcome& out, const Model& model, std::string_view key, const RequestInputs& inputs,
                   const std::optional<std::string>& target) {
    if (const Procedure* p = model.find_procedure(key)) {
        solve_procedure(out, model, *p, key, inputs);
        return;
    }
    if (const Relation* r = model.find_relation(key)) {
        out = Outcome();  // the relation path fills a fresh outcome
        solve_relation_request(out, model, *r, inputs, target);
        return;
    }
    out = fail_outcome("INVALID_INPUT", unknown_capability(model, key));
}

// The entry for procedures alone: no relation is solved from here. The unnamed last parameter is
// the target, taken so that the signature matches solve_request's.
void call_procedure(Outcome& out, const Model& model, std::string_view key, const RequestInputs& inputs,
                    const std::optional<std::string>&) {
    const Procedure* proc = model.find_procedure(key);
    if (!proc) {
        out = fail_outcome("INVALID_INPUT", unknown_capability(model, key));
        return;
    }
    solve_procedure(out, model, *proc, key, inputs);
}

namespace {

// Whether the request makes the procedure's graph directed: a boolean input
// whose meaning writes the edges u->v ("whether the graph is directed (edges
// u->v)") given as true. A refusal of the edges then advises them as u->v.
bool graph_made_directed(const Procedure& p, const RequestInputs& inputs) {
    for (const InputSpec& s : p.inputs) {
        if (s.type != "boolean" || s.meaning.find("u->v") == std::string::npos) continue;
        for (const auto& [name, value] : inputs) {
            if (!same_text(s.symbol, name)) continue;
            // The flag is read here apart from the main loop, because the request may give it
            // after the edges. A value that cannot be read counts as not true; refusing it is left
            // to the main loop.
            const CoerceAnswer a = coerce_input(s, value);
            if (a.value && a.value->as_bool()) return true;
        }
    }
    return false;
}

// The procedure path for the procedure `p` of `key`, found already.
void solve_procedure(Outcome& out, const Model& model, const Procedure& p, std::string_view key,
                     const RequestInputs& inputs) {
    std::map<std::string, double> numbers;
    // The map sorts by name, so this list keeps the order in which the request gave the numbers.
    std::vector<std::string> number_names;
    std::map<std::string, std::string> texts;
    // The coerced inputs of this thread's last request lend their storage,
    // and their entries: an input of the same symbol takes its entry over
    // (its value replaced), and entries of symbols this request did not give
    // are dropped below. They go back once the procedure has run.
    CoercedInputs coerced = std::move(spare_coerced);
    // One bit of the 64-bit `given` per declared input. With more inputs than bits, entries left
    // from the last request could not be told from new ones, so they are dropped at once.
    constexpr size_t marked = 64;  // inputs tracked in `given`
    if (p.inputs.size() > marked) coerced.clear();
    coerced.reserve(p.inputs.size());
    // Which of the declared inputs the request gave.
    uint64_t given = 0;

    for (const auto& [name, value] : inputs) {
        const InputSpec* spec = nullptr;
        for (const InputSpec& s : p.inputs) {
            if (same_text(s.symbol, name)) {
                spec = &s;
                break;
            }
        }
        // A blank value of an optional input (a form field left empty) is
        // an input not given.
        if (spec != nullptr && !spec->required && value.kind() == InputValue::Kind::Text &&
            trim_white_space(value.as_text()).empty())
            continue;
        if (spec != nullptr) {
            // The spec points into p.inputs, so the pointer difference is its position there,
            // which is also its bit in `given`.
            const auto index = static_cast<size_t>(spec - p.inputs.data());
            if (index < marked) given |= uint64_t{1} << index;
        }
        if (!spec) {
            std::string takes;
            for (size_t i = 0; i < p.inputs.size(); ++i)
                takes += (i ? ", " : "") + p.inputs[i].symbol + " (" + p.inputs[i].meaning + ")";
            out = fail_outcome("INVALID_INPUT",
                               "'" + shown_in_message(name) + "' is not an input of " + std::string(key) +
                                   ". It takes: " + takes + ".");
            return;
        }
        const std::string_view type = spec->type;
        if (type == "number" || type.empty()) {
            double base = 0.0;
            // The kind "number", or one the model does not know, has no unit to read: the value
            // then goes through plain_number, where "1/4" is allowed but "5 m" is not.
            const auto kind = spec->kind != "number" ? model.kinds.find(spec->kind) : model.kinds.end();
            if (kind != model.kinds.end()) {
                const Kind& k = kind->second;
                // A bare number takes the kind's own unit, so "5" and "5" followed by that unit
                // give the same value.
                const std::optional<std::pair<double, std::string>> split = split_number_unit(value, k.unit);
                const std::optional<TextResult<Unit>> unit =
                    split ? std::optional<TextResult<Unit>>(unit_from_text(split->second)) : std::nullopt;
                // The tests stand in this order because `unit` is empty when the split failed and
                // must not be looked into then.
                if (!split || !unit->ok() || !std::isfinite(split->first)) {
                    out = cannot_read_outcome(input_name(*spec), value, k);
                    return;
                }
                const Unit& u = unit->value();
                if (u.dims != k.dim) {
                    out = fail_outcome("INVALID_INPUT", input_name(*spec) + " is a " + blanks_for_underscores(k.name) +
                                                            ": its unit must be like " + k.unit + ", not '" +
                                                            shown_in_message(split->second) + "'.");
                    return;
                }
                // The offset moves a scale's zero and has no place in a difference. With scale 1
                // and offset 273.15, a reading of 20 becomes 293.15, while a difference of 20
                // stays 20.
                base = split->first * u.scale + (k.difference ? 0.0 : u.offset);
            } else {
                const std::optional<double> d = plain_number(value);
                if (!d) {
                    out = fail_outcome("INVALID_INPUT",
                                       input_name(*spec) + "=" + input_value_repr(value) + " is not a number.");
                    return;
                }
                base = *d;
            }
            if (!numbers.contains(name)) number_names.push_back(name);
            numbers[name] = base;
            // Numbers are kept twice: in `numbers` for formulas and checks, and here for native
            // code, which receives all its inputs in one collection.
            coerced.insert_or_assign(name, CoercedInput::from_float(base));
            continue;
        }
        // Formulas are evaluated over numbers alone, so a list, matrix or edge input can be used
        // by native procedures only. A choice is let through and kept as text for the outcome.
        if (type != "choice" && !p.native) {
            out = fail_outcome("INVALID_INPUT",
                               input_name(*spec) + ": " + with_article(spec->type) +
                                   " input is not supported by this build.");
            return;
        }
        CoerceContext context;
        if (type == "edges") context.directed_graph = graph_made_directed(p, inputs);
        CoerceAnswer a = coerce_input(*spec, value, context);
        switch (a.kind) {
            case CoerceAnswer::Kind::Value:
                // The text is copied before the next statement moves the value away; the outcome
                // needs it after `coerced` has gone to the native call.
                if (a.value->kind() == CoercedKind::Text) texts[name] = a.value->as_text();
                coerced.insert_or_assign(name, std::move(*a.value));
                break;
            case CoerceAnswer::Kind::Message: out = fail_outcome("INVALID_INPUT", a.message + "."); return;
            case CoerceAnswer::Kind::WrongForm:
                out = fail_outcome("INVALID_INPUT", input_name(*spec) + ": expected " + expected_form(spec->type) +
                                                        ", got " + input_value_repr(value) + ".");
                return;
        }
    }

    // Each given input has put its entry in, so equal counts mean nothing is left over and the
    // rebuild is skipped. If the last request gave a, b and c and this one a and b, the counts are
    // 3 and 2, and c is dropped; otherwise the procedure would run with an old value.
    if (p.inputs.size() <= marked && coerced.size() != static_cast<size_t>(std::popcount(given))) {
        // Entries of the last request that this one did not give.
        CoercedInputs kept;
        kept.reserve(p.inputs.size());
        for (auto& [symbol, input] : coerced) {
            for (size_t i = 0; i < p.inputs.size(); ++i) {
                if ((given >> i) & 1 && same_text(p.inputs[i].symbol, symbol)) {
                    kept.insert_or_assign(symbol, std::move(input));
                    break;
                }
            }
        }
        coerced = std::move(kept);
    }

    // All missing inputs are gathered in declared order, so that one answer names them together
    // with their meanings.
    std::string missing, meanings;
    for (size_t i = 0; i < p.inputs.size(); ++i) {
        const InputSpec& s = p.inputs[i];
        // An input past the 64th has no bit and is looked up by symbol. That is sound because
        // `coerced` was cleared at the start for so many inputs, so an entry found there is this
        // request's.
        if (!s.required || (i < marked && (given >> i) & 1) || coerced.contains(s.symbol)) continue;
        missing += (missing.empty() ? "" : ", ") + s.symbol;
        meanings += (meanings.empty() ? "" : "; ") + s.meaning;
    }
    if (!missing.empty()) {
        out = fail_outcome("NEEDS_INPUT", std::string(key) + " needs " + missing + " (" + meanings +
                                              "). Example: " + p.structured_example + ".");
        return;
    }

    // The numbers in base units and in the request's order, as the refusals and the finished
    // outcome take them.
    NumberPairs si;
    for (const std::string& n : number_names) si.emplace_back(n, numbers[n]);

    for (const InputSpec& s : p.inputs) {
        if (numbers.empty()) break;  // no number input to be whole
        if (!same_text(s.kind, "integer")) continue;
        const auto it = numbers.find(s.symbol);
        // This tests wholeness and not range: 3.0 and -2.0 pass, 3.5 does not.
        if (it != numbers.end() && it->second != std::trunc(it->second)) {
            out = invalid_input_outcome(p, si, input_name(s) + " must be a whole number");
            return;
        }
    }

    // The formulas' values: for the conditions, and for the outputs of a
    // procedure that is not native.
    const PackEnv env = p.conditions.empty() && p.native ? PackEnv() : env_of(numbers);
    for (const Condition& c : p.conditions) {
        if (!condition_holds(c.op, real_value(c.diff, env))) {
            out = invalid_input_outcome(p, si, "the condition " + c.text + " does not hold for these inputs");
            return;
        }
    }

    if (p.native) {
        if (!model.native) {
            out = internal_error_outcome();
            return;
        }
        ProcedureResult r = (*model.native)(key, coerced);
        // The storage goes back before the result is looked at, so a run that ends in an error
        // returns it too.
        spare_coerced = std::move(coerced);
        switch (r.kind) {
            case ProcedureResult::Kind::None: out = internal_error_outcome(); return;
            case ProcedureResult::Kind::Error: out = invalid_input_outcome(p, si, with_inputs_named(p, r.message)); return;
            case ProcedureResult::Kind::Rows:
                // The rows go into the outcome's own list, whose room an
                // earlier outcome may lend.
                output_rows_into(out.values, model, p, r.rows.rows, r.rows.lists);
                // The row storage is returned after output_rows_into has read it; the residual
                // used next is a separate field and is not moved.
                give_back_row_room(std::move(r.rows.rows));
                finish_solved_values(out, p, r.rows.residual, si, number_names, numbers, texts, model);
                return;
        }
        return;
    }

    std::vector<OutputRow> rows;
    // The inputs with the outputs added as they are found, for checking the equations. The outputs
    // themselves are evaluated from `env`, so one output's formula does not see another's value.
    PackEnv bound = env;
    for (const OutputSpec& o : p.outputs) {
        if (!o.expr) {
            out = internal_error_outcome();
            return;
        }
        const TextResult<Cx> v = eval_complex(*o.expr, env);
        if (!v.ok() || !std::isfinite(v.value().re) || !std::isfinite(v.value().im)) {
            out = internal_error_outcome();
            return;
        }
        const Cx z = v.value();
        // The tolerance is that of real_value, but here the request is told which output is not
        // real: a result of 0 + 2i is refused, a trace such as 1 + 1e-15i is not.
        if (std::fabs(z.im) > 1e-12 * std::fmax(std::fabs(z.re), 1.0)) {
            out = invalid_input_outcome(p, si, o.symbol + " has no real value for these inputs");
            return;
        }
        // 2^-1022 is the smallest normal double, so a result below it may be a true zero or one
        // that underflowed. The logarithm of the magnitude tells them apart: -320.4 is reported as
        // about 1e-321, while a missing or infinite logarithm leaves the value as it is.
        if (std::fabs(z.re) < 0x1p-1022) {
            const std::optional<double> m = pack_log10_magnitude(*o.expr, env);
            if (m && std::isfinite(*m) && *m < -307.0) {
                out = invalid_input_outcome(
                    p, si,
                    "with these inputs, " + o.symbol + " comes out at about 1e" +
                        std::to_string(static_cast<int64_t>(std::floor(*m))) +
                        ", smaller than the smallest number this program can represent (about 1e-308): it is "
                        "effectively zero");
                return;
            }
        }
        const double re = z.re + 0.0;  // -0.0 becomes 0.0
        rows.push_back(OutputRow{o.symbol, json::Value::from_double(re), unit_of_kind(model, o.kind), PyValue()});
        bound[o.symbol] = re;
    }
    // The largest mismatch between the two sides of the equations, and 0 when there are none. The
    // gap is divided by the sum of both magnitudes, but by no less than 1: sides 100 and 101 give
    // 1/201, sides 0.1 and 0.2 give 0.1.
    double residual = 0.0;
    for (const Equation& eq : p.equations) {
        const TextResult<Cx> l = eval_complex(eq.lhs, bound);
        const TextResult<Cx> r = eval_complex(eq.rhs, bound);
        // An equation with a side that cannot be evaluated keeps this value and makes the whole
        // residual infinite.
        double term = INFINITY;
        if (l.ok() && r.ok()) {
            const double dl = std::hypot(l.value().re, l.value().im);
            const double dr = std::hypot(r.value().re, r.value().im);
            term = std::hypot(l.value().re - r.value().re, l.value().im - r.value().im) / std::fmax(dl + dr, 1.0);
        }
        if (!std::isnan(term)) residual = std::fmax(residual, term);
    }
    finish_solved_into(out, p, std::move(rows), residual, si, number_names, numbers, texts, model);
}

}  // namespace

// ---------------------------------------------------------------------------
// Quantity names and numbers with units

std::optional<std::pair<double, std::string>> split_number_unit(const InputValue& value,
                                                                std::string_view default_unit) {
    if (value.kind() == InputValue::Kind::Int) return std::pair{static_cast<double>(value.as_int()), std::string(default_unit)};
    if (value.kind() == InputValue::Kind::Float) return std::pair{value.as_float(), std::string(default_unit)};
    if (value.kind() != InputValue::Kind::Text) return std::nullopt;
    const std::string& t = value.as_text();
    size_t i = 0;
    while (i < t.size()) {
        size_t next = i;
        if (!is_white_space_char(next_utf8_char(t, next))) break;
        i = next;
    }
    if (i >= t.size()) return std::nullopt;
    const size_t start = i;
    // Checks the bound itself, so the scan below may ask about a position past the end.
    auto digit = [&](size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
    if (t[i] == '+' || t[i] == '-') {
        ++i;
        if (i >= t.size()) return std::nullopt;
    }
    // Digits with an optional fraction, or a point with digits after it: "5", "5." and ".5" are
    // numbers, "." is not. Words such as "inf" never start a number here.
    if (digit(i)) {
        while (digit(i)) ++i;
        if (i < t.size() && t[i] == '.') {
            ++i;
            while (digit(i)) ++i;
        }
    } else if (t[i] == '.' && digit(i + 1)) {
        ++i;
        while (digit(i)) ++i;
    } else {
        return std::nullopt;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        size_t k = i + 1;
        if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
        // An "e" belongs to the number only when digits follow it, so "2e3 m" is 2000 with unit
        // "m", while "3eV" is 3 with unit "eV".
        if (digit(k)) {
            while (digit(k)) ++k;
            i = k;
        }
    }
    const std::optional<double> d = parse_float_text(std::string_view(t).substr(start, i - start));
    if (!d) return std::nullopt;
    // Whatever follows the number is returned as the unit, unchecked; solve_procedure has
    // unit_from_text judge it.
    std::string unit(trim_white_space(std::string_view(t).substr(i)));
    if (unit.empty()) unit = std::string(default_unit);
    return std::pair{*d, std::move(unit)};
}

namespace {

// Turns "Mean_Speed " into "mean speed". The model's labels are looked up by this form, so a label
// stored otherwise would not be found.
std::string normalised_name(std::string_view name) {
    std::string n = lower_text(trim_white_space(name));
    for (char& c : n)
        if (c == '_') c = ' ';
    return n;
}

// The one symbol that fits, or none for zero or several.
template <class Pred>
std::optional<std::string> only_symbol(const std::vector<RelationSymbol>& symbols, Pred fits) {
    const RelationSymbol* found = nullptr;
    for (const RelationSymbol& s : symbols) {
        if (!fits(s)) continue;
        if (found) return std::nullopt;
        found = &s;
    }
    if (!found) return std::nullopt;
    return found->name;
}

// only_symbol gives none both for no match and for several; the count lets resolve_quantity_name
// treat the two differently.
size_t count_symbols(const std::vector<RelationSymbol>& symbols, auto fits) {
    size_t n = 0;
    for (const RelationSymbol& s : symbols) n += fits(s) ? 1 : 0;
    return n;
}

}  // namespace

// Tries the readings of a name from the most exact to the loosest: the symbol itself, "kind/role",
// a kind, a label, a description. A name that fits several symbols gives none rather than a guess.
std::optional<std::string> resolve_quantity_name(const std::vector<RelationSymbol>& symbols, const Model& model,
                                                 std::string_view name) {
    for (const RelationSymbol& s : symbols)
        if (s.name == name) return std::string(name);
    const std::string n = normalised_name(name);
    // The parts come from the name as typed, so case and blanks count here. An empty role means
    // "plain": "pressure/" asks for the plain pressure. A name with a slash is settled here and
    // tries no later reading.
    if (const size_t slash = name.find('/'); slash != std::string_view::npos) {
        const std::string_view k = name.substr(0, slash);
        std::string_view r = name.substr(slash + 1);
        if (r.empty()) r = "plain";
        return only_symbol(symbols, [&](const RelationSymbol& s) { return s.kind == k && s.role == r; });
    }
    std::string underscored = n;
    for (char& c : underscored)
        if (c == ' ') c = '_';
    // Kinds are compared with underscores, so "Mean Speed" can match "mean_speed". Zero or several
    // matches do not end the search, since a label or a description may still single one out.
    if (count_symbols(symbols, [&](const RelationSymbol& s) { return s.kind == underscored; }) == 1)
        return only_symbol(symbols, [&](const RelationSymbol& s) { return s.kind == underscored; });
    if (const auto label = model.labels.find(n); label != model.labels.end()) {
        const auto& [lk, lr] = label->second;
        auto in_a = [&](const RelationSymbol& s) { return s.kind == lk && s.role == lr; };
        auto in_b = [&](const RelationSymbol& s) { return s.kind == lk; };
        const size_t a = count_symbols(symbols, in_a);
        if (a == 1) return only_symbol(symbols, in_a);
        // When no symbol has the label's role, its kind alone is enough if one symbol has it.
        // Several symbols of the same kind and role stay ambiguous, and a known label does not go
        // on to the descriptions.
        if (a == 0 && count_symbols(symbols, in_b) == 1) return only_symbol(symbols, in_b);
        return std::nullopt;
    }
    // Symbols without a description are passed over; otherwise a blank name would match them.
    return only_symbol(symbols, [&](const RelationSymbol& s) { return !s.desc.empty() && lower_text(s.desc) == n; });
}

}  // namespace ze
