#include "runtime/pysort.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "runtime/pycompare.h"
#include "runtime/pyfunc.h"
#include "runtime/pyiter.h"

namespace ze {

namespace {

// Up to this many items are sorted by insertion alone; longer sequences are
// cut into runs of kRunLength, each sorted by insertion, then merged.
constexpr std::size_t kInsertionMax = 20;
constexpr std::size_t kRunLength = 16;

// The relation of a sort: less(x, y) asks whether x goes strictly before y.
// The runtime's order is not a strict weak order (a failed comparison counts
// as not less, and mixed kinds of numbers need not be transitive), so the
// sort below only moves items and never relies on transitivity: whatever the
// answers, every item comes out exactly once.
template <class Less>
void insertion_sort(std::vector<std::size_t>& v, std::size_t lo, std::size_t hi, Less& less) {
    for (std::size_t i = lo + 1; i < hi; ++i) {
        const std::size_t x = v[i];
        std::size_t j = i;
        while (j > lo && less(x, v[j - 1])) {
            v[j] = v[j - 1];
            --j;
        }
        v[j] = x;
    }
}

// Merges the sorted runs v[lo, mid) and v[mid, hi) into out[lo, hi). An item
// of the right run goes first only when it is less than the left one, which
// keeps equal items in their input order.
template <class Less>
void merge_runs(const std::vector<std::size_t>& v, std::vector<std::size_t>& out, std::size_t lo, std::size_t mid,
                std::size_t hi, Less& less) {
    std::size_t i = lo, j = mid, k = lo;
    while (i < mid && j < hi) out[k++] = less(v[j], v[i]) ? v[j++] : v[i++];
    while (i < mid) out[k++] = v[i++];
    while (j < hi) out[k++] = v[j++];
}

// A stable sort of the positions in v under less.
template <class Less>
void stable_sort_positions(std::vector<std::size_t>& v, Less& less) {
    const std::size_t n = v.size();
    if (n < 2) return;
    if (n <= kInsertionMax) {
        insertion_sort(v, 0, n, less);
        return;
    }
    for (std::size_t lo = 0; lo < n; lo += kRunLength) insertion_sort(v, lo, std::min(n, lo + kRunLength), less);
    std::vector<std::size_t> buffer(n);
    for (std::size_t width = kRunLength; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(n, lo + width);
            const std::size_t hi = std::min(n, lo + 2 * width);
            merge_runs(v, buffer, lo, mid, hi, less);
        }
        v.swap(buffer);
    }
}

std::vector<std::size_t> identity_positions(std::size_t n) {
    std::vector<std::size_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = i;
    return v;
}

// The relation "py_order of two values answers `wanted`", keeping the error
// of the last comparison that failed.
struct OrderRelation {
    const std::vector<PyValue>& values;
    PyOrdering wanted;
    std::optional<PyError> error;

    bool operator()(std::size_t x, std::size_t y) {
        PyResultOf<PyOrdering> o = py_order(values[x], values[y]);
        if (!o.ok()) {
            error = std::move(o).error();
            return false;
        }
        return o.value() == wanted;
    }
};

PyResult call_key(const PyValue& key, const PyValue& item) {
    return key.as_function().call(std::span<const PyValue>(&item, 1));
}

PyError not_callable() { return type_error("object is not callable"); }
PyError empty_sequence() { return value_error("min() arg is an empty sequence"); }

// The sorted items, without a key.
PyResultOf<std::vector<PyValue>> sorted_items(const PyValue& iterable, bool reverse) {
    std::vector<PyValue> items = PY_TRY(py_iter(iterable));
    OrderRelation less{items, PyOrdering::Less, std::nullopt};
    std::vector<std::size_t> order = identity_positions(items.size());
    stable_sort_positions(order, less);
    if (less.error) return std::move(*less.error);
    if (reverse) std::reverse(order.begin(), order.end());
    std::vector<PyValue> out;
    out.reserve(items.size());
    for (std::size_t i : order) out.push_back(std::move(items[i]));
    return out;
}

// The sorted items by their keys.
PyResultOf<std::vector<PyValue>> sorted_items_by_key(const PyValue& iterable, const PyValue& key, bool reverse) {
    std::vector<PyValue> items = PY_TRY(py_iter(iterable));
    std::vector<PyValue> keys;
    keys.reserve(items.size());
    for (const PyValue& item : items) {
        if (!key.is_function()) return not_callable();
        keys.push_back(PY_TRY(call_key(key, item)));
    }
    OrderRelation less{keys, reverse ? PyOrdering::Greater : PyOrdering::Less, std::nullopt};
    std::vector<std::size_t> order = identity_positions(items.size());
    stable_sort_positions(order, less);
    if (less.error) return std::move(*less.error);
    std::vector<PyValue> out;
    out.reserve(items.size());
    for (std::size_t i : order) out.push_back(std::move(items[i]));
    return out;
}

// Whether candidate replaces best: best < candidate for max, candidate < best
// for min. Either way a tie keeps the earlier value.
PyResultOf<bool> replaces(const PyValue& best, const PyValue& candidate, bool is_max) {
    const PyValue r = PY_TRY(is_max ? py_compare(best, candidate) : py_compare(candidate, best));
    return r.as_bool();
}

}  // namespace

PyResult builtin_sorted(const PyValue& iterable, bool reverse) {
    return py_list_from_vec(PY_TRY(sorted_items(iterable, reverse)));
}

PyResult sort_with_key(const PyValue& iterable, const PyValue& key, bool reverse) {
    return py_list_from_vec(PY_TRY(sorted_items_by_key(iterable, key, reverse)));
}

PyResult list_sort(const PyValue& list, const std::optional<PyValue>& key, bool reverse) {
    if (!list.is_list()) return type_error("sort of a non-list");
    std::vector<PyValue> sorted =
        key ? PY_TRY(sorted_items_by_key(list, *key, reverse)) : PY_TRY(sorted_items(list, reverse));
    list.as_list().items = std::move(sorted);
    return PyValue::none();
}

PyResult builtin_min_max(std::span<const PyValue> args, bool is_max) {
    std::vector<PyValue> candidates;
    if (args.size() == 1) candidates = PY_TRY(py_iter(args[0]));
    else candidates.assign(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(2, args.size())));
    if (candidates.empty()) return empty_sequence();
    std::size_t best = 0;
    for (std::size_t i = 1; i < candidates.size(); ++i)
        if (PY_TRY(replaces(candidates[best], candidates[i], is_max))) best = i;
    return candidates[best];
}

PyResult builtin_min_max_key(const PyValue& iterable, const PyValue& key, bool is_max) {
    const std::vector<PyValue> items = PY_TRY(py_iter(iterable));
    if (items.empty()) return empty_sequence();
    if (!key.is_function()) return not_callable();
    std::size_t best = 0;
    PyValue best_key = PY_TRY(call_key(key, items[0]));
    for (std::size_t i = 1; i < items.size(); ++i) {
        PyValue k = PY_TRY(call_key(key, items[i]));
        if (PY_TRY(replaces(best_key, k, is_max))) {
            best = i;
            best_key = std::move(k);
        }
    }
    return items[best];
}

}  // namespace ze
