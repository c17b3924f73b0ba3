// The value of a formula under truth values written as text:
//     (p -> q) & ~r  with  "p = true, q = false, r = false"    value false
//
// A pair is a name, a joiner ("=", ":" or "is", any case) and a truth word
// (true, false, t, f, 1, 0, any case) that ends at a word boundary, with
// optional white space between. Between the pairs only white space, commas,
// semicolons and the lower-case letters "and" may stand.
#include <optional>
#include <string_view>

#include "framework/procedure.h"
#include "procedures/logic/formula.h"
#include "runtime/pycompare.h"
#include "runtime/pyfmt.h"

namespace dm::procedures::logic_evaluate {

namespace {

bool is_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}
bool is_name_start(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_name_char(char32_t c) { return is_name_start(c) || (c >= '0' && c <= '9'); }
// A word character for the boundary after the truth word: ASCII letters,
// digits and "_", and letters beyond ASCII.
bool is_word_char(char32_t c) {
    if (c < 0x80) return is_name_char(c);
    return !is_space(c) && !(c >= 0x2000 && c <= 0x206F) && !(c >= 0x3000 && c <= 0x303F) && c != 0xA0 && c != 0xAB &&
           c != 0xBB && c != 0xB7;
}
char32_t lower(char32_t c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

std::u32string decode(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// Whether the text at `at` starts with the ASCII word, letter case ignored.
bool starts_with_ci(const std::u32string& t, std::size_t at, std::string_view word) {
    if (t.size() - at < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (lower(t[at + k]) != static_cast<char32_t>(word[k])) return false;
    return true;
}

struct Pair {
    std::size_t begin, end;
    std::string name;
    bool value;
};

// A pair starting exactly at `at`, the name as long as it can be while the
// rest still matches (the pattern's greedy name with backtracking).
std::optional<Pair> pair_at(const std::u32string& t, std::size_t at) {
    if (at >= t.size() || !is_name_start(t[at])) return std::nullopt;
    std::size_t longest = at + 1;
    while (longest < t.size() && is_name_char(t[longest])) ++longest;
    for (std::size_t name_end = longest; name_end > at; --name_end) {
        std::size_t p = name_end;
        while (p < t.size() && is_space(t[p])) ++p;
        if (p < t.size() && (t[p] == '=' || t[p] == ':')) ++p;
        else if (starts_with_ci(t, p, "is")) p += 2;
        else continue;
        while (p < t.size() && is_space(t[p])) ++p;
        for (const std::string_view word : {"true", "false", "t", "f", "1", "0"}) {
            if (!starts_with_ci(t, p, word)) continue;
            const std::size_t end = p + word.size();
            if (end < t.size() && is_word_char(t[end])) continue;
            std::string name;
            for (std::size_t k = at; k < name_end; ++k) name += static_cast<char>(t[k]);
            const bool value = word == "true" || word == "t" || word == "1";
            return Pair{at, end, name, value};
        }
    }
    return std::nullopt;
}

std::string join(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
    return s;
}

}  // namespace

ze::PyResult run(std::span<const ze::PyValue> args) {
    const logic::ParsedFormula f = PY_TRY(logic::parse_formula(args[0]));
    const std::u32string text = decode(ze::py_str(args[1]));

    // The pairs, left to right without overlap, and what stands between them.
    std::vector<Pair> pairs;
    std::u32string rest;
    for (std::size_t at = 0; at < text.size();) {
        if (std::optional<Pair> p = pair_at(text, at)) {
            at = p->end;
            pairs.push_back(std::move(*p));
        } else {
            rest.push_back(text[at++]);
        }
    }
    for (std::size_t k = 0; k < rest.size();) {
        if (is_space(rest[k]) || rest[k] == ',' || rest[k] == ';') ++k;
        else if (rest.compare(k, 3, U"and") == 0) k += 3;
        else return ze::value_error("write the truth values as 'p = true, q = 0, ...'");
    }

    std::vector<std::pair<std::string, bool>> table;  // first-given order
    for (const Pair& p : pairs) {
        bool known = false;
        for (const auto& [name, value] : table) {
            if (name != p.name) continue;
            known = true;
            if (value != p.value) return ze::value_error(p.name + " is given two values");
        }
        if (!known) table.emplace_back(p.name, p.value);
    }
    if (table.empty()) return ze::value_error("no truth values given");

    std::vector<std::string> missing, foreign;
    std::vector<uint8_t> truth(f.variables.size());
    for (std::size_t v = 0; v < f.variables.size(); ++v) {
        bool found = false;
        for (const auto& [name, value] : table) {
            if (name == f.variables[v]) {
                found = true;
                truth[v] = value ? 1 : 0;
            }
        }
        if (!found) missing.push_back(f.variables[v]);
    }
    if (!missing.empty()) return ze::value_error("no truth value given for " + join(missing));
    for (const auto& [name, value] : table) {
        bool used = false;
        for (const std::string& v : f.variables) used = used || v == name;
        if (!used) foreign.push_back(name);
    }
    if (!foreign.empty())
        return ze::value_error(join(foreign) + (foreign.size() == 1 ? " does not occur" : " do not occur") +
                               " in the formula");
    return outputs_dict({{"value", ze::PyValue::boolean(logic::eval_formula(f, truth))}});
}

ze::PyResult check(const ze::PyValue& inputs, const ze::PyValue& outputs) {
    const ze::PyValue value = PY_TRY(item(outputs, "value"));
    if (!value.is_bool()) return ze::PyValue::boolean(false);
    const ze::PyValue args[] = {PY_TRY(item(inputs, "formula")), PY_TRY(item(inputs, "assignment"))};
    const ze::PyValue ref = PY_TRY(run(args));
    return ze::PyValue::boolean(ze::py_deep_equal(value, PY_TRY(item(ref, "value"))));
}

constexpr Param params[] = {{"formula"}, {"assignment"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::logic_evaluate
