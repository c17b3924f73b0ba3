// Access to the insides of containers: iteration, subscripts, slices,
// membership, dict update and set construction.
//
//     for x in v      py_iter_start(v), then py_iter_next until none
//     v[i]            py_getitem          v[i] = x    py_setitem
//     del v[k]        py_delitem          v[a:b:c]    py_getslice
//     x in v          py_contains         set(v)      builtin_set
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/py.h"

namespace ze {

class PyDict;

// The items of an iterable as new references, in order: the characters of a
// str as one-character strs, the items of a list, tuple or set, the keys of a
// dict. Any other kind fails with Type "object is not iterable".
PyResultOf<std::vector<PyValue>> py_iter(const PyValue& v);

// The state of one for-loop. Over a list the loop is live: it reads the
// list's current length at every step, so items appended by the body are
// visited. Over anything else it walks a snapshot taken at the start.
class PyIter {
public:
    PyIter() = default;

private:
    friend PyResultOf<PyIter> py_iter_start(const PyValue& v);
    friend std::optional<PyValue> py_iter_next(PyIter& it);

    PyValue list_;                // the list of a live loop; None otherwise
    uint64_t index_ = 0;          // next position in the live list
    std::vector<PyValue> items_;  // the snapshot of any other iterable
    std::size_t cursor_ = 0;
};

PyResultOf<PyIter> py_iter_start(const PyValue& v);
// The next value, or none at the end.
std::optional<PyValue> py_iter_next(PyIter& it);

// An index argument against a sequence of `length` items: a bool or an int,
// negative counting from the end once. Type "an integer is required",
// Unsupported "an integer beyond 64 bits", or Index when still outside.
PyResultOf<std::size_t> py_index_arg(const PyValue& index, std::size_t length);

// c[k] of a str, list, tuple, dict or re.Match.
PyResult py_getitem(const PyValue& container, const PyValue& key);
// c[k] = value of a list or dict; takes the value over.
PyStatus py_setitem(const PyValue& container, const PyValue& key, PyValue value);
// del c[k] of a list or dict.
PyStatus py_delitem(const PyValue& container, const PyValue& key);

// v[start:stop:step] of any iterable: a str for a str, a tuple for a tuple,
// a list for everything else (a dict gives some of its keys).
PyResult py_getslice(const PyValue& v, std::optional<int64_t> start, std::optional<int64_t> stop,
                     std::optional<int64_t> step);

// needle in container: substring for a str, a key of a dict, an item of any
// other iterable.
PyResultOf<bool> py_contains(const PyValue& container, const PyValue& needle);

// Stores the pairs of a dict, or of a list or tuple of two-item iterables,
// into dest in order. A key already present keeps its place.
PyStatus py_dict_update(PyDict& dest, const PyValue& source);

// set(v): the items of v without later duplicates.
PyResult builtin_set(const PyValue& v);
// Keeps each item only when no item kept before it is equal to it:
// [1, 1.0, True, 2] gives [1, 2].
std::vector<PyValue> dedupe_values(std::vector<PyValue> items);

}  // namespace ze
