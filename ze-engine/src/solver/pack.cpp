/*
 * Turns the JSON text of a model pack into a Model and answers lookups by key in it. load_pack
 * parses the text and hands each section to a reader for kinds, relations or procedures; these
 * fetch members through small helpers that replace a missing or mistyped plain field with a
 * default, while formulas go to the formula reader and their errors travel up unchanged. The first
 * error ends the load, so a caller gets a complete model or a message. Separately, two pieces of
 * thread-local state serve native solves: a flag that RuntimeListScope raises and restores, and
 * one spare row vector that is taken and given back.
 */
#include "solver/pack.h"

#include <charconv>
#include <cmath>

#include "solver/coerce.h"
#include "solver/outcome.h"
#include "base/numtext.h"
#include "runtime/short_text.h"

namespace ze {

// The result points into this model's procedures vector, so it stays usable only while that vector
// is neither changed nor destroyed. Null means that no procedure has the key.
const Procedure* Model::find_procedure(std::string_view key) const {
    // A thread asks for the same procedure again and again (a user computes
    // one capability with other inputs): the procedure found last is tried
    // first, when it is still this model's and has the key.
    thread_local const Model* last_model = nullptr;
    thread_local const Procedure* last = nullptr;
    // The buffer address and the count are kept beside the model's address so that a vector that
    // has been reallocated or resized since the last hit fails the comparison.
    thread_local const Procedure* last_first = nullptr;  // procedures.data() then
    thread_local size_t last_count = 0;
    // The order of the tests matters: last is dereferenced only after model, buffer and count have
    // matched. On a thread's first call last_model is null, which cannot equal this, so the null
    // last is not read.
    if (last_model == this && last_first == procedures.data() && last_count == procedures.size() &&
        same_text(last->key, key))
        return last;
    // Scans in pack order, so the first of two procedures with the same key is the one found. A
    // key that matches nothing leaves the remembered procedure in place for the next call.
    for (const Procedure& p : procedures) {
        if (same_text(p.key, key)) {
            last_model = this;
            last = &p;
            last_first = procedures.data();
            last_count = procedures.size();
            return &p;
        }
    }
    return nullptr;
}

std::string input_name(const InputSpec& input) {
    if (input.symbol.find('_') == std::string::npos) return input.symbol;
    if (input.meaning.empty()) return blanks_for_underscores(input.symbol);
    // The last " (" is the cut, and everything from it on is dropped: "the base (old) (2..36)"
    // becomes "the base (old)". A meaning that begins with " (" is kept whole, as cutting it would
    // leave an empty name.
    const size_t open = input.meaning.rfind(" (");
    return open == std::string::npos || open == 0 ? input.meaning : input.meaning.substr(0, open);
}

// Plain scan in pack order with nothing remembered between calls; the first match wins and null
// means none. The pointer refers into relations and shares that vector's lifetime.
const Relation* Model::find_relation(std::string_view key) const {
    for (const Relation& r : relations)
        if (r.key == key) return &r;
    return nullptr;
}

namespace {

// Each thread starts with this false, so a scope opened on one thread has no effect on native
// procedures solved on another.
thread_local bool runtime_lists = false;

}  // namespace

// Remembering the earlier value is what makes nesting work: an inner scope finds true and restores
// true, and only the outermost one restores false. Scopes must therefore end on the thread that
// opened them, in reverse order of opening.
RuntimeListScope::RuntimeListScope() : before_(runtime_lists) { runtime_lists = true; }
RuntimeListScope::~RuntimeListScope() { runtime_lists = before_; }
bool runtime_lists_kept() { return runtime_lists; }

namespace {

// At most one spare vector per thread. It is empty of rows between uses and matters only for its
// capacity.
thread_local std::vector<std::pair<std::string, json::Value>> row_room;

}  // namespace

std::vector<std::pair<std::string, json::Value>> take_row_room() {
    std::vector<std::pair<std::string, json::Value>> room = std::move(row_room);
    // A moved-from vector has no specified content, so it is reset explicitly. A second take
    // before the first vector comes back then gets an empty vector without spare room, not a
    // shared one.
    row_room = {};
    room.clear();
    return room;
}

void give_back_row_room(std::vector<std::pair<std::string, json::Value>> room) {
    // The values are let go now; only the room is kept, and a very long
    // list's room is not.
    room.clear();
    constexpr size_t kept_rows = 64;
    // Capacity is tested because clear has already brought the size to 0. A vector with room for
    // 100 rows fails the test and is freed when the parameter goes out of scope, leaving row_room
    // as it was.
    if (room.capacity() <= kept_rows) row_room = std::move(room);
}

namespace {

// The loader's reading conventions: wrong types give defaults and never fail.
const json::Value* member(const json::Value& obj, std::string_view key) { return obj.find(key); }

// An absent member, a member of another type and an empty string all give the same empty text, so
// a caller cannot tell them apart.
std::string text_field(const json::Value& obj, std::string_view key) {
    const json::Value* v = member(obj, key);
    return v && v->is_string() ? v->as_string() : std::string();
}

// Items that are not strings are dropped, not replaced by blanks, so positions can shift: ["a", 3,
// "b"] gives two entries with "b" second.
std::vector<std::string> text_list(const json::Value& obj, std::string_view key) {
    std::vector<std::string> out;
    const json::Value* v = member(obj, key);
    if (!v || !v->is_array()) return out;
    for (const json::Value& item : v->as_array())
        if (item.is_string()) out.push_back(item.as_string());
    return out;
}

// Only a JSON true or false counts; the number 1 or the text "true" gives the fallback.
bool flag(const json::Value& obj, std::string_view key, bool fallback) {
    const json::Value* v = member(obj, key);
    return v && v->is_bool() ? v->as_bool() : fallback;
}

// Returns a reference, so the empty array has to be static to outlive the call. In the other case
// the array belongs to obj and must not be used after obj is gone.
const json::Array& array_or_empty(const json::Value& obj, std::string_view key) {
    static const json::Array empty;
    const json::Value* v = member(obj, key);
    return v && v->is_array() ? v->as_array() : empty;
}

// A required formula; a missing member reads as null, which is refused.
TextResult<PackExpr> formula(const json::Value& obj, std::string_view key) {
    const json::Value* v = member(obj, key);
    return expr_from_json(v ? *v : json::Value());
}

// Unlike array_or_empty, a missing or mistyped list is an error here, so the pack has to write out
// even a list that has no formulas.
TextResult<std::vector<PackExpr>> formula_list(const json::Value& obj, std::string_view key) {
    const json::Value* v = member(obj, key);
    if (!v || !v->is_array()) return text_error("expected a list");
    return pack_expr_list(v->as_array());
}

// The empty text is refused so that a lone sign, once stripped by the callers, does not pass as an
// integer.
bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Decides by the number's spelling, because the text is shown in messages. "1000000" takes the
// integer path and keeps that text, while "2.5" or "1e3" contains a non-digit and is written by
// float_repr from its double.
std::optional<Bound> read_bound(const json::Value* v) {
    if (!v || !v->is_number()) return std::nullopt;
    const std::string& text = v->number_text();
    const std::string_view digits = std::string_view(text).substr(!text.empty() && text[0] == '-' ? 1 : 0);
    if (all_digits(digits)) {
        int64_t n = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        // The text comes from the 64-bit integer, so it stays exact where the double rounds:
        // 9007199254740993 keeps its digits although the value becomes 9007199254740992. An
        // integer outside the int64_t range fails from_chars and falls through to the double path.
        if (ec == std::errc() && end == text.data() + text.size())
            return Bound{static_cast<double>(n), std::to_string(n)};
    }
    const double d = v->as_double();
    // A value that is not finite counts as no bound at all, the same as an absent member.
    if (!std::isfinite(d)) return std::nullopt;
    return Bound{d, float_repr(d)};
}

// Accepts whole numbers written in digits only: "-1", "2.0" and "1e3" all give no length, and so
// does a number above the uint64_t maximum. The caller sees these cases just like an absent limit.
std::optional<uint64_t> read_length(const json::Value* v) {
    if (!v || !v->is_number()) return std::nullopt;
    std::string_view text = v->number_text();
    // std::from_chars does not accept a leading plus, so it is removed first.
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    if (!all_digits(text)) return std::nullopt;
    uint64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

// The default value of a relation symbol written as a string: a decimal
// literal or inf / infinity / nan, no underscores, no inner blanks.
TextResult<double> default_from_text(std::string_view raw) {
    const std::string_view text = trim_white_space(raw);
    if (text.empty()) return text_error("cannot parse float from empty string");
    if (text.find('_') != std::string_view::npos) return text_error("invalid float literal");
    const std::optional<double> d = parse_float_text(text);
    if (!d || trim_white_space(text).size() != text.size()) return text_error("invalid float literal");
    // next_utf8_char advances i past the character it reads, which is why the loop has no step of
    // its own. Reading whole characters also finds white space outside ASCII.
    for (size_t i = 0; i < text.size();) {
        if (is_white_space_char(next_utf8_char(text, i))) return text_error("invalid float literal");
    }
    return *d;
}

// Exponents are matched to dimensions by position, and places the list does not reach keep their
// value-initialized exponent. They have to be strings in the pack, since text_list drops other
// items and the later ones would move up a place.
TextResult<Kind> read_kind(const std::string& name, const json::Value& v) {
    Kind k;
    k.name = name;
    size_t pos = 0;
    for (const std::string& t : text_list(v, "dim")) {
        // Entries past the eighth are ignored before they are parsed, so even an unreadable one
        // there causes no error, and index 8 is not written.
        if (pos == 8) break;
        const std::optional<DimExponent> e = parse_exponent(t);
        if (!e) return text_error("bad dimension of " + name);
        k.dim[pos++] = *e;
    }
    k.unit = text_field(v, "unit");
    k.difference = flag(v, "difference", false);
    return k;
}

// "alt" and "variants" are optional and skipped when absent or of the wrong type, but a formula
// inside them that cannot be read still refuses the variant. "form", "terms" and "bounded_terms"
// must be present.
TextResult<FormVariant> read_variant(const json::Value& v) {
    FormVariant f;
    if (const json::Value* alt = member(v, "alt"); alt && alt->is_object()) {
        TextResult<PackExpr> e = expr_from_json(*alt);
        if (!e.ok()) return text_error(e.error());
        f.alt = std::move(e.value());
    }
    if (const json::Value* vs = member(v, "variants"); vs && vs->is_array()) {
        TextResult<std::vector<PackExpr>> list = pack_expr_list(vs->as_array());
        if (!list.ok()) return text_error(list.error());
        f.variants = std::move(list.value());
    }
    TextResult<PackExpr> form = formula(v, "form");
    if (!form.ok()) return text_error(form.error());
    f.form = std::move(form.value());
    TextResult<std::vector<PackExpr>> terms = formula_list(v, "terms");
    if (!terms.ok()) return text_error(terms.error());
    f.terms = std::move(terms.value());
    TextResult<std::vector<PackExpr>> bounded = formula_list(v, "bounded_terms");
    if (!bounded.ok()) return text_error(bounded.error());
    f.bounded_terms = std::move(bounded.value());
    return f;
}

TextResult<Relation> read_relation(const json::Value& v) {
    Relation r;
    const json::Value* symbols = member(v, "symbols");
    if (!symbols || !symbols->is_object()) return text_error("no symbols");
    // Read before the other fields because the error messages of the symbol loop name the relation
    // by it.
    const std::string key = text_field(v, "key");
    // "order" decides which symbols the relation has and in what sequence; an entry of "symbols"
    // that it does not name is left out without an error.
    for (const std::string& name : text_list(v, "order")) {
        const json::Value* s = symbols->find(name);
        // A name of "order" missing from "symbols" is a fault of the pack.
        if (!s) return text_error(key + ": symbol " + name + " is not in symbols");
        RelationSymbol sym;
        // A default that is not an object, such as null, means the symbol has none. Once it is an
        // object it must hold a number or a readable string as its value, or the load fails.
        if (const json::Value* d = member(*s, "default"); d && d->is_object()) {
            SymbolDefault def;
            const json::Value* value = d->find("value");
            if (value && value->is_number()) {
                const double x = value->as_double();
                // This replacement concerns JSON numbers only; for a string, the result of
                // default_from_text is stored unchanged.
                def.value = std::isnan(x) ? 0.0 : x;
            } else if (value && value->is_string()) {
                TextResult<double> x = default_from_text(value->as_string());
                if (!x.ok()) return text_error(x.error());
                def.value = x.value();
            } else {
                return text_error(key + ": bad default");
            }
            def.unit = text_field(*d, "unit");
            // Stays unset when absent, so a missing assumption remains distinct from an empty one.
            if (const json::Value* a = d->find("assumption"); a && a->is_string()) def.assumption = a->as_string();
            def.unless = text_list(*d, "unless");
            sym.default_value = std::move(def);
        }
        sym.role = text_field(*s, "role");
        if (sym.role.empty()) sym.role = "plain";
        sym.sign = text_field(*s, "sign");
        if (sym.sign.empty()) sym.sign = "any";
        sym.name = name;
        sym.kind = text_field(*s, "kind");
        sym.desc = text_field(*s, "desc");
        r.symbols.push_back(std::move(sym));
    }
    const json::Value* forms = member(v, "forms");
    if (!forms || !forms->is_object()) return text_error("no forms");
    for (const json::Member& m : forms->as_object()) {
        if (!m.second.is_array()) return text_error("bad forms");
        std::vector<FormVariant> variants;
        for (const json::Value& item : m.second.as_array()) {
            TextResult<FormVariant> f = read_variant(item);
            if (!f.ok()) return text_error(f.error());
            variants.push_back(std::move(f.value()));
        }
        // Assignment through the map replaces an earlier list under the same name instead of
        // extending it.
        r.forms[m.first] = std::move(variants);
    }
    r.key = key;
    r.name = text_field(v, "name");
    r.equation = text_field(v, "equation");
    r.lhs = text_field(v, "lhs");
    r.assumptions = text_list(v, "assumptions");
    r.requires_list = text_list(v, "requires");
    r.excludes = text_list(v, "excludes");
    r.dimensions_consistent = flag(v, "dimensions_consistent", false);
    TextResult<std::vector<PackExpr>> residual = formula_list(v, "residual_terms");
    if (!residual.ok()) return text_error(residual.error());
    r.residual_terms = std::move(residual.value());
    TextResult<std::vector<PackExpr>> bounded = formula_list(v, "residual_bounded");
    if (!bounded.ok()) return text_error(bounded.error());
    r.residual_bounded = std::move(bounded.value());
    r.family = text_field(v, "family");
    r.examples = text_list(v, "examples");
    return r;
}

// Only formulas can make this fail: an output's expression, a condition's difference or an
// equation's two sides. A missing list of inputs, outputs, conditions or equations simply reads as
// empty.
TextResult<Procedure> read_procedure(const json::Value& v) {
    Procedure p;
    for (const json::Value& in : array_or_empty(v, "inputs")) {
        InputSpec s;
        s.symbol = text_field(in, "symbol");
        s.kind = text_field(in, "kind");
        s.meaning = text_field(in, "meaning");
        // An input is required unless the pack says false outright.
        s.required = flag(in, "required", true);
        s.type = text_field(in, "type");
        s.choices = text_list(in, "choices");
        s.min = read_bound(member(in, "min"));
        s.max = read_bound(member(in, "max"));
        s.min_length = read_length(member(in, "min_length"));
        s.max_length = read_length(member(in, "max_length"));
        p.inputs.push_back(std::move(s));
    }
    for (const json::Value& out : array_or_empty(v, "outputs")) {
        OutputSpec o;
        // Absent and null both leave the output without a formula. Any other value goes to the
        // formula reader, so a wrong type is reported here and not ignored as it is for "alt".
        if (const json::Value* e = member(out, "expr"); e && !e->is_null()) {
            TextResult<PackExpr> expr = expr_from_json(*e);
            if (!expr.ok()) return text_error(expr.error());
            o.expr = std::move(expr.value());
        }
        o.symbol = text_field(out, "symbol");
        o.kind = text_field(out, "kind");
        o.meaning = text_field(out, "meaning");
        p.outputs.push_back(std::move(o));
    }
    for (const json::Value& c : array_or_empty(v, "conditions")) {
        Condition cond;
        cond.text = text_field(c, "text");
        TextResult<PackExpr> diff = formula(c, "diff");
        if (!diff.ok()) return text_error(diff.error());
        cond.diff = std::move(diff.value());
        cond.op = text_field(c, "op");
        p.conditions.push_back(std::move(cond));
    }
    for (const json::Value& e : array_or_empty(v, "equations")) {
        TextResult<PackExpr> lhs = formula(e, "lhs");
        if (!lhs.ok()) return text_error(lhs.error());
        TextResult<PackExpr> rhs = formula(e, "rhs");
        if (!rhs.ok()) return text_error(rhs.error());
        p.equations.push_back(Equation{std::move(lhs.value()), std::move(rhs.value())});
    }
    p.key = text_field(v, "key");
    p.name = text_field(v, "name");
    p.method = text_field(v, "method");
    p.primary = text_field(v, "primary");
    p.assumptions = text_list(v, "assumptions");
    p.structured_example = text_field(v, "structured_example");
    p.native = flag(v, "native", false);
    p.topic = text_field(v, "topic");
    p.keywords = text_list(v, "keywords");
    p.templates = text_list(v, "templates");
    p.questions = text_list(v, "questions");
    return p;
}

std::string parse_error_text(std::string_view text, const json::ParseError& err) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < err.offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            // The remaining branch skips UTF-8 continuation bytes (binary 10xxxxxx), so é advances
            // the column once although it takes two bytes.
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return err.message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

}  // namespace

TextResult<Model> load_pack(std::string_view text) {
    const json::Result parsed = json::parse(text);
    if (!parsed.ok()) return text_error(parse_error_text(text, *parsed.error));
    const json::Value& doc = parsed.value;
    Model model;

    // Kinds have to be loaded before relations, because each relation symbol's kind is looked up
    // in model.kinds below.
    const json::Value* kinds = member(doc, "kinds");
    if (!kinds || !kinds->is_object()) return text_error("no kinds");
    for (const json::Member& m : kinds->as_object()) {
        TextResult<Kind> k = read_kind(m.first, m.second);
        if (!k.ok()) return text_error(k.error());
        model.kinds[m.first] = std::move(k.value());
    }

    const json::Value* relations = member(doc, "relations");
    if (!relations || !relations->is_array()) return text_error("no relations");
    for (const json::Value& r : relations->as_array()) {
        TextResult<Relation> rel = read_relation(r);
        if (!rel.ok()) return text_error(rel.error());
        // Values are converted through their symbol's kind: a kind the pack
        // does not define would leave a quantity without a unit.
        for (const RelationSymbol& s : rel.value().symbols)
            if (!model.kinds.contains(s.kind))
                return text_error(rel.value().key + ": symbol " + s.name + " has an unknown kind " + s.kind);
        model.relations.push_back(std::move(rel.value()));
    }

    // Procedures may be missing altogether, unlike kinds and relations. The kinds their inputs and
    // outputs name are not looked up here.
    for (const json::Value& p : array_or_empty(doc, "procedures")) {
        TextResult<Procedure> proc = read_procedure(p);
        if (!proc.ok()) return text_error(proc.error());
        model.procedures.push_back(std::move(proc.value()));
    }

    if (const json::Value* labels = member(doc, "labels"); labels && labels->is_object()) {
        for (const json::Member& m : labels->as_object()) {
            // An entry that is not an array of exactly two items is skipped without failing the
            // load. A wrong type inside a pair gives an empty text, so ["a", 5] is stored as "a"
            // and "".
            if (!m.second.is_array() || m.second.size() != 2) continue;
            const json::Array& pair = m.second.as_array();
            auto text_of = [](const json::Value& e) { return e.is_string() ? e.as_string() : std::string(); };
            model.labels[m.first] = {text_of(pair[0]), text_of(pair[1])};
        }
    }

    model.model = text_field(doc, "model");
    model.distribution = text_field(doc, "distribution");
    model.version = text_field(doc, "version");
    // Copied, as are the forms below, because doc belongs to the parse result, which is destroyed
    // when this function returns.
    if (const json::Value* terms = member(doc, "terms")) model.terms = *terms;
    model.forms = array_or_empty(doc, "forms");
    return model;
}

}  // namespace ze
