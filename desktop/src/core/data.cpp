#include "core/data.h"

#include "framework/documents.h"
#include "framework/lib.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace velmora {

// ---------------------------------------------------------------------------
// What the program carries. These are the only lines that know where the
// embedded documents and the model come from.

namespace {

[[noreturn]] void stop_program(std::string_view message, std::string_view detail) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(message.size()), message.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::fflush(stderr);
    std::abort();
}

// The model of "discrete_math": the model library's shared model, built on
// first use with its native procedures.
const ze::Model& discrete_math_model() { return dm::get_model(); }

struct CarriedDocuments {
    std::string_view capability_data;
    std::string_view catalogue;
};

CarriedDocuments carried_documents() { return {dm::capability_data_json(), dm::catalogue_json()}; }

}  // namespace

// ---------------------------------------------------------------------------
// Reading a document. ze::json reads it keeping every member of an object as
// written, repeats included (so a record can refuse a field named twice), and
// the byte offset where each value starts (so an error can say where it is).

namespace {

using ze::json::Value;

struct DocError {
    size_t offset = 0;
    std::string message;
};

// "line L column C" of a byte offset, both counted from 1.
std::string describe_position(std::string_view text, size_t offset) {
    const ze::json::TextPosition at = ze::json::text_position(text, offset);
    return "line " + std::to_string(at.line) + " column " + std::to_string(at.column);
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The offset a bad \u escape is reported at, for the four hex digits that
// should start at `at`: just past the first character that is not a hex
// digit, or `at` itself when fewer than four characters are left. None when
// all four are hex digits.
std::optional<size_t> bad_hex4_at(std::string_view text, size_t at) {
    if (at > text.size() || text.size() - at < 4) return at;
    for (size_t i = at; i < at + 4; ++i)
        if (hex_digit(text[i]) < 0) return i + 1;
    return std::nullopt;
}

uint32_t hex4_value(std::string_view text, size_t at) {
    uint32_t value = 0;
    for (size_t i = at; i < at + 4 && i < text.size(); ++i)
        value = value * 16 + static_cast<uint32_t>(std::max(hex_digit(text[i]), 0));
    return value;
}

// A syntax error of the reader in this program's words and at its place:
//   [1 2]   -> "expected `,` or `]`"   [1   -> "EOF while parsing a list"
//   {"a":1,} -> "key must be a string" at the "}" (the comma itself is fine;
//               what follows it is not a key)
//   "\uDC00" -> "lone trailing surrogate in escape" just past the escape
// Messages with the same wording in both ("expected value", "control
// character in string", "invalid UTF-8 in string") pass through.
DocError syntax_error(std::string_view text, const ze::json::ParseError& error) {
    const std::string& m = error.message;
    const size_t at = error.offset;
    const bool at_end = at >= text.size();
    if (m == "unexpected end of input") return {at, "EOF while parsing a value"};
    if (m == "trailing text after value") return {at, "trailing characters"};
    if (m == "nesting too deep") return {at, "recursion limit exceeded"};
    if (m == "expected ':'") return {at, "expected `:`"};
    if (m == "expected ',' or ']'") return {at, at_end ? "EOF while parsing a list" : "expected `,` or `]`"};
    if (m == "expected ',' or '}'") return {at, at_end ? "EOF while parsing an object" : "expected `,` or `}`"};
    if (m == "expected string key") return {at, at_end ? "EOF while parsing an object" : "key must be a string"};
    if (m == "trailing comma") {
        // Reported at the closing bracket, where a value or key should be.
        size_t close = at + 1;
        while (close < text.size() && (text[close] == ' ' || text[close] == '\t' || text[close] == '\n' ||
                                       text[close] == '\r'))
            ++close;
        const bool list = close < text.size() && text[close] == ']';
        return {close, list ? "expected value" : "key must be a string"};
    }
    if (m == "unterminated string") return {text.size(), "EOF while parsing a string"};
    // The offending second digit, not the zero before it.
    if (m == "leading zero in number") return {at + 1, "invalid number"};
    if (m.starts_with("expected digit")) return {at, "invalid number"};
    // The escape errors arrive at the backslash.
    if (m == "invalid escape") return {at + 2, "invalid escape"};
    if (m == "invalid \\u escape") return {bad_hex4_at(text, at + 2).value_or(at + 2), "invalid escape"};
    if (m == "unpaired surrogate in \\u escape") {
        if (hex4_value(text, at + 2) >= 0xDC00) return {at + 6, "lone trailing surrogate in escape"};
        if (text.substr(at + 6, 2) != "\\u") return {at + 6, "unpaired surrogate in escape"};
        if (const std::optional<size_t> bad = bad_hex4_at(text, at + 8)) return {*bad, "invalid escape"};
        return {at + 12, "unpaired surrogate in escape"};
    }
    return {at, m};
}

// ---------------------------------------------------------------------------
// Typed reading. Each read_value overload fills its target from one value of
// the document or records the first error and answers false; the first error
// ends the read.

class TypedReader {
public:
    TypedReader(const Value& root, const std::vector<size_t>& offsets) : root_(root), offsets_(offsets) {}

    bool fail(const Value& at, std::string message) {
        if (!error_) error_ = DocError{offset_of(at), std::move(message)};
        return false;
    }
    const std::optional<DocError>& error() const { return error_; }

private:
    const Value& root_;
    const std::vector<size_t>& offsets_;  // of every value, in reading order
    std::optional<DocError> error_;

    // A walk of the document visits its values in the order they were read
    // (no member was merged away), so the n-th value visited starts at the
    // n-th offset.
    size_t offset_of(const Value& target) const {
        size_t index = 0;
        if (!count_until(root_, target, index) || index >= offsets_.size()) return 0;
        return offsets_[index];
    }

    static bool count_until(const Value& v, const Value& target, size_t& index) {
        if (&v == &target) return true;
        ++index;
        if (v.is_array()) {
            for (const Value& item : v.as_array())
                if (count_until(item, target, index)) return true;
        } else if (v.is_object()) {
            for (const ze::json::Member& member : v.as_object())
                if (count_until(member.second, target, index)) return true;
        }
        return false;
    }
};

// What a value is, for "invalid type: ..., expected ..." descriptions.
std::string describe_unexpected(const Value& v) {
    switch (v.kind()) {
    case ze::json::Kind::Null: return "null";
    case ze::json::Kind::Bool: return v.as_bool() ? "boolean `true`" : "boolean `false`";
    case ze::json::Kind::Number:
        if (v.is_integer_text()) return "integer `" + v.number_text() + "`";
        return "floating point `" + v.number_text() + "`";
    case ze::json::Kind::String: return "string \"" + v.as_string() + "\"";
    case ze::json::Kind::Array: return "sequence";
    case ze::json::Kind::Object: return "map";
    }
    return "value";
}

bool wrong_kind(TypedReader& r, const Value& v, std::string_view expected) {
    return r.fail(v, "invalid type: " + describe_unexpected(v) + ", expected " + std::string(expected));
}

// A copy of a document value to keep, with a repeated member name in its
// first place and the later value: {"a":1,"b":2,"a":3} -> {"a":3,"b":2}.
Value merged(const Value& v) {
    if (v.is_array()) {
        ze::json::Array items;
        items.reserve(v.size());
        for (const Value& item : v.as_array()) items.push_back(merged(item));
        return Value::array(std::move(items));
    }
    if (v.is_object()) {
        Value object = Value::object();
        for (const auto& [name, value] : v.as_object()) object.set(name, merged(value));
        return object;
    }
    return v;
}

bool read_value(TypedReader& r, const Value& v, std::string& out) {
    if (!v.is_string()) return wrong_kind(r, v, "a string");
    out = v.as_string();
    return true;
}

bool read_value(TypedReader& r, const Value& v, std::optional<std::string>& out) {
    if (v.is_null()) {
        out.reset();
        return true;
    }
    if (!v.is_string()) return wrong_kind(r, v, "a string or null");
    out = v.as_string();
    return true;
}

// 0 to 255, written as plain digits: 256, -1, 1.0, 1e2 and "7" are refused.
bool read_value(TypedReader& r, const Value& v, uint8_t& out) {
    if (!v.is_number() || v.number_text().find_first_not_of("0123456789") != std::string::npos)
        return wrong_kind(r, v, "an integer from 0 to 255");
    const std::string& text = v.number_text();
    if (text.size() > 3 || std::stoi(text) > 255)
        return r.fail(v, "invalid value: integer `" + text + "`, expected an integer from 0 to 255");
    out = static_cast<uint8_t>(std::stoi(text));
    return true;
}

bool read_value(TypedReader&, const Value& v, Value& out) {
    out = merged(v);
    return true;
}

bool read_value(TypedReader&, const Value& v, std::optional<Value>& out) {
    if (v.is_null()) out.reset();
    else out = merged(v);
    return true;
}

bool read_value(TypedReader& r, const Value& v, EqRun& out);
bool read_value(TypedReader& r, const Value& v, ExampleValue& out);
bool read_value(TypedReader& r, const Value& v, IndexCap& out);
bool read_value(TypedReader& r, const Value& v, Output& out);
bool read_value(TypedReader& r, const Value& v, CapData& out);
bool read_value(TypedReader& r, const Value& v, Explain& out);
bool read_value(TypedReader& r, const Value& v, ModelData& out);
bool read_value(TypedReader& r, const Value& v, IndexTopic& out);
bool read_value(TypedReader& r, const Value& v, IndexModel& out);

template <class T>
bool read_value(TypedReader& r, const Value& v, std::vector<T>& out) {
    if (!v.is_array()) return wrong_kind(r, v, "a sequence");
    out.clear();
    out.reserve(v.size());
    for (const Value& item : v.as_array()) {
        T element{};
        if (!read_value(r, item, element)) return false;
        out.push_back(std::move(element));
    }
    return true;
}

// A repeated key keeps the later value.
template <class T, class Hash, class Equal>
bool read_value(TypedReader& r, const Value& v, std::unordered_map<std::string, T, Hash, Equal>& out) {
    if (!v.is_object()) return wrong_kind(r, v, "a map");
    out.clear();
    out.reserve(v.size());
    for (const auto& [key, value] : v.as_object()) {
        T element{};
        if (!read_value(r, value, element)) return false;
        out.insert_or_assign(key, std::move(element));
    }
    return true;
}

// Tuples: an array of exactly N elements, each of its own kind.
template <class... Parts>
bool read_tuple(TypedReader& r, const Value& v, Parts&... parts) {
    constexpr size_t n = sizeof...(Parts);
    const std::string expected = "a tuple of size " + std::to_string(n);
    if (!v.is_array()) return wrong_kind(r, v, expected);
    const ze::json::Array& items = v.as_array();
    if (items.size() != n)
        return r.fail(v, "invalid length " + std::to_string(items.size()) + ", expected " + expected);
    size_t i = 0;
    return (read_value(r, items[i++], parts) && ...);
}

bool read_value(TypedReader& r, const Value& v, EqRun& out) { return read_tuple(r, v, out.text, out.style); }
bool read_value(TypedReader& r, const Value& v, ExampleValue& out) { return read_tuple(r, v, out.value, out.unit); }
bool read_value(TypedReader& r, const Value& v, IndexCap& out) {
    return read_tuple(r, v, out.key, out.display, out.kind);
}

template <class R>
struct Field {
    std::string_view name;
    bool required = false;
    std::function<bool(TypedReader&, const Value&, R&)> read;
};

template <class R, class T>
Field<R> field(std::string_view name, T R::*member, bool required = false) {
    return {name, required, [member](TypedReader& r, const Value& v, R& record) { return read_value(r, v, record.*member); }};
}

// How a record is named in error descriptions: "struct CapData", and for an
// array form that ends before a required field "struct CapData with 11 elements".
template <class R>
struct RecordShape {
    std::string_view name;
    std::vector<Field<R>> fields;
};

template <class R>
bool read_record(TypedReader& r, const Value& v, R& out, const RecordShape<R>& shape) {
    const std::string name(shape.name);
    if (v.is_object()) {
        std::vector<bool> seen(shape.fields.size(), false);
        for (const auto& [member, value] : v.as_object()) {
            const auto it = std::find_if(shape.fields.begin(), shape.fields.end(),
                                         [&](const Field<R>& f) { return f.name == member; });
            if (it == shape.fields.end()) continue;  // undeclared members are skipped
            const size_t index = static_cast<size_t>(it - shape.fields.begin());
            if (seen[index]) return r.fail(value, "duplicate field `" + member + "`");
            seen[index] = true;
            if (!it->read(r, value, out)) return false;
        }
        for (size_t i = 0; i < shape.fields.size(); ++i)
            if (shape.fields[i].required && !seen[i])
                return r.fail(v, "missing field `" + std::string(shape.fields[i].name) + "`");
        return true;
    }
    if (v.is_array()) {
        const ze::json::Array& items = v.as_array();
        const size_t count = shape.fields.size();
        for (size_t i = 0; i < count; ++i) {
            if (i < items.size()) {
                if (!shape.fields[i].read(r, items[i], out)) return false;
            } else if (shape.fields[i].required) {
                return r.fail(v, "invalid length " + std::to_string(items.size()) + ", expected " + name +
                                     " with " + std::to_string(count) + " elements");
            }
        }
        if (items.size() > count)
            return r.fail(items[count], "invalid length " + std::to_string(items.size()) + ", expected " +
                                            name + " with " + std::to_string(count) + " elements");
        return true;
    }
    return wrong_kind(r, v, name);
}

bool read_value(TypedReader& r, const Value& v, Output& out) {
    static const RecordShape<Output> shape{
        "struct Output",
        {field("symbol", &Output::symbol), field("meaning", &Output::meaning), field("unit", &Output::unit)}};
    return read_record(r, v, out, shape);
}

bool read_value(TypedReader& r, const Value& v, CapData& out) {
    static const RecordShape<CapData> shape{"struct CapData",
                                            {field("name", &CapData::name, true),
                                             field("kind", &CapData::kind),
                                             field("purpose", &CapData::purpose),
                                             field("eq", &CapData::eq),
                                             field("math", &CapData::math),
                                             field("conditions", &CapData::conditions),
                                             field("cond_math", &CapData::cond_math),
                                             field("outputs", &CapData::outputs),
                                             field("question", &CapData::question),
                                             field("target", &CapData::target),
                                             field("example", &CapData::example)}};
    return read_record(r, v, out, shape);
}

bool read_value(TypedReader& r, const Value& v, Explain& out) {
    static const RecordShape<Explain> shape{
        "struct Explain", {field("standard", &Explain::standard), field("short", &Explain::short_text)}};
    return read_record(r, v, out, shape);
}

bool read_value(TypedReader& r, const Value& v, ModelData& out) {
    static const RecordShape<ModelData> shape{"struct ModelData",
                                              {field("id", &ModelData::id, true),
                                               field("dist", &ModelData::dist),
                                               field("display", &ModelData::display, true),
                                               field("version", &ModelData::version),
                                               field("caps", &ModelData::caps, true),
                                               field("explain", &ModelData::explain)}};
    return read_record(r, v, out, shape);
}

bool read_value(TypedReader& r, const Value& v, IndexTopic& out) {
    static const RecordShape<IndexTopic> shape{
        "struct IndexTopic", {field("name", &IndexTopic::name, true), field("caps", &IndexTopic::caps, true)}};
    return read_record(r, v, out, shape);
}

bool read_value(TypedReader& r, const Value& v, IndexModel& out) {
    static const RecordShape<IndexModel> shape{"struct IndexModel",
                                               {field("id", &IndexModel::id, true),
                                                field("display", &IndexModel::display, true),
                                                field("field", &IndexModel::field, true),
                                                field("summary", &IndexModel::summary, true),
                                                field("version", &IndexModel::version, true),
                                                field("topics", &IndexModel::topics, true)}};
    return read_record(r, v, out, shape);
}

template <class T>
DocumentRead<T> read_document(std::string_view text) {
    DocumentRead<T> result;
    ze::json::ParseOptions options;
    options.keep_repeated_members = true;
    options.record_value_offsets = true;
    const ze::json::Result parsed = ze::json::parse(text, options);
    if (!parsed.ok()) {
        const DocError error = syntax_error(text, *parsed.error);
        result.error = error.message + " at " + describe_position(text, error.offset);
        return result;
    }
    TypedReader reader(parsed.value, parsed.value_offsets);
    T value{};
    if (!read_value(reader, parsed.value, value)) {
        result.error = reader.error()->message + " at " + describe_position(text, reader.error()->offset);
        return result;
    }
    result.value = std::move(value);
    return result;
}

}  // namespace

DocumentRead<ModelData> read_model_data(std::string_view text) { return read_document<ModelData>(text); }

DocumentRead<std::vector<IndexModel>> read_catalogue(std::string_view text) {
    return read_document<std::vector<IndexModel>>(text);
}

const CapData* ModelData::find_cap(std::string_view key) const {
    const auto it = caps.find(key);
    return it == caps.end() ? nullptr : &it->second;
}

const Explain* ModelData::find_explain(std::string_view key) const {
    const auto it = explain.find(key);
    return it == explain.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------
// The model table and the capability data slots.

std::span<const ModelEntry> model_table() {
    static const ModelEntry table[] = {
        {"discrete_math", &discrete_math_model, carried_documents().capability_data},
    };
    return table;
}

const ModelEntry* find_model_entry(std::string_view model_id) {
    for (const ModelEntry& entry : model_table())
        if (entry.id == model_id) return &entry;
    return nullptr;
}

ModelData capability_data_from(std::string_view text) {
    DocumentRead<ModelData> read = read_model_data(text);
    return read.ok() ? std::move(*read.value) : ModelData{};
}

ModelData load_capability_data(size_t model_index) {
    const std::span<const ModelEntry> table = model_table();
    if (model_index >= table.size()) return {};
    return capability_data_from(table[model_index].capability_data);
}

namespace {

struct DataSlot {
    std::once_flag once;
    ModelData data;
};

}  // namespace

const ModelData* model_data(std::string_view model_id) {
    // One slot per table entry, made on the first request for any model.
    static const std::unique_ptr<DataSlot[]> slots = std::make_unique<DataSlot[]>(model_table().size());
    const std::span<const ModelEntry> table = model_table();
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].id != model_id) continue;
        DataSlot& slot = slots[i];
        std::call_once(slot.once, [&] { slot.data = load_capability_data(i); });
        return &slot.data;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// The catalogue.

std::vector<IndexModel> catalogue_from(std::string_view text) {
    // The whole document is read before anything is dropped, so a malformed
    // entry of another model stops the program too.
    DocumentRead<std::vector<IndexModel>> read = read_catalogue(text);
    if (!read.ok()) stop_program("the bundled index is valid", read.error);
    std::vector<IndexModel> kept;
    for (IndexModel& entry : *read.value)
        if (find_model_entry(entry.id) != nullptr) kept.push_back(std::move(entry));
    return kept;
}

std::vector<IndexModel> load_catalogue_index() { return catalogue_from(carried_documents().catalogue); }

const std::vector<IndexModel>& catalogue_index() {
    static const std::vector<IndexModel> catalogue = load_catalogue_index();
    return catalogue;
}

const IndexModel* find_index_model(const std::vector<IndexModel>& catalogue, std::string_view model_id) {
    for (const IndexModel& entry : catalogue)
        if (entry.id == model_id) return &entry;
    return nullptr;
}

}  // namespace velmora
