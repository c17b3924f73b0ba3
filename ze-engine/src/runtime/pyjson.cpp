#include "runtime/pyjson.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "base/bulk.h"
#include "runtime/pyexpr.h"
#include "symbolic/exprdisplay.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime/pympf.h"
#include "runtime/short_text.h"

namespace ze {

namespace {

PyValue floats_list(const std::vector<double>& xs) { return py_list_of_floats(xs); }

// The float rule: a finite double in its shortest round-trip text, with
// -0.0 written as 0.0 (adding +0.0 turns -0.0 into +0.0 and changes nothing
// else); NaN and the infinities have no JSON form.
json::Value float_json(double x) {
    if (!std::isfinite(x)) return json::Value::null();
    return json::Value::number_text(float_repr(x + 0.0));
}

// Converts nested values. Containers being converted are remembered, so a
// list that holds itself becomes null at the point where it recurs instead
// of recursing without end.
class JsonWriter {
public:
    json::Value convert(const PyValue& v);
    // A list, tuple or set whose first `most` items are kept; any other value whole.
    json::Value first_items(const PyValue& v, std::size_t most);

private:
    template <class Items>
    json::Value array_of(const RcObject* payload, const Items& items,
                         std::size_t most = std::numeric_limits<std::size_t>::max()) {
        if (!path_.enter(payload)) return json::Value::null();
        json::Array out;
        const std::size_t kept = std::min<std::size_t>(items.size(), most);
        reserve_bulk(out, kept);
        for (const PyValue& x : items) {
            if (out.size() == kept) break;
            out.push_back(convert(x));
        }
        path_.leave();
        return json::Value::array(std::move(out));
    }
    json::Value object_of(const PyValue& dict);

    ContainerPath path_;
};

// Member names are the str of the keys; when two keys give one name (1 and
// "1"), the member stays where the first was and takes the later value.
json::Value JsonWriter::object_of(const PyValue& dict) {
    if (!path_.enter(dict.payload())) return json::Value::null();
    json::Object members;
    std::unordered_map<std::string, std::size_t> position;
    for (const PyPair& kv : dict.as_dict().items()) {
        std::string name = py_str(kv.first);
        json::Value value = convert(kv.second);
        const auto [it, fresh] = position.try_emplace(name, members.size());
        if (fresh) members.emplace_back(std::move(name), std::move(value));
        else members[it->second].second = std::move(value);
    }
    path_.leave();
    return json::Value::object(std::move(members));
}

json::Value JsonWriter::convert(const PyValue& v) {
    switch (v.kind()) {
        case PyKind::None:
        case PyKind::Function:
        case PyKind::Pattern:
        case PyKind::Match: return json::Value::null();
        case PyKind::Bool: return json::Value::boolean(v.as_bool());
        case PyKind::Int: return json::Value::from_int(v.as_small_int());
        case PyKind::BigInt: {
            PyResultOf<std::string> text = int_to_decimal(v.as_big());
            if (!text.ok()) return json::Value::null();
            return json::Value::number_text(std::move(text).value());
        }
        case PyKind::Float: return float_json(v.as_float());
        case PyKind::Complex: {
            const PyComplex c = v.as_complex();
            return json::Value::object({{"re", float_json(c.re)}, {"im", float_json(c.im)}});
        }
        case PyKind::Fraction: return float_json(fraction_to_float(v.as_fraction()));
        case PyKind::Str: return json::Value::string(std::string(v.str_view()));
        case PyKind::List: return array_of(v.payload(), v.as_list().items);
        case PyKind::Tuple: return array_of(v.payload(), v.as_tuple().items);
        case PyKind::Set: return array_of(v.payload(), v.as_set().items());
        case PyKind::Dict: return object_of(v);
        case PyKind::Expr: {
            const Expr& e = v.as_expr();
            if (expr_is_constant(e)) {
                const ExprFloat f = expr_to_float(e, no_symbols);
                if (f.ok) return float_json(f.value);
            }
            return json::Value::string(expr_str(e));
        }
        case PyKind::Poly: return json::Value::string(expr_str(poly_to_expr(v.as_poly())));
        case PyKind::Mpf: return float_json(mpf_to_f64(v.as_mpf()));
    }
    return json::Value::null();
}

json::Value JsonWriter::first_items(const PyValue& v, std::size_t most) {
    switch (v.kind()) {
        case PyKind::List: return array_of(v.payload(), v.as_list().items, most);
        case PyKind::Tuple: return array_of(v.payload(), v.as_tuple().items, most);
        case PyKind::Set: return array_of(v.payload(), v.as_set().items(), most);
        default: return convert(v);
    }
}

}  // namespace

PyValue input_to_py(const CoercedInput& input) {
    switch (input.kind()) {
        case CoercedKind::Float: return PyValue(input.as_float());
        case CoercedKind::Integer: return PyValue::small_int(input.as_integer());
        case CoercedKind::Text: return py_str_from(input.as_text());
        case CoercedKind::Bool: return PyValue::boolean(input.as_bool());
        case CoercedKind::Vector: return floats_list(input.as_vector());
        case CoercedKind::Matrix: {
            std::vector<PyValue> rows;
            rows.reserve(input.as_matrix().size());
            for (const auto& row : input.as_matrix()) rows.push_back(floats_list(row));
            return py_list_from_vec(std::move(rows));
        }
        case CoercedKind::Edges: {
            // A name that recurs becomes one shared str (strs never change),
            // so a long list of edges over few vertices makes few strs. The
            // first few names are looked up along a short list, which makes
            // no node per name; the rest by hash.
            constexpr std::size_t listed = 16;
            std::vector<std::pair<std::string_view, PyValue>> first_strs;
            std::unordered_map<std::string_view, PyValue> strs;
            const auto str_of = [&](const std::string& name) {
                for (const auto& [listed_name, str] : first_strs)
                    if (same_text(listed_name, name)) return str;
                if (first_strs.size() < listed) {
                    if (first_strs.empty()) first_strs.reserve(listed);
                    return first_strs.emplace_back(name, py_str_from(name)).second;
                }
                const auto [it, fresh] = strs.try_emplace(name);
                if (fresh) it->second = py_str_from(name);
                return it->second;
            };
            std::vector<PyValue> edges;
            edges.reserve(input.as_edges().size());
            for (const Edge& e : input.as_edges()) {
                std::vector<PyValue> items{str_of(e.first), str_of(e.second)};
                if (e.weight) items.emplace_back(*e.weight);
                edges.push_back(py_tuple_from_vec(std::move(items)));
            }
            return py_list_from_vec(std::move(edges));
        }
    }
    return PyValue::none();
}

json::Value py_to_json(const PyValue& v) {
    JsonWriter w;
    return w.convert(v);
}

std::size_t& row_list_entries() {
    thread_local std::size_t most = std::numeric_limits<std::size_t>::max();
    return most;
}

json::Value py_to_row_json(const PyValue& v) {
    // A plain value is written as the writer writes it, without the writer
    // and its record of the containers it is inside.
    switch (v.kind()) {
        case PyKind::Bool: return json::Value::boolean(v.as_bool());
        case PyKind::Int: return json::Value::from_int(v.as_small_int());
        case PyKind::Float: return float_json(v.as_float());
        case PyKind::Str: return json::Value::string(std::string(v.str_view()));
        default: break;
    }
    JsonWriter w;
    return w.first_items(v, row_list_entries());
}

}  // namespace ze
