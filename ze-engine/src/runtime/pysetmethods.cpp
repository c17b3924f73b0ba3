// The methods of set values. See pysetmethods.h.
#include "runtime/pysetmethods.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime/pyiter.h"
#include "runtime/pymethods.h"

namespace ze {
namespace {

using Sequences = std::vector<std::vector<PyValue>>;

// What a method that iterates its arguments sees: the receiver and the item
// sequences of all its arguments, made before anything else happened.
struct SetCall {
    PySet& set;
    std::string_view name;
    std::span<const PyValue> args;
    Sequences seqs;
};

// A hashed index of a sequence: its items without later duplicates, so
// membership against it is O(1).
std::unique_ptr<PySet> index_of_items(const std::vector<PyValue>& items) {
    auto index = std::make_unique<PySet>();
    for (const PyValue& item : items) index->add(item);
    return index;
}

std::vector<PyValue> members_of(const PySet& set) {
    const std::span<const PyValue> m = set.items();
    return {m.begin(), m.end()};
}

// The receiver's members become `members`, in that order.
void replace_members(PySet& set, std::vector<PyValue> members) {
    set.clear();
    for (PyValue& m : members) set.add(std::move(m));
}

PyValue new_set(std::vector<PyValue> distinct_members) { return py_set_from_vec(std::move(distinct_members)); }

// The members kept by intersection (every sequence holds an equal item) or
// difference (no sequence does), in member order.
std::vector<PyValue> filter_members(const SetCall& c, bool keep_when_in_all) {
    std::vector<std::unique_ptr<PySet>> indexes;
    indexes.reserve(c.seqs.size());
    for (const std::vector<PyValue>& seq : c.seqs) indexes.push_back(index_of_items(seq));
    std::vector<PyValue> kept;
    for (const PyValue& m : c.set.items()) {
        bool keep = true;
        for (const std::unique_ptr<PySet>& index : indexes) {
            if (index->contains(m) != keep_when_in_all) {
                keep = false;
                break;
            }
        }
        if (keep) kept.push_back(m);
    }
    return kept;
}

PyResult set_pop(SetCall& c) {
    std::optional<PyValue> oldest = c.set.pop_first();
    if (!oldest) return key_error("'pop from an empty set'");
    return std::move(*oldest);
}

PyResult set_copy(SetCall& c) { return new_set(members_of(c.set)); }

PyResult set_clear(SetCall& c) {
    c.set.clear();
    return PyValue::none();
}

// {1, 2}.union([2, 3, 3], (4,)) is {1, 2, 3, 4}: first occurrences kept.
PyResult set_union(SetCall& c) {
    PyValue out = new_set(members_of(c.set));
    PySet& result = out.as_set();
    for (const std::vector<PyValue>& seq : c.seqs)
        for (const PyValue& item : seq) result.add(item);
    return out;
}

PyResult set_update(SetCall& c) {
    for (const std::vector<PyValue>& seq : c.seqs)
        for (const PyValue& item : seq) c.set.add(item);
    return PyValue::none();
}

PyResult set_intersection(SetCall& c) { return new_set(filter_members(c, true)); }

PyResult set_intersection_update(SetCall& c) {
    replace_members(c.set, filter_members(c, true));
    return PyValue::none();
}

PyResult set_difference(SetCall& c) { return new_set(filter_members(c, false)); }

PyResult set_difference_update(SetCall& c) {
    replace_members(c.set, filter_members(c, false));
    return PyValue::none();
}

// Members missing from the argument, then the argument's distinct items
// missing from the set: {1, 2, 3}.symmetric_difference([3, 4, 4]) is {1, 2, 4}.
PyResult set_symmetric_difference(SetCall& c) {
    PY_TRY(method_arg(c.args, 0, c.name));
    const std::unique_ptr<PySet> other = index_of_items(c.seqs[0]);
    std::vector<PyValue> out;
    for (const PyValue& m : c.set.items())
        if (!other->contains(m)) out.push_back(m);
    for (const PyValue& item : other->items())
        if (!c.set.contains(item)) out.push_back(item);
    return new_set(std::move(out));
}

// issubset and isdisjoint need an argument; only the first is consulted.
PyResult subset_or_disjoint(SetCall& c, bool subset) {
    if (c.args.empty()) return type_error(std::string(c.name) + "() missing an argument");
    const std::unique_ptr<PySet> other = index_of_items(c.seqs[0]);
    for (const PyValue& m : c.set.items())
        if (other->contains(m) != subset) return PyValue::boolean(false);
    return PyValue::boolean(true);
}

PyResult set_issubset(SetCall& c) { return subset_or_disjoint(c, true); }
PyResult set_isdisjoint(SetCall& c) { return subset_or_disjoint(c, false); }

PyResult set_issuperset(SetCall& c) {
    PY_TRY(method_arg(c.args, 0, c.name));
    for (const PyValue& item : c.seqs[0])
        if (!c.set.contains(item)) return PyValue::boolean(false);
    return PyValue::boolean(true);
}

struct SetMethodRow {
    std::string_view name;
    PyResult (*fn)(SetCall&);
};

constexpr SetMethodRow kSetMethods[] = {
    {"pop", set_pop},
    {"copy", set_copy},
    {"clear", set_clear},
    {"union", set_union},
    {"update", set_update},
    {"intersection", set_intersection},
    {"intersection_update", set_intersection_update},
    {"difference", set_difference},
    {"difference_update", set_difference_update},
    {"symmetric_difference", set_symmetric_difference},
    {"issubset", set_issubset},
    {"isdisjoint", set_isdisjoint},
    {"issuperset", set_issuperset},
};

}  // namespace

PyResult set_method(const PyValue& self, std::string_view name, std::span<const PyValue> args) {
    PySet& set = self.as_set();
    // add, remove and discard take one value and never iterate it.
    if (name == "add") {
        PyValue x = PY_TRY(method_arg(args, 0, name));
        set.add(std::move(x));
        return PyValue::none();
    }
    if (name == "remove" || name == "discard") {
        const PyValue x = PY_TRY(method_arg(args, 0, name));
        if (!set.erase(x) && name == "remove") return key_error(py_repr(x));
        return PyValue::none();
    }
    // Every other call iterates all its arguments first, whatever the name:
    // {1}.pop(5) fails with "object is not iterable".
    SetCall call{set, name, args, {}};
    call.seqs.reserve(args.size());
    for (const PyValue& a : args) call.seqs.push_back(PY_TRY(py_iter(a)));
    for (const SetMethodRow& row : kSetMethods)
        if (row.name == name) return row.fn(call);
    return unsupported("method set." + std::string(name));
}

}  // namespace ze
