// dm_assemble: builds the three data documents of the discrete_math model
// from their human-reviewed sources.
//
//   dm_assemble <data-dir> <model-pack-out> <capability-data-out> <catalogue-out>
//
// <data-dir> holds three header files with the document-level members
// (pack.json, capability_data.json, catalogue.json) and one folder per topic
// (the topic's name in lower_snake_case: "Graph theory" -> graph_theory/).
// Each topic folder holds one file per capability, <key>.json, with the
// members, in this order:
//
//   "procedure"  the capability's entry of the pack's "procedures" list
//   "forms"      its documented questions (the pack's "forms")
//   "caps"       its entry of the capability data's "caps" map
//   "explain"    its explanation templates, or null when it has none
//
// Every file is validated before anything is written; each fault is printed
// as "<file>: <key path>: <what is wrong>" and the tool exits with status 1,
// which fails the build. Members must appear in the fixed order this tool
// expects, so every source file reads the same way in review.
//
// The outputs are compact JSON. Capabilities appear in topic order (the order
// of the header's "topics") and, within a topic, in byte order of their
// display names, which is also the catalogue's order.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "mathnode/math_node.h"

namespace fs = std::filesystem;
using ze::json::Value;

namespace {

// Longest text, in characters, that a pack entry or a documented form may hold.
constexpr size_t kMaxPackText = 179;
// The question reader looks at no more than this many checks of one form.
constexpr size_t kMaxChecks = 32;

// What one capability's entries hold, from the least to the most: the desktop
// lays out the equation runs, the form shows the example inputs and the answer
// view the explanation templates within these sizes.
struct Range {
    size_t least;
    size_t most;
    // Both ends are inclusive. With kEquationRuns{1, 14}, the counts 1 and 14 pass while 0 and 15
    // fail.
    bool holds(size_t n) const { return least <= n && n <= most; }
    // Wording for fault messages, such as "1 to 14". It is built from the same two numbers that
    // holds() tests, so the message stays true when a range is changed.
    std::string text() const { return std::to_string(least) + " to " + std::to_string(most); }
};
constexpr Range kEquationRuns{1, 14};
constexpr Range kExampleInputs{1, 5};
// Template sizes are counted with utf8_length, so these are characters and not bytes. They measure
// the raw template, where a placeholder such as {in:n} counts as its six written characters.
constexpr Range kShortTemplateChars{41, 162};
constexpr Range kStandardTemplateChars{301, 703};

// ---------------------------------------------------------------------------
// Fault collection

struct Faults {
    // Faults stay in the order they were found, and run prints them in that order. read_capability
    // and read_headers compare the size of this list before and after their work to learn whether
    // they added a fault, so entries must only be appended.
    std::vector<std::string> lines;
    void add(const std::string& file, const std::string& where, const std::string& what) {
        // An empty `where` stands for the file as a whole and gives "pack.json: cannot be read".
        // With a path the line becomes "pack.json: forms[2].q: missing".
        lines.push_back(file + ": " + (where.empty() ? what : where + ": " + what));
    }
};

// A key at the top of a document gets no leading dot: "" and "forms" give "forms", while
// "forms[2]" and "q" give "forms[2].q".
std::string join_path(const std::string& where, std::string_view key) {
    return where.empty() ? std::string(key) : where + "." + std::string(key);
}
// An empty `where` is allowed and gives a bare "[3]". The entries of catalogue.json need that,
// because the root of that file is a list.
std::string index_path(const std::string& where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

// Counts the bytes that start a character. UTF-8 continuation bytes have the bit pattern 10xxxxxx,
// so masking with 0xC0 leaves 0x80 for them and they add 0. An "é" is stored as C3 A9: C3 adds 1,
// A9 adds 0, and the length is 1. A combining accent is a code point of its own and counts
// separately.
size_t utf8_length(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// The ranges are spelled out so that the answer does not depend on the locale. The empty test has
// to come first because s[0] is read right after it. "x1" and "_a" pass, "1x" and "" fail.
bool is_identifier(std::string_view s) {
    if (s.empty() || !((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z') || s[0] == '_')) return false;
    for (char c : s) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// Stricter than is_identifier: the first character must be a lower-case letter. "graph_2" passes,
// while "_graph", "2_graph" and "Graph" fail.
bool is_lower_snake(std::string_view s) {
    if (s.empty() || !(s[0] >= 'a' && s[0] <= 'z')) return false;
    for (char c : s) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// Changes A to Z and leaves other bytes alone, so multi-byte UTF-8 characters come through intact.
// The price is that "É" and "é" stay different.
std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// "Graph theory" -> "graph_theory".
std::string folder_of_topic(std::string_view name) {
    // Blanks and hyphens both become "_", so two display names can lead to one folder: "Set
    // theory" and "Set-theory" both give set_theory. read_headers compares the folder names rather
    // than the topic names for that reason.
    std::string out = ascii_lower(name);
    for (char& c : out) {
        if (c == ' ' || c == '-') c = '_';
    }
    return out;
}

std::string kind_name(const Value& v) {
    // The names carry their article so that they fit after "found" in a message, as in "expected a
    // text, found a number". The switch has no default, which lets a compiler warn when a kind is
    // added without a name here.
    switch (v.kind()) {
        case ze::json::Kind::Null: return "null";
        case ze::json::Kind::Bool: return "a boolean";
        case ze::json::Kind::Number: return "a number";
        case ze::json::Kind::String: return "a text";
        case ze::json::Kind::Array: return "a list";
        case ze::json::Kind::Object: return "an object";
    }
    return "?";
}

// ---------------------------------------------------------------------------
// Reading a source file

// A source file must not name a key twice in one object (the JSON reader
// would otherwise keep the later value silently), so files are read with
// every member kept and the start of every value recorded.

// The line of a member's key and the key as written, escapes and all, found
// from where the member's value starts: only blanks and the ':' lie between
// the key's closing quote and the value, and a key never spans lines.
//   {"a":1,\n "b\"c" : 2}  with the offset of 2  ->  line 2, b\"c
std::pair<size_t, std::string> key_before_value(std::string_view text, size_t value_offset) {
    // The clamp keeps text[close - 1] in range for an offset past the end. The loop then walks
    // back from the value to the key's closing quote, leaving `close` one past it.
    size_t close = std::min(value_offset, text.size());
    while (close > 0 && text[close - 1] != '"') --close;
    if (close == 0) return {1, ""};
    --close;  // the closing quote
    // The opening quote is the nearest quote before it that no odd run of
    // backslashes escapes.
    size_t open = close;
    // Walks back quote by quote. In the key b\"c the inner quote has one backslash before it, an
    // odd run, so it belongs to the key and the search goes on. The quote before b has none, an
    // even run of zero, and is the opening one.
    while (open > 0) {
        --open;
        if (text[open] != '"') continue;
        size_t slashes = 0;
        while (slashes < open && text[open - slashes - 1] == '\\') ++slashes;
        // An even run means that the backslashes escape one another and the quote stands for
        // itself. Testing just the one character before the quote would misread a run of two.
        if (slashes % 2 == 0) break;
    }
    // `open` and `close` stand on the quotes themselves, so the key is the close - open - 1
    // characters between them. The reported line is that of the opening quote, which can be
    // earlier than the line of the value.
    return {ze::json::text_position(text, open).line, std::string(text.substr(open + 1, close - open - 1))};
}

// Visits `v` and everything inside it in document order, `index` counting
// the values visited so far (the index of `v` in `offsets` on entry). Gives
// the fault of the first key that repeats an earlier key of its object;
// keys compare decoded, so "\u0061" repeats "a".
std::optional<std::string> find_repeated_key(const Value& v, std::string_view text,
                                             const std::vector<size_t>& offsets, size_t& index) {
    // Steps past the slot of `v`, so `index` now names its first child. The numbering must follow
    // the order in which the parser recorded the offsets, a container before its contents. For
    // {"a":1,"a":2} the object is 0 and the values are 1 and 2.
    ++index;
    if (v.is_array()) {
        for (const Value& item : v.as_array())
            if (auto fault = find_repeated_key(item, text, offsets, index)) return fault;
    } else if (v.is_object()) {
        // One set for each object, so the same key may appear again in a nested or a neighbouring
        // object. The views point into the keys held by `v`, which outlives the set.
        std::set<std::string_view> keys;
        for (const ze::json::Member& member : v.as_object()) {
            // At this point `index` is the slot of this member's value, because the value has not
            // been visited yet. In {"a":1,"a":2} the second "a" is met with index 2, and
            // offsets[2] leads back to the second key. Looking it up after the recursion would
            // point at a later value.
            if (!keys.insert(member.first).second && index < offsets.size()) {
                const auto [line, written] = key_before_value(text, offsets[index]);
                return "line " + std::to_string(line) + ": key \"" + written + "\" appears twice in one object";
            }
            // The recursion moves `index` past the member's whole subtree, which keeps the slot
            // right for the next member.
            if (auto fault = find_repeated_key(member.second, text, offsets, index)) return fault;
        }
    }
    return std::nullopt;
}

// `shown` is the name used in messages and `path` the file that is opened. A nullopt result comes
// with one fault already recorded, so callers need not add their own.
std::optional<Value> read_json_file(const fs::path& path, const std::string& shown, Faults& faults) {
    // Binary mode keeps the bytes as stored. The offsets given by the parser count positions in
    // this text, and the line numbers in the messages are worked out from them.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        faults.add(shown, "", "cannot be read");
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    // The whole text is kept until the end of the function, because the positions of a syntax
    // error and of a repeated key are both looked up in it after parsing.
    const std::string text = buffer.str();
    ze::json::ParseOptions options;
    // Without this option a repeated key would have been dropped before find_repeated_key could
    // see it. The next option supplies the offsets that the search needs to name the line.
    options.keep_repeated_members = true;
    options.record_value_offsets = true;
    ze::json::Result r = ze::json::parse(text, options);
    if (!r.ok()) {
        const ze::json::TextPosition at = ze::json::text_position(text, r.error->offset);
        faults.add(shown, "", "not valid JSON at line " + std::to_string(at.line) + " column " +
                                  std::to_string(at.column) + ": " + r.error->message);
        return std::nullopt;
    }
    // Zero is the slot of the root value, which is what find_repeated_key expects on entry.
    size_t visited = 0;
    if (auto repeated = find_repeated_key(r.value, text, r.value_offsets, visited)) {
        faults.add(shown, "", *repeated);
        return std::nullopt;
    }
    // The explicit move is needed because r.value is a member of a local, which a plain return
    // would copy.
    return std::move(r.value);
}

// ---------------------------------------------------------------------------
// Shape checks

struct Field {
    const char* name;
    bool required;
};

// The members of `v` must be among `fields`, in their order, with every
// required one present. Returns false when `v` is no object at all.
bool check_members(const Value& v, const std::string& file, const std::string& where,
                   std::initializer_list<Field> fields, Faults& faults) {
    // A true result means that `v` is an object, not that it is free of faults. Callers go on to
    // check the members that are there, so one run reports as many faults as possible, and they
    // must allow for find() returning null for a missing member.
    if (!v.is_object()) {
        faults.add(file, where, "expected an object, found " + kind_name(v));
        return false;
    }
    const std::vector<Field> list(fields);
    size_t last = 0;
    bool first = true;
    for (const auto& [name, value] : v.as_object()) {
        // list.size() is one past the last valid index and serves as the mark for "not among the
        // fields".
        size_t at = list.size();
        for (size_t i = 0; i < list.size(); ++i) {
            if (name == list[i].name) at = i;
        }
        if (at == list.size()) {
            faults.add(file, join_path(where, name), "unknown key");
            // An unknown key does not touch `last`, so it cannot make the known keys after it look
            // out of order.
            continue;
        }
        // `last` is the furthest position in `fields` reached so far. With the fields q, key,
        // inputs and a file that writes inputs, q, key, `last` becomes 2. Then q (0) and key (1)
        // are both reported as belonging before "inputs".
        if (!first && at < last) {
            faults.add(file, join_path(where, name),
                       std::string("out of order: it belongs before \"") + list[last].name + "\"");
        }
        // `last` moves forward and not back. Lowering it to a misplaced member would hide the next
        // misplaced one.
        if (first || at > last) last = at;
        first = false;
    }
    for (const Field& f : list) {
        // A missing optional field passes silently. A missing required one is reported here, which
        // is why the checks of single members stay quiet when find() gives null.
        if (f.required && v.find(f.name) == nullptr) faults.add(file, join_path(where, f.name), "missing");
    }
    return true;
}

// Returns a pointer into `obj`, so the result is good for as long as `obj` lives unchanged. Null
// means that there is no usable text, and callers skip the checks that depend on it.
const std::string* text_member(const Value& obj, std::string_view key, const std::string& file,
                               const std::string& where, Faults& faults, bool non_empty = true) {
    const Value* v = obj.find(key);
    if (v == nullptr) return nullptr;  // reported by check_members
    if (!v->is_string()) {
        faults.add(file, join_path(where, key), "expected a text, found " + kind_name(*v));
        return nullptr;
    }
    if (non_empty && v->as_string().empty()) {
        faults.add(file, join_path(where, key), "must not be empty");
        return nullptr;
    }
    return &v->as_string();
}

// A list of texts; nullopt (and a fault) when it is something else.
std::optional<std::vector<std::string>> text_list_member(const Value& obj, std::string_view key,
                                                         const std::string& file, const std::string& where,
                                                         Faults& faults) {
    // An empty list is a valid result and gives an empty vector. Callers that need at least one
    // entry check that themselves, as read_capability does for questions and templates.
    const Value* v = obj.find(key);
    if (v == nullptr) return std::nullopt;
    if (!v->is_array()) {
        faults.add(file, join_path(where, key), "expected a list of texts, found " + kind_name(*v));
        return std::nullopt;
    }
    std::vector<std::string> out;
    // A bad item clears `ok` without ending the loop, so the faults of all items are reported in
    // one run. A list with one bad item gives no result at all, since a shortened list would make
    // later comparisons misleading.
    bool ok = true;
    for (size_t i = 0; i < v->size(); ++i) {
        const Value& item = v->as_array()[i];
        if (!item.is_string() || item.as_string().empty()) {
            faults.add(file, index_path(join_path(where, key), i), "expected a non-empty text");
            ok = false;
        } else {
            out.push_back(item.as_string());
        }
    }
    if (!ok) return std::nullopt;
    return out;
}

void check_empty_list(const Value& obj, std::string_view key, const std::string& file, const std::string& where,
                      Faults& faults) {
    // A missing member passes here because check_members has reported it. Null and {} are refused
    // along with filled lists.
    const Value* v = obj.find(key);
    if (v != nullptr && !(v->is_array() && v->size() == 0)) {
        faults.add(file, join_path(where, key), "must be [] (the model's procedures are native, without formulas)");
    }
}

// Every text inside a pack entry stays within kMaxPackText characters.
void check_text_lengths(const Value& v, const std::string& file, const std::string& where, Faults& faults) {
    // Walks the whole value and builds the path on the way down, so a long text is reported as,
    // say, procedure.inputs[0].meaning. The values are measured, not the keys of objects. A text
    // of 179 characters passes and one of 180 is a fault.
    if (v.is_string()) {
        const size_t n = utf8_length(v.as_string());
        if (n > kMaxPackText) {
            faults.add(file, where,
                       "text of " + std::to_string(n) + " characters; at most " + std::to_string(kMaxPackText));
        }
    } else if (v.is_array()) {
        for (size_t i = 0; i < v.size(); ++i) check_text_lengths(v.as_array()[i], file, index_path(where, i), faults);
    } else if (v.is_object()) {
        for (const auto& [k, m] : v.as_object()) check_text_lengths(m, file, join_path(where, k), faults);
    }
}

// ---------------------------------------------------------------------------
// The structured call form: solve('key', name=value, ...)

struct Literal {
    // The kind tells which of the other members holds the value: `text` for Str, Int and Float,
    // `flag` for Bool, `items` for List, and none of them for None. Lists and tuples both become
    // List.
    enum class Kind { Str, Int, Float, Bool, None, List } kind = Kind::None;
    std::string text;  // the value of a Str, the written digits of a number
    bool flag = false;
    std::vector<Literal> items;
};

class CallReader {
public:
    // Keeps a view of the text, which must outlive the reader. The position moves forward and is
    // not reset, so a reader serves for one call of read().
    explicit CallReader(std::string_view s) : s_(s) {}

    // Fills key and the arguments in written order; a message on failure.
    std::optional<std::string> read(std::string& key, std::vector<std::pair<std::string, Literal>>& args) {
        // Blanks may stand between "solve" and the parenthesis, but not before "solve", because
        // nothing is skipped ahead of this test.
        if (!eat("solve")) return "must begin with solve(";
        skip();
        if (!eat("(")) return "must begin with solve(";
        Literal k;
        // literal() skips leading blanks itself, so none need to be skipped here. A returned
        // message is passed straight up to the caller.
        if (auto f = literal(k)) return f;
        if (k.kind != Literal::Kind::Str) return "the first argument must be the capability key in quotes";
        key = k.text;
        // Each round reads either the closing parenthesis or a comma with one name=value after it,
        // so solve('key') without arguments is accepted. A comma directly before the parenthesis
        // is refused: the name after it comes out empty and is no identifier.
        for (;;) {
            skip();
            if (eat(")")) break;
            if (!eat(",")) return "expected , or ) at offset " + std::to_string(pos_);
            skip();
            size_t start = pos_;
            while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
            std::string name(s_.substr(start, pos_ - start));
            // The loop above gathers letters, digits and "_" in any order. This test then refuses
            // an empty name and one that begins with a digit.
            if (!is_identifier(name)) return "expected an argument name at offset " + std::to_string(start);
            skip();
            if (!eat("=")) return "expected = after " + name;
            Literal value;
            if (auto f = literal(value)) return f;
            // Arguments are kept in written order and repeated names are not merged.
            // check_structured_example needs both copies to report a name given twice.
            args.emplace_back(name, std::move(value));
        }
        skip();
        if (pos_ != s_.size()) return "text after the closing parenthesis";
        return std::nullopt;
    }

private:
    // Skips blanks and tabs but not line breaks, so a call form that runs over several lines is
    // refused.
    void skip() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    }
    bool eat(std::string_view word) {
        // The position moves only on a match, so a failed eat() can be followed by another attempt
        // at the same place. substr shortens the piece near the end of the text, and `pos_` does
        // not go beyond the size, so there is no overrun.
        if (s_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }
    // Picks the kind of value from its first character and leaves the position just behind it.
    // `out` must be freshly made, because characters and items are appended to it.
    std::optional<std::string> literal(Literal& out) {
        skip();
        if (pos_ >= s_.size()) return "a value is missing at the end";
        const char c = s_[pos_];
        if (c == '\'' || c == '"') {
            ++pos_;
            out.kind = Literal::Kind::Str;
            for (;;) {
                if (pos_ >= s_.size()) return "unterminated text";
                // The text ends at the same kind of quote that opened it, so "it's" needs no
                // escape while 'it\'s' does. The stored text is the decoded one, without quotes
                // and backslashes.
                char d = s_[pos_++];
                if (d == c) break;
                // Five escapes are known: \n, \t, the backslash and the two quotes. The bounds
                // test comes first because a backslash may be the last character of the text.
                if (d == '\\') {
                    if (pos_ >= s_.size()) return "unterminated text";
                    d = s_[pos_++];
                    if (d == 'n') d = '\n';
                    else if (d == 't') d = '\t';
                    else if (d != '\\' && d != '\'' && d != '"') return "unsupported escape in a text";
                }
                out.text += d;
            }
            return std::nullopt;
        }
        if (c == '[' || c == '(') {
            // The bracket that closes must match the one that opened, so "[1, 2)" is refused.
            const char close = c == '[' ? ']' : ')';
            ++pos_;
            out.kind = Literal::Kind::List;
            skip();
            // Handles the empty list before the loop, because the loop expects a value first. For
            // the same reason a comma before the closing bracket is an error.
            if (eat(std::string_view(&close, 1))) return std::nullopt;
            for (;;) {
                Literal item;
                // The recursion reads nested lists, so [[1, 2], [3, 4]] becomes a List of two
                // Lists.
                if (auto f = literal(item)) return f;
                out.items.push_back(std::move(item));
                skip();
                if (eat(std::string_view(&close, 1))) return std::nullopt;
                if (!eat(",")) return "expected , in a list at offset " + std::to_string(pos_);
            }
        }
        if (eat("True") || eat("False")) {
            out.kind = Literal::Kind::Bool;
            // Looks back at what was just consumed: "True" ends in "ue" and "False" in "se", so a
            // "u" in the second last place means True. At least four characters were consumed, so
            // both indexes are valid.
            out.flag = s_[pos_ - 1] == 'e' && s_[pos_ - 2] == 'u';
            return std::nullopt;
        }
        if (eat("None")) {
            out.kind = Literal::Kind::None;
            return std::nullopt;
        }
        const size_t start = pos_;
        // A minus sign may lead a number. A plus sign may not: the loop stops on it at once, no
        // digit is found and the value is refused.
        if (c == '-') ++pos_;
        bool digits = false, fraction = false;
        while (pos_ < s_.size()) {
            const char d = s_[pos_];
            if (d >= '0' && d <= '9') {
                digits = true;
            } else if (d == '.' || d == 'e' || d == 'E' || ((d == '-' || d == '+') && (s_[pos_ - 1] == 'e' || s_[pos_ - 1] == 'E'))) {
                // A dot or an exponent makes the number a Float. A sign inside the number counts
                // only directly after e or E, so "1e-5" is read whole while "1-5" stops after the
                // 1.
                fraction = true;
            } else {
                break;
            }
            ++pos_;
        }
        // Also catches text that begins no known value: without a digit there is no number, and a
        // lone "-" or a bare word ends up here.
        if (!digits) return "cannot read a value at offset " + std::to_string(start);
        // "3" is an Int, while "3.0" and "3e2" are Floats, even though their values are whole.
        // literal_misfit relies on this to refuse 3.0 for an integer input.
        out.kind = fraction ? Literal::Kind::Float : Literal::Kind::Int;
        // The number is kept as written and not converted, so 2.50 reaches the worked example as
        // "2.50".
        out.text = std::string(s_.substr(start, pos_ - start));
        return std::nullopt;
    }

    std::string_view s_;
    size_t pos_ = 0;
};

bool is_number_literal(const Literal& l) { return l.kind == Literal::Kind::Int || l.kind == Literal::Kind::Float; }

// The value of an argument as a user types it in the capability form:
// texts and numbers as written, True as "true", a list as its elements
// joined with ", " and a list of pairs as "A B, B C".
std::string example_text(const Literal& l) {
    // [1, 2, 3] gives "1, 2, 3" and [[1, 2], [3, 4]] gives "1 2, 3 4": commas part the outer items
    // and blanks the items of an inner list. This text must match caps.example exactly, so a
    // change here means changing the data files too.
    switch (l.kind) {
        case Literal::Kind::Str:
        case Literal::Kind::Int:
        case Literal::Kind::Float: return l.text;
        case Literal::Kind::Bool: return l.flag ? "true" : "false";
        case Literal::Kind::None: return "";
        case Literal::Kind::List: {
            std::string out;
            for (size_t i = 0; i < l.items.size(); ++i) {
                if (i > 0) out += ", ";
                const Literal& item = l.items[i];
                if (item.kind == Literal::Kind::List) {
                    for (size_t j = 0; j < item.items.size(); ++j) {
                        if (j > 0) out += " ";
                        out += example_text(item.items[j]);
                    }
                } else {
                    out += example_text(item);
                }
            }
            return out;
        }
    }
    return "";
}

// ---------------------------------------------------------------------------
// One capability

struct InputInfo {
    std::string symbol;
    std::string type;
    // Stays true when the member is missing or is no boolean, both of which are reported as
    // faults.
    bool required = true;
    // Filled for inputs of type "choice" and compared without regard to ASCII case by
    // json_value_misfit and literal_misfit.
    std::vector<std::string> choices;
};

struct Capability {
    std::string file;   // as shown in messages
    std::string topic;  // the topic's display name
    // Equals the name of the file without ".json" in a capability that read_capability returns,
    // and names its entries in the "caps" and "explain" maps of the capability data.
    std::string key;
    std::string name;
    Value procedure;
    // The solved and unsolved forms together, in the order of the file. run writes them to the
    // pack in that order.
    std::vector<Value> forms;
    Value caps;
    Value explain;  // null when the capability has none
    // Taken from procedure.inputs by check_inputs for the checks that need to look an input up.
    // What is written out is `procedure` itself, not this list.
    std::vector<InputInfo> inputs;
    std::vector<std::string> outputs;
};

// Returns a pointer into cap.inputs, which a later push_back may invalidate, so it should be used
// at once. Null means that there is no input with that symbol.
const InputInfo* find_input(const Capability& cap, std::string_view symbol) {
    for (const InputInfo& in : cap.inputs) {
        if (in.symbol == symbol) return &in;
    }
    return nullptr;
}

// json_value_misfit and literal_misfit each have a branch for these eight types. A type added here
// without a branch there would accept whatever value a form or an example gives it.
const std::set<std::string> kInputTypes = {"integer", "number", "text", "choice", "boolean", "vector", "matrix", "edges"};

// Checks the list and fills cap.inputs on the way. It has to run before the forms, the structured
// example and the placeholders are checked, since those look their symbols up in cap.inputs.
void check_inputs(Capability& cap, const Value& list, const std::string& where, Faults& faults) {
    const std::string& file = cap.file;
    if (!list.is_array() || list.size() == 0) {
        faults.add(file, where, "expected a non-empty list of inputs");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Value& in = list.as_array()[i];
        const std::string at = index_path(where, i);
        if (!check_members(in, file, at,
                           {{"symbol", true}, {"type", true}, {"kind", true}, {"meaning", true}, {"required", true},
                            {"choices", true}, {"min", false}, {"max", false}, {"min_length", false},
                            {"max_length", false}},
                           faults)) {
            continue;
        }
        InputInfo info;
        if (const std::string* s = text_member(in, "symbol", file, at, faults)) {
            if (!is_identifier(*s)) faults.add(file, join_path(at, "symbol"), "not an identifier: " + *s);
            // The entry being checked is added to cap.inputs at the end of the round, so
            // find_input sees the earlier ones only and an input cannot clash with itself.
            if (find_input(cap, *s) != nullptr) faults.add(file, join_path(at, "symbol"), "repeats the input " + *s);
            info.symbol = *s;
        }
        if (const std::string* t = text_member(in, "type", file, at, faults)) {
            if (kInputTypes.count(*t) == 0) faults.add(file, join_path(at, "type"), "unknown input type " + *t);
            info.type = *t;
        }
        text_member(in, "kind", file, at, faults);
        text_member(in, "meaning", file, at, faults);
        if (const Value* r = in.find("required")) {
            if (!r->is_bool()) faults.add(file, join_path(at, "required"), "expected true or false");
            else info.required = r->as_bool();
        }
        if (auto choices = text_list_member(in, "choices", file, at, faults)) {
            info.choices = *choices;
            std::set<std::string> seen;
            for (const std::string& c : *choices) {
                // Compares in lower case because choices are matched that way later. "Min" and
                // "min" in one list could not be told apart.
                if (!seen.insert(ascii_lower(c)).second) faults.add(file, join_path(at, "choices"), "repeats " + c);
            }
            // The two conditions must agree: a choice input with [] is a fault, and so is an
            // integer input that lists choices. When the list itself was malformed, the fault is
            // already recorded and this test is skipped.
            if ((info.type == "choice") != !choices->empty()) {
                faults.add(file, join_path(at, "choices"), "a choice input lists its choices; other inputs have []");
            }
        }
        const bool numeric = info.type == "integer" || info.type == "number";
        // A bound is stored only when it is a number on a numeric input. The comparison of the two
        // below then runs with two good bounds or not at all, and equal bounds are allowed.
        std::optional<double> lo, hi;
        // The second letter tells the bounds apart when the value is stored: "i" in "min" and "a"
        // in "max". The length limits below use the same test, so a renamed key must keep that
        // difference.
        for (const char* bound : {"min", "max"}) {
            const Value* b = in.find(bound);
            if (b == nullptr) continue;
            if (!b->is_number()) {
                faults.add(file, join_path(at, bound), "expected a number, found " + kind_name(*b));
            } else if (!numeric) {
                faults.add(file, join_path(at, bound), "only integer and number inputs take bounds");
            } else {
                (bound[1] == 'i' ? lo : hi) = b->as_double();
            }
        }
        if (lo && hi && *lo > *hi) faults.add(file, join_path(at, "max"), "below min");
        std::optional<int64_t> lo_len, hi_len;
        for (const char* limit : {"min_length", "max_length"}) {
            const Value* b = in.find(limit);
            if (b == nullptr) continue;
            // An empty result means that the value is no usable whole number. It must be tested
            // before *n is read.
            const auto n = b->as_int64();
            if (!n || *n < 0) {
                faults.add(file, join_path(at, limit), "expected a whole number of at least 0");
            } else if (info.type != "text" && info.type != "vector" && info.type != "edges") {
                faults.add(file, join_path(at, limit), "only text, vector and edges inputs take length limits");
            } else {
                (limit[1] == 'i' ? lo_len : hi_len) = *n;
            }
        }
        if (lo_len && hi_len && *lo_len > *hi_len) faults.add(file, join_path(at, "max_length"), "below min_length");
        // Added even when the entry had faults. Otherwise each form that uses this input would be
        // reported as well for naming an unknown one.
        cap.inputs.push_back(std::move(info));
    }
}

// Checks the list and gathers the symbols in cap.outputs, which the test of procedure.primary and
// the check of the placeholders use afterwards.
void check_outputs(Capability& cap, const Value& list, const std::string& where, Faults& faults) {
    const std::string& file = cap.file;
    if (!list.is_array() || list.size() == 0 || list.size() > 6) {
        faults.add(file, where, "expected a list of 1 to 6 outputs");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Value& out = list.as_array()[i];
        const std::string at = index_path(where, i);
        if (!check_members(out, file, at, {{"symbol", true}, {"kind", true}, {"meaning", true}, {"expr", true}},
                           faults)) {
            continue;
        }
        if (const std::string* s = text_member(out, "symbol", file, at, faults)) {
            if (!is_identifier(*s)) faults.add(file, join_path(at, "symbol"), "not an identifier: " + *s);
            // Symbols are compared among the outputs alone. An input and an output may share a
            // symbol, and placeholders such as {in:x} and {out:x} then tell them apart.
            if (std::find(cap.outputs.begin(), cap.outputs.end(), *s) != cap.outputs.end()) {
                faults.add(file, join_path(at, "symbol"), "repeats the output " + *s);
            }
            cap.outputs.push_back(*s);
        }
        text_member(out, "kind", file, at, faults);
        text_member(out, "meaning", file, at, faults);
        const Value* e = out.find("expr");
        if (e != nullptr && !e->is_null()) faults.add(file, join_path(at, "expr"), "must be null (native procedure)");
    }
}

// Does a documented JSON value fit the declared input type?
std::optional<std::string> json_value_misfit(const InputInfo& in, const Value& v) {
    // A type that matches no branch falls through to nullopt. check_inputs has reported such a
    // type already, so the values given for it add no further faults.
    const std::string& t = in.type;
    if (t == "integer") {
        if (!v.is_number() || !v.is_integer_text()) return "expected a whole JSON number for an integer input";
    } else if (t == "number") {
        // A text is accepted whatever it says, since its number and unit are not read here.
        if (!v.is_number() && !v.is_string()) return "expected a number (or a number with its unit as text)";
    } else if (t == "text") {
        if (!v.is_string()) return "expected a text";
    } else if (t == "choice") {
        if (!v.is_string()) return "expected a text";
        bool found = false;
        // Runs over the choices without regard to ASCII case, so "MAX" fits a choice written
        // "max".
        for (const std::string& c : in.choices) found = found || ascii_lower(c) == ascii_lower(v.as_string());
        if (!found) return "not one of the choices";
    } else if (t == "boolean") {
        if (!v.is_bool()) return "expected true or false";
    } else if (t == "vector") {
        // A vector may be given as a JSON list or as one text. An empty list fits. Whether its
        // length is within min_length and max_length is not tested here.
        if (v.is_array()) {
            for (const Value& x : v.as_array()) {
                if (!x.is_number()) return "expected a list of numbers";
            }
        } else if (!v.is_string()) {
            return "expected a list of numbers";
        }
    } else if (t == "edges") {
        if (v.is_array()) {
            for (const Value& e : v.as_array()) {
                // The size tests stand first so that the items at 0 and 1 are read only when they
                // exist. ["A", "B"] and ["A", "B", 3] fit, ["A"] does not. The third item is not
                // looked at.
                if (!e.is_array() || e.size() < 2 || e.size() > 3 || !e.as_array()[0].is_string() ||
                    !e.as_array()[1].is_string()) {
                    return "expected edges as lists of two vertex texts and an optional weight";
                }
            }
        } else if (!v.is_string()) {
            return "expected a list of edges";
        }
    } else if (t == "matrix") {
        // Only the outer shape is tested. The rows of a matrix are not looked into.
        if (!v.is_array() && !v.is_string()) return "expected a list of rows";
    }
    return std::nullopt;
}

void check_form_inputs(const Capability& cap, const Value* inputs, const std::string& where, Faults& faults) {
    // A missing "inputs" member has been reported by check_members, so there is nothing left to
    // do.
    if (inputs == nullptr) return;
    if (!inputs->is_object()) {
        faults.add(cap.file, where, "expected an object, found " + kind_name(*inputs));
        return;
    }
    // Points at the key before the current one, inside `inputs`, which does not change during the
    // loop.
    const std::string* previous = nullptr;
    for (const auto& [name, value] : inputs->as_object()) {
        const std::string at = join_path(where, name);
        // The order is strict byte order, so upper case goes before lower case: "K", "a", "b".
        // Each key is compared with its direct neighbour. For b, a, c only "a" is reported, since
        // "c" follows "a" correctly.
        if (previous != nullptr && !(*previous < name)) {
            faults.add(cap.file, at, "keys of \"inputs\" go in alphabetical order; this one belongs before \"" +
                                         *previous + "\"");
        }
        previous = &name;
        const InputInfo* in = find_input(cap, name);
        if (in == nullptr) {
            faults.add(cap.file, at, "not an input of " + cap.key);
        } else if (auto misfit = json_value_misfit(*in, value)) {
            faults.add(cap.file, at, *misfit);
        }
    }
    for (const InputInfo& in : cap.inputs) {
        // Optional inputs may be left out. The same rule holds for the checks of a form: each of
        // them must give the full set of required inputs and not just the value that changed.
        if (in.required && inputs->find(in.symbol) == nullptr) {
            faults.add(cap.file, where, "lacks the required input " + in.symbol);
        }
    }
}

// SOLVED is left out on purpose of the rule: check_forms handles solved forms itself, and the
// forms of pack.json, which come straight to check_unsolved_form, may not be solved ones.
const std::set<std::string> kUnsolvedOutcomes = {"INVALID_INPUT", "NEEDS_INPUT", "OUT_OF_SCOPE", "UNRECOGNIZED_FORMAT"};

// A form that no capability answers: the question and its outcome only.
void check_unsolved_form(const Value& form, const std::string& file, const std::string& at, Faults& faults) {
    // With only "q" and "outcome" known, a "key" or "inputs" member on an unsolved form is
    // reported as an unknown key.
    if (!check_members(form, file, at, {{"q", true}, {"outcome", true}}, faults)) return;
    text_member(form, "q", file, at, faults);
    if (const std::string* o = text_member(form, "outcome", file, at, faults)) {
        // A misspelt SOLVED also ends up here, because check_forms sends every other outcome this
        // way. The message names SOLVED and its members for that case.
        if (kUnsolvedOutcomes.count(*o) == 0) {
            faults.add(file, join_path(at, "outcome"),
                       "expected SOLVED (with key, inputs and checks) or one of INVALID_INPUT, NEEDS_INPUT, "
                       "OUT_OF_SCOPE, UNRECOGNIZED_FORMAT");
        }
    }
}

// A question as the question reader sees its stated values: the value tokens
// (numbers, bracketed lists and numeric tuples such as "(1, 2)") in order, and
// the rest of the text with each of them replaced by "#".
//   "Is 12 abundant, and is -3.5e2 in [1, 2]?"  ->  "Is # abundant, and is # in #?"
//                                                   values 12, -3.5e2, [1, 2]
// Words keep their digits ("x2", "10001st" is the number 10001 and "st"), and
// a sign belongs to a number only at the start of a term, as the reader has it.
struct QuestionValues {
    // Two questions with equal skeletons have the same wording around their values. The values are
    // kept as text, so "12" and "12.0" count as different.
    std::string skeleton;
    std::vector<std::string> values;
};

// Works on plain char without the locale. Neither this function nor the next accepts '\0', which
// number_end uses to mark the end of the text.
bool ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ascii_digit_char(char c) { return c >= '0' && c <= '9'; }

// The end of the number written at s[k] (digits with an optional fraction and
// exponent, after an optional sign), or k when no number starts there. An
// exponent followed by a letter is no exponent: "2e5x" is the number 2.
size_t number_end(std::string_view s, size_t k) {
    // Reading past the end gives '\0', which fits no digit, sign or letter. The look-ahead below
    // therefore needs no bounds tests of its own.
    const auto at = [&](size_t i) { return i < s.size() ? s[i] : '\0'; };
    size_t j = k;
    if (at(j) == '+' || at(j) == '-') ++j;
    const size_t digits_start = j;
    while (ascii_digit_char(at(j))) ++j;
    // The dot must have a digit after it, so the full stop in "Is it 12." stays outside the
    // number. A number may begin with the dot: ".5" is read whole.
    if (at(j) == '.' && ascii_digit_char(at(j + 1))) {
        ++j;
        while (ascii_digit_char(at(j))) ++j;
    }
    // Nothing but perhaps a sign was found. Returning k, and not j, leaves the sign in the text.
    if (j == digits_start) return k;
    if (at(j) == 'e' || at(j) == 'E') {
        // The exponent is tried with a second index, and j moves only when it holds. "3e5" is read
        // whole, whereas for "3e" the number ends before the "e".
        size_t m = j + 1;
        if (at(m) == '+' || at(m) == '-') ++m;
        if (ascii_digit_char(at(m))) {
            while (ascii_digit_char(at(m))) ++m;
            if (!ascii_alpha(at(m))) j = m;
        }
    }
    return j;
}

// The end of the numeric tuple "(a, b, ...)" at s[k], two or more numbers
// between parentheses, or k when there is none.
size_t tuple_end(std::string_view s, size_t k) {
    // Finds the next parenthesis of either kind. When that is another "(", the group is nested and
    // so no plain tuple of numbers.
    const size_t close = s.find_first_of("()", k + 1);
    if (s[k] != '(' || close == std::string_view::npos || s[close] != ')') return k;
    size_t pieces = 0;
    // `start` may equal `close`, which makes the loop look at an empty last piece: "(1, 2,)" is
    // refused for the missing number after its final comma. After the last proper piece `start` is
    // close + 1 and the loop ends.
    for (size_t start = k + 1; start <= close; ++pieces) {
        size_t end = s.find(',', start);
        if (end == std::string_view::npos || end > close) end = close;
        std::string_view piece = s.substr(start, end - start);
        while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
        while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
        // The number has to fill the piece entirely, so "(1, 2x)" and "(1, n)" are no tuples.
        if (piece.empty() || number_end(piece, 0) != piece.size()) return k;
        start = end + 1;
    }
    // "(5)" has one piece and is no tuple. question_values then copies the parenthesis and reads
    // the 5 as a number, which gives "(#)".
    return pieces >= 2 ? close + 1 : k;
}

// The end of the bracketed list "[...]" at s[k], nested brackets included, or
// k when its closing bracket is missing.
size_t list_end(std::string_view s, size_t k) {
    // The caller stands on a "[", so the depth is 1 before the first "]" can lower it. For
    // "[[1,2],[3,4]]" the inner brackets bring the depth back to 1, and only the last one brings
    // it to 0.
    size_t depth = 0;
    for (size_t j = k; j < s.size(); ++j) {
        if (s[j] == '[') ++depth;
        if (s[j] == ']' && --depth == 0) return j + 1;
    }
    return k;
}

QuestionValues question_values(std::string_view q) {
    // U+2212 MINUS SIGN reads as "-".
    std::string s;
    // The minus sign takes three bytes in UTF-8: i += 2 together with the loop's own step passes
    // all three. Doing this first means that a typed "-" and a typeset minus give the same values.
    for (size_t i = 0; i < q.size(); ++i) {
        if (q.substr(i, 3) == "\xE2\x88\x92") {
            s += '-';
            i += 2;
        } else {
            s += q[i];
        }
    }
    QuestionValues out;
    size_t k = 0;
    // Each round takes a value, a word or a single character, so k grows each time and the loop
    // ends.
    while (k < s.size()) {
        const char c = s[k];
        // Stays equal to k when no value starts here, which is also what the three end functions
        // return for "none".
        size_t end = k;
        if (c == '[') {
            end = list_end(s, k);
        } else if (c == '(') {
            end = tuple_end(s, k);
        } else if (c != '+' && c != '-') {
            // The character is no sign here, so this tries a number that starts with a digit or a
            // dot. For other characters number_end gives k back.
            end = number_end(s, k);
        } else if (k == 0 || std::string_view(" \t([{,=:;<>").find(s[k - 1]) != std::string_view::npos) {
            end = number_end(s, k);  // a sign at the start of a term
        }
        if (end > k) {
            // A list or a tuple counts as one value, however many numbers it holds.
            out.values.push_back(s.substr(k, end - k));
            out.skeleton += '#';
            k = end;
            continue;
        }
        if (ascii_alpha(c) || c == '_') {
            // A word takes letters, digits and "_", and "-" or "'" before a letter.
            size_t j = k + 1;
            // Digits inside a word are taken with it, so the 2 of "x2" does not become a value. A
            // hyphen joins only before a letter: "one-to-one" is one word, while in "K-5" the word
            // ends at K and 5 is a value.
            while (j < s.size() && (ascii_alpha(s[j]) || ascii_digit_char(s[j]) || s[j] == '_' ||
                                    ((s[j] == '-' || s[j] == '\'') && j + 1 < s.size() && ascii_alpha(s[j + 1])))) {
                ++j;
            }
            out.skeleton.append(s, k, j - k);
            k = j;
            continue;
        }
        // What remains is copied as it is: blanks, punctuation, the bytes of other characters, an
        // unclosed "[", and the minus of "3-5", which gives "#-#" with the values 3 and 5.
        out.skeleton += c;
        ++k;
    }
    return out;
}

// The question reader confirms a value slot only from a check that differs
// from the form's question in that one value, so a check that changes two
// numbers ("36 ... 36" -> "3001 ... 3001") never takes effect.
void check_changes_one_value(const std::string& file, const std::string& where, const std::string& form_q,
                             const std::string& check_q, Faults& faults) {
    const QuestionValues a = question_values(form_q);
    const QuestionValues b = question_values(check_q);
    // Different wording means that the values cannot be paired, so no count is made. Equal
    // skeletons do not prove equal counts, because a question may itself contain "#". The size
    // test keeps b.values[i] in range.
    if (a.skeleton != b.skeleton || a.values.size() != b.values.size()) return;
    size_t changed = 0;
    // Adds 1 for each pair that differs. A change from [1, 2] to [3, 4] counts once, since the
    // list is a single value.
    for (size_t i = 0; i < a.values.size(); ++i) changed += a.values[i] != b.values[i];
    if (changed > 1) {
        faults.add(file, where,
                   "changes " + std::to_string(changed) +
                       " numbers of the form's question; a check that changes more than one never takes effect");
    }
}

void check_forms(Capability& cap, const Value& list, const std::vector<std::string>& questions, Faults& faults) {
    const std::string& file = cap.file;
    if (!list.is_array()) {
        faults.add(file, "forms", "expected a list of forms");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Value& form = list.as_array()[i];
        const std::string at = index_path("forms", i);
        // Copied before the form is checked. A faulty form does not get into the outputs this way,
        // because read_capability drops the whole capability once a fault has been added.
        cap.forms.push_back(form);
        // Decides which rules apply. A form that is no object or lacks a text outcome goes to
        // check_unsolved_form too, where check_members reports what is wrong with it.
        const Value* outcome = form.is_object() ? form.find("outcome") : nullptr;
        if (outcome == nullptr || !outcome->is_string() || outcome->as_string() != "SOLVED") {
            check_unsolved_form(form, file, at, faults);
            continue;
        }
        if (!check_members(form, file, at,
                           {{"q", true}, {"key", true}, {"inputs", true}, {"checks", true}, {"outcome", true}},
                           faults)) {
            continue;
        }
        const std::string* q = text_member(form, "q", file, at, faults);
        // The comparison is exact, so a difference in spacing or punctuation is enough for a
        // fault.
        if (q != nullptr && std::find(questions.begin(), questions.end(), *q) == questions.end()) {
            faults.add(file, join_path(at, "q"),
                       "a solved form's question must be one of the procedure's questions or templates");
        }
        if (const std::string* k = text_member(form, "key", file, at, faults)) {
            if (*k != cap.key) faults.add(file, join_path(at, "key"), "must be " + cap.key);
        }
        check_form_inputs(cap, form.find("inputs"), join_path(at, "inputs"), faults);
        const Value* checks = form.find("checks");
        if (checks == nullptr) continue;
        if (!checks->is_array()) {
            faults.add(file, join_path(at, "checks"), "expected a list ([] when there are none)");
            continue;
        }
        // Too many checks add one fault, and the checks are still examined one by one below.
        if (checks->size() > kMaxChecks) {
            faults.add(file, join_path(at, "checks"), "more than " + std::to_string(kMaxChecks) + " checks");
        }
        std::set<std::string> seen;
        for (size_t j = 0; j < checks->size(); ++j) {
            const Value& check = checks->as_array()[j];
            const std::string cat = index_path(join_path(at, "checks"), j);
            if (!check_members(check, file, cat, {{"q", true}, {"inputs", true}}, faults)) continue;
            if (const std::string* cq = text_member(check, "q", file, cat, faults)) {
                // Without a usable question on the form there is nothing to compare with, so these
                // two tests are skipped. The test for repeated checks needs only the earlier ones.
                if (q != nullptr && *cq == *q) faults.add(file, join_path(cat, "q"), "repeats the form's question");
                if (q != nullptr) check_changes_one_value(file, join_path(cat, "q"), *q, *cq, faults);
                if (!seen.insert(*cq).second) faults.add(file, join_path(cat, "q"), "repeats an earlier check");
            }
            check_form_inputs(cap, check.find("inputs"), join_path(cat, "inputs"), faults);
        }
    }
}

// {in:x} must name an input, {out:x} an output, and {val:x} and {unit:x}
// either (the explanation looks such a symbol up among the outputs first,
// then among the inputs).
void check_placeholders(const Capability& cap, const std::string& text, const std::string& where, Faults& faults) {
    // Continues one character after each "{", so an opening brace inside another pair is looked at
    // as well.
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        const size_t colon = text.find(':', open);
        const size_t close = text.find('}', open);
        // The colon must lie inside the braces. For "{n} is even: yes" the first colon comes after
        // the "}", so this is ordinary text and no placeholder.
        if (colon == std::string::npos || close == std::string::npos || colon > close) continue;
        // In "{in:n}" the brace is at 0, the colon at 3 and the closing brace at 5. That gives the
        // kind "in" and the symbol "n".
        const std::string kind = text.substr(open + 1, colon - open - 1);
        const std::string symbol = text.substr(colon + 1, close - colon - 1);
        // Braces with another word before the colon are left as they are and add no fault.
        if (kind != "in" && kind != "out" && kind != "val" && kind != "unit") continue;
        const bool is_input = find_input(cap, symbol) != nullptr;
        const bool is_output = std::find(cap.outputs.begin(), cap.outputs.end(), symbol) != cap.outputs.end();
        const bool ok = kind == "out" ? is_output : kind == "in" ? is_input : (is_input || is_output);
        if (!ok) {
            const char* what = kind == "out" ? "output" : kind == "in" ? "input" : "input or output";
            faults.add(cap.file, where, "{" + kind + ":" + symbol + "} names no " + what + " of " + cap.key);
        }
    }
}

std::optional<std::string> literal_misfit(const InputInfo& in, const Literal& l) {
    // The counterpart of json_value_misfit for values read from the call form. Here the written
    // form counts as well: 3.0 is a Float and does not fit an integer input.
    const std::string& t = in.type;
    using K = Literal::Kind;
    if (t == "integer" && l.kind != K::Int) return "expected a whole number";
    // A quoted text also fits a number input, as it does in json_value_misfit, so that a value can
    // carry its unit.
    if (t == "number" && !is_number_literal(l) && l.kind != K::Str) return "expected a number";
    if (t == "text" && l.kind != K::Str) return "expected a text in quotes";
    if (t == "choice") {
        if (l.kind != K::Str) return "expected a text in quotes";
        bool found = false;
        for (const std::string& c : in.choices) found = found || ascii_lower(c) == ascii_lower(l.text);
        if (!found) return "not one of the choices";
    }
    if (t == "boolean" && l.kind != K::Bool) return "expected True or False";
    if (t == "vector") {
        if (l.kind == K::List) {
            for (const Literal& x : l.items) {
                if (!is_number_literal(x)) return "expected a list of numbers";
            }
        } else if (l.kind != K::Str) {
            return "expected a list of numbers";
        }
    }
    if (t == "edges" || t == "matrix") {
        if (l.kind == K::List) {
            // Each item must itself be a list, but what it holds is not examined. A whole matrix
            // or edge list may also be given as one quoted text.
            for (const Literal& x : l.items) {
                if (x.kind != K::List) return "expected a list of lists";
            }
        } else if (l.kind != K::Str) {
            return "expected a list of lists or a text";
        }
    }
    return std::nullopt;
}

// The worked example that the capability data must carry, derived from the
// structured call form; nullopt (with faults) when the call form is bad.
std::optional<Value> check_structured_example(const Capability& cap, const std::string& call, Faults& faults) {
    const std::string where = "procedure.structured_example";
    std::string key;
    std::vector<std::pair<std::string, Literal>> args;
    // A call that cannot be read ends the check at once, because the names and values gathered up
    // to that point are incomplete.
    if (auto f = CallReader(call).read(key, args)) {
        faults.add(cap.file, where, *f);
        return std::nullopt;
    }
    // The faults below do not end the function. They clear `ok`, so that one run reports all that
    // is wrong with the call.
    bool ok = true;
    if (key != cap.key) {
        faults.add(cap.file, where, "calls " + key + " instead of " + cap.key);
        ok = false;
    }
    Value example = Value::object();
    for (const auto& [name, literal] : args) {
        const InputInfo* in = find_input(cap, name);
        if (in == nullptr) {
            faults.add(cap.file, where, name + " is not an input of " + cap.key);
            ok = false;
            continue;
        }
        // The example under construction doubles as the record of names seen so far.
        if (example.find(name) != nullptr) {
            faults.add(cap.file, where, name + " is given twice");
            ok = false;
            continue;
        }
        if (auto misfit = literal_misfit(*in, literal)) {
            faults.add(cap.file, where, name + ": " + *misfit);
            ok = false;
        }
        // For n=12 this adds "n": ["12", ""], the shape that caps.example must have. The value is
        // set even after a misfit, so the loop below does not report the same input as missing.
        example.set(name, Value::array({Value::string(example_text(literal)), Value::string("")}));
    }
    for (const InputInfo& in : cap.inputs) {
        if (in.required && example.find(in.symbol) == nullptr) {
            faults.add(cap.file, where, "lacks the required input " + in.symbol);
            ok = false;
        }
    }
    // An example is handed on only when the call had no fault. Otherwise check_caps would ask the
    // author to match a wrong one.
    if (!ok) return std::nullopt;
    return example;
}

// Programming notation that must not reach a reader as text: a condition
// that holds mathematics is typeset from a formula tree, and the texts of
// a tree ("t" prose, "r" words) hold words, not notation. Returns the first
// piece found.
std::optional<std::string_view> programming_notation(std::string_view text) {
    // The pieces are tried in this order, so the result is the first of the list and not the first
    // in the text: "a_b <= c" gives "<=". They are static literals, so the returned view stays
    // valid after the call.
    static constexpr std::string_view kPieces[] = {"^", "<=", ">=", "!=", "*", "sqrt(", "floor(", "ceil(", "phi(", "_"};
    for (const std::string_view piece : kPieces)
        if (text.find(piece) != std::string_view::npos) return piece;
    return std::nullopt;
}

// Every text a formula tree shows (the text argument of the text tags),
// checked for programming notation; the first fault is reported.
std::optional<std::string> notation_in_tree(const Value& node) {
    // A node is a list with its tag in front. Bare texts and numbers, the tag included, end here
    // when the loop below passes them in.
    if (!node.is_array() || node.size() == 0) return std::nullopt;
    const auto& items = node.as_array();
    if (items[0].is_string()) {
        const std::string& tag = items[0].as_string();
        const bool text_tag = tag == "i" || tag == "k" || tag == "n" || tag == "o" || tag == "p" || tag == "r" ||
                              tag == "t";
        if (text_tag) {
            if (items.size() > 1 && items[1].is_string())
                if (auto piece = programming_notation(items[1].as_string()))
                    return "shows \"" + std::string(*piece) + "\" as text in \"" + items[1].as_string() + "\"";
            // The node of a text tag ends the descent: its text is item 1 and the remaining items
            // are not searched.
            return std::nullopt;
        }
    }
    // Other nodes carry their parts as items, so each one is searched in turn and the first fault
    // stops the search.
    for (const Value& item : items)
        if (auto fault = notation_in_tree(item)) return fault;
    return std::nullopt;
}

// Much of "caps" repeats what the procedure says. This function compares the two sides, so a
// change to a name, an assumption, an output, the first template or the structured example has to
// be made in both places.
void check_caps(const Capability& cap, const std::vector<std::string>& assumptions,
                const std::vector<std::string>& templates, const std::optional<Value>& example, Faults& faults) {
    const std::string& file = cap.file;
    const Value& caps = cap.caps;
    if (!check_members(caps, file, "caps",
                       {{"name", true}, {"kind", true}, {"purpose", true}, {"eq", true}, {"math", true},
                        {"conditions", true}, {"cond_math", false}, {"outputs", true}, {"question", true},
                        {"example", true}},
                       faults)) {
        return;
    }
    if (const std::string* n = text_member(caps, "name", file, "caps", faults)) {
        if (*n != cap.name) faults.add(file, "caps.name", "must equal procedure.name \"" + cap.name + "\"");
    }
    if (const std::string* k = text_member(caps, "kind", file, "caps", faults)) {
        if (*k != "procedure") faults.add(file, "caps.kind", "must be \"procedure\"");
    }
    text_member(caps, "purpose", file, "caps", faults);
    if (const Value* eq = caps.find("eq")) {
        bool ok = eq->is_array() && eq->size() > 0;
        if (ok) {
            for (const Value& run : eq->as_array()) {
                // The size test protects the two index reads, and `continue` keeps a malformed run
                // away from the style test below.
                if (!run.is_array() || run.size() != 2 || !run.as_array()[0].is_string()) {
                    ok = false;
                    continue;
                }
                // A style that is no whole number becomes -1 and fails the range test, so one
                // comparison covers both faults.
                const int64_t style = run.as_array()[1].as_int64().value_or(-1);
                ok = ok && style >= 0 && style <= 2;
            }
        }
        if (!ok) {
            faults.add(file, "caps.eq", "expected a non-empty list of [text, style 0, 1 or 2] runs");
        } else if (!kEquationRuns.holds(eq->size())) {
            faults.add(file, "caps.eq",
                       std::to_string(eq->size()) + " runs; an equation has " + kEquationRuns.text() + " runs");
        }
    }
    if (const Value* math = caps.find("math")) {
        // The search for notation runs only on a tree that check_math_node accepts, so a malformed
        // tree yields one fault and not two.
        if (auto f = ze::check_math_node(*math)) faults.add(file, "caps.math", *f);
        else if (auto n = notation_in_tree(*math)) faults.add(file, "caps.math", *n);
    }
    const Value* conditions = caps.find("conditions");
    if (conditions != nullptr) {
        // Builds the list that the assumptions call for and compares it as a whole. A missing,
        // extra, changed or moved condition gives the same single fault.
        Value expected = Value::array();
        for (const std::string& a : assumptions) expected.push_back(Value::string(a));
        if (*conditions != expected) faults.add(file, "caps.conditions", "must equal procedure.assumptions, in order");
    }
    if (const Value* cond_math = caps.find("cond_math")) {
        // The entries are matched to the conditions by position, so the lengths must agree. A null
        // entry leaves its condition without a formula.
        if (!cond_math->is_array() || cond_math->size() != assumptions.size()) {
            faults.add(file, "caps.cond_math", "expected one formula (or null) per condition");
        } else {
            for (size_t i = 0; i < cond_math->size(); ++i) {
                const Value& node = cond_math->as_array()[i];
                if (node.is_null()) continue;
                if (auto f = ze::check_math_node(node)) faults.add(file, index_path("caps.cond_math", i), *f);
                else if (auto n = notation_in_tree(node)) faults.add(file, index_path("caps.cond_math", i), *n);
            }
        }
    }
    // A condition without a formula is shown as its text.
    for (size_t i = 0; i < assumptions.size(); ++i) {
        // "cond_math" may be missing, be no list or be too short, so its shape is tested again
        // before entry i is read. In those cases the condition is treated as plain text.
        const Value* cond_math = caps.find("cond_math");
        const bool has_formula = cond_math != nullptr && cond_math->is_array() && i < cond_math->size() &&
                                 !cond_math->as_array()[i].is_null();
        if (has_formula) continue;
        if (auto piece = programming_notation(assumptions[i]))
            faults.add(file, index_path("caps.conditions", i),
                       "shows \"" + std::string(*piece) + "\" as text; give it a formula in cond_math");
    }
    if (const Value* outputs = caps.find("outputs")) {
        // Rebuilt from the procedure itself and not from cap.outputs, which holds the symbols but
        // not their meanings.
        Value expected = Value::array();
        if (const Value* declared = cap.procedure.find("outputs"); declared != nullptr && declared->is_array()) {
            for (const Value& o : declared->as_array()) {
                const Value* s = o.find("symbol");
                const Value* m = o.find("meaning");
                expected.push_back(Value::object({{"symbol", s != nullptr ? *s : Value()},
                                                  {"meaning", m != nullptr ? *m : Value()},
                                                  {"unit", Value::string("")}}));
            }
        }
        // The message includes the whole expected list as compact JSON, so the wanted value can be
        // read straight from the build output.
        if (*outputs != expected) {
            faults.add(file, "caps.outputs",
                       "must list procedure.outputs as {symbol, meaning, unit \"\"} in order: " +
                           ze::json::write(expected));
        }
    }
    if (const std::string* q = text_member(caps, "question", file, "caps", faults)) {
        // An empty list of templates is reported by read_capability. The test here keeps
        // templates[0] from being read in that case.
        if (!templates.empty() && *q != templates[0]) {
            faults.add(file, "caps.question", "must equal the first of procedure.templates");
        }
    }
    // Skipped when the structured example had faults, because `example` is empty then.
    if (const Value* ex = caps.find("example"); ex != nullptr && example && *ex != *example) {
        faults.add(file, "caps.example",
                   "must give the structured example's values as text: " + ze::json::write(*example));
    }
    // A separate test from the one above: an example that matches the call form exactly is still a
    // fault when it has six inputs.
    if (const Value* ex = caps.find("example"); ex != nullptr && ex->is_object() && !kExampleInputs.holds(ex->size())) {
        faults.add(file, "caps.example",
                   std::to_string(ex->size()) + " inputs; a worked example has " + kExampleInputs.text() + " inputs");
    }
}

void check_explain(const Capability& cap, Faults& faults) {
    // Null is the way to say that a capability has no templates. run then leaves its key out of
    // the "explain" map.
    if (cap.explain.is_null()) return;
    if (!check_members(cap.explain, cap.file, "explain", {{"short", true}, {"standard", true}}, faults)) return;
    for (const char* which : {"short", "standard"}) {
        if (const std::string* t = text_member(cap.explain, which, cap.file, "explain", faults)) {
            check_placeholders(cap, *t, join_path("explain", which), faults);
            // The second letter tells the two names apart: "h" in "short" and "t" in "standard".
            const Range& range = which[1] == 'h' ? kShortTemplateChars : kStandardTemplateChars;
            const size_t n = utf8_length(*t);
            if (!range.holds(n)) {
                faults.add(cap.file, join_path("explain", which),
                           "text of " + std::to_string(n) + " characters; a " + which + " template has " +
                               range.text() + " characters");
            }
        }
    }
}

std::optional<Capability> read_capability(const fs::path& path, const std::string& shown, const std::string& topic,
                                          Faults& faults) {
    // `faults` is shared by all files. Remembering its size here lets the end of the function tell
    // whether this file added anything.
    const size_t before = faults.lines.size();
    std::optional<Value> doc = read_json_file(path, shown, faults);
    if (!doc) return std::nullopt;
    Capability cap;
    cap.file = shown;
    cap.topic = topic;
    // A true result still allows missing members, so the test below makes sure of all four before
    // they are dereferenced.
    if (!check_members(*doc, shown, "",
                       {{"procedure", true}, {"forms", true}, {"caps", true}, {"explain", true}}, faults)) {
        return std::nullopt;
    }
    if (doc->find("procedure") == nullptr || doc->find("forms") == nullptr || doc->find("caps") == nullptr ||
        doc->find("explain") == nullptr) {
        return std::nullopt;
    }
    // These are copies. `doc` has to stay whole because its forms are read again further down.
    cap.procedure = *doc->find("procedure");
    cap.caps = *doc->find("caps");
    cap.explain = *doc->find("explain");

    const Value& p = cap.procedure;
    const std::string w = "procedure";
    if (!check_members(p, shown, w,
                       {{"key", true}, {"name", true}, {"topic", true}, {"method", true}, {"primary", true},
                        {"native", true}, {"assumptions", true}, {"inputs", true}, {"outputs", true},
                        {"conditions", true}, {"equations", true}, {"keywords", true}, {"templates", true},
                        {"questions", true}, {"structured_example", true}},
                       faults)) {
        return std::nullopt;
    }
    // The name of the file without ".json". The key must equal it, so graph_order.json would hold
    // the key graph_order.
    const std::string stem = path.stem().string();
    if (const std::string* k = text_member(p, "key", shown, w, faults)) {
        if (!is_lower_snake(*k)) faults.add(shown, "procedure.key", "must be lower_snake_case");
        if (*k != stem) faults.add(shown, "procedure.key", "must match the file name " + stem + ".json");
        cap.key = *k;
    }
    if (const std::string* n = text_member(p, "name", shown, w, faults)) cap.name = *n;
    // Only tested for being a non-empty text. The topic under which the capability is listed comes
    // from its folder, through the `topic` parameter.
    text_member(p, "topic", shown, w, faults);
    text_member(p, "method", shown, w, faults);
    if (const Value* native = p.find("native"); native != nullptr && !(native->is_bool() && native->as_bool())) {
        faults.add(shown, "procedure.native", "must be true");
    }
    const auto assumptions = text_list_member(p, "assumptions", shown, w, faults);
    if (assumptions && (assumptions->empty() || assumptions->size() > 3)) {
        faults.add(shown, "procedure.assumptions", "expected 1 to 3 assumptions");
    }
    // Inputs and outputs come before the rest, because the checks of the primary output, the
    // structured example, the forms and the templates look symbols up in the lists filled here.
    if (const Value* in = p.find("inputs")) check_inputs(cap, *in, "procedure.inputs", faults);
    if (const Value* out = p.find("outputs")) check_outputs(cap, *out, "procedure.outputs", faults);
    if (const std::string* primary = text_member(p, "primary", shown, w, faults)) {
        if (std::find(cap.outputs.begin(), cap.outputs.end(), *primary) == cap.outputs.end()) {
            faults.add(shown, "procedure.primary", *primary + " is not an output");
        }
    }
    check_empty_list(p, "conditions", shown, w, faults);
    check_empty_list(p, "equations", shown, w, faults);
    // The shape alone is checked and the result is not used, so an empty list of keywords passes.
    text_list_member(p, "keywords", shown, w, faults);
    const auto questions = text_list_member(p, "questions", shown, w, faults);
    const auto templates = text_list_member(p, "templates", shown, w, faults);
    if (questions) {
        if (questions->empty()) faults.add(shown, "procedure.questions", "expected at least one question");
        std::set<std::string> seen;
        for (const std::string& q : *questions) {
            if (!seen.insert(q).second) faults.add(shown, "procedure.questions", "repeats \"" + q + "\"");
        }
    }
    if (templates) {
        if (templates->empty()) faults.add(shown, "procedure.templates", "expected at least one template");
        std::set<std::string> seen;
        for (const std::string& t : *templates) {
            if (!seen.insert(t).second) faults.add(shown, "procedure.templates", "repeats \"" + t + "\"");
        }
    }
    // Stays empty when the call form is missing or faulty, which tells check_caps to skip the
    // comparison.
    std::optional<Value> example;
    if (const std::string* call = text_member(p, "structured_example", shown, w, faults)) {
        example = check_structured_example(cap, *call, faults);
    }
    // A documented form asks one of the questions or one of the templates
    // (a template need not be among the worked questions).
    std::vector<std::string> documented = questions.value_or(std::vector<std::string>{});
    // A list that could not be read counts as empty here and in the calls below, so the other
    // checks still run. Its own fault is already recorded.
    for (const std::string& t : templates.value_or(std::vector<std::string>{})) documented.push_back(t);
    check_forms(cap, *doc->find("forms"), documented, faults);
    check_caps(cap, assumptions.value_or(std::vector<std::string>{}),
               templates.value_or(std::vector<std::string>{}), example, faults);
    check_explain(cap, faults);
    // The length limit covers the two parts that go into the pack. "caps" and "explain" go into
    // the capability data, and the templates have their own ranges in check_explain.
    check_text_lengths(cap.procedure, shown, "procedure", faults);
    check_text_lengths(*doc->find("forms"), shown, "forms", faults);
    // A single new fault drops the capability, so the ones that run receives have passed the
    // checks above.
    if (faults.lines.size() != before) return std::nullopt;
    return cap;
}

// ---------------------------------------------------------------------------
// Headers

struct Headers {
    Value pack;
    Value capability_data;
    Value catalogue;
    // The display names in the order of capability_data.json. It sets the order of the folders
    // read and of the topics in the outputs.
    std::vector<std::string> topics;
};

bool texts_equal(const Value& a, std::string_view ka, const Value& b, std::string_view kb) {
    // A member missing on either side makes the result false, even when both sides lack it. The
    // cross-checks in read_headers therefore report a missing member as a mismatch too.
    const Value* x = a.find(ka);
    const Value* y = b.find(kb);
    return x != nullptr && y != nullptr && *x == *y;
}

std::optional<Headers> read_headers(const fs::path& dir, Faults& faults) {
    const size_t before = faults.lines.size();
    Headers h;
    const std::string pack_file = "pack.json", data_file = "capability_data.json", cat_file = "catalogue.json";
    // All three files are read before the results are tested, so faults in more than one of them
    // show up in a single run. The cross-checks further down need all three.
    auto pack = read_json_file(dir / pack_file, pack_file, faults);
    auto data = read_json_file(dir / data_file, data_file, faults);
    auto cat = read_json_file(dir / cat_file, cat_file, faults);
    if (!pack || !data || !cat) return std::nullopt;

    if (check_members(*pack, pack_file, "",
                      {{"distribution", true}, {"model", true}, {"version", true}, {"forms", true}, {"kinds", true},
                       {"labels", true}, {"relations", true}, {"skipped", true}, {"terms", true}},
                      faults)) {
        for (const char* k : {"distribution", "model", "version"}) text_member(*pack, k, pack_file, "", faults);
        if (const Value* forms = pack->find("forms")) {
            if (!forms->is_array()) {
                faults.add(pack_file, "forms", "expected a list of forms");
            } else {
                for (size_t i = 0; i < forms->size(); ++i) {
                    // The forms in pack.json belong to no capability, so they follow the rules for
                    // unsolved forms and SOLVED is refused here.
                    check_unsolved_form(forms->as_array()[i], pack_file, index_path("forms", i), faults);
                }
                check_text_lengths(*forms, pack_file, "forms", faults);
            }
        }
        if (const Value* kinds = pack->find("kinds")) {
            if (!kinds->is_object()) {
                faults.add(pack_file, "kinds", "expected an object");
            } else {
                for (const auto& [name, kind] : kinds->as_object()) {
                    const std::string at = join_path("kinds", name);
                    if (!check_members(kind, pack_file, at, {{"dim", true}, {"unit", true}, {"difference", true}},
                                       faults)) {
                        continue;
                    }
                    const Value* dim = kind.find("dim");
                    bool ok = dim != nullptr && dim->is_array() && dim->size() == 8;
                    // `ok` is part of the loop condition, so an item is read only when `dim` is a
                    // list of exactly eight, and the loop stops at the first item that is no text.
                    for (size_t i = 0; ok && i < 8; ++i) ok = dim->as_array()[i].is_string();
                    if (!ok) faults.add(pack_file, join_path(at, "dim"), "expected eight exponent texts");
                }
            }
        }
        if (const Value* v = pack->find("labels"); v != nullptr && !v->is_object()) {
            faults.add(pack_file, "labels", "expected an object");
        }
        if (const Value* v = pack->find("relations"); v != nullptr && !(v->is_array() && v->size() == 0)) {
            faults.add(pack_file, "relations", "must be [] (this model has no equation families)");
        }
        if (const Value* v = pack->find("skipped"); v != nullptr && !v->is_array()) {
            faults.add(pack_file, "skipped", "expected a list");
        }
        if (const Value* v = pack->find("terms"); v != nullptr && !v->is_object()) {
            faults.add(pack_file, "terms", "expected an object");
        }
    }

    if (check_members(*data, data_file, "",
                      {{"id", true}, {"dist", true}, {"display", true}, {"field", true}, {"summary", true},
                       {"version", true}, {"topics", true}},
                      faults)) {
        for (const char* k : {"id", "dist", "display", "field", "summary", "version"}) {
            text_member(*data, k, data_file, "", faults);
        }
        if (auto topics = text_list_member(*data, "topics", data_file, "", faults)) {
            std::set<std::string> folders;
            for (const std::string& t : *topics) {
                // Compares folder names, so two topics that differ only in case, or in a blank
                // against a hyphen, are reported. They would otherwise read the same capability
                // files.
                if (!folders.insert(folder_of_topic(t)).second) faults.add(data_file, "topics", "repeats " + t);
            }
            h.topics = *topics;
        }
        if (!texts_equal(*data, "id", *pack, "model")) faults.add(data_file, "id", "must equal pack.json's model");
        if (!texts_equal(*data, "dist", *pack, "distribution")) {
            faults.add(data_file, "dist", "must equal pack.json's distribution");
        }
        if (!texts_equal(*data, "version", *pack, "version")) {
            faults.add(data_file, "version", "must equal pack.json's version");
        }
    }

    if (!cat->is_array()) {
        faults.add(cat_file, "", "expected a list of model entries");
    } else {
        // Counts the entries that carry this model's id. None and two are both faults.
        size_t ours = 0;
        for (size_t i = 0; i < cat->size(); ++i) {
            const Value& entry = cat->as_array()[i];
            const std::string at = index_path("", i);
            if (!check_members(entry, cat_file, at,
                               {{"id", true}, {"display", true}, {"field", true}, {"summary", true},
                                {"version", true}, {"topics", false}},
                               faults)) {
                continue;
            }
            for (const char* k : {"id", "display", "field", "summary", "version"}) {
                text_member(entry, k, cat_file, at, faults);
            }
            if (texts_equal(entry, "id", *data, "id")) {
                ++ours;
                // check_members treats "topics" as optional because the rule depends on the id:
                // this model's entry must leave it out, since run fills it in, and the entries of
                // other models must have it.
                if (entry.find("topics") != nullptr) {
                    faults.add(cat_file, join_path(at, "topics"), "is derived from the capability files; leave it out");
                }
                for (const char* k : {"display", "field", "summary", "version"}) {
                    if (!texts_equal(entry, k, *data, k)) {
                        faults.add(cat_file, join_path(at, k), "must equal capability_data.json's " + std::string(k));
                    }
                }
            } else if (entry.find("topics") == nullptr) {
                faults.add(cat_file, join_path(at, "topics"), "missing (only this model's topics are derived)");
            }
        }
        if (ours != 1) faults.add(cat_file, "", "needs exactly one entry for this model's id");
    }
    // Any fault in the headers gives no result at all, and run then does not look at the topic
    // folders.
    if (faults.lines.size() != before) return std::nullopt;
    // The values are moved only after the last check, since the checks above still read them
    // through the pointers.
    h.pack = std::move(*pack);
    h.capability_data = std::move(*data);
    h.catalogue = std::move(*cat);
    return h;
}

// ---------------------------------------------------------------------------
// Writing

bool write_file(const fs::path& path, const std::string& text) {
    // Truncating replaces an earlier document completely. Binary mode keeps the line end as a
    // single byte on platforms that would translate it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text << '\n';
    return static_cast<bool>(out);
}

int run(const fs::path& dir, const fs::path& pack_out, const fs::path& data_out, const fs::path& cat_out) {
    // One collection for the headers, the capability files and the checks across them. It must be
    // empty before the first output is opened, which is how a bad source leaves the earlier
    // documents untouched.
    Faults faults;
    std::optional<Headers> headers = read_headers(dir, faults);
    std::vector<Capability> caps;
    std::set<std::string> known_folders;
    if (headers) {
        for (const std::string& topic : headers->topics) {
            const std::string folder = folder_of_topic(topic);
            // Added before the folder is looked for, so the scan of the data directory below knows
            // the folder of each listed topic.
            known_folders.insert(folder);
            const fs::path sub = dir / folder;
            if (!fs::is_directory(sub)) continue;  // a topic whose capabilities have not landed yet
            std::vector<fs::path> files;
            for (const auto& e : fs::directory_iterator(sub)) files.push_back(e.path());
            // A directory iterator gives its entries in no fixed order. Sorting makes the order of
            // the faults, and the file named first in a clash, the same on each run.
            std::sort(files.begin(), files.end());
            for (const fs::path& f : files) {
                const std::string shown = folder + "/" + f.filename().string();
                // Nested folders and files with another extension are faults and not skipped, so a
                // misnamed capability file cannot go unnoticed.
                if (!fs::is_regular_file(f) || f.extension() != ".json") {
                    faults.add(shown, "", "a topic folder holds only <key>.json capability files");
                    continue;
                }
                if (auto cap = read_capability(f, shown, topic, faults)) caps.push_back(std::move(*cap));
            }
        }
        // Looks for folders that no topic leads to, such as one with a misspelt name, whose
        // capabilities would otherwise be left out without a word. Plain files at this level are
        // not examined.
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (e.is_directory() && known_folders.count(name) == 0) {
                faults.add(name + "/", "", "is no topic folder of capability_data.json's topics");
            }
        }
    }

    // Across files: keys, display names and documented questions are unique.
    std::map<std::string, std::string> key_file, name_file, question_file;
    for (const Capability& c : caps) {
        // emplace leaves an existing entry as it is, so it->second is the file that used the key
        // first and the fault is put on the later one. The two checks below work the same way.
        if (auto [it, fresh] = key_file.emplace(c.key, c.file); !fresh) {
            faults.add(c.file, "procedure.key", "the key " + c.key + " is also used by " + it->second);
        }
        if (auto [it, fresh] = name_file.emplace(c.name, c.file); !fresh) {
            faults.add(c.file, "procedure.name", "the name \"" + c.name + "\" is also used by " + it->second);
        }
        // A question that appears twice in one file is caught too, and the message then names that
        // same file. The questions of the checks do not take part.
        for (size_t i = 0; i < c.forms.size(); ++i) {
            const Value* q = c.forms[i].find("q");
            if (q == nullptr || !q->is_string()) continue;
            if (auto [it, fresh] = question_file.emplace(q->as_string(), c.file); !fresh) {
                faults.add(c.file, index_path("forms", i) + ".q", "the same question is documented in " + it->second);
            }
        }
    }
    if (headers) {
        // The dereference relies on read_headers, which gives headers only when the required
        // "forms" list was there.
        const Value& hf = *headers->pack.find("forms");
        for (size_t i = 0; i < hf.size(); ++i) {
            const Value* q = hf.as_array()[i].find("q");
            if (q == nullptr || !q->is_string()) continue;
            if (auto it = question_file.find(q->as_string()); it != question_file.end()) {
                faults.add("pack.json", index_path("forms", i) + ".q", "the same question is documented in " + it->second);
            }
        }
    }

    // The gate before the outputs. Beyond this point the headers exist and no fault was recorded,
    // so the code below dereferences required members without testing them.
    if (!faults.lines.empty() || !headers) {
        for (const std::string& line : faults.lines) std::cerr << "data/" << line << '\n';
        std::cerr << faults.lines.size() << " fault(s) in the model data; nothing written\n";
        return 1;
    }

    // Topic order, then display name.
    std::map<std::string, size_t> topic_rank;
    // For topics A, B and C the ranks are 0, 1 and 2. The topic of a capability was taken from
    // this same list, so the lookups in the sort find an entry that exists.
    for (size_t i = 0; i < headers->topics.size(); ++i) topic_rank[headers->topics[i]] = i;
    std::stable_sort(caps.begin(), caps.end(), [&](const Capability& a, const Capability& b) {
        if (a.topic != b.topic) return topic_rank[a.topic] < topic_rank[b.topic];
        // Byte order puts upper case before lower case, so "Zeta" comes before "alpha". Display
        // names are known to be unique by now, which leaves no ties.
        return a.name < b.name;
    });

    const Value& hp = headers->pack;
    Value procedures = Value::array();
    Value forms = Value::array();
    for (const Capability& c : caps) {
        procedures.push_back(c.procedure);
        // The forms follow the order of their capabilities and, within one, the order of its file.
        // The forms of pack.json come after them.
        for (const Value& f : c.forms) forms.push_back(f);
    }
    for (const Value& f : hp.find("forms")->as_array()) forms.push_back(f);
    Value pack = Value::object();
    for (const char* k : {"distribution", "model", "version"}) pack.set(k, *hp.find(k));
    pack.set("procedures", std::move(procedures));
    pack.set("forms", std::move(forms));
    for (const char* k : {"kinds", "labels", "relations", "skipped", "terms"}) pack.set(k, *hp.find(k));

    const Value& hd = headers->capability_data;
    Value data_topics = Value::array();
    // Both lists have one entry per topic. The capability data gets the bare keys, the catalogue
    // gets [key, name, "procedure"] for each capability.
    Value index_topics = Value::array();
    for (const std::string& topic : headers->topics) {
        Value keys = Value::array();
        Value triples = Value::array();
        for (const Capability& c : caps) {
            // `caps` is sorted by now, so picking out one topic keeps the order of display names.
            // A topic without capabilities still gets its entry, with an empty list.
            if (c.topic != topic) continue;
            keys.push_back(Value::string(c.key));
            triples.push_back(
                Value::array({Value::string(c.key), Value::string(c.name), Value::string("procedure")}));
        }
        data_topics.push_back(Value::object({{"name", Value::string(topic)}, {"caps", std::move(keys)}}));
        index_topics.push_back(Value::object({{"name", Value::string(topic)}, {"caps", std::move(triples)}}));
    }
    Value cap_map = Value::object();
    Value explain_map = Value::object();
    for (const Capability& c : caps) {
        cap_map.set(c.key, c.caps);
        if (!c.explain.is_null()) explain_map.set(c.key, c.explain);
    }
    Value data = Value::object();
    for (const char* k : {"id", "dist", "display", "field", "summary", "version"}) data.set(k, *hd.find(k));
    data.set("topics", std::move(data_topics));
    data.set("caps", std::move(cap_map));
    data.set("explain", std::move(explain_map));

    Value catalogue = Value::array();
    for (const Value& entry : headers->catalogue.as_array()) {
        // A copy, so the headers stay as they were read. Entries of other models pass through
        // unchanged, and this model's entry gains the derived topics.
        Value e = entry;
        if (texts_equal(entry, "id", hd, "id")) e.set("topics", index_topics);
        catalogue.push_back(std::move(e));
    }

    // The documents are turned to text and written one after the other. A failed write ends the
    // chain, so the ones after it are not attempted and the status is 1.
    if (!write_file(pack_out, ze::json::write(pack)) || !write_file(data_out, ze::json::write(data)) ||
        !write_file(cat_out, ze::json::write(catalogue))) {
        std::cerr << "dm_assemble: cannot write the documents\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // argv[0] is the name of the program, so four arguments make a count of five.
    if (argc != 5) {
        std::cerr << "usage: dm_assemble <data-dir> <model-pack-out> <capability-data-out> <catalogue-out>\n";
        // Status 2 marks a wrong call and keeps it apart from status 1, which stands for faults in
        // the data and failed writes.
        return 2;
    }
    try {
        return run(argv[1], argv[2], argv[3], argv[4]);
    } catch (const std::exception& e) {
        std::cerr << "dm_assemble: " << e.what() << '\n';
        // Errors thrown by the file system library, for example for a folder that cannot be
        // listed, end here. They give status 1 with a message, so the build fails in the usual
        // way.
        return 1;
    }
}
